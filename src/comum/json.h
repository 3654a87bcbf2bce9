// Convenções JSON do serviço: respostas compactas com "<", ">" e "&" escapados,
// ficheiros com um espaço de indentação e sem quebra final, listas nunca
// preenchidas escritas como null. Os registos guardam a ordem dos seus membros
// (ordered_json); mapas construídos como std::map saem por ordem de bytes.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "comum/erro.h"

namespace kaldro {

using Json = nlohmann::ordered_json;

// Limite de leitura de um corpo de pedido; o que passa daqui é cortado e falha a descodificação.
inline constexpr std::size_t kLimiteCorpoJSON = 64ull * 1024 * 1024;

// JSON compacto seguido de "\n", com <, >, & dentro de textos como \u003c, \u003e, \u0026.
// Texto inválido em UTF-8 é substituído por U+FFFD em vez de falhar.
std::string SerializarResposta(const Json& valor);

// Indentação de um espaço por nível, sem quebra de linha final (ficheiros do serviço).
std::string SerializarFicheiro(const Json& valor);

// Descodifica o primeiro valor JSON do texto (o resto é ignorado), lendo no máximo
// `limite` bytes. Corpo vazio (ou só espaços) → erro "EOF"; texto inválido → a
// mensagem do descodificador (cortada se for longa).
std::expected<Json, Erro> DescodificarJSON(std::string_view texto,
                                           std::size_t limite = kLimiteCorpoJSON);

// Lista → array, ou null quando vazia (lista "nunca preenchida").
template <typename T>
Json ListaOuNull(const std::vector<T>& lista) {
  if (lista.empty()) {
    return nullptr;
  }
  Json a = Json::array();
  for (const T& v : lista) {
    a.push_back(v);
  }
  return a;
}

// Número opcional → número ou null.
inline Json NumeroOuNull(const std::optional<double>& v) {
  return v ? Json(*v) : Json(nullptr);
}

// Leitores tolerantes: membro ausente ou null deixa o valor por omissão; tipo
// errado é erro de descodificação (lança nlohmann::json::type_error, que
// DescodificarRegisto transforma em Erro).
template <typename T>
void LerMembro(const Json& j, const char* chave, T& destino) {
  auto it = j.find(chave);
  if (it == j.end() || it->is_null()) {
    return;
  }
  it->get_to(destino);
}

inline void LerMembro(const Json& j, const char* chave, std::optional<double>& destino) {
  auto it = j.find(chave);
  if (it == j.end() || it->is_null()) {
    destino.reset();
    return;
  }
  destino = it->get<double>();
}

// Converte um valor já descodificado num registo com from_json, transformando
// as exceções da biblioteca em Erro (a mensagem da biblioteca, como o descodificador daria).
template <typename T>
std::expected<T, Erro> ConverterRegisto(const Json& j) {
  try {
    T registo{};
    if (!j.is_null()) {
      from_json(j, registo);
    }
    return registo;
  } catch (const nlohmann::json::exception& e) {
    return std::unexpected(Erro(e.what()));
  }
}

template <typename T>
std::expected<T, Erro> DescodificarRegisto(std::string_view texto) {
  auto j = DescodificarJSON(texto);
  if (!j) {
    return std::unexpected(j.error());
  }
  return ConverterRegisto<T>(*j);
}

}  // namespace kaldro
