/*
 * Pins down how numbers become text and how text becomes numbers, in tables of input and exact
 * result. One group of formatters uses a decimal point and may use an exponent; the PT group uses
 * a decimal comma, separates thousands and writes out all the digits. The readers return an empty
 * optional for text they refuse, and LerNumeroPT also depends on whether the caller allows a sign.
 * The cases sit at the points where the format changes or where rounding could go either way.
 */
#include "comum/numeros.h"

#include <gtest/gtest.h>

#include <limits>

namespace kaldro {
namespace {

TEST(FormatarCurto, Casos) {
  struct Caso {
    double v;
    std::string esperado;
  };
  // The form follows the magnitude, not the length of the result: 100000 and 0.0001 are written
  // plainly, while 1e6 and 0.00001 already take an exponent, with at least two digits. The digits
  // are as many as the value needs, so 0.30000000000000004 keeps all 17.
  const Caso casos[] = {
      {0, "0"},
      {1, "1"},
      {-2.5, "-2.5"},
      {0.1, "0.1"},
      {100000, "100000"},
      {1e6, "1e+06"},
      {1234567, "1.234567e+06"},
      {0.0001, "0.0001"},
      {0.00001, "1e-05"},
      {1.5e-7, "1.5e-07"},
      {1e21, "1e+21"},
      {0.30000000000000004, "0.30000000000000004"},
      {2500, "2500"},
      {1e100, "1e+100"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {std::numeric_limits<double>::infinity(), "+Inf"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.esperado);
    EXPECT_EQ(FormatarCurto(c.v), c.esperado);
  }
}

// The second argument counts significant digits in FormatarG, which drops trailing zeros, and
// decimals in FormatarF, which keeps them. A tie goes to the even digit here too: -21.25 is exact
// in binary and gives -21.2.
TEST(FormatarGeF, Casos) {
  EXPECT_EQ(FormatarG(100, 4), "100");
  EXPECT_EQ(FormatarG(0.5, 4), "0.5");
  EXPECT_EQ(FormatarG(12345, 4), "1.234e+04");  // metade exata arredonda para par
  EXPECT_EQ(FormatarG(2.345678, 4), "2.346");
  EXPECT_EQ(FormatarG(0.00012345, 4), "0.0001234");
  EXPECT_EQ(FormatarF(0.1235, 3), "0.123");  // 0.1235 não é representável: fica abaixo
  EXPECT_EQ(FormatarF(1, 3), "1.000");
  EXPECT_EQ(FormatarF(-21.25, 1), "-21.2");
  EXPECT_EQ(FormatarF(1e22, 1), "10000000000000000000000.0");
}

// Os três formatos dos números dentro de textos em português. "_" marca o espaço
// rígido dos milhares, para a tabela se ler.
TEST(NumeroPT, Casos) {
  enum Formato { kCurto, kSignificativos4, kFixo3, kFixo1 };
  struct Caso {
    Formato formato;
    double v;
    std::string esperado;
  };
  // A value that rounds to zero loses its sign, as -0.0 and -0.0004 show, but -0.000049 with
  // significant digits keeps it. Digits beyond the requested four become zeros before the
  // thousands are grouped: 1234567 gives 1_235_000.
  const Caso casos[] = {
      {kCurto, 0, "0"},
      {kCurto, -0.0, "0"},
      {kCurto, 0.845, "0,845"},
      {kCurto, 1.5, "1,5"},
      {kCurto, -2.5, "-2,5"},
      {kCurto, 999, "999"},
      {kCurto, 1000, "1_000"},
      {kCurto, 2500, "2_500"},
      {kCurto, 40000, "40_000"},
      {kCurto, 123456.5, "123_456,5"},
      {kCurto, 1e6, "1_000_000"},
      {kCurto, 2e6, "2_000_000"},
      {kCurto, -1234567.25, "-1_234_567,25"},
      {kCurto, 0.00001, "0,00001"},
      {kCurto, 1.5e-7, "0,00000015"},
      {kCurto, 1e21, "1_000_000_000_000_000_000_000"},
      {kCurto, 0.30000000000000004, "0,30000000000000004"},
      {kCurto, 0.947830666666667, "0,947830666666667"},
      {kSignificativos4, 100, "100"},
      {kSignificativos4, 0.5, "0,5"},
      {kSignificativos4, 12345, "12_340"},  // metade exata arredonda para par
      {kSignificativos4, 2.345678, "2,346"},
      {kSignificativos4, 0.00012345, "0,0001234"},
      {kSignificativos4, 1234567, "1_235_000"},
      {kSignificativos4, 50000, "50_000"},
      {kSignificativos4, -0.000049, "-0,000049"},
      {kFixo3, 12, "12,000"},
      {kFixo3, 0.0004, "0,000"},
      {kFixo3, -0.0004, "0,000"},
      {kFixo3, 1.23456, "1,235"},
      {kFixo3, 2000.5, "2_000,500"},
      {kFixo3, -1234.5, "-1_234,500"},
      {kFixo1, 23.45, "23,4"},  // 23.45 não é representável: fica abaixo
      {kFixo1, -21.25, "-21,2"},
      {kFixo1, 1e22, "10_000_000_000_000_000_000_000,0"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.esperado);
    std::string r;
    switch (c.formato) {
      case kCurto: r = NumeroPT(c.v); break;
      case kSignificativos4: r = NumeroSignificativosPT(c.v, 4); break;
      case kFixo3: r = NumeroFixoPT(c.v, 3); break;
      case kFixo1: r = NumeroFixoPT(c.v, 1); break;
    }
    std::string esperado;
    for (char ch : c.esperado) {
      // The separator is appended as a string because it may take more than one byte, so it cannot
      // simply replace the mark in place.
      esperado += ch == '_' ? std::string(kSeparadorMilhares) : std::string(1, ch);
    }
    EXPECT_EQ(r, esperado);
    // Catches an exponent or a decimal point left over from the other formatters, whatever the
    // expected text says.
    EXPECT_EQ(r.find_first_of("eE."), std::string::npos);
  }
}

TEST(InteiroPT, Casos) {
  const std::string nbsp(kSeparadorMilhares);
  EXPECT_EQ(InteiroPT(0), "0");
  EXPECT_EQ(InteiroPT(999), "999");
  EXPECT_EQ(InteiroPT(1100), "1" + nbsp + "100");
  EXPECT_EQ(InteiroPT(-1048576), "-1" + nbsp + "048" + nbsp + "576");
  // The magnitude of the smallest long long does not fit in a long long, so negating the value
  // before formatting would overflow.
  EXPECT_EQ(InteiroPT(std::numeric_limits<long long>::min()), "-9" + nbsp + "223" + nbsp + "372" +
                                                                  nbsp + "036" + nbsp + "854" +
                                                                  nbsp + "775" + nbsp + "808");
}

TEST(LerDouble, Casos) {
  EXPECT_EQ(LerDouble("1.5"), 1.5);
  EXPECT_EQ(LerDouble("+2e3"), 2000);
  EXPECT_EQ(LerDouble("-0.25"), -0.25);
  EXPECT_EQ(LerDouble(""), std::nullopt);
  EXPECT_EQ(LerDouble("1,5"), std::nullopt);
  // The whole text has to be a number: a trailing space is enough to refuse it, with no trimming
  // as in LerNumeroPT.
  EXPECT_EQ(LerDouble("2 "), std::nullopt);
}

}  // namespace
}  // namespace kaldro

namespace kaldro {
namespace {

TEST(LerNumeroPT, Aceites) {
  struct Caso {
    std::string_view texto;
    ComSinal sinal;
    double esperado;
  };
  // The point only separates thousands, so "40.000" is forty thousand. Outer spaces are ignored,
  // and the sign may be a hyphen or U+2212.
  const Caso casos[] = {
      {"23", ComSinal::kNao, 23},
      {" 23,5 ", ComSinal::kNao, 23.5},
      {"40.000", ComSinal::kNao, 40000},
      {"1 234,5", ComSinal::kNao, 1234.5},
      {"1\u00A0234\u00A0567", ComSinal::kNao, 1234567},
      {"0,79", ComSinal::kNao, 0.79},
      {"-20", ComSinal::kSim, -20},
      {"\u22124,5", ComSinal::kSim, -4.5},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.texto);
    EXPECT_EQ(LerNumeroPT(caso.texto, caso.sinal), caso.esperado);
  }
}

TEST(LerNumeroPT, Recusados) {
  struct Caso {
    std::string_view texto;
    ComSinal sinal;
  };
  // "0.5" and "1.5" fail because a point must be followed by a group of three digits, and
  // "1234.567" because its first group has four. Two kinds of separator cannot be mixed, and a
  // comma needs digits on both sides.
  const Caso casos[] = {
      {"", ComSinal::kNao},         {"abc", ComSinal::kNao},    {"0.5", ComSinal::kNao},
      {"1.5", ComSinal::kNao},      {"1.23,4", ComSinal::kNao}, {"1.234 567", ComSinal::kNao},
      {"12,", ComSinal::kNao},      {",5", ComSinal::kNao},     {"-20", ComSinal::kNao},
      {"23 °C", ComSinal::kNao},    {"1e3", ComSinal::kNao},    {"--2", ComSinal::kSim},
      {"1234.567", ComSinal::kNao},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.texto);
    EXPECT_EQ(LerNumeroPT(caso.texto, caso.sinal), std::nullopt);
  }
}

}  // namespace
}  // namespace kaldro
