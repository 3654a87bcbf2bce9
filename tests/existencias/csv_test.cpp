/*
 * Feeds raw bytes to LerCSV and compares the resulting table, or the refusal, with what is written
 * beside each input. Encoding, separator and quoting are left for the reader to work out, since
 * the bytes are its sole argument. Accepted tables go through Textos to become plain nested
 * strings; refusals are compared as whole Erro values, type and message together. DetetarSeparador
 * is also tested by itself.
 */
#include "existencias/csv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kaldro::existencias {
namespace {

// Keeps just the text of each cell, so that a table can be compared with nested string literals
// and printed by gtest on a mismatch.
std::vector<std::vector<std::string>> Textos(const Tabela& t) {
  std::vector<std::vector<std::string>> r;
  for (const auto& linha : t.linhas) {
    std::vector<std::string> l;
    for (const Celula& c : linha) {
      l.push_back(c.texto);
    }
    r.push_back(l);
  }
  return r;
}

using Linhas = std::vector<std::vector<std::string>>;

std::string Repetir(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) {
    r += s;
  }
  return r;
}

TEST(LerCSV, Dialetos) {
  struct Caso {
    std::string nome;
    std::string bytes;
    Linhas esperado;
  };
  // The UTF-16 inputs contain zero bytes, so they need an explicit length: a plain literal would
  // end at the first one. The digit 1 is written \x31 because \0 followed by 1 would be read as a
  // single octal escape. In the big-endian case D83D DE00 is the surrogate pair for U+1F600. An
  // empty line must give a row with one empty cell, which keeps later row numbers right.
  const Caso casos[] = {
      {"Excel português: ; e vírgula decimal, CRLF",
       "Produto;Qtd\r\nÁlcool;1,5\r\n",
       {{"Produto", "Qtd"}, {"Álcool", "1,5"}}},
      {"UTF-8 com BOM", "\xEF\xBB\xBFProduto;Qtd\nA;1\n", {{"Produto", "Qtd"}, {"A", "1"}}},
      {"Windows-1252: acentos e o euro",
       "Produto;Pre\xE7o\n\xC1lcool;5 \x80\n",
       {{"Produto", "Preço"}, {"Álcool", "5 €"}}},
      {"vírgula, com aspas que guardam a vírgula decimal",
       "Produto,Quantidade\n\"Acetona, técnica\",\"1,5\"\n",
       {{"Produto", "Quantidade"}, {"Acetona, técnica", "1,5"}}},
      {"tabulação", "Produto\tQtd\nA\t2\n", {{"Produto", "Qtd"}, {"A", "2"}}},
      {"texto Unicode do Excel: UTF-16LE com a marca, tabulações",
       std::string("\xFF\xFEP\0r\0\t\0Q\0\n\0\xC1\0\t\0\x31\0\n\0", 18),
       {{"Pr", "Q"}, {"Á", "1"}}},
      {"UTF-16BE com a marca e um par substituto",
       std::string("\xFE\xFF\0A\0;\xD8\x3D\xDE\x00", 10),
       {{"A", "\U0001F600"}}},
      {"aspas duplicadas e mudança de linha dentro de aspas",
       "Produto;Nota\n\"Tinta \"\"X\"\"\";\"linha 1\nlinha 2\"\n",
       {{"Produto", "Nota"}, {"Tinta \"X\"", "linha 1\nlinha 2"}}},
      {"linhas vazias ficam no seu lugar, sem mudança de linha final",
       "T\n\nA;1",
       {{"T"}, {""}, {"A", "1"}}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    auto t = LerCSV(caso.bytes);
    ASSERT_TRUE(t) << t.error().mensagem;
    EXPECT_EQ(Textos(*t), caso.esperado);
  }
}

TEST(LerCSV, Recusas) {
  struct Caso {
    std::string nome;
    std::string bytes;
    Erro::Tipo tipo;
    std::string mensagem;
  };
  // Sizes sit just past each limit: 256 separators make 257 columns, while 255 make the 256 still
  // allowed. Those 256 cells over 8000 rows are 2048000, past the cell limit with far fewer than
  // 50000 rows.
  const Caso casos[] = {
      {"aspas por fechar", "A;B\n\"x;1\n", Erro::Tipo::kInvalido,
       "linha 2: um campo entre aspas que não fecha"},
      {"célula enorme", "A;" + std::string(kMaximoBytesCelula + 1, 'x') + "\n",
       Erro::Tipo::kGrandeDemais, "linha 1: uma célula com 32768 bytes (máximo 32767)"},
      {"colunas a mais", std::string(kMaximoColunas, ';') + "\n", Erro::Tipo::kGrandeDemais,
       "linha 1: mais de 256 colunas"},
      {"células vazias a mais", Repetir(std::string(255, ';') + "\n", 8000),
       Erro::Tipo::kGrandeDemais, "mais de 2000000 células"},
      {"linhas a mais", std::string(kMaximoLinhas + 1, '\n'), Erro::Tipo::kGrandeDemais,
       "mais de 50000 linhas"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    auto t = LerCSV(caso.bytes);
    ASSERT_FALSE(t);
    EXPECT_EQ(t.error(), Erro(caso.tipo, caso.mensagem));
  }
}

// A comma inside quotes or in a decimal number must not win. In the second input the title line
// has no separator at all and the comma is still found.
TEST(DetetarSeparador, VirgulaDecimalNaoFazSeparador) {
  EXPECT_EQ(DetetarSeparador("Produto;Qtd\nA;1,5\nB;2,25\n"), ';');
  EXPECT_EQ(DetetarSeparador("Relatório\nProduto,Qtd\nA,\"1,5\"\n"), ',');
  EXPECT_EQ(DetetarSeparador("\"a;b\",c\n"), ',');
}

}  // namespace
}  // namespace kaldro::existencias
