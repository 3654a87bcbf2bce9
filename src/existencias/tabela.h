// A tabela de uma lista de existências tal como veio do ficheiro (CSV ou
// XLSX), antes de se saber o que é cada coluna: linhas de células em texto
// UTF-8. A posição de cada linha é a do ficheiro (a primeira é a linha 1), para
// que o utilizador encontre na sua folha a linha de que se fala; as linhas
// vazias também ficam. Os limites valem para qualquer ficheiro que chegue num
// pedido: um ficheiro que os passe é recusado inteiro, nunca cortado em
// silêncio.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace kaldro::existencias {

// Uma lista de existências real tem centenas ou poucos milhares de linhas e uma
// dúzia de colunas; os limites só travam ficheiros que não são listas.
inline constexpr std::size_t kMaximoLinhas = 50'000;
inline constexpr std::size_t kMaximoColunas = 256;
// Células guardadas em toda a tabela, vazias incluídas: com o máximo de linhas e
// de colunas ao mesmo tempo, a tabela ocuparia perto de um gigabyte; assim, no
// máximo uma centena de MB (50 000 linhas de 40 colunas cabem).
inline constexpr std::size_t kMaximoCelulas = 2'000'000;
// O maior texto que o Excel deixa numa célula.
inline constexpr std::size_t kMaximoBytesCelula = 32'767;

struct Celula {
  std::string texto;  // como se vê na folha, aparado; vazio numa célula vazia
  // O valor de uma célula numérica de um livro XLSX (o CSV só tem texto): é
  // esse o número, seja qual for a forma como a folha o mostra.
  std::optional<double> numero;
};

// Invariante: linhas.size() <= kMaximoLinhas, cada linha tem no máximo
// kMaximoColunas células e todas juntas não passam de kMaximoCelulas; uma linha pode ter menos
// células do que outra.
struct Tabela {
  std::vector<std::vector<Celula>> linhas;
};

// Verdadeiro quando a linha não tem nenhuma célula com texto.
bool LinhaVazia(const std::vector<Celula>& linha);

}  // namespace kaldro::existencias
