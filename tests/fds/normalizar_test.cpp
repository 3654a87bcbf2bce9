#include "fds/normalizar.h"

#include <gtest/gtest.h>

#include <string>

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

// Cada byte ASCII, em qualquer posição de um texto mais comprido do que os
// blocos que a normalização lê de uma vez: só as maiúsculas mudam.
TEST(Normalizar, CadaByteASCIIEmQualquerPosicao) {
  for (int b = 0; b < 0x80; ++b) {
    const char c = static_cast<char>(b);
    const char esperado = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    for (std::size_t pos = 0; pos < 19; ++pos) {
      std::string texto(19, 'x');
      texto[pos] = c;
      std::string certo = texto;
      certo[pos] = esperado;
      SCOPED_TRACE(testing::Message() << "byte " << b << " na posição " << pos);
      EXPECT_EQ(Normalizar(texto), certo);
      // Com um carácter de vários bytes antes, os blocos caem noutro sítio.
      EXPECT_EQ(Normalizar("É" + texto), "e" + certo);
    }
  }
}

}  // namespace
}  // namespace kaldro::fds
