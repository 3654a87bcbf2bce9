// As formas de resposta do serviço: JSON (EscreverJSON), um Erro com o estado
// HTTP do seu tipo ou mostrado pela página (EscreverErro), as respostas do
// próprio protocolo em texto simples (EscreverErroTexto); e a leitura do corpo
// JSON de um pedido (LerJSON). Só o pacote web conhece HTTP.
#pragma once

#include <expected>
#include <optional>
#include <string>

#include <httplib.h>

#include "base/erro.h"
#include "comum/json.h"

namespace kaldro::web {

// 200, application/json; charset=utf-8, JSON compacto com "\n" (ver SerializarResposta).
void EscreverJSON(httplib::Response& res, const Json& valor);

// Que erros de uma rota a página mostra ao utilizador ({"erro": mensagem} com
// 200) em vez de os receber com um estado de erro: nenhum, só as falhas do
// sistema (uma escrita que falhou, o seletor de pastas que não abriu), ou todos
// (a pasta que o utilizador escreveu e não serve).
enum class NaPagina { kNenhum, kFalhasDoSistema, kTodos };

// A resposta a um erro: {"erro": mensagem} com 200 quando `na_pagina` o abrange;
// senão texto simples (ver EscreverErroTexto) com o estado do tipo: 400 um
// pedido inválido ou algo guardado danificado, 413 grande demais, 404 ausente,
// 409 conflito, 500 uma falha do sistema.
void EscreverErro(httplib::Response& res, const Erro& erro, NaPagina na_pagina = NaPagina::kNenhum);

// status, text/plain; charset=utf-8, nosniff, mensagem + "\n". Para as respostas
// do protocolo que não nascem de um Erro (origem recusada, intervalo fora do
// ficheiro, rota que não existe); os erros passam por EscreverErro.
void EscreverErroTexto(httplib::Response& res, int status, const std::string& mensagem);

// Primeiro valor JSON do corpo (no máximo 64 MiB) convertido para T com
// from_json, dentro dos limites de um pedido (kLimitesPedido). O erro diz em
// português o que falhou ("EOF" para um corpo vazio; o campo e o tipo esperado;
// a linha e a coluna de um JSON mal escrito; o limite passado, kGrandeDemais).
template <typename T>
std::expected<T, Erro> LerJSON(const httplib::Request& req) {
  return DescodificarRegisto<T>(req.body, kLimitesPedido);
}

// LerJSON que já respondeu ao falhar (413 quando o corpo passa um limite de
// tamanho, 400 no resto). Vazio quando respondeu.
template <typename T>
std::optional<T> LerJSONOu400(const httplib::Request& req, httplib::Response& res) {
  auto v = LerJSON<T>(req);
  if (!v) {
    EscreverErro(res, v.error());
    return std::nullopt;
  }
  return std::move(*v);
}

// A pasta de FDS de um pedido {"pasta": …}, já verificada, ou vazio depois de
// responder: um texto que não serve de caminho é um pedido mal feito (400); uma
// pasta que não existe ou não se abre é uma mensagem para a página.
std::optional<std::string> LerPastaDoPedido(const httplib::Request& req, httplib::Response& res);

// A pasta `texto` verificada (ver avaliacao::VerificarPasta), ou vazio depois de
// responder com o erro e o estado do seu tipo.
std::optional<std::string> VerificarPastaOuResponder(const std::string& texto,
                                                     httplib::Response& res);

// O pedido T de uma rota que trabalha numa pasta (o membro Pasta), lido como
// em LerJSONOu400 e com a pasta já verificada e escrita de volta no pedido tal
// como se abre; vazio depois de responder.
template <typename T>
std::optional<T> LerPedidoNaPasta(const httplib::Request& req, httplib::Response& res) {
  auto pedido = LerJSONOu400<T>(req, res);
  if (!pedido) {
    return std::nullopt;
  }
  auto pasta = VerificarPastaOuResponder(pedido->Pasta, res);
  if (!pasta) {
    return std::nullopt;
  }
  pedido->Pasta = std::move(*pasta);
  return pedido;
}

}  // namespace kaldro::web
