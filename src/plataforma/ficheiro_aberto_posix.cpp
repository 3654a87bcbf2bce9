/*
 * Opens a regular file through POSIX calls and reads it at explicit positions. Abrir holds the
 * descriptor in a Descritor while it checks the file, then hands it to the FicheiroAberto, whose
 * destructor closes it.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "plataforma/descritor_posix.h"
#include "plataforma/ficheiro_aberto.h"

namespace kaldro::plataforma {

std::expected<FicheiroAberto, Erro> FicheiroAberto::Abrir(const Caminho& caminho) {
  // O_NONBLOCK: abrir um FIFO para leitura esperaria por quem escrevesse nele.
  Descritor d{::open(caminho.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
  if (d.fd < 0) {
    return std::unexpected(ErroDeSistema("open", caminho, errno));
  }
  struct stat st;
  // The open descriptor is queried, not the path, so the type and size belong to the very file
  // that will be read even if the path is replaced meanwhile.
  if (::fstat(d.fd, &st) != 0) {
    return std::unexpected(ErroDeSistema("stat", caminho, errno));
  }
  if (!S_ISREG(st.st_mode)) {
    return std::unexpected(Erro::Sistema(DescreverOperacao("open") + " " + caminho.string() +
                                         ": não é um ficheiro normal"));
  }
  // Largar gives up ownership, otherwise d would close the descriptor on leaving. The early
  // returns above rely on d to close it.
  return FicheiroAberto(d.Largar(), static_cast<std::uint64_t>(st.st_size), caminho);
}

FicheiroAberto::FicheiroAberto(FicheiroAberto&& outro) noexcept
    : pega_(outro.pega_), tamanho_(outro.tamanho_), caminho_(std::move(outro.caminho_)) {
  // Without this both objects would close the same descriptor.
  outro.pega_ = -1;
}

FicheiroAberto::~FicheiroAberto() {
  if (pega_ >= 0) {
    ::close(static_cast<int>(pega_));
  }
}

std::expected<std::size_t, Erro> FicheiroAberto::Ler(std::uint64_t posicao, char* destino,
                                                     std::size_t n) const {
  for (;;) {
    // pread leaves the descriptor's own offset alone, so reads do not disturb each other. It may
    // return fewer than n bytes; callers advance by the count returned.
    ssize_t lidos = ::pread(static_cast<int>(pega_), destino, n, static_cast<off_t>(posicao));
    if (lidos >= 0) {
      return static_cast<std::size_t>(lidos);
    }
    if (errno != EINTR) {
      return std::unexpected(ErroDeSistema("read", caminho_, errno));
    }
  }
}

}  // namespace kaldro::plataforma
