#include "avaliacao/produto.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "comum/json.h"

namespace kaldro::avaliacao {
namespace {

TEST(Produto, JSONDaLinha) {
  Produto p;
  p.Extracao.Ficheiro = "x.pdf";
  p.Extracao.NomeComercial = "X";
  p.Unidade = "ton";
  p.Incluir = true;
  Json j = p;
  // Extração no topo, listas nunca preenchidas e números ausentes como null, sem "erro".
  EXPECT_EQ(j.dump(),
            R"({"ficheiro":"x.pdf","tipoDocumento":"","tipoMotivo":"","nomeComercial":"X",)"
            R"("frasesH":null,"classesPerigo":null,"componentes":null,"casProduto":"",)"
            R"("estadoFisico":"","pontoEbulicao":null,"pontoInflamacao":null,"densidade":null,)"
            R"("mencaoSeveso":"","avisos":null,"classificacao":{"atribuicoes":null,)"
            R"("parte2":null,"ehSeveso":false,"notas":null},"tipoArmazenagem":"",)"
            R"("quantidade":0.0,"unidade":"ton","densidadeManual":null,"incluir":true,)"
            R"("excluirNota3":false,"notas":""})");
  // Membros desconhecidos caem; os ausentes ficam com o valor zero.
  auto lido = ConverterRegisto<Produto>(Json::parse(
      R"({"ficheiro":"y.pdf","extra":1,"classificacao":{"atribuicoes":[]},"erro":"e"})"));
  ASSERT_TRUE(lido);
  Json volta = *lido;
  EXPECT_FALSE(volta.contains("extra"));
  EXPECT_EQ(volta["erro"], "e");
  EXPECT_FALSE(lido->Incluir);
  EXPECT_EQ(lido->Unidade, "");
}

// Um 0 escrito pelo utilizador é 0 t; sem a chave (as sessões de antes), um 0 é
// uma quantidade por indicar.
TEST(Produto, QuantidadeZeroEscritaDistinguidaDaPorIndicar) {
  struct Caso {
    std::string json;
    double quantidade;
    bool indicada;
    std::optional<bool> chave_escrita;
  };
  const Caso casos[] = {
      {R"({"quantidade":0,"quantidadeIndicada":true})", 0, true, true},
      {R"({"quantidade":0,"quantidadeIndicada":false})", 0, false, std::nullopt},
      {R"({"quantidade":0})", 0, false, std::nullopt},
      {R"({})", 0, false, std::nullopt},
      {R"({"quantidade":40000})", 40000, true, std::nullopt},
      {R"({"quantidade":40000,"quantidadeIndicada":false})", 40000, true, std::nullopt},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.json);
    auto lido = ConverterRegisto<Produto>(Json::parse(c.json));
    ASSERT_TRUE(lido);
    EXPECT_EQ(lido->Quantidade, c.quantidade);
    EXPECT_EQ(lido->QuantidadeIndicada, c.indicada);
    const Json volta = *lido;
    EXPECT_EQ(volta.contains("quantidadeIndicada"), c.chave_escrita.has_value());
    auto relido = ConverterRegisto<Produto>(volta);
    ASSERT_TRUE(relido);
    EXPECT_EQ(relido->QuantidadeIndicada, c.indicada);
  }
}

}  // namespace
}  // namespace kaldro::avaliacao
