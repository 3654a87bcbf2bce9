// EscreverErro: o estado HTTP de cada tipo de erro e as falhas que a página mostra;
// LerPedidoNaPasta: o pedido das rotas que trabalham numa pasta.
#include "web/respostas.h"

#include <gtest/gtest.h>

#include <string>

#include "apoio/pasta_temporaria.h"

namespace kaldro::web {
namespace {

using Tipo = Erro::Tipo;

// Leaves out the third argument, so this pins the default: each type keeps its own status and the
// message goes out as plain text. The `<b>` must come back unescaped; text/plain with nosniff is
// what stops a browser from treating it as HTML.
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

struct PedidoComPasta {
  std::string Pasta;
  int n = 0;
};

// Found by argument-dependent lookup, so it has to stay in the same namespace as PedidoComPasta.
void from_json(const Json& j, PedidoComPasta& p) {
  LerMembro(j, "pasta", p.Pasta);
  LerMembro(j, "n", p.n);
}

// Surrounding spaces and quotes must be gone from Pasta afterwards, while the other member, n,
// passes through untouched.
TEST(LerPedidoNaPasta, PastaVerificadaEscritaNoPedido) {
  teste::PastaTemporaria pasta;
  const std::string caminho = pasta.caminho().string();
  httplib::Request req;
  // Como o Explorador do Windows copia um caminho: entre aspas.
  req.body = Json{{"pasta", "  \"" + caminho + "\" "}, {"n", 3}}.dump();
  httplib::Response res;
  auto pedido = LerPedidoNaPasta<PedidoComPasta>(req, res);
  ASSERT_TRUE(pedido) << res.body;
  EXPECT_EQ(pedido->Pasta, caminho);
  EXPECT_EQ(pedido->n, 3);
}

// The cases fail at successive points: parsing, member type, absent folder, folder that does not
// exist, relative path.
TEST(LerPedidoNaPasta, Recusas) {
  teste::PastaTemporaria pasta;
  // Inside a new temporary folder, so the path is absolute and sure not to exist, which keeps this
  // case apart from the relative one.
  const std::string em_falta = (pasta / "nao-existe").string();
  struct Caso {
    std::string corpo;
    int status;
    std::string mensagem;
  };
  const Caso casos[] = {
      {"", 400, "EOF\n"},
      {R"({"pasta": 1})", 400, "campo \"pasta\": esperado um texto, recebido um número\n"},
      {R"({"n": 1})", 400, "Pasta não indicada.\n"},
      {Json{{"pasta", em_falta}}.dump(), 400, "Pasta não encontrada: " + em_falta + "\n"},
      {R"({"pasta": "relativa"})", 400,
       "Pasta não encontrada: relativa (indique o caminho completo da pasta)\n"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.corpo);
    httplib::Request req;
    req.body = caso.corpo;
    httplib::Response res;
    // An empty result means the refusal is already written in res, status and body included.
    EXPECT_FALSE(LerPedidoNaPasta<PedidoComPasta>(req, res));
    EXPECT_EQ(res.status, caso.status);
    EXPECT_EQ(res.body, caso.mensagem);
  }
}

}  // namespace
}  // namespace kaldro::web
