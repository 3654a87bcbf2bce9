/*
 * Implements PastaSegura over an open directory descriptor. Names inside the folder are resolved
 * with the *at calls relative to that descriptor, so renaming or swapping the folder's path
 * afterwards does not redirect them; the stored path serves to build messages and child paths. The
 * three writing methods share one sequence: create a temporary exclusively, fill it, close it, and
 * only then give it the final name. Temporario removes what is left if any step returns early.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "plataforma/descritor_posix.h"
#include "plataforma/pasta_segura.h"

namespace kaldro::plataforma {

namespace fs = std::filesystem;

namespace {

// write may accept only part of the data. If 10 bytes are asked and 4 go in, the next turn starts
// at byte 4 with 6 left. A signal before any byte was written is just retried; size 0 succeeds
// without a call.
bool EscreverTudo(int fd, const char* dados, std::size_t tamanho) {
  std::size_t escrito = 0;
  while (escrito < tamanho) {
    ssize_t n = ::write(fd, dados + escrito, tamanho - escrito);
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

// Um temporário criado dentro da pasta `dir`, apagado no fim salvo se foi
// renomeado para o nome final.
class Temporario {
 public:
  // Borrows the folder's descriptor without owning it, so the object must not outlive the
  // PastaSegura it came from.
  Temporario(int dir, std::string nome) : dir_(dir), nome_(std::move(nome)) {}
  ~Temporario() {
    if (!nome_.empty()) {
      ::unlinkat(dir_, nome_.c_str(), 0);
    }
  }
  const std::string& Nome() const { return nome_; }
  // Disarms the destructor through the empty name. Needed after a rename, and also when creation
  // failed, as the name could then belong to someone else's file.
  void Renomeado() { nome_.clear(); }

 private:
  int dir_;
  std::string nome_;
};

// Cria o temporário (nunca através de uma ligação: O_EXCL falha se o nome existe).
std::expected<int, Erro> CriarTemporario(int dir, const std::string& nome, mode_t modo,
                                         const fs::path& destino) {
  // The mode given here is reduced by the umask; callers that need it exact apply fchmod
  // afterwards. Errors name the destination, not the temporary.
  int fd = ::openat(dir, nome.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, modo);
  if (fd < 0) {
    return std::unexpected(ErroDeSistema("open", destino, errno));
  }
  return fd;
}

}  // namespace

std::expected<PastaSegura, Erro> PastaSegura::Abrir(const kaldro::Caminho& caminho) {
  // No O_NOFOLLOW here, unlike in Subpasta, because the starting folder may itself be reached
  // through a link. O_DIRECTORY rejects anything that is not a folder.
  int fd = ::open(caminho.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    return std::unexpected(ErroDeSistema("open", caminho, errno));
  }
  return PastaSegura(caminho, fd);
}

PastaSegura::PastaSegura(PastaSegura&& outra) noexcept
    : caminho_(std::move(outra.caminho_)), pega_(outra.pega_) {
  // -1 marks an object without a descriptor; otherwise both objects would close the same number,
  // perhaps after it had been reused for another file.
  outra.pega_ = -1;
}

PastaSegura& PastaSegura::operator=(PastaSegura&& outra) noexcept {
  // Moving onto itself would otherwise close the descriptor that is about to be kept.
  if (this != &outra) {
    Fechar();
    caminho_ = std::move(outra.caminho_);
    pega_ = outra.pega_;
    outra.pega_ = -1;
  }
  return *this;
}

PastaSegura::~PastaSegura() { Fechar(); }

void PastaSegura::Fechar() {
  if (pega_ >= 0) {
    ::close(static_cast<int>(pega_));
    pega_ = -1;
  }
}

std::expected<PastaSegura, Erro> PastaSegura::Subpasta(const std::string& nome) const {
  const int dir = static_cast<int>(pega_);
  const fs::path caminho = caminho_ / nome;
  // EEXIST says only that the name is taken, by a folder, a file or a link; the openat below
  // decides which of these is accepted.
  if (::mkdirat(dir, nome.c_str(), 0755) != 0 && errno != EEXIST) {
    return std::unexpected(ErroDeSistema("mkdir", caminho, errno));
  }
  // Checking and opening are a single call, so the name cannot be swapped for a link between the
  // two.
  int fd = ::openat(dir, nome.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    // Kept because fstatat may change errno. That call serves only to choose a clearer message;
    // the folder has already been refused.
    const int e = errno;
    // Com O_DIRECTORY uma ligação dá ENOTDIR (ou ELOOP): dizer que é uma ligação.
    struct stat st;
    if ((e == ENOTDIR || e == ELOOP) &&
        ::fstatat(dir, nome.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) {
      return std::unexpected(Erro::Sistema(DescreverOperacao("mkdir") + " " + caminho.string() +
                                           ": é uma ligação simbólica, que o KALDRO não segue"));
    }
    return std::unexpected(ErroDeSistema("mkdir", caminho, e));
  }
  return PastaSegura(caminho, fd);
}

// The destination name is not touched until the last step. If it is a symbolic link, the rename
// replaces the link itself and leaves its target alone.
std::expected<void, Erro> PastaSegura::EscreverFicheiro(const std::string& nome,
                                                        std::string_view conteudo,
                                                        fs::perms modo) const {
  const int dir = static_cast<int>(pega_);
  const fs::path destino = caminho_ / nome;
  Temporario temporario(dir, NomeTemporario(nome));
  auto criado = CriarTemporario(dir, temporario.Nome(), static_cast<mode_t>(modo), destino);
  if (!criado) {
    temporario.Renomeado();  // não foi criado: não há nada a apagar
    return std::unexpected(criado.error());
  }
  Descritor out{*criado};
  if (!EscreverTudo(out.fd, conteudo.data(), conteudo.size())) {
    // The error is built from errno before the destructors run, so their cleanup calls cannot
    // change the reported cause.
    return std::unexpected(ErroDeSistema("write", destino, errno));
  }
  // O modo pedido vale mesmo com uma umask restritiva.
  if (::fchmod(out.fd, static_cast<mode_t>(modo)) != 0) {
    return std::unexpected(ErroDeSistema("chmod", destino, errno));
  }
  // Closed by hand, before the rename, so that an error appearing only at close still prevents the
  // replacement.
  if (::close(out.Largar()) != 0) {
    return std::unexpected(ErroDeSistema("close", destino, errno));
  }
  if (::renameat(dir, temporario.Nome().c_str(), dir, nome.c_str()) != 0) {
    return std::unexpected(ErroDeSistema("rename", destino, errno));
  }
  // The temporary name no longer exists after the rename, so there is nothing left for the
  // destructor to delete.
  temporario.Renomeado();
  return {};
}

// Same steps as EscreverFicheiro up to the close, but the final name is given by a hard link
// instead of a rename. A file system without hard links therefore ends in the "link" error.
std::expected<Criacao, Erro> PastaSegura::CriarFicheiroNovo(const std::string& nome,
                                                            std::string_view conteudo,
                                                            fs::perms modo) const {
  const int dir = static_cast<int>(pega_);
  const fs::path destino = caminho_ / nome;
  Temporario temporario(dir, NomeTemporario(nome));
  auto criado = CriarTemporario(dir, temporario.Nome(), static_cast<mode_t>(modo), destino);
  if (!criado) {
    temporario.Renomeado();
    return std::unexpected(criado.error());
  }
  Descritor out{*criado};
  if (!EscreverTudo(out.fd, conteudo.data(), conteudo.size())) {
    return std::unexpected(ErroDeSistema("write", destino, errno));
  }
  if (::fchmod(out.fd, static_cast<mode_t>(modo)) != 0) {
    return std::unexpected(ErroDeSistema("chmod", destino, errno));
  }
  if (::close(out.Largar()) != 0) {
    return std::unexpected(ErroDeSistema("close", destino, errno));
  }
  // Ao contrário do rename, a ligação falha quando o nome já existe: o ficheiro
  // aparece inteiro e nunca por cima de outro. O temporário é apagado no fim.
  if (::linkat(dir, temporario.Nome().c_str(), dir, nome.c_str(), 0) != 0) {
    if (errno == EEXIST) {
      // The contents were already written to the temporary by now; they are dropped with it and
      // the existing file is unchanged.
      return Criacao::kJaExiste;
    }
    return std::unexpected(ErroDeSistema("link", destino, errno));
  }
  // Renomeado is deliberately not called: the file now has two names, and the destructor removes
  // the temporary one while the final one keeps the data.
  return Criacao::kCriado;
}

std::expected<Copia, Erro> PastaSegura::Copiar(const kaldro::Caminho& origem,
                                               const std::string& nome) const {
  const int dir = static_cast<int>(pega_);
  const fs::path destino = caminho_ / nome;
  // Sem bloquear: abrir um FIFO para leitura esperaria por quem escreve.
  Descritor in{::open(origem.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
  if (in.fd < 0) {
    return std::unexpected(ErroDeSistema("open", origem, errno));
  }
  struct stat st_origem;
  // Asks about the open descriptor, not the path, so the type and identity checked belong to the
  // very file that is read below.
  if (::fstat(in.fd, &st_origem) != 0) {
    return std::unexpected(ErroDeSistema("stat", origem, errno));
  }
  if (!S_ISREG(st_origem.st_mode)) {
    return std::unexpected(Erro::Sistema(DescreverOperacao("open") + " " + origem.string() +
                                         ": não é um ficheiro normal"));
  }
  // O destino pode ser a própria origem (uma ligação física): abri-lo para
  // escrita poderia destruí-la, e os bytes já lá estão.
  struct stat st_destino;
  // Device and inode together identify a file. A symbolic link to the source has its own inode, so
  // it does not match here and is replaced by a real copy. If the name does not exist, the copy
  // simply goes on.
  if (::fstatat(dir, nome.c_str(), &st_destino, AT_SYMLINK_NOFOLLOW) == 0 &&
      st_destino.st_dev == st_origem.st_dev && st_destino.st_ino == st_origem.st_ino) {
    return Copia::kJaEra;
  }

  Temporario temporario(dir, NomeTemporario(nome));
  // No fchmod follows, so the umask applies: with 022 the copy gets 0644. The source's permissions
  // are not carried over.
  auto criado = CriarTemporario(dir, temporario.Nome(), 0666, destino);
  if (!criado) {
    temporario.Renomeado();
    return std::unexpected(criado.error());
  }
  Descritor out{*criado};
  std::vector<char> buf(1 << 16);
  // Copies in blocks of up to 64 KiB until read returns 0. A 150000-byte file takes reads of
  // 65536, 65536 and 18928, then the one that marks the end.
  for (;;) {
    ssize_t n = ::read(in.fd, buf.data(), buf.size());
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return std::unexpected(ErroDeSistema("read", origem, errno));
    }
    if (n == 0) {
      break;
    }
    if (!EscreverTudo(out.fd, buf.data(), static_cast<std::size_t>(n))) {
      return std::unexpected(ErroDeSistema("write", destino, errno));
    }
  }
  // Em disco cheio o erro pode só aparecer ao fechar.
  if (::close(out.Largar()) != 0) {
    return std::unexpected(ErroDeSistema("close", destino, errno));
  }
  if (::renameat(dir, temporario.Nome().c_str(), dir, nome.c_str()) != 0) {
    return std::unexpected(ErroDeSistema("rename", destino, errno));
  }
  temporario.Renomeado();
  return Copia::kCopiado;
}

void PastaSegura::RemoverTemporariosAbandonados() const {
  // closedir closes the descriptor it was given, so the listing works on a duplicate and pega_
  // stays open.
  int copia = ::dup(static_cast<int>(pega_));
  if (copia < 0) {
    return;
  }
  DIR* d = ::fdopendir(copia);
  if (d == nullptr) {
    ::close(copia);
    return;
  }
  // A cópia partilha a posição de leitura com a pega: recomeça do início.
  ::rewinddir(d);
  // Names are gathered first and deleted after the listing is closed, since removing entries
  // during readdir can affect what it still returns.
  std::vector<std::string> abandonados;
  while (dirent* e = ::readdir(d)) {
    if (TemporarioAbandonado(e->d_name, "")) {
      abandonados.emplace_back(e->d_name);
    }
  }
  ::closedir(d);
  for (const std::string& nome : abandonados) {
    ::unlinkat(static_cast<int>(pega_), nome.c_str(), 0);
  }
}

std::expected<std::vector<std::string>, Erro> PastaSegura::ListarFicheiros() const {
  const int dir = static_cast<int>(pega_);
  int copia = ::dup(dir);
  if (copia < 0) {
    return std::unexpected(ErroDeSistema("open", caminho_, errno));
  }
  DIR* d = ::fdopendir(copia);
  if (d == nullptr) {
    // fdopendir takes over the duplicate only on success; here it must still be closed, and close
    // may overwrite errno.
    const int e = errno;
    ::close(copia);
    return std::unexpected(ErroDeSistema("open", caminho_, e));
  }
  ::rewinddir(d);
  std::vector<std::string> nomes;
  // readdir returns null both at the end and on error, and only errno tells them apart. It is
  // cleared before each call, also because a failed fstatat may have left a value behind.
  errno = 0;
  while (dirent* e = ::readdir(d)) {
    struct stat st;
    // Judges the entry itself, not what a link points to. "." and ".." drop out as folders, and an
    // entry that vanished since it was read is skipped.
    if (::fstatat(dir, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) {
      nomes.emplace_back(e->d_name);
    }
    errno = 0;
  }
  const int e = errno;
  ::closedir(d);
  // An interrupted listing is an error; the names read so far are not returned as if they were
  // all.
  if (e != 0) {
    return std::unexpected(ErroDeSistema("read", caminho_, e));
  }
  return nomes;
}

std::expected<void, Erro> PastaSegura::RemoverFicheiro(const std::string& nome) const {
  const int dir = static_cast<int>(pega_);
  const fs::path caminho = caminho_ / nome;
  struct stat st;
  // A name that does not exist fails here as a "stat" error; it is not treated as already removed.
  if (::fstatat(dir, nome.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return std::unexpected(ErroDeSistema("stat", caminho, errno));
  }
  if (!S_ISREG(st.st_mode)) {
    return std::unexpected(
        Erro::Sistema(DescreverOperacao("unlink") + " " + caminho.string() +
                      ": não é um ficheiro normal (o KALDRO só apaga ficheiros)"));
  }
  if (::unlinkat(dir, nome.c_str(), 0) != 0) {
    return std::unexpected(ErroDeSistema("unlink", caminho, errno));
  }
  return {};
}

}  // namespace kaldro::plataforma
