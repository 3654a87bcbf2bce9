#include "fds/seccoes.h"

#include <gtest/gtest.h>

namespace kaldro::fds {
namespace {

// Cada linha é posta depois de um cabeçalho da secção 1 (ou sozinha, com
// `atual` = 0), e vê-se se abriu a secção esperada.
TEST(DividirSeccoes, LinhasQueAbremOuNaoUmaSeccao) {
  struct Caso {
    int atual;  // secção corrente antes da linha
    std::string_view linha;
    int abre;  // 0 = fica como texto
  };
  const Caso casos[] = {
      {0, "SECÇÃO 1: Identificação da substância/mistura e da sociedade/empresa", 1},
      {0, "Secção 1 - Identificação", 1},
      {0, "SECCAO 1. Identificacao do produto", 1},
      {0, "SECCIÓN 1: Identificación", 1},
      {0, "RUBRICA 1: Identificação", 1},
      {0, "  1   Identification of the substance", 1},
      {0, "1) Identificação", 1},
      {0, "1 — Identificação", 1},
      {1, "SECTION 2: Hazards identification", 2},
      {1, "2 - Identificação dos perigos", 2},
      {1, "3 Composição/informação sobre os componentes", 3},
      {1, "secção 9: propriedades físicas e químicas", 9},
      {1, "16 Outras informações", 16},
      {1, "1.1. Identificador do produto", 0},
      {1, "2.1 Classificação da substância ou mistura", 0},
      {1, "SECÇÃO 9", 0},
      {1, "SECÇÃO 9:", 0},
      {1, "12 meses", 0},
      {1, "17 Outras informações", 0},
      {0, "0 Identificação", 0},
      {1, "SECÇÃO 1: Identificação", 0},  // número não maior do que o corrente
      {1, "3 Transporte", 0},              // título sem palavra da secção 3
      {1, "SECÇÃO2: Identificação dos perigos", 2},
      {1, "2Identificação dos perigos", 0},  // falta espaço depois do número
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.linha);
    std::string texto;
    if (caso.atual == 1) {
      texto = "SECÇÃO 1: Identificação\n";
    }
    texto += std::string(caso.linha) + "\nresto\n";
    auto seccoes = DividirSeccoes(texto);
    if (caso.abre == 0) {
      if (caso.atual == 0) {
        EXPECT_TRUE(seccoes.empty());
      } else {
        ASSERT_EQ(seccoes.size(), 1u);
        EXPECT_EQ(seccoes[1], std::string(caso.linha) + "\nresto\n\n");
      }
    } else {
      ASSERT_TRUE(seccoes.contains(caso.abre));
      EXPECT_EQ(seccoes[caso.abre], "resto\n\n");
    }
  }
}

TEST(DividirSeccoes, NumerosSoSobemEPerdeOQueVemAntes) {
  const std::string texto =
      "Cabeçalho da empresa\n"
      "SECÇÃO 4: Primeiros socorros\n"
      "Índice: 3 Composição/informação sobre os componentes\n"
      "3 Composição/informação sobre os componentes\n"
      "SECÇÃO 5: Medidas de combate a incêndios\n"
      "SECÇÃO 6: Medidas em caso de fuga acidental\n"
      "texto 6\n"
      "Secção 6: Medidas em caso de fuga acidental\n"
      "SECÇÃO 15: Informação sobre regulamentação";
  auto s = DividirSeccoes(texto);
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[4],
            "Índice: 3 Composição/informação sobre os componentes\n"
            "3 Composição/informação sobre os componentes\n");
  // Dois cabeçalhos seguidos: a secção 5 existe, vazia.
  ASSERT_TRUE(s.contains(5));
  EXPECT_EQ(s[5], "");
  EXPECT_EQ(s[6], "texto 6\nSecção 6: Medidas em caso de fuga acidental\n");
  EXPECT_EQ(s[15], "");
  EXPECT_EQ(Seccao(s, 2), "");
}

TEST(DividirSeccoes, SemCabecalhosDaMapaVazio) {
  EXPECT_TRUE(DividirSeccoes("Fatura n.º 12\nTotal: 100 €\n").empty());
  EXPECT_TRUE(DividirSeccoes("").empty());
}

}  // namespace
}  // namespace kaldro::fds
