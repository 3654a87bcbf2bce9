/*
 * Checks how cells of a worksheet get a yellow background by editing the XML of the styles and of
 * the sheet as text. PartirXfs cuts a list of formats into single xf elements,
 * ClonarEstilosAmarelo appends a yellow fill and a copy of each format in use by the requested
 * cells, and AplicarDestaques then points those cells at the copies through the returned map. The
 * tests run this chain on the real template and on a tiny stylesheet whose whole result can be
 * compared.
 */
#include "formapa/destaques.h"

#include <re2/re2.h>

#include <gtest/gtest.h>

#include "formapa/celulas.h"

namespace kaldro::formapa {
namespace {

// The pattern needs one capture group holding digits. Without a match n keeps its -1, so the
// ASSERT_GT checks against 0 also catch a missing element.
int Contagem(const std::string& xml, const char* padrao) {
  int n = -1;
  RE2::PartialMatch(xml, padrao, &n);
  return n;
}

// The leading space is skipped, and the last xf is dropped because it is never closed.
TEST(PartirXfs, ElementosFechadosEComFilhos) {
  EXPECT_EQ(
      PartirXfs(R"( <xf a="1"/>
<xf b="2"><alignment wrapText="1"/></xf><xf c="3"/><xf d="4">)"),
      (std::vector<std::string>{R"(<xf a="1"/>)", R"(<xf b="2"><alignment wrapText="1"/></xf>)",
                                R"(<xf c="3"/>)"}));
  EXPECT_TRUE(PartirXfs("").empty());
}

TEST(ClonarEstilosAmarelo, NoTemplate) {
  const Pacote p = Template();
  const std::string& estilos = p.at("xl/styles.xml");
  const std::string& folha = p.at("xl/worksheets/sheet2.xml");
  const int fills = Contagem(estilos, R"re(<fills count="(\d+)">)re");
  const int xfs = Contagem(estilos, R"re(<cellXfs count="(\d+)">)re");
  ASSERT_GT(fills, 0);
  ASSERT_GT(xfs, 0);
  // Cutting at cellXfs leaves out the xf elements of cellStyleXfs, which comes earlier in a
  // stylesheet and would upset the indices.
  const auto originais = PartirXfs(estilos.substr(estilos.find("<cellXfs")));
  ASSERT_EQ(static_cast<int>(originais.size()), xfs);
  ASSERT_NE(folha.find(R"(<c r="L22" s="14">)"), std::string::npos);
  ASSERT_NE(folha.find(R"(<c r="T22" s="15">)"), std::string::npos);

  // L22 e P22 partilham o formato 14 e, por isso, o clone; T22 (15) tem outro.
  auto r = ClonarEstilosAmarelo(estilos, folha, {"L22", "P22", "T22", "ZZ9"});
  ASSERT_TRUE(r) << r.error().mensagem;
  // Clones go at the end of a zero-based list, so the first gets the old count as its index. ZZ9
  // gets no entry.
  EXPECT_EQ(r->clones, (std::map<std::string, int>{{"L22", xfs}, {"P22", xfs}, {"T22", xfs + 1}}));
  EXPECT_EQ(Contagem(r->estilos, R"re(<fills count="(\d+)">)re"), fills + 1);
  EXPECT_NE(r->estilos.find(
                R"(<fgColor rgb="FFFFEB3B"/><bgColor indexed="64"/></patternFill></fill></fills>)"),
            std::string::npos);
  EXPECT_EQ(Contagem(r->estilos, R"re(<cellXfs count="(\d+)">)re"), xfs + 2);
  const auto novos = PartirXfs(r->estilos.substr(r->estilos.find("<cellXfs")));
  ASSERT_EQ(static_cast<int>(novos.size()), xfs + 2);
  // Cells refer to formats by position, so the existing ones must keep their place and content.
  for (int i = 0; i < xfs; ++i) {
    EXPECT_EQ(novos[i], originais[i]);
  }
  // O clone é o formato 14 com o preenchimento amarelo; o resto fica.
  std::string esperado = originais[14];
  // The yellow fill is appended last, so its index is the old number of fills.
  RE2::Replace(&esperado, R"(\bfillId="\d+")", "fillId=\"" + std::to_string(fills) + "\"");
  RE2::Replace(&esperado, R"(\bapplyFill="[^"]*")", "applyFill=\"1\"");
  if (esperado.find("applyFill") == std::string::npos) {
    // Position 4 is just after "<xf ", so a missing attribute becomes the first one.
    esperado.insert(4, "applyFill=\"1\" ");
  }
  EXPECT_EQ(novos[xfs], esperado);

  const std::string destacada = AplicarDestaques(folha, r->clones);
  const std::string s = std::to_string(xfs);
  EXPECT_NE(destacada.find("<c r=\"L22\" s=\"" + s + "\">"), std::string::npos);
  EXPECT_NE(destacada.find("<c r=\"P22\" s=\"" + s + "\">"), std::string::npos);
  EXPECT_NE(destacada.find("<c r=\"T22\" s=\"" + std::to_string(xfs + 1) + "\">"),
            std::string::npos);
  // Only the three style numbers may change: each goes from two digits to the length of s.
  EXPECT_EQ(destacada.size(), folha.size() + 3 * (s.size() - 2));
}

TEST(ClonarEstilosAmarelo, CelulaSemEstiloEReferenciasIgnoradas) {
  const std::string estilos =
      R"(<styleSheet><fills count="2"><fill/><fill/></fills>)"
      R"(<cellXfs count="2"><xf numFmtId="0" fontId="0"/><xf fillId="1" applyFill="0"><alignment/></xf></cellXfs></styleSheet>)";
  const std::string folha = R"(<c r="A1"><v>1</v></c><c r="B1" s="1"/><c r="C1" s="7"/>)";

  // A1 has no s attribute and counts as format 0, cloned as 2; B1 uses format 1, cloned as 3.
  auto r = ClonarEstilosAmarelo(estilos, folha, {"A1", "B1"});
  ASSERT_TRUE(r) << r.error().mensagem;
  EXPECT_EQ(
      r->estilos,
      R"(<styleSheet><fills count="3"><fill/><fill/><fill><patternFill patternType="solid"><fgColor rgb="FFFFEB3B"/><bgColor indexed="64"/></patternFill></fill></fills>)"
      R"(<cellXfs count="4"><xf numFmtId="0" fontId="0"/><xf fillId="1" applyFill="0"><alignment/></xf>)"
      R"(<xf applyFill="1" fillId="2" numFmtId="0" fontId="0"/><xf fillId="2" applyFill="1"><alignment/></xf></cellXfs></styleSheet>)");
  EXPECT_EQ(AplicarDestaques(folha, r->clones),
            R"(<c r="A1" s="2"><v>1</v></c><c r="B1" s="3"/><c r="C1" s="7"/>)");

  // Referências sem célula ou com formato fora da lista: só o amarelo é acrescentado.
  auto nenhuma = ClonarEstilosAmarelo(estilos, folha, {"C1", "D1"});
  ASSERT_TRUE(nenhuma);
  EXPECT_TRUE(nenhuma->clones.empty());
  EXPECT_NE(nenhuma->estilos.find(R"(<fills count="3">)"), std::string::npos);
  EXPECT_NE(nenhuma->estilos.find(R"(<cellXfs count="2"><xf numFmtId="0" fontId="0"/><xf fillId)"),
            std::string::npos);
  EXPECT_EQ(AplicarDestaques(folha, nenhuma->clones), folha);
}

TEST(ClonarEstilosAmarelo, Erros) {
  struct Caso {
    std::string estilos;
    std::string mensagem;
  };
  const Caso casos[] = {
      {R"(<cellXfs count="1"><xf/></cellXfs>)", "styles.xml do template sem fills/cellXfs"},
      {R"(<fills count="1"><fill/></fills>)", "styles.xml do template sem fills/cellXfs"},
      {R"(<fills count="1"><fill/></fills><cellXfs count="1"><xf a="0"/><xf a="1"/></cellXfs>)",
       "styles.xml inconsistente (2 xf, count=1)"},
  };
  for (const Caso& c : casos) {
    auto r = ClonarEstilosAmarelo(c.estilos, "", {"A1"});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().mensagem, c.mensagem);
  }
}

}  // namespace
}  // namespace kaldro::formapa
