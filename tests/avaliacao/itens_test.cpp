/*
 * Checks how MontarItens turns a list of products into calculation items and a list of warnings.
 * The tests start from ProdutoH2, change a few fields and compare the returned items and the exact
 * warning texts, order included. Between them they pin down which products take part, how the
 * fields map to an item, which Parte2 candidate is chosen and how quantity, unit and density
 * become tonnes.
 */
#include "avaliacao/itens.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "avaliacao/produtos_relevantes.h"

namespace kaldro::avaliacao {
namespace {

using teste::CategoriaDoAnexo;
using teste::ProdutoH2;

// The last member receives the opposite of ativa, so a candidate is never built with both flags
// equal.
classify::CandidatoParte2 Cand(std::string numero, double qinf, double qsup, bool ativa = true) {
  return {std::move(numero), "n", qinf, qsup, "m", "", ativa, !ativa};
}

// The first three products drop out for one reason each: not included, not Seveso, or a document
// of type kOutro. Their quantity of 0 would raise a warning if they were processed, so the empty
// list at the end shows that they are skipped silently.
TEST(MontarItens, QuemParticipa) {
  Produto fora = ProdutoH2("Fora", 0, "t");
  fora.Incluir = false;
  Produto irrelevante = ProdutoH2("Irrelevante", 0, "t");
  irrelevante.Classificacao.EhSeveso = false;
  Produto outro = ProdutoH2("Fatura", 0, "t");
  outro.Extracao.TipoDocumento = fds::TipoDeDocumento::kOutro;
  Produto falhado = ProdutoH2("Falhado", 5);
  falhado.Extracao.TipoDocumento =
      fds::TipoDeDocumento::kDesconhecido;  // extração falhada não é "Outro"
  ItensMontados r = MontarItens({fora, irrelevante, outro, falhado});
  ASSERT_EQ(r.itens.size(), 1u);
  EXPECT_EQ(r.itens[0].Nome, "Falhado");
  EXPECT_TRUE(r.avisos.empty());
}

// A kOutro document that carries a FalhaLeitura is not skipped silently like the plain kOutro
// above: it gives no item, but a warning names its file and the reason. The copy with Incluir off
// gives neither.
TEST(MontarItens, FichaPorLerEPontoEmAberto) {
  Produto por_ler;
  por_ler.Incluir = true;
  por_ler.Extracao.Ficheiro = "digitalizada.pdf";
  por_ler.Extracao.TipoDocumento = fds::TipoDeDocumento::kOutro;
  por_ler.Extracao.FalhaLeitura = "OCR falhou: tesseract falhou (Error opening data file)";
  Produto retirado = por_ler;
  retirado.Incluir = false;
  ItensMontados r = MontarItens({por_ler, retirado, ProdutoH2("Lido", 5)});
  ASSERT_EQ(r.itens.size(), 1u);
  EXPECT_EQ(r.avisos,
            (std::vector<std::string>{
                "Ponto em aberto: a ficha «digitalizada.pdf» não foi lida (OCR falhou: tesseract "
                "falhou (Error opening data file)) e não entra no cálculo — o nível não a tem em "
                "conta até ser lida ou retirada do cálculo."}));
}

TEST(MontarItens, Item) {
  // 2000 l at 0.8 make 1600 kg, hence the 1.6 t expected below.
  Produto p = ProdutoH2("Solvente", 2000, "l");
  p.Extracao.Ficheiro = "s.pdf";
  p.Extracao.Densidade = 0.8;
  p.ExcluirNota3 = true;
  p.Notas = "porquê";
  p.Classificacao.Atribuicoes = {CategoriaDoAnexo("P5c"), CategoriaDoAnexo("H2", false),
                                 CategoriaDoAnexo("E2")};
  ItensMontados r = MontarItens({p});
  ASSERT_EQ(r.itens.size(), 1u);
  const classify::ItemEntrada& i = r.itens[0];
  // H2 was built with false and is left out, while P5c and E2 keep their order. With no Parte2
  // candidate the number is empty and both limits are 0. Comparing the whole object also catches a
  // member added or dropped.
  EXPECT_EQ(Json(i), Json::parse(R"({"nome":"Solvente","ficheiro":"s.pdf","quantidadeTon":1.6,
      "categorias":["P5c","E2"],"parte2Numero":"","parte2QInf":0,"parte2QSup":0,
      "excluirNota3":true,"justificacao":"porquê"})"));
  EXPECT_TRUE(r.avisos.empty());
}

TEST(MontarItens, EscolhaDaParte2) {
  struct Caso {
    const char* nome;
    std::vector<classify::CandidatoParte2> candidatos;
    std::string numero;
    double qinf, qsup;
  };
  // In the tie both lower limits are 10 and "a" stays, although the upper limit of "b" is smaller
  // (20 against 50): the upper limit does not break ties. The inactive "b" would win with its 1 if
  // it counted.
  const Caso casos[] = {
      {"menor limiar inferior ganha", {Cand("a", 50, 200), Cand("b", 10, 20)}, "b", 10, 20},
      {"empate: o primeiro", {Cand("a", 10, 50), Cand("b", 10, 20)}, "a", 10, 50},
      {"inativos não contam", {Cand("a", 50, 200), Cand("b", 1, 2, false)}, "a", 50, 200},
      {"nenhum ativo", {Cand("a", 50, 200, false)}, "", 0, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Produto p = ProdutoH2("X", 1);
    p.Classificacao.Parte2 = c.candidatos;
    // Taken by value, because the result of MontarItens is a temporary that ends with this
    // statement.
    classify::ItemEntrada i = MontarItens({p}).itens.at(0);
    EXPECT_EQ(i.Parte2Numero, c.numero);
    EXPECT_EQ(i.Parte2QInf, c.qinf);
    EXPECT_EQ(i.Parte2QSup, c.qsup);
  }
}

TEST(MontarItens, DensidadeEAvisos) {
  const std::string densidade =
      "densidade em falta — assumida 1,0 (corrigir para cálculo em massa fiável)";
  struct Caso {
    const char* nome;
    double quantidade;
    std::string unidade;
    std::optional<double> manual, extraida;
    double toneladas;
    std::vector<std::string> avisos;
  };
  // 1000 l at 0.5 give 0.5 t, and at the extracted 0.8 give 0.8 t. With no density at all 1.0 is
  // assumed, giving 1 t and a warning. The row with quantity 0 and an unknown unit expects two
  // warnings in a fixed order and none about density.
  const Caso casos[] = {
      {"manual prevalece", 1000, "l", 0.5, 0.8, 0.5, {}},
      {"manual 0 usa a extraída", 1000, "l", 0.0, 0.8, 0.8, {}},
      {"manual negativa usa a extraída", 1000, "l", -2.0, 0.8, 0.8, {}},
      {"sem nenhuma", 1000, "l", std::nullopt, std::nullopt, 1, {"P: " + densidade}},
      {"quantidade 0 e unidade desconhecida: unidade primeiro",
       0,
       "litros",
       std::nullopt,
       std::nullopt,
       0,
       {"P: unidade desconhecida: litros",
        "P: quantidade não preenchida — considerado 0 t no cálculo."}},
      // O item leva os 0 t que a nota diz, não os -0,003 t.
      {"quantidade negativa",
       -3,
       "kg",
       std::nullopt,
       std::nullopt,
       0,
       {"P: quantidade inválida (-3) ignorada — considerado 0 t no cálculo."}},
      {"densidade manual infinita usa a extraída", 1000, "l", HUGE_VAL, 0.8, 0.8, {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Produto p = ProdutoH2("P", c.quantidade, c.unidade);
    p.DensidadeManual = c.manual;
    p.Extracao.Densidade = c.extraida;
    // A manual density counts if it is positive and finite; otherwise the extracted one is
    // returned, even when empty. The assumed 1.0 therefore does not show up here, just in the
    // tonnes.
    EXPECT_EQ(DensidadeEfetiva(p),
              c.manual && *c.manual > 0 && std::isfinite(*c.manual) ? c.manual : c.extraida);
    ItensMontados r = MontarItens({p});
    EXPECT_DOUBLE_EQ(r.itens.at(0).QuantidadeTon, c.toneladas);
    EXPECT_EQ(r.avisos, c.avisos);
  }
}

// Um 0 escrito é uma quantidade, não uma por preencher.
TEST(MontarItens, ZeroEscritoNaoEQuantidadePorPreencher) {
  // Both products have 0 ton and differ, besides the name, in QuantidadeIndicada, so that flag
  // alone decides who gets the warning.
  Produto escrito = ProdutoH2("Escrito", 0, "ton");
  escrito.QuantidadeIndicada = true;
  ItensMontados r = MontarItens({escrito, ProdutoH2("Vazio", 0, "ton")});
  EXPECT_EQ(
      r.avisos,
      (std::vector<std::string>{"Vazio: quantidade não preenchida — considerado 0 t no cálculo."}));
}

}  // namespace
}  // namespace kaldro::avaliacao
