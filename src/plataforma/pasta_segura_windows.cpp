/*
 * Works on files by name inside a folder whose handle stays open, so that the path checked at the
 * start remains the path used later. Abrir yields the first PastaSegura and Subpasta derives
 * others, each owning one handle in pega_ until Fechar. The operations build full paths from
 * caminho_ rather than working relative to the handle, so they rely on that handle being open.
 * CriarFicheiroNovo and Copiar fill and close a temporary in the same folder, then move it to its
 * final name, which keeps partial content from appearing under that name.
 */
#include <windows.h>

#include <vector>

#include "plataforma/erros.h"
#include "plataforma/ficheiros.h"
#include "plataforma/pasta_segura.h"
#include "plataforma/texto_sistema.h"

// Em Windows não há openat: cada pasta da cadeia fica aberta, sem partilha de
// apagamento, enquanto a PastaSegura existir. Uma pasta aberta assim não pode
// ser renomeada, apagada nem trocada por uma junção, por isso os caminhos
// construídos por baixo dela passam sempre pelas mesmas pastas que se abriram
// e verificaram.

namespace kaldro::plataforma {

namespace fs = std::filesystem;

namespace {

// Owns a handle for the length of a scope, so every early error return closes it. A copy would
// close the same handle twice, so keep it as a local.
struct Pega {
  HANDLE h = INVALID_HANDLE_VALUE;
  ~Pega() {
    if (h != INVALID_HANDLE_VALUE) {
      ::CloseHandle(h);
    }
  }
  // Hands ownership to the caller; the destructor then finds INVALID_HANDLE_VALUE and does
  // nothing. Abrir and Subpasta call it only after their last check.
  HANDLE Largar() {
    HANDLE r = h;
    h = INVALID_HANDLE_VALUE;
    return r;
  }
};

// Abre a pasta sem seguir um ponto de reanálise no último componente.
HANDLE AbrirPasta(const fs::path& caminho) {
  // FILE_FLAG_BACKUP_SEMANTICS is required to open a directory at all. FILE_LIST_DIRECTORY matters
  // too: with attribute access alone, Windows would not enforce the missing FILE_SHARE_DELETE, and
  // the folder could be renamed.
  return ::CreateFileW(CaminhoLongo(caminho).c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

// A file index is unique only within its volume, so the serial number is compared as well. The
// caller keeps both files open during the comparison, which keeps the indexes meaningful.
bool MesmoFicheiro(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
  return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

// On false, GetLastError still holds the WriteFile failure, so callers must read it before closing
// or deleting anything.
bool EscreverTudo(HANDLE h, const char* dados, std::size_t tamanho) {
  while (tamanho > 0) {
    // WriteFile takes a 32-bit count, so each call gets at most 1 GiB: 2.5 GiB goes out as 1, 1
    // and 0.5. Casting a 5 GiB size directly would wrap to 1 GiB.
    DWORD parte = static_cast<DWORD>(std::min<std::size_t>(tamanho, 1u << 30));
    DWORD escritos = 0;
    if (!::WriteFile(h, dados, parte, &escritos, nullptr)) {
      return false;
    }
    dados += escritos;
    tamanho -= escritos;
  }
  return true;
}

// O destino pode ser a própria origem (uma ligação física): os bytes já lá estão.
bool EhOMesmoFicheiro(const fs::path& destino, const BY_HANDLE_FILE_INFORMATION& info_origem) {
  // A link at the destination is opened as itself, so it does not count as the file it points to.
  // A destination that cannot be opened, such as one that does not exist yet, gives false and the
  // copy goes ahead.
  Pega atual{::CreateFileW(CaminhoLongo(destino).c_str(), FILE_READ_ATTRIBUTES,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr)};
  BY_HANDLE_FILE_INFORMATION info_destino{};
  return atual.h != INVALID_HANDLE_VALUE && ::GetFileInformationByHandle(atual.h, &info_destino) &&
         MesmoFicheiro(info_origem, info_destino);
}

// Os bytes de `in` até ao fim, escritos em `out`; o erro nomeia o lado que falhou.
std::expected<void, Erro> CopiarBytes(HANDLE in, const fs::path& origem, HANDLE out,
                                      const fs::path& destino) {
  std::vector<char> buf(1 << 16);
  for (;;) {
    DWORD lidos = 0;
    if (!::ReadFile(in, buf.data(), static_cast<DWORD>(buf.size()), &lidos, nullptr)) {
      return std::unexpected(ErroDeSistema("read", origem, ::GetLastError()));
    }
    // A successful read of zero bytes is how ReadFile reports the end of a file.
    if (lidos == 0) {
      return {};
    }
    if (!EscreverTudo(out, buf.data(), lidos)) {
      return std::unexpected(ErroDeSistema("write", destino, ::GetLastError()));
    }
  }
}

// Um `temporario` novo com os bytes de `in`, completo e fechado. Se falhar, o
// temporário é apagado; os erros nomeiam a `origem` (leitura) ou o `destino`.
std::expected<void, Erro> EscreverTemporario(HANDLE in, const fs::path& origem,
                                             const fs::path& temporario, const fs::path& destino) {
  // CREATE_NEW refuses an existing name, so a failure here leaves nothing of ours to delete. Share
  // mode 0 keeps others from opening the file until it is closed.
  HANDLE out = ::CreateFileW(CaminhoLongo(temporario).c_str(), GENERIC_WRITE, 0, nullptr,
                             CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) {
    return std::unexpected(ErroDeSistema("open", destino, ::GetLastError()));
  }
  std::expected<void, Erro> copia = CopiarBytes(in, origem, out, destino);
  // Em disco cheio o erro pode só aparecer ao fechar.
  if (!::CloseHandle(out) && copia) {
    copia = std::unexpected(ErroDeSistema("close", destino, ::GetLastError()));
  }
  // Deletion has to follow CloseHandle, because the handle was opened without sharing. The close
  // error is recorded only if the copy had succeeded, so the first failure is the one reported.
  if (!copia) {
    ::DeleteFileW(CaminhoLongo(temporario).c_str());
  }
  return copia;
}

}  // namespace

// Follows links, unlike AbrirPasta, and then checks the open handle rather than the path, so the
// folder verified is the very one kept open.
std::expected<PastaSegura, Erro> PastaSegura::Abrir(const kaldro::Caminho& caminho) {
  // A pasta escolhida pelo utilizador pode ser alcançada por ligações.
  HANDLE h =
      ::CreateFileW(CaminhoLongo(caminho).c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    return std::unexpected(ErroDeSistema("open", caminho, ::GetLastError()));
  }
  Pega p{h};
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(h, &info)) {
    return std::unexpected(ErroDeSistema("stat", caminho, ::GetLastError()));
  }
  // FILE_FLAG_BACKUP_SEMANTICS opens ordinary files too, so the type must be tested. No system
  // call failed at this point, hence the explicit ERROR_DIRECTORY.
  if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return std::unexpected(ErroDeSistema("open", caminho, ERROR_DIRECTORY));
  }
  return PastaSegura(caminho, reinterpret_cast<std::intptr_t>(p.Largar()));
}

// The source is left with -1, the "no handle" mark, so only one object closes the handle.
PastaSegura::PastaSegura(PastaSegura&& outra) noexcept
    : caminho_(std::move(outra.caminho_)), pega_(outra.pega_) {
  outra.pega_ = -1;
}

// The handle already held is closed before the new one is taken. Without the self-assignment test,
// Fechar would drop the very handle being kept.
PastaSegura& PastaSegura::operator=(PastaSegura&& outra) noexcept {
  if (this != &outra) {
    Fechar();
    caminho_ = std::move(outra.caminho_);
    pega_ = outra.pega_;
    outra.pega_ = -1;
  }
  return *this;
}

PastaSegura::~PastaSegura() { Fechar(); }

// Can be called repeatedly: after the first call pega_ is -1 and nothing is closed again.
void PastaSegura::Fechar() {
  if (pega_ != -1) {
    ::CloseHandle(reinterpret_cast<HANDLE>(pega_));
    pega_ = -1;
  }
}

// Creates the folder or accepts an existing one, then opens it and inspects the handle. The result
// owns the subfolder's handle only; the parent's stays with the parent object.
std::expected<PastaSegura, Erro> PastaSegura::Subpasta(const std::string& nome) const {
  const fs::path caminho = caminho_ / Largo(nome);
  if (!::CreateDirectoryW(CaminhoLongo(caminho).c_str(), nullptr)) {
    DWORD e = ::GetLastError();
    // This code also comes back when the name belongs to a file or a link, so the checks after
    // opening decide whether it is usable.
    if (e != ERROR_ALREADY_EXISTS) {
      return std::unexpected(ErroDeSistema("mkdir", caminho, e));
    }
  }
  Pega p{AbrirPasta(caminho)};
  if (p.h == INVALID_HANDLE_VALUE) {
    return std::unexpected(ErroDeSistema("mkdir", caminho, ::GetLastError()));
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(p.h, &info)) {
    return std::unexpected(ErroDeSistema("stat", caminho, ::GetLastError()));
  }
  // Tested before the directory bit because a junction carries both attributes and would pass as a
  // plain folder.
  if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    return std::unexpected(Erro::Sistema(DescreverOperacao("mkdir") + " " +
                                         TextoDoCaminho(caminho) +
                                         ": é uma ligação simbólica, que o KALDRO não segue"));
  }
  if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return std::unexpected(ErroDeSistema("mkdir", caminho, ERROR_DIRECTORY));
  }
  return PastaSegura(caminho, reinterpret_cast<std::intptr_t>(p.Largar()));
}

// The permissions argument is unnamed and has no effect here.
std::expected<void, Erro> PastaSegura::EscreverFicheiro(const std::string& nome,
                                                        std::string_view conteudo,
                                                        fs::perms) const {
  // Sem percorrer a pasta à procura de temporários abandonados a cada escrita:
  // numa pasta de leituras com centenas de fichas seriam centenas de entradas
  // lidas por análise. Quem quer a limpeza chama RemoverTemporariosAbandonados.
  return SubstituirPorTemporario(caminho_ / Largo(nome), conteudo);
}

// An existing name is a normal result, kJaExiste, not an error. There is no check beforehand: the
// move itself decides, so a file that appears during the write is still respected.
std::expected<Criacao, Erro> PastaSegura::CriarFicheiroNovo(const std::string& nome,
                                                            std::string_view conteudo,
                                                            fs::perms) const {
  const fs::path destino = caminho_ / Largo(nome);
  const fs::path temporario = caminho_ / Largo(NomeTemporario(nome));
  HANDLE out = ::CreateFileW(CaminhoLongo(temporario).c_str(), GENERIC_WRITE, 0, nullptr,
                             CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) {
    return std::unexpected(ErroDeSistema("open", destino, ::GetLastError()));
  }
  if (!EscreverTudo(out, conteudo.data(), conteudo.size())) {
    // Saved first, since CloseHandle and DeleteFileW may overwrite the last error.
    DWORD e = ::GetLastError();
    ::CloseHandle(out);
    ::DeleteFileW(CaminhoLongo(temporario).c_str());
    return std::unexpected(ErroDeSistema("write", destino, e));
  }
  if (!::CloseHandle(out)) {
    DWORD e = ::GetLastError();
    ::DeleteFileW(CaminhoLongo(temporario).c_str());
    return std::unexpected(ErroDeSistema("close", destino, e));
  }
  // Sem MOVEFILE_REPLACE_EXISTING o movimento falha quando o nome já existe: o
  // ficheiro aparece inteiro e nunca por cima de outro.
  if (!::MoveFileExW(CaminhoLongo(temporario).c_str(), CaminhoLongo(destino).c_str(),
                     MOVEFILE_WRITE_THROUGH)) {
    DWORD e = ::GetLastError();
    ::DeleteFileW(CaminhoLongo(temporario).c_str());
    if (e == ERROR_ALREADY_EXISTS || e == ERROR_FILE_EXISTS) {
      return Criacao::kJaExiste;
    }
    return std::unexpected(ErroDeSistema("rename", destino, e));
  }
  return Criacao::kCriado;
}

std::expected<Copia, Erro> PastaSegura::Copiar(const kaldro::Caminho& origem,
                                               const std::string& nome) const {
  const fs::path destino = caminho_ / Largo(nome);
  // Links in the origin are followed. FILE_FLAG_BACKUP_SEMANTICS lets a folder open as well, so it
  // gets the clear message below instead of an access error.
  Pega in{::CreateFileW(CaminhoLongo(origem).c_str(), GENERIC_READ,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)};
  if (in.h == INVALID_HANDLE_VALUE) {
    return std::unexpected(ErroDeSistema("open", origem, ::GetLastError()));
  }
  BY_HANDLE_FILE_INFORMATION info_origem{};
  if (!::GetFileInformationByHandle(in.h, &info_origem)) {
    return std::unexpected(ErroDeSistema("stat", origem, ::GetLastError()));
  }
  // The disk test also rejects pipes and devices such as the console.
  if ((info_origem.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
      ::GetFileType(in.h) != FILE_TYPE_DISK) {
    return std::unexpected(Erro::Sistema(DescreverOperacao("open") + " " + TextoDoCaminho(origem) +
                                         ": não é um ficheiro normal"));
  }
  // Must precede the replacement: moving a copy over a hard link to the origin would separate the
  // two names.
  if (EhOMesmoFicheiro(destino, info_origem)) {
    return Copia::kJaEra;
  }
  const fs::path temporario = caminho_ / Largo(NomeTemporario(nome));
  if (auto r = EscreverTemporario(in.h, origem, temporario, destino); !r) {
    return std::unexpected(r.error());
  }
  if (!::MoveFileExW(CaminhoLongo(temporario).c_str(), CaminhoLongo(destino).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const DWORD e = ::GetLastError();
    ::DeleteFileW(CaminhoLongo(temporario).c_str());
    return std::unexpected(ErroAoSubstituir(destino, e));
  }
  return Copia::kCopiado;
}

void PastaSegura::RemoverTemporariosAbandonados() const {
  // The qualifier is needed, because the bare name would find this member, which takes no
  // arguments.
  plataforma::RemoverTemporariosAbandonados(caminho_, "");
}

namespace {

// Um ficheiro regular: nem pasta nem ponto de reanálise (ligação ou junção).
bool EhFicheiroRegular(DWORD atributos) {
  return (atributos & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

}  // namespace

// Returns bare names in the order the system gives them, or an empty vector when there are no
// regular files.
std::expected<std::vector<std::string>, Erro> PastaSegura::ListarFicheiros() const {
  WIN32_FIND_DATAW dados{};
  const std::wstring padrao = CaminhoLongo(caminho_ / L"*");
  HANDLE h = ::FindFirstFileExW(padrao.c_str(), FindExInfoBasic, &dados, FindExSearchNameMatch,
                                nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (h == INVALID_HANDLE_VALUE) {
    return std::unexpected(ErroDeSistema("open", caminho_, ::GetLastError()));
  }
  std::vector<std::string> nomes;
  DWORD e = 0;
  for (;;) {
    // FindFirstFileExW has already filled in the first entry, so it is handled before asking for
    // the next. The "." and ".." entries drop out as directories.
    if (EhFicheiroRegular(dados.dwFileAttributes)) {
      nomes.push_back(Estreito(dados.cFileName));
    }
    if (!::FindNextFileW(h, &dados)) {
      e = ::GetLastError();
      break;
    }
  }
  ::FindClose(h);
  // ERROR_NO_MORE_FILES is the normal end. Any other code discards the names gathered so far, so a
  // partial list is not mistaken for a full one.
  if (e != ERROR_NO_MORE_FILES) {
    return std::unexpected(ErroDeSistema("read", caminho_, e));
  }
  return nomes;
}

std::expected<void, Erro> PastaSegura::RemoverFicheiro(const std::string& nome) const {
  const fs::path caminho = caminho_ / Largo(nome);
  const std::wstring longo = CaminhoLongo(caminho);
  // Reports a link's own attributes, not its target's, so links are refused below. A missing file
  // is an error here, not a success.
  const DWORD atributos = ::GetFileAttributesW(longo.c_str());
  if (atributos == INVALID_FILE_ATTRIBUTES) {
    return std::unexpected(ErroDeSistema("stat", caminho, ::GetLastError()));
  }
  if (!EhFicheiroRegular(atributos)) {
    return std::unexpected(
        Erro::Sistema(DescreverOperacao("unlink") + " " + TextoDoCaminho(caminho) +
                      ": não é um ficheiro normal (o KALDRO só apaga ficheiros)"));
  }
  if (!::DeleteFileW(longo.c_str())) {
    return std::unexpected(ErroDeSistema("unlink", caminho, ::GetLastError()));
  }
  return {};
}

}  // namespace kaldro::plataforma
