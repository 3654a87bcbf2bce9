/*
 * Builds small PDF files in memory as numbered object strings, either as text pages or as
 * image-only copies of an existing PDF. The text generators turn UTF-8 lines into page operators
 * through OperadoresLinha, and MontarPaginas wraps them with the fonts. DigitalizarPDF takes
 * another path: it runs pdftoppm, reads the size of each JPEG and lays the images out on sheets.
 * Both paths end in MontarPDF, where an object's place in the vector decides its number, so
 * references written beforehand hold only while the push order stays the same.
 */
#include "apoio/pdf.h"

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <stdexcept>

#include "comum/texto.h"
#include "plataforma/ficheiros.h"
#include "plataforma/processo.h"

namespace kaldro::teste {

namespace fs = std::filesystem;

namespace {

// Código WinAnsi (cp1252) de um ponto de código, ou 0 quando não existe.
unsigned char WinAnsi(char32_t c) {
  // In these two ranges cp1252 and Unicode share the same numbers; 0x80 to 0x9F differ, hence the
  // table below.
  if ((c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xFF)) {
    return static_cast<unsigned char>(c);
  }
  switch (c) {
    case U'€': return 0x80;
    case U'‚': return 0x82;
    case U'ƒ': return 0x83;
    case U'„': return 0x84;
    case U'…': return 0x85;
    case U'†': return 0x86;
    case U'‡': return 0x87;
    case U'ˆ': return 0x88;
    case U'‰': return 0x89;
    case U'Š': return 0x8A;
    case U'‹': return 0x8B;
    case U'Œ': return 0x8C;
    case U'Ž': return 0x8E;
    case U'‘': return 0x91;
    case U'’': return 0x92;
    case U'“': return 0x93;
    case U'”': return 0x94;
    case U'•': return 0x95;
    case U'–': return 0x96;
    case U'—': return 0x97;
    case U'˜': return 0x98;
    case U'™': return 0x99;
    case U'š': return 0x9A;
    case U'›': return 0x9B;
    case U'œ': return 0x9C;
    case U'ž': return 0x9E;
    case U'Ÿ': return 0x9F;
    case U'\t': return ' ';
    default: return 0;
  }
}

// Código na codificação própria da fonte Symbol, ou 0.
unsigned char Simbolo(char32_t c) {
  switch (c) {
    case U'≥': return 0xB3;
    case U'≤': return 0xA3;
    case U'±': return 0xB1;
    default: return 0;
  }
}

// Parentheses and backslash would end or alter a PDF literal string, so they are escaped. Other
// bytes outside printable ASCII become three octal digits, always three so that a digit following
// in the text is not absorbed: é (0xE9) gives \351.
void AcrescentarByte(std::string& s, unsigned char b) {
  if (b == '(' || b == ')' || b == '\\') {
    s.push_back('\\');
    s.push_back(static_cast<char>(b));
  } else if (b < 0x20 || b >= 0x7F) {
    char oct[8];
    std::snprintf(oct, sizeof oct, "\\%03o", b);
    s += oct;
  } else {
    s.push_back(static_cast<char>(b));
  }
}

// Operadores de texto de uma linha: troços de Helvetica e de Symbol.
std::string OperadoresLinha(std::string_view linha, double tamanho = 10) {
  std::string ops;
  std::string troco;
  int fonte = 1;
  // Emits the pending run in the current font and empties it. It must run before fonte changes, or
  // the run would be shown in the wrong font. "a≥b" gives three runs: (a) in F1, (\263) in F2, (b)
  // in F1.
  auto fechar = [&] {
    if (!troco.empty()) {
      char letra[32];
      std::snprintf(letra, sizeof letra, " %.2f Tf (", tamanho);
      ops += "/F" + std::to_string(fonte) + letra + troco + ") Tj ";
      troco.clear();
    }
  };
  std::size_t i = 0;
  while (i < linha.size()) {
    // ProximoCodigo moves i forward; the loop has no increment of its own.
    char32_t c = ProximoCodigo(linha, i);
    int quer = 1;
    unsigned char b = WinAnsi(c);
    if (b == 0 && Simbolo(c) != 0) {
      quer = 2;
      b = Simbolo(c);
    }
    // A character in neither encoding becomes "?" in Helvetica, since quer is still 1 here.
    if (b == 0) {
      b = '?';
    }
    if (quer != fonte) {
      fechar();
      fonte = quer;
    }
    AcrescentarByte(troco, b);
  }
  fechar();
  return ops;
}

// Dimensões e componentes de um JPEG (marcador SOF), ou falso.
bool DimensoesJPEG(const std::string& j, int& largura, int& altura, int& componentes) {
  // Starts after the two-byte start marker and hops from segment to segment. The loop bound keeps
  // the furthest read, i + 9, inside the data.
  std::size_t i = 2;
  while (i + 9 < j.size()) {
    if (static_cast<unsigned char>(j[i]) != 0xFF) {
      return false;
    }
    unsigned char m = static_cast<unsigned char>(j[i + 1]);
    std::size_t comprimento =
        (static_cast<unsigned char>(j[i + 2]) << 8) | static_cast<unsigned char>(j[i + 3]);
    // C4, C8 and CC lie in the same range but are not frame headers. In a frame header, height
    // comes before width, both big-endian, after one precision byte.
    if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) {
      altura = (static_cast<unsigned char>(j[i + 5]) << 8) | static_cast<unsigned char>(j[i + 6]);
      largura = (static_cast<unsigned char>(j[i + 7]) << 8) | static_cast<unsigned char>(j[i + 8]);
      componentes = static_cast<unsigned char>(j[i + 9]);
      return true;
    }
    // The stored length counts its own two bytes but not the two marker bytes: a segment of length
    // 16 at position 2 leads to position 20.
    i += 2 + comprimento;
  }
  return false;
}

// Monta um PDF a partir de objetos já escritos (o 1 é o catálogo).
std::string MontarPDF(const std::vector<std::string>& objetos) {
  std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  std::vector<std::size_t> posicoes;
  for (std::size_t k = 0; k < objetos.size(); ++k) {
    // The offset is taken before the object is appended, because the xref table must point at the
    // first byte of "k+1 0 obj".
    posicoes.push_back(pdf.size());
    pdf += std::to_string(k + 1) + " 0 obj\n" + objetos[k] + "\nendobj\n";
  }
  std::size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(objetos.size() + 1) + "\n0000000000 65535 f \n";
  for (std::size_t p : posicoes) {
    char linha[32];
    // A PDF xref entry is exactly 20 bytes, so the space before the line break is part of the
    // format.
    std::snprintf(linha, sizeof linha, "%010zu 00000 n \n", p);
    pdf += linha;
  }
  pdf += "trailer\n<< /Size " + std::to_string(objetos.size() + 1) +
         " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

// /Length counts only dados, not the line break before endstream. dicionario_extra is glued
// straight after the number, so it has to begin with a space.
std::string Fluxo(const std::string& dicionario_extra, const std::string& dados) {
  return "<< /Length " + std::to_string(dados.size()) + dicionario_extra + " >>\nstream\n" + dados +
         "\nendstream";
}

// ListaKids(5, 3, 2) gives "5 0 R 7 0 R 9 0 R ".
std::string ListaKids(std::size_t primeira, std::size_t n, std::size_t passo) {
  std::string kids;
  for (std::size_t k = 0; k < n; ++k) {
    kids += std::to_string(primeira + k * passo) + " 0 R ";
  }
  return kids;
}

}  // namespace

namespace {

// Um PDF com uma página por conteúdo (operadores já escritos), nas fontes F1
// (Helvetica) e F2 (Symbol).
std::string MontarPaginas(const std::vector<std::string>& conteudos, TamanhoPagina tamanho) {
  // Objetos: 1 catálogo, 2 árvore de páginas, 3 Helvetica, 4 Symbol, depois
  // para cada página o objeto página e o seu conteúdo.
  const std::size_t n = conteudos.size();
  std::vector<std::string> objetos;
  objetos.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  objetos.push_back("<< /Type /Pages /Kids [" + ListaKids(5, n, 2) + "] /Count " +
                    std::to_string(n) + " >>");
  objetos.push_back(
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  objetos.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Symbol >>");
  for (std::size_t p = 0; p < n; ++p) {
    // Page p is object 5 + 2p and its content the next one: for p = 1, objects 7 and 8. The /Kids
    // list above relies on the same step, so another object per page means changing both.
    const std::size_t numero_conteudo = 5 + p * 2 + 1;
    char caixa[64];
    std::snprintf(caixa, sizeof caixa, "[0 0 %.2f %.2f]", tamanho.largura, tamanho.altura);
    objetos.push_back("<< /Type /Page /Parent 2 0 R /MediaBox " + std::string(caixa) +
                      " /Resources "
                      "<< /Font << /F1 3 0 R /F2 4 0 R >> >> /Contents " +
                      std::to_string(numero_conteudo) + " 0 R >>");
    objetos.push_back(Fluxo("", conteudos[p]));
  }
  return MontarPDF(objetos);
}

}  // namespace

std::string GerarPDFTexto(const std::vector<std::vector<std::string>>& paginas,
                          TamanhoPagina tamanho) {
  // An empty paginas still yields one blank page, so the document never has zero pages.
  std::vector<std::string> conteudos(std::max<std::size_t>(paginas.size(), 1));
  for (std::size_t p = 0; p < conteudos.size(); ++p) {
    char inicio[64];
    // The margins shrink with small pages: A4 starts at (50, 792), a 100 × 100 page at (10, 80).
    // TL sets the 12-point step that each T* moves down.
    std::snprintf(inicio, sizeof inicio, "BT\n12 TL\n%.2f %.2f Td\n",
                  std::min(50.0, tamanho.largura / 10),
                  tamanho.altura - std::min(50.0, tamanho.altura / 5));
    std::string& conteudo = conteudos[p];
    conteudo = inicio;
    if (p < paginas.size()) {
      for (const std::string& linha : paginas[p]) {
        conteudo += OperadoresLinha(linha) + "T*\n";
      }
    }
    conteudo += "ET";
  }
  return MontarPaginas(conteudos, tamanho);
}

std::string GerarPDFPosicionado(const std::vector<std::vector<TextoEm>>& paginas,
                                TamanhoPagina tamanho) {
  std::vector<std::string> conteudos(std::max<std::size_t>(paginas.size(), 1));
  for (std::size_t p = 0; p < paginas.size(); ++p) {
    for (const TextoEm& t : paginas[p]) {
      // A linha de base fica abaixo do topo da letra: 0,75 do tamanho na Helvetica.
      char lugar[64];
      // PDF measures y from the bottom: on A4, y = 100 at size 10 puts the baseline at 842 - 100 -
      // 7.5 = 734.5. Each text has its own BT/ET because Td is relative to the previous position
      // within a block.
      std::snprintf(lugar, sizeof lugar, "BT\n%.2f %.2f Td\n", t.x,
                    tamanho.altura - t.y - 0.75 * t.tamanho);
      conteudos[p] += lugar + OperadoresLinha(t.texto, t.tamanho) + "\nET\n";
    }
  }
  return MontarPaginas(conteudos, tamanho);
}

std::expected<void, Erro> EscreverPDFPosicionado(const fs::path& destino,
                                                 const std::vector<std::vector<TextoEm>>& paginas,
                                                 TamanhoPagina tamanho) {
  return plataforma::EscreverFicheiroAtomico(destino, GerarPDFPosicionado(paginas, tamanho));
}

std::expected<void, Erro> EscreverPDFPaginas(const fs::path& destino,
                                             const std::vector<std::vector<std::string>>& paginas,
                                             TamanhoPagina tamanho) {
  return plataforma::EscreverFicheiroAtomico(destino, GerarPDFTexto(paginas, tamanho));
}

std::expected<void, Erro> EscreverPDFTexto(const fs::path& destino,
                                           const std::vector<std::string>& linhas) {
  std::vector<std::vector<std::string>> paginas;
  // 70 lines make pages of 60 and 10; no lines make no pages here, and GerarPDFTexto then supplies
  // the blank one.
  for (std::size_t i = 0; i < linhas.size(); i += 60) {
    paginas.emplace_back(
        linhas.begin() + static_cast<std::ptrdiff_t>(i),
        linhas.begin() + static_cast<std::ptrdiff_t>(std::min(i + 60, linhas.size())));
  }
  return EscreverPDFPaginas(destino, paginas);
}

namespace {

// Uma página desenhada pelo pdftoppm, pronta a embutir.
struct ImagemJPEG {
  std::string bytes;
  int largura = 0, altura = 0, componentes = 0;
};

// Matriz que roda uma folha de `largura` × `altura` pontos `graus` no sentido dos
// ponteiros do relógio, de volta ao canto inferior esquerdo da página.
std::string MatrizRotacao(int graus, double largura, double altura) {
  // Turning about the origin would leave the sheet outside the page, so each matrix also shifts it
  // back. At 90 a point (x, y) goes to (y, largura - x), which takes the top left corner to the
  // top right. Zero needs no matrix.
  char m[96];
  switch (graus) {
    case 90: std::snprintf(m, sizeof m, "0 -1 1 0 0 %.2f cm ", largura); break;
    case 180: std::snprintf(m, sizeof m, "-1 0 0 -1 %.2f %.2f cm ", largura, altura); break;
    case 270: std::snprintf(m, sizeof m, "0 1 -1 0 %.2f 0 cm ", altura); break;
    default: return "";
  }
  return m;
}

}  // namespace

std::expected<void, Erro> DigitalizarPDF(const fs::path& origem, const fs::path& destino, int dpi) {
  return DigitalizarPDF(origem, destino, Digitalizacao{.dpi = dpi});
}

std::expected<void, Erro> DigitalizarPDF(const fs::path& origem, const fs::path& destino,
                                         const Digitalizacao& modo) {
  // The sign and upper limit need their own tests, since -90 and 360 are also multiples of 90.
  if (modo.rotacao % 90 != 0 || modo.rotacao < 0 || modo.rotacao >= 360) {
    return std::unexpected(Erro::Sistema("rotação de " + std::to_string(modo.rotacao) + " graus"));
  }
  auto pdftoppm = plataforma::ProcurarNoPath("pdftoppm");
  if (!pdftoppm) {
    return std::unexpected(Erro::Sistema("pdftoppm não encontrado no PATH"));
  }
  // Removed with the images on every return below. Its constructor throws on failure, unlike the
  // other errors here, which come back as Erro.
  PastaTemporaria pasta;
  auto r = plataforma::Executar({pdftoppm->string(), "-r", std::to_string(modo.dpi), "-gray",
                                 "-jpeg", "-jpegopt", "quality=90", origem.string(),
                                 (pasta.caminho() / "p").string()});
  if (!r) {
    return std::unexpected(r.error());
  }
  if (r->codigo != 0) {
    return std::unexpected(Erro::Sistema("pdftoppm terminou com código " +
                                         std::to_string(r->codigo) + ": " + r->erros));
  }
  std::vector<fs::path> caminhos;
  for (const auto& e : fs::directory_iterator(pasta.caminho())) {
    caminhos.push_back(e.path());
  }
  // Directory iteration has no defined order. pdftoppm pads page numbers with zeros to equal
  // width, so sorting by name gives page order.
  std::sort(caminhos.begin(), caminhos.end());
  if (caminhos.empty()) {
    return std::unexpected(Erro::Sistema("pdftoppm não gerou imagens de " + origem.string()));
  }
  std::vector<ImagemJPEG> imagens;
  for (const fs::path& caminho : caminhos) {
    auto jpeg = plataforma::LerFicheiro(caminho);
    if (!jpeg) {
      return std::unexpected(jpeg.error());
    }
    ImagemJPEG& imagem = imagens.emplace_back();
    imagem.bytes = std::move(*jpeg);
    if (!DimensoesJPEG(imagem.bytes, imagem.largura, imagem.altura, imagem.componentes)) {
      return std::unexpected(Erro::Sistema("JPEG ilegível: " + caminho.string()));
    }
  }

  // Objetos: 1 catálogo, 2 árvore de páginas; por folha, a página, o conteúdo e
  // as suas imagens.
  const std::size_t por_folha = modo.duas_por_folha ? 2 : 1;
  // Rounds up: three images at two per sheet make two sheets, the last holding one.
  const std::size_t folhas = (imagens.size() + por_folha - 1) / por_folha;
  // Slots 1 and 2 are held for the catalogue and page tree, filled in at the end when all the page
  // numbers are known.
  std::vector<std::string> objetos(2);
  std::string kids;
  for (std::size_t f = 0; f < folhas; ++f) {
    const std::size_t primeira = f * por_folha;
    const std::size_t n = std::min(por_folha, imagens.size() - primeira);
    // Number of this sheet's page object; base + 1 is its content and base + 2 + k its images.
    // With two images per sheet, the first base is 3 and the next is 7.
    const std::size_t base = objetos.size() + 1;
    kids += std::to_string(base) + " 0 R ";
    // A folha sem rotação: as páginas lado a lado, cada uma com a sua largura.
    double largura = 0, altura = 0;
    std::string recursos, desenho;
    for (std::size_t k = 0; k < n; ++k) {
      const ImagemJPEG& imagem = imagens[primeira + k];
      // Pixels to points: 1240 pixels at 150 dpi are 595.2 points.
      const double w = imagem.largura * 72.0 / modo.dpi;
      const double h = imagem.altura * 72.0 / modo.dpi;
      // A imagem rodada em volta do seu centro: (a b c d) roda a caixa w×h e
      // (e f) põe o centro onde estaria a imagem direita.
      const double t = modo.inclinacao * std::numbers::pi / 180;
      const double a = w * std::cos(t), b = w * std::sin(t);
      const double c = -h * std::sin(t), d = h * std::cos(t);
      // PDF draws an image in a unit square, so the matrix also carries its size. Without tilt
      // this reduces to e = largura and f = 0. This f is the vertical shift and hides the sheet
      // counter.
      const double e = largura + w / 2 - (a + c) / 2, f = h / 2 - (b + d) / 2;
      char caixa[160];
      // The name must match the entry added to recursos just below. q and Q keep one image's
      // matrix from affecting the next.
      std::snprintf(caixa, sizeof caixa, "q %.4f %.4f %.4f %.4f %.4f %.4f cm /Im%zu Do Q ", a, b, c,
                    d, e, f, k + 1);
      desenho += caixa;
      recursos += "/Im" + std::to_string(k + 1) + " " + std::to_string(base + 2 + k) + " 0 R ";
      // Advanced only after the image is placed, so the second page starts at the right edge of
      // the first.
      largura += w;
      altura = std::max(altura, h);
    }
    if (modo.duas_por_folha) {
      // Uma folha deitada mesmo com uma página só: a de duas.
      largura =
          std::max(largura, 2 * altura * imagens[primeira].largura / imagens[primeira].altura);
    }
    // A quarter turn swaps the sides of the page box: 1190 × 842 turned 270 degrees is 842 × 1190.
    // largura and altura keep the unrotated values, which MatrizRotacao expects.
    const bool de_lado = modo.rotacao % 180 != 0;
    char medidas[64];
    std::snprintf(medidas, sizeof medidas, "%.2f %.2f", de_lado ? altura : largura,
                  de_lado ? largura : altura);
    objetos.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::string(medidas) +
                      "] /Resources << /XObject << " + recursos + ">> >> /Contents " +
                      std::to_string(base + 1) + " 0 R >>");
    // The rotation comes before the drawing because cm affects only what follows it, so the whole
    // sheet turns as one.
    objetos.push_back(
        Fluxo("", "q " + MatrizRotacao(modo.rotacao, largura, altura) + desenho + "Q"));
    for (std::size_t k = 0; k < n; ++k) {
      const ImagemJPEG& imagem = imagens[primeira + k];
      // The images go in right after page and content, in the order already promised by base + 2 +
      // k. DCTDecode lets the JPEG bytes be embedded without re-encoding.
      objetos.push_back(Fluxo(" /Type /XObject /Subtype /Image /Width " +
                                  std::to_string(imagem.largura) + " /Height " +
                                  std::to_string(imagem.altura) + " /ColorSpace " +
                                  (imagem.componentes == 1 ? "/DeviceGray" : "/DeviceRGB") +
                                  " /BitsPerComponent 8 /Filter /DCTDecode",
                              imagem.bytes));
    }
  }
  objetos[0] = "<< /Type /Catalog /Pages 2 0 R >>";
  objetos[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(folhas) + " >>";
  return plataforma::EscreverFicheiroAtomico(destino, MontarPDF(objetos));
}

}  // namespace kaldro::teste
