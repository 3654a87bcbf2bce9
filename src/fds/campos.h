// Valores rotulados do texto livre de uma FDS: nome comercial (secção 1),
// estado físico, ponto de ebulição, ponto de inflamação e densidade (secção 9)
// e a menção da diretiva Seveso ou do DL 150/2015 (secção 15). Os rótulos são
// comparados na forma normalizada; os valores saem como escritos na ficha.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fds/fontes.h"
#include "fds/vocabulario.h"

namespace kaldro::fds {

// Um valor com a origem de onde foi lido (Origem::Lida falso quando não se leu).
// As funções Ler… são as extrair… com a origem; a linha é uma vista sobre o
// texto que receberam.
struct TextoLido {
  std::string valor;
  Origem origem;
};
struct NumeroLido {
  std::optional<double> valor;
  Origem origem;
};

std::string extrairNomeComercial(std::string_view seccao1);
// Valor que segue um rótulo de nome comercial na mesma linha, ou vazio.
// Posições contadas em caracteres, não em bytes.
std::string valorAposRotulo(std::string_view linha);

// Temperatura em °C da linha com o rótulo do campo (kPontoEbulicao ou
// kPontoInflamacao), convertida quando a ficha só a dá em °F; nullopt quando
// nenhuma linha rotulada tem valor.
std::optional<double> extrairTemperatura(std::string_view texto, Campo campo);

// A forma em que o produto é guardado, que decide de que é a densidade.
enum class FormaGuardada { kOutra, kGasLiquefeito, kGasComprimido };
FormaGuardada extrairFormaGuardada(std::string_view seccao9);

// A maior densidade que um material tem: o ósmio, o mais denso que se
// conhece, tem 22,6 g/cm³. Acima disto (ou em 0) é um engano de leitura ou de
// escrita, e num volume daria toneladas sem sentido.
inline constexpr double kDensidadeMaxima = 23;

// Densidade em g/cm³ do que é guardado: do líquido de um gás liquefeito
// (nunca a do vapor), do gás de um gás comprimido (nunca a relativa à água,
// que é a do gás liquefeito); nunca uma relativa ao ar, nunca fora de
// (0, kDensidadeMaxima].
std::optional<double> extrairDensidade(std::string_view seccao9,
                                       FormaGuardada forma = FormaGuardada::kOutra);
// "Sólido", "Líquido", "Gasoso", "Gás Liquefeito" ou vazio, só da linha do
// estado físico (ou da forma, ou do aspeto).
std::string extrairEstadoFisico(std::string_view seccao9);
std::string extrairMencaoSeveso(std::string_view seccao15);

// O nome do último recurso (a primeira linha da secção 1 que não é rótulo) tem
// dúvida.
TextoLido LerNomeComercial(std::string_view seccao1);
// Outra linha rotulada com outra temperatura, ou uma temperatura sem unidade
// nenhuma (lida em °C), deixam dúvida.
NumeroLido LerTemperatura(std::string_view texto, Campo campo);
// Outra densidade da ficha que não bate com a escolhida (a do vapor ao lado da
// do líquido) deixa dúvida.
NumeroLido LerDensidade(std::string_view seccao9, FormaGuardada forma);
TextoLido LerEstadoFisico(std::string_view seccao9);
TextoLido LerMencaoSeveso(std::string_view seccao15);

}  // namespace kaldro::fds
