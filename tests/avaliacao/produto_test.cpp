/*
 * Checks how a product and a calculation request travel to and from JSON. Products are read with
 * ConverterRegisto, written back through the implicit conversion to Json and, for quantities, read
 * again, so that saved sessions keep their meaning, including older ones that lack newer keys. The
 * last test feeds bad storage places through a whole request and compares the error with its path,
 * or its kind when the list is too long.
 */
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
  // The dump is compared as text, so the order of the keys and the form of the numbers (0.0, not
  // 0) are part of what is checked, not just the values.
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
  // The error text is written back when there is one, whereas the product above, which has none,
  // leaves the key out.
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
    // A value here means the key must appear when the product is written back; nullopt means it
    // must be left out.
    std::optional<bool> chave_escrita;
  };
  // The flag matters only for a zero: 0 with true is a stated 0 t, and 0 with false or no key is
  // still to be given. Any other amount counts as stated, so 40000 with false reads as true. The
  // key is therefore written only for a stated zero.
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
    // The second reading shows that leaving the key out loses nothing: 40000 comes back as stated
    // because it is not zero, and an unstated 0 comes back as unstated.
    auto relido = ConverterRegisto<Produto>(volta);
    ASSERT_TRUE(relido);
    EXPECT_EQ(relido->QuantidadeIndicada, c.indicada);
  }
}

// Os locais guardam-se como vieram (uma quantidade por indicar fica null); um
// produto sem locais, como os das sessões de antes, não ganha a chave.
TEST(Produto, LocaisNoJSON) {
  auto antigo = ConverterRegisto<Produto>(Json::parse(R"({"ficheiro":"a.pdf","quantidade":3})"));
  ASSERT_TRUE(antigo);
  EXPECT_TRUE(antigo->Locais.empty());
  EXPECT_FALSE(Json(*antigo).contains("locais"));

  const Json locais = Json::parse(
      R"([{"nome":"Tanque T-2","quantidade":40,"unidade":"ton","tipoArmazenagem":"Reservatório",)"
      R"("excluir2pc":false,"justificacao":""},{"nome":"Armazém B","quantidade":null,)"
      R"("unidade":"kg","tipoArmazenagem":"","excluir2pc":true,"justificacao":"bacia própria"}])");
  auto lido = ConverterRegisto<Produto>(Json{{"ficheiro", "a.pdf"}, {"locais", locais}});
  ASSERT_TRUE(lido);
  ASSERT_EQ(lido->Locais.size(), 2u);
  EXPECT_EQ(lido->Locais[0].Quantidade, 40);
  // A null quantity stays empty instead of becoming 0, which would be a real amount.
  EXPECT_FALSE(lido->Locais[1].Quantidade);
  EXPECT_TRUE(lido->Locais[1].Excluir2pc);
  EXPECT_EQ(Json(*lido)["locais"], locais);
}

// Os limites de um local são os do produto, com o caminho até ao local.
TEST(PedidoCalculo, LocaisRecusados) {
  // One character over the limit, the smallest length that must be refused. The parentheses
  // matter: braces would make a string of two characters.
  const std::string kMuito(kMaximoNotas + 1, 'x');
  struct Caso {
    Json local;
    std::string erro;
  };
  // The ceiling is 10 000 000 t. In the first case 2e10 kg is 2e7 t, twice that. In the second,
  // 2e7 with no unit takes the product's ton and is also 2e7 t; read as kg it would be only 20 000
  // t and would pass.
  const Caso casos[] = {
      {{{"nome", "T"}, {"quantidade", 2e10}, {"unidade", "kg"}},
       "campo \"produtos[0].locais[1].quantidade\": quantidade acima de 10\u00A0000\u00A0000 t "
       "(nenhum estabelecimento guarda tanto de um produto; verifique o valor e a unidade)"},
      // Sem unidade, a do produto (ton).
      {{{"nome", "T"}, {"quantidade", 2e7}},
       "campo \"produtos[0].locais[1].quantidade\": quantidade acima de 10\u00A0000\u00A0000 t "
       "(nenhum estabelecimento guarda tanto de um produto; verifique o valor e a unidade)"},
      {{{"nome", kMuito}},
       "campo \"produtos[0].locais[1].nome\": texto longo demais: 5\u00A0001 caracteres "
       "(máximo 5\u00A0000)"},
      {{{"justificacao", kMuito}},
       "campo \"produtos[0].locais[1].justificacao\": texto longo demais: 5\u00A0001 "
       "caracteres (máximo 5\u00A0000)"},
      {{{"quantidade", "muito"}},
       "campo \"produtos[0].locais[1].quantidade\": esperado um número, recebido um texto"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.erro);
    // A valid place goes first so that the bad one sits at index 1, which proves that the path in
    // the message follows the real position. The library turns a brace list into an object only
    // when its elements are pairs starting with a string, so the extra braces make the arrays.
    const Json pedido = {
        {"produtos",
         {{{"unidade", "ton"}, {"locais", {{{"nome", "A"}, {"quantidade", 1}}, caso.local}}}}}};
    auto lido = ConverterRegisto<PedidoCalculo>(pedido);
    ASSERT_FALSE(lido);
    EXPECT_EQ(lido.error().mensagem, caso.erro);
  }
  Json demais = Json::array();
  // The <= adds one entry more than the limit, each of them small, so the refusal can come only
  // from their number.
  for (std::size_t i = 0; i <= kMaximoLocais; ++i) {
    demais.push_back({{"nome", "T"}});
  }
  auto lido = ConverterRegisto<PedidoCalculo>(Json{{"produtos", {{{"locais", demais}}}}});
  ASSERT_FALSE(lido);
  EXPECT_EQ(lido.error().tipo, Erro::Tipo::kGrandeDemais);
}

}  // namespace
}  // namespace kaldro::avaliacao
