// O serviço HTTP: definições fixadas no arranque, a tabela de rotas (caminhos
// exatos, qualquer método) e a guarda de origem de um serviço local sem
// autenticação. Os testes montam o servidor em processo com Configurar().
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include <httplib.h>

namespace kaldro::web {

inline constexpr const char* kEnderecoPadrao = "127.0.0.1:9150";

// A pasta que a página abriu por último neste serviço (/api/listar ou
// /api/reabrir). /api/config anuncia-a em vez da do arranque: recarregada a
// página, ou aberta noutro separador (o lançador abre um com o serviço já a
// correr), volta-se à pasta em que se trabalhava, a mesma que fica lembrada
// para o arranque seguinte. Partilhada por todas as rotas; segura entre fios.
class PastaAberta {
 public:
  void Lembrar(const std::string& pasta) {
    std::lock_guard<std::mutex> trinco(m_);
    pasta_ = pasta;
  }
  // A última aberta, ou `arranque` antes de qualquer uma.
  std::string Ler(const std::string& arranque) const {
    std::lock_guard<std::mutex> trinco(m_);
    return pasta_.empty() ? arranque : pasta_;
  }

 private:
  mutable std::mutex m_;
  std::string pasta_;
};

struct Definicoes {
  std::string endereco = kEnderecoPadrao;  // "anfitrião:porta" onde o serviço escuta
  std::string pasta_default;               // anunciada em /api/config até se abrir outra
  std::string email_contacto = "apoio@kaldro.pt";
  std::string nome_maquina;  // aceite no cabeçalho Host, além dos nomes do loopback
  // Prazo de cada leitura do pedido (cabeça e corpo), e também da cabeça
  // inteira: curto, para que um cliente lento não prenda um trabalhador; o
  // trabalho de cada pedido não tem prazo (uma análise por OCR ou o seletor de
  // pastas demoram o que demorarem).
  int segundos_leitura = 10;
  // As cópias das definições (uma por rota) partilham-na.
  std::shared_ptr<PastaAberta> pasta_aberta = std::make_shared<PastaAberta>();
};

// Prazo de cada escrita da resposta: um cliente que deixa de ler solta o trabalhador.
inline constexpr int kSegundosEscrita = 60;
// Folgado para o que a página faz ao mesmo tempo (três análises, o seletor de
// pastas, PDF abertos, descargas e as ligações que o browser mantém abertas),
// e ainda para umas dezenas de ligações que se portem mal ao mesmo tempo (cada
// uma só prende um trabalhador até ao prazo da cabeça do pedido, Servidor).
inline constexpr std::size_t kTrabalhadores = 64;

// O servidor do serviço: um httplib::Server cujas ligações são lidas com um
// prazo total para a cabeça de cada pedido (a linha do pedido e os
// cabeçalhos), o prazo de leitura (Definicoes::segundos_leitura), além do
// prazo de cada leitura (web/ligacao.h).
class Servidor : public httplib::Server {
 private:
  bool process_and_close_socket(socket_t sock) override;
};

// Regista as rotas, a guarda de origem, os limites do corpo e dos intervalos,
// os prazos de leitura, as respostas 404/500 e o conjunto de trabalhadores.
void Configurar(httplib::Server& servidor, const Definicoes& definicoes);

// Um servidor configurado que escuta em definicoes.endereco até o processo ser
// terminado. Falso, com a razão registada, quando não pôde escutar (endereço
// sem porta, porta ocupada, endereço que não é desta máquina).
bool Escutar(const Definicoes& definicoes);

// "http://" + endereço, com a primeira ocorrência de "127.0.0.1" trocada por "localhost".
std::string UrlDaPagina(const std::string& endereco);

// Verdadeiro se o endereço de escuta só aceita ligações da própria máquina
// (127.x.x.x, ::1, localhost). "0.0.0.0:P", ":P" ou um endereço da rede não.
bool EscutaSoNoLoopback(const std::string& endereco);

// Separa "anfitrião:porta" ("[::1]:80" incluído). Falso se a porta não for um número.
bool SepararEndereco(const std::string& endereco, std::string& anfitriao, int& porta);

}  // namespace kaldro::web
