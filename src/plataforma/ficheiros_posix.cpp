/*
 * Carries out the file operations with POSIX calls, turning errno into an Erro or, for the date
 * and size queries, an empty optional. An atomic write fills a temporary beside the destination,
 * sets its mode, closes it and only then renames it, removing it if a step fails. Copying is left
 * to PastaSegura. The type queries follow links through stat and share TipoDoModo, so a single
 * path and a folder listing classify entries alike.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "plataforma/descritor_posix.h"
#include "plataforma/ficheiros.h"
#include "plataforma/pasta_segura.h"

namespace kaldro::plataforma {

namespace fs = std::filesystem;

namespace {

// Escreve tudo, repetindo as escritas parciais e as interrompidas; errno em falha.
bool EscreverTudo(int fd, std::string_view dados) {
  // Bytes already accepted by the kernel. If 6 of 10 are written, the next call starts at byte 6
  // and asks for 4; empty data makes no call and succeeds.
  std::size_t escrito = 0;
  while (escrito < dados.size()) {
    ssize_t n = ::write(fd, dados.data() + escrito, dados.size() - escrito);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    escrito += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::expected<void, Erro> EscreverFicheiroAtomico(const Caminho& caminho, std::string_view conteudo,
                                                  fs::perms modo) {
  fs::path pasta = caminho.parent_path();
  // A bare name such as "a.txt" has no parent path; the temporary then goes in the working folder.
  if (pasta.empty()) {
    pasta = ".";
  }
  RemoverTemporariosAbandonados(pasta, caminho.filename().string());
  // The temporary sits in the destination's folder because rename cannot cross file systems.
  fs::path temporario = pasta / NomeTemporario(caminho.filename().string());
  // O_EXCL makes the open fail if the name is already taken, even by a link, so nothing existing
  // is written through it.
  int fd = ::open(temporario.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                  static_cast<mode_t>(modo));
  if (fd < 0) {
    return std::unexpected(ErroDeSistema("open", caminho, errno));
  }
  // The error code arrives by value because close and unlink may change errno before the message
  // is built.
  auto falhar = [&](std::string_view op, int e) -> std::expected<void, Erro> {
    ::close(fd);
    ::unlink(temporario.c_str());
    return std::unexpected(ErroDeSistema(op, caminho, e));
  };
  if (!EscreverTudo(fd, conteudo)) {
    return falhar("write", errno);
  }
  // O modo pedido vale mesmo com uma umask restritiva.
  if (::fchmod(fd, static_cast<mode_t>(modo)) != 0) {
    return falhar("chmod", errno);
  }
  // Some file systems report a failed write only at close, so this is checked before the old file
  // is replaced. falhar is not used from here on: it would close the descriptor a second time.
  if (::close(fd) != 0) {
    int e = errno;
    ::unlink(temporario.c_str());
    return std::unexpected(ErroDeSistema("close", caminho, e));
  }
  // rename swaps the directory entry in one step; on failure the destination keeps its old
  // content.
  if (::rename(temporario.c_str(), caminho.c_str()) != 0) {
    int e = errno;
    ::unlink(temporario.c_str());
    return std::unexpected(ErroDeSistema("rename", caminho, e));
  }
  return {};
}

std::expected<void, Erro> CopiarFicheiro(const Caminho& origem, const Caminho& destino) {
  auto pasta =
      PastaSegura::Abrir(destino.has_parent_path() ? destino.parent_path() : fs::path("."));
  if (!pasta) {
    return std::unexpected(pasta.error());
  }
  auto copia = pasta->Copiar(origem, destino.filename().string());
  if (!copia) {
    return std::unexpected(copia.error());
  }
  return {};
}

// Works upwards until it finds an existing folder, then creates on the way back: for "/a/b/c" with
// only "/a" present, it makes "/a/b" and then "/a/b/c".
std::expected<void, Erro> CriarPastas(const Caminho& caminho) {
  struct stat st;
  if (::stat(caminho.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      return {};
    }
    return std::unexpected(ErroDeSistema("mkdir", caminho, ENOTDIR));
  }
  fs::path mae = caminho.parent_path();
  // The parent of "/" is "/" itself and a bare name has an empty parent; both stop the recursion.
  if (!mae.empty() && mae != caminho) {
    if (auto r = CriarPastas(mae); !r) {
      return r;
    }
  }
  // EEXIST is accepted because another process may create the folder after the stat above. A path
  // ending in a slash also lands here: the parent of "a/b/" is "a/b", already created by the
  // recursion.
  if (::mkdir(caminho.c_str(), 0755) != 0 && errno != EEXIST) {
    return std::unexpected(ErroDeSistema("mkdir", caminho, errno));
  }
  return {};
}

std::expected<fs::path, Erro> CriarPastaTemporaria(const std::string& prefixo) {
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) {
    base = "/tmp";
  }
  // mkdtemp replaces the six X in place, so it needs a writable string, which afterwards holds the
  // real path.
  std::string modelo = (base / (prefixo + "XXXXXX")).string();
  if (::mkdtemp(modelo.data()) == nullptr) {
    return std::unexpected(Erro::Sistema(DescreverOperacao("mkdirtemp") + " " +
                                         (base / (prefixo + "*")).string() + ": " +
                                         DescreverCodigoDoSistema(errno)));
  }
  return fs::path(modelo);
}

std::optional<std::time_t> DataModificacao(const Caminho& caminho) {
  struct stat info {};
  if (::stat(caminho.c_str(), &info) != 0) {
    return std::nullopt;
  }
  return info.st_mtim.tv_sec;
}

std::optional<TamanhoEData> TamanhoEDataDe(const Caminho& caminho) {
  struct stat info {};
  if (::stat(caminho.c_str(), &info) != 0) {
    return std::nullopt;
  }
  return TamanhoEData{static_cast<std::uint64_t>(info.st_size), info.st_mtim.tv_sec};
}

bool EhCaminhoCompleto(const Caminho& caminho) { return caminho.is_absolute(); }

namespace {

TipoDeEntrada TipoDoModo(mode_t modo) {
  if (S_ISDIR(modo)) {
    return TipoDeEntrada::kPasta;
  }
  return S_ISREG(modo) ? TipoDeEntrada::kFicheiro : TipoDeEntrada::kOutra;
}

}  // namespace

std::expected<TipoDeEntrada, Erro> TipoDoCaminho(const Caminho& caminho) {
  struct stat info {};
  if (::stat(caminho.c_str(), &info) != 0) {
    // ENOTDIR means that a component above is not a folder, so nothing can exist at this path;
    // other failures leave the answer unknown and are returned as errors.
    if (errno == ENOENT || errno == ENOTDIR) {
      return TipoDeEntrada::kNenhuma;
    }
    return std::unexpected(ErroDeSistema("stat", caminho, errno));
  }
  return TipoDoModo(info.st_mode);
}

std::expected<std::vector<EntradaDePasta>, Erro> ListarPasta(const Caminho& pasta) {
  std::error_code ec;
  fs::directory_iterator it(pasta, ec);
  if (ec) {
    return std::unexpected(ErroDeSistema("open", pasta, ec.value()));
  }
  std::vector<EntradaDePasta> entradas;
  // On failure increment sets ec and turns the iterator into the end one, so the loop stops as if
  // finished; the check after it tells a broken listing from a complete one.
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    // Uma ligação quebrada ou sem permissão para a seguir fica como kOutra.
    struct stat info {};
    const bool visto = ::stat(it->path().c_str(), &info) == 0;
    entradas.push_back(
        {it->path().filename().string(), visto ? TipoDoModo(info.st_mode) : TipoDeEntrada::kOutra});
  }
  if (ec) {
    return std::unexpected(ErroDeSistema("read", pasta, ec.value()));
  }
  return entradas;
}

std::string ArgumentoDeCaminho(const Caminho& caminho) { return caminho.string(); }

}  // namespace kaldro::plataforma
