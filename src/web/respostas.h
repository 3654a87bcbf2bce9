// As formas de resposta do serviço: JSON (EscreverJSON), erro mostrado pela
// página (EscreverErroJSON) e erro em texto simples (EscreverErroTexto); e a
// leitura do corpo JSON de um pedido (LerJSON). Só o pacote web conhece HTTP.
#pragma once

#include <expected>
#include <string>

#include <httplib.h>

#include "avaliacao/historico.h"
#include "comum/json.h"

namespace kaldro::web {

// 200, application/json; charset=utf-8, JSON compacto com "\n" (ver SerializarResposta).
void EscreverJSON(httplib::Response& res, const Json& valor);

// Resposta {"erro": mensagem} com 200, para falhas que a página mostra ao utilizador.
void EscreverErroJSON(httplib::Response& res, const std::string& mensagem);

// status, text/plain; charset=utf-8, nosniff, mensagem + "\n".
void EscreverErroTexto(httplib::Response& res, int status, const std::string& mensagem);

// Erro de um pedido ao histórico: texto simples com 400 (pedido recusado) ou
// 404 (registo que não existe); {"erro": …} quando o registo não pôde ser
// escrito, uma falha que a página mostra.
void EscreverErroHistorico(httplib::Response& res, const avaliacao::ErroHistorico& erro);

// Primeiro valor JSON do corpo (no máximo 64 MiB) convertido para T com
// from_json, dentro dos limites de um pedido (kLimitesPedido). O erro diz em
// português o que falhou ("EOF" para um corpo vazio; o campo e o tipo esperado;
// a linha e a coluna de um JSON mal escrito; o limite passado).
template <typename T>
std::expected<T, ErroJSON> LerJSON(const httplib::Request& req) {
  return DescodificarRegisto<T>(req.body, kLimitesPedido);
}

// LerJSON que já respondeu ao falhar: 413 quando o corpo passa um limite de
// tamanho, 400 no resto. Vazio quando respondeu.
template <typename T>
std::optional<T> LerJSONOu400(const httplib::Request& req, httplib::Response& res) {
  auto v = LerJSON<T>(req);
  if (!v) {
    EscreverErroTexto(res, v.error().excede_limite ? 413 : 400, v.error().mensagem);
    return std::nullopt;
  }
  return std::move(*v);
}

}  // namespace kaldro::web
