#include "comum/caixa.h"

#include <gtest/gtest.h>

namespace kaldro {
namespace {

TEST(IguaisSemCaixa, Casos) {
  struct Caso {
    std::string_view a;
    std::string_view b;
    bool iguais;
  };
  const Caso casos[] = {
      {"Líquido", "LÍQUIDO", true},
      {"h300", "H300", true},
      {"ſ", "S", true},  // s comprido: só a maiúscula o junta a s
      {"ς", "Σ", true},  // sigma final
      {"ς", "σ", true},
      {"\u212A", "k", true},  // sinal de kelvin
      {"ẞ", "ß", true},
      {"ß", "ss", false},             // dobragem simples: o número de caracteres não muda
      {"Líquido", "Liquido", false},  // os acentos contam
      {"H300", "H300 ", false},
      {"", "", true},
      {"\xff", "\xef\xbf\xbd", true},  // byte inválido conta como U+FFFD
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(IguaisSemCaixa(c.a, c.b), c.iguais) << c.a << " / " << c.b;
    EXPECT_EQ(DobrarCaixa(c.a) == DobrarCaixa(c.b), c.iguais) << c.a << " / " << c.b;
  }
}

TEST(Caixa, MinusculasEMaiusculas) {
  EXPECT_EQ(Minusculas("ÁGUA Oxigenada ÇÃO"), "água oxigenada ção");
  EXPECT_EQ(Maiusculas("euh014 água"), "EUH014 ÁGUA");
  EXPECT_EQ(Minusculas("ſ"), "ſ");  // a minúscula sozinha não dobra
  EXPECT_EQ(DobrarCaixa("ſΣ"), "sσ");
}

}  // namespace
}  // namespace kaldro
