// O escritor de PDF de teste tem de dar texto que o pdftotext real lê de volta
// com os acentos, e a cópia digitalizada não pode ter camada de texto.
#include "apoio/pdf.h"

#include <gtest/gtest.h>

#include "comum/texto.h"
#include "plataforma/processo.h"

namespace kaldro::teste {
namespace {

std::string TextoDe(const std::filesystem::path& pdf) {
  auto r = plataforma::Executar({"pdftotext", "-layout", "-enc", "UTF-8", pdf.string(), "-"});
  EXPECT_TRUE(r) << (r ? "" : r.error().mensagem);
  if (!r) {
    return {};
  }
  EXPECT_EQ(r->codigo, 0) << r->erros;
  return r->saida;
}

TEST(PDFTeste, TextoPortuguesVoltaPeloPdftotext) {
  PastaTemporaria pasta;
  const std::vector<std::vector<std::string>> paginas = {
      {"FICHA DE DADOS DE SEGURANÇA", "Inflamação: ≥ 10 – 20 % «Ácido» (pó)"},
      {"Segunda página: ção ÃÉÍÓÚ ç ñ € —"}};
  ASSERT_TRUE(EscreverPDFPaginas(pasta / "a.pdf", paginas));
  const std::string texto = TextoDe(pasta / "a.pdf");
  EXPECT_NE(texto.find("FICHA DE DADOS DE SEGURANÇA"), std::string::npos) << texto;
  EXPECT_NE(texto.find("Inflamação: ≥ 10 – 20 % «Ácido» (pó)"), std::string::npos) << texto;
  // Páginas separadas por form feed no pdftotext.
  const auto ff = texto.find('\f');
  ASSERT_NE(ff, std::string::npos);
  EXPECT_NE(texto.find("Segunda página: ção ÃÉÍÓÚ ç ñ € —", ff), std::string::npos) << texto;
}

TEST(PDFTeste, CopiaDigitalizadaSoTemImagens) {
  PastaTemporaria pasta;
  std::vector<std::string> linhas(70, "Linha de texto com acentuação");
  ASSERT_TRUE(EscreverPDFTexto(pasta / "a.pdf", linhas));
  auto r = DigitalizarPDF(pasta / "a.pdf", pasta / "d.pdf", 72);
  ASSERT_TRUE(r) << r.error().mensagem;
  EXPECT_EQ(Aparar(TextoDe(pasta / "d.pdf")), "");
  auto info = plataforma::Executar({"pdfinfo", (pasta / "d.pdf").string()});
  ASSERT_TRUE(info);
  EXPECT_NE(info->saida.find("Pages:           2"), std::string::npos) << info->saida;
  auto imagens = plataforma::Executar({"pdfimages", "-list", (pasta / "d.pdf").string()});
  ASSERT_TRUE(imagens);
  // Uma imagem JPEG por página, desenhada na página inteira (72 ppp).
  EXPECT_NE(imagens->saida.find("   1     0 image     595   842"), std::string::npos)
      << imagens->saida;
  EXPECT_NE(imagens->saida.find("   2     1 image     595   842"), std::string::npos)
      << imagens->saida;
}

TEST(PDFTeste, CopiaDigitalizadaDeLadoOuDuasPorFolha) {
  // Três páginas A4 a 72 ppp: as folhas e o tamanho da última, como o pdfinfo as vê.
  PastaTemporaria pasta;
  ASSERT_TRUE(EscreverPDFPaginas(pasta / "a.pdf", {{"um"}, {"dois"}, {"três"}}));
  struct Caso {
    Digitalizacao modo;
    std::string folhas, tamanho;
  };
  const Caso casos[] = {
      {{.dpi = 72, .rotacao = 90}, "Pages:           3", "Page    3 size:  842 x 595 pts"},
      {{.dpi = 72, .rotacao = 180}, "Pages:           3", "Page    3 size:  595 x 842 pts"},
      // A terceira sozinha numa folha deitada como a primeira.
      {{.dpi = 72, .duas_por_folha = true},
       "Pages:           2",
       "Page    2 size:  1190 x 842 pts"},
      {{.dpi = 72, .rotacao = 270, .duas_por_folha = true},
       "Pages:           2",
       "Page    2 size:  842 x 1190 pts"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.tamanho);
    auto r = DigitalizarPDF(pasta / "a.pdf", pasta / "d.pdf", caso.modo);
    ASSERT_TRUE(r) << r.error().mensagem;
    auto info = plataforma::Executar({"pdfinfo", "-l", "3", (pasta / "d.pdf").string()});
    ASSERT_TRUE(info);
    EXPECT_NE(info->saida.find(caso.folhas), std::string::npos) << info->saida;
    EXPECT_NE(info->saida.find(caso.tamanho), std::string::npos) << info->saida;
    EXPECT_EQ(Aparar(TextoDe(pasta / "d.pdf")), "");
  }
  auto r = DigitalizarPDF(pasta / "a.pdf", pasta / "d.pdf", Digitalizacao{.rotacao = 45});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().mensagem, "rotação de 45 graus");
}

}  // namespace
}  // namespace kaldro::teste
