// /api/editar-em-bloco pelo serviço real em processo: a edição e o seu desfazer
// chegam à sessão da pasta, e uma recusa não a toca.
#include <gtest/gtest.h>

#include "apoio/pasta_temporaria.h"
#include "avaliacao/produtos_relevantes.h"
#include "avaliacao/sessao.h"
#include "web/servidor_em_processo.h"

namespace kaldro::web {
namespace {

using teste::ProdutoH2;

// The steps depend on each other: the undo uses the reply to the edit, and the refusal is checked
// against the session that the undo left behind.
TEST(EditarEmBlocoRota, EditarDesfazerERecusar) {
  teste::PastaTemporaria tmp;
  const std::string pasta = tmp.caminho().string();
  ServidorTeste servidor;
  auto cliente = servidor.Cliente();
  auto post = [&](const Json& corpo) {
    return cliente.Post("/api/editar-em-bloco", corpo.dump(), "application/json");
  };
  const Json produtos = {ProdutoH2("A", 1), ProdutoH2("B", 2), ProdutoH2("C", 3)};

  // Only A and C are named, so B, at index 1, must keep its values.
  auto r = post({{"pasta", pasta},
                 {"produtos", produtos},
                 {"ficheiros", {"A.pdf", "C.pdf"}},
                 {"alteracao", {{"tipoArmazenagem", "Silo"}, {"incluir", false}}}});
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 200) << r->body;
  const Json editada = Json::parse(r->body);
  EXPECT_EQ(editada["alterados"], Json::parse(R"(["A.pdf","C.pdf"])"));
  // The undo data holds the values from before the edit, one entry per changed sheet: an empty
  // storage type and included.
  EXPECT_EQ(editada["desfazer"],
            Json::parse(R"([{"ficheiro":"A.pdf","tipoArmazenagem":"","incluir":true},)"
                        R"({"ficheiro":"C.pdf","tipoArmazenagem":"","incluir":true}])"));
  auto sessao = avaliacao::carregarSessao(pasta);
  ASSERT_TRUE(sessao);
  // The reply and the saved session must agree on the whole list, not only on the edited products.
  EXPECT_EQ(Json(*sessao), editada["produtos"]);
  EXPECT_EQ((*sessao)[2].TipoArmazenagem, "Silo");
  EXPECT_TRUE((*sessao)[1].Incluir);

  // Undo sends the edited list with the entries exactly as received, and the session must equal
  // the original list again.
  r = post({{"pasta", pasta}, {"produtos", editada["produtos"]}, {"repor", editada["desfazer"]}});
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 200) << r->body;
  sessao = avaliacao::carregarSessao(pasta);
  ASSERT_TRUE(sessao);
  EXPECT_EQ(Json(*sessao), produtos);

  // The request carries the edited products while the session holds the original ones, so a save
  // made in spite of the refusal would show up in the last comparison.
  r = post({{"pasta", pasta},
            {"produtos", editada["produtos"]},
            {"ficheiros", {"A.pdf"}},
            {"alteracao", {{"unidade", "toneladas"}}}});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 400);
  EXPECT_EQ(r->body, "Unidade desconhecida: «toneladas».\n");
  sessao = avaliacao::carregarSessao(pasta);
  ASSERT_TRUE(sessao);
  EXPECT_EQ(Json(*sessao), produtos);
}

}  // namespace
}  // namespace kaldro::web
