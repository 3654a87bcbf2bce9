#include "comum/recursos.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "plataforma/ficheiros.h"

namespace kaldro {
namespace {

struct Dimensoes {
  std::uint32_t largura = 0;
  std::uint32_t altura = 0;
  bool operator==(const Dimensoes&) const = default;
};

std::uint32_t LerBigEndian(std::string_view s, std::size_t i) {
  std::uint32_t v = 0;
  for (std::size_t k = 0; k < 4; ++k) {
    v = (v << 8) | static_cast<unsigned char>(s[i + k]);
  }
  return v;
}

// Assinatura PNG e dimensões do IHDR, que é sempre o primeiro bloco.
Dimensoes DimensoesPNG(std::string_view png) {
  if (png.size() < 24 || png.substr(0, 8) != std::string_view("\x89PNG\r\n\x1a\n", 8) ||
      png.substr(12, 4) != "IHDR") {
    return {};
  }
  return {LerBigEndian(png, 16), LerBigEndian(png, 20)};
}

TEST(Recursos, ImagensDaMarcaSaoPNGComAsDimensoesCertas) {
  // O ícone não vai embutido (os executáveis levam-no como recurso do Windows),
  // mas sai do mesmo gerador que os logótipos.
  auto icone = plataforma::LerFicheiro(Caminho(KALDRO_FONTE) / "assets/icone.png");
  ASSERT_TRUE(icone) << icone.error().mensagem;
  struct Caso {
    std::string nome;
    std::string_view bytes;
    Dimensoes esperadas;
  };
  const Caso casos[] = {
      {"LogoExcel", BytesComoTexto(LogoExcel()), {987, 162}},
      {"LogoRodape", BytesComoTexto(LogoRodape()), {987, 162}},
      {"icone.png", *icone, {256, 256}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    EXPECT_EQ(DimensoesPNG(caso.bytes), caso.esperadas);
  }
  // As duas variantes são imagens diferentes (uma a cores, outra não).
  EXPECT_NE(BytesComoTexto(LogoExcel()), BytesComoTexto(LogoRodape()));
}

}  // namespace
}  // namespace kaldro
