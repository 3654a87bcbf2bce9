/*
 * Replaces, copies, creates, lists and describes files and folders through the Win32 API. A
 * whole-file write goes to a temporary beside the target, which is closed and then moved over it,
 * retrying for a while if another program holds the target; copies are handed to PastaSegura. The
 * queries for date, size and type read attributes without opening the file. Failures come back as
 * Erro values or as an empty optional, and error codes are saved before any cleanup call that
 * could overwrite them.
 */
#include <windows.h>

#include <algorithm>
#include <random>
#include <thread>

#include "plataforma/erros.h"
#include "plataforma/ficheiros.h"
#include "plataforma/pasta_segura.h"
#include "plataforma/texto_sistema.h"

namespace kaldro::plataforma {

namespace fs = std::filesystem;

namespace {

// Quanto esperar, no total, que outro processo largue o destino de uma substituição.
constexpr auto kEsperaPartilha = std::chrono::seconds(2);

// Escreve tudo; falso com GetLastError em falha.
bool EscreverTudo(HANDLE h, std::string_view dados) {
  while (!dados.empty()) {
    // WriteFile takes a 32-bit length, so large contents go in pieces of at most 1 GiB: 2.5 GiB is
    // written as 1, 1 and 0.5. Empty contents never reach this line and count as success.
    DWORD parte = static_cast<DWORD>(std::min<std::size_t>(dados.size(), 1u << 30));
    DWORD escritos = 0;
    if (!::WriteFile(h, dados.data(), parte, &escritos, nullptr)) {
      return false;
    }
    // Advance by what was actually written, not by what was asked, so a short write continues at
    // the right byte.
    dados.remove_prefix(escritos);
  }
  return true;
}

// Um leitor que abriu o destino sem FILE_SHARE_DELETE (um antivírus, o Excel,
// o indexador) faz a substituição falhar por uns instantes: tenta-se de novo.
bool Substituir(const fs::path& de, const fs::path& para, DWORD& erro) {
  // The deadline is checked only after a failed attempt, so the move is tried at least once. With
  // pauses of 25 ms, two seconds allow about 80 attempts.
  auto limite = std::chrono::steady_clock::now() + kEsperaPartilha;
  for (;;) {
    if (::MoveFileExW(CaminhoLongo(de).c_str(), CaminhoLongo(para).c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return true;
    }
    erro = ::GetLastError();
    // Access denied is also what a read-only target or missing permission gives, so those
    // permanent cases wait out the full deadline too before failing. Other codes fail at once.
    bool passageiro = erro == ERROR_SHARING_VIOLATION || erro == ERROR_ACCESS_DENIED ||
                      erro == ERROR_LOCK_VIOLATION;
    if (!passageiro || std::chrono::steady_clock::now() >= limite) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
}

}  // namespace

// Picks the message for a failed replacement. The code arrives as a parameter because the
// attribute query made here can change GetLastError.
Erro ErroAoSubstituir(const fs::path& destino, unsigned long codigo) {
  // O temporário já se escreveu ao lado: um acesso negado vem do próprio
  // destino. Sem ser só de leitura, é outro programa que o tem aberto sem
  // deixar apagá-lo (o Excel com o livro, um leitor de PDF com a cópia), e
  // isso o utilizador resolve fechando-o.
  const DWORD atributos = ::GetFileAttributesW(CaminhoLongo(destino).c_str());
  // Sharing and lock violations are enough on their own. Access denied counts as "in use" only if
  // the target exists and is neither read-only nor a folder; otherwise the system's own message is
  // kept.
  const bool em_uso = codigo == ERROR_SHARING_VIOLATION || codigo == ERROR_LOCK_VIOLATION ||
                      (codigo == ERROR_ACCESS_DENIED && atributos != INVALID_FILE_ATTRIBUTES &&
                       !(atributos & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)));
  if (!em_uso) {
    return ErroDeSistema("rename", destino, codigo);
  }
  return Erro::Sistema(DescreverOperacao("rename") + " " + TextoDoCaminho(destino) +
                       ": o ficheiro está aberto noutro programa (feche-o e tente de novo)");
}

namespace {

std::string Aleatorio() {
  // One generator per thread, seeded once, so concurrent callers need no lock. Results run from 0
  // to 999999999 and may repeat, which is why the caller retries on a name already taken.
  static thread_local std::mt19937_64 gerador{std::random_device{}()};
  return std::to_string(gerador() % 1000000000);
}

}  // namespace

// Keeps the old file until the new one is complete: create, write, close, then move. Each failure
// after the creation deletes the temporary, and errors name the final path, which is the one the
// caller knows.
std::expected<void, Erro> SubstituirPorTemporario(const fs::path& caminho,
                                                  std::string_view conteudo) {
  fs::path pasta = caminho.parent_path();
  if (pasta.empty()) {
    // A bare name such as "a.txt" has no parent; the temporary then goes to the current folder,
    // where the target is too.
    pasta = L".";
  }
  const std::string alvo = Estreito(caminho.filename().native());
  fs::path temporario = pasta / Largo(NomeTemporario(alvo));
  // CREATE_NEW fails if the name exists, so another file is never truncated. Share mode 0 keeps
  // other programs from opening the temporary while it is being written.
  HANDLE h = ::CreateFileW(CaminhoLongo(temporario).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    return std::unexpected(ErroDeSistema("open", caminho, ::GetLastError()));
  }
  if (!EscreverTudo(h, conteudo)) {
    // Saved first: CloseHandle and DeleteFileW below may replace the last error.
    DWORD e = ::GetLastError();
    ::CloseHandle(h);
    ::DeleteFileW(CaminhoLongo(temporario).c_str());
    return std::unexpected(ErroDeSistema("write", caminho, e));
  }
  // The handle must be closed before the move, since its share mode would block it. A failed close
  // is treated like a failed write, and the target stays untouched.
  if (!::CloseHandle(h)) {
    DWORD e = ::GetLastError();
    ::DeleteFileW(CaminhoLongo(temporario).c_str());
    return std::unexpected(ErroDeSistema("close", caminho, e));
  }
  DWORD e = 0;
  if (!Substituir(temporario, caminho, e)) {
    ::DeleteFileW(CaminhoLongo(temporario).c_str());
    return std::unexpected(ErroAoSubstituir(caminho, e));
  }
  return {};
}

// The permissions argument has no effect here. Leftovers of earlier writes to this same target are
// cleared first; that step returns no result, so it cannot stop the write.
std::expected<void, Erro> EscreverFicheiroAtomico(const Caminho& caminho, std::string_view conteudo,
                                                  fs::perms) {
  fs::path pasta = caminho.parent_path();
  if (pasta.empty()) {
    pasta = L".";
  }
  RemoverTemporariosAbandonados(pasta, Estreito(caminho.filename().native()));
  return SubstituirPorTemporario(caminho, conteudo);
}

std::expected<void, Erro> CopiarFicheiro(const Caminho& origem, const Caminho& destino) {
  auto pasta =
      PastaSegura::Abrir(destino.has_parent_path() ? destino.parent_path() : fs::path(L"."));
  if (!pasta) {
    return std::unexpected(pasta.error());
  }
  // Both successful outcomes, copied or already the same file, are reported to the caller as plain
  // success.
  auto copia = pasta->Copiar(origem, Estreito(destino.filename().native()));
  if (!copia) {
    return std::unexpected(copia.error());
  }
  return {};
}

// Works from the deepest folder upwards until it finds one that exists, then creates the missing
// ones on the way back. With only C:\x present, C:\x\a\b creates a and then b. If a later level
// fails, the folders already made remain.
std::expected<void, Erro> CriarPastas(const Caminho& caminho) {
  DWORD atributos = ::GetFileAttributesW(CaminhoLongo(caminho).c_str());
  if (atributos != INVALID_FILE_ATTRIBUTES) {
    if (atributos & FILE_ATTRIBUTE_DIRECTORY) {
      return {};
    }
    // The query succeeded, so there is no system error to report; ERROR_DIRECTORY is supplied to
    // say that the name belongs to something other than a folder.
    return std::unexpected(ErroDeSistema("mkdir", caminho, ERROR_DIRECTORY));
  }
  fs::path mae = caminho.parent_path();
  if (!mae.empty() && mae != caminho) {
    if (auto r = CriarPastas(mae); !r) {
      return r;
    }
  }
  if (!::CreateDirectoryW(CaminhoLongo(caminho).c_str(), nullptr)) {
    DWORD e = ::GetLastError();
    // Another process may create the folder between the query above and this call; that is the
    // wanted result, not a failure.
    if (e != ERROR_ALREADY_EXISTS) {
      return std::unexpected(ErroDeSistema("mkdir", caminho, e));
    }
  }
  return {};
}

std::expected<fs::path, Erro> CriarPastaTemporaria(const std::string& prefixo) {
  wchar_t buf[MAX_PATH + 1];
  DWORD n = ::GetTempPathW(MAX_PATH + 1, buf);
  // Zero means failure; a value above MAX_PATH is the size that would have been needed, in which
  // case buf holds no usable path.
  if (n == 0 || n > MAX_PATH) {
    return std::unexpected(
        Erro::Sistema(DescreverOperacao("mkdirtemp") + ": " + MensagemDoSistema(::GetLastError())));
  }
  fs::path base(std::wstring(buf, n));
  DWORD e = 0;
  // CreateDirectoryW both tests and takes the name, so two processes cannot get the same folder.
  // Only a name collision is worth another draw; any other error would repeat and ends the loop.
  for (int tentativa = 0; tentativa < 100; ++tentativa) {
    fs::path p = base / Largo(prefixo + Aleatorio());
    if (::CreateDirectoryW(CaminhoLongo(p).c_str(), nullptr)) {
      return p;
    }
    e = ::GetLastError();
    if (e != ERROR_ALREADY_EXISTS) {
      break;
    }
  }
  // The "*" in the message stands for the random part, since up to a hundred names may have been
  // tried.
  return std::unexpected(Erro::Sistema(DescreverOperacao("mkdirtemp") + " " +
                                       TextoDoCaminho(base / Largo(prefixo + "*")) + ": " +
                                       MensagemDoSistema(e)));
}

namespace {

// FILETIME: intervalos de 100 ns desde 1601-01-01.
std::time_t SegundosDesde1970(const FILETIME& f) {
  // The two halves are joined through the union, as FILETIME is not guaranteed the alignment of a
  // 64-bit integer.
  ULARGE_INTEGER t;
  t.LowPart = f.dwLowDateTime;
  t.HighPart = f.dwHighDateTime;
  constexpr unsigned long long kDe1601A1970 = 11644473600ULL;
  // Dividing by ten million turns 100 ns units into whole seconds, dropping the fraction. For
  // 116444736000000000 the quotient is 11644473600 and the result is 0, the start of 1970.
  return static_cast<std::time_t>(t.QuadPart / 10000000ULL - kDe1601A1970);
}

}  // namespace

std::optional<std::time_t> DataModificacao(const Caminho& caminho) {
  WIN32_FILE_ATTRIBUTE_DATA dados{};
  if (!::GetFileAttributesExW(CaminhoLongo(caminho).c_str(), GetFileExInfoStandard, &dados)) {
    return std::nullopt;
  }
  return SegundosDesde1970(dados.ftLastWriteTime);
}

std::optional<TamanhoEData> TamanhoEDataDe(const Caminho& caminho) {
  WIN32_FILE_ATTRIBUTE_DATA dados{};
  if (!::GetFileAttributesExW(CaminhoLongo(caminho).c_str(), GetFileExInfoStandard, &dados)) {
    return std::nullopt;
  }
  // The high half is widened before the shift, because shifting a 32-bit value by 32 is undefined.
  // High 1 and low 5 give 4294967301 bytes.
  return TamanhoEData{(std::uint64_t{dados.nFileSizeHigh} << 32) | dados.nFileSizeLow,
                      SegundosDesde1970(dados.ftLastWriteTime)};
}

// Looks only at the text, not at the disk. "C:\x" and "C:/x" are complete; "C:x" and "\x" are not,
// as they depend on the current folder or drive.
bool EhCaminhoCompleto(const Caminho& caminho) {
  const std::wstring& s = caminho.native();
  auto separador = [](wchar_t c) { return c == L'\\' || c == L'/'; };
  // Duas barras e um nome: "\\servidor\partilha", "\\?\C:\…", "\\.\C:\…".
  if (s.size() >= 3 && separador(s[0]) && separador(s[1]) && !separador(s[2])) {
    return true;
  }
  const bool letra =
      s.size() >= 3 && ((s[0] >= L'A' && s[0] <= L'Z') || (s[0] >= L'a' && s[0] <= L'z'));
  return letra && s[1] == L':' && separador(s[2]);
}

namespace {

// Codes that mean there is nothing at that path, including an impossible name or an unreachable
// share. TipoDoCaminho turns them into kNenhuma; the rest, such as access denied, stay errors.
bool EhAusencia(DWORD codigo) {
  return codigo == ERROR_FILE_NOT_FOUND || codigo == ERROR_PATH_NOT_FOUND ||
         codigo == ERROR_INVALID_NAME || codigo == ERROR_BAD_NETPATH ||
         codigo == ERROR_BAD_NET_NAME || codigo == ERROR_INVALID_DRIVE;
}

TipoDeEntrada TipoDosAtributos(DWORD atributos) {
  // Um dispositivo com nome de ficheiro ("CON") também não é ficheiro, mas só
  // a abertura o sabe (FicheiroAberto::Abrir recusa-o).
  if (atributos & FILE_ATTRIBUTE_DIRECTORY) {
    return TipoDeEntrada::kPasta;
  }
  return (atributos & FILE_ATTRIBUTE_DEVICE) ? TipoDeEntrada::kOutra : TipoDeEntrada::kFicheiro;
}

}  // namespace

std::expected<TipoDeEntrada, Erro> TipoDoCaminho(const Caminho& caminho) {
  WIN32_FILE_ATTRIBUTE_DATA dados{};
  if (!::GetFileAttributesExW(CaminhoLongo(caminho).c_str(), GetFileExInfoStandard, &dados)) {
    const DWORD e = ::GetLastError();
    if (EhAusencia(e)) {
      return TipoDeEntrada::kNenhuma;
    }
    return std::unexpected(ErroDeSistema("stat", caminho, e));
  }
  return TipoDosAtributos(dados.dwFileAttributes);
}

std::expected<std::vector<EntradaDePasta>, Erro> ListarPasta(const Caminho& pasta) {
  WIN32_FIND_DATAW dados{};
  const std::wstring padrao = CaminhoLongo(pasta / L"*");
  HANDLE h = ::FindFirstFileExW(padrao.c_str(), FindExInfoBasic, &dados, FindExSearchNameMatch,
                                nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (h == INVALID_HANDLE_VALUE) {
    return std::unexpected(ErroDeSistema("open", pasta, ::GetLastError()));
  }
  std::vector<EntradaDePasta> entradas;
  DWORD e = 0;
  // FindFirstFileExW has already filled in the first entry, so each turn uses the data before
  // asking for the next.
  for (;;) {
    const std::wstring_view nome(dados.cFileName);
    if (nome != L"." && nome != L"..") {
      entradas.push_back({Estreito(nome), TipoDosAtributos(dados.dwFileAttributes)});
    }
    if (!::FindNextFileW(h, &dados)) {
      e = ::GetLastError();
      break;
    }
  }
  ::FindClose(h);
  // The loop always ends on a failed call, and only this code means the end of the folder. With
  // any other, the partial list is discarded rather than returned as if complete.
  if (e != ERROR_NO_MORE_FILES) {
    return std::unexpected(ErroDeSistema("read", pasta, e));
  }
  return entradas;
}

std::string ArgumentoDeCaminho(const Caminho& caminho) { return Estreito(CaminhoLongo(caminho)); }

}  // namespace kaldro::plataforma
