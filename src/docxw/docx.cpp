/*
 * Builds a Word document as text and packs it into a .docx. The content methods append finished
 * XML blocks to `corpo` in call order, so there is no document tree to edit afterwards. A page
 * break is only a flag, which the next paragraph opened through AbrirParagrafo turns into a
 * property and clears. Escrever then wraps `corpo` in the document part, adds the footer parts if
 * there is a logo, zips everything in memory and sends the finished package to the stream, so
 * content and logo must be in place before it runs.
 */
#include "docxw/docx.h"

#include <utility>

#include "comum/ooxml.h"
#include "comum/xml.h"
#include "comum/zip.h"

namespace kaldro::docxw {

namespace {

using ooxml::kDeclaracao;
using ooxml::kNsA;
using ooxml::kNsR;
using ooxml::kNsTipos;

constexpr std::string_view kNsW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr std::string_view kNsWP =
    "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
constexpr std::string_view kNsPic = "http://schemas.openxmlformats.org/drawingml/2006/picture";
constexpr std::string_view kTipoRelDocumento =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
constexpr std::string_view kTipoRelRodape =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer";
constexpr std::string_view kTipoRelImagem =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";

// 914400 EMU per inch divided by 96 pixels per inch: a logo 100 px wide becomes 952500 EMU.
constexpr std::int64_t kEmuPorPixel = 9525;

constexpr std::string_view kPrefixoInstrucao = "[A completar pelo operador] ";

// A abertura de um parágrafo com as suas propriedades; a quebra de página
// pedida fica neste, e já não no seguinte.
void AbrirParagrafo(Doc& doc, int espaco_depois) {
  doc.corpo += "<w:p><w:pPr>";
  // The schema fixes the order of the children of w:pPr, and w:pageBreakBefore comes ahead of
  // w:spacing. Clearing the flag here keeps the break from being repeated on the paragraph after
  // this one.
  if (doc.quebraPendente) {
    doc.corpo += "<w:pageBreakBefore/>";
    doc.quebraPendente = false;
  }
  doc.corpo += "<w:spacing w:after=\"";
  doc.corpo += std::to_string(espaco_depois);
  doc.corpo += "\"/></w:pPr>";
}

// Um parágrafo de um só run. Texto vazio: só as propriedades do parágrafo,
// qualquer que seja o tipo pedido (um run vazio deixaria marcas no Word).
void AcrescentarParagrafo(Doc& doc, std::string_view texto, bool negrito, int tamanho,
                          int espaco_depois, std::string_view cor) {
  AbrirParagrafo(doc, espaco_depois);
  std::string& corpo = doc.corpo;
  if (!texto.empty()) {
    corpo += "<w:r><w:rPr>";
    if (negrito) {
      corpo += "<w:b/>";
    }
    // `cor` goes into the attribute as it is, so it must hold only the six RRGGBB digits. Empty
    // leaves the element out, and the reader's default colour applies.
    if (!cor.empty()) {
      corpo += "<w:color w:val=\"";
      corpo += cor;
      corpo += "\"/>";
    }
    const std::string sz = std::to_string(tamanho);
    corpo += "<w:sz w:val=\"" + sz + "\"/><w:szCs w:val=\"" + sz + "\"/>";
    // Without xml:space="preserve" Word drops spaces at the ends of the text.
    corpo += "</w:rPr><w:t xml:space=\"preserve\">";
    AcrescentarXML(corpo, texto);
    corpo += "</w:t></w:r>";
  }
  corpo += "</w:p>";
}

// A w:tc must contain a paragraph, so an empty text still writes one. The paragraph is written
// here and not through AbrirParagrafo, so a pending page break is not touched: Tabela has to
// settle it before the first cell. 18 half-points give 9 pt text.
void AcrescentarCelula(std::string& corpo, std::string_view texto, bool negrito) {
  corpo +=
      "<w:tc><w:tcPr><w:tcMar><w:left w:w=\"80\" w:type=\"dxa\"/>"
      "<w:right w:w=\"80\" w:type=\"dxa\"/></w:tcMar></w:tcPr>"
      "<w:p><w:pPr><w:spacing w:after=\"40\"/></w:pPr><w:r><w:rPr>";
  if (negrito) {
    corpo += "<w:b/>";
  }
  corpo += "<w:sz w:val=\"18\"/><w:szCs w:val=\"18\"/></w:rPr><w:t xml:space=\"preserve\">";
  AcrescentarXML(corpo, texto);
  corpo += "</w:t></w:r></w:p></w:tc>";
}

// Uma parte de relações com uma só relação.
std::string Relacao(std::string_view id, std::string_view tipo, std::string_view alvo) {
  return ooxml::Relacoes(ooxml::Relacao(id, tipo, alvo));
}

// Each part in the package needs a content type, by extension or by name. `com_rodape` must have
// the value given to XMLDocumento, or the declared types and the written parts would disagree.
std::string XMLTiposConteudo(bool com_rodape) {
  std::string xml(kDeclaracao);
  xml += "<Types xmlns=\"";
  xml += kNsTipos;
  xml +=
      "\"><Default Extension=\"rels\" "
      "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>";
  if (com_rodape) {
    xml +=
        "<Default Extension=\"png\" ContentType=\"image/png\"/>"
        "<Override PartName=\"/word/footer1.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml."
        "footer+xml\"/>";
  }
  xml +=
      "<Override PartName=\"/word/document.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml."
      "document.main+xml\"/></Types>";
  return xml;
}

std::string XMLDocumento(const std::string& corpo, bool com_rodape) {
  std::string xml(kDeclaracao);
  // Room for `corpo` plus the wrapper in one allocation, since the body can be long.
  xml.reserve(xml.size() + corpo.size() + 512);
  xml += "<w:document xmlns:w=\"";
  xml += kNsW;
  xml += "\"><w:body>";
  xml += corpo;
  // The section properties must be the last child of w:body. The page is A4 in twentieths of a
  // point, with margins of 1200, that is 60 pt.
  xml += "<w:sectPr>";
  // rIdRodape must be the id that Escrever writes in word/_rels/document.xml.rels. The r prefix is
  // declared here because the root element declares only w.
  if (com_rodape) {
    xml += "<w:footerReference xmlns:r=\"";
    xml += kNsR;
    xml += "\" w:type=\"default\" r:id=\"rIdRodape\"/>";
  }
  xml +=
      "<w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
      "<w:pgMar w:top=\"1200\" w:right=\"1200\" w:bottom=\"1200\" w:left=\"1200\"/>"
      "</w:sectPr></w:body></w:document>";
  return xml;
}

// The picture size appears twice, in wp:extent and in a:ext, and both take the same `cx` and `cy`
// so that they agree. The rIdLogo used for the image must match the id in footer1.xml.rels.
std::string XMLRodape(std::int64_t largura_px, std::int64_t altura_px) {
  const std::string cx = std::to_string(largura_px * kEmuPorPixel);
  const std::string cy = std::to_string(altura_px * kEmuPorPixel);
  std::string xml(kDeclaracao);
  xml += "<w:ftr xmlns:w=\"";
  xml += kNsW;
  xml +=
      "\"><w:p><w:pPr><w:jc w:val=\"center\"/><w:spacing w:after=\"0\"/></w:pPr>"
      "<w:r><w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\" xmlns:wp=\"";
  xml += kNsWP;
  xml += "\"><wp:extent cx=\"" + cx + "\" cy=\"" + cy + "\"/>";
  xml += "<wp:docPr id=\"1\" name=\"Logo KALDRO\"/>";
  xml += "<a:graphic xmlns:a=\"";
  xml += kNsA;
  xml += "\"><a:graphicData uri=\"";
  xml += kNsPic;
  xml += "\"><pic:pic xmlns:pic=\"";
  xml += kNsPic;
  xml +=
      "\"><pic:nvPicPr><pic:cNvPr id=\"1\" name=\"logo.png\"/><pic:cNvPicPr/></pic:nvPicPr>"
      "<pic:blipFill><a:blip xmlns:r=\"";
  xml += kNsR;
  xml +=
      "\" r:embed=\"rIdLogo\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>"
      "<pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"" +
      cx + "\" cy=\"" + cy +
      "\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr>"
      "</pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p></w:ftr>";
  return xml;
}

}  // namespace

void Doc::Titulo(std::string_view texto) {
  AcrescentarParagrafo(*this, texto, true, 40, 240, "1C3D5A");
}

void Doc::Subtitulo(std::string_view texto) {
  AcrescentarParagrafo(*this, texto, false, 22, 240, "6B7A89");
}

// A heading in looks only: no style or outline level is written. 30 half-points give 15 pt, and
// 160 twentieths leave 8 pt below.
void Doc::Cabecalho1(std::string_view texto) {
  AcrescentarParagrafo(*this, texto, true, 30, 160, "1C3D5A");
}

void Doc::Cabecalho2(std::string_view texto) {
  AcrescentarParagrafo(*this, texto, true, 24, 120, "2E5F8A");
}

void Doc::Paragrafo(std::string_view texto) {
  AcrescentarParagrafo(*this, texto, false, 22, 120, "");
}

// The dash is put in front before the text reaches AcrescentarParagrafo, so an empty item still
// writes a run showing the dash alone.
void Doc::Marcador(std::string_view texto) {
  std::string t = "\u2014  ";
  t += texto;
  AcrescentarParagrafo(*this, t, false, 22, 60, "");
}

// Writes its own run because AcrescentarParagrafo has no italic option. Opening with
// AbrirParagrafo still matters: it is what makes this paragraph take a pending page break.
void Doc::Instrucao(std::string_view texto) {
  std::string t(kPrefixoInstrucao);
  t += texto;
  AbrirParagrafo(*this, 120);
  corpo +=
      "<w:r><w:rPr><w:i/>"
      "<w:color w:val=\"B7791F\"/><w:sz w:val=\"20\"/><w:szCs w:val=\"20\"/></w:rPr>"
      "<w:t xml:space=\"preserve\">";
  AcrescentarXML(corpo, t);
  corpo += "</w:t></w:r></w:p>";
}

// The size 0 never reaches the XML, as an empty text writes no run. After QuebraDePagina this
// empty paragraph takes the break, so the block that follows starts below it.
void Doc::Espaco() { AcrescentarParagrafo(*this, "", false, 0, 120, ""); }

void Doc::QuebraDePagina() { quebraPendente = true; }

void Doc::Tabela(const std::vector<std::string>& cabecalho,
                 const std::vector<std::vector<std::string>>& linhas) {
  if (quebraPendente) {
    AcrescentarParagrafo(*this, "", false, 0, 0, "");
  }
  // Width 0 with type auto leaves the table width to the content. Border sizes are in eighths of a
  // point, so 4 is half a point.
  corpo +=
      "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/><w:tblBorders>"
      "<w:top w:val=\"single\" w:sz=\"4\" w:color=\"9AA7B3\"/>"
      "<w:left w:val=\"single\" w:sz=\"4\" w:color=\"9AA7B3\"/>"
      "<w:bottom w:val=\"single\" w:sz=\"4\" w:color=\"9AA7B3\"/>"
      "<w:right w:val=\"single\" w:sz=\"4\" w:color=\"9AA7B3\"/>"
      "<w:insideH w:val=\"single\" w:sz=\"4\" w:color=\"9AA7B3\"/>"
      "<w:insideV w:val=\"single\" w:sz=\"4\" w:color=\"9AA7B3\"/>"
      "</w:tblBorders></w:tblPr>";
  if (!cabecalho.empty()) {
    corpo += "<w:tr>";
    for (const std::string& texto : cabecalho) {
      AcrescentarCelula(corpo, texto, true);
    }
    corpo += "</w:tr>";
  }
  // Sem cabeçalho não se sabe quantas colunas há: as linhas ficariam sem
  // células, o que o formato não admite. Nenhum modelo o faz; escreve-se então
  // cada linha com as suas próprias células.
  for (const std::vector<std::string>& linha : linhas) {
    // With 3 titles, a row of 5 cells writes `j` = 0 to 2, and a row of 1 writes its own cell and
    // two empty ones.
    const std::size_t colunas = cabecalho.empty() ? linha.size() : cabecalho.size();
    corpo += "<w:tr>";
    for (std::size_t j = 0; j < colunas; ++j) {
      AcrescentarCelula(corpo, j < linha.size() ? std::string_view(linha[j]) : "", false);
    }
    corpo += "</w:tr>";
  }
  corpo += "</w:tbl>";
  // Word joins two tables that have no paragraph between them.
  Espaco();
}

// A second call replaces the first, and an empty `png` removes the footer. The bytes are read only
// in Escrever.
void Doc::LogoRodape(std::span<const std::byte> png, std::int64_t largura_px,
                     std::int64_t altura_px) {
  logoRodape = png;
  logoLargPx = largura_px;
  logoAltPx = altura_px;
}

std::expected<void, Erro> Doc::Escrever(std::ostream& destino) const {
  const bool com_rodape = !logoRodape.empty();
  EscritorZip zip;
  // Puts the part name in front of the error, as in "escrever word/document.xml: …". After a
  // failure `r` stays false and the later steps are skipped, so the first error is the one
  // returned.
  auto acrescentar = [&zip](std::string_view nome, std::string&& conteudo) {
    auto r = zip.Acrescentar(nome, std::move(conteudo));
    if (!r) {
      return std::expected<void, Erro>(
          std::unexpected(Erro::Embrulhar("escrever " + std::string(nome) + ": ", r.error())));
    }
    return std::expected<void, Erro>();
  };
  std::expected<void, Erro> r = acrescentar("[Content_Types].xml", XMLTiposConteudo(com_rodape));
  if (r) {
    // Targets are relative to the folder of the part that owns the relation: here the package
    // root, while "footer1.xml" below means word/footer1.xml.
    r = acrescentar("_rels/.rels", Relacao("rId1", kTipoRelDocumento, "word/document.xml"));
  }
  if (r) {
    r = acrescentar("word/document.xml", XMLDocumento(corpo, com_rodape));
  }
  // The chain is document, rIdRodape, footer1.xml, rIdLogo, media/logo.png; each link needs its
  // relation part. Without a logo the document refers to nothing, so it gets no relation part.
  if (r && com_rodape) {
    r = acrescentar("word/_rels/document.xml.rels",
                    Relacao("rIdRodape", kTipoRelRodape, "footer1.xml"));
    if (r) {
      r = acrescentar("word/footer1.xml", XMLRodape(logoLargPx, logoAltPx));
    }
    if (r) {
      r = acrescentar("word/_rels/footer1.xml.rels",
                      Relacao("rIdLogo", kTipoRelImagem, "media/logo.png"));
    }
    if (r) {
      r = acrescentar(
          "word/media/logo.png",
          std::string(reinterpret_cast<const char*>(logoRodape.data()), logoRodape.size()));
    }
  }
  if (!r) {
    return r;
  }
  auto pacote = zip.Fechar();
  if (!pacote) {
    return std::unexpected(pacote.error());
  }
  destino.write(pacote->data(), static_cast<std::streamsize>(pacote->size()));
  // Flushing before the test brings out a failure that would otherwise wait in the stream's
  // buffer.
  destino.flush();
  if (!destino) {
    return std::unexpected(Erro::Sistema("escrever documento: falha na escrita do destino"));
  }
  return {};
}

}  // namespace kaldro::docxw
