#include "comum/json.h"

#include "comum/texto.h"


namespace kaldro {

namespace {

constexpr std::size_t kMaximoMensagem = 300;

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

std::expected<Json, Erro> DescodificarJSON(std::string_view texto, std::size_t limite) {
  if (texto.size() > limite) {
    texto = texto.substr(0, limite);
  }
  std::size_t i = texto.find_first_not_of(" \t\r\n");
  if (i == std::string_view::npos) {
    return std::unexpected(Erro("EOF"));
  }
  try {
    // Análise não estrita: lê só o primeiro valor e deixa o resto, como um
    // descodificador de fluxo, sem copiar o corpo.
    Json j;
    nlohmann::detail::json_sax_dom_parser<Json> construtor(j, true);
    Json::sax_parse(texto.begin(), texto.end(), &construtor, nlohmann::json::input_format_t::json,
                    /*strict=*/false);
    return j;
  } catch (const nlohmann::json::exception& e) {
    // O descodificador cita o último símbolo lido, que pode ser um texto de megabytes.
    std::string mensagem = e.what();
    if (mensagem.size() > kMaximoMensagem) {
      mensagem = CorrigirUTF8(mensagem.substr(0, kMaximoMensagem)) + "…";
    }
    return std::unexpected(Erro(std::move(mensagem)));
  }
}

}  // namespace kaldro
