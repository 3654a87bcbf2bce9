#include "comum/json.h"

#include <sstream>

namespace kaldro {

namespace {

// Fora dos textos, o JSON compacto nunca tem <, > ou &, por isso a troca pode
// ser feita sobre o texto inteiro.
std::string EscaparHTML(std::string s) {
  std::string r;
  r.reserve(s.size() + 16);
  for (char c : s) {
    switch (c) {
      case '<': r += "\\u003c"; break;
      case '>': r += "\\u003e"; break;
      case '&': r += "\\u0026"; break;
      default: r += c;
    }
  }
  return r;
}

}  // namespace

std::string SerializarResposta(const Json& valor) {
  std::string s = valor.dump(-1, ' ', false, Json::error_handler_t::replace);
  s = EscaparHTML(std::move(s));
  s += '\n';
  return s;
}

std::string SerializarFicheiro(const Json& valor) {
  return valor.dump(1, ' ', false, Json::error_handler_t::replace);
}

std::expected<Json, Erro> DescodificarJSON(std::string_view texto) {
  if (texto.size() > kLimiteCorpoJSON) {
    texto = texto.substr(0, kLimiteCorpoJSON);
  }
  std::size_t i = texto.find_first_not_of(" \t\r\n");
  if (i == std::string_view::npos) {
    return std::unexpected(Erro("EOF"));
  }
  try {
    // operator>> lê só o primeiro valor e deixa o resto, como um descodificador de fluxo.
    std::istringstream entrada{std::string(texto)};
    Json j;
    entrada >> j;
    return j;
  } catch (const nlohmann::json::exception& e) {
    return std::unexpected(Erro(e.what()));
  }
}

}  // namespace kaldro
