#include "fds/normalizar.h"

#include <gtest/gtest.h>

namespace kaldro::fds {
namespace {

TEST(Normalizar, Casos) {
  struct Caso {
    std::string_view texto;
    std::string_view esperado;
  };
  const Caso casos[] = {
      {"Ponto de Inflamação", "ponto de inflamacao"},
      {"«Nome»", "nome"},
      {"SECÇÃO ÁÀÃÂÄ ÉÊÈË ÍÌÏ ÓÕÔÒÖ ÚÙÜ Ñ", "seccao aaaaa eeee iii ooooo uuu n"},
      {"Hífen\u00ADcondicional", "hifencondicional"},
      // Fora da tabela: minúsculas sim, acentos não.
      {"ÎÛ ª º Ø Ω 1.5%", "îû ª º ø ω 1.5%"},
      {"", ""},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.texto);
    EXPECT_EQ(Normalizar(caso.texto), caso.esperado);
  }
}

}  // namespace
}  // namespace kaldro::fds
