// Uma ligação aceite pelo servidor, lida e escrita com prazos: cada leitura e
// cada escrita têm o seu, e a cabeça do pedido (a linha do pedido e os
// cabeçalhos) tem de chegar toda dentro do prazo de leitura, contado desde o
// primeiro byte. Sem este prazo total, um cliente que manda um cabeçalho a cada
// poucos segundos nunca esgotava o prazo de cada leitura e prendia um
// trabalhador para sempre; algumas dezenas destes paravam o serviço.
#pragma once

#include <array>
#include <chrono>
#include <optional>
#include <string>

#include <httplib.h>

#include "plataforma/ligacao.h"

namespace kaldro::web {

class LigacaoComPrazo : public httplib::Stream {
 public:
  LigacaoComPrazo(plataforma::SocketNativo s, std::chrono::microseconds prazo_leitura,
                  std::chrono::microseconds prazo_escrita);

  // A cabeça do pedido foi lida: daqui em diante (o corpo) só conta o prazo de
  // cada leitura.
  void CabecaLida() { limite_cabeca_.reset(); }

  // Quem aceitou a ligação já esperou que ela tivesse bytes: a primeira
  // leitura recebe-os sem esperar outra vez (no Wine, cada espera é uma volta
  // ao wineserver, que fica a rodar sobre o socket até à leitura).
  void JaLegivel() { ja_legivel_ = true; }

  // Verdadeiro se uma leitura falhou por a cabeça não ter chegado a tempo: a
  // ligação fecha-se, em vez de ler o resto como um pedido seguinte.
  bool CabecaAtrasada() const { return cabeca_atrasada_; }

  bool is_readable() const override;
  bool is_writable() const override;
  ssize_t read(char* destino, size_t n) override;
  ssize_t write(const char* dados, size_t n) override;
  void get_remote_ip_and_port(std::string& ip, int& porta) const override;
  void get_local_ip_and_port(std::string& ip, int& porta) const override;
  socket_t socket() const override;

 private:
  plataforma::SocketNativo socket_;
  std::chrono::microseconds prazo_leitura_;
  std::chrono::microseconds prazo_escrita_;
  std::optional<std::chrono::steady_clock::time_point> limite_cabeca_;
  mutable bool cabeca_atrasada_ = false;
  mutable bool ja_legivel_ = false;
  // O cpp-httplib lê a cabeça um byte de cada vez: os bytes chegam aqui aos
  // bocados, e são entregues daqui.
  std::array<char, 4096> recebidos_;
  std::size_t inicio_ = 0;
  std::size_t fim_ = 0;
};

}  // namespace kaldro::web
