/*
 * Implements the socket operations over POSIX calls: wait with poll, transfer with recv and send,
 * read the address of either end, and close. Calls interrupted by a signal are repeated here, so
 * callers do not see EINTR from waiting or transferring. No state is kept between calls.
 */
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "plataforma/ligacao.h"

namespace kaldro::plataforma {

bool EsperarSocket(SocketNativo s, Sentido sentido, std::chrono::microseconds prazo) {
  pollfd p{};
  p.fd = static_cast<int>(s);
  p.events = sentido == Sentido::kLeitura ? POLLIN : POLLOUT;
  const auto limite = std::chrono::steady_clock::now() + prazo;
  for (;;) {
    // The remaining time is recomputed after each interruption, so signals do not extend the
    // deadline. Rounding up makes 300 µs wait 1 ms; rounding down would give 0 and make callers
    // spin.
    const auto falta =
        std::chrono::ceil<std::chrono::milliseconds>(limite - std::chrono::steady_clock::now());
    // A negative timeout would make poll wait forever, so an expired deadline becomes 0, a check
    // without waiting.
    const int r = ::poll(&p, 1, static_cast<int>(std::max<std::int64_t>(0, falta.count())));
    if (r >= 0 || errno != EINTR) {
      // Only 0, the timeout, is false. A poll error gives true, leaving the next operation to
      // report it.
      return r != 0;
    }
  }
}

std::ptrdiff_t ReceberSocket(SocketNativo s, char* destino, std::size_t n) {
  for (;;) {
    const ssize_t r = ::recv(static_cast<int>(s), destino, n, 0);
    if (r >= 0 || errno != EINTR) {
      return r;
    }
  }
}

// May send fewer than n bytes; the caller must continue from the returned count.
std::ptrdiff_t EnviarSocket(SocketNativo s, const char* dados, std::size_t n) {
  for (;;) {
    // MSG_NOSIGNAL: uma ligação fechada pelo cliente dá um erro, não um SIGPIPE.
    const ssize_t r = ::send(static_cast<int>(s), dados, n, MSG_NOSIGNAL);
    if (r >= 0 || errno != EINTR) {
      return r;
    }
  }
}

void EnderecoDoSocket(SocketNativo s, Ponta ponta, std::string& ip, int& porta) {
  ip.clear();
  porta = 0;
  sockaddr_storage endereco{};
  socklen_t tamanho = sizeof endereco;
  auto* a = reinterpret_cast<sockaddr*>(&endereco);
  const int r = ponta == Ponta::kLocal ? ::getsockname(static_cast<int>(s), a, &tamanho)
                                       : ::getpeername(static_cast<int>(s), a, &tamanho);
  if (r != 0) {
    return;
  }
  char anfitriao[NI_MAXHOST];
  char servico[NI_MAXSERV];
  // The numeric flags avoid name lookups, which could block, and make the service text a number
  // that atoi can read.
  if (::getnameinfo(a, tamanho, anfitriao, sizeof anfitriao, servico, sizeof servico,
                    NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
    ip = anfitriao;
    porta = std::atoi(servico);
  }
}

void FecharSocket(SocketNativo s) {
  ::shutdown(static_cast<int>(s), SHUT_RDWR);
  ::close(static_cast<int>(s));
}

}  // namespace kaldro::plataforma
