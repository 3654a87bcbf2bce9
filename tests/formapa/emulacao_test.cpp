/*
 * Checks the emulation of the form's formulas against figures worked out by hand. Product lines go
 * through Emular with the tables read from the template's Backoffice sheet, and the result is
 * examined as cell values keyed by reference, the first product on row 22. CompararComPrograma
 * then takes the same lines, that result and the service's summary, and lists the cells where the
 * two disagree. The last tests cover the step to XML: how a value is stored beside its formula and
 * how a number is spelled. Expected values rest on the template's thresholds, such as 50 and 200 t
 * for H2, so a new template may change them.
 */
#include "formapa/emulacao.h"

#include <gtest/gtest.h>

#include "formapa/celulas.h"

namespace kaldro::formapa {
namespace {

// Parsed once and shared by the tests. ASSERT cannot be used in a lambda that returns a value, so
// an unreadable template is recorded with EXPECT and empty tables are returned.
const Tabelas& TabelasDoTemplate() {
  static const Tabelas t = [] {
    auto r = LerTabelas(CelulasDaFolha(Template(), "Backoffice"));
    EXPECT_TRUE(r);
    return r.value_or(Tabelas{});
  }();
  return t;
}

// Arguments after the quantity follow the order H, P, E, O, then the Part 2 entry. The section
// strings hold category codes, and an empty one means the product does not count in that section.
Linha Produto(double q, std::string h, std::string p = "", std::string e = "", std::string o = "",
              std::string parte2 = "") {
  Linha l;
  l.Produto = "produto";
  l.QuantidadeTon = q;
  l.SecH = std::move(h);
  l.SecP = std::move(p);
  l.SecE = std::move(e);
  l.SecO = std::move(o);
  l.Parte2Numero = std::move(parte2);
  return l;
}

// Goes through std::string so that the text alternative is chosen. ValorCache also holds bool, and
// a bare pointer should not be left to the variant's conversion rules.
ValorCache T(const char* s) { return std::string(s); }

TEST(Emular, UmProdutoH2) {
  // H2 has thresholds of 50 and 200 t, so 100 t gives L22 = 50, P22 = 200, T22 = 100/50 = 2 and
  // W22 = 100/200 = 0.5. The lower threshold is reached (Z22) and the upper one is not (AA22).
  const Calculo c = Emular({Produto(100, "H2")}, TabelasDoTemplate());
  const MapaCaches linha22 = Caches(c.porLinha.at(22), 22);
  const MapaCaches esperado22 = {
      {"L22", 50.0},    {"M22", T(" -")}, {"N22", T(" -")},  {"O22", T(" -")},
      {"P22", 200.0},   {"Q22", T(" -")}, {"R22", T(" -")},  {"S22", T(" -")},
      {"T22", 2.0},     {"U22", T(" -")}, {"V22", T(" -")},  {"W22", 0.5},
      {"X22", T(" -")}, {"Y22", T(" -")}, {"Z22", T("sim")}, {"AA22", T("não")},
  };
  // Whole maps are compared, so a surplus or missing cell fails as well as a wrong value. The text
  // " -" starts with a space, which is part of the value.
  EXPECT_EQ(linha22, esperado22);
  // A linha 23 do exemplo do template fica sem nada.
  const MapaCaches linha23 = Caches(c.porLinha.at(23), 23);
  EXPECT_EQ(linha23.at("L23"), T(" -"));
  EXPECT_EQ(linha23.at("Y23"), T(" -"));
  EXPECT_EQ(linha23.at("Z23"), T("não"));
  EXPECT_EQ(linha23.at("AA23"), T("não"));

  // X7 is true because no section has more than one product. X11 to X13 are the lower-threshold
  // sums and Y11 to Y13 the upper ones, with H first, then P. T13 is «não aplicável» here, where a
  // product alone in its section reaches a threshold by itself.
  const MapaCaches bo = {
      {"T6", T("não")},
      {"T7", T("sim")},
      {"T8", T("nível inferior")},
      {"U8", T("nível inferior")},
      {"T11", T("não")},
      {"T12", T("sim")},
      {"T13", T("não aplicável")},
      {"T15", T("nível inferior")},
      {"U7", 1.0},
      {"X7", true},
      {"X11", 2.0},
      {"X12", 0.0},
      {"X13", 0.0},
      {"Y11", 0.5},
      {"Y12", 0.0},
      {"Y13", 0.0},
  };
  EXPECT_EQ(c.cachesBackoffice, bo);
  // With one product there is nothing to add, so the sum cells E16 to F18 hold "-" although X11
  // and Y11 do have values.
  const MapaCaches folha = {
      {"E12", T("nível inferior")},
      {"E16", T("-")},
      {"E17", T("-")},
      {"E18", T("-")},
      {"F16", T("-")},
      {"F17", T("-")},
      {"F18", T("-")},
  };
  EXPECT_EQ(c.cachesFolha, folha);
}

// P5c has thresholds of 5000 and 50000 t. Neither product reaches 5000 alone (T8), but 3000/5000 +
// 2500/5000 = 0.6 + 0.5 = 1.1 does (T13), and E12 takes the level from the sum. The upper sum is
// 0.06 + 0.05 = 0.11.
TEST(Emular, AdicaoDeDoisP5c) {
  const Calculo c =
      Emular({Produto(3000, "", "P5c"), Produto(2500, "", "P5c")}, TabelasDoTemplate());
  EXPECT_FALSE(c.umPorSeccao);
  EXPECT_EQ(c.cachesBackoffice.at("X7"), ValorCache(false));
  EXPECT_DOUBLE_EQ(c.somaInf.at("P"), 1.1);
  EXPECT_EQ(c.cachesBackoffice.at("T8"), T("não abrangido"));
  EXPECT_EQ(c.cachesBackoffice.at("T12"), T("sim"));
  EXPECT_EQ(c.cachesBackoffice.at("T13"), T("nível inferior"));
  EXPECT_EQ(c.cachesFolha.at("E12"), T("nível inferior"));
  EXPECT_TRUE(c.mostrarSomas);
  EXPECT_DOUBLE_EQ(std::get<double>(c.cachesFolha.at("E17")), 1.1);
  EXPECT_DOUBLE_EQ(std::get<double>(c.cachesFolha.at("F17")), 0.11);
  // Once the sums are shown, a section without products shows 0 and not "-".
  EXPECT_EQ(c.cachesFolha.at("E16"), ValorCache(0.0));
}

TEST(Emular, NiveisPelaRegraDaAdicao) {
  struct Caso {
    const char* nome;
    std::vector<Linha> linhas;
    const char* t13;
    const char* nivel;
  };
  // Two lots of 24.75 t give 0.495 + 0.495 = 0.99, just under the 0.995 cut. In «um por secção»
  // the ratios are 40/50 = 0.8 in H and 4500/5000 = 0.9 in P: ratios are never added across
  // sections, so the product lines stay «não abrangido».
  const Caso casos[] = {
      // 0,498 + 0,498 = 0,996: conta para o formulário (≥ 0,995).
      {"soma 0,996",
       {Produto(24.9, "H2"), Produto(24.9, "H2")},
       "nível inferior",
       "nível inferior"},
      {"soma 0,99", {Produto(24.75, "H2"), Produto(24.75, "H2")}, "não abrangido", "não abrangido"},
      // Σ q/Qsup = 0,5 + 0,5 ≥ 0,995 pelo superior.
      {"superior pela soma",
       {Produto(100, "H2"), Produto(100, "H3")},
       "nível superior",
       "nível superior"},
      // Um produto acima do superior: enquadramento direto.
      {"direto superior", {Produto(300, "H2")}, "não aplicável", "nível superior"},
      // A mesma soma com um só produto por secção não é regra da adição.
      {"um por secção",
       {Produto(40, "H2"), Produto(4500, "", "P5c")},
       "não abrangido",
       "não abrangido"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const Calculo r = Emular(c.linhas, TabelasDoTemplate());
    EXPECT_EQ(r.cachesBackoffice.at("T13"), T(c.t13));
    EXPECT_EQ(r.nivel, c.nivel);
  }
}

TEST(Emular, DesignadasCodigosDesconhecidosEQuantidades) {
  const Calculo c = Emular(
      {
          Produto(100, "H2", "P5c", "", "", "22"),  // metanol, 500 / 5000, nas duas secções
          Produto(1000, "", "", "", "", "34c"),     // designada sem secções: nada
          Produto(60, "h2", "P9"),                  // códigos que o formulário não tem
          Produto(0, "H2"),                         // E vazia: razões 0, fora das somas
          Produto(-5, "", "P2"),
          Produto(150, "", "", "", "O1"),  // só O: atinge o inferior, sem razões
      },
      TabelasDoTemplate());
  const LinhaCalc& metanol = c.porLinha.at(22);
  // The thresholds of the named substance replace those of H2 and P5c in both sections, which
  // makes the ratio 100/500 = 0.2 in each.
  EXPECT_EQ(metanol.qInf, (std::map<std::string, double>{{"H", 500}, {"P", 500}}));
  EXPECT_EQ(metanol.qSup, (std::map<std::string, double>{{"H", 5000}, {"P", 5000}}));
  EXPECT_DOUBLE_EQ(metanol.fracInf.at("P"), 0.2);
  EXPECT_TRUE(c.porLinha.at(23).qInf.empty());
  // Codes are matched exactly: "h2" in lower case is as unknown as "P9", so the line gets no
  // thresholds.
  EXPECT_TRUE(c.porLinha.at(24).qInf.empty());
  // With a zero or negative quantity the thresholds remain and the ratio is present as exactly 0.
  // The at() call would throw if the key were missing.
  EXPECT_EQ(c.porLinha.at(25).fracInf.at("H"), 0.0);
  EXPECT_EQ(c.porLinha.at(26).fracInf.at("P"), 0.0);
  const LinhaCalc& so_o = c.porLinha.at(27);
  EXPECT_TRUE(so_o.ni);
  EXPECT_FALSE(so_o.ns);
  EXPECT_TRUE(so_o.fracInf.empty());
  // H: metanol e a linha de 0 t; P: metanol e P2 → duas por secção.
  EXPECT_FALSE(c.umPorSeccao);
  EXPECT_DOUBLE_EQ(c.somaInf.at("H"), 0.2);
  EXPECT_DOUBLE_EQ(c.somaInf.at("P"), 0.2);
  EXPECT_EQ(c.cachesBackoffice.at("U7"), ValorCache(1.0));

  // Só o código desconhecido na secção P não a faz contar duas vezes.
  const Calculo d = Emular({Produto(10, "", "P5c"), Produto(10, "", "P9")}, TabelasDoTemplate());
  EXPECT_TRUE(d.umPorSeccao);
}

Linha ComPrograma(Linha l, LinhaPrograma p) {
  l.Programa = std::move(p);
  return l;
}

// Gives the numbers the service would hold for q tonnes of H2, equal to the form's own, so a line
// built with it shows no differences until a test alters a field. The comparisons are inclusive:
// 50 t already exceeds the lower threshold.
LinhaPrograma ProgramaH2(double q) {
  LinhaPrograma p;
  p.QInfGrupo = {{"H", 50}};
  p.QSupGrupo = {{"H", 200}};
  p.FracInf = {{"H", q / 50}};
  p.FracSup = {{"H", q / 200}};
  p.QInfAplicavel = 50;
  p.QSupAplicavel = 200;
  p.ExcedeInf = q >= 50;
  p.ExcedeSup = q >= 200;
  return p;
}

TEST(CompararComPrograma, Casos) {
  LinhaPrograma excluido = ProgramaH2(1);
  excluido.FracInf.clear();  // excluída pela regra dos 2 % no serviço
  excluido.FracSup.clear();
  LinhaPrograma designada;
  designada.QInfAplicavel = 500;
  designada.QSupAplicavel = 5000;
  // 100 t against 5 and 20 gives ratios of 20 and 5. ExcedeInf is already true from
  // ProgramaH2(100), so only ExcedeSup has to change.
  LinhaPrograma outro_limiar = ProgramaH2(100);
  outro_limiar.QInfGrupo["H"] = 5;  // o serviço viu H1
  outro_limiar.QSupGrupo["H"] = 20;
  outro_limiar.FracInf["H"] = 20;
  outro_limiar.FracSup["H"] = 5;
  outro_limiar.QInfAplicavel = 5;
  outro_limiar.QSupAplicavel = 20;
  outro_limiar.ExcedeSup = true;
  LinhaPrograma quase = ProgramaH2(100);
  // The form calculates 100/50 = 2; this is off by 5e-10 in relative terms, half the tolerance.
  quase.FracInf["H"] = 2 * (1 + 5e-10);

  struct Caso {
    const char* nome;
    std::vector<Linha> linhas;
    std::optional<ResumoPrograma> resumo;
    std::vector<std::string> esperado;
  };
  // A line without Programa is skipped, whereas an empty LinhaPrograma counts as present and makes
  // every filled threshold and ratio differ, as in the last case. Without a summary nothing is
  // compared. The level is matched regardless of case, accented letters included. L22 and P22 come
  // twice in «limiares diferentes» because the section threshold and the applicable one both point
  // to that cell. Sums are compared only when the form shows them.
  const Caso casos[] = {
      {"acordo, nível noutra caixa",
       {ComPrograma(Produto(100, "H2"), ProgramaH2(100))},
       ResumoPrograma{"Nível inferior", {{"H", 2}}, {{"H", 0.5}}},
       {}},
      {"diferença relativa abaixo de 1e-9",
       {ComPrograma(Produto(100, "H2"), quase)},
       ResumoPrograma{"NÍVEL INFERIOR", {}, {}},
       {}},
      {"sem resumo", {ComPrograma(Produto(100, "H2"), outro_limiar)}, std::nullopt, {}},
      {"linha sem números do serviço",
       {Produto(100, "H2")},
       ResumoPrograma{"Nível inferior", {}, {}},
       {}},
      {"limiares diferentes",
       {ComPrograma(Produto(100, "H2"), outro_limiar)},
       ResumoPrograma{"Nível superior", {}, {}},
       {"AA22", "E12", "L22", "L22", "P22", "P22", "T22", "W22"}},
      {"excluída pelos 2 % no serviço",
       {ComPrograma(Produto(1, "H2"), excluido)},
       ResumoPrograma{"Não abrangido", {}, {}},
       {"T22", "W22"}},
      {"designada sem secções",
       {ComPrograma(Produto(100, "", "", "", "", "22"), designada)},
       ResumoPrograma{"Não abrangido", {}, {}},
       {"F22"}},
      {"soma 0,996: o formulário enquadra, o serviço não",
       {ComPrograma(Produto(24.9, "H2"), ProgramaH2(24.9)),
        ComPrograma(Produto(24.9, "H2"), ProgramaH2(24.9))},
       ResumoPrograma{"Não abrangido", {{"H", 0.996}}, {{"H", 0.249}}},
       {"E12"}},
      {"somas diferentes mostradas",
       {ComPrograma(Produto(3000, "", "P5c"), {}), ComPrograma(Produto(2500, "", "P5c"), {})},
       ResumoPrograma{"Nível inferior", {{"P", 1.2}}, {{"P", 0.11}}},
       {"E17", "M22", "M23", "Q22", "Q23", "U22", "U23", "X22", "X23"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const Calculo calc = Emular(c.linhas, TabelasDoTemplate());
    EXPECT_EQ(CompararComPrograma(c.linhas, calc, c.resumo), c.esperado);
  }
}

TEST(CompararComPrograma, OrdemDeBytes) {
  // Linhas 22 e 101 com o mesmo limiar aplicável diferente: "L101" vem antes de "L22".
  LinhaPrograma p = ProgramaH2(100);
  p.QInfAplicavel = 5;
  // Index 0 is row 22 and index 79 is row 101. The 78 lines between them carry no service numbers
  // and add nothing to the list.
  std::vector<Linha> linhas(80, Produto(0, ""));
  linhas[0] = ComPrograma(Produto(100, "H2"), p);
  linhas[79] = ComPrograma(Produto(100, "H2"), p);
  const Calculo calc = Emular(linhas, TabelasDoTemplate());
  // The sums must be on show for the summary to be checked against them. They agree, 2 + 2 = 4 and
  // 0.5 + 0.5 = 1, and so does the level, which leaves only the two altered thresholds in the
  // list.
  ASSERT_TRUE(calc.mostrarSomas);
  const auto refs =
      CompararComPrograma(linhas, calc, ResumoPrograma{"Nível superior", {{"H", 4}}, {{"H", 1}}});
  EXPECT_EQ(refs, (std::vector<std::string>{"L101", "L22"}));
}

TEST(DifOpc, Casos) {
  // The tolerance is relative for large values, so 1 in 1e12 is ignored, but it does not shrink to
  // nothing near zero, where 0 and 1e-10 still count as equal.
  EXPECT_FALSE(Diferem(1e12, 1e12 + 1));
  EXPECT_TRUE(Diferem(1, 1 + 2e-9));
  EXPECT_FALSE(Diferem(0, 1e-10));
  // The first argument is the service's value, if any; the flag tells whether the form has one. A
  // value missing on either side counts as 0, so missing against 0 is no difference but missing
  // against 2 is.
  EXPECT_FALSE(DifOpc(std::nullopt, false, 0));
  EXPECT_FALSE(DifOpc(std::nullopt, true, 1e-10));
  EXPECT_TRUE(DifOpc(std::nullopt, true, 2));
  EXPECT_TRUE(DifOpc(2.0, false, 0));
  EXPECT_FALSE(DifOpc(0.0, false, 0));
  EXPECT_TRUE(DifOpc(2.0, true, 3));
}

// The cell is rebuilt from the reference, the style and the old formula, which is copied as it
// stands: its &gt; must not be escaped a second time. The old type and value go; the new type is
// "b" for a bool, "str" for text and none for a number. An empty value gives back the old cell
// untouched.
TEST(CelFormulaCache, Tipos) {
  const std::string antiga = R"(<c r="T6" s="18" t="n"><f>IF(A1&gt;0,"a","b")</f><v>9</v></c>)";
  struct Caso {
    ValorCache valor;
    std::string esperado;
  };
  const Caso casos[] = {
      {true, R"(<c r="T6" s="18" t="b"><f>IF(A1&gt;0,"a","b")</f><v>1</v></c>)"},
      {false, R"(<c r="T6" s="18" t="b"><f>IF(A1&gt;0,"a","b")</f><v>0</v></c>)"},
      {1.5e-7, R"(<c r="T6" s="18"><f>IF(A1&gt;0,"a","b")</f><v>1.5E-07</v></c>)"},
      {T(" <&> "),
       R"(<c r="T6" s="18" t="str"><f>IF(A1&gt;0,"a","b")</f><v xml:space="preserve"> &lt;&amp;&gt; </v></c>)"},
      {std::monostate{}, antiga},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(CelFormulaCache("T6", " s=\"18\"", antiga, c.valor), c.esperado);
  }
  EXPECT_EQ(CelFormulaCache("A1", "", R"(<c r="A1"><f t="shared" si="0"/><v>1</v></c>)", 2.0),
            R"(<c r="A1"><f t="shared" si="0"/><v>2</v></c>)");
}

TEST(AplicarCaches, CasosEErros) {
  // X70 begins with X7, so this row shows that references are matched whole. X7 has an empty value
  // to replace, while X70 has none and gains one.
  const std::string folha =
      R"(<row r="7"><c r="X7"><f>AND(A1)</f><v></v></c><c r="X70" s="2"><f>1</f></c>)"
      R"(<c r="Y7" s="3"/><c r="Z7"><v>1</v></c></row>)";
  auto r = AplicarCaches(folha, {{"X7", true}, {"X70", 3.0}});
  ASSERT_TRUE(r) << r.error().mensagem;
  EXPECT_EQ(
      *r,
      R"(<row r="7"><c r="X7" t="b"><f>AND(A1)</f><v>1</v></c><c r="X70" s="2"><f>1</f><v>3</v></c>)"
      R"(<c r="Y7" s="3"/><c r="Z7"><v>1</v></c></row>)");
  struct Caso {
    const char* ref;
    const char* mensagem;
  };
  // Only formula cells can receive a stored value: a missing cell, an empty one and one with just
  // a value are each refused with the reference in the message.
  const Caso erros[] = {
      {"W7", "célula de fórmula W7 não encontrada no template"},
      {"Y7", "célula Y7 do template sem fórmula"},
      {"Z7", "célula Z7 do template sem fórmula"},
  };
  for (const Caso& c : erros) {
    auto e = AplicarCaches(folha, {{c.ref, 1.0}});
    ASSERT_FALSE(e);
    EXPECT_EQ(e.error().mensagem, c.mensagem);
  }
}

TEST(NumXML, Casos) {
  struct Caso {
    double v;
    const char* texto;
  };
  // Exponents have a sign and at least two digits. 0.0001 stays plain while 1e-5 does not, and
  // 123456.5 stays plain while 1.5e6 does not. 0.6 + 0.5 is the P5c sum from the addition test and
  // must read 1.1, with no trailing digits.
  const Caso casos[] = {
      {20, "20"},         {0.65, "0.65"},         {0.0001, "0.0001"}, {1e-5, "1E-05"},
      {2.5e6, "2.5E+06"}, {123456.5, "123456.5"}, {1.1, "1.1"},       {0.6 + 0.5, "1.1"},
      {1.5e6, "1.5E+06"}, {1e100, "1E+100"},      {-0.25, "-0.25"},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(NumXML(c.v), c.texto) << c.v;
  }
}

}  // namespace
}  // namespace kaldro::formapa
