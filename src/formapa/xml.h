// Varrimento de elementos de folhas de cálculo (linhas e células) sobre o texto
// XML, com os padrões fixos do formulário. Interno ao pacote formapa.
//
// Cada função dá exatamente a primeira ocorrência do seu padrão (escrito ao
// lado) e os seus grupos.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kaldro::formapa {

// Uma ocorrência do padrão de célula
//   (?s)<c r="([A-Z]+)(\d+)"([^>]*?)(?:/>|>(.*?)</c>)
struct ElementoCelula {
  std::size_t inicio = 0;  // posição no texto
  std::string_view texto;  // o elemento inteiro
  std::string_view coluna;
  std::string_view linha;
  std::string_view atributos;
  std::string_view interior;  // vazio num elemento que fecha em "/>"
};

// Uma ocorrência do padrão de linha (?s)<row [^>]*?r="(\d+)"[^>]*?(?:/>|>.*?</row>)
struct ElementoLinha {
  std::size_t inicio = 0;
  std::string_view texto;
  long numero = 0;
};

std::optional<ElementoCelula> ProximaCelula(std::string_view xml, std::size_t desde);
std::optional<ElementoLinha> ProximaLinha(std::string_view xml, std::size_t desde);

// " s=\"N\"" quando os atributos têm o atributo de estilo, senão vazio.
std::string ParteEstilo(std::string_view atributos);

// Primeiro elemento de fórmula (?s)<f[^>]*(?:/>|>.*?</f>) do texto, ou vazio.
std::string_view ElementoFormula(std::string_view celula);

// Valor do primeiro elemento (?s)<v[^>]*>(.*?)</v>, se houver.
std::optional<std::string_view> ElementoValor(std::string_view interior);

}  // namespace kaldro::formapa
