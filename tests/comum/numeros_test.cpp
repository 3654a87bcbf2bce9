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
  const Caso casos[] = {
      {0, "0"},          {1, "1"},           {-2.5, "-2.5"},      {0.1, "0.1"},
      {100000, "100000"}, {1e6, "1e+06"},     {1234567, "1.234567e+06"},
      {0.0001, "0.0001"}, {0.00001, "1e-05"}, {1.5e-7, "1.5e-07"}, {1e21, "1e+21"},
      {0.30000000000000004, "0.30000000000000004"}, {2500, "2500"}, {1e100, "1e+100"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {std::numeric_limits<double>::infinity(), "+Inf"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.esperado);
    EXPECT_EQ(FormatarCurto(c.v), c.esperado);
  }
}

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

TEST(LerDouble, Casos) {
  EXPECT_EQ(LerDouble("1.5"), 1.5);
  EXPECT_EQ(LerDouble("+2e3"), 2000);
  EXPECT_EQ(LerDouble("-0.25"), -0.25);
  EXPECT_EQ(LerDouble(""), std::nullopt);
  EXPECT_EQ(LerDouble("1,5"), std::nullopt);
  EXPECT_EQ(LerDouble("2 "), std::nullopt);
}

}  // namespace
}  // namespace kaldro
