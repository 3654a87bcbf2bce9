// Os dois pontos da coluna dos rótulos repostos no texto de OCR (separadores.h).
#include "fds/separadores.h"

#include <gtest/gtest.h>

namespace kaldro::fds {
namespace {

// Uma secção 9 como a dos modelos de fichas de gases, com os dois pontos
// alinhados; `linha` entra no meio, no lugar da densidade relativa.
std::string Bloco(const std::string& linha) {
  return "    (a) Aspeto                     : Gás comprimido.\n"
         "    (c) Odor                       : Nenhum.\n"
         "    (d) Densidade                  : 0,0011 g/cm3\n" +
         linha +
         "\n"
         "    (f) Ponto de fusão             : -259 °C\n"
         "    (g) Ponto de ebulição          : -253 °C";
}

TEST(ReporDoisPontos, SinalSozinhoNaColunaDosDoisPontos) {
  struct Caso {
    std::string linha, esperada;
  };
  const Caso casos[] = {
      {"    (e) Densidade relativa         3  1,4771 (água = 1)",
       "    (e) Densidade relativa         :  1,4771 (água = 1)"},
      {"    1.1. Identificador do          >  N5NH5",
       "    1.1. Identificador do          :  N5NH5"},
      // Uma coluna ao lado também é a dos dois pontos.
      {"    (h) Pressão de vapor            |  Não aplicável.",
       "    (h) Pressão de vapor            :  Não aplicável."},
      {"    (i) Solubilidade              — Dados não disponíveis.",
       "    (i) Solubilidade              : Dados não disponíveis."},
  };
  // Também com uma linha em branco entre duas de texto, como o OCR as dispõe.
  auto espacado = [](const std::string& bloco) {
    std::string r;
    for (char c : bloco) {
      r += c == '\n' ? "\n\n" : std::string(1, c);
    }
    return r;
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.linha);
    EXPECT_EQ(ReporDoisPontos(Bloco(caso.linha)), Bloco(caso.esperada));
    EXPECT_EQ(ReporDoisPontos(espacado(Bloco(caso.linha))), espacado(Bloco(caso.esperada)));
  }
}

TEST(ReporDoisPontos, FicaComoEsta) {
  const std::string linhas[] = {
      // Já com dois pontos, mesmo com outro sinal sozinho na coluna.
      "    (e) Densidade relativa         : 1,4771 (ar = 1) 3 vezes",
      // Um sinal longe da coluna, uma letra na coluna, um número de mais de um algarismo.
      "    (e) Densidade relativa 3          1,4771",
      "    (e) Densidade relativa         a  1,4771",
      "    (e) Densidade relativa         30 1,4771",
      "",
  };
  for (const std::string& linha : linhas) {
    SCOPED_TRACE(linha);
    EXPECT_EQ(ReporDoisPontos(Bloco(linha)), Bloco(linha));
  }
  // Sem uma coluna de dois pontos à volta (uma tabela), nada muda.
  const std::string tabela =
      "  Componente          N.º CAS        %\n"
      "  Etanol              64-17-5        3  \n"
      "  Água                7732-18-5      -\n";
  EXPECT_EQ(ReporDoisPontos(tabela), tabela);
}

}  // namespace
}  // namespace kaldro::fds
