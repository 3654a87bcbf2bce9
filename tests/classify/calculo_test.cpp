/*
 * Checks the arithmetic and the exact Portuguese texts of the calculation that turns product
 * quantities into tonnes and then into an establishment level. Small builders make the input
 * items, Calcular turns them into a result, and the tests read its per-item limits and fractions,
 * its group sums, its aggregates and its reasons. The level can come from one item against its own
 * limit, from several items added under one key, or from the addition rule over a group. Warnings
 * and reasons are compared as whole strings in nearly every case, so a change of wording, order or
 * number format fails here too.
 */
#include "classify/calculo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

namespace kaldro::classify {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Expected whenever a volume has no usable density: missing, zero, negative or infinite. The
// conversion then goes on with 1.0 instead of dropping the product.
const std::string kAvisoDensidade =
    "densidade em falta — assumida 1,0 (corrigir para cálculo em massa fiável)";

// Litres go through density to kilograms and then tonnes: 1000 l at 0.79 gives 790 kg, so 0.79 t,
// and 500 ml at 1.2 gives 600 g, so 0.0006 t.
TEST(QuantidadeTon, Casos) {
  struct Caso {
    std::string unidade;
    std::optional<double> densidade;
    double quantidade;
    double toneladas;
    std::string aviso;
  };
  // Units match after trimming and without regard to case, as "KG" and " ton " show, but "t" and
  // "m³" are not accepted and yield 0 t with a warning. In the last case 1e10 × 1e300 exceeds what
  // a double can hold, so the result must be 0 t with a warning rather than infinity.
  const Caso casos[] = {
      {"l", 0.79, 1000, 0.79, ""},
      {"l", std::nullopt, 1000, 1, kAvisoDensidade},
      {"m3", 0.0, 2, 2, kAvisoDensidade},  // densidade 0 não serve
      {"m3", -1.0, 2, 2, kAvisoDensidade},
      {"ml", 1.2, 500, 0.0006, ""},
      {"KG", std::nullopt, 5, 0.005, ""},
      {" ton ", 0.5, 3, 3, ""},  // a densidade não toca nas massas
      {"g", std::nullopt, 2e6, 2, ""},
      {"t", 1.0, 7, 0, "unidade desconhecida: t"},
      {" m³ ", 1.0, 7, 0, "unidade desconhecida:  m³ "},  // o nome tal como veio
      {"l", HUGE_VAL, 1000, 1, kAvisoDensidade},          // densidade infinita não serve
      {"m3", 1e10, 1e300, 0, "quantidade fora do intervalo numérico — considerado 0 t no cálculo"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.unidade);
    QuantidadeConvertida r = QuantidadeTon(c.unidade, c.densidade, c.quantidade);
    // The tolerant comparison is needed because values such as 0.79 and 0.0006 have no exact
    // binary form; the warning is still compared exactly.
    EXPECT_DOUBLE_EQ(r.Toneladas, c.toneladas);
    EXPECT_EQ(r.Aviso, c.aviso);
  }
}

// Builds a part 1 item: the part 2 fields and the note 3 request keep their defaults, so tests set
// only what they examine.
ItemEntrada Item(std::string nome, double q, std::vector<std::string> categorias) {
  ItemEntrada i;
  i.Nome = std::move(nome);
  i.QuantidadeTon = q;
  i.Categorias = std::move(categorias);
  return i;
}

// Adds a part 2 entry with its own limits to a basic item. The limits are two adjacent doubles,
// lower then upper, so swapping them would compile without complaint.
ItemEntrada ItemParte2(std::string nome, double q, std::vector<std::string> categorias,
                       std::string numero, double qinf, double qsup) {
  ItemEntrada i = Item(std::move(nome), q, std::move(categorias));
  i.Parte2Numero = std::move(numero);
  i.Parte2QInf = qinf;
  i.Parte2QSup = qsup;
  return i;
}

TEST(Calcular, SemItensEmJSON) {
  ResultadoEstabelecimento r = Calcular({});
  EXPECT_EQ(r.Nivel, "Não abrangido");
  // Pins the whole serialised shape for an empty establishment: empty lists become null, the three
  // groups are present with zero sums in the order H, P, E, and both notes appear even without
  // products. Later tests index Somas by that order.
  EXPECT_EQ(Json(r).dump(),
            R"j({"itens":null,"somas":[{"grupo":"Saúde (H1–H3)","inf":0.0,"sup":0.0},)j"
            R"j({"grupo":"Físicos (P1–P8)","inf":0.0,"sup":0.0},)j"
            R"j({"grupo":"Ambiente (E1–E2)","inf":0.0,"sup":0.0}],)j"
            R"j("diretosInf":null,"diretosSup":null,"agregados":null,"nivel":"Não abrangido",)j"
            R"j("motivos":null,)j"
            R"j("notas":["Quantidades a considerar: máximas presentes ou passíveis de estarem )j"
            R"j(presentes (nota 3 do Anexo I).","Regra dos 2 % (nota 3): produtos com )j"
            R"j(quantidade ≤ 2 % do limiar inferior aplicável podem ser excluídos do cálculo, )j"
            R"j(se a sua localização não puder desencadear um acidente grave noutro local do )j"
            R"j(estabelecimento. A exclusão é assinalada pelo utilizador no produto, com )j"
            R"j(justificação; os itens elegíveis ficam identificados."]})j");
}

TEST(Calcular, LimiaresPorGrupoEComparacaoDireta) {
  // "e2" must be recognised despite its case, while "XX" is dropped without a warning. With 300 t,
  // E2 (200/500 t) gives 1.5 and 0.6 and P5c (5000/50000 t) gives 0.06 and 0.006. The item's own
  // limits are the smallest ones, 200 and 500.
  ResultadoEstabelecimento r = Calcular({Item("Solvente", 300, {"P5c", "e2", "XX"})});
  ASSERT_EQ(r.Itens.size(), 1u);
  const ItemResultado& i = r.Itens[0];
  EXPECT_EQ(i.Origem, "Parte 1 (P5c, E2)");
  EXPECT_EQ(i.QInfAplicavel, 200);
  EXPECT_EQ(i.QSupAplicavel, 500);
  EXPECT_TRUE(i.ExcedeInf);
  EXPECT_FALSE(i.ExcedeSup);
  EXPECT_FALSE(i.Regra2pc);
  EXPECT_THAT(i.Avisos, IsEmpty());
  EXPECT_DOUBLE_EQ(i.FracoesInf.at("P"), 0.06);
  EXPECT_DOUBLE_EQ(i.FracoesSup.at("P"), 0.006);
  EXPECT_DOUBLE_EQ(i.FracoesInf.at("E"), 1.5);
  EXPECT_DOUBLE_EQ(i.FracoesSup.at("E"), 0.6);
  EXPECT_FALSE(i.FracoesInf.contains("H"));
  EXPECT_THAT(r.DiretosInf, ElementsAre("Solvente"));
  EXPECT_THAT(r.DiretosSup, IsEmpty());
  EXPECT_EQ(r.Nivel, "Nível inferior");
  // Only group E gets an addition reason, since the P sum of 0.06 stays below 1.
  EXPECT_THAT(r.Motivos, ElementsAre("Excedência direta do limiar inferior: Solvente",
                                     "Regra da adição (limiar inferior) no grupo Ambiente (E1–E2): "
                                     "Σq/Qinf = 1,500 ≥ 1"));
  // Frações por ordem de bytes da letra; sempre objetos.
  Json j = i;
  EXPECT_EQ(j["fracoesInf"].dump(), R"({"E":1.5,"P":0.06})");
  EXPECT_TRUE(j["avisos"].is_null());
}

TEST(Calcular, LimiaresInferiorESuperiorTomadosAParte) {
  // O menor inferior vem de H2 (50) e o menor superior de E1 (200): P1a tem 10/50.
  ResultadoEstabelecimento r = Calcular({Item("A", 1, {"E1", "P1a", "H2"})});
  EXPECT_EQ(r.Itens[0].QInfAplicavel, 10);
  EXPECT_EQ(r.Itens[0].QSupAplicavel, 50);
  // Without P1a the limits rise from 10/50 to 50/200, which shows that P1a had set both of them.
  r = Calcular({Item("B", 1, {"E1", "H2"})});
  EXPECT_EQ(r.Itens[0].QInfAplicavel, 50);
  EXPECT_EQ(r.Itens[0].QSupAplicavel, 200);
}

TEST(Calcular, RegraDaAdicaoSemExcedenciaDireta) {
  // H1: 5 / 20 t; H2: 50 / 200 t. 60 % de cada inferior.
  ResultadoEstabelecimento r = Calcular({Item("A", 3, {"H1"}), Item("B", 30, {"H2"})});
  EXPECT_THAT(r.DiretosInf, IsEmpty());
  EXPECT_DOUBLE_EQ(r.Somas[0].Inf, 1.2);
  EXPECT_DOUBLE_EQ(r.Somas[0].Sup, 0.3);
  EXPECT_EQ(r.Nivel, "Nível inferior");
  EXPECT_THAT(r.Motivos, ElementsAre("Regra da adição (limiar inferior) no grupo Saúde "
                                     "(H1–H3): Σq/Qinf = 1,200 ≥ 1"));
}

TEST(Calcular, IgualdadeContaComoAtingir) {
  struct Caso {
    const char* nome;
    std::vector<ItemEntrada> itens;
    std::string nivel;
    std::vector<std::string> motivos;
  };
  // Every comparison is "at least", so 5 t against 5 t counts. An item that reaches the upper
  // limit is not listed again under the lower one, but the addition rule reports both sums. The
  // exact case uses 0.5 + 0.5, which binary holds without error; 24.99 t instead of 25 gives
  // 0.9998 and no level. With the repeated name, 360 t of P8 gives 360/200 = 1.8 and 360/50 = 7.2.
  const Caso casos[] = {
      {"quantidade igual ao limiar inferior",
       {Item("A", 5, {"H1"})},
       "Nível inferior",
       {"Excedência direta do limiar inferior: A",
        "Regra da adição (limiar inferior) no grupo Saúde (H1–H3): Σq/Qinf = 1,000 ≥ 1"}},
      {"quantidade igual ao limiar superior",
       {Item("A", 20, {"H1"})},
       "Nível superior",
       {"Excedência direta do limiar superior: A",
        "Regra da adição (limiar superior) no grupo Saúde (H1–H3): Σq/Qsup = 1,000 ≥ 1",
        "Regra da adição (limiar inferior) no grupo Saúde (H1–H3): Σq/Qinf = 4,000 ≥ 1"}},
      {"soma exatamente 1",
       {Item("A", 2.5, {"H1"}), Item("B", 25, {"H2"})},
       "Nível inferior",
       {"Regra da adição (limiar inferior) no grupo Saúde (H1–H3): Σq/Qinf = 1,000 ≥ 1"}},
      {"logo abaixo", {Item("A", 2.5, {"H1"}), Item("B", 24.99, {"H2"})}, "Não abrangido", {}},
      // Nomes repetidos não se fundem.
      {"nomes repetidos",
       {Item("X", 60, {"P8"}), Item("X", 300, {"P8"})},
       "Nível superior",
       {"Excedência direta do limiar superior: X", "Excedência direta do limiar inferior: X",
        "Regra da adição (limiar superior) no grupo Físicos (P1–P8): Σq/Qsup = 1,800 ≥ 1",
        "Regra da adição (limiar inferior) no grupo Físicos (P1–P8): Σq/Qinf = 7,200 ≥ 1"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    ResultadoEstabelecimento r = Calcular(c.itens);
    EXPECT_EQ(r.Nivel, c.nivel);
    EXPECT_EQ(r.Motivos, c.motivos);
  }
}

TEST(Calcular, Regra2pc) {
  const std::string elegivel =
      "elegível para exclusão pela nota 3 (quantidade ≤ 2 % do limiar inferior) — assinalar "
      "no produto, com justificação, se aplicável";
  // The field regra is eligibility, which depends on the quantity alone; conta turns false only
  // when an eligible item is also asked to be excluded.
  struct Caso {
    const char* nome;
    double q;
    bool excluir;
    std::string justificacao;
    bool regra;
    bool conta;  // entra nas somas
    std::vector<std::string> avisos;
  };
  // For H1 the bound is 2 % of 5 t, so 0.1 t still qualifies and 0.2 t does not. A justification
  // of blanks counts as none, yet the exclusion still applies and only the warning changes; a real
  // one is trimmed before it is quoted.
  const Caso casos[] = {
      {"elegível sem pedido", 0.05, false, "", true, true, {elegivel}},
      {"excluída sem justificação",
       0.05,
       true,
       "  \t",
       true,
       false,
       {"excluído do cálculo ao abrigo da nota 3: 0,05 t ≤ 2 % do limiar inferior aplicável "
        "(5 t) — sem justificação registada (indicar por que razão a localização não pode "
        "desencadear um acidente grave noutro local)"}},
      {"excluída com justificação",
       0.1,
       true,
       "  armário isolado \n",
       true,
       false,
       {"excluído do cálculo ao abrigo da nota 3: 0,1 t ≤ 2 % do limiar inferior aplicável "
        "(5 t) — justificação: armário isolado"}},
      {"exclusão ignorada",
       0.2,
       true,
       "x",
       false,
       true,
       {"exclusão pela nota 3 ignorada: 0,2 t excede 2 % do limiar inferior aplicável (5 t)"}},
      {"quantidade zero nunca é elegível", 0, false, "", false, true, {}},
      {"quantidade zero não pode ser excluída",
       0,
       true,
       "",
       false,
       true,
       {"exclusão pela nota 3 ignorada: 0 t excede 2 % do limiar inferior aplicável (5 t)"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    ItemEntrada e = Item("A", c.q, {"H1"});
    e.ExcluirNota3 = c.excluir;
    e.Justificacao = c.justificacao;
    ResultadoEstabelecimento r = Calcular({e});
    const ItemResultado& i = r.Itens[0];
    EXPECT_EQ(i.Regra2pc, c.regra);
    EXPECT_EQ(i.Avisos, c.avisos);
    // An excluded item has no fraction entry at all, whereas a zero quantity keeps one with the
    // value 0.
    EXPECT_EQ(i.FracoesInf.contains("H"), c.conta);
    // Exact equality works because the expected value comes from the same division by 5.
    EXPECT_EQ(r.Somas[0].Inf, c.conta ? c.q / 5 : 0);
    EXPECT_EQ(i.QInfAplicavel, 5);
  }
}

TEST(Calcular, Regra2pcFormataQuatroAlgarismos) {
  // 1e-5 t abaixo de 2 % de 0.01 t (entrada 23): quatro algarismos significativos, nunca em notação
  // exponencial.
  ItemEntrada e = ItemParte2("MOCA", 0.00012345, {}, "23", 0.01, 0.01);
  e.ExcluirNota3 = true;
  e.Justificacao = "j";
  ResultadoEstabelecimento r = Calcular({e});
  EXPECT_THAT(r.Itens[0].Avisos,
              ElementsAre("excluído do cálculo ao abrigo da nota 3: 0,0001234 t ≤ 2 % do "
                          "limiar inferior aplicável (0,01 t) — justificação: j"));
  // Excluído: também não recebe o aviso de parte 2 sem classificação.
  e.QuantidadeTon = 25000;
  e.Parte2QInf = 1.25e6;
  e.Parte2QSup = 2e6;
  r = Calcular({e});
  EXPECT_THAT(r.Itens[0].Avisos,
              ElementsAre("excluído do cálculo ao abrigo da nota 3: 25\u00A0000 t ≤ 2 % do "
                          "limiar inferior aplicável (1\u00A0250\u00A0000 t) — justificação: j"));
}

TEST(Calcular, Parte2TemPrecedencia) {
  const std::string aviso_clp =
      "substância da parte 2 sem classificação CLP extraída — não entra na regra da adição "
      "(verificar secção 2 da FDS)";
  // H2 alone has a lower limit of 50 t, which 100 t would exceed; the entry's 500 t replaces it.
  // The same limits also divide the fractions, giving 0.2 and 0.02 in both H and P.
  ResultadoEstabelecimento r =
      Calcular({ItemParte2("Metanol", 100, {"H2", "P5c"}, "22", 500, 5000)});
  const ItemResultado& i = r.Itens[0];
  EXPECT_EQ(i.Origem, "Parte 2 (entrada 22)");
  EXPECT_EQ(i.QInfAplicavel, 500);
  EXPECT_EQ(i.QSupAplicavel, 5000);
  EXPECT_FALSE(i.ExcedeInf);
  EXPECT_DOUBLE_EQ(i.FracoesInf.at("H"), 0.2);
  EXPECT_DOUBLE_EQ(i.FracoesInf.at("P"), 0.2);
  EXPECT_DOUBLE_EQ(i.FracoesSup.at("H"), 0.02);
  EXPECT_DOUBLE_EQ(i.FracoesSup.at("P"), 0.02);
  EXPECT_FALSE(i.FracoesInf.contains("E"));
  EXPECT_THAT(i.Avisos, IsEmpty());

  // Assigning r replaces its items, so the reference i must not be used from here on and s is
  // bound afresh. With no known category the item joins no group, but 600 t against 500 t still
  // sets the level.
  r = Calcular({ItemParte2("Metanol", 600, {"ZZ"}, "22", 500, 5000)});
  const ItemResultado& s = r.Itens[0];
  EXPECT_TRUE(s.ExcedeInf);
  EXPECT_THAT(r.DiretosInf, ElementsAre("Metanol"));
  EXPECT_THAT(s.FracoesInf, IsEmpty());
  EXPECT_THAT(s.Avisos, ElementsAre(aviso_clp));
  EXPECT_EQ(r.Somas[0].Inf + r.Somas[1].Inf + r.Somas[2].Inf, 0);
  EXPECT_EQ(r.Nivel, "Nível inferior");
}

TEST(Calcular, GrupoOSoComparacaoDireta) {
  ResultadoEstabelecimento r = Calcular({Item("Carbureto", 150, {"O2"})});
  EXPECT_EQ(r.Itens[0].Origem, "Parte 1 (O2)");
  EXPECT_TRUE(r.Itens[0].ExcedeInf);
  EXPECT_THAT(r.Itens[0].FracoesInf, IsEmpty());
  EXPECT_THAT(r.DiretosInf, ElementsAre("Carbureto"));
  // Group O has no sum of its own, so 150 t of O2 must leave the three existing ones at zero.
  for (const SomaGrupo& s : r.Somas) {
    EXPECT_EQ(s.Inf, 0);
    EXPECT_EQ(s.Sup, 0);
  }
  EXPECT_THAT(r.Motivos, ElementsAre("Excedência direta do limiar inferior: Carbureto"));
}

TEST(Calcular, SemCategoriaAtivaIgnorado) {
  ResultadoEstabelecimento r = Calcular({Item("Água", 1e6, {"X1"}), Item("B", 10, {"H1"})});
  ASSERT_EQ(r.Itens.size(), 2u);
  const ItemResultado& i = r.Itens[0];
  EXPECT_EQ(i.Origem, "Parte 1 ()");
  // Zero here means that no limit applies; a plain "quantity at least limit" test would flag this
  // item, hence the check on ExcedeInf below.
  EXPECT_EQ(i.QInfAplicavel, 0);
  EXPECT_EQ(i.QSupAplicavel, 0);
  EXPECT_FALSE(i.ExcedeInf);
  EXPECT_THAT(i.Avisos, ElementsAre("sem categoria ativa — item ignorado no cálculo"));
  Json j = i;
  // Empty fractions stay an object, unlike empty lists, which become null.
  EXPECT_EQ(j["fracoesInf"], Json::object());
  EXPECT_EQ(j["fracoesSup"], Json::object());
  EXPECT_THAT(r.DiretosInf, ElementsAre("B"));
}

// Uma quantidade negativa ou não finita conta como 0 t, e o aviso di-lo: nunca
// desconta nas somas dos outros produtos.
TEST(Calcular, QuantidadeInvalidaContaComoZero) {
  // If -5000 t were counted, the H sum would be 1.2 - 100 = -98.8 and hide the other two products;
  // a NaN would make every comparison with the limit false.
  for (double q : {-5000.0, -HUGE_VAL, std::nan("")}) {
    SCOPED_TRACE(q);
    ResultadoEstabelecimento r =
        Calcular({Item("A", 30, {"H2"}), Item("B", 30, {"H2"}), Item("Mau", q, {"H2"})});
    EXPECT_EQ(r.Nivel, kNivelInferior);
    EXPECT_DOUBLE_EQ(r.Somas[0].Inf, 1.2);
    EXPECT_EQ(r.Itens[2].QuantidadeTon, 0);
    EXPECT_FALSE(r.Itens[2].ExcedeInf);
    // Only the ends of the text are matched because the middle shows the rejected value, which
    // differs on each pass.
    EXPECT_THAT(r.Itens[2].Avisos, ElementsAre(testing::StartsWith("quantidade inválida (")));
    EXPECT_THAT(r.Itens[2].Avisos[0],
                testing::EndsWith(" t) ignorada — considerado 0 t no cálculo"));
  }
}

// O que está presente no estabelecimento conta junto: várias fichas da mesma
// entrada da parte 2, ou da mesma categoria da parte 1 sem entrada, somam-se
// antes da comparação direta, também fora dos grupos da regra da adição.
TEST(Calcular, AgregadosNaComparacaoDireta) {
  // At 1 t this is within 2 % of the 100 t limit for O2, so the exclusion takes effect. Its weight
  // is chosen to matter: 50 + 49 = 99 t stays below the limit, and counting it would reach 100 t.
  ItemEntrada excluido = Item("Pó", 1, {"O2"});
  excluido.ExcluirNota3 = true;
  excluido.Justificacao = "armazém isolado";
  struct Caso {
    std::string nome;
    std::vector<ItemEntrada> itens;
    std::string nivel;
    std::vector<std::string> motivos;
    // Keys are expected even when the total reaches no limit, since an aggregate is kept as
    // information and gives a reason only on reaching one.
    std::vector<std::string> chaves;  // agregados formados
  };
  // An aggregate needs at least two counted items under one key: Y's H2 forms none, and a zero
  // quantity leaves X alone. Part 2 items group by entry number only, so entries 15 and 16 join
  // neither each other nor O2. Reasons come in a fixed order: single items, then aggregates, then
  // the addition rule.
  const Caso casos[] = {
      {"três fichas da entrada 34 sem categorias",
       {ItemParte2("Gasóleo A", 1000, {}, "34", 2500, 25000),
        ItemParte2("Gasóleo B", 1000, {}, "34", 2500, 25000),
        ItemParte2("Gasóleo C", 1000, {}, "34", 2500, 25000)},
       kNivelInferior,
       {"Excedência direta do limiar inferior somando a entrada 34 da parte 2: Gasóleo A, "
        "Gasóleo B, Gasóleo C (3\u00A0000 t ≥ 2\u00A0500 t)"},
       {"entrada 34 da parte 2"}},
      {"três O2 de 60 t",
       {Item("X", 60, {"O2"}), Item("Y", 60, {"O2", "H2"}), Item("Z", 60, {"O2"})},
       kNivelInferior,
       {"Excedência direta do limiar inferior: Y",
        "Excedência direta do limiar inferior somando a categoria O2: X, Y, Z (180 t ≥ 100 t)",
        "Regra da adição (limiar inferior) no grupo Saúde (H1–H3): Σq/Qinf = 1,200 ≥ 1"},
       {"categoria O2"}},
      {"abaixo do limiar: o agregado fica, sem motivo",
       {Item("X", 40, {"O2"}), Item("Z", 40, {"O2"})},
       kNaoAbrangido,
       {},
       {"categoria O2"}},
      {"cada um atinge o inferior, juntos o superior",
       {Item("X", 300, {"O2"}), Item("Z", 300, {"O2"})},
       kNivelSuperior,
       {"Excedência direta do limiar inferior: X, Z",
        "Excedência direta do limiar superior somando a categoria O2: X, Z (600 t ≥ 500 t)"},
       {"categoria O2"}},
      {"o excluído pela nota 3 não soma",
       {Item("X", 50, {"O2"}), Item("Z", 49, {"O2"}), excluido},
       kNaoAbrangido,
       {},
       {"categoria O2"}},
      {"a quantidade 0 não forma agregado",
       {Item("X", 60, {"O2"}), Item("Z", 0, {"O2"})},
       kNaoAbrangido,
       {},
       {}},
      {"a substância da parte 2 não soma na categoria, nem com outra entrada",
       {Item("X", 60, {"O2"}), ItemParte2("Nomeada", 60, {"O2"}, "15", 100, 500),
        ItemParte2("Outra", 60, {"O2"}, "16", 100, 500)},
       kNaoAbrangido,
       {},
       {}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    ResultadoEstabelecimento r = Calcular(caso.itens);
    EXPECT_EQ(r.Nivel, caso.nivel);
    EXPECT_EQ(r.Motivos, caso.motivos);
    std::vector<std::string> chaves;
    for (const Agregado& a : r.Agregados) {
      chaves.push_back(a.Chave);
    }
    EXPECT_EQ(chaves, caso.chaves);
  }
}

TEST(Calcular, AgregadoEmJSON) {
  // 1500 + 1000 equals the 2500 t limit exactly, so excedeInf must be true; C is alone in its
  // category and forms no aggregate.
  ResultadoEstabelecimento r =
      Calcular({ItemParte2("A", 1500, {}, "34", 2500, 25000),
                ItemParte2("B", 1000, {}, "34", 2500, 25000), Item("C", 1, {"H2"})});
  ASSERT_EQ(r.Agregados.size(), 1u);
  EXPECT_EQ(Json(r)["agregados"].dump(),
            R"j([{"chave":"entrada 34 da parte 2","produtos":["A","B"],"quantidadeTon":2500.0,)j"
            R"j("qInf":2500.0,"qSup":25000.0,"excedeInf":true,"excedeSup":false}])j");
  EXPECT_TRUE(Json(Calcular({}))["agregados"].is_null());
}

TEST(ItemEntrada, JSONIdaEVolta) {
  ItemEntrada e = ItemParte2("N", 1.5, {"H1", "P2"}, "15", 5, 50);
  e.Ficheiro = "f.pdf";
  e.ExcluirNota3 = true;
  e.Justificacao = "j";
  Json j = e;
  EXPECT_EQ(j.dump(),
            R"({"nome":"N","ficheiro":"f.pdf","quantidadeTon":1.5,"categorias":["H1","P2"],)"
            R"("parte2Numero":"15","parte2QInf":5.0,"parte2QSup":50.0,"excluirNota3":true,)"
            R"("justificacao":"j"})");
  auto lido = ConverterRegisto<ItemEntrada>(j);
  ASSERT_TRUE(lido);
  // Comparing the serialised forms covers every written field without needing an equality operator
  // on the type.
  EXPECT_EQ(Json(*lido), j);
  EXPECT_TRUE(Json(ItemEntrada{})["categorias"].is_null());
}

}  // namespace
}  // namespace kaldro::classify
