/*
 * Checks the spreadsheet writer step by step, from cell references up to a finished file on disk.
 * FolhaXML and DesenhoXML give text that is compared directly; Empacotar turns a list of sheets
 * into ZIP bytes, which the tests unpack again to look at the parts; Escrever puts such a package
 * at a path. Most comparisons use exact fragments, so a new attribute order, style index or number
 * format breaks them even if the workbook would still open. When styles are added or moved, the
 * indices written here have to follow.
 */
#include "xlsxw/xlsx.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apoio/pacote_zip.h"
#include "comum/numeros.h"
#include "comum/zip.h"
#include "plataforma/ficheiros.h"
#include "plataforma/sistema.h"

namespace kaldro::xlsxw {
namespace {

namespace fs = std::filesystem;

// The span only points into the string, so the string has to outlive every use of it; a temporary
// passed here would leave it dangling. The logo tests keep their images in named variables for
// this reason.
std::span<const std::byte> Bytes(const std::string& s) {
  return {reinterpret_cast<const std::byte*>(s.data()), s.size()};
}

// The search resumes one character after each match, so overlapping matches count as well: "aa"
// occurs twice in "aaa". For the long XML fragments searched here this makes no difference.
std::size_t Ocorrencias(std::string_view texto, std::string_view agulha) {
  std::size_t n = 0;
  for (std::size_t i = texto.find(agulha); i != std::string_view::npos;
       i = texto.find(agulha, i + 1)) {
    ++n;
  }
  return n;
}

TEST(NomeColuna, Casos) {
  // Indices start at 0 and the letters have no digit for zero, so this is not plain base 26. There
  // are 26 names of one letter and 676 of two, which makes 701 the last two-letter name, ZZ, and
  // 702 the first with three.
  const std::pair<std::int64_t, std::string> casos[] = {
      {0, "A"},   {25, "Z"},  {26, "AA"},  {27, "AB"},
      {51, "AZ"}, {52, "BA"}, {701, "ZZ"}, {702, "AAA"},
  };
  for (const auto& [indice, letras] : casos) {
    EXPECT_EQ(NomeColuna(indice), letras) << indice;
  }
}

TEST(RefTabela, Casos) {
  struct Caso {
    std::int64_t linhas, colunas;
    std::string esperado;
  };
  // The arguments are counts, not indices: 27 columns end at AA. A table with no rows or no
  // columns has no valid range, so zero or negative counts give an empty string.
  const Caso casos[] = {
      {10, 4, "A1:D10"}, {1, 27, "A1:AA1"}, {1, 1, "A1:A1"}, {0, 4, ""}, {3, 0, ""}, {-1, -1, ""},
  };
  for (const Caso& caso : casos) {
    EXPECT_EQ(RefTabela(caso.linhas, caso.colunas), caso.esperado)
        << caso.linhas << "×" << caso.colunas;
  }
}

TEST(FolhaXML, CelulasDeCadaTipoNasColunasCertas) {
  Folha folha;
  // An empty value and an empty string write no cell, yet "terceira" must stay in C1, because each
  // reference comes from the position in the row. The row without cells is still written, so the
  // numbers of the rows below do not shift.
  folha.Linhas = {
      {Vazia{}, std::string(), std::string("terceira")},
      {},
      {std::int64_t{-5}, true, false, 1000000.0, 0.5},
      {1234567.0, 0.00001, 0.0001, 123456.5, -2.0, 0.0},
      {std::string("a<b>&\x02")},
  };
  // The filter element has to come after sheetData, as the order in the schema requires.
  folha.AutoFiltro = "A1:E5";
  // Reals take their shortest form: 1000000.0 becomes 1e+06 and 0.00001 becomes 1e-05, while
  // 0.0001 and 123456.5 stay in plain notation. Booleans are 1 or 0 with type b. The control
  // character \x02 is dropped, since XML 1.0 does not allow it even when escaped.
  const std::string esperado =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheetData>"
      "<row r=\"1\"><c r=\"C1\" t=\"inlineStr\"><is><t xml:space=\"preserve\">terceira</t></is></c></row>"
      "<row r=\"2\"></row>"
      "<row r=\"3\"><c r=\"A3\"><v>-5</v></c><c r=\"B3\" t=\"b\"><v>1</v></c>"
      "<c r=\"C3\" t=\"b\"><v>0</v></c><c r=\"D3\"><v>1e+06</v></c><c r=\"E3\"><v>0.5</v></c></row>"
      "<row r=\"4\"><c r=\"A4\"><v>1.234567e+06</v></c><c r=\"B4\"><v>1e-05</v></c>"
      "<c r=\"C4\"><v>0.0001</v></c><c r=\"D4\"><v>123456.5</v></c><c r=\"E4\"><v>-2</v></c>"
      "<c r=\"F4\"><v>0</v></c></row>"
      "<row r=\"5\"><c r=\"A5\" t=\"inlineStr\"><is><t xml:space=\"preserve\">a&lt;b&gt;&amp;</t></is></c></row>"
      "</sheetData><autoFilter ref=\"A1:E5\"/></worksheet>";
  EXPECT_EQ(FolhaXML(folha), esperado);
}

// Um texto acima do limite de uma célula do Excel sai cortado, com a marca à
// vista, em qualquer folha e com ou sem apresentação; os outros ficam inteiros.
TEST(FolhaXML, TextoAcimaDoLimiteDaCelulaCortadoComMarca) {
  // Excel accepts 32 767 characters in a cell. The mark "… [texto cortado]" takes 17 of them, so
  // 32 750 characters of the text remain.
  const std::string longo(40000, 'n');
  // Sheets with and without presentation are both tried, since the limit has to hold in either
  // form.
  for (const bool apresentada : {false, true}) {
    SCOPED_TRACE(apresentada);
    Folha folha;
    folha.Linhas = {{std::string("curto"), longo}};
    if (apresentada) {
      folha.Formato = Apresentacao{};
    }
    const std::string xml = FolhaXML(folha);
    EXPECT_NE(xml.find(">curto</t>"), std::string::npos);
    // A longer run of the letter would mean that text and mark together go over the limit; the
    // next check makes sure that no less than 32 750 is kept.
    EXPECT_EQ(xml.find(std::string(32751, 'n')), std::string::npos);
    EXPECT_NE(xml.find(">" + std::string(32750, 'n') + "… [texto cortado]</t>"), std::string::npos);
  }
}

TEST(FolhaXML, RealComAFormaMaisCurtaEmQualquerEscala) {
  // Valores de muitas escalas, com os limites da notação simples (1e-4 e 1e6),
  // contra a forma de referência FormatarCurto.
  std::vector<double> valores = {
      1e-4,   9.999999999999999e-05,  1e6,           999999.9999999999, 0.1 + 0.2, -123456.75,
      5e-324, 1.7976931348623157e308, 123456789012.0};
  // The fixed seed repeats the same values in every run, so a failure can be reproduced. The loops
  // add 25 × 40 = 1000 values, half of them negative.
  std::mt19937_64 gerador(42);
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  for (int expoente = -12; expoente <= 12; ++expoente) {
    for (int k = 0; k < 40; ++k) {
      const double v = mantissa(gerador) * std::pow(10.0, expoente);
      valores.push_back(k % 2 ? v : -v);
    }
  }
  Folha folha;
  for (double v : valores) {
    folha.Linhas.push_back({v});
  }
  const std::string xml = FolhaXML(folha);
  std::size_t i = 0;
  for (double v : valores) {
    // Each search starts where the previous value was found, so values are matched in the order
    // they were written. The 3 skips the length of "<v>".
    i = xml.find("<v>", i) + 3;
    const std::string escrito = xml.substr(i, xml.find("</v>", i) - i);
    // On failure the value is shown in hexadecimal, which is exact; the default decimal output
    // would round away the very digits in question.
    EXPECT_EQ(escrito, FormatarCurto(v)) << std::hexfloat << v;
  }
  Folha zeros;
  // Negative zero has to lose its sign, otherwise the cell would hold "-0".
  zeros.Linhas = {{0.0, -0.0}};
  EXPECT_NE(FolhaXML(zeros).find(R"(<c r="A1"><v>0</v></c><c r="B1"><v>0</v></c>)"),
            std::string::npos);
}

// A numeric cell cannot hold infinity or NaN. Both become an error cell of type e, so the problem
// is visible in the sheet and the workbook stays readable.
TEST(FolhaXML, RealNaoFinitoEscreveCelulaDeErro) {
  Folha folha;
  folha.Linhas = {
      {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}};
  const std::string xml = FolhaXML(folha);
  EXPECT_NE(xml.find(R"(<c r="A1" t="e"><v>#NUM!</v></c><c r="B1" t="e"><v>#NUM!</v></c>)"),
            std::string::npos)
      << xml;
}

TEST(FolhaXML, ColunasParaLaDeZ) {
  Folha folha;
  // Builds one row of 29 equal cells, indices 0 to 28, so that it runs past Z (25) through AA (26)
  // to AC (28).
  folha.Linhas.emplace_back(29, Celula{std::int64_t{1}});
  const std::string xml = FolhaXML(folha);
  EXPECT_NE(xml.find(R"(<c r="Z1"><v>1</v></c><c r="AA1"><v>1</v></c>)"), std::string::npos);
  EXPECT_NE(xml.find(R"(<c r="AC1"><v>1</v></c></row>)"), std::string::npos);
}

TEST(FolhaXML, ApresentacaoParaLerEImprimir) {
  const std::string longo(70, 'x');
  Folha folha;
  folha.Nome = "Tabela";
  folha.Linhas = {
      {std::string("Nome"), std::string("Quantidade (t)"), std::string("Excede")},
      {std::string("Ácido"), 0.947830666666667, std::string("Sim")},
      {std::string("Base"), 2.5, std::string("Não")},
      {std::string("Sal"), 12.0, std::string("Talvez")},
      {longo, std::int64_t{1500}, std::string("Sim")},
      {},
      {std::string("Rodapé curto")},
      {std::string(200, 'y')},
  };
  // Rows and columns are counted differently here: heading rows start at 1, as in the sheet, while
  // the 2 in Realces is an index from 0 and means column C. "Talvez" matches no rule and so gets
  // no highlight.
  folha.Formato =
      Apresentacao{.LinhasCabecalho = {1},
                   .LinhasFixas = 1,
                   .Realces = {{2, "Sim", Realce::Alerta}, {2, "Não", Realce::Conforme}},
                   .LarguraMaxima = 30,
                   .Paisagem = true};
  const std::string xml = FolhaXML(folha);
  // Pela ordem do esquema: sheetPr, sheetViews, cols, sheetData, mergeCells, pageMargins,
  // pageSetup.
  const std::string_view partes[] = {
      R"(<sheetPr><pageSetUpPr fitToPage="1"/></sheetPr>)",
      R"(<pane ySplit="1" topLeftCell="A2" activePane="bottomLeft" state="frozen"/>)",
      // Nome: o texto longo cortado a 30; Quantidade: "Quantidade" a negrito (10 × 1,1)
      // mais largo do que "1 500"; Excede: "Talvez" (6) mais que "Excede" a negrito.
      R"(<cols><col min="1" max="1" width="32" customWidth="1"/><col min="2" max="2" width="13" customWidth="1"/><col min="3" max="3" width="8.6" customWidth="1"/></cols>)",
      // "Quantidade (t)" quebra em duas linhas na sua coluna: a linha tem a altura delas.
      R"(<row r="1" ht="30" customHeight="1"><c r="A1" s="1" t="inlineStr">)",
      R"(<c r="B2" s="7"><v>0.947830666666667</v></c><c r="C2" s="8" t="inlineStr">)",
      R"(<c r="B3" s="5"><v>2.5</v></c><c r="C3" s="9" t="inlineStr">)",
      R"(<c r="B4" s="4"><v>12</v></c><c r="C4" t="inlineStr">)",
      R"(<row r="5"><c r="A5" s="3" t="inlineStr">)",
      R"(<c r="B5" s="4"><v>1500</v></c>)",
      R"(<row r="7"><c r="A7" t="inlineStr">)",
      // 200 caracteres não cabem nos 50 da tabela: ocupam-na toda, em 5 linhas de 15 pt.
      R"(<row r="8" ht="75" customHeight="1"><c r="A8" s="3" t="inlineStr">)",
      R"(</sheetData><mergeCells count="1"><mergeCell ref="A8:C8"/></mergeCells><pageMargins )",
      R"(<pageSetup paperSize="9" orientation="landscape" fitToWidth="1" fitToHeight="0"/></worksheet>)",
  };
  // Each search starts at the previous match, so the order of the parts is checked as well as
  // their presence. After a miss the position stays put, and the remaining parts can still be
  // checked.
  std::size_t desde = 0;
  for (std::string_view parte : partes) {
    const std::size_t i = xml.find(parte, desde);
    EXPECT_NE(i, std::string::npos) << parte << "\n" << xml;
    desde = i == std::string::npos ? desde : i;
  }

  // The second sheet has no presentation. Packing both together shows that styles.xml is added to
  // the workbook because of the first one, without changing the second.
  auto pacote = Empacotar(std::vector<Folha>{folha, {.Nome = "Simples"}});
  ASSERT_TRUE(pacote);
  auto p = teste::PartesZip(*pacote);
  EXPECT_EQ(p["xl/styles.xml"], EstilosXML());
  EXPECT_NE(
      p["[Content_Types].xml"].find(
          R"(<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>)"),
      std::string::npos);
  EXPECT_NE(
      p["xl/_rels/workbook.xml.rels"].find(
          R"(Id="rIdEstilos" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml")"),
      std::string::npos);
  // The rows that stay fixed on screen are also repeated on each printed page. The sheet is
  // identified by its position from 0, and its name is quoted, with the quotes escaped for XML.
  EXPECT_NE(
      p["xl/workbook.xml"].find(
          R"(<definedName name="_xlnm.Print_Titles" localSheetId="0">&apos;Tabela&apos;!$1:$1</definedName>)"),
      std::string::npos);
  // Uma folha sem apresentação fica como sempre: sem estilos nem larguras.
  EXPECT_EQ(p["xl/worksheets/sheet2.xml"].find("<cols>"), std::string::npos);
  // Os índices dos estilos usados existem.
  EXPECT_NE(EstilosXML().find(R"(<cellXfs count="14">)"), std::string::npos);
}

// Com a apresentação, um real mostra até três casas, e abaixo de 0,1 as que
// dão três algarismos significativos (até seis): a densidade de um gás não se
// lê 0,001 nem 0. O estilo escolhido é o formato com essas casas.
TEST(FolhaXML, CasasDecimaisDosReais) {
  // Trailing zeros are not shown: 0.0004 needs only four places although three significant digits
  // would take six, and 2.5 would take one. Styles 4 to 7 stand for zero to three places; 11 and
  // 12 for four and five.
  const struct {
    double valor;
    std::string_view estilo;
    std::string_view formato;
  } casos[] = {
      {0.00135, "12", "#,##0.00000"},  {0.0004, "11", "#,##0.0000"}, {0.05, "6", "#,##0.00"},
      {0.947830666, "7", "#,##0.000"}, {1234.5, "5", "#,##0.0"},     {-0.0123, "11", "#,##0.0000"},
      {0.0000000001, "4", "#,##0"},  // abaixo de seis casas é zero
  };
  const std::string estilos = EstilosXML();
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.valor);
    Folha folha{.Linhas = {{caso.valor}}, .Formato = Apresentacao{}};
    const std::string xml = FolhaXML(folha);
    EXPECT_NE(xml.find("<c r=\"A1\" s=\"" + std::string(caso.estilo) + "\">"), std::string::npos)
        << xml;
    // O xf de índice `estilo` aponta para o formato com essas casas.
    std::size_t xf = estilos.find("<cellXfs");
    // The loop runs once more than the index, since the first step only reaches element 0. For
    // style 12 it makes 13 steps.
    for (int k = 0; k <= std::stoi(std::string(caso.estilo)); ++k) {
      xf = estilos.find("<xf ", xf + 1);
    }
    // The 10 is the length of numFmtId=" and places the start on the first digit; the number then
    // runs up to the closing quote.
    const std::size_t id = estilos.find("numFmtId=\"", xf) + 10;
    const std::string numero = estilos.substr(id, estilos.find('"', id) - id);
    // Os formatos 3 e 4 são dos de origem do SpreadsheetML.
    if (caso.formato == "#,##0" || caso.formato == "#,##0.00") {
      EXPECT_EQ(numero, caso.formato == "#,##0" ? "3" : "4");
    } else {
      EXPECT_NE(estilos.find("<numFmt numFmtId=\"" + numero + "\" formatCode=\"" +
                             std::string(caso.formato) + "\"/>"),
                std::string::npos)
          << numero;
    }
  }
}

// Uma tabela larga demais para se ler numa página imprime-se à escala mínima,
// cortada entre colunas, com a primeira coluna repetida; uma estreita continua
// ajustada a uma página de largura, e sem escala mínima também a larga.
TEST(FolhaXML, ImpressaoEmVariasPaginasDeLargura) {
  // Builds a heading and one data row in which every column has the same width, so the width of
  // the table depends only on the number of columns. A scale of 0 means that no minimum is set.
  auto tabela = [](std::size_t colunas, int escala) {
    Folha folha{.Nome = "T"};
    LinhaFolha titulos;
    LinhaFolha dados;
    for (std::size_t j = 0; j < colunas; ++j) {
      titulos.push_back(std::string("Coluna"));
      dados.push_back(std::string(28, 'x'));  // 30 unidades com a margem
    }
    folha.Linhas = {titulos, dados};
    folha.Formato = Apresentacao{.LinhasCabecalho = {1},
                                 .LinhasFixas = 1,
                                 .Paisagem = true,
                                 .EscalaMinima = escala,
                                 .ColunasRepetidas = 1};
    return folha;
  };
  const std::string ajustada =
      R"(<pageSetup paperSize="9" orientation="landscape" fitToWidth="1" fitToHeight="0"/>)";
  // 784 pt a 60 % levam 1 306 pt: quatro colunas de 210 pt (30 × 7) cabem numa
  // página (840 pt), 14 não; depois da repetida cabem cinco por página (6 × 210).
  const std::string estreita = FolhaXML(tabela(4, 60));
  // Four columns fit at the minimum scale, so the sheet is fitted to one page in width and has no
  // manual breaks.
  EXPECT_NE(estreita.find(ajustada), std::string::npos);
  EXPECT_NE(estreita.find(R"(<pageSetUpPr fitToPage="1"/>)"), std::string::npos);
  EXPECT_EQ(estreita.find("<colBreaks"), std::string::npos);

  const std::string larga = FolhaXML(tabela(14, 60));
  // Fitting to a page and a fixed scale exclude each other, so no trace of the fit settings may
  // remain, neither in pageSetup nor in sheetPr.
  EXPECT_EQ(larga.find("fitTo"), std::string::npos) << larga;
  // Six columns take 1260 pt and a seventh would pass 1306, so the first break comes after column
  // 6. Later pages give one place to the repeated column and take five new ones: the second break
  // is after 11, and columns 12 to 14 fill the third page.
  EXPECT_NE(
      larga.find(
          R"(<pageSetup paperSize="9" scale="60" pageOrder="downThenOver" orientation="landscape"/>)"
          R"(<colBreaks count="2" manualBreakCount="2"><brk id="6" max="1048575" man="1"/>)"
          R"(<brk id="11" max="1048575" man="1"/></colBreaks>)"),
      std::string::npos)
      << larga;

  // The same 14 columns without a minimum scale go back to a single page in width, however small
  // the print becomes.
  EXPECT_NE(FolhaXML(tabela(14, 0)).find(ajustada), std::string::npos);

  // A coluna repetida e a linha de títulos repetem-se em cada página.
  auto pacote = Empacotar(std::vector<Folha>{tabela(14, 60)});
  ASSERT_TRUE(pacote);
  // Repeated columns and rows share one defined name, columns first, separated by a comma, each
  // with the sheet name in front.
  EXPECT_NE(
      teste::PartesZip(*pacote)["xl/workbook.xml"].find(
          R"(<definedName name="_xlnm.Print_Titles" localSheetId="0">&apos;T&apos;!$A:$A,&apos;T&apos;!$1:$1</definedName>)"),
      std::string::npos);
}

TEST(DesenhoXML, AncoraOitoPixeisDentroDeA1ComOTamanhoEmEMU) {
  const std::string png = "png";
  // Drawings measure in EMU, 9525 to a pixel at 96 dpi. The width is 250 × 9525 = 2381250, the
  // height 41 × 9525 = 390525, and the margin of 8 pixels gives 76200.
  Folha folha{.Logo = Bytes(png), .LogoLargPx = 250, .LogoAltPx = 41};
  const std::string xml = DesenhoXML(folha);
  // Searching backwards from position 0 can only match at the very start, so this tests a prefix:
  // the XML declaration must come first, followed directly by the root element.
  EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><xdr:wsDr ", 0),
            0u);
  // The size appears in two places, in the anchor and in the shape's own transform, and both have
  // to agree.
  const std::string_view partes[] = {
      "xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\"",
      "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"",
      "<xdr:oneCellAnchor><xdr:from><xdr:col>0</xdr:col><xdr:colOff>76200</xdr:colOff>"
      "<xdr:row>0</xdr:row><xdr:rowOff>76200</xdr:rowOff></xdr:from>"
      "<xdr:ext cx=\"2381250\" cy=\"390525\"/><xdr:pic>",
      "<xdr:cNvPr id=\"1\" name=\"Logo KALDRO\"/>",
      "<a:blip xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
      "r:embed=\"rIdImg\"/><a:stretch><a:fillRect/></a:stretch>",
      "<a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"2381250\" cy=\"390525\"/></a:xfrm>",
      "</xdr:pic><xdr:clientData/></xdr:oneCellAnchor></xdr:wsDr>",
  };
  for (std::string_view parte : partes) {
    EXPECT_NE(xml.find(parte), std::string::npos) << parte;
  }
}

TEST(Empacotar, LogoIgualGuardadoUmaVezEPartilhado) {
  const std::string logo = "\x89PNG logotipo";
  const std::string outro = "\x89PNG outro";
  std::vector<Folha> folhas(4);
  // The sheets cover the different cases: a name that needs escaping, an empty name, no logo, a
  // logo without a size, and a second, different image.
  folhas[0] = {.Nome = "A & <B>",
               .Linhas = {{std::string("x")}},
               .Logo = Bytes(logo),
               .LogoLargPx = 250,
               .LogoAltPx = 41};
  folhas[1] = {.Nome = "", .Logo = Bytes(logo), .LogoLargPx = 250, .LogoAltPx = 41};
  folhas[2] = {.Nome = "Sem logo"};
  // Os mesmos bytes noutro buffer contam como a mesma imagem.
  const std::string copia = logo;
  folhas[3] = {.Nome = "Cópia", .Logo = Bytes(copia)};
  folhas.push_back({.Nome = "Outro", .Logo = Bytes(outro)});

  auto pacote = Empacotar(folhas);
  ASSERT_TRUE(pacote) << pacote.error().mensagem;
  const auto entradas = teste::EntradasZip(*pacote);
  // The order is fixed, each sheet followed by its own drawing parts and the images at the end.
  // Drawings take the number of their sheet, which leaves no drawing3 because sheet 3 has no logo;
  // images are numbered by distinct content, so five sheets need only two.
  const std::vector<std::string> ordem = {
      "[Content_Types].xml",
      "_rels/.rels",
      "xl/workbook.xml",
      "xl/_rels/workbook.xml.rels",
      "xl/worksheets/sheet1.xml",
      "xl/worksheets/_rels/sheet1.xml.rels",
      "xl/drawings/drawing1.xml",
      "xl/drawings/_rels/drawing1.xml.rels",
      "xl/worksheets/sheet2.xml",
      "xl/worksheets/_rels/sheet2.xml.rels",
      "xl/drawings/drawing2.xml",
      "xl/drawings/_rels/drawing2.xml.rels",
      "xl/worksheets/sheet3.xml",
      "xl/worksheets/sheet4.xml",
      "xl/worksheets/_rels/sheet4.xml.rels",
      "xl/drawings/drawing4.xml",
      "xl/drawings/_rels/drawing4.xml.rels",
      "xl/worksheets/sheet5.xml",
      "xl/worksheets/_rels/sheet5.xml.rels",
      "xl/drawings/drawing5.xml",
      "xl/drawings/_rels/drawing5.xml.rels",
      "xl/media/image1.png",
      "xl/media/image2.png",
  };
  EXPECT_EQ(teste::NomesZip(entradas), ordem);

  auto partes = teste::PartesZip(*pacote);
  EXPECT_EQ(partes["xl/media/image1.png"], logo);
  EXPECT_EQ(partes["xl/media/image2.png"], outro);
  const std::string rel_img =
      R"(<Relationship Id="rIdImg" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/image" Target="../media/image%.png"/>)";
  // Pairs each drawing with its image. Sheets 1, 2 and 4 share image 1, and only sheet 5 points to
  // image 2.
  for (auto [k, imagem] : {std::pair{1, '1'}, {2, '1'}, {4, '1'}, {5, '2'}}) {
    std::string esperado = rel_img;
    // Replaces the % with one copy of the digit; the two ones are the length removed and the
    // number of copies put in.
    esperado.replace(esperado.find('%'), 1, 1, imagem);
    EXPECT_NE(partes["xl/drawings/_rels/drawing" + std::to_string(k) + ".xml.rels"].find(esperado),
              std::string::npos)
        << k;
  }
  // The identifier rIdLogo is the same in every sheet, which works because relationship
  // identifiers only need to be unique within their own .rels part.
  EXPECT_EQ(
      partes["xl/worksheets/_rels/sheet2.xml.rels"],
      R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
      R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
      R"(<Relationship Id="rIdLogo" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing" Target="../drawings/drawing2.xml"/>)"
      "</Relationships>");
  // The drawing element has to close the worksheet here, and its identifier must match the one in
  // the sheet's relationships, or the logo would not be found.
  EXPECT_NE(partes["xl/worksheets/sheet1.xml"].find(R"(<drawing r:id="rIdLogo"/></worksheet>)"),
            std::string::npos);
  EXPECT_EQ(partes["xl/worksheets/sheet3.xml"].find("<drawing"), std::string::npos);

  const std::string& tipos = partes["[Content_Types].xml"];
  // The type of the png extension is declared once for the whole package, however many images
  // there are.
  EXPECT_EQ(Ocorrencias(tipos, R"(<Default Extension="png" ContentType="image/png"/>)"), 1u);
  EXPECT_NE(
      tipos.find(
          R"(sheet2.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/drawings/drawing2.xml" ContentType="application/vnd.openxmlformats-officedocument.drawing+xml"/><Override PartName="/xl/worksheets/sheet3.xml")"),
      std::string::npos)
      << tipos;
  // Four sheets have a logo, so there are four drawing declarations even though only two images
  // are stored.
  EXPECT_EQ(Ocorrencias(tipos, "/xl/drawings/drawing"), 4u);

  const std::string& livro = partes["xl/workbook.xml"];
  // A sheet without a name is called Folha plus its position, here Folha2, since a workbook cannot
  // have a nameless sheet. The characters &, < and > in the first name are escaped.
  EXPECT_NE(
      livro.find(
          R"(<sheets><sheet name="A &amp; &lt;B&gt;" sheetId="1" r:id="rId1"/><sheet name="Folha2" sheetId="2" r:id="rId2"/><sheet name="Sem logo" sheetId="3" r:id="rId3"/>)"),
      std::string::npos)
      << livro;
  const std::string& rels_livro = partes["xl/_rels/workbook.xml.rels"];
  // The list ends right after the last sheet: no sheet here has presentation, so there is no
  // relationship to a styles part.
  EXPECT_NE(
      rels_livro.find(
          R"(<Relationship Id="rId5" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet5.xml"/></Relationships>)"),
      std::string::npos);
  EXPECT_EQ(
      partes["_rels/.rels"],
      R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
      R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
      R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
      "</Relationships>");
}

TEST(Empacotar, FiltroTambemComoNomeDefinidoDaFolha) {
  // The apostrophe in "O'Brien & Co" is first doubled, as a quoted sheet name requires, and then
  // escaped for XML. "A1:D" lacks its last row number, so it cannot be turned into an absolute
  // range and gets no defined name.
  std::vector<Folha> folhas = {
      {.Nome = "Sem filtro"},
      {.Nome = "O'Brien & Co", .AutoFiltro = "A4:D11"},
      {.Nome = "", .AutoFiltro = "AA1:AB2"},
      {.Nome = "Filtro estranho", .AutoFiltro = "A1:D"},  // fica só na folha
  };
  auto pacote = Empacotar(folhas);
  ASSERT_TRUE(pacote);
  const std::string livro = teste::PartesZip(*pacote)["xl/workbook.xml"];
  // The sheet index starts at 0, so the second sheet is 1, and A4:D11 becomes $A$4:$D$11. The
  // unnamed sheet uses the same substitute name, Folha3, as in the list of sheets, otherwise the
  // range would point to nothing.
  EXPECT_NE(livro.find("</sheets><definedNames>"
                       R"(<definedName name="_xlnm._FilterDatabase" localSheetId="1" hidden="1">)"
                       "&apos;O&apos;&apos;Brien &amp; Co&apos;!$A$4:$D$11</definedName>"
                       R"(<definedName name="_xlnm._FilterDatabase" localSheetId="2" hidden="1">)"
                       "&apos;Folha3&apos;!$AA$1:$AB$2</definedName>"
                       "</definedNames></workbook>"),
            std::string::npos)
      << livro;

  auto sem_filtros = Empacotar(std::vector<Folha>{{.Nome = "A"}});
  ASSERT_TRUE(sem_filtros);
  // With no name to define, the element is left out altogether.
  EXPECT_EQ(teste::PartesZip(*sem_filtros)["xl/workbook.xml"].find("definedNames"),
            std::string::npos);
}

TEST(Empacotar, SemLogosNemFolhas) {
  std::vector<Folha> folhas = {{.Nome = "Só texto", .Linhas = {{std::string("a")}}}};
  auto pacote = Empacotar(folhas);
  ASSERT_TRUE(pacote);
  auto partes = teste::PartesZip(*pacote);
  // The five parts are the content types, the package relationships, the workbook, its
  // relationships and one sheet. Neither styles nor images are added when no sheet uses them.
  EXPECT_EQ(partes.size(), 5u);
  EXPECT_EQ(partes["[Content_Types].xml"].find("png"), std::string::npos);

  // An empty list is not an error: it gives the four fixed parts and an empty sheets element.
  auto vazio = Empacotar({});
  ASSERT_TRUE(vazio);
  auto entradas = teste::EntradasZip(*vazio);
  EXPECT_EQ(teste::NomesZip(entradas),
            (std::vector<std::string>{"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml",
                                      "xl/_rels/workbook.xml.rels"}));
  EXPECT_NE(teste::PartesZip(*vazio)["xl/workbook.xml"].find("<sheets></sheets>"),
            std::string::npos);
}

// The output must depend only on the sheets. Anything that changes between runs, such as the
// current time in a ZIP entry, would break this and also the comparison with the file written by
// Escrever further down.
TEST(Empacotar, MesmasFolhasMesmosBytes) {
  std::vector<Folha> folhas = {{.Nome = "A", .Linhas = {{1.5, std::string("x")}}}};
  auto a = Empacotar(folhas);
  auto b = Empacotar(folhas);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(*a, *b);
}

class EscreverTest : public ::testing::Test {
 protected:
  // The process number in the name keeps test programs running side by side out of each other's
  // folder. Numbers are reused, so leftovers from an earlier run are removed first.
  void SetUp() override {
    pasta_ =
        fs::temp_directory_path() / ("xlsxw_test_" + std::to_string(plataforma::IdDesteProcesso()));
    fs::remove_all(pasta_);
    fs::create_directories(pasta_);
  }
  void TearDown() override { fs::remove_all(pasta_); }
  fs::path pasta_;
};

TEST_F(EscreverTest, SubstituiOFicheiroInteiro) {
  const fs::path destino = pasta_ / "livro.xlsx";
  // The old content is far longer than the new workbook, so overwriting in place without
  // shortening the file would leave old bytes at the end and fail the comparison.
  ASSERT_TRUE(plataforma::EscreverFicheiroAtomico(destino, std::string(100000, 'x')));
  std::vector<Folha> folhas = {{.Nome = "A", .Linhas = {{std::string("novo")}}}};
  auto r = Escrever(destino, folhas);
  ASSERT_TRUE(r) << r.error().mensagem;
  auto bytes = plataforma::LerFicheiro(destino);
  ASSERT_TRUE(bytes);
  // Packs the same sheets again for comparison, which works because equal sheets give equal bytes.
  EXPECT_EQ(*bytes, *Empacotar(folhas));
  // Nenhum temporário fica na pasta.
  EXPECT_EQ(std::distance(fs::directory_iterator(pasta_), fs::directory_iterator()), 1);
}

TEST_F(EscreverTest, Erros) {
  std::vector<Folha> folhas = {{.Nome = "A"}};
  // Pasta inexistente.
  auto sem_pasta = Escrever(pasta_ / "nao_existe" / "livro.xlsx", folhas);
  ASSERT_FALSE(sem_pasta);
  // The message names the path that was asked for, so the user recognises it even if the work goes
  // through a temporary file.
  EXPECT_EQ(sem_pasta.error().mensagem,
            "abrir " + (pasta_ / "nao_existe" / "livro.xlsx").string() + ": não encontrado");

  // Um destino que não pode ser substituído (aqui uma pasta não vazia) fica como estava.
  const fs::path ocupado = pasta_ / "ocupado.xlsx";
  // The subfolder makes the destination a folder with content, which a file cannot replace.
  fs::create_directories(ocupado / "dentro");
  auto r = Escrever(ocupado, folhas);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().mensagem, "substituir " + ocupado.string() + ": é uma pasta");
  EXPECT_TRUE(fs::is_directory(ocupado / "dentro"));
  // Only the occupied folder may remain. This shows that the failed replacement left no temporary
  // file and that the first attempt did not create the missing folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(pasta_), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace kaldro::xlsxw
