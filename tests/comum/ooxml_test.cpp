#include "comum/ooxml.h"

#include <gtest/gtest.h>

#include <string>

namespace kaldro::ooxml {
namespace {

std::string Repetir(std::string_view s, std::size_t n) {
  std::string r;
  for (std::size_t i = 0; i < n; ++i) {
    r += s;
  }
  return r;
}

// O Excel conta unidades UTF-16: "é" conta uma (dois bytes), "😀" conta duas (quatro bytes).
TEST(CortarParaCelula, CabeOuCortaComAMarca) {
  const std::size_t marca = 17;  // "… [texto cortado]" em unidades UTF-16
  struct Caso {
    const char* descricao;
    std::string texto;
    std::string esperado;
  };
  const Caso casos[] = {
      {"curto", "Gasóleo", "Gasóleo"},
      {"no limite", std::string(32767, 'a'), std::string(32767, 'a')},
      {"um a mais", std::string(32768, 'a'),
       std::string(32767 - marca, 'a') + std::string(kMarcaCorte)},
      {"acentos que cabem em unidades mas não em bytes", Repetir("é", 32767), Repetir("é", 32767)},
      {"acentos a mais", Repetir("é", 40000),
       Repetir("é", 32767 - marca) + std::string(kMarcaCorte)},
      // 32 750 unidades disponíveis: 16 375 emojis inteiros, nunca meio.
      {"fora do plano básico", Repetir("😀", 20000), Repetir("😀", 16375) + std::string(kMarcaCorte)},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.descricao);
    EXPECT_EQ(CabeNumaCelula(caso.texto), caso.texto == caso.esperado);
    const std::string cortado = CortarParaCelula(caso.texto);
    EXPECT_TRUE(cortado == caso.esperado) << cortado.size() << " bytes";
    EXPECT_TRUE(CabeNumaCelula(cortado));
  }
}

}  // namespace
}  // namespace kaldro::ooxml
