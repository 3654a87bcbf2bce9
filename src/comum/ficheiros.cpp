#include "comum/ficheiros.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace kaldro {

namespace fs = std::filesystem;

namespace {

std::string TextoErrno(int e) { return std::strerror(e); }

// Como o "open X: razão" das mensagens do sistema.
Erro ErroDeSistema(std::string_view operacao, const fs::path& p, int e) {
  return Erro(std::string(operacao) + " " + p.string() + ": " + TextoErrno(e));
}

}  // namespace

std::expected<std::string, Erro> LerFicheiro(const fs::path& caminho) {
  int fd = ::open(caminho.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return std::unexpected(ErroDeSistema("open", caminho, errno));
  }
  std::string conteudo;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      int e = errno;
      ::close(fd);
      return std::unexpected(ErroDeSistema("read", caminho, e));
    }
    if (n == 0) {
      break;
    }
    conteudo.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return conteudo;
}

std::expected<void, Erro> EscreverFicheiroAtomico(const fs::path& caminho, std::string_view conteudo,
                                                  fs::perms modo) {
  static thread_local std::mt19937_64 gerador{std::random_device{}()};
  fs::path pasta = caminho.parent_path();
  fs::path temporario = (pasta.empty() ? fs::path(".") : pasta) /
                        ("." + caminho.filename().string() + ".tmp" + std::to_string(gerador() % 1000000000));
  int fd = ::open(temporario.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                  static_cast<mode_t>(modo));
  if (fd < 0) {
    return std::unexpected(ErroDeSistema("open", caminho, errno));
  }
  auto falhar = [&](std::string_view op, int e) -> std::expected<void, Erro> {
    ::close(fd);
    ::unlink(temporario.c_str());
    return std::unexpected(ErroDeSistema(op, caminho, e));
  };
  std::size_t escrito = 0;
  while (escrito < conteudo.size()) {
    ssize_t n = ::write(fd, conteudo.data() + escrito, conteudo.size() - escrito);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return falhar("write", errno);
    }
    escrito += static_cast<std::size_t>(n);
  }
  // O modo pedido vale mesmo com uma umask restritiva.
  if (::fchmod(fd, static_cast<mode_t>(modo)) != 0) {
    return falhar("chmod", errno);
  }
  if (::close(fd) != 0) {
    int e = errno;
    ::unlink(temporario.c_str());
    return std::unexpected(ErroDeSistema("close", caminho, e));
  }
  if (::rename(temporario.c_str(), caminho.c_str()) != 0) {
    int e = errno;
    ::unlink(temporario.c_str());
    return std::unexpected(ErroDeSistema("rename", caminho, e));
  }
  return {};
}

}  // namespace kaldro
