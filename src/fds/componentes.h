// Extratores das secções 2 e 3: frases de perigo (H e EUH), abreviaturas das
// classes de perigo CLP, e os componentes com número CAS, concentração e as
// suas próprias frases H. Também a verificação do algarismo de controlo CAS e
// a leitura de números decimais usadas pelos outros extratores. Funções puras.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "fds/extracao.h"
#include "fds/fontes.h"

namespace kaldro::fds {

// Códigos H/EUH em maiúsculas, pela ordem da primeira ocorrência, sem repetições.
std::vector<std::string> extrairFrasesH(std::string_view texto);

// Um código lido: a linha da primeira ocorrência (vista sobre o texto) e, quando
// o OCR o estragou e foi corrigido ("H3l9"), como estava escrito.
struct FraseLida {
  std::string codigo;
  std::string_view linha;
  std::string escrita;
};
// Os mesmos códigos de extrairFrasesH, com a linha de cada um.
std::vector<FraseLida> LerFrasesH(std::string_view texto);

// Verdadeiro quando o código (em maiúsculas, com a forma H000 ou EUH000 e as
// letras do fim) é uma advertência que existe no CLP e no SGH (H350i, H360FD).
bool CodigoExistente(std::string_view codigo);

// Abreviaturas de classes de perigo (espaçamento canónico, maiúsculas como
// escritas), pela ordem da primeira ocorrência, sem repetições.
std::vector<std::string> extrairClasses(std::string_view texto);
std::string normalizarClasse(std::string_view classe);

// Verdadeiro quando o primeiro número com forma de CAS no texto tem o
// algarismo de controlo certo.
bool ValidarCAS(std::string_view texto);
std::string casCanonico(std::string_view g1, std::string_view g2, std::string_view g3);
// Primeiro número com forma de CAS no texto, na forma canónica, ou vazio.
std::string PrimeiroCAS(std::string_view texto);

// Número decimal com vírgula ou ponto, sinais < > ≤ ≥ nas pontas ignorados; 0 se ilegível.
double parseNum(std::string_view texto);

struct Percentagem {
  bool encontrada = false;
  double minimo = 0;
  double maximo = 0;
};
Percentagem extrairPercentagem(std::string_view texto);

// Limites do que uma secção 3 pode produzir. Uma FDS real lista dezenas de
// componentes com poucas frases H cada; texto hostil (milhares de CAS numa
// linha) multiplicaria a memória pelo número de componentes.
inline constexpr std::size_t kMaximoComponentes = 200;
inline constexpr std::size_t kMaximoFrasesComponente = 100;
inline constexpr std::size_t kMaximoLinhaBruta = 500;  // bytes; a mais acaba em "…"

struct ComposicaoLida {
  std::vector<Componente> componentes;
  // Verdadeiro quando um limite cortou: CAS novos depois do máximo de
  // componentes, ou frases H de um componente depois do máximo.
  bool cortada = false;
  // A secção 3 diz que o produto é uma mistura ("3.2 Mixtures", "Substance/
  // mixture : Mixture"), ou lista outros componentes sem CAS (segredo
  // industrial): um só CAS listado não é então o CAS do produto.
  bool mistura = false;
};

// Componentes da secção 3, um por número CAS válido, dentro dos limites acima.
// Custo linear no tamanho do texto.
ComposicaoLida lerComposicao(std::string_view texto);
// O mesmo, sem dizer se algum limite cortou.
std::vector<Componente> extrairComponentes(std::string_view texto);
// Nome de um componente na linha (antes do CAS, quando `cas` não é vazio), ou vazio.
std::string extrairNomeComponente(std::string_view linha, std::string_view cas);
// Um registo por CAS, pela ordem da primeira ocorrência, completado pelos seguintes.
std::vector<Componente> dedupComponentes(const std::vector<Componente>& lista);

}  // namespace kaldro::fds
