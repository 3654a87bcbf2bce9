/*
 * Checks how dates are written out in Portuguese, from a std::tm and from ISO text.
 */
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
    // std::tm counts years from 1900 and months from 0, so December 2026 is stored as 126 and 11.
    std::tm hora{};
    hora.tm_year = c.ano - 1900;
    hora.tm_mon = c.mes - 1;
    hora.tm_mday = c.dia;
    EXPECT_EQ(DataPorExtenso(hora), c.texto);
  }
}

TEST(DataISOPorExtenso, Casos) {
  const struct {
    const char* iso;
    const char* texto;
  } casos[] = {
      {"2026-12-19", "19 de dezembro de 2026"},
      {"2026-12-19 09:05", "19 de dezembro de 2026, 09:05"},
      {"2026-03-01 14:03:07", "1 de março de 2026, 14:03"},
      {"2024-02-29T23:59:59", "29 de fevereiro de 2024, 23:59"},
      // O que não é uma data ISO certa mostra-se como está guardado.
      {"", ""},
      {"2025-02-29", "2025-02-29"},
      {"2026-13-01 10:00", "2026-13-01 10:00"},
      {"2026-12-19 25:00:00", "2026-12-19 25:00:00"},
      {"2026-12-19 10:00:99", "2026-12-19 10:00:99"},
      {"19/12/2026", "19/12/2026"},
      {"2026-12-19 10h00", "2026-12-19 10h00"},
  };
  // Seconds are dropped from the output but still validated: 14:03:07 gives 14:03, while 10:00:99
  // comes back untouched, as does 29 February in 2025, which is not a leap year.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.iso);
    EXPECT_EQ(DataISOPorExtenso(c.iso), c.texto);
  }
}

}  // namespace
}  // namespace kaldro
