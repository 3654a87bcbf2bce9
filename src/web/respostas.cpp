#include "web/respostas.h"

namespace kaldro::web {

void EscreverJSON(httplib::Response& res, const Json& valor) {
  res.status = 200;
  res.set_content(SerializarResposta(valor), "application/json; charset=utf-8");
}

void EscreverErroJSON(httplib::Response& res, const std::string& mensagem) {
  Json j = Json::object();
  j["erro"] = mensagem;
  EscreverJSON(res, j);
}

void EscreverErroTexto(httplib::Response& res, int status, const std::string& mensagem) {
  res.status = status;
  res.set_header("X-Content-Type-Options", "nosniff");
  res.set_content(mensagem + "\n", "text/plain; charset=utf-8");
}

void EscreverErroHistorico(httplib::Response& res, const avaliacao::ErroHistorico& erro) {
  using Tipo = avaliacao::ErroHistorico::Tipo;
  if (erro.tipo == Tipo::kEscrita) {
    EscreverErroJSON(res, erro.erro.mensagem);
    return;
  }
  EscreverErroTexto(res, erro.tipo == Tipo::kAusente ? 404 : 400, erro.erro.mensagem);
}

}  // namespace kaldro::web
