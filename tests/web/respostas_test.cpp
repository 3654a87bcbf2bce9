// EscreverErro: o estado HTTP de cada tipo de erro e as falhas que a página mostra.
#include "web/respostas.h"

#include <gtest/gtest.h>

#include <string>

namespace kaldro::web {
namespace {

using Tipo = Erro::Tipo;

TEST(EscreverErro, EstadoDeCadaTipo) {
  struct Caso {
    Tipo tipo;
    int status;
  };
  const Caso casos[] = {
      {Tipo::kInvalido, 400}, {Tipo::kGrandeDemais, 413}, {Tipo::kAusente, 404},
      {Tipo::kConflito, 409}, {Tipo::kDanificado, 400},   {Tipo::kSistema, 500},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.status);
    httplib::Response res;
    EscreverErro(res, Erro(caso.tipo, "Pasta não encontrada: /x <b>"));
    EXPECT_EQ(res.status, caso.status);
    EXPECT_EQ(res.body, "Pasta não encontrada: /x <b>\n");
    EXPECT_EQ(res.get_header_value("Content-Type"), "text/plain; charset=utf-8");
    EXPECT_EQ(res.get_header_value("X-Content-Type-Options"), "nosniff");
  }
}

TEST(EscreverErro, FalhasQueAPaginaMostra) {
  struct Caso {
    Tipo tipo;
    NaPagina na_pagina;
    int status;
    std::string corpo;
  };
  const Caso casos[] = {
      {Tipo::kSistema, NaPagina::kFalhasDoSistema, 200, "{\"erro\":\"falhou \\u003cx\\u003e\"}\n"},
      {Tipo::kInvalido, NaPagina::kFalhasDoSistema, 400, "falhou <x>\n"},
      {Tipo::kConflito, NaPagina::kFalhasDoSistema, 409, "falhou <x>\n"},
      {Tipo::kInvalido, NaPagina::kTodos, 200, "{\"erro\":\"falhou \\u003cx\\u003e\"}\n"},
      {Tipo::kAusente, NaPagina::kTodos, 200, "{\"erro\":\"falhou \\u003cx\\u003e\"}\n"},
      {Tipo::kSistema, NaPagina::kNenhum, 500, "falhou <x>\n"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.corpo);
    httplib::Response res;
    EscreverErro(res, Erro(caso.tipo, "falhou <x>"), caso.na_pagina);
    EXPECT_EQ(res.status, caso.status);
    EXPECT_EQ(res.body, caso.corpo);
  }
}

}  // namespace
}  // namespace kaldro::web
