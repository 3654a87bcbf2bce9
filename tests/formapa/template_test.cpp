/*
 * Tests the embedded workbook template and the readers that pull data from its XML parts.
 * CaminhoFolha resolves a sheet name to a part path in the package given by Template(), while
 * CelulasDaFolha gives LerTabelas a map from cell reference to text to build the support tables
 * from. Checks on the real template pin its counts and limits, so an edit to it must be matched
 * here; small hand-written XML covers edge cases.
 */
#include "formapa/template.h"

#include <gtest/gtest.h>

#include "formapa/celulas.h"
#include "formapa/xml.h"

namespace kaldro::formapa {
namespace {

// O que o preenchimento espera do livro embutido: as folhas por ordem, o
// Backoffice oculto, a estrutura protegida, e cada linha de dados com uma célula
// por coluna B a AA, fórmula de L a AA.
TEST(Template, Estrutura) {
  const Pacote p = Template();
  const std::string& livro = p.at("xl/workbook.xml");
  EXPECT_NE(livro.find("<workbookProtection lockStructure=\"1\"/>"), std::string::npos);
  // Each search restarts at the beginning, so the strict comparison with the previous position is
  // what proves the order.
  std::size_t anterior = 0;
  for (const char* nome : {"I. e II. Formulário - dados", "III. Inventário",
                           "Instruções de preenchimento", "Backoffice"}) {
    const std::size_t pos = livro.find(std::string("name=\"") + nome + "\"");
    ASSERT_NE(pos, std::string::npos) << nome;
    EXPECT_GT(pos, anterior) << nome;
    anterior = pos;
  }
  EXPECT_NE(livro.find(R"(name="Backoffice" sheetId="4" state="hidden")"), std::string::npos);
  EXPECT_EQ(livro.find("fullCalcOnLoad"), std::string::npos);

  const std::string& folha = p.at("xl/worksheets/sheet2.xml");
  int linhas = 0;
  // Resuming after the previous row's text keeps the walk moving forward.
  for (auto l = ProximaLinha(folha, 0); l; l = ProximaLinha(folha, l->inicio + l->texto.size())) {
    if (l->numero < 22) {
      continue;
    }
    ++linhas;
    std::map<std::string, bool> formula;  // coluna → tem fórmula
    for (auto c = ProximaCelula(l->texto, 0); c;
         c = ProximaCelula(l->texto, c->inicio + c->texto.size())) {
      formula[std::string(c->coluna)] = !ElementoFormula(c->texto).empty();
    }
    // B to Z make 25 columns and AA the 26th.
    ASSERT_EQ(formula.size(), 26u) << "linha " << l->numero;
    for (const auto& [coluna, tem] : formula) {
      // As text AA sorts before L, so the comparison alone would take it for an input column.
      const bool calculada = coluna.size() == 2 || coluna >= "L";
      ASSERT_EQ(tem, calculada) << coluna << l->numero;
    }
  }
  // Rows 22 to 1121 of the table: 1121 - 22 + 1 = 1100.
  EXPECT_EQ(linhas, 1100);
  EXPECT_NE(p.at("xl/tables/table1.xml").find(R"(displayName="Tabela1" ref="B21:AA1121")"),
            std::string::npos);
}

TEST(CaminhoFolha, NoTemplate) {
  const Pacote p = Template();
  EXPECT_EQ(CaminhoFolha(p, "III. Inventário").value_or("?"), "xl/worksheets/sheet2.xml");
  EXPECT_EQ(CaminhoFolha(p, "Backoffice").value_or("?"), "xl/worksheets/sheet4.xml");
}

TEST(CaminhoFolha, NomeLiteralEAlvosRelativosOuAbsolutos) {
  Pacote p;
  p["xl/workbook.xml"] = R"(<sheets><sheet name="Folha1" sheetId="1" r:id="rId1"/>)"
                         R"(<sheet name="A.(b)*" sheetId="2" r:id="rId2"/>)"
                         R"(<sheet name="Sem relação" sheetId="3" r:id="rId9"/></sheets>)";
  // One target is absolute and the other relative to xl/; both must come out as package keys
  // without a leading slash. No relationship has rId9.
  p["xl/_rels/workbook.xml.rels"] =
      R"(<Relationship Id="rId1" Type="t" Target="/xl/worksheets/a.xml"/>)"
      R"(<Relationship Id="rId2" Type="t" Target="worksheets/b.xml"/>)";
  EXPECT_EQ(CaminhoFolha(p, "Folha1").value_or("?"), "xl/worksheets/a.xml");
  EXPECT_EQ(CaminhoFolha(p, "A.(b)*").value_or("?"), "xl/worksheets/b.xml");

  struct Caso {
    std::string_view nome;
    std::string_view mensagem;
  };
  // The first name is a mere prefix of a real one. The third sheet exists but its relationship
  // does not, so the message names the id. The re delimiter is needed because the first message
  // has a parenthesis followed by a quote, which would end a plain raw string.
  const Caso erros[] = {
      // Os caracteres de expressão regular não valem como tal.
      {"A.(b)", R"re(folha "A.(b)" não encontrada no template)re"},
      {"Ax(b)*", R"(folha "Ax(b)*" não encontrada no template)"},
      {"Sem relação", R"(relação rId9 da folha "Sem relação" não encontrada)"},
  };
  for (const Caso& c : erros) {
    SCOPED_TRACE(c.nome);
    auto r = CaminhoFolha(p, c.nome);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().mensagem, c.mensagem);
  }
  // Um pacote sem livro lê-se como texto vazio.
  EXPECT_FALSE(CaminhoFolha(Pacote{}, "Folha1"));
}

TEST(LerTabelas, DoTemplate) {
  const auto t = LerTabelas(CelulasDaFolha(Template(), "Backoffice"));
  ASSERT_TRUE(t) << t.error().mensagem;
  EXPECT_EQ(t->estados,
            (std::vector<std::string>{"Líquido", "Gasoso", "Sólido", "Gás liquefeito"}));
  ASSERT_EQ(t->armazenagens.size(), 15u);
  EXPECT_EQ(t->armazenagens.back(), "Outro");
  ASSERT_EQ(t->categorias.size(), 21u);
  EXPECT_EQ(t->categorias.at("P5c").QInf, 5000);
  EXPECT_EQ(t->categorias.at("P5c").QSup, 50000);

  // Entry 34 is split into five lettered keys: 48 - 1 + 5 = 52.
  ASSERT_EQ(t->designadas.size(), 52u);
  for (int n = 1; n <= 48; ++n) {
    EXPECT_EQ(t->designadas.contains(std::to_string(n)), n != 34) << n;
  }
  for (const char* k : {"34a", "34b", "34c", "34d", "34e"}) {
    EXPECT_TRUE(t->designadas.contains(k)) << k;
  }
  // As alíneas da entrada 34 têm espaço inseparável depois do ponto.
  EXPECT_TRUE(t->designadas.at("34b").Texto.starts_with("34.\u00a0b) "))
      << t->designadas.at("34b").Texto;
  // A 26 continua com um algarismo depois do número: só letra + parêntese é alínea.
  EXPECT_TRUE(t->designadas.at("26").Texto.starts_with("26. 2,4-"));
  EXPECT_EQ(t->designadas.at("24").QInf, 0.15);
  EXPECT_EQ(t->designadas.at("32").QSup, 0.001);
}

TEST(LerTabelas, Erros) {
  const auto base = CelulasDaFolha(Template(), "Backoffice");
  // Row 28 holds the substance with limits in G and H, row 15 the category with a limit in M. If
  // the template shifts, the test stops here instead of damaging the wrong row.
  ASSERT_EQ(base.at("F28"), "22. Metanol");
  ASSERT_EQ(base.at("L15"), "P5a");
  struct Caso {
    std::string celula;
    std::string valor;
    std::string mensagem;
  };
  const Caso casos[] = {
      {"G28", "", R"(limiares da substância designada "22. Metanol" ilegíveis no template)"},
      {"H28", "500,5", R"(limiares da substância designada "22. Metanol" ilegíveis no template)"},
      {"M15", " 10", R"(limiares da categoria "P5a" ilegíveis no template)"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.celula);
    auto celulas = base;
    celulas[c.celula] = c.valor;
    auto t = LerTabelas(celulas);
    ASSERT_FALSE(t);
    EXPECT_EQ(t.error().mensagem, c.mensagem);
  }
  // Sem a parte do Backoffice não há tabelas.
  auto vazias = LerTabelas({});
  ASSERT_FALSE(vazias);
  EXPECT_EQ(vazias.error().mensagem, "tabelas de apoio do template vazias");
  auto sem_categorias = base;
  // L6 to L26 hold the 21 category codes. The substances stay, so one empty table is enough for
  // the error.
  for (int r = 6; r <= 26; ++r) {
    sem_categorias.erase("L" + std::to_string(r));
  }
  EXPECT_EQ(LerTabelas(sem_categorias).error().mensagem, "tabelas de apoio do template vazias");
}

TEST(LerSharedStrings, CorridasEEscapes) {
  // Cells refer to strings by position, so the self-closed item must add nothing while the two
  // empty ones add an empty string each. Runs are joined with their spaces kept.
  const auto ss = LerSharedStrings(
      R"(<sst><si><t>simples</t></si><si><r><rPr><b/></rPr><t>a &amp;</t></r>)"
      R"(<r><t xml:space="preserve"> b&lt;</t></r></si><si/><si></si><si><t/></si></sst>)");
  // <si/> não é um item do padrão; <t/> não é uma corrida.
  EXPECT_EQ(ss, (std::vector<std::string>{"simples", "a & b<", "", ""}));
}

TEST(LerCelulas, Casos) {
  const std::vector<std::string> ss = {"zero", "um"};
  // Only indices 0 and 1 exist, so B1 (2), C1 (-1) and D1 (0.5) are left out, as are G1 and H1,
  // which have no v element. F1 gives its stored value, not the formula. A1 appears twice: "um" is
  // read first and "zero" replaces it.
  const auto c = LerCelulas(
      R"(<row r="1"><c r="A1" t="s"><v>1</v></c><c r="B1" t="s"><v>2</v></c>)"
      R"(<c r="C1" t="s"><v>-1</v></c><c r="D1" t="s"><v>0.5</v></c>)"
      R"(<c r="E1" s="3"><v>1E-3</v></c><c r="F1" t="str"><f>X</f><v>a &amp;amp; b</v></c>)"
      R"(<c r="G1" s="2"/><c r="H1" t="inlineStr"><is><t>em linha</t></is></c>)"
      R"(<c r="A1" t="s"><v>0</v></c></row>)",
      ss);
  const std::map<std::string, std::string, std::less<>> esperado = {
      {"A1", "zero"}, {"E1", "1E-3"}, {"F1", "a &amp; b"}};
  EXPECT_EQ(c, esperado);
}

TEST(Desescapar, Entidades) {
  struct Caso {
    std::string_view texto;
    std::string_view escapado;
  };
  // The last case needs a single pass: decoding its result again would give a bare less-than sign.
  const Caso casos[] = {
      {"a & b < c > d", "a &amp; b &lt; c &gt; d"},
      {R"(aspas "e" 'plicas')", R"(aspas "e" 'plicas')"},
      {"&lt;", "&amp;lt;"},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(Desescapar(c.escapado), c.texto);
  }
  EXPECT_EQ(Desescapar("&quot;&apos;&#233;&#x41;&amp;amp;&nbsp;"), "\"'&#233;&#x41;&amp;&nbsp;");
}

TEST(EscolherOpcao, Casos) {
  const std::vector<std::string> opcoes = {"Líquido", " Sólido ", "Gás liquefeito"};
  struct Caso {
    std::string_view texto;
    std::string_view esperado;
  };
  // An empty expected value means that no option matches.
  const Caso casos[] = {
      {"Gás Liquefeito", "Gás liquefeito"},
      {"  líquido\t", "Líquido"},
      {"sólido", " Sólido "},  // devolvida como está guardada
      {"SÓLIDO", " Sólido "},
      {"ſÓLIDO", " Sólido "},  // dobragem de caixa, não só minúsculas: ſ é s
      {"solido", ""},          // os acentos contam
      {"", ""},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(EscolherOpcao(opcoes, c.texto), c.esperado) << c.texto;
  }
}

}  // namespace
}  // namespace kaldro::formapa
