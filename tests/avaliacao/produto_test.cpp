#include "avaliacao/produto.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace kaldro::avaliacao
