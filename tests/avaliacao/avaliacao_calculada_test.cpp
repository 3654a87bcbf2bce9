#include "avaliacao/avaliacao_calculada.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "avaliacao/produtos_relevantes.h"

namespace kaldro::avaliacao {
namespace {

using teste::ProdutoH2;

// Cada linha fica com o item feito dela, também quando outra linha tem o mesmo
// nome e o mesmo ficheiro: as somas e a quantidade de cada uma são as suas.
TEST(Avaliar, CadaLinhaComOSeuItem) {
  Produto primeiro = ProdutoH2("Tóxico", 20);
  Produto excluido = ProdutoH2("Tóxico", 500);
  excluido.Incluir = false;
  Produto irrelevante = ProdutoH2("Água", 900);
  irrelevante.Classificacao.EhSeveso = false;
  Produto segundo = ProdutoH2("Tóxico", 40);
  const std::vector<Produto> produtos = {primeiro, excluido, irrelevante, segundo};

  const AvaliacaoCalculada a = Avaliar(produtos);
  ASSERT_EQ(a.Produtos.size(), produtos.size());
  for (std::size_t i = 0; i < produtos.size(); ++i) {
    EXPECT_EQ(a.Produtos[i].Linha, &produtos[i]) << i;
  }
  EXPECT_FALSE(a.Produtos[1].Item);
  EXPECT_FALSE(a.Produtos[2].Item);
  ASSERT_TRUE(a.Produtos[0].Item);
  ASSERT_TRUE(a.Produtos[3].Item);
  EXPECT_EQ(a.Produtos[0].Item->Entrada.QuantidadeTon, 20);
  EXPECT_EQ(a.Produtos[0].Item->Resultado.QuantidadeTon, 20);
  EXPECT_EQ(a.Produtos[3].Item->Entrada.QuantidadeTon, 40);
  EXPECT_EQ(a.Produtos[3].Item->Resultado.QuantidadeTon, 40);
  EXPECT_DOUBLE_EQ(a.Produtos[3].Item->Resultado.FracoesInf.at("H"), 40.0 / 50);

  // H2 tem limiares de 50 t e 200 t: 60 t somam 1,2 no inferior.
  ASSERT_EQ(a.Somas.size(), 3u);
  EXPECT_DOUBLE_EQ(a.Somas[0].Inf, 60.0 / 50);
  EXPECT_DOUBLE_EQ(a.Somas[0].Sup, 60.0 / 200);
  EXPECT_EQ(a.Nivel, classify::kNivelInferior);
  EXPECT_TRUE(a.DiretosInf.empty());
  ASSERT_FALSE(a.Motivos.empty());
  ASSERT_FALSE(a.Obrigacoes.empty());
  EXPECT_EQ(a.Obrigacoes.size(), classify::Obrigacoes(classify::kNivelInferior).size());
}

// O resultado mostrado tem um item por produto que participa, pela ordem, e as
// notas com os avisos da montagem à frente das do cálculo.
TEST(ResultadoDe, ItensDosQueParticipamENotasComOsAvisosAFrente) {
  Produto sem_quantidade = ProdutoH2("Sem quantidade", 0);
  Produto fora = ProdutoH2("Fora", 10);
  fora.Incluir = false;
  Produto excede = ProdutoH2("Excede", 60);
  const std::vector<Produto> produtos = {sem_quantidade, fora, excede};

  const AvaliacaoCalculada a = Avaliar(produtos);
  const std::string aviso =
      "Sem quantidade: quantidade não preenchida — considerado 0 t no cálculo.";
  EXPECT_EQ(a.AvisosDaMontagem, std::vector<std::string>{aviso});
  ASSERT_EQ(a.NotasDoCalculo.size(), 2u);
  EXPECT_TRUE(a.NotasDoCalculo[0].starts_with("Quantidades a considerar")) << a.NotasDoCalculo[0];

  const classify::ResultadoEstabelecimento r = ResultadoDe(a);
  ASSERT_EQ(r.Itens.size(), 2u);
  EXPECT_EQ(r.Itens[0].Nome, "Sem quantidade");
  EXPECT_EQ(r.Itens[1].Nome, "Excede");
  EXPECT_EQ(r.Notas, (std::vector<std::string>{aviso, a.NotasDoCalculo[0], a.NotasDoCalculo[1]}));
  EXPECT_EQ(r.DiretosInf, std::vector<std::string>{"Excede"});
  EXPECT_EQ(r.Nivel, classify::kNivelInferior);
  EXPECT_EQ(Json(r.Somas), Json(a.Somas));
  EXPECT_EQ(r.Motivos, a.Motivos);
}

}  // namespace
}  // namespace kaldro::avaliacao
