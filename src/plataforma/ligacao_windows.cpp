/*
 * Implements the same socket operations over Winsock: wait with select, transfer with recv and
 * send, read the address of either end, and close. Winsock must already be started in the process
 * when these are called. No state is kept between calls.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "plataforma/ligacao.h"

namespace kaldro::plataforma {

namespace {

SOCKET Nativo(SocketNativo s) { return static_cast<SOCKET>(s); }

// Winsock lengths are int. A larger request is cut to INT_MAX instead of turning negative, and the
// returned count tells the caller how much was really transferred.
int ParaInt(std::size_t n) { return static_cast<int>(std::min<std::size_t>(n, INT_MAX)); }

}  // namespace

bool EsperarSocket(SocketNativo s, Sentido sentido, std::chrono::microseconds prazo) {
  fd_set conjunto;
  FD_ZERO(&conjunto);
  FD_SET(Nativo(s), &conjunto);
  const long long us = std::max<long long>(0, prazo.count());
  // timeval wants seconds and leftover microseconds separately: 1500000 becomes 1 and 500000. A
  // negative deadline was raised to 0 above, which checks without waiting.
  timeval tv{static_cast<long>(us / 1000000), static_cast<long>(us % 1000000)};
  // Um erro da ligação aparece no conjunto de exceções, não no de escrita.
  fd_set erros = conjunto;
  // Winsock ignores the first argument, so 0 is fine. A closed connection already shows up as
  // readable, so the read case needs no exception set.
  const int r = sentido == Sentido::kLeitura ? ::select(0, &conjunto, nullptr, nullptr, &tv)
                                             : ::select(0, nullptr, &conjunto, &erros, &tv);
  // Only the timeout gives 0; SOCKET_ERROR also returns true, so the following recv or send
  // reports the problem.
  return r != 0;
}

std::ptrdiff_t ReceberSocket(SocketNativo s, char* destino, std::size_t n) {
  const int r = ::recv(Nativo(s), destino, ParaInt(n), 0);
  return r == SOCKET_ERROR ? -1 : r;
}

std::ptrdiff_t EnviarSocket(SocketNativo s, const char* dados, std::size_t n) {
  const int r = ::send(Nativo(s), dados, ParaInt(n), 0);
  return r == SOCKET_ERROR ? -1 : r;
}

// The outputs are reset first, so each early exit leaves them as "" and 0 rather than with values
// from a previous call.
void EnderecoDoSocket(SocketNativo s, Ponta ponta, std::string& ip, int& porta) {
  ip.clear();
  porta = 0;
  sockaddr_storage endereco{};
  int tamanho = sizeof endereco;
  auto* a = reinterpret_cast<sockaddr*>(&endereco);
  const int r = ponta == Ponta::kLocal ? ::getsockname(Nativo(s), a, &tamanho)
                                       : ::getpeername(Nativo(s), a, &tamanho);
  if (r != 0) {
    return;
  }
  char anfitriao[NI_MAXHOST];
  char servico[NI_MAXSERV];
  if (::getnameinfo(a, tamanho, anfitriao, sizeof anfitriao, servico, sizeof servico,
                    NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
    ip = anfitriao;
    porta = std::atoi(servico);
  }
}

void FecharSocket(SocketNativo s) {
  ::shutdown(Nativo(s), SD_BOTH);
  ::closesocket(Nativo(s));
}

}  // namespace kaldro::plataforma
