/*
 * Builds the HTTP responses of the route handlers and obtains the folder a request names. Errors
 * that arrive as an Erro go through EscreverErro, which picks between a JSON body and plain text.
 * The folder helpers fill the response themselves on failure, so a caller that gets an empty
 * optional must return without writing to it again.
 */
#include "web/respostas.h"

#include "avaliacao/pasta.h"

namespace kaldro::web {

namespace {

int EstadoHTTP(Erro::Tipo tipo) {
  switch (tipo) {
    case Erro::Tipo::kInvalido: return 400;
    case Erro::Tipo::kGrandeDemais: return 413;
    case Erro::Tipo::kAusente: return 404;
    case Erro::Tipo::kConflito: return 409;
    // O utilizador corrige um ficheiro danificado (apaga-o ou volta a fazê-lo):
    // é o pedido sobre ele que não se pode fazer, não o serviço que falhou.
    case Erro::Tipo::kDanificado: return 400;
    case Erro::Tipo::kSistema: return 500;
  }
  // Reached only when tipo holds none of the listed values; leaving out a default lets compilers
  // warn about an unhandled new type.
  return 500;
}

bool MostradoNaPagina(Erro::Tipo tipo, NaPagina na_pagina) {
  switch (na_pagina) {
    case NaPagina::kNenhum: return false;
    case NaPagina::kFalhasDoSistema: return tipo == Erro::Tipo::kSistema;
    case NaPagina::kTodos: return true;
  }
  return false;
}

}  // namespace

void EscreverJSON(httplib::Response& res, const Json& valor) {
  res.status = 200;
  res.set_content(SerializarResposta(valor), "application/json; charset=utf-8");
}

void EscreverErro(httplib::Response& res, const Erro& erro, NaPagina na_pagina) {
  // With kFalhasDoSistema, a kSistema error goes out as 200 with "erro", while kAusente goes out
  // as 404 text.
  if (MostradoNaPagina(erro.tipo, na_pagina)) {
    Json j = Json::object();
    j["erro"] = erro.mensagem;
    EscreverJSON(res, j);
    return;
  }
  EscreverErroTexto(res, EstadoHTTP(erro.tipo), erro.mensagem);
}

void EscreverErroTexto(httplib::Response& res, int status, const std::string& mensagem) {
  res.status = status;
  // Keeps a browser from guessing another type, such as HTML, from the message text.
  res.set_header("X-Content-Type-Options", "nosniff");
  res.set_content(mensagem + "\n", "text/plain; charset=utf-8");
}

namespace {

struct PedidoDaPasta {
  std::string pasta;
};

void from_json(const Json& j, PedidoDaPasta& p) { LerMembro(j, "pasta", p.pasta); }

}  // namespace

std::optional<std::string> LerPastaDoPedido(const httplib::Request& req, httplib::Response& res) {
  auto pedido = LerJSONOu400<PedidoDaPasta>(req, res);
  if (!pedido) {
    return std::nullopt;
  }
  // A failure here keeps the default kNenhum and its type's status; one from VerificarPasta below
  // uses kTodos, so it is sent as 200.
  if (auto texto = avaliacao::LerTextoCaminho(pedido->pasta, "pasta"); !texto) {
    EscreverErro(res, texto.error());
    return std::nullopt;
  }
  auto pasta = avaliacao::VerificarPasta(pedido->pasta);
  if (!pasta) {
    EscreverErro(res, pasta.error(), NaPagina::kTodos);
    return std::nullopt;
  }
  return std::move(*pasta);
}

std::optional<std::string> VerificarPastaOuResponder(const std::string& texto,
                                                     httplib::Response& res) {
  auto pasta = avaliacao::VerificarPasta(texto);
  if (!pasta) {
    EscreverErro(res, pasta.error());
    return std::nullopt;
  }
  return std::move(*pasta);
}

}  // namespace kaldro::web
