/*
 * Tests the bulk edit of product lines by applying a change to the chosen files, checking the
 * result as short text summaries, and feeding the returned undo values back in. Linhas supplies
 * the shared starting list and Resumo turns a list into strings that can be compared. The other
 * tests cover two lines with the same file name, the exact refusal messages, and the session of a
 * folder, which is written by a successful edit and stays absent after a refused one.
 */
#include "avaliacao/edicao_em_bloco.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apoio/pasta_temporaria.h"
#include "avaliacao/produtos_relevantes.h"
#include "avaliacao/sessao.h"

namespace kaldro::avaliacao {
namespace {

using teste::ProdutoH2;

// Três linhas: uma em kg num armazém, uma repartida por dois locais e uma que
// fica fora da escolha.
std::vector<Produto> Linhas() {
  Produto a = ProdutoH2("A", 4000, "kg");
  a.TipoArmazenagem = "Armazém";
  Produto b = ProdutoH2("B", 0);
  // The two locations differ in unit and in storage type, one type being empty. An undo that gave
  // both the same value would fail the round trip.
  b.Locais = {{"Tanque T-2", 40, "ton", "Reservatório atmosférico", false, ""},
              {"Armazém B", 1200, "kg", "", false, ""}};
  return {a, b, ProdutoH2("C", 1)};
}

// Empty fields keep their separating spaces, which is why the expected strings contain double
// spaces, as in "C.pdf  ton incluído". Quantities are left out of the text.
std::vector<std::string> Resumo(const std::vector<Produto>& produtos) {
  std::vector<std::string> r;
  for (const Produto& p : produtos) {
    std::string locais;
    for (const LocalArmazenagem& l : p.Locais) {
      locais += " [" + l.Nome + " " + l.Unidade + " " + l.TipoArmazenagem + "]";
    }
    r.push_back(p.Extracao.Ficheiro + " " + p.TipoArmazenagem + " " + p.Unidade +
                (p.Incluir ? " incluído" : " fora") + locais);
  }
  return r;
}

// Cada alteração em A e B, e a reposição do que a resposta devolve deixa as
// linhas como estavam; C nunca muda.
TEST(EditarEmBloco, AlterarEDesfazer) {
  struct Caso {
    std::string nome;
    AlteracaoEmBloco alteracao;
    std::vector<std::string> depois;
    std::vector<std::string> alterados;
    std::vector<std::string> ignorados;
  };
  // In the unit case A is already in kg, so it is chosen but not reported as altered. In the
  // location case " Armazém C " loses its outer spaces and becomes A's single location, with no
  // unit or type, while B, which has two, is left alone and reported with a reason.
  const Caso casos[] = {
      {"tipo de armazenagem, também em cada local",
       {.TipoArmazenagem = "Reservatório enterrado"},
       {"A.pdf Reservatório enterrado kg incluído",
        "B.pdf Reservatório enterrado ton incluído [Tanque T-2 ton Reservatório enterrado] [Armazém B kg Reservatório enterrado]",
        "C.pdf  ton incluído"},
       {"A.pdf", "B.pdf"},
       {}},
      {"unidade, também em cada local",
       {.Unidade = "kg"},
       {"A.pdf Armazém kg incluído",
        "B.pdf  kg incluído [Tanque T-2 kg Reservatório atmosférico] [Armazém B kg ]",
        "C.pdf  ton incluído"},
       {"B.pdf"},
       {}},
      {"fora do cálculo",
       {.Incluir = false},
       {"A.pdf Armazém kg fora",
        "B.pdf  ton fora [Tanque T-2 ton Reservatório atmosférico] [Armazém B kg ]",
        "C.pdf  ton incluído"},
       {"A.pdf", "B.pdf"},
       {}},
      {"local: só onde há no máximo um",
       {.Local = " Armazém C "},
       {"A.pdf Armazém kg incluído [Armazém C  ]",
        "B.pdf  ton incluído [Tanque T-2 ton Reservatório atmosférico] [Armazém B kg ]",
        "C.pdf  ton incluído"},
       {"A.pdf"},
       {"B: está em vários locais — o local muda-se na ficha, em cada um"}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const std::vector<Produto> antes = Linhas();
    auto editada = EditarEmBloco(
        {.Produtos = antes, .Ficheiros = {"A.pdf", "B.pdf"}, .Alteracao = caso.alteracao});
    ASSERT_TRUE(editada) << editada.error().mensagem;
    EXPECT_EQ(Resumo(editada->Produtos), caso.depois);
    EXPECT_EQ(editada->Alterados, caso.alterados);
    EXPECT_EQ(editada->Ignorados, caso.ignorados);

    // O desfazer passa por JSON, como vai e volta da página.
    const Json desfazer = editada->Desfazer;
    // The second call names neither files nor a change: the undo values alone decide which lines
    // go back and to what.
    auto reposta = EditarEmBloco(
        {.Produtos = editada->Produtos, .Repor = desfazer.get<std::vector<ValoresAnteriores>>()});
    ASSERT_TRUE(reposta) << reposta.error().mensagem;
    // Compares the complete JSON, so a field that Resumo does not show must also come back.
    EXPECT_EQ(Json(reposta->Produtos), Json(antes));
    // Restoring reports the same files as the edit did; in the unit case that is B.pdf alone.
    EXPECT_EQ(reposta->Alterados, caso.alterados);
    EXPECT_TRUE(reposta->Desfazer.empty());
  }
}

// Duas linhas do mesmo ficheiro mudam ambas e repõem-se cada uma com o seu valor.
TEST(EditarEmBloco, MesmoFicheiroEmDuasLinhas) {
  Produto um = ProdutoH2("A", 1);
  um.TipoArmazenagem = "Armazém";
  Produto dois = ProdutoH2("A", 2);
  const std::vector<Produto> antes = {um, dois};
  auto editada =
      EditarEmBloco({.Produtos = antes,
                     .Ficheiros = {"A.pdf"},
                     .Alteracao = AlteracaoEmBloco{.TipoArmazenagem = "Reservatório enterrado"}});
  ASSERT_TRUE(editada);
  // There is one entry per changed line, not per file, so the name appears twice.
  EXPECT_EQ(editada->Alterados, (std::vector<std::string>{"A.pdf", "A.pdf"}));
  auto reposta = EditarEmBloco({.Produtos = editada->Produtos, .Repor = editada->Desfazer});
  ASSERT_TRUE(reposta);
  // One line had "Armazém" and the other no type. Values matched by file name alone would give
  // both lines the same type and fail here.
  EXPECT_EQ(Json(reposta->Produtos), Json(antes));
}

TEST(EditarEmBloco, Recusas) {
  const std::vector<Produto> linhas = Linhas();
  struct Caso {
    // A missing change and a change with no field set are refused with different messages.
    std::optional<AlteracaoEmBloco> alteracao;
    std::string erro;
  };
  const Caso casos[] = {
      {std::nullopt, "Edição em bloco sem alteração nem valores a repor."},
      {AlteracaoEmBloco{}, "Edição em bloco sem nada para mudar."},
      {AlteracaoEmBloco{.Unidade = "t"}, "Unidade desconhecida: «t»."},
      {AlteracaoEmBloco{.TipoArmazenagem = "Cave"}, "Tipo de armazenagem desconhecido: «Cave»."},
      // 4 000 kg passados a ton seriam 4 000 t: aceites; 2e7 kg passados a ton, não.
      {AlteracaoEmBloco{.Unidade = "ton"}, ""},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.erro);
    auto r =
        EditarEmBloco({.Produtos = linhas, .Ficheiros = {"A.pdf"}, .Alteracao = caso.alteracao});
    // An empty erro means that the edit must succeed.
    EXPECT_EQ(r ? "" : r.error().mensagem, caso.erro);
  }
  // Changing the unit keeps the number: 2e7 kg is 20 000 t, but relabelled as ton it becomes 20
  // 000 000 t, over the limit.
  std::vector<Produto> grande = {ProdutoH2("G", 2e7, "kg")};
  auto r = EditarEmBloco({.Produtos = grande,
                          .Ficheiros = {"G.pdf"},
                          .Alteracao = AlteracaoEmBloco{.Unidade = "ton"}});
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.error().mensagem.starts_with(
      "A edição em bloco não foi feita: campo \"produtos[0].quantidade\": quantidade acima de"))
      << r.error().mensagem;
}

// A sessão fica com a lista editada; uma recusa não a escreve.
TEST(EditarEmBloco, GuardaASessao) {
  teste::PastaTemporaria tmp;
  const std::string pasta = tmp.caminho().string();
  auto recusada = EditarEmBloco({.Pasta = pasta,
                                 .Produtos = Linhas(),
                                 .Ficheiros = {"A.pdf"},
                                 .Alteracao = AlteracaoEmBloco{.Unidade = "t"}});
  ASSERT_FALSE(recusada);
  // The folder starts empty, so finding no session proves that the refused edit wrote nothing.
  EXPECT_FALSE(carregarSessao(pasta));
  auto editada = EditarEmBloco({.Pasta = pasta,
                                .Produtos = Linhas(),
                                .Ficheiros = {"C.pdf"},
                                .Alteracao = AlteracaoEmBloco{.Incluir = false}});
  ASSERT_TRUE(editada);
  auto sessao = carregarSessao(pasta);
  ASSERT_TRUE(sessao);
  EXPECT_EQ(Json(*sessao), Json(editada->Produtos));
  // C is the third line of Linhas, hence index 2.
  EXPECT_FALSE((*sessao)[2].Incluir);
}

}  // namespace
}  // namespace kaldro::avaliacao
