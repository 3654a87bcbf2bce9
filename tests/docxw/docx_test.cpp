/*
 * Checks the Word document writer at two levels: the XML that each operation appends to the body,
 * and the package that Escrever makes from it. Operations on a Doc accumulate in corpo in call
 * order, and a page break waits there for the next block instead of writing anything itself.
 * Escrever wraps that body in the fixed parts of the package and adds the footer parts only when a
 * logo with content was given. Most comparisons are on exact text, so a change in attribute order
 * or spacing in the writer shows up here.
 */
#include "docxw/docx.h"

#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "apoio/pacote_zip.h"
#include "comum/zip.h"

namespace kaldro::docxw {
namespace {

using namespace std::string_literals;

// Builds the expected paragraph with one run. The properties go in as ready XML and the text is
// not escaped, so a caller must pass text that needs no escaping.
std::string Paragrafo(std::string_view depois, std::string_view propriedades,
                      std::string_view texto) {
  return "<w:p><w:pPr><w:spacing w:after=\"" + std::string(depois) + "\"/></w:pPr><w:r><w:rPr>" +
         std::string(propriedades) + "</w:rPr><w:t xml:space=\"preserve\">" + std::string(texto) +
         "</w:t></w:r></w:p>";
}

TEST(DocParagrafos, CadaTipoComASuaFormatacao) {
  using Operacao = void (Doc::*)(std::string_view);
  struct Caso {
    const char* nome;
    Operacao operacao;
    std::string texto;
    std::string esperado;
  };
  // Font sizes are in half points and spacing in twentieths of a point: the title has 40, which is
  // 20 pt, and 240 after it, which is 12 pt. An empty text leaves out the whole run, except in an
  // instruction, whose prefix means that its text is never empty.
  const Caso casos[] = {
      {"Titulo", &Doc::Titulo, "T",
       Paragrafo("240", R"(<w:b/><w:color w:val="1C3D5A"/><w:sz w:val="40"/><w:szCs w:val="40"/>)",
                 "T")},
      {"Subtitulo", &Doc::Subtitulo, "S",
       Paragrafo("240", R"(<w:color w:val="6B7A89"/><w:sz w:val="22"/><w:szCs w:val="22"/>)", "S")},
      {"Cabecalho1", &Doc::Cabecalho1, "1",
       Paragrafo("160", R"(<w:b/><w:color w:val="1C3D5A"/><w:sz w:val="30"/><w:szCs w:val="30"/>)",
                 "1")},
      {"Cabecalho2", &Doc::Cabecalho2, "2",
       Paragrafo("120", R"(<w:b/><w:color w:val="2E5F8A"/><w:sz w:val="24"/><w:szCs w:val="24"/>)",
                 "2")},
      {"Paragrafo", &Doc::Paragrafo, "p",
       Paragrafo("120", R"(<w:sz w:val="22"/><w:szCs w:val="22"/>)", "p")},
      {"Marcador", &Doc::Marcador, "m",
       Paragrafo("60", R"(<w:sz w:val="22"/><w:szCs w:val="22"/>)", "\u2014  m")},
      {"Instrucao", &Doc::Instrucao, "Fazer x.",
       Paragrafo("120", R"(<w:i/><w:color w:val="B7791F"/><w:sz w:val="20"/><w:szCs w:val="20"/>)",
                 "[A completar pelo operador] Fazer x.")},
      // Vazia, a instrução continua a ter o prefixo, com o espaço final.
      {"Instrucao vazia", &Doc::Instrucao, "",
       Paragrafo("120", R"(<w:i/><w:color w:val="B7791F"/><w:sz w:val="20"/><w:szCs w:val="20"/>)",
                 "[A completar pelo operador] ")},
      // Qualquer outro tipo com texto vazio fica só com o espaçamento.
      {"Paragrafo vazio", &Doc::Paragrafo, "",
       R"(<w:p><w:pPr><w:spacing w:after="120"/></w:pPr></w:p>)"},
      {"Titulo vazio", &Doc::Titulo, "", R"(<w:p><w:pPr><w:spacing w:after="240"/></w:pPr></w:p>)"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // A new Doc for each case, since corpo accumulates and the comparison is with the whole body.
    Doc doc;
    (doc.*caso.operacao)(caso.texto);
    EXPECT_EQ(doc.corpo, caso.esperado);
  }

  Doc espaco;
  espaco.Espaco();
  EXPECT_EQ(espaco.corpo, R"(<w:p><w:pPr><w:spacing w:after="120"/></w:pPr></w:p>)");
}

// O texto passa pelo escape comum: entidades, controlos retirados. A instrução
// junta o prefixo ao texto antes de escapar.
TEST(Doc, TextoEscapado) {
  Doc doc;
  // The literal is split after the control character because a hexadecimal escape takes all the
  // hex digits that follow, and "c" is one of them.
  doc.Paragrafo(
      "a & <b>\x01"
      "c");
  EXPECT_NE(doc.corpo.find(">a &amp; &lt;b&gt;c</w:t>"), std::string::npos) << doc.corpo;
  doc.Instrucao("<x>");
  EXPECT_NE(doc.corpo.find("operador] &lt;x&gt;</w:t>"), std::string::npos) << doc.corpo;
}

// Textos das células de cada linha, pela ordem do documento.
std::vector<std::vector<std::string>> Linhas(const std::string& xml) {
  // Plain text search, enough for the XML this writer produces. It expects rows that are not
  // nested and a text element in each cell, even an empty one; without it the search would run on
  // and take the text of a later cell.
  std::vector<std::vector<std::string>> linhas;
  std::size_t i = 0;
  while ((i = xml.find("<w:tr>", i)) != std::string::npos) {
    const std::size_t fim = xml.find("</w:tr>", i);
    std::vector<std::string> celulas;
    std::size_t j = i;
    while ((j = xml.find("<w:tc>", j)) != std::string::npos && j < fim) {
      // The 26 is the length of the opening tag just searched for, so the position lands on the
      // first character of the text. The same number serves in ComecamPagina and must change
      // together with the tag.
      const std::size_t a = xml.find("<w:t xml:space=\"preserve\">", j) + 26;
      celulas.push_back(xml.substr(a, xml.find("</w:t>", a) - a));
      j = a;
    }
    linhas.push_back(celulas);
    i = fim;
  }
  return linhas;
}

TEST(DocTabela, CelulasAjustadasAoCabecalho) {
  Doc doc;
  // The header sets the number of columns: the row with one cell is filled up to two, the row with
  // three loses "z", and the empty row gets two empty cells.
  doc.Tabela({"A", "B"}, {{"um"}, {"x", "y", "z"}, {}});
  const std::vector<std::vector<std::string>> esperado = {
      {"A", "B"}, {"um", ""}, {"x", "y"}, {"", ""}};
  EXPECT_EQ(Linhas(doc.corpo), esperado);
  // Só as células do cabeçalho são a negrito.
  std::size_t negritos = 0;
  for (std::size_t i = 0; (i = doc.corpo.find("<w:b/>", i)) != std::string::npos; ++i) {
    ++negritos;
  }
  // The table has eight cells in four rows, and only the two of the header may be bold.
  EXPECT_EQ(negritos, 2u);
  EXPECT_TRUE(
      doc.corpo.starts_with("<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/><w:tblBorders>"
                            "<w:top w:val=\"single\" w:sz=\"4\" w:color=\"9AA7B3\"/>"))
      << doc.corpo;
  // A single unbroken stretch from the last border to the first cell text, so it also proves that
  // nothing comes between the table properties and the header row.
  EXPECT_NE(doc.corpo.find("<w:insideV w:val=\"single\" w:sz=\"4\" w:color=\"9AA7B3\"/>"
                           "</w:tblBorders></w:tblPr><w:tr><w:tc><w:tcPr><w:tcMar>"
                           "<w:left w:w=\"80\" w:type=\"dxa\"/><w:right w:w=\"80\" w:type=\"dxa\"/>"
                           "</w:tcMar></w:tcPr><w:p><w:pPr><w:spacing w:after=\"40\"/></w:pPr>"
                           "<w:r><w:rPr><w:b/><w:sz w:val=\"18\"/><w:szCs w:val=\"18\"/></w:rPr>"
                           "<w:t xml:space=\"preserve\">A</w:t>"),
            std::string::npos)
      << doc.corpo;
}

TEST(DocTabela, SeguidaSempreDeUmEspaco) {
  Doc doc;
  doc.Tabela({"A"}, {{"<&>"}});
  // A table without rows still writes its header and the paragraph after it. That paragraph
  // matters between tables, because Word joins two tables that directly follow each other.
  doc.Tabela({"B"}, {});
  const std::string espaco = R"(<w:p><w:pPr><w:spacing w:after="120"/></w:pPr></w:p>)";
  EXPECT_NE(doc.corpo.find("&lt;&amp;&gt;"), std::string::npos);
  EXPECT_NE(doc.corpo.find("</w:tbl>" + espaco + "<w:tbl>"), std::string::npos);
  EXPECT_TRUE(doc.corpo.ends_with("</w:tbl>" + espaco));
}

// O texto de cada parágrafo que começa uma página, pela ordem ("" num vazio).
std::vector<std::string> ComecamPagina(const std::string& corpo) {
  std::vector<std::string> r;
  for (std::size_t i = 0; (i = corpo.find("<w:pageBreakBefore/>", i)) != std::string::npos; ++i) {
    const std::size_t fim = corpo.find("</w:p>", i);
    const std::size_t t = corpo.find("<w:t xml:space=\"preserve\">", i);
    // In an empty paragraph the search finds the text of a later one, or nothing at all. Both
    // positions lie beyond the end of this paragraph, so the comparison with fim turns them into
    // an empty text.
    r.push_back(t < fim ? corpo.substr(t + 26, corpo.find("</w:t>", t) - t - 26) : "");
  }
  return r;
}

// A página nova fica no bloco que a começa, e só nele: nenhum parágrafo vazio
// antes de um parágrafo, nenhuma página em branco no fim.
TEST(DocQuebraDePagina, NoBlocoSeguinte) {
  // Two breaks in a row count as one, and the block that takes the break uses it up, so "c" stays
  // on the page of "b". The table is preceded by an empty paragraph that carries the break, hence
  // the empty third result. The last break has no block after it and must leave no trace.
  Doc doc;
  doc.Paragrafo("a");
  doc.QuebraDePagina();
  doc.QuebraDePagina();
  doc.Cabecalho1("b");
  doc.Paragrafo("c");
  doc.QuebraDePagina();
  doc.Instrucao("d");
  doc.QuebraDePagina();
  doc.Tabela({"T"}, {});
  doc.QuebraDePagina();
  EXPECT_EQ(ComecamPagina(doc.corpo),
            (std::vector<std::string>{"b", "[A completar pelo operador] d", ""}));
  // A propriedade antes do espaçamento, como o esquema a ordena; a tabela, que
  // não a tem, logo a seguir ao parágrafo vazio que começa a página.
  EXPECT_NE(doc.corpo.find(R"(<w:p><w:pPr><w:pageBreakBefore/><w:spacing w:after="160"/></w:pPr>)"
                           R"(<w:r><w:rPr><w:b/>)"),
            std::string::npos);
  EXPECT_NE(doc.corpo.find(R"(<w:p><w:pPr><w:pageBreakBefore/><w:spacing w:after="0"/></w:pPr>)"
                           R"(</w:p><w:tbl>)"),
            std::string::npos);
  // The body ends with the usual spacing after the table, which shows that the pending break wrote
  // nothing.
  EXPECT_TRUE(
      doc.corpo.ends_with(R"(</w:tbl><w:p><w:pPr><w:spacing w:after="120"/></w:pPr></w:p>)"));
}

// Fluxo que recusa escrever: como a ligação de um navegador que fechou.
class FluxoFechado : public std::streambuf {
 protected:
  // A stream buffer is written to in two ways, in blocks through xsputn and one character at a
  // time through overflow. Both have to refuse, otherwise part of the output would seem to
  // succeed.
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
  int overflow(int) override { return traits_type::eof(); }
};

std::vector<EntradaZip> Pacote(const Doc& doc) {
  std::ostringstream saida;
  auto r = doc.Escrever(saida);
  // EXPECT instead of ASSERT because a fatal assertion returns without a value, which a function
  // with a result does not allow. The tests check the entry names before using any index.
  EXPECT_TRUE(r.has_value()) << r.error().mensagem;
  return teste::EntradasZip(saida.str());
}

TEST(DocEscrever, SemRodapeTresEntradas) {
  Doc doc;
  doc.Paragrafo("olá");
  doc.LogoRodape({}, 165, 27);  // bytes vazios: continua sem rodapé
  const auto entradas = Pacote(doc);
  ASSERT_EQ(teste::NomesZip(entradas),
            (std::vector<std::string>{"[Content_Types].xml", "_rels/.rels", "word/document.xml"}));
  EXPECT_EQ(
      entradas[0].conteudo,
      R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
      R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
      R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
      R"(<Default Extension="xml" ContentType="application/xml"/>)"
      R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>)");
  EXPECT_EQ(
      entradas[1].conteudo,
      R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
      R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
      R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>)");
  // The body goes in unchanged, followed by the section properties, which have to be the last
  // element inside it.
  EXPECT_EQ(
      entradas[2].conteudo,
      R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
      R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>)" +
          doc.corpo +
          R"(<w:sectPr><w:pgSz w:w="11906" w:h="16838"/>)"
          R"(<w:pgMar w:top="1200" w:right="1200" w:bottom="1200" w:left="1200"/></w:sectPr>)"
          R"(</w:body></w:document>)");
}

TEST(DocEscrever, ComRodapeLogotipo) {
  // The s suffix keeps the zero byte and what follows it; a plain literal would be cut there. The
  // bytes are not a complete image, which is enough because they only have to reach the package
  // unchanged.
  const std::string png = "\x89PNG\r\n\x1a\n\0resto"s;
  Doc doc;
  doc.Titulo("T");
  doc.LogoRodape(std::as_bytes(std::span(png)), 165, 27);
  const auto entradas = Pacote(doc);
  // The order matters to the checks below, which pick the entries by index, and a wrong list stops
  // the test before those accesses.
  ASSERT_EQ(teste::NomesZip(entradas),
            (std::vector<std::string>{"[Content_Types].xml", "_rels/.rels", "word/document.xml",
                                      "word/_rels/document.xml.rels", "word/footer1.xml",
                                      "word/_rels/footer1.xml.rels", "word/media/logo.png"}));
  EXPECT_NE(
      entradas[0].conteudo.find(
          R"(<Default Extension="png" ContentType="image/png"/>)"
          R"(<Override PartName="/word/footer1.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml"/>)"
          R"(<Override PartName="/word/document.xml")"),
      std::string::npos)
      << entradas[0].conteudo;
  // The identifier here has to match the one in the relationships of the document, checked next.
  // The image follows the same rule one level down: the footer uses it, so its relationship
  // belongs to the footer and not to the document.
  EXPECT_NE(
      entradas[2].conteudo.find(
          R"(<w:sectPr><w:footerReference xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" w:type="default" r:id="rIdRodape"/><w:pgSz )"),
      std::string::npos)
      << entradas[2].conteudo;
  EXPECT_NE(
      entradas[3].conteudo.find(
          R"(<Relationship Id="rIdRodape" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer" Target="footer1.xml"/>)"),
      std::string::npos);
  const std::string& rodape = entradas[4].conteudo;
  EXPECT_NE(rodape.find(R"(<w:pPr><w:jc w:val="center"/><w:spacing w:after="0"/></w:pPr>)"),
            std::string::npos);
  // The size given in pixels is written at 9525 units per pixel: 165 x 9525 = 1571625 and 27 x
  // 9525 = 257175. The same pair must appear in both places that state the size of the image.
  EXPECT_NE(rodape.find(R"(<wp:extent cx="1571625" cy="257175"/>)"), std::string::npos) << rodape;
  EXPECT_NE(rodape.find(R"(<a:ext cx="1571625" cy="257175"/>)"), std::string::npos) << rodape;
  EXPECT_NE(rodape.find(R"(r:embed="rIdLogo")"), std::string::npos);
  EXPECT_TRUE(rodape.ends_with("</w:ftr>"));
  EXPECT_NE(
      entradas[5].conteudo.find(
          R"(<Relationship Id="rIdLogo" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/image" Target="media/logo.png"/>)"),
      std::string::npos);
  EXPECT_EQ(entradas[6].conteudo, png);
}

TEST(DocEscrever, FalhaDoDestino) {
  Doc doc;
  doc.Paragrafo("x");
  FluxoFechado fechado;
  std::ostream saida(&fechado);
  auto r = doc.Escrever(saida);
  // By default an output stream records a failed write in its state without throwing, so Escrever
  // has to look at that state to return an error.
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().mensagem, "escrever documento: falha na escrita do destino");
}

}  // namespace
}  // namespace kaldro::docxw
