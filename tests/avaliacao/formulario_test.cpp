// A montagem das linhas do formulário da APA e dos números do serviço a partir
// das linhas de produto.
#include "avaliacao/formulario.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "avaliacao/produtos_relevantes.h"

namespace kaldro::avaliacao {
namespace {

using teste::Categoria;
using teste::Relevante;

// O formulário de uma avaliação incompleta di-lo; o de uma completa não leva nota.
TEST(MontarFormulario, ObservacaoDaAvaliacaoIncompleta) {
  Produto com = Relevante("Tóxico", 100, {Categoria("H2", 50, 200)});
  Produto sem = Relevante("Sem quantidade", 0, {Categoria("P5c", 5000, 50000)});
  const std::vector<Produto> completa = {com};
  EXPECT_EQ(MontarFormulario(Avaliar(completa)).observacao, "");
  const std::vector<Produto> incompleta = {com, sem};
  EXPECT_EQ(MontarFormulario(Avaliar(incompleta)).observacao,
            "⚠ Nota do KALDRO — Avaliação incompleta: 1 produto Seveso sem quantidade (sem "
            "quantidade: Sem quantidade). Com o que é conhecido, o nível seria «Nível inferior». "
            "Este formulário não deve ser enviado à APA antes de se indicar o que falta e de o "
            "gerar de novo.");
}

TEST(MontarFormulario, LinhasENumerosDoServico) {
  Produto h = Relevante("Tóxico", 100, {Categoria("H2", 50, 200), Categoria("H3", 50, 200)});
  h.Extracao.ClassesPerigo.clear();
  h.Extracao.FrasesH = {"H330", "H370"};
  Produto p = Relevante(
      "Inflamável", 20,
      {Categoria("P5c", 5000, 50000), Categoria("P5a", 10, 50), Categoria("E1", 100, 200, false)});
  // Os menores limiares inferior e superior vêm de categorias diferentes.
  Produto misto = Relevante("Misto", 1, {Categoria("H1", 10, 500), Categoria("H2", 50, 200)});
  Produto parte2 = Relevante("Designada", 30, {Categoria("E1", 100, 200)});
  parte2.Classificacao.Parte2 = {{.Numero = "8", .QInf = 5, .QSup = 20, .Ativa = true}};
  Produto fora = Relevante("Fora", 10, {Categoria("H1", 5, 20)});
  fora.Incluir = false;

  const std::vector<Produto> produtos = {h, fora, p, misto, parte2};
  const DadosFormulario d = MontarFormulario(Avaliar(produtos));
  ASSERT_EQ(d.linhas.size(), 4u);
  EXPECT_EQ(d.linhas[0].Produto, "Tóxico");
  EXPECT_EQ(d.linhas[0].SecH, "H2");
  EXPECT_EQ(d.linhas[0].Classificacao, "H330; H370");
  EXPECT_EQ(d.linhas[0].QuantidadeTon, 100);
  EXPECT_EQ(d.linhas[0].Armazenagem, "Reservatório atmosférico");
  ASSERT_TRUE(d.linhas[0].Programa);
  EXPECT_EQ(d.linhas[0].Programa->FracInf, (std::map<std::string, double>{{"H", 2}}));
  EXPECT_TRUE(d.linhas[0].Programa->ExcedeInf);

  EXPECT_EQ(d.linhas[1].Produto, "Inflamável");
  EXPECT_EQ(d.linhas[1].SecP, "P5a");
  EXPECT_EQ(d.linhas[1].SecE, "");  // inativa
  EXPECT_EQ(d.linhas[1].Classificacao, "Flam. Liq. 3; Aquatic Chronic 2");
  EXPECT_EQ(d.linhas[1].Programa->QInfAplicavel, 10);

  EXPECT_EQ(d.linhas[2].SecH, "H1");
  EXPECT_EQ(d.linhas[2].Programa->QInfGrupo, (std::map<std::string, double>{{"H", 10}}));
  EXPECT_EQ(d.linhas[2].Programa->QSupGrupo, (std::map<std::string, double>{{"H", 200}}));

  EXPECT_EQ(d.linhas[3].Parte2Numero, "8");
  EXPECT_EQ(d.linhas[3].SecE, "E1");
  EXPECT_EQ(d.linhas[3].Programa->QInfGrupo, (std::map<std::string, double>{{"E", 5}}));
  EXPECT_EQ(d.linhas[3].Programa->QSupGrupo, (std::map<std::string, double>{{"E", 20}}));
  EXPECT_TRUE(d.linhas[3].Programa->ExcedeSup);

  EXPECT_EQ(d.resumo.Nivel, "Nível superior");
  EXPECT_EQ(d.resumo.SomaInf.size(), 3u);
  // O cálculo usa os limiares da tabela do anexo I: H1 é 5 t.
  EXPECT_DOUBLE_EQ(d.resumo.SomaInf.at("H"), 2 + 1.0 / 5);
  EXPECT_DOUBLE_EQ(d.resumo.SomaInf.at("E"), 6);
}

// O formulário declara tudo o que está no estabelecimento: um produto
// repartido entra numa só linha com o total dos seus locais, também o do local
// que a regra dos 2 % deixa fora das somas do serviço.
TEST(MontarFormulario, ProdutoRepartidoComOTotal) {
  Produto repartido = Relevante("Repartido", 0, {Categoria("H2", 50, 200)});
  repartido.Locais = {{"Tanque T-2", 40, "", "", false, ""},
                      {"Armazém B", 500, "kg", "", true, "bacia"}};
  const std::vector<Produto> produtos = {repartido};
  const DadosFormulario d = MontarFormulario(Avaliar(produtos));
  ASSERT_EQ(d.linhas.size(), 1u);
  EXPECT_DOUBLE_EQ(d.linhas[0].QuantidadeTon, 40.5);
  EXPECT_DOUBLE_EQ(d.linhas[0].Programa->FracInf.at("H"), 40.0 / 50);
}

}  // namespace
}  // namespace kaldro::avaliacao
