#include "comum/datas.h"

#include <gtest/gtest.h>

namespace kaldro {
namespace {

TEST(DataPorExtenso, DiaMesEAno) {
  const struct {
    int ano, mes, dia;
    const char* texto;
  } casos[] = {
      {2026, 12, 19, "19 de dezembro de 2026"},
      {2025, 3, 1, "1 de março de 2025"},
      {2024, 1, 31, "31 de janeiro de 2024"},
  };
  for (const auto& c : casos) {
    std::tm hora{};
    hora.tm_year = c.ano - 1900;
    hora.tm_mon = c.mes - 1;
    hora.tm_mday = c.dia;
    EXPECT_EQ(DataPorExtenso(hora), c.texto);
  }
}

}  // namespace
}  // namespace kaldro
