// /api/relatorio através de HTTP: o relatório do último cálculo guardado, com a
// identificação da pasta, como página que o browser não deixa correr código;
// sem sessão, a mesma recusa dos documentos.
#include <gtest/gtest.h>

#include <string>

#include "avaliacao/produto.h"
#include "avaliacao/produtos_relevantes.h"
#include "comum/json.h"
#include "web/servidor_em_processo.h"

namespace kaldro::web {
namespace {

class RelatorioTest : public ServidorTest {
 protected:
  httplib::Result Pedir() {
    return cliente_.Get("/api/relatorio", {{"pasta", raiz_.string()}}, httplib::Headers{});
  }
  httplib::Client cliente_ = servidor_.Cliente();
};

TEST_F(RelatorioTest, DoUltimoCalculoGuardado) {
  auto sem = Pedir();
  ASSERT_TRUE(sem);
  EXPECT_EQ(sem->status, 400);
  EXPECT_EQ(sem->body,
            "Sessão não encontrada — analise as FDS e calcule a abrangência antes de gerar o "
            "relatório.\n");

  Json pedido = avaliacao::PedidoCalculo{
      .Pasta = raiz_.string(),
      .Produtos = {teste::ProdutoH2("Cloro", 60)},
      .Estabelecimento = Identificacao{.Nome = "Armazém <Norte>", .Contacto = "Marta Lopes"}};
  auto calculo = cliente_.Post("/api/calcular", pedido.dump(), "application/json");
  ASSERT_TRUE(calculo);
  ASSERT_EQ(calculo->status, 200) << calculo->body;

  auto r = Pedir();
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 200) << r->body;
  EXPECT_EQ(r->get_header_value("Content-Type"), "text/html; charset=utf-8");
  EXPECT_TRUE(r->get_header_value("Content-Security-Policy").starts_with("default-src 'none';"));
  EXPECT_NE(r->body.find("Armazém &lt;Norte&gt;"), std::string::npos);
  EXPECT_NE(r->body.find("Marta Lopes"), std::string::npos);
  EXPECT_NE(r->body.find("Estabelecimento abrangido — Nível inferior"), std::string::npos);
  // Sem registo, o relatório diz que é de um cálculo por registar.
  EXPECT_NE(r->body.find(", ainda não registado"), std::string::npos);
}

}  // namespace
}  // namespace kaldro::web
