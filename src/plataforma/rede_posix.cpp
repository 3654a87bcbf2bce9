/*
 * Probes a loopback port, prepares listening sockets and puts failed listens into words, using
 * POSIX sockets. The failure text does not come from the socket that failed: the address is
 * resolved and bound again here, so the reason is the one the system gives at that second attempt.
 * Sockets opened here are closed before the call returns, and nothing is kept between calls.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "plataforma/rede.h"

namespace kaldro::plataforma {

namespace {

std::string PortaOcupada(const std::string& endereco, int porta) {
  return "listen tcp " + endereco + ": a porta " + std::to_string(porta) +
         " já está ocupada: o KALDRO já está a correr (abra http://localhost:" +
         std::to_string(porta) + " no browser) ou outro programa usa a porta";
}

}  // namespace

bool SondarTcp(int porta, std::chrono::milliseconds prazo) {
  int s = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (s < 0) {
    return false;
  }
  sockaddr_in destino{};
  destino.sin_family = AF_INET;
  destino.sin_port = htons(static_cast<uint16_t>(porta));
  destino.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool ligado = false;
  if (::connect(s, reinterpret_cast<sockaddr*>(&destino), sizeof destino) == 0) {
    ligado = true;
  } else if (errno == EINPROGRESS) {
    // poll also returns 1 when the connection is refused, so being writable proves nothing until
    // SO_ERROR reads 0. A timeout returns 0 and leaves the answer false.
    pollfd p{s, POLLOUT, 0};
    if (::poll(&p, 1, static_cast<int>(prazo.count())) == 1) {
      int erro = 0;
      socklen_t n = sizeof erro;
      ligado = ::getsockopt(s, SOL_SOCKET, SO_ERROR, &erro, &n) == 0 && erro == 0;
    }
  }
  ::close(s);
  return ligado;
}

// Has to run before bind, since the option only affects binds made after it. The result is
// ignored.
void ReservarPorta(std::intptr_t socket) {
  int sim = 1;
  (void)::setsockopt(static_cast<int>(socket), SOL_SOCKET, SO_REUSEADDR, &sim, sizeof sim);
}

std::string DescreverFalhaDeEscuta(const std::string& endereco, const std::string& anfitriao,
                                   int porta) {
  addrinfo dicas{};
  dicas.ai_socktype = SOCK_STREAM;
  dicas.ai_flags = AI_PASSIVE;
  addrinfo* lista = nullptr;
  std::string servico = std::to_string(porta);
  int r = ::getaddrinfo(anfitriao.empty() ? nullptr : anfitriao.c_str(), servico.c_str(), &dicas,
                        &lista);
  if (r != 0) {
    return "listen tcp " + endereco + ": lookup " + anfitriao + ": " + ::gai_strerror(r);
  }
  // Survives only if every address binds and listens this time, for example when the port was
  // freed meanwhile. Otherwise the last failure in the list wins.
  std::string razao = "bind: unknown error";
  for (addrinfo* a = lista; a != nullptr; a = a->ai_next) {
    int s = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
    if (s < 0) {
      razao = std::string("socket: ") + std::strerror(errno);
      continue;
    }
    // Same option as ReservarPorta, so this bind is judged under the same rule.
    int sim = 1;
    (void)::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &sim, sizeof sim);
    if (::bind(s, a->ai_addr, a->ai_addrlen) != 0) {
      if (errno == EADDRINUSE) {
        ::close(s);
        ::freeaddrinfo(lista);
        return PortaOcupada(endereco, porta);
      }
      razao = std::string("bind: ") + std::strerror(errno);
    } else if (::listen(s, 1) != 0) {
      razao = std::string("listen: ") + std::strerror(errno);
    }
    ::close(s);
  }
  ::freeaddrinfo(lista);
  return "listen tcp " + endereco + ": " + razao;
}

std::string NomeDaMaquina() {
  char nome[256] = {};
  // One byte less than the buffer keeps the final zero even if the name is truncated.
  if (::gethostname(nome, sizeof nome - 1) != 0) {
    return "";
  }
  return nome;
}

}  // namespace kaldro::plataforma
