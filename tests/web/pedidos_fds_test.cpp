// /api/pedidos-fds pelo serviço real em processo: os anos da configuração e a
// data de hoje são os do serviço, e a sessão fica como estava.
#include <filesystem>

#include <gtest/gtest.h>

#include "apoio/pasta_temporaria.h"
#include "avaliacao/produtos_relevantes.h"
#include "avaliacao/revisoes.h"
#include "avaliacao/sessao.h"
#include "web/servidor_em_processo.h"

namespace kaldro::web {
namespace {

namespace fs = std::filesystem;

// Both products travel in the request body and no PDF is ever written to the folder, so the reply
// has to come from the posted extraction data alone. Reasons are keyed by file name, and suppliers
// are listed apart.
TEST(PedidosFDSTest, FichasARenovarPorFornecedor) {
  teste::PastaTemporaria temporaria;
  const std::string pasta = temporaria.caminho().string();
  ServidorTeste servidor;
  avaliacao::Produto antiga = teste::ProdutoH2("Antiga", 5);
  // Far enough back to exceed the three-year limit whatever day the test runs; the reply shows it
  // as 03/02/2001.
  antiga.Extracao.DataRevisao = "2001-02-03";
  antiga.Extracao.Fornecedor = "Química Exemplo, Lda.";
  antiga.Extracao.AnteriorCLP = true;
  avaliacao::Produto sem_data = teste::ProdutoH2("Sem data", 5);
  const std::string corpo = Json({{"pasta", pasta}, {"produtos", {antiga, sem_data}}}).dump();
  auto r = servidor.Cliente().Post("/api/pedidos-fds", corpo, "application/json");
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 200) << r->body;
  const Json j = Json::parse(r->body);
  EXPECT_EQ(j["anos"], avaliacao::kAnosFichaAntigaPorOmissao);
  // Array comparison respects order: the age reason must come before the CLP one.
  EXPECT_EQ(j["fichas"]["Antiga.pdf"],
            Json({"revista há mais de 3 anos (03/02/2001)",
                  "classificação anterior ao CLP (frases R, diretivas 67/548/CEE ou 1999/45/CE): "
                  "as categorias podem estar erradas"}));
  EXPECT_EQ(j["fichas"]["Sem data.pdf"], Json({"sem data de revisão"}));
  ASSERT_EQ(j["fornecedores"].size(), 2u);
  EXPECT_EQ(j["fornecedores"][0]["fornecedor"], "Química Exemplo, Lda.");
  // A product with no supplier still gets a group, under an empty name and after the named one.
  EXPECT_EQ(j["fornecedores"][1]["fornecedor"], "");
  // The request must leave no session file behind.
  EXPECT_FALSE(fs::exists(avaliacao::CaminhoSessao(pasta)));

  auto invalido = servidor.Cliente().Post("/api/pedidos-fds", "{", "application/json");
  ASSERT_TRUE(invalido);
  EXPECT_EQ(invalido->status, 400);
}

}  // namespace
}  // namespace kaldro::web
