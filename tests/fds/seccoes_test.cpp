#include "fds/seccoes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <string>

#include "apoio/titulos_seccoes.h"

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
      {1, "3 Transporte", 0},             // título sem palavra da secção 3
      {1, "SECÇÃO2: Identificação dos perigos", 2},
      {1, "2Identificação dos perigos", 0},  // falta espaço depois do número
      {0, "1 – IDENTIFICAÇÃO DA SUBSTÂNCIA/MISTURA E DA SOCIEDADE/EMPRESA", 1},
      {0, "1.IDENTIFICAÇÃO", 1},
      {0, "1.1.Identificador do produto", 0},
      {1, "SECCIÓN 2: Identificación de los peligros", 2},
      {1, "SECCIÓN 7: Manipulación y almacenamiento", 7},
      {1, "SECCIÓN 8: Controles de exposición/protección individual", 8},
      {1, "SECCIÓN 10: Estabilidad y reactividad", 10},
      {1, "SECCIÓN 16: Otra información", 16},
      // Brasil, França, Alemanha e Países Baixos.
      {1, "SEÇÃO 2: Identificação de perigos", 2},
      {1, "SEÇÃO 6: Medidas de controle para derramamento ou vazamento", 6},
      {1, "RUBRIQUE 2: Identification des dangers", 2},
      {1, "SECTION 4. PREMIERS SOINS", 4},
      {1, "SECTION 7. MANIPULATION ET ENTREPOSAGE", 7},
      {1, "SECTION 9. PROPRIETES PHYSIQUES ET CHIMIQUES", 9},
      {1, "SECTION 10. STABILITÉ ET RÉACTIVITÉ", 10},
      {1, "ABSCHNITT 3: Zusammensetzung/Angaben zu Bestandteilen", 3},
      {1, "ABSCHNITT 9: Physikalische und chemische Eigenschaften", 9},
      {1, "ABSCHNITT 14: Angaben zum Transport", 14},
      {1, "RUBRIEK 2: Identificatie van de gevaren", 2},
      {1, "RUBRIEK 9: Fysische en chemische eigenschappen", 9},
      {1, "RUBRIEK 16: Overige informatie", 16},
      // Tabulação antes da palavra; travessão ou dois pontos colados ao número.
      {1, "\tSEÇÃO 2: Identificação de perigos", 2},
      {0, "1—Identificação", 1},
      {1, "2:Identificação dos perigos", 2},
      {1, "123 Identificação dos perigos", 0},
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

// Uma remissão para uma secção seguinte ("ver a secção 10 «Estabilidade e
// reatividade»" dentro da secção 7) tem o feitio de um cabeçalho; aceitá-la
// saltava por cima das secções 8 e 9, que ficavam dentro da 7.
TEST(DividirSeccoes, RemissaoParaSeccaoSeguinteNaoAbreSeccao) {
  const std::string texto =
      "SECTION 7. MANIPULATION ET ENTREPOSAGE\n"
      "    Conditions de stockage   :   Voir la\n"
      "                                 section 10 «Stabilité et réactivité».\n"
      "SECTION 8. CONTRÔLE DE L'EXPOSITION/PROTECTION INDIVIDUELLE\n"
      "gants\n"
      "SECTION 9. PROPRIETES PHYSIQUES ET CHIMIQUES\n"
      "    Aspect   :   liquide\n"
      "SECTION 10. STABILITÉ ET RÉACTIVITÉ\n"
      "stable\n";
  auto s = DividirSeccoes(texto);
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[7],
            "    Conditions de stockage   :   Voir la\n"
            "                                 section 10 «Stabilité et réactivité».\n");
  EXPECT_EQ(s[9], "    Aspect   :   liquide\n");
  EXPECT_EQ(s[10], "stable\n\n");
}

// MSDS americana antiga: números e títulos que não são os das 16 secções;
// cada cabeçalho vale pela secção que o título diz.
TEST(DividirSeccoes, MSDSAntigaPelosTitulos) {
  const std::string texto =
      "                 I. IDENTIFICATION\n"
      " Item reference: ORANGE FLAVOR 99 XYZ\n"
      "                 II. PHYSICAL DATA\n"
      " Physical state : LIQUID\n"
      "          III. FIRE AND EXPLOSION HAZARD INFORMATION\n"
      " Flash point = 50 Fahrenheit (= 10 Centigrade)\n"
      "                 IV. REACTIVITY INFORMATION\n"
      " Stable.\n"
      "                 V. HEALTH HAZARD INFORMATION\n"
      " May be irritating.\n"
      "Section 6.   Handling and Storage\n"
      " Cool place.\n";
  auto s = DividirSeccoes(texto);
  EXPECT_EQ(s[1], " Item reference: ORANGE FLAVOR 99 XYZ\n");
  EXPECT_EQ(s[9], " Physical state : LIQUID\n");
  EXPECT_EQ(s[5], " Flash point = 50 Fahrenheit (= 10 Centigrade)\n");
  EXPECT_EQ(s[10], " Stable.\n");
  EXPECT_EQ(s[11], " May be irritating.\n");
  EXPECT_EQ(s[7], " Cool place.\n\n");
  EXPECT_FALSE(s.contains(2));
}

// "SECÇÃO 2" sozinho na barra, com o título na linha seguinte (também
// "Secção 1 -" e "SECTION 1:"): a linha do título faz parte do cabeçalho.
TEST(DividirSeccoes, TituloNaLinhaSeguinte) {
  const std::string texto =
      "Secção 1 -\n"
      "Identificação da substância/mistura\n"
      "Nome comercial: X\n"
      "SECÇÃO 2\n"
      "\n"
      "IDENTIFICAÇÃO DOS PERIGOS\n"
      "H225\n"
      "SECTION 3:\n"
      "Composition/information on ingredients\n"
      "Etanol 64-17-5\n"
      "SECÇÃO 9\n"
      "texto sem título\n";
  auto s = DividirSeccoes(texto);
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[1], "Nome comercial: X\n");
  EXPECT_EQ(s[2], "H225\n");
  EXPECT_EQ(s[3], "Etanol 64-17-5\nSECÇÃO 9\ntexto sem título\n\n");
}

// Um índice na primeira página lista os títulos que o corpo repete: os
// cabeçalhos são os do corpo, não as linhas do índice.
TEST(DividirSeccoes, IndiceNaPrimeiraPagina) {
  // A secção 1 com o título curto de muitas fichas, «Identificação», que é
  // também o começo do título da secção 2.
  std::array<std::string, 16> titulos;
  std::copy(std::begin(teste::kTitulosSeccoes), std::end(teste::kTitulosSeccoes), titulos.begin());
  titulos[0] = "Identificação";
  struct Caso {
    const char* nome;
    std::string linha_indice;  // %d = número, %s = título
  };
  const Caso casos[] = {
      {"pontos de guia", "%d. %s ........ 1"},
      {"número de página", "%d %s          2"},
      {"títulos seguidos", "SECÇÃO %d: %s"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    std::string texto = "FICHA DE DADOS DE SEGURANÇA\nÍndice\n";
    for (int n = 1; n <= 16; ++n) {
      std::string l = caso.linha_indice;
      l.replace(l.find("%d"), 2, std::to_string(n));
      l.replace(l.find("%s"), 2, titulos[n - 1]);
      texto += l + "\n";
    }
    for (int n = 1; n <= 16; ++n) {
      texto += "SECÇÃO " + std::to_string(n) + ": " + titulos[n - 1] + "\n";
      texto += "corpo " + std::to_string(n) + "\n";
    }
    auto s = DividirSeccoes(texto);
    ASSERT_EQ(s.size(), 16u);
    for (int n = 1; n <= 16; ++n) {
      EXPECT_EQ(s[n], "corpo " + std::to_string(n) + "\n" + (n == 16 ? "\n" : "")) << n;
    }
  }
}

// Sem repetição mais abaixo, uma série de cabeçalhos curtos é a ficha, não um
// índice: uma ficha de secções de uma linha lê-se como sempre.
TEST(DividirSeccoes, SeccoesCurtasNaoSaoIndice) {
  std::string texto;
  const char* titulos[] = {"Identificação", "Identificação dos perigos", "Composição",
                           "Primeiros socorros", "Combate a incêndios"};
  for (int n = 1; n <= 5; ++n) {
    texto += std::to_string(n) + " " + titulos[n - 1] + "\nlinha " + std::to_string(n) + "\n";
  }
  auto s = DividirSeccoes(texto);
  ASSERT_EQ(s.size(), 5u);
  EXPECT_EQ(s[3], "linha 3\n");
}

TEST(DividirSeccoes, SemCabecalhosDaMapaVazio) {
  EXPECT_TRUE(DividirSeccoes("Fatura n.º 12\nTotal: 100 €\n").empty());
  EXPECT_TRUE(DividirSeccoes("").empty());
}

}  // namespace
}  // namespace kaldro::fds
