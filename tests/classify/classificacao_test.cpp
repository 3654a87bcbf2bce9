/*
 * Checks how a safety data sheet becomes a proposal under the two parts of the table: hazard
 * categories in Atribuicoes and numbered entries in Parte2. Most tests build an fds::Extracao by
 * hand, run Classificar and flatten the result to strings, so that one list comparison covers
 * codes, reasons, flags and order together. Two tests start from sheet text and go through
 * fds::ExtrairDeTexto first, so they also depend on the reader. The last ones exercise
 * chaveComFronteira directly and the JSON form. Tests share no state; each case builds its own
 * input.
 */
#include "classify/classificacao.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kaldro::classify {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Builds one component of section 3. The concentration is optional because an unknown one leads to
// a different result: methanol with no range gives entry 22 as uncertain, while 90–100 % gives it
// as active.
fds::Componente Comp(std::string nome, std::string cas,
                     std::optional<std::pair<double, double>> perc,
                     std::vector<std::string> frases = {}) {
  fds::Componente c;
  c.Nome = std::move(nome);
  c.CAS = std::move(cas);
  // TemPerc is set together with the two limits. Without a range all three keep their defaults,
  // and the expected reason then ends at the CAS number, with no "(x–y %)" after it.
  if (perc) {
    c.TemPerc = true;
    c.PercMin = perc->first;
    c.PercMax = perc->second;
  }
  c.FrasesH = std::move(frases);
  return c;
}

// Builds a sheet from phrases, classes and components. The fixed name must match no Parte2 entry:
// several tests expect EhSeveso to be false for an empty list of assignments, and an active entry
// found through the name would turn it true. Tests that need a name, CAS number or physical state
// set those fields afterwards.
fds::Extracao ComFrases(std::vector<std::string> frases, std::vector<std::string> classes = {},
                        std::vector<fds::Componente> componentes = {}) {
  fds::Extracao e;
  e.NomeComercial = "Produto X";
  e.FrasesH = std::move(frases);
  e.ClassesPerigo = std::move(classes);
  e.Componentes = std::move(componentes);
  return e;
}

// "código motivo" por atribuição, com " (ambígua)" no fim quando o é.
std::vector<std::string> Resumo(const Classificacao& c) {
  // The order of the assignments is kept, so a comparison with the expected list also checks the
  // sorting done by Classificar.
  std::vector<std::string> r;
  for (const Atribuicao& a : c.Atribuicoes) {
    r.push_back(a.Codigo + " " + a.Motivo + (a.Ambigua ? " (ambígua)" : ""));
    // Placed in the helper so that each test using it also checks the flag. Ambiguous assignments
    // must pass as well: Ambigua asks for confirmation but does not switch the assignment off. The
    // check is non-fatal, and the code in the message tells which assignment failed.
    EXPECT_TRUE(a.Ativa) << a.Codigo;
  }
  return r;
}

// Each case feeds phrases in a deliberately mixed order where order matters. Reasons for the same
// code are joined with "; " and sorted by phrase: H203, H200, H201 come out as one P1a with H200,
// then H201, then H203. Assignments follow the group order H, P, E, O, whatever the order in the
// sheet.
TEST(Classificar, TabelaDeRegras) {
  // The closing " (ambígua)" is not part of Motivo; Resumo adds it from the flag. The text is
  // expected when no component is shown to be a flammable gas or a category 1 flammable liquid. A
  // component with H225 does not meet that condition, one with h220 does.
  const std::string p3a_precaucao =
      "P3a H222/H223 — assumido P3a por precaução; passar a P3b se comprovado que não contém "
      "gases inflamáveis cat. 1/2 nem líquidos inflamáveis cat. 1 (nota 11.2) (ambígua)";
  // There is no " (ambígua)" here: P5c tells the reader when to move to P5a or P5b, yet the
  // assignment itself counts as settled.
  const std::string p5c_sufixo =
      " (líquido inflamável cat. 2/3) — mudar para P5a se mantido acima do ponto de ebulição, "
      "ou P5b em condições especiais de pressão/temperatura";
  struct Caso {
    const char* nome;
    fds::Extracao e;
    std::vector<std::string> esperado;
  };
  // Some phrases depend on what stands beside them. H300 needs a class to choose between H1 and
  // H2: "ACUTE TOX.2 (oral)" is recognised despite case and spacing, but "Acute Tox 2" without the
  // dot is not, so the result falls back to category 1, marked ambiguous. H301 alone gives an
  // ambiguous H2; with H331 its own reason disappears, and with H311 nothing is left at all.
  const Caso casos[] = {
      {"H300 com Acute Tox. 1", ComFrases({"H300"}, {"Acute Tox. 1"}), {"H1 H300 (Acute Tox. 1)"}},
      {"H300 com Acute Tox. 2",
       ComFrases({"h300"}, {"ACUTE TOX.2 (oral)"}),
       {"H2 H300 (Acute Tox. 2)"}},
      {"classe sem ponto não conta",
       ComFrases({"H300"}, {"Acute Tox 2"}),
       {"H1 H300 — categoria 1 ou 2 não distinguível; assumida cat. 1 (confirmar na secção 2) "
        "(ambígua)"}},
      {"H300 e H330 sem classe, motivos unidos",
       ComFrases({"H330", "H300"}),
       {"H1 H300 — categoria 1 ou 2 não distinguível; assumida cat. 1 (confirmar na secção 2); "
        "H330 — categoria 1 ou 2 não distinguível; assumida cat. 1 (confirmar na secção 2) "
        "(ambígua)"}},
      {"H300 e H330 com Acute Tox. 1",
       ComFrases({"H300", "H330"}, {"Acute Tox. 1"}),
       {"H1 H300 (Acute Tox. 1); H330 (Acute Tox. 1)"}},
      {"classe 1 olhada uma vez para todas as vias",
       ComFrases({"H310", "H300"}, {"Acute Tox. 2", "Acute Tox. 1"}),
       {"H1 H300 (Acute Tox. 1); H310 (Acute Tox. 1)"}},
      {"H2 ambígua deixa de o ser com H331",
       ComFrases({"H300", "H331"}, {"Acute Tox. 2"}),
       {"H2 H300 (Acute Tox. 2); H331 (toxicidade aguda cat. 3, inalação)"}},
      {"H301 sozinha",
       ComFrases({"H301"}),
       {"H2 H301 (toxicidade aguda cat. 3, oral) — abrangida por H2 apenas nas condições da "
        "nota 7 (ambígua)"}},
      {"H301 com H311", ComFrases({"H301", "H311"}), {}},
      {"H301 com H331",
       ComFrases({"H301", "H331"}),
       {"H2 H331 (toxicidade aguda cat. 3, inalação)"}},
      {"H370", ComFrases({"H370"}), {"H3 H370 (STOT SE 1)"}},
      {"explosivos",
       ComFrases({"H203", "H200", "H201", "H204"}),
       {"P1a H200 (explosivo instável); H201 (explosivo); H203 (explosivo)",
        "P1b H204 (explosivo, divisão 1.4) — se não embalado/reembalado passa a P1a (nota 10)"}},
      {"gases inflamáveis",
       ComFrases({"H221", "H220"}),
       {"P2 H220 (gás inflamável); H221 (gás inflamável)"}},
      {"aerossol com componente inflamável",
       ComFrases({"H222"}, {}, {Comp("butano", "106-97-8", {}, {"h220"})}),
       {"P3a H222/H223 com componentes gases inflamáveis cat. 1/2 ou líquidos inflamáveis cat. "
        "1"}},
      {"aerossol sem componente inflamável",
       ComFrases({"H223"}, {}, {Comp("x", "64-17-5", {}, {"H225"})}),
       {p3a_precaucao}},
      {"frase de componente não conta para o produto",
       ComFrases({}, {}, {Comp("x", "74-98-6", {}, {"H220"})}),
       {}},
      {"H270", ComFrases({"H270"}), {"P4 H270 (gás comburente)"}},
      {"H225 e H226: uma P5c pela H225", ComFrases({"H226", "H225"}), {"P5c H225" + p5c_sufixo}},
      {"H226 sozinha", ComFrases({"H226"}), {"P5c H226" + p5c_sufixo}},
      {"H224 e H225",
       ComFrases({"H225", "H224"}),
       {"P5a H224 (líquido inflamável cat. 1)", "P5c H225" + p5c_sufixo}},
      {"peróxidos",
       ComFrases({"H242", "H241", "H240"}),
       {"P6a H240 (autorreativa/peróxido orgânico tipo A); H241 (autorreativa/peróxido "
        "orgânico tipo B)",
        "P6b H242 (autorreativa/peróxido orgânico tipo C–F)"}},
      {"pirofórico e comburentes",
       ComFrases({"H272", "H250", "H271"}),
       {"P7 H250 (pirofórico)", "P8 H271 (comburente cat. 1); H272 (comburente cat. 2/3)"}},
      {"H400 e H410",
       ComFrases({"H410", "H400"}),
       {"E1 H400+H410 (perigoso para o ambiente aquático, agudo 1/crónico 1)"}},
      {"H410 e H411",
       ComFrases({"H411", "H410"}),
       {"E1 H410 (perigoso para o ambiente aquático, agudo 1/crónico 1)",
        "E2 H411 (perigoso para o ambiente aquático, crónico 2)"}},
      {"grupo O",
       ComFrases({"EUH029", "H260", "euh014"}),
       {"O1 EUH014 (reage violentamente com a água)",
        "O2 H260 (em contacto com a água liberta gases inflamáveis, cat. 1)",
        "O3 EUH029 (em contacto com a água liberta gases tóxicos)"}},
      {"ordem por grupo e código",
       ComFrases({"EUH014", "H411", "H225", "H224", "H220", "H370", "H331"}),
       {"H2 H331 (toxicidade aguda cat. 3, inalação)", "H3 H370 (STOT SE 1)",
        "P2 H220 (gás inflamável)", "P5a H224 (líquido inflamável cat. 1)", "P5c H225" + p5c_sufixo,
        "E2 H411 (perigoso para o ambiente aquático, crónico 2)",
        "O1 EUH014 (reage violentamente com a água)"}},
      {"frases que não interessam", ComFrases({"H315", "H319", "H2200", "EUH066"}), {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Classificacao r = Classificar(c.e);
    EXPECT_EQ(Resumo(r), c.esperado);
    // No case here yields an active Parte2 entry, so EhSeveso must follow the assignments alone.
    // An ambiguous one is enough: H301 by itself gives "H2 … (ambígua)" and EhSeveso is true,
    // while H301 with H311 gives an empty list and false.
    EXPECT_EQ(r.EhSeveso, !c.esperado.empty());
  }
}

// A categoria escrita com a via ao lado da frase decide essa frase; sem via,
// a classe olhada uma vez para as três vias (caso da tabela acima).
TEST(Classificar, ToxicidadeAgudaPelaVia) {
  struct Caso {
    const char* nome;
    fds::Extracao e;
    std::vector<std::string> esperado;
  };
  // The class that names the route wins over one without a route. In the first case H330 finds
  // "Acute Tox. 2 (inalação)" and goes to H2, although the routeless "Acute Tox. 1" would have
  // given H1. In the third, the inhalation class says nothing about H310, so the routeless
  // category 1 decides and the result is H1.
  const Caso casos[] = {
      {"inalação cat. 2 com outra classe cat. 1 sem via",
       ComFrases({"H330"}, {"Acute Tox. 1", "Acute Tox. 2 (inalação)"}),
       {"H2 H330 (Acute Tox. 2)"}},
      {"oral cat. 1 e inalação cat. 2",
       ComFrases({"H330", "H300"}, {"Acute Tox. 1 (oral)", "Acute Tox. 2 (inalação)"}),
       {"H1 H300 (Acute Tox. 1)", "H2 H330 (Acute Tox. 2)"}},
      {"via de outra frase: decide a classe sem via",
       ComFrases({"H310"}, {"Acute Tox. 2 (inalação)", "Acute Tox. 1"}),
       {"H1 H310 (Acute Tox. 1)"}},
      {"cutânea cat. 1",
       ComFrases({"H310"}, {"Acute Tox. 1 (cutânea)"}),
       {"H1 H310 (Acute Tox. 1)"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(Resumo(Classificar(c.e)), c.esperado);
  }
}

// Classes escritas na secção 2 sem a advertência de perigo que as exprime.
TEST(Classificar, ClassesSemFrases) {
  // Builds the reason used when a class stands in for a missing phrase. The class is quoted as the
  // sheet wrote it, so the expected text keeps "ACUTE TOX.2 (oral)" and "flam. gas 2" unchanged.
  // The std::string conversions are needed because a string literal and a string_view have no
  // operator+.
  auto sem_frase = [](std::string_view classe, std::string_view descricao) {
    return "classe " + std::string(classe) + " da secção 2, sem a advertência de perigo (" +
           std::string(descricao) + ")";
  };
  // Follows the class reason when no flammable component is known. As in the phrase table, the
  // last word comes from the Ambigua flag through Resumo and not from Motivo.
  const std::string nota_11_2 =
      " — assumido P3a por precaução; passar a P3b se comprovado que não contém gases "
      "inflamáveis cat. 1/2 nem líquidos inflamáveis cat. 1 (nota 11.2) (ambígua)";
  struct Caso {
    const char* nome;
    fds::Extracao e;
    std::vector<std::string> esperado;
  };
  // A class counts when its own phrase is absent, not when the sheet has no phrases at all. With
  // H311 present, "Acute Tox. 3 (inalação)" still gives H2, because H311 speaks of another route;
  // with H331 present the phrase supplies the reason and the class adds nothing. Likewise H226
  // silences "Flam. Liq. 3" but leaves "Aquatic Acute 1" to give E1. Category 3 without a route
  // yields nothing, since the oral route would need other conditions.
  const Caso casos[] = {
      {"ácido dos EUA: comburente e tóxico por inalação",
       ComFrases({}, {"Ox. Liq. 3", "Corrosive to metals", "Acute Tox. 3 (inalação)"}),
       {"H2 " + sem_frase("Acute Tox. 3 (inalação)", "toxicidade aguda cat. 3, inalação"),
        "P8 " + sem_frase("Ox. Liq. 3", "líquido ou sólido comburente")}},
      {"aerossol sem componentes inflamáveis",
       ComFrases({}, {"Aerosol 2"}),
       {"P3a " + sem_frase("Aerosol 2", "aerossol inflamável") + nota_11_2}},
      {"aerossol com propulsor inflamável",
       ComFrases({}, {"Flam. Aerosol 1"}, {Comp("butano", "106-97-8", {{10, 20}}, {"H220"})}),
       {"P3a " + sem_frase("Flam. Aerosol 1", "aerossol inflamável")}},
      {"o rótulo omite a frase do ambiente",
       ComFrases({"H227"}, {"Aquatic Chronic 2"}),
       {"E2 " + sem_frase("Aquatic Chronic 2", "perigoso para o ambiente aquático, crónico 2")}},
      {"a frase do líquido decide; o ambiente vem da classe",
       ComFrases({"H226"}, {"Aquatic Acute 1", "Aquatic Chronic 1", "Flam. Liq. 3"}),
       {"P5c H226 (líquido inflamável cat. 2/3) — mudar para P5a se mantido acima do ponto de "
        "ebulição, ou P5b em condições especiais de pressão/temperatura",
        "E1 " + sem_frase("Aquatic Acute 1", "perigoso para o ambiente aquático, cat. 1")}},
      {"com a frase da classe, decide a frase",
       ComFrases({"H311"}, {"Acute Tox. 3 (inalação)"}),
       {"H2 " + sem_frase("Acute Tox. 3 (inalação)", "toxicidade aguda cat. 3, inalação")}},
      {"frase da mesma classe presente",
       ComFrases({"H331"}, {"Acute Tox. 3 (inalação)"}),
       {"H2 H331 (toxicidade aguda cat. 3, inalação)"}},
      {"oral cat. 3: nota 7",
       ComFrases({}, {"Acute Tox. 3 (oral)"}),
       {"H2 " + sem_frase("Acute Tox. 3 (oral)", "toxicidade aguda cat. 3, oral") +
        " — abrangida por H2 apenas nas condições da nota 7 (ambígua)"}},
      {"oral cat. 3 com cutânea cat. 3",
       ComFrases({}, {"Acute Tox. 3 (oral)", "Acute Tox. 3 (cutânea)"}),
       {}},
      {"cat. 3 sem via não se adivinha", ComFrases({}, {"Acute Tox. 3"}), {}},
      {"cat. 2 sem frase, abreviatura sem ponto",
       ComFrases({}, {"ACUTE TOX.2 (oral)"}),
       {"H2 " + sem_frase("ACUTE TOX.2 (oral)", "toxicidade aguda cat. 2")}},
      {"as outras classes",
       ComFrases({}, {"Expl. 1.4", "STOT SE 1", "Org. Perox. CD", "Pyr. Sol. 1", "Water-react. 1",
                      "Ox. Gas 1", "Flam. Liq. 1", "flam. gas 2"}),
       {"H3 " + sem_frase("STOT SE 1", "STOT SE 1"),
        "P1b " + sem_frase("Expl. 1.4", "explosivo, divisão 1.4"),
        "P2 " + sem_frase("flam. gas 2", "gás inflamável"),
        "P4 " + sem_frase("Ox. Gas 1", "gás comburente"),
        "P5a " + sem_frase("Flam. Liq. 1", "líquido inflamável cat. 1"),
        "P6b " + sem_frase("Org. Perox. CD", "autorreativa/peróxido orgânico tipo C–F"),
        "P7 " + sem_frase("Pyr. Sol. 1", "pirofórico"),
        "O2 " + sem_frase("Water-react. 1", "em contacto com a água liberta gases inflamáveis")}},
      {"explosivo instável e autorreativa B",
       ComFrases({}, {"Unst. Expl", "Self-react. B"}),
       {"P1a " + sem_frase("Unst. Expl", "explosivo"),
        "P6a " + sem_frase("Self-react. B", "autorreativa/peróxido orgânico tipo A/B")}},
      {"classes fora do anexo I",
       ComFrases({}, {"STOT SE 3", "Aquatic Chronic 3", "Press. Gas", "Acute Tox. 4 (oral)",
                      "Flam. Liq. 4", "Skin Corr. 1A"}),
       {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Classificacao r = Classificar(c.e);
    // The long case mixes eight classes and expects H3, P1b, P2, P4, P5a, P6b, P7, O2, so classes
    // go through the same ordering as phrases. When two classes lead to one code, a single
    // assignment remains: "Aquatic Acute 1" and "Aquatic Chronic 1" give one E1, whose reason
    // quotes the first.
    EXPECT_EQ(Resumo(r), c.esperado);
    EXPECT_EQ(r.EhSeveso, !c.esperado.empty());
  }
}

// Sem frases H, os pontos de inflamação e de ebulição propõem a categoria de
// líquido inflamável, a confirmar, sem inventar frases.
TEST(Classificar, LiquidoInflamavelPelosPontosDaFicha) {
  // Common start of the reasons proposed from the temperatures; each case adds its values and the
  // limits they were compared with.
  const std::string sem = "sem advertências de perigo na ficha: ponto de inflamação ";
  struct Caso {
    const char* nome;
    std::optional<double> inflamacao;
    std::optional<double> ebulicao;
    std::string estado;
    std::vector<std::string> esperado;
  };
  // The bands, in the order they are tried: a flash point below 23 °C gives category 2, or
  // category 1 when the boiling point is at most 35 °C; from 23 to 60 °C gives category 3; above
  // 60 °C gives nothing. So -18 with 56 is P5c, and -40 with 30 is P5a. An unread boiling point
  // leaves category 2 and says what would change it. An empty physical state is accepted, but a
  // solid or a liquefied gas is excluded.
  const Caso casos[] = {
      {"cat. 2, ebulição por ler",
       8,
       std::nullopt,
       "Líquido",
       {"P5c " + sem +
        "8,0 °C (< 23 °C), ponto de ebulição não lido; se for ≤ 35 °C passa a cat. 1 (P5a) → "
        "líquido inflamável cat. 2 (confirmar na ficha) (ambígua)"}},
      {"cat. 2, ebulição acima de 35",
       -18,
       56,
       "Líquido",
       {"P5c " + sem +
        "-18,0 °C (< 23 °C), ponto de ebulição 56,0 °C (> 35 °C) → líquido inflamável cat. 2 "
        "(confirmar na ficha) (ambígua)"}},
      {"cat. 1",
       -40,
       30,
       "",
       {"P5a " + sem +
        "-40,0 °C (< 23 °C) e ponto de ebulição 30,0 °C (≤ 35 °C) → líquido inflamável cat. 1 "
        "(confirmar na ficha) (ambígua)"}},
      {"cat. 3 no limite",
       60,
       std::nullopt,
       "Líquido",
       {"P5c " + sem +
        "60,0 °C (23–60 °C) → líquido inflamável cat. 3 (confirmar na ficha) "
        "(ambígua)"}},
      {"acima de 60", 64, 210, "Líquido", {}},
      {"sólido", 20, std::nullopt, "Sólido", {}},
      {"gás liquefeito", -104, -42, "Gás Liquefeito", {}},
      {"sem ponto de inflamação", std::nullopt, 30, "Líquido", {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The temperatures and the state are set after construction because ComFrases does not take
    // them. The list of phrases must stay empty: a single H phrase in the sheet turns this
    // proposal off.
    fds::Extracao e = ComFrases({});
    e.PontoInflamacao = c.inflamacao;
    e.PontoEbulicao = c.ebulicao;
    e.EstadoFisico = c.estado;
    Classificacao r = Classificar(e);
    EXPECT_EQ(Resumo(r), c.esperado);
    // The proposed category and the note on the flash point exclude each other. This holds for the
    // empty results as well: 64 °C gives neither an assignment nor a note.
    EXPECT_THAT(r.Notas, IsEmpty());
    EXPECT_THAT(e.FrasesH, IsEmpty());
  }
  // Com frases H (nenhuma de inflamabilidade) fica a nota 12, sem categoria.
  fds::Extracao e = ComFrases({"H319"});
  // The same 8 °C that gave P5c in the first case above. H319 says nothing about flammability, but
  // its presence shows that the sheet does list hazards, and that is enough to stop the proposal.
  e.PontoInflamacao = 8;
  e.EstadoFisico = "Líquido";
  EXPECT_THAT(Resumo(Classificar(e)), IsEmpty());
  // Uma classe de líquido inflamável já dá P5c: os pontos não juntam outro motivo.
  fds::Extracao classe = ComFrases({}, {"Flam. Liq. 3"});
  // At 40 °C the value lies in the 23–60 °C band and would propose P5c on its own. ElementsAre
  // accepts exactly one element with this exact reason, so a second reason joined with "; " would
  // fail the test.
  classe.PontoInflamacao = 40;
  EXPECT_THAT(Resumo(Classificar(classe)),
              ElementsAre("P5c classe Flam. Liq. 3 da secção 2, sem a advertência de perigo "
                          "(líquido inflamável cat. 2/3)"));
}

TEST(Classificar, AtribuicaoCopiaATabela) {
  Classificacao r = Classificar(ComFrases({"H225"}));
  // The fatal form is needed because the next line takes element 0, which is undefined on an empty
  // vector. The other fields checked below never appear in the strings of Resumo, so this is where
  // the values taken from the table are compared.
  ASSERT_EQ(r.Atribuicoes.size(), 1u);
  const Atribuicao& a = r.Atribuicoes[0];
  EXPECT_EQ(a.Grupo, "P");
  EXPECT_EQ(a.Descricao, "Líquidos inflamáveis cat. 2 ou 3, não classificados em P5a e P5b");
  EXPECT_EQ(a.QInf, 5000);
  EXPECT_EQ(a.QSup, 50000);
  EXPECT_TRUE(a.Ativa);
  EXPECT_FALSE(a.Ambigua);
}

TEST(Classificar, NotaPontoInflamacao) {
  // The number is written with a decimal comma and one decimal place, so the input 23 must appear
  // as "23,0".
  const std::string nota23 =
      "Ponto de inflamação 23,0 °C ≤ 60 °C sem classificação de inflamabilidade: só releva "
      "para P5a/P5b se mantido acima do ponto de ebulição ou em condições especiais (nota 12).";
  struct Caso {
    const char* nome;
    std::optional<double> ponto;
    std::string estado;
    std::vector<std::string> frases;
    std::vector<std::string> notas;
  };
  // The limit of 60 is inclusive: 60 gives the note and 60.5 does not. The value -4.25 has an
  // exact binary form and is a true tie when cut to one decimal; it goes to the even digit, hence
  // "-4,2" and not "-4,3". The state is compared without regard to case, accented letter included.
  // H226 removes the note because the product is already classified as flammable.
  const Caso casos[] = {
      {"líquido a 23", 23, "Líquido", {"H319"}, {nota23}},
      {"estado noutra caixa", 23, "LÍQUIDO", {"H319"}, {nota23}},
      {"exatamente 60, arredondado a uma casa",
       60,
       "líquido",
       {"H319"},
       {"Ponto de inflamação 60,0 °C ≤ 60 °C sem classificação de inflamabilidade: só releva "
        "para P5a/P5b se mantido acima do ponto de ebulição ou em condições especiais (nota 12)."}},
      {"negativo",
       -4.25,
       "Líquido",
       {"H319"},
       {"Ponto de inflamação -4,2 °C ≤ 60 °C sem classificação de inflamabilidade: só releva "
        "para P5a/P5b se mantido acima do ponto de ebulição ou em condições especiais (nota 12)."}},
      {"acima de 60", 60.5, "Líquido", {}, {}},
      {"sólido", 23, "Sólido", {}, {}},
      {"sem ponto", std::nullopt, "Líquido", {}, {}},
      {"já classificado inflamável", 23, "Líquido", {"H226"}, {}},
      // Sem frases H, a categoria proposta pelos pontos da ficha substitui a nota.
      {"sem frases H", 23, "Líquido", {}, {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    fds::Extracao e = ComFrases(c.frases);
    e.PontoInflamacao = c.ponto;
    e.EstadoFisico = c.estado;
    Classificacao r = Classificar(e);
    EXPECT_EQ(r.Notas, c.notas);
    // A nota não torna o produto relevante.
    EXPECT_EQ(r.EhSeveso, !r.Atribuicoes.empty());
  }
}

// Flattens Parte2 to "number state reason", keeping the order. The check inside requires exactly
// one of Ativa and Incerta to be true; without it, a candidate with both flags set would simply
// read as "ativa".
std::vector<std::string> ResumoParte2(const Classificacao& c) {
  std::vector<std::string> r;
  for (const CandidatoParte2& p : c.Parte2) {
    EXPECT_NE(p.Ativa, p.Incerta) << p.Numero;
    r.push_back(p.Numero + (p.Ativa ? " ativa " : " incerta ") + p.Motivo);
  }
  return r;
}

// The sheets here carry no phrases, classes or temperatures, so the first part of the table stays
// empty and EhSeveso depends on these entries alone.
TEST(Classificar, Parte2) {
  struct Caso {
    const char* nome;
    std::string cas;
    std::string comercial;
    std::vector<fds::Componente> componentes;
    std::vector<std::string> esperado;
  };
  // Candidates come from the product's CAS number, then its name, then its components, and an
  // entry already taken is not repeated: methanol found all three ways gives one entry 22 with the
  // CAS reason. For a component the lower limit decides. Methanol is active from 90 %, uncertain
  // at 40 %. Hydrazine must exceed 5 %, so 5–10 % is uncertain and 5.5–10.25 % is active. Entry 5
  // stays uncertain even at 95 %. Percentages keep four significant digits: 12.3456 becomes
  // "12,35".
  const Caso casos[] = {
      {"CAS do produto", "67-56-1", "Solvente", {}, {"22 ativa CAS do produto 67-56-1"}},
      {"mesma entrada pelo nome e componente não repete",
       "67-56-1",
       "Metanol técnico",
       {Comp("metanol", "67-56-1", std::make_pair(99.0, 100.0))},
       {"22 ativa CAS do produto 67-56-1"}},
      {"nome: metano rejeitado pela fronteira",
       "",
       "METANOL 99,9%",
       {},
       {"22 ativa nome do produto corresponde a «Metanol»"}},
      {"nome com acentos normalizado",
       "",
       "Álcool Metílico",
       {},
       {"22 ativa nome do produto corresponde a «Metanol»"}},
      {"chave colada a letras não conta", "", "Hipocloroso", {}, {}},
      {"chave com fronteira depois de falhar",
       "",
       "clorofila/cloro",
       {},
       {"10 ativa nome do produto corresponde a «Cloro»"}},
      {"nitrato de amónio pelo nome: incertas",
       "",
       "Nitrato de Amónio 34,5%",
       {},
       {"1 incerta nome do produto corresponde a «Nitrato de amónio (adubos capazes de "
        "decomposição espontânea — nota 13)»",
        "2 incerta nome do produto corresponde a «Nitrato de amónio (qualidade para adubos — "
        "nota 14)»",
        "3 incerta nome do produto corresponde a «Nitrato de amónio (pureza técnica — nota "
        "15)»",
        "4 incerta nome do produto corresponde a «Nitrato de amónio (matérias off-specs e "
        "adubos que não cumpram o ensaio de detonação — nota 16)»"}},
      {"formaldeído 30–50 %",
       "",
       "Solução X",
       {Comp("formaldeído", "50-00-0", std::make_pair(30.0, 50.0))},
       {"14 incerta componente formaldeído CAS 50-00-0 (30–50 %)"}},
      {"formaldeído 95–100 %",
       "",
       "Solução X",
       {Comp("formaldeído", "50-00-0", std::make_pair(95.0, 100.0))},
       {"14 ativa componente formaldeído CAS 50-00-0 (95–100 %)"}},
      {"metanol a 40 %",
       "",
       "Tinta",
       {Comp("metanol", "67-56-1", std::make_pair(40.0, 40.0))},
       {"22 incerta componente metanol CAS 67-56-1 (40–40 %)"}},
      {"metanol a ≥ 90 %",
       "",
       "Tinta",
       {Comp("metanol", "67-56-1", std::make_pair(90.0, 100.0))},
       {"22 ativa componente metanol CAS 67-56-1 (90–100 %)"}},
      {"componente sem percentagem",
       "",
       "Tinta",
       {Comp("metanol", "67-56-1", std::nullopt)},
       {"22 incerta componente metanol CAS 67-56-1"}},
      {"entrada a confirmar nunca ativa por componente",
       "",
       "Adubo",
       {Comp("nitrato de potássio", "7757-79-1", std::make_pair(95.0, 100.0))},
       {"5 incerta componente nitrato de potássio CAS 7757-79-1 (95–100 %)"}},
      {"cancerígeno a 5 % exatos",
       "",
       "Mistura",
       {Comp("hidrazina", "302-01-2", std::make_pair(5.0, 10.0))},
       {"33 incerta componente hidrazina CAS 302-01-2 (5–10 %)"}},
      {"cancerígeno acima de 5 %",
       "",
       "Mistura",
       {Comp("hidrazina", "302-01-2", std::make_pair(5.5, 10.25))},
       {"33 ativa componente hidrazina CAS 302-01-2 (5,5–10,25 %)"}},
      {"percentagens com quatro algarismos, sem expoente",
       "",
       "Mistura",
       {Comp("", "107-30-2", std::make_pair(0.00001234, 12.3456))},
       {"33 incerta componente  CAS 107-30-2 (0,00001234–12,35 %)"}},
      {"ordem: CAS, nome, componentes",
       "7782-50-5",
       "Gasóleo",
       {Comp("a", "7664-41-7", std::make_pair(99.0, 100.0)), Comp("b", "00-00-0", std::nullopt)},
       {"10 ativa CAS do produto 7782-50-5",
        "34c ativa nome do produto corresponde a «Produtos petrolíferos — gasóleos (incluindo "
        "motores diesel, fuelóleos domésticos e gasóleos de mistura)»",
        "35 ativa componente a CAS 7664-41-7 (99–100 %)"}},
      {"combustível de marca pelo CAS do componente",
       "",
       "Marca Z Premium",
       {Comp("Combustíveis para motores diesel", "68334-30-5", std::make_pair(93.0, 100.0))},
       {"34c ativa componente Combustíveis para motores diesel CAS 68334-30-5 (93–100 %)"}},
      {"nada",
       "",
       "Água desmineralizada",
       {Comp("água", "7732-18-5", std::make_pair(100.0, 100.0))},
       {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Starts from an empty Extracao instead of ComFrases, so that the trade name is the one given
    // by the case, including the cases where it is empty.
    fds::Extracao e;
    e.CASProduto = c.cas;
    e.NomeComercial = c.comercial;
    e.Componentes = c.componentes;
    Classificacao r = Classificar(e);
    EXPECT_EQ(ResumoParte2(r), c.esperado);
    bool alguma_ativa = false;
    for (const CandidatoParte2& p : r.Parte2) {
      alguma_ativa = alguma_ativa || p.Ativa;
    }
    // Unlike an ambiguous assignment, an uncertain candidate does not make the product relevant.
    // Formaldehyde at 30–50 % proposes entry 14 but leaves EhSeveso false; at 95–100 % the same
    // entry is active and EhSeveso is true.
    EXPECT_EQ(r.EhSeveso, alguma_ativa);
  }
}

// Uma substância designada conta só na sua entrada; o estado físico decide o
// cloreto de hidrogénio e tira o amoníaco em solução.
TEST(Classificar, Parte2DaSubstanciaDesignada) {
  struct Caso {
    const char* nome;
    std::string cas;
    std::string comercial;
    std::vector<std::string> frases;
    std::string estado;
    std::vector<fds::Componente> componentes;
    std::vector<std::string> esperado;
  };
  // Ammonia carries H221, H280 and a liquefied state, which on their own would lead to entry 18;
  // because it is found as entry 35, entry 18 must not appear beside it. Hydrogen chloride is
  // active when the state is a liquefied gas and uncertain when it is a liquid. The state is
  // quoted in the reason when the product's CAS led there, but not when a component did. Ammonia
  // named in a liquid without a gas phrase remains, marked as something to confirm.
  const Caso casos[] = {
      {"amoníaco, gás inflamável liquefeito, não também na 18",
       "7664-41-7",
       "Amoníaco",
       {"H221", "H280", "H314", "H331", "H410"},
       "Gás Liquefeito",
       {},
       {"35 ativa CAS do produto 7664-41-7"}},
      {"óxido de etileno pelo componente, não também na 18",
       "",
       "Gás esterilizante EO",
       {"H220", "H280", "H350"},
       "Gás Liquefeito",
       {Comp("óxido de etileno", "75-21-8", std::make_pair(99.9, 100.0))},
       {"20 ativa componente óxido de etileno CAS 75-21-8 (99,9–100 %)"}},
      {"cloreto de hidrogénio dito gás liquefeito",
       "7647-01-0",
       "Cloreto de hidrogénio",
       {"H280", "H314", "H331"},
       "Gás Liquefeito",
       {},
       {"16 ativa CAS do produto 7647-01-0 e estado físico gás liquefeito"}},
      {"ácido clorídrico em solução",
       "7647-01-0",
       "Ácido clorídrico 33 %",
       {"H290", "H314", "H335"},
       "Líquido",
       {},
       {"16 incerta CAS do produto 7647-01-0"}},
      {"cloreto de hidrogénio pelo componente, gás liquefeito",
       "",
       "HCl 2.8",
       {"H280", "H314", "H331"},
       "Gás Liquefeito",
       {Comp("cloreto de hidrogénio", "7647-01-0", std::make_pair(99.8, 100.0))},
       {"16 ativa componente cloreto de hidrogénio CAS 7647-01-0 (99,8–100 %)"}},
      {"amoníaco em solução",
       "",
       "Solução de amoníaco 25 %",
       {"H314", "H335", "H400"},
       "Líquido",
       {},
       {"35 incerta nome do produto corresponde a «Amoníaco anidro» — estado físico lido "
        "«Líquido» sem advertência de gás: confirmar que é a substância e não uma solução ou "
        "mistura"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    fds::Extracao e = ComFrases(c.frases, {}, c.componentes);
    e.CASProduto = c.cas;
    e.NomeComercial = c.comercial;
    e.EstadoFisico = c.estado;
    // Only Parte2 is compared. Phrases such as H331 also produce assignments in these cases, but
    // those are covered by the rule table.
    EXPECT_EQ(ResumoParte2(Classificar(e)), c.esperado);
  }
}

// Um nome comercial que não se leu (o nome do ficheiro no seu lugar) nunca decide uma entrada.
TEST(Classificar, Parte2NuncaPeloNomeDoFicheiro) {
  fds::Extracao e = ComFrases({"H220", "H280"});
  e.NomeComercial = "propano";
  // The state must not say liquefied. With "Gás Liquefeito", H220 and H280 would reach entry 18
  // without any name, and the expectation of an empty list would fail for a reason unrelated to
  // the flag.
  e.EstadoFisico = "Gasoso";
  e.NomeComercialDoFicheiro = true;
  EXPECT_THAT(Classificar(e).Parte2, IsEmpty());
  // Everything else stays the same between the two calls, so the appearance of entry 18 can come
  // only from this flag.
  e.NomeComercialDoFicheiro = false;
  EXPECT_THAT(ResumoParte2(Classificar(e)),
              ElementsAre("18 ativa nome do produto corresponde a «Gases inflamáveis liquefeitos, "
                          "categoria 1 ou 2 (incluindo GPL) e gás natural (ver nota 19)»"));
}

// Os nomes das entradas nas línguas das fichas; a chave dentro de outra maior
// é a maior; hidrogénio, gases inflamáveis e oxigénio pelo nome só com a
// advertência do gás.
TEST(Classificar, Parte2PeloNomeNaLinguaDaFicha) {
  struct Caso {
    std::string comercial;
    std::vector<std::string> frases;
    std::string estado;
    std::vector<std::string> numeros;  // ativas; as incertas com " ?"
  };
  // Phrases shared by the cases that need a flammable gas under pressure. They do not decide the
  // entry by themselves: Propylene has the state "Gasoso", so its entry 18 has to come from the
  // name, because the rule based on phrases also wants a sign of liquefaction.
  const std::vector<std::string> gas_liquefeito = {"H220", "H280"};
  // Longer keys hide the shorter ones inside them: "Ethylene oxide" is 20 and not 18, "Sulfuro de
  // hidrógeno" is 37 and not 15. The phrases then confirm or reject the name. "Sauerstoff
  // technisch" with H270 is entry 25, while synthetic air that mentions oxygen but has only H280
  // gives nothing. "Butan-2-on" has liquid phrases and is dropped; "Propane-1,2-diol" has none to
  // contradict the name and is kept as uncertain.
  const Caso casos[] = {
      {"Benzin Super E10", {"H224", "H304", "H411"}, "Líquido", {"34a"}},
      {"Unleaded Gasoline 95", {"H224", "H304"}, "Líquido", {"34a"}},
      {"Gasolie EN 590", {"H226", "H304", "H411"}, "Líquido", {"34c"}},
      {"Dieselkraftstoff B7", {"H226", "H304", "H411"}, "Líquido", {"34c"}},
      {"Heizöl EL schwefelarm", {"H226", "H304"}, "Líquido", {"34c"}},
      {"Light fuel oil", {"H226", "H304"}, "Líquido", {"34c"}},
      {"Zware stookolie", {"H332", "H350", "H410"}, "Líquido", {"34d"}},
      {"Kerosene Jet A-1", {"H226", "H304"}, "Líquido", {"34b"}},
      {"Propan", gas_liquefeito, "Gás Liquefeito", {"18"}},
      {"Propylene", gas_liquefeito, "Gasoso", {"18"}},
      {"Propano comercial", gas_liquefeito, "Gás Liquefeito", {"18"}},
      {"Ethylene oxide", gas_liquefeito, "Gás Liquefeito", {"20"}},
      {"Óxido de propileno", {"H224", "H350"}, "Líquido", {"21"}},
      {"Sulfuro de hidrógeno", {"H220", "H280", "H330", "H400"}, "Gás Liquefeito", {"37"}},
      {"Ammoniak, wasserfrei", {"H221", "H280", "H331"}, "Gás Liquefeito", {"35"}},
      {"Wasserstoff 5.0", gas_liquefeito, "Gasoso", {"15"}},
      {"Sauerstoff technisch", {"H270", "H280"}, "Gasoso", {"25"}},
      {"Methanol", {"H225", "H301", "H311", "H331", "H370"}, "Líquido", {"22"}},
      // A chave no nome não é a substância.
      {"Peróxido de hidrogénio 35 %", {"H302", "H318"}, "Líquido", {}},
      {"Hydrogen peroxide 50 %", {"H271", "H302", "H314"}, "Líquido", {}},
      {"Butan-2-on", {"H225", "H319", "H336"}, "Líquido", {}},
      {"Ar sintético com 21 % de oxigénio", {"H280"}, "Gasoso", {}},
      {"Essence de citron", {"H226", "H304"}, "Líquido", {}},
      // Sem frase H nenhuma, fica a confirmar.
      {"Propane-1,2-diol", {}, "Líquido", {"18 ?"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.comercial);
    fds::Extracao e = ComFrases(c.frases);
    e.NomeComercial = c.comercial;
    e.EstadoFisico = c.estado;
    std::vector<std::string> numeros;
    // Parte2 is a data member, so binding it here keeps the whole temporary result alive for the
    // loop. An accessor returning a reference would not do that before C++23.
    for (const CandidatoParte2& p : Classificar(e).Parte2) {
      numeros.push_back(p.Numero + (p.Ativa ? "" : " ?"));
    }
    EXPECT_EQ(numeros, c.numeros);
  }
}

// Entrada 18 sem nome nem CAS: um gás inflamável liquefeito (isobutano) chega
// lá pelas frases H220/H221 + H280 e pelo estado físico, como o GPL pelo nome.
TEST(Classificar, GasInflamavelLiquefeitoPelasFrases) {
  struct Caso {
    const char* nome;
    std::vector<std::string> frases;
    std::string estado;
    std::vector<std::string> esperado;
    // Last and with a default, so that the cases that do not depend on section 2 can leave it out.
    std::vector<std::string> classes = {};
  };
  const std::string entrada18 =
      "18 ativa H220 + H280 e estado físico gás liquefeito (gás inflamável liquefeito)";
  // Three things are needed together: H220 or H221, then H280, and a sign that the gas is
  // liquefied. That sign may be the physical state, in either case, or the class "Press. Gas
  // (Liq.)"; the reason names the one that was used. "Press. Gas (Comp.)" does not serve, and the
  // aerosol phrases H222 and H229 do not replace the gas ones.
  const Caso casos[] = {
      {"isobutano", {"H220", "H280"}, "Gás Liquefeito", {entrada18}},
      {"H221",
       {"H221", "H280"},
       "gás liquefeito",
       {"18 ativa H221 + H280 e estado físico gás liquefeito (gás inflamável liquefeito)"}},
      {"gás comprimido", {"H220", "H280"}, "Gasoso", {}},
      {"sem H280", {"H220"}, "Gás Liquefeito", {}},
      {"aerossol", {"H222", "H229"}, "Gasoso", {}},
      // A linha do estado diz só "Gás"; a 2.1 diz que é liquefeito.
      {"liquefeito pela classe",
       {"H220", "H280"},
       "Gasoso",
       {"18 ativa H220 + H280 e classe gás liquefeito na secção 2 (gás inflamável liquefeito)"},
       {"Flam. Gas 1", "Press. Gas (Liq.)"}},
      {"comprimido pela classe", {"H220", "H280"}, "Gasoso", {}, {"Press. Gas (Comp.)"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    fds::Extracao e;
    // A name that matches no entry, with no CAS number and no components, leaves the phrases as
    // the one way to reach entry 18.
    e.NomeComercial = "Gás propelente A-108";
    e.FrasesH = c.frases;
    e.EstadoFisico = c.estado;
    e.ClassesPerigo = c.classes;
    EXPECT_EQ(ResumoParte2(Classificar(e)), c.esperado);
  }
  // Pelo nome (GPL) a entrada já está tomada e não se repete.
  fds::Extracao gpl;
  // This sheet satisfies both routes to entry 18. The name is tried before the phrases, so the
  // single candidate must carry the name as its reason.
  gpl.NomeComercial = "GPL Propano";
  gpl.FrasesH = {"H220", "H280"};
  gpl.EstadoFisico = "Gás Liquefeito";
  auto r = ResumoParte2(Classificar(gpl));
  ASSERT_EQ(r.size(), 1u);
  EXPECT_TRUE(r[0].starts_with("18 ativa nome do produto")) << r[0];
}

// Do texto da ficha à proposta: o que antes se perdia na leitura muda o nível.
TEST(Classificar, DoTextoDaFicha) {
  // Assembles a minimal sheet from the text of sections 1, 2 and 9 and runs it through the reader.
  // Section 3 is left empty, so no component can influence the result; each test below depends on
  // the trade name, the hazard text and the physical state.
  auto ficha = [](std::string_view s1, std::string_view s2, std::string_view s9) {
    std::string t = "FICHA DE DADOS DE SEGURANÇA (REACH)\nSECÇÃO 1: Identificação\n";
    t.append(s1).append("\nSECÇÃO 2: Identificação dos perigos\n").append(s2);
    t.append("\nSECÇÃO 3: Composição\n\nSECÇÃO 9: Propriedades físicas e químicas\n");
    t.append(s9).append("\n");
    return fds::ExtrairDeTexto("f.pdf", t);
  };
  // Isobutano: sem chave de nome nem CAS na tabela, entra na 18 pelas frases e estado.
  Classificacao iso = Classificar(ficha("Nome comercial: Propelente A-31",
                                        "Flam. Gas 1 H220; Press. Gas (Liq.) H280",
                                        "Estado físico: gás liquefeito"));
  ASSERT_EQ(iso.Parte2.size(), 1u);
  EXPECT_EQ(iso.Parte2[0].Numero, "18");
  EXPECT_TRUE(iso.Parte2[0].Ativa);
  // Classe por extenso: H310 com "categoria 1" é H1 sem ambiguidade.
  Classificacao tox = Classificar(ficha("Nome comercial: Biocida X",
                                        "Toxicidade aguda (cutânea), categoria 1\nH310 Mortal em "
                                        "contacto com a pele.",
                                        "Estado físico: líquido"));
  ASSERT_EQ(tox.Atribuicoes.size(), 1u);
  EXPECT_EQ(tox.Atribuicoes[0].Codigo, "H1");
  // The code alone would prove little: an acute toxicity phrase whose category cannot be read also
  // falls back to H1, but as ambiguous. The flag and the reason "H310 (Acute Tox. 1)" show that
  // the category written out in words was really read.
  EXPECT_FALSE(tox.Atribuicoes[0].Ambigua);
  EXPECT_EQ(tox.Atribuicoes[0].Motivo, "H310 (Acute Tox. 1)");
  // A categoria ao lado de cada frase decide essa frase, também em abreviatura.
  Classificacao vias = Classificar(ficha("Nome comercial: Fumigante Z",
                                         "Acute Tox. 1 H310\nToxicidade aguda - Inalação "
                                         "Categoria 2 H330: Mortal por inalação.",
                                         "Estado físico: gás liquefeito"));
  // Two assignments are expected because each phrase keeps the category next to it. If category 1
  // were applied to both routes, H310 and H330 would be joined in a single H1 and this check would
  // stop the test before index 1 is used.
  ASSERT_EQ(vias.Atribuicoes.size(), 2u);
  EXPECT_EQ(vias.Atribuicoes[0].Motivo, "H310 (Acute Tox. 1)");
  EXPECT_EQ(vias.Atribuicoes[1].Codigo, "H2");
  EXPECT_EQ(vias.Atribuicoes[1].Motivo, "H330 (Acute Tox. 2)");
  // Códigos estragados pelo OCR: "HZ25" é H225 e leva a P5c.
  Classificacao ocr = Classificar(
      ficha("Nome comercial: Diluente Y", "Flam. Liq. 2 HZ25; EUHO66", "Estado físico: líquido"));
  // The phrase and the class "Flam. Liq. 2" describe the same hazard and must give one assignment,
  // not two. The damaged EUH066 leads to no category.
  ASSERT_EQ(ocr.Atribuicoes.size(), 1u);
  EXPECT_EQ(ocr.Atribuicoes[0].Codigo, "P5c");
}

// Cada entrada da parte 2 leva a fonte do valor da ficha que a propôs: o nome,
// o CAS do produto, um componente, a frase H do gás liquefeito.
TEST(Classificar, FontesDaParte2) {
  // Methanol at 1–3 % is far below the 90 % limit, so its entry 22 is only uncertain; it is still
  // expected to have a source. Benzene is listed too but leads to no entry.
  const std::string texto =
      "FICHA DE DADOS DE SEGURANÇA (REACH)\nSECÇÃO 1: Identificação\n"
      "Nome comercial: Gasolina sem chumbo 95\n"
      "SECÇÃO 2: Identificação dos perigos\nFlam. Liq. 1 H224 Carc. 1B H350\n"
      "SECÇÃO 3: Composição\nBenzeno  71-43-2  < 1 %\nMetanol  67-56-1  1 - 3 %\n"
      "SECÇÃO 9: Propriedades físicas e químicas\nEstado físico: líquido\n";
  const fds::Extracao e = fds::ExtrairDeTexto("g.pdf", texto);
  // Filled by Classificar with the entry number as key, such as "34a". The caller owns the map and
  // passes its address; the argument is optional.
  std::map<std::string, fds::Fonte> fontes;
  const Classificacao c = Classificar(e, &fontes);
  std::vector<std::string> obtido;
  for (const CandidatoParte2& p : c.Parte2) {
    // Uses find because operator[] would insert an empty source for a missing number, and the size
    // comparison further down would then pass without meaning anything.
    auto f = fontes.find(p.Numero);
    obtido.push_back(p.Numero + " " +
                     (f == fontes.end()
                          ? "sem fonte"
                          : std::to_string(f->second.Seccao) + ": " + f->second.Linha));
  }
  EXPECT_THAT(obtido, ElementsAre("34a 1: Nome comercial: Gasolina sem chumbo 95",
                                  "22 3: Metanol 67-56-1 1 - 3 %"));
  // Every entry was looked up above; equal sizes add that the map holds no source for an entry
  // that was not proposed. The quoted lines have their runs of spaces reduced to one, as in
  // "Metanol 67-56-1 1 - 3 %".
  EXPECT_EQ(fontes.size(), c.Parte2.size());
  // Sem quem peça as fontes, a classificação é a mesma.
  EXPECT_EQ(Json(Classificar(e)), Json(c));
}

// Um adubo de nitrato de amónio com o teor de azoto no nome aponta a uma só
// entrada (notas 13 a 15), sempre a confirmar.
TEST(Classificar, NitratoDeAmonioPeloTeorDeAzoto) {
  struct Caso {
    std::string comercial;
    std::vector<std::string> numeros;
  };
  // The nitrogen content is recognised when the N stands after the percentage ("33,5 % N") or
  // before it ("N 27 %"). At 27 and 33.5 the entry is 2, at 20.5 it is 1, and the word "técnico"
  // leads to 3 even at 26 %. Without the N, 34.5 % cannot choose, and all four entries remain.
  const Caso casos[] = {
      {"Adubo Nitrato de Amónio 33,5 % N", {"2"}},
      {"Nitrato de amónio cálcico N 27 %", {"2"}},
      {"Adubo nitrato de amónio 20,5 % N", {"1"}},
      {"Nitrato de Amónio técnico 26 % N", {"3"}},
      {"Nitrato de Amónio 34,5%", {"1", "2", "3", "4"}},  // pureza, não azoto
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.comercial);
    fds::Extracao e;
    e.NomeComercial = c.comercial;
    Classificacao r = Classificar(e);
    std::vector<std::string> numeros;
    for (const CandidatoParte2& p : r.Parte2) {
      numeros.push_back(p.Numero);
      EXPECT_TRUE(p.Incerta);
    }
    EXPECT_EQ(numeros, c.numeros);
    // Narrowing four entries to one does not make the remaining one active, so EhSeveso stays
    // false in each case.
    EXPECT_FALSE(r.EhSeveso);
  }
}

TEST(Classificar, CandidatoCopiaAEntrada) {
  fds::Extracao e;
  // Formaldehyde applies from a concentration of 90 %, which a CAS number alone cannot show. The
  // entry is therefore uncertain even though the product's own number matched, whereas for
  // methanol the same kind of match is active.
  e.CASProduto = "50-00-0";
  Classificacao r = Classificar(e);
  ASSERT_EQ(r.Parte2.size(), 1u);
  const CandidatoParte2& p = r.Parte2[0];
  EXPECT_EQ(p.Nome, "Formaldeído (concentração ≥ 90 %)");
  EXPECT_EQ(p.QInf, 5);
  EXPECT_EQ(p.QSup, 50);
  EXPECT_EQ(p.Nota, "aplicável apenas com concentração ≥ 90 %");
  EXPECT_FALSE(p.Ativa);
  EXPECT_TRUE(p.Incerta);
  EXPECT_FALSE(r.EhSeveso);
}

TEST(ChaveComFronteira, Casos) {
  struct Caso {
    std::string texto;
    std::vector<std::string> chaves;
    bool esperado;
  };
  // A key counts when neither neighbour is an ASCII letter or digit, and one matching key is
  // enough. In "yx-x-x" the first "x-x" starts at 1 and fails because of the "y"; the search goes
  // on from 4, where only "-x" is left, so the answer is false. In "x-x-x" the first occurrence
  // starts the text and is followed by "-", so it is true. In "jet-a1" the digit blocks the key;
  // in "jet-a 1" the space allows it.
  const Caso casos[] = {
      {"cloro", {"cloro"}, true},
      {"acido cloro-acetico", {"cloro"}, true},
      {"hipoclorito", {"cloro"}, false},
      {"cloros", {"cloro"}, false},
      // Recomeça no fim da ocorrência falhada: a ocorrência sobreposta em 3–6,
      // essa com fronteira, nunca é vista.
      {"yx-x-x", {"x-x"}, false},
      {"x-x-x", {"x-x"}, true},
      {"xcloro cloro", {"cloro"}, true},
      {"2cloro", {"cloro"}, false},
      {"cloro_x", {"cloro"}, true},  // "_" não é letra nem algarismo
      {"ácloro", {"cloro"}, true},   // byte de carácter multibyte é fronteira
      {"cloroé", {"cloro"}, true},
      {"metanol", {"metano"}, false},
      {"gas metano", {"gpl", "metano"}, true},
      {"", {"cloro"}, false},
      {"jet-a1", {"jet a", "jet-a"}, false},
      {"jet-a 1", {"jet a", "jet-a"}, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(chaveComFronteira(c.texto, c.chaves), c.esperado);
  }
}

TEST(Classificar, FichaSemNadaEmJSON) {
  Classificacao r = Classificar(ComFrases({"H315"}));
  // Empty lists are written as null, not as []. The exact text also fixes the order of the keys,
  // which is not alphabetical: "parte2" comes before "ehSeveso".
  EXPECT_EQ(Json(r).dump(), R"({"atribuicoes":null,"parte2":null,"ehSeveso":false,"notas":null})");
}

TEST(Classificacao, JSONIdaEVolta) {
  // The two phrases and the CAS number together fill both parts: P5c and E2 among the assignments,
  // entry 22 in Parte2. P sorts before E, which is why index 0 below is P5c.
  fds::Extracao e = ComFrases({"H225", "H411"});
  e.CASProduto = "67-56-1";
  Classificacao r = Classificar(e);
  Json j = r;
  // The dump is compared as text so that key names, key order and number format are all fixed.
  // Quantities are floating-point and therefore appear as 5000.0 and not 5000.
  EXPECT_EQ(j["atribuicoes"][0].dump(),
            R"({"codigo":"P5c","grupo":"P","descricao":"Líquidos inflamáveis cat. 2 ou 3, não )"
            R"(classificados em P5a e P5b","qInf":5000.0,"qSup":50000.0,"motivo":"H225 )"
            R"j((líquido inflamável cat. 2/3) — mudar para P5a se mantido acima do ponto de )j"
            R"(ebulição, ou P5b em condições especiais de pressão/temperatura","ambigua":false,)"
            R"("ativa":true})");
  EXPECT_EQ(j["parte2"][0].dump(),
            R"({"numero":"22","nome":"Metanol","qInf":500.0,"qSup":5000.0,)"
            R"("motivo":"CAS do produto 67-56-1","nota":"","ativa":true,"incerta":false})");
  auto lido = ConverterRegisto<Classificacao>(j);
  ASSERT_TRUE(lido);
  // The round trip is checked by serialising the value that was read and comparing it with the
  // first JSON, so a field lost on reading would show up as a difference.
  EXPECT_EQ(Json(*lido), j);
  // Os leitores aceitam [] como null.
  auto vazio = ConverterRegisto<Classificacao>(Json::parse(R"({"atribuicoes":[],"parte2":null})"));
  // The input also leaves out "ehSeveso" and "notas", so the reader has to accept missing keys as
  // well. The fatal check must come before the pointer-like access below, which needs a value.
  ASSERT_TRUE(vazio);
  EXPECT_THAT(vazio->Atribuicoes, IsEmpty());
}

}  // namespace
}  // namespace kaldro::classify
