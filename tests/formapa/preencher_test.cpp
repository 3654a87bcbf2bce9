/*
 * Fills the form from product lines and checks the workbook that comes out, mostly as exact XML.
 * Preencher writes the bytes into a string, AbrirLivro opens them again, and the parts are
 * compared with the expected text or with the template itself, which shows both what changed and
 * what had to stay. The lower-level steps are also tested alone: ValoresLinha turns a product into
 * the values of its columns, and SubstituirCelulas puts those values and the formula results into
 * one row. Styles such as 4, 13 and 14 and the sheet file names are the template's own.
 */
#include "formapa/preencher.h"

#include <gtest/gtest.h>

#include "apoio/pacote_zip.h"
#include "formapa/celulas.h"
#include "formapa/xml.h"

namespace kaldro::formapa {
namespace {

const Tabelas& TabelasDoTemplate() {
  // value() throws if the template cannot be read, so the test that asks first fails at once. The
  // tables then stay in memory, shared by the later calls.
  static const Tabelas t = LerTabelas(CelulasDaFolha(Template(), "Backoffice")).value();
  return t;
}

// O elemento <row> de número `n` da folha.
std::string_view ElementoDaLinha(std::string_view folha, long n) {
  const std::string abertura = "<row r=\"" + std::to_string(n) + "\"";
  const std::size_t p = folha.find(abertura);
  if (p == std::string_view::npos) {
    return {};
  }
  auto l = ProximaLinha(folha, p);
  return l ? l->texto : std::string_view();
}

// A valid line with characters that XML must escape. 100 t of H2 against 50 and 200 gives known
// results: lower level, with a ratio of 2.
Linha Exemplo() {
  Linha l;
  l.Produto = "Ácido & <sulfúrico>";
  l.EstadoFisico = "Líquido";
  l.Armazenagem = "Reservatório atmosférico";
  l.QuantidadeTon = 100;
  l.Classificacao = "Acute Tox. 2";
  l.SecH = "H2";
  return l;
}

TEST(Preencher, NumeroDeLinhas) {
  std::string destino;
  auto r = Preencher(destino, {}, std::nullopt);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().mensagem, "sem produtos para preencher no formulário");
  // 1101 is the first number refused; 1100 is accepted in a test further down. On both errors the
  // destination is left empty.
  r = Preencher(destino, std::vector<Linha>(1101, Exemplo()), std::nullopt);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().mensagem,
            "demasiados produtos para o formulário (1\u00A0101; máximo 1\u00A0100)");
  EXPECT_TRUE(destino.empty());
}

// Todas as entradas do livro preenchido, as reescritas e as copiadas do
// template, saem com a data fixa dos pacotes do programa: o mesmo pedido dá os
// mesmos bytes.
TEST(Preencher, EntradasComADataFixa) {
  std::string destino;
  auto r = Preencher(destino, {Exemplo()}, std::nullopt);
  ASSERT_TRUE(r) << r.error().mensagem;
  const std::vector<std::string> datas = teste::DatasZip(destino);
  // One date per entry and as many entries as the template has, so none escapes the check. 1980 is
  // the earliest year a ZIP entry can hold.
  ASSERT_EQ(datas.size(), Template().size());
  for (const std::string& data : datas) {
    EXPECT_EQ(data, "1980-01-01 00:00");
  }
  std::string outra;
  ASSERT_TRUE(Preencher(outra, {Exemplo()}, std::nullopt));
  EXPECT_EQ(outra, destino);
}

// Os campos preenchidos vão para a coluna C da linha do seu rótulo, escapados e
// com o estilo da célula; os vazios e os que o formulário não tem ficam como estão.
TEST(Preencher, IdentificacaoNaFolhaDeDados) {
  // The address and the person in charge are left out on purpose. The contact is filled in but has
  // no place in the form, so it must not end up in C15.
  Identificacao id;
  id.Nome = "Fábrica & <Sul>";
  id.Concelho = "Setúbal";
  id.Operador = "Química do Sado, S.A.";
  id.NIPC = "500000000";
  id.Contacto = "Ana Marques";
  id.Telefone = "265 000 000";
  id.Email = "geral@exemplo.pt";
  std::string destino;
  auto r = Preencher(destino, {Exemplo()}, std::nullopt, id);
  ASSERT_TRUE(r) << r.error().mensagem;
  const Pacote saida = AbrirLivro(destino);
  // The part is found through the sheet's name, so this test does not depend on the number of the
  // sheet file.
  auto parte = CaminhoFolha(saida, kFolhaIdentificacao);
  ASSERT_TRUE(parte) << parte.error().mensagem;
  const std::string& folha = saida.at(*parte);
  // Goes through the cells one by one and compares column plus row as a whole. The position has to
  // move past each cell found, or the loop would return the same one forever. An unknown reference
  // gives an empty string, which matches no expected value.
  auto celula = [&](std::string_view ref) -> std::string {
    std::size_t pos = 0;
    while (auto c = ProximaCelula(folha, pos)) {
      pos = c->inicio + c->texto.size();
      if (std::string(c->coluna) + std::string(c->linha) == ref) {
        return std::string(c->texto);
      }
    }
    return std::string();
  };
  auto texto = [](std::string_view valor) {
    return std::string(" t=\"inlineStr\"><is><t xml:space=\"preserve\">") + std::string(valor) +
           "</t></is></c>";
  };
  // A filled cell keeps its style but changes from t="n" to inline text. That includes the tax
  // number and the telephone, which must not become numbers. Cells without a value keep the
  // template's markup to the byte.
  const std::pair<std::string_view, std::string> casos[] = {
      {"C5", "<c r=\"C5\" s=\"4\"" + texto("Fábrica &amp; &lt;Sul&gt;")},
      {"C6", "<c r=\"C6\" s=\"4\" t=\"n\"></c>"},  // morada vazia
      {"C8", "<c r=\"C8\" s=\"4\"" + texto("Setúbal")},
      {"C12", "<c r=\"C12\" s=\"4\"" + texto("Química do Sado, S.A.")},
      {"C13", "<c r=\"C13\" s=\"4\"" + texto("500000000")},
      {"C15", "<c r=\"C15\" s=\"4\" t=\"n\"></c>"},  // responsável: não é o contacto
      {"C16", "<c r=\"C16\" s=\"4\"" + texto("265 000 000")},
      {"C17", "<c r=\"C17\" s=\"4\"" + texto("geral@exemplo.pt")},
      {"C18", "<c r=\"C18\" s=\"4\" t=\"n\"></c>"},
  };
  for (const auto& [ref, esperado] : casos) {
    EXPECT_EQ(celula(ref), esperado) << ref;
  }
  // Sem identificação a folha fica como no template.
  destino.clear();
  ASSERT_TRUE(Preencher(destino, {Exemplo()}, std::nullopt));
  EXPECT_EQ(AbrirLivro(destino).at(*parte), Template().at(*parte));
}

TEST(Preencher, UmaLinhaSemResumo) {
  std::string destino;
  auto r = Preencher(destino, {Exemplo()}, std::nullopt);
  ASSERT_TRUE(r) << r.error().mensagem;
  const Pacote saida = AbrirLivro(destino);
  const Pacote modelo = Template();

  // Mesmas entradas; só mudam o inventário, o Backoffice e o workbook.xml.
  ASSERT_EQ(saida.size(), modelo.size());
  for (const auto& [nome, conteudo] : modelo) {
    ASSERT_TRUE(saida.contains(nome)) << nome;
    const bool alterada = nome == "xl/worksheets/sheet2.xml" ||
                          nome == "xl/worksheets/sheet4.xml" || nome == "xl/workbook.xml";
    // Works in both directions: the three named parts must differ and the others must be
    // identical. The styles are among those others, because without a summary there is nothing to
    // highlight.
    EXPECT_EQ(saida.at(nome) == conteudo, !alterada) << nome;
  }
  const std::string& livro = saida.at("xl/workbook.xml");
  // fullCalcOnLoad makes the spreadsheet program recalculate on opening, so the stored values
  // serve readers that do not calculate.
  EXPECT_NE(livro.find(R"(<calcPr fullCalcOnLoad="1" calcId="124519"/>)"), std::string::npos)
      << livro;

  const std::string& folha = saida.at("xl/worksheets/sheet2.xml");
  const std::string_view l22 = ElementoDaLinha(folha, 22);
  EXPECT_NE(
      l22.find(
          R"(<c r="B22" s="4" t="inlineStr"><is><t xml:space="preserve">Ácido &amp; &lt;sulfúrico&gt;</t></is></c>)"),
      std::string_view::npos)
      << l22.substr(0, 400);
  // The quantity is written as a number, with no type attribute, and keeps style 13, unlike the
  // text cells around it.
  EXPECT_NE(l22.find(R"(<c r="E22" s="13"><v>100</v></c>)"), std::string_view::npos);
  EXPECT_NE(
      l22.find(R"(<c r="F22" s="4" t="inlineStr"><is><t xml:space="preserve">não</t></is></c>)"),
      std::string_view::npos);
  // An empty section keeps its cell and style, only without a value.
  EXPECT_NE(l22.find(R"(<c r="I22" s="4"/>)"), std::string_view::npos);
  // 50 is the lower H2 threshold, stored right after the formula of L22.
  EXPECT_NE(l22.find(R"(</f><v>50</v></c>)"), std::string_view::npos);

  // A linha 23 trazia um exemplo: fica limpa, com as fórmulas a " -" e "não".
  const std::string_view l23 = ElementoDaLinha(folha, 23);
  // The ten input columns stay as empty cells with their style: 13 for the quantity in E, 4 for
  // the others.
  for (const char* col : {"B", "C", "D", "E", "F", "G", "H", "I", "J", "K"}) {
    EXPECT_NE(l23.find(std::string("<c r=\"") + col + "23\" s=\"" + (col[0] == 'E' ? "13" : "4") +
                       "\"/>"),
              std::string_view::npos)
        << col;
  }
  const auto celulas = LerCelulas(folha, {});
  EXPECT_EQ(celulas.at("L23"), " -");
  EXPECT_EQ(celulas.at("Y23"), " -");
  EXPECT_EQ(celulas.at("AA23"), "não");
  EXPECT_EQ(celulas.at("E12"), "nível inferior");
  // A single product gives no sums to show.
  EXPECT_EQ(celulas.at("E17"), "-");
  // Da linha 24 em diante, o template tal como era, mais a impressão.
  const std::string& antiga = modelo.at("xl/worksheets/sheet2.xml");
  // Cuts from row 24 to the end of the sheet, so the comparison also covers what follows the rows.
  auto desde_24 = [](const std::string& xml) { return xml.substr(xml.find("<row r=\"24\"")); };
  std::string esperada = desde_24(antiga);
  // Finds the end of the pageMargins element, the 2 being the length of "/>". The file format
  // fixes the order of these elements and pageSetup comes straight after pageMargins; elsewhere
  // the sheet would be invalid.
  const std::size_t margens = esperada.find("/>", esperada.find("<pageMargins ")) + 2;
  esperada.insert(
      margens,
      R"(<pageSetup paperSize="9" scale="60" pageOrder="downThenOver" orientation="landscape"/>)");
  EXPECT_EQ(desde_24(folha), esperada);
  // Impressa, só as linhas preenchidas (até à 22, com um produto), com os títulos
  // da tabela (linha 21) e a coluna do produto em cada página.
  EXPECT_NE(
      saida.at("xl/workbook.xml")
          .find(
              R"(<definedNames><definedName name="_xlnm.Print_Area" localSheetId="1">&apos;III. Inventário&apos;!$B$2:$AA$22</definedName>)"
              R"(<definedName name="_xlnm.Print_Titles" localSheetId="1">&apos;III. Inventário&apos;!$B:$B,&apos;III. Inventário&apos;!$21:$21</definedName></definedNames>)"),
      std::string::npos)
      << saida.at("xl/workbook.xml");

  const auto bo = LerCelulas(saida.at("xl/worksheets/sheet4.xml"), {});
  EXPECT_EQ(bo.at("T8"), "nível inferior");
  // A true result is stored as 1 and reads back as that text; X11 is the H sum, 100/50 = 2.
  EXPECT_EQ(bo.at("X7"), "1");
  EXPECT_EQ(bo.at("X11"), "2");
}

TEST(Preencher, MilECemLinhasEDestaques) {
  // 1100 is the accepted maximum. The rows run from 22 to 22 + 1099 = 1121, the last one in the
  // sheet to be filled.
  std::vector<Linha> linhas(1100, Exemplo());
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    linhas[i].Produto = "P" + std::to_string(i);
    linhas[i].QuantidadeTon = 1;
  }
  // Programa is present but empty, so each threshold and ratio of this line counts as different.
  // The other lines have no Programa and are not compared.
  LinhaPrograma p;  // o serviço não vê limiares: as células do formulário diferem
  linhas[1099].Programa = p;
  std::string destino;
  auto r = Preencher(destino, linhas, ResumoPrograma{"Não abrangido", {}, {}});
  ASSERT_TRUE(r) << r.error().mensagem;
  const Pacote saida = AbrirLivro(destino);
  const std::string& folha = saida.at("xl/worksheets/sheet2.xml");
  EXPECT_NE(folha.find(R"(<c r="B1121" s="4" t="inlineStr"><is><t xml:space="preserve">P1099</t>)"),
            std::string::npos);
  EXPECT_NE(folha.find(R"(<c r="E1121" s="13"><v>1</v></c>)"), std::string::npos);

  // L1121, P1121, T1121, W1121 diferem; L/P partilham um formato, T/W outro.
  EXPECT_NE(saida.at("xl/styles.xml"), Template().at("xl/styles.xml"));
  // Returns the style attribute with its leading space, as it stands in the tag, or "?" when the
  // cell is not found, so that a missing cell is told apart from a cell without style.
  const auto estilo = [&](const char* ref) {
    const std::string abertura = std::string("<c r=\"") + ref + "\"";
    const auto c = ProximaCelula(folha, folha.find(abertura));
    return c ? ParteEstilo(c->atributos) : std::string("?");
  };
  EXPECT_NE(estilo("L1121"), R"( s="14")");
  EXPECT_EQ(estilo("L1121"), estilo("P1121"));
  EXPECT_EQ(estilo("T1121"), estilo("W1121"));
  EXPECT_NE(estilo("L1121"), estilo("T1121"));
  // The row above has the same product data but nothing from the service, so its cells keep the
  // template's style: the highlight is limited to the row that differs.
  EXPECT_EQ(estilo("L1120"), R"( s="14")");
}

// Um nome acima do limite de uma célula do Excel entra cortado, com a marca, no
// inventário do formulário.
TEST(Preencher, TextoAcimaDoLimiteDaCelulaCortado) {
  Linha l = Exemplo();
  // An Excel cell holds 32767 characters. The mark «… [texto cortado]» takes 17 of them, which
  // leaves 32750 for the name.
  l.Produto = std::string(40000, 'p');
  std::string destino;
  auto r = Preencher(destino, {l}, std::nullopt);
  ASSERT_TRUE(r) << r.error().mensagem;
  // The string is copied because the opened package is a temporary, and the row view below points
  // into this text.
  const std::string folha = AbrirLivro(destino).at("xl/worksheets/sheet2.xml");
  const std::string_view l22 = ElementoDaLinha(folha, 22);
  EXPECT_NE(l22.find(R"(<c r="B22" s="4" t="inlineStr"><is><t xml:space="preserve">)" +
                     std::string(32750, 'p') + "… [texto cortado]</t></is></c>"),
            std::string_view::npos);
  // One more p than allowed must not appear, which fixes the cut at exactly 32750.
  EXPECT_EQ(l22.find(std::string(32751, 'p')), std::string_view::npos);
}

TEST(ValoresLinha, Colunas) {
  struct Caso {
    const char* nome;
    std::string estado, armazenagem, parte2;
    double q;
    ValorCelula c, d, e, f;
  };
  // The expected text is taken from the template's tables and not typed here, so the test checks
  // the choice of entry and not its wording.
  const std::string f34a = TabelasDoTemplate().designadas.at("34a").Texto;
  // State and storage are matched with the form's options ignoring case and outer spaces, and come
  // out in the form's spelling. An unknown state is kept as typed, while unknown storage becomes
  // «Outro». The Part 2 number is matched in the same way, so "34A" finds 34a and " 22 " finds 22;
  // no match gives «não». A quantity of zero or less leaves E empty.
  const Caso casos[] = {
      {"opções noutra caixa", "gás LIQUEFEITO", "  reservatório ATMOSFÉRICO ", "", 20,
       std::string("Gás liquefeito"), std::string("Reservatório atmosférico"), 20.0,
       std::string("não")},
      {"desconhecidas", "Pastoso", "Cisterna", "34A", 1.5e6, std::string("Pastoso"),
       std::string("Outro"), 1.5e6, f34a},
      {"vazias", "", "", " 22 ", 0, std::monostate{}, std::monostate{}, std::monostate{},
       TabelasDoTemplate().designadas.at("22").Texto},
      {"entrada que o formulário não tem", "Sólido", "Silo", "49", -3, std::string("Sólido"),
       std::string("Silo"), std::monostate{}, std::string("não")},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Linha l;
    l.Produto = "X";
    l.EstadoFisico = c.estado;
    l.Armazenagem = c.armazenagem;
    l.Parte2Numero = c.parte2;
    l.QuantidadeTon = c.q;
    l.SecP = "P5c";
    const ValoresCelulas v = ValoresLinha(l, TabelasDoTemplate());
    // All ten columns B to K come back, the empty ones included, because an empty value is what
    // clears the template's example from the cell.
    EXPECT_EQ(v.size(), 10u);
    EXPECT_EQ(v.at("B"), ValorCelula(std::string("X")));
    EXPECT_EQ(v.at("C"), c.c);
    EXPECT_EQ(v.at("D"), c.d);
    EXPECT_EQ(v.at("E"), c.e);
    EXPECT_EQ(v.at("F"), c.f);
    EXPECT_EQ(v.at("H"), ValorCelula(std::monostate{}));
    EXPECT_EQ(v.at("I"), ValorCelula(std::string("P5c")));
  }
}

TEST(SubstituirCelulas, Regras) {
  // B30 holds a shared-string index that has to go together with its type, C30 has no style to
  // keep, and M30 is in neither list and must not change. B300 is there to show that B30 is
  // matched as a whole reference and not as a prefix.
  const std::string linha =
      R"(<row r="30"><c r="B30" s="4" t="s"><v>7</v></c><c r="C30"/><c r="E30" s="13" t="n"></c>)"
      R"(<c r="L30" s="14"><f>X</f><v></v></c><c r="M30"><v>2</v></c><c r="B300" s="4"/></row>)";
  const ValoresCelulas valores = {{"B", std::string("a<b")}, {"C", std::monostate{}}, {"E", 1e-5}};
  // Input values are given by column and formula results by full reference. Both are applied in
  // the same call.
  auto r = SubstituirCelulas(linha, 30, valores, {{"L30", 50.0}});
  ASSERT_TRUE(r) << r.error().mensagem;
  EXPECT_EQ(
      *r,
      R"(<row r="30"><c r="B30" s="4" t="inlineStr"><is><t xml:space="preserve">a&lt;b</t></is></c>)"
      R"(<c r="C30"/><c r="E30" s="13"><v>1E-05</v></c>)"
      R"(<c r="L30" s="14"><f>X</f><v>50</v></c><c r="M30"><v>2</v></c><c r="B300" s="4"/></row>)");

  // The row has no K or D cell. Even an empty value needs its cell, so both are reported, in
  // column order and not in the order given; B exists and is not mentioned.
  const ValoresCelulas a_mais = {
      {"B", std::string("x")}, {"K", std::monostate{}}, {"D", std::monostate{}}};
  auto e = SubstituirCelulas(linha, 30, a_mais, {});
  ASSERT_FALSE(e);
  EXPECT_EQ(e.error().mensagem, "linha 30 do template sem células para as colunas [D K]");
}

}  // namespace
}  // namespace kaldro::formapa
