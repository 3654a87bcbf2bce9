/*
 * Does the loopback probe, the exclusive port reservation, the wording of failed listens and the
 * machine name through Winsock and the Windows API. The probe and the failure text each hold their
 * own Winsock start for the length of the call, while ReservarPorta works on a socket that already
 * exists and so starts nothing. A failed listen is explained by binding the same address again and
 * translating the code that comes back.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include "plataforma/rede.h"
#include "plataforma/texto_sistema.h"

namespace kaldro::plataforma {

namespace {

// O Winsock conta as inicializações: cada uso tem a sua e a sua limpeza.
struct Winsock {
  bool ok = false;
  Winsock() {
    // A failed start must not be paired with WSACleanup, so ok records whether this object owns
    // one.
    WSADATA dados;
    ok = ::WSAStartup(MAKEWORD(2, 2), &dados) == 0;
  }
  ~Winsock() {
    if (ok) {
      ::WSACleanup();
    }
  }
};

std::string PortaOcupada(const std::string& endereco, int porta) {
  return "listen tcp " + endereco + ": a porta " + std::to_string(porta) +
         " já está ocupada: o KALDRO já está a correr (abra http://localhost:" +
         std::to_string(porta) + " no browser) ou outro programa usa a porta";
}

}  // namespace

// Has to run before bind, which is when exclusivity is decided. The result is ignored.
void ReservarPorta(std::intptr_t socket) {
  int sim = 1;
  (void)::setsockopt(static_cast<SOCKET>(socket), SOL_SOCKET, SO_EXCLUSIVEADDRUSE,
                     reinterpret_cast<char*>(&sim), sizeof sim);
}

bool SondarTcp(int porta, std::chrono::milliseconds prazo) {
  // Declared before the socket so that its destructor runs after closesocket on every return path.
  Winsock ws;
  if (!ws.ok) {
    return false;
  }
  SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) {
    return false;
  }
  // Without non-blocking mode connect would wait for the system's own timeout and prazo would have
  // no effect.
  u_long sem_bloqueio = 1;
  bool ligado = false;
  if (::ioctlsocket(s, FIONBIO, &sem_bloqueio) == 0) {
    sockaddr_in destino{};
    destino.sin_family = AF_INET;
    destino.sin_port = htons(static_cast<u_short>(porta));
    destino.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(s, reinterpret_cast<sockaddr*>(&destino), sizeof destino) == 0) {
      ligado = true;
    } else if (::WSAGetLastError() == WSAEWOULDBLOCK) {
      // Windows reports a failed connect in the exception set, not the write set. Watching both
      // ends the wait at once on a refusal instead of using up the whole deadline.
      fd_set escrita, falha;
      FD_ZERO(&escrita);
      FD_ZERO(&falha);
      FD_SET(s, &escrita);
      FD_SET(s, &falha);
      // Splits milliseconds into seconds and microseconds: 1500 gives 1 and 500000.
      timeval limite{static_cast<long>(prazo.count() / 1000),
                     static_cast<long>((prazo.count() % 1000) * 1000)};
      // The first argument of select is ignored on Windows.
      if (::select(0, nullptr, &escrita, &falha, &limite) == 1 && FD_ISSET(s, &escrita)) {
        int erro = 0;
        int n = sizeof erro;
        ligado = ::getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&erro), &n) == 0 &&
                 erro == 0;
      }
    }
  }
  ::closesocket(s);
  return ligado;
}

std::string DescreverFalhaDeEscuta(const std::string& endereco, const std::string& anfitriao,
                                   int porta) {
  Winsock ws;
  if (!ws.ok) {
    return "listen tcp " + endereco + ": WSAStartup falhou";
  }
  addrinfo dicas{};
  dicas.ai_socktype = SOCK_STREAM;
  dicas.ai_flags = AI_PASSIVE;
  addrinfo* lista = nullptr;
  std::string servico = std::to_string(porta);
  // An empty host becomes null, which together with AI_PASSIVE resolves to the wildcard addresses.
  int r = ::getaddrinfo(anfitriao.empty() ? nullptr : anfitriao.c_str(), servico.c_str(), &dicas,
                        &lista);
  if (r != 0) {
    return "listen tcp " + endereco + ": lookup " + anfitriao + ": " +
           MensagemDoSistema(static_cast<unsigned long>(r));
  }
  // Kept only if every address binds and listens this time; otherwise the last failure in the list
  // is reported.
  std::string razao = "bind: unknown error";
  for (addrinfo* a = lista; a != nullptr; a = a->ai_next) {
    SOCKET s = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
    if (s == INVALID_SOCKET) {
      razao = "socket: " + MensagemDoSistema(static_cast<unsigned long>(::WSAGetLastError()));
      continue;
    }
    // Como o servidor: porta exclusiva, para ver a mesma recusa que ele viu.
    int sim = 1;
    (void)::setsockopt(s, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<char*>(&sim),
                       sizeof sim);
    if (::bind(s, a->ai_addr, static_cast<int>(a->ai_addrlen)) != 0) {
      // Read before closesocket, which may replace the last error.
      const int erro = ::WSAGetLastError();
      // With exclusive sockets, a port held by someone else can be refused as WSAEACCES as well as
      // WSAEADDRINUSE, so both count as occupied.
      if (erro == WSAEADDRINUSE || erro == WSAEACCES) {
        ::closesocket(s);
        ::freeaddrinfo(lista);
        return PortaOcupada(endereco, porta);
      }
      razao = "bind: " + MensagemDoSistema(static_cast<unsigned long>(erro));
    } else if (::listen(s, 1) != 0) {
      razao = "listen: " + MensagemDoSistema(static_cast<unsigned long>(::WSAGetLastError()));
    }
    ::closesocket(s);
  }
  ::freeaddrinfo(lista);
  return "listen tcp " + endereco + ": " + razao;
}

std::string NomeDaMaquina() {
  wchar_t nome[256] = {};
  DWORD tamanho = 256;
  if (!::GetComputerNameExW(ComputerNameDnsHostname, nome, &tamanho)) {
    return "";
  }
  // On success tamanho holds the length without the final zero, so the view covers just the name.
  return Estreito(std::wstring_view(nome, tamanho));
}

}  // namespace kaldro::plataforma
