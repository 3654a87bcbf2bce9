#include "avaliacao/pasta.h"

#include <gtest/gtest.h>

#include <string>

namespace kaldro::avaliacao {
namespace {

TEST(UltimoElemento, NuncaSaiDaPasta) {
  struct Caso {
    std::string nome, esperado;
  };
  const Caso casos[] = {
      {"ficha.pdf", "ficha.pdf"},
      {"..\\..\\ficha.pdf", "ficha.pdf"},
      {"../../etc/ficha.pdf", "ficha.pdf"},
      {"C:ficha.pdf", "ficha.pdf"},
      {"D:\\x\\y.PDF", "y.PDF"},
      {"pasta/", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(UltimoElemento(c.nome), c.esperado);
  }
}

TEST(TemExtensaoPDF, Casos) {
  EXPECT_TRUE(TemExtensaoPDF("A.PDF"));
  EXPECT_TRUE(TemExtensaoPDF("b.pdf"));
  EXPECT_TRUE(TemExtensaoPDF("x.y.Pdf"));
  EXPECT_FALSE(TemExtensaoPDF("c.pdf.txt"));
  EXPECT_FALSE(TemExtensaoPDF("pdf"));
  EXPECT_FALSE(TemExtensaoPDF("relatorio.docx"));
}

}  // namespace
}  // namespace kaldro::avaliacao
