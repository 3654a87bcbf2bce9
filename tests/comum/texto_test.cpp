#include "comum/texto.h"

#include <gtest/gtest.h>

#include "comum/json.h"

namespace kaldro {
namespace {

TEST(Aparar, EspacosUnicode) {
  EXPECT_EQ(Aparar("  a b\t\n"), "a b");
  EXPECT_EQ(Aparar("\xC2\xA0pasta\xE2\x80\x83"), "pasta");  // U+00A0, U+2003
  EXPECT_EQ(Aparar("\xC3\xA1"), "\xC3\xA1");                // "á" não é espaço
  EXPECT_EQ(Aparar(" \n "), "");
}

// Um carácter de vários bytes ou um byte inválido em qualquer posição de um
// texto ASCII mais comprido do que os blocos lidos de uma vez.
TEST(EhUTF8Valido, ForaDoASCIIEmQualquerPosicao) {
  for (std::size_t pos = 0; pos <= 20; ++pos) {
    SCOPED_TRACE(pos);
    const std::string antes(pos, 'a');
    const std::string depois(20 - pos, 'b');
    EXPECT_TRUE(EhUTF8Valido(antes + "é" + depois));
    EXPECT_EQ(ContarCaracteres(antes + "é" + depois), 21u);
    EXPECT_FALSE(EhUTF8Valido(antes + "\xF3" + depois));
    EXPECT_EQ(ContarCaracteres(antes + "\xF3" + depois), 21u);
    // Uma sequência cortada pelo fim do texto.
    EXPECT_FALSE(EhUTF8Valido(antes + depois + "\xC3"));
  }
}

TEST(Aspas, ComoPercentQ) {
  EXPECT_EQ(Aspas("Acetona"), "\"Acetona\"");
  EXPECT_EQ(Aspas("a\"b\\c\n"), "\"a\\\"b\\\\c\\n\"");
  EXPECT_EQ(Aspas("ação"), "\"ação\"");
  EXPECT_EQ(Aspas(std::string("\x01\xff", 2)), "\"\\x01\\xff\"");
}

TEST(UTF8, ValidarECorrigir) {
  EXPECT_TRUE(EhUTF8Valido("Sólido"));
  EXPECT_FALSE(EhUTF8Valido("S\xF3lido"));
  EXPECT_FALSE(EhUTF8Valido("\xED\xA0\x80"));  // metade de um par substituto
  EXPECT_EQ(CorrigirUTF8("S\xF3lido"), "S\xEF\xBF\xBDlido");
  // Bytes inválidos nas pontas, à volta de caracteres de vários bytes.
  EXPECT_EQ(CorrigirUTF8("\xF3ção\xC3"), "\xEF\xBF\xBDção\xEF\xBF\xBD");
  EXPECT_EQ(ContarCaracteres("Gás"), 3u);
  EXPECT_EQ(ListaV({"a", "b"}), "[a b]");
}

TEST(Juntar, SeparadorEntreCadaDuasPartes) {
  EXPECT_EQ(Juntar({}, ", "), "");
  EXPECT_EQ(Juntar({"H225"}, ", "), "H225");
  EXPECT_EQ(Juntar({"H225", "H319", "H336"}, "; "), "H225; H319; H336");
  // Uma parte vazia não apaga o separador: a lista continua a ter o mesmo
  // número de elementos depois de escrita.
  EXPECT_EQ(Juntar({"", "H319"}, "; "), "; H319");
  EXPECT_EQ(Juntar({"", ""}, " | "), " | ");
}

TEST(DescodificarJSON, PrimeiroValorELimites) {
  EXPECT_EQ(DescodificarJSON("").error().mensagem, "EOF");
  EXPECT_EQ(DescodificarJSON(" \n").error().mensagem, "EOF");
  EXPECT_EQ(DescodificarJSON("{\"a\":1} lixo").value()["a"], 1);
  EXPECT_FALSE(DescodificarJSON("{\"a\":").has_value());
  // Um corpo maior do que o limite é cortado e falha a descodificação.
  std::string grande = "\"" + std::string(5000, 'x') + "\"";
  EXPECT_TRUE(DescodificarJSON(grande, grande.size()).has_value());
  auto cortado = DescodificarJSON(grande, grande.size() - 1);
  ASSERT_FALSE(cortado.has_value());
  EXPECT_LT(cortado.error().mensagem.size(), 400u);
}

TEST(SerializarFicheiro, UmEspacoSemQuebraFinal) {
  Json j = Json::object();
  j["b"] = Json::array({1, 2});
  j["a"] = "x";
  EXPECT_EQ(SerializarFicheiro(j), "{\n \"b\": [\n  1,\n  2\n ],\n \"a\": \"x\"\n}");
}

}  // namespace
}  // namespace kaldro
