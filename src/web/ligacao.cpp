#include "web/ligacao.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace kaldro::web {

LigacaoComPrazo::LigacaoComPrazo(plataforma::SocketNativo s,
                                 std::chrono::microseconds prazo_leitura,
                                 std::chrono::microseconds prazo_escrita)
    : socket_(s),
      prazo_leitura_(prazo_leitura),
      prazo_escrita_(prazo_escrita),
      limite_cabeca_(std::chrono::steady_clock::now() + prazo_leitura) {}

bool LigacaoComPrazo::is_readable() const {
  if (inicio_ < fim_ || std::exchange(ja_legivel_, false)) {
    return true;
  }
  std::chrono::microseconds prazo = prazo_leitura_;
  if (limite_cabeca_) {
    const auto falta = std::chrono::duration_cast<std::chrono::microseconds>(
        *limite_cabeca_ - std::chrono::steady_clock::now());
    if (falta <= std::chrono::microseconds::zero()) {
      cabeca_atrasada_ = true;
      return false;
    }
    if (falta < prazo) {
      // O que falta da cabeça é mais curto do que o prazo de uma leitura.
      prazo = falta;
      cabeca_atrasada_ = !plataforma::EsperarSocket(socket_, plataforma::Sentido::kLeitura, prazo);
      return !cabeca_atrasada_;
    }
  }
  return plataforma::EsperarSocket(socket_, plataforma::Sentido::kLeitura, prazo);
}

bool LigacaoComPrazo::is_writable() const {
  return plataforma::EsperarSocket(socket_, plataforma::Sentido::kEscrita, prazo_escrita_);
}

ssize_t LigacaoComPrazo::read(char* destino, size_t n) {
  if (inicio_ == fim_) {
    if (!is_readable()) {
      return -1;
    }
    // Um pedido grande (o corpo) vai direto para o destino.
    if (n >= recebidos_.size()) {
      return static_cast<ssize_t>(plataforma::ReceberSocket(socket_, destino, n));
    }
    const std::ptrdiff_t r =
        plataforma::ReceberSocket(socket_, recebidos_.data(), recebidos_.size());
    if (r <= 0) {
      return static_cast<ssize_t>(r);
    }
    inicio_ = 0;
    fim_ = static_cast<std::size_t>(r);
  }
  const std::size_t copiados = std::min(n, fim_ - inicio_);
  std::memcpy(destino, recebidos_.data() + inicio_, copiados);
  inicio_ += copiados;
  return static_cast<ssize_t>(copiados);
}

// Sem esperar antes que o socket se possa escrever: o servidor já dá a cada
// envio o prazo de escrita (SO_SNDTIMEO, posto ao aceitar a ligação), e um
// socket com espaço para enviar — quase sempre — não precisa de espera. No Wine
// essa espera custava uma volta ao wineserver por escrita, e depois dela o
// wineserver rodava em seco sobre o socket até ao envio.
ssize_t LigacaoComPrazo::write(const char* dados, size_t n) {
  return static_cast<ssize_t>(plataforma::EnviarSocket(socket_, dados, n));
}

void LigacaoComPrazo::get_remote_ip_and_port(std::string& ip, int& porta) const {
  plataforma::EnderecoDoSocket(socket_, plataforma::Ponta::kRemota, ip, porta);
}

void LigacaoComPrazo::get_local_ip_and_port(std::string& ip, int& porta) const {
  plataforma::EnderecoDoSocket(socket_, plataforma::Ponta::kLocal, ip, porta);
}

socket_t LigacaoComPrazo::socket() const { return static_cast<socket_t>(socket_); }

}  // namespace kaldro::web
