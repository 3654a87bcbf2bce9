// O que o tesseract diz de uma página (pagina_ocr.h): o texto e as palavras
// de uma só saída, a confiança das palavras e a orientação do OSD. A leitura
// das páginas com o tesseract real está em ocr_test.cpp.
#include "fds/pagina_ocr.h"

#include <gtest/gtest.h>

namespace kaldro::fds {
namespace {

// Linhas de um "tsv" do tesseract 5 para uma página com duas palavras.
const std::string kTSV =
    "level\tpage_num\tblock_num\tpar_num\tline_num\tword_num\tleft\ttop\twidth\theight\tconf\ttext\n"
    "1\t1\t0\t0\t0\t0\t0\t0\t2480\t3509\t-1\t\n"
    "4\t1\t1\t1\t1\t0\t210\t196\t1088\t40\t-1\t\n"
    "5\t1\t1\t1\t1\t1\t210\t196\t212\t40\t96.41\tFICHA\n"
    "5\t1\t1\t1\t1\t2\t440\t196\t106\t40\t31.5\tDE\n";

TEST(SepararTSV, TextoEPalavrasDeUmaSoSaida) {
  struct Caso {
    std::string nome, saida, texto, tsv;
  };
  const Caso casos[] = {
      // O tesseract escreve as palavras e depois o texto.
      {"palavras e texto", kTSV + "FICHA DE\n\nSECÇÃO 1\n", "FICHA DE\n\nSECÇÃO 1\n", kTSV},
      {"texto e palavras", "FICHA DE\n" + kTSV, "FICHA DE\n", kTSV},
      {"só palavras", kTSV, "", kTSV},
      // Um substituto ou uma versão que só dá texto.
      {"só texto", "FICHA DE\n", "FICHA DE\n", ""},
      {"vazia", "", "", ""},
      // O cabeçalho tem de abrir uma linha.
      {"cabeçalho no meio de uma linha", "x level\tpage_num\t\n", "x level\tpage_num\t\n", ""},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    SaidaReconhecimento r = SepararTSV(caso.saida);
    EXPECT_EQ(r.texto, caso.texto);
    EXPECT_EQ(r.tsv, caso.tsv);
  }
}

TEST(MedirConfianca, SoAsPalavrasComTexto) {
  ConfiancaLeitura c = MedirConfianca(kTSV +
                                      // Uma palavra só de espaços e uma sem confiança.
                                      "5\t1\t1\t1\t1\t3\t560\t196\t10\t40\t95\t \n"
                                      "5\t1\t1\t1\t1\t4\t580\t196\t10\t40\t-1\tx\n"
                                      // Linhas mal formadas.
                                      "5\t1\t1\t1\t1\t5\t600\t196\t10\t40\tnan?\tSEGURANÇA\n"
                                      "5\t1\t1\t1\tSEGURANÇA\n"
                                      "5\t1\t1\t1\t1\t6\t640\t196\t90\t40\t60\tSECÇÃO\n");
  EXPECT_EQ(c.palavras, 3);
  EXPECT_EQ(c.seguras, 2);
  EXPECT_EQ(c.letras_seguras, std::string("FICHA").size() + std::string("SECÇÃO").size());
  EXPECT_EQ(MedirConfianca("").palavras, 0);
}

TEST(LeituraDuvidosa, Casos) {
  struct Caso {
    ConfiancaLeitura confianca;
    double tinta;
    bool duvidosa;
  };
  const Caso casos[] = {
      {{200, 198, 900}, 0.04, false},  // direita
      {{211, 82, 300}, 0.04, true},    // de pernas para o ar (39 % seguras)
      {{10, 6, 30}, 0.04, false},      // 60 % seguras
      {{10, 5, 30}, 0.04, true},
      {{3, 2, 8}, 0.04, true},    // quase nada lido numa página com texto
      {{3, 2, 8}, 0.001, false},  // uma página quase em branco
      {{0, 0, 0}, 0.0, false},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(std::to_string(caso.confianca.palavras) + " " +
                 std::to_string(caso.confianca.seguras) + " " + std::to_string(caso.tinta));
    EXPECT_EQ(LeituraDuvidosa(caso.confianca, caso.tinta), caso.duvidosa);
  }
}

TEST(RotacaoDoOSD, Casos) {
  auto osd = [](std::string_view rodar, std::string_view confianca) {
    return "Page number: 0\nOrientation in degrees: 90\nRotate: " + std::string(rodar) +
           "\nOrientation confidence: " + std::string(confianca) +
           "\nScript: Latin\nScript confidence: 2.00\n";
  };
  struct Caso {
    std::string saida;
    std::optional<int> graus;
  };
  const Caso casos[] = {
      {osd("270", "9.47"), 270},
      {osd("90", "12.33"), 90},
      {osd("180", "2.00"), 180},
      {osd("0", "11.70"), 0},
      // Pouca confiança: não se decide.
      {osd("90", "1.22"), std::nullopt},
      {osd("45", "9.00"), std::nullopt},
      {osd("90.5", "9.00"), std::nullopt},
      {osd("x", "9.00"), std::nullopt},
      {"Rotate: 90\n", std::nullopt},
      // O que o tesseract escreve numa página sem letras.
      {"Too few characters. Skipping this page\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.saida);
    EXPECT_EQ(RotacaoDoOSD(caso.saida), caso.graus);
  }
}

}  // namespace
}  // namespace kaldro::fds
