// Pequenas operações de texto comuns aos extratores: linhas, aparar por um
// conjunto de caracteres (pontos de código, não bytes) e percorrer as
// correspondências de um padrão RE2 sem sobreposição.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <re2/re2.h>

namespace kaldro::fds {

// Linhas separadas por "\n" (um texto terminado em "\n" dá uma última linha vazia).
std::vector<std::string_view> DividirLinhas(std::string_view texto);

// Retira das duas pontas os caracteres que pertencem ao conjunto (UTF-8).
std::string_view AparaConjunto(std::string_view s, std::u32string_view conjunto);

// Pedaços separados por espaço em branco (Unicode), unidos por um só espaço, sem pontas.
std::string CompactarEspacos(std::string_view s);

bool Contem(std::string_view texto, std::string_view parte);

// Num texto normalizado (minúsculas, sem acentos): o que não separa palavras.
bool LetraOuAlgarismo(char c);

// Posição (em bytes de `n`, normalizado) da primeira ocorrência de `palavras`
// como palavras inteiras a partir de `desde`, ou npos: "version" não está em
// "conversion", nem "product identifier" em "product identifiers".
std::size_t ProcurarPalavras(std::string_view n, std::string_view palavras, std::size_t desde = 0);

// Pedaço de uma linha de colunas fixas (de uma tabela ou de um bloco ao lado
// de outro): o texto aparado entre intervalos de dois ou mais espaços.
struct Celula {
  std::size_t coluna;  // em caracteres, onde o pedaço começa
  std::size_t inicio;  // em bytes, na linha
  std::string_view texto;
};
std::vector<Celula> CelulasDaLinha(std::string_view linha);

// Chama `fn` com os grupos (o 0 é a correspondência inteira) de cada
// correspondência, da esquerda para a direita, sem sobreposição. `fn` devolve
// falso para parar.
void ParaCadaCorrespondencia(std::string_view texto, const RE2& padrao,
                             const std::function<bool(const re2::StringPiece* grupos)>& fn);

inline std::string_view Vista(const re2::StringPiece& p) { return {p.data(), p.size()}; }

}  // namespace kaldro::fds
