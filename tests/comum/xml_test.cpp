#include "comum/xml.h"

#include <gtest/gtest.h>

#include "apoio/xml_valido.h"
#include "comum/texto.h"

namespace kaldro {
namespace {

TEST(EscaparXML, Casos) {
  struct Caso {
    std::string entrada, esperado;
  };
  const Caso casos[] = {
      {"simples", "simples"},
      {R"(a "b" & 'c' <d>)", "a &quot;b&quot; &amp; &apos;c&apos; &lt;d&gt;"},
      {"&amp;", "&amp;amp;"},  // uma só passagem
      {"tab\tlf\ncr\r", "tab\tlf\ncr\r"},
      {std::string("Metanol\x01Puro", 12), "MetanolPuro"},
      {std::string("a\0b\x0b"
                   "c\x0c"
                   "d\x1f",
                   8),
       "abcd"},
      {"\x7f\xc2\x85", "\x7f\xc2\x85"},  // DEL e C1 são XML 1.0 válido
      {"Inventário — ≥ 1 € 𝄞", "Inventário — ≥ 1 € 𝄞"},
      {"\xef\xbf\xbe|\xef\xbf\xbf", "\uFFFD|\uFFFD"},    // U+FFFE, U+FFFF
      {"\xef\xbf\xbd", "\uFFFD"},                        // U+FFFD fica
      {"x\xffy", "x\uFFFDy"},                            // byte inválido
      {"\xc3(", "\uFFFD("},                              // sequência truncada
      {"\xed\xa0\x80", "\uFFFD\uFFFD\uFFFD"},            // metade de um par substituto
      {"\xc0\xaf", "\uFFFD\uFFFD"},                      // forma longa de "/"
      {"\xf4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},  // acima de U+10FFFF
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(Aspas(caso.entrada));
    EXPECT_EQ(EscaparXML(caso.entrada), caso.esperado);
    std::string acrescentado = "<";
    AcrescentarXML(acrescentado, caso.entrada);
    EXPECT_EQ(acrescentado, "<" + caso.esperado);
  }
}

// Todos os pontos de código, mais bytes soltos e metades de pares substitutos,
// dentro de um elemento e de um atributo: o expat tem de aceitar o documento.
TEST(EscaparXML, QualquerEntradaDaXMLValido) {
  std::string texto;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) {
      // Codificadas à força (CESU), como vêm de texto mal convertido.
      texto += static_cast<char>(0xE0 | (c >> 12));
      texto += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      texto += static_cast<char>(0x80 | (c & 0x3F));
      continue;
    }
    AcrescentarUTF8(texto, c);
  }
  for (int b = 0x80; b < 0x100; ++b) {
    texto += static_cast<char>(b);
  }
  const std::string escapado = EscaparXML(texto);
  const std::string documento = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r a=\"" + escapado +
                                "\" b='" + escapado + "'>" + escapado + "</r>";
  EXPECT_EQ(teste::ErroXML(documento), std::nullopt);
  EXPECT_TRUE(EhUTF8Valido(escapado));
}

}  // namespace
}  // namespace kaldro
