/*
 * Checks the ZIP writer and reader against each other and, where that is not enough, against the
 * raw bytes of the package. EmpacotarZip turns a list of entries into a package and LerZip brings
 * the entries back in the same order; EscritorZip does the writing step by step until Fechar,
 * after which it accepts no more. PacoteZip opens an existing package so that an entry can be
 * copied without compressing it again.
 */
#include "comum/zip.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace kaldro {
namespace {

std::string Repetido(std::string_view bloco, int vezes) {
  std::string s;
  for (int i = 0; i < vezes; ++i) {
    s += bloco;
  }
  return s;
}

TEST(EmpacotarZip, IdaEVoltaPelaOrdemDada) {
  // Covers an empty entry, a name with accents and content with zero bytes. The binary content
  // needs its explicit length, since a string built from the literal alone would stop at the first
  // zero.
  const std::vector<EntradaZip> entradas = {
      {"[Content_Types].xml", "<Types/>"},
      {"xl/worksheets/sheet1.xml", Repetido("<row r=\"1\"><c/></row>", 500)},
      {"vazio.txt", ""},
      {"binario.png", std::string("\x89PNG\r\n\x1a\n\0\0\xff", 12)},
      {"acentos/Inventário.txt", "ç ã €"},
  };
  auto pacote = EmpacotarZip(entradas);
  ASSERT_TRUE(pacote) << pacote.error().mensagem;
  // O XML repetitivo tem de ter sido comprimido.
  EXPECT_LT(pacote->size(), entradas[1].conteudo.size() / 4);

  auto lidas = LerZip(*pacote);
  ASSERT_TRUE(lidas) << lidas.error().mensagem;
  ASSERT_EQ(lidas->size(), entradas.size());
  for (std::size_t i = 0; i < entradas.size(); ++i) {
    SCOPED_TRACE(entradas[i].nome);
    EXPECT_EQ((*lidas)[i].nome, entradas[i].nome);
    EXPECT_EQ((*lidas)[i].conteudo, entradas[i].conteudo);
  }
}

TEST(EmpacotarZip, MesmaEntradaMesmosBytesComDataFixa) {
  const std::vector<EntradaZip> entradas = {{"a.xml", "<a/>"}, {"b.xml", "<b>texto</b>"}};
  auto primeiro = EmpacotarZip(entradas);
  auto segundo = EmpacotarZip(entradas);
  ASSERT_TRUE(primeiro && segundo);
  EXPECT_EQ(*primeiro, *segundo);

  // Cabeçalho local: assinatura, depois método (offset 8), hora (10) e data (12) MS-DOS.
  const std::string& p = *primeiro;
  ASSERT_EQ(p.substr(0, 4), std::string("PK\x03\x04", 4));
  EXPECT_EQ(static_cast<unsigned char>(p[8]), 8) << "Deflate";
  // Both fields are little-endian: the time is 0 and the date is 0x0021, or 33, which is year 0
  // counted from 1980, month 1 (1 x 32) and day 1. A clock time here would make equal inputs give
  // different bytes.
  EXPECT_EQ(p.substr(10, 4), std::string("\x00\x00\x21\x00", 4)) << "1980-01-01 00:00";
}

TEST(EmpacotarZip, SemEntradasDaUmPacoteVazioLegivel) {
  auto pacote = EmpacotarZip({});
  ASSERT_TRUE(pacote) << pacote.error().mensagem;
  auto lidas = LerZip(*pacote);
  ASSERT_TRUE(lidas) << lidas.error().mensagem;
  EXPECT_TRUE(lidas->empty());
}

TEST(EscritorZip, Erros) {
  EscritorZip escritor;
  ASSERT_TRUE(escritor.Acrescentar("a.xml", std::string_view("1")));
  auto repetido = escritor.Acrescentar("a.xml", std::string_view("2"));
  ASSERT_FALSE(repetido);
  EXPECT_EQ(repetido.error().mensagem, "acrescentar a.xml: File already exists");

  ASSERT_TRUE(escritor.Fechar());
  // A new name is used so that the refusal can only come from the closed package and not from a
  // duplicate.
  auto depois = escritor.Acrescentar("b.xml", std::string_view("3"));
  ASSERT_FALSE(depois);
  EXPECT_EQ(depois.error().mensagem, "acrescentar b.xml: pacote já fechado");
}

// Os bytes comprimidos da primeira entrada, lidos do cabeçalho local.
std::string DadosDaPrimeiraEntrada(std::string_view pacote) {
  auto le16 = [&](std::size_t i) {
    return static_cast<unsigned char>(pacote[i]) | static_cast<unsigned char>(pacote[i + 1]) << 8;
  };
  // The compressed size takes four bytes, read as two halves. The upper half is widened before the
  // shift because le16 returns an int, which could overflow.
  const std::size_t comprimido = le16(18) | static_cast<std::size_t>(le16(20)) << 16;
  // The data follows the 30 fixed bytes, the name and the extra field. With "folha.xml" and no
  // extra field it starts at 30 + 9 = 39.
  return std::string(pacote.substr(30 + le16(26) + le16(28), comprimido));
}

TEST(EscritorZip, CopiarGuardaOsBytesComprimidosDaOrigem) {
  const std::string xml = Repetido("<row r=\"1\"><c t=\"s\"><v>12</v></c></row>", 2000);
  auto origem_bytes = EmpacotarZip(std::vector<EntradaZip>{{"folha.xml", xml}}, 9);
  ASSERT_TRUE(origem_bytes) << origem_bytes.error().mensagem;
  auto origem = PacoteZip::Abrir(*origem_bytes);
  ASSERT_TRUE(origem) << origem.error().mensagem;
  ASSERT_EQ(origem->Entradas(), 1u);
  EXPECT_TRUE(origem->ComprimidaComDeflate(0));

  // Nível 1 no escritor: recomprimir daria outros bytes; a cópia guarda os do nível 9.
  EscritorZip escritor(1);
  ASSERT_TRUE(escritor.Copiar("folha.xml", *origem, 0));
  auto copia = escritor.Fechar();
  ASSERT_TRUE(copia) << copia.error().mensagem;
  EXPECT_EQ(DadosDaPrimeiraEntrada(*copia), DadosDaPrimeiraEntrada(*origem_bytes));
  auto lidas = LerZip(*copia);
  ASSERT_TRUE(lidas) << lidas.error().mensagem;
  ASSERT_EQ(lidas->size(), 1u);
  EXPECT_EQ((*lidas)[0].conteudo, xml);

  auto recomprimido = EmpacotarZip(std::vector<EntradaZip>{{"folha.xml", xml}}, 1);
  ASSERT_TRUE(recomprimido);
  // Gives the equality above its meaning: level 1 really produces other bytes for this content, so
  // equal bytes cannot come from recompression.
  EXPECT_NE(DadosDaPrimeiraEntrada(*recomprimido), DadosDaPrimeiraEntrada(*origem_bytes));
}

TEST(LerZip, RecusaBytesQueNaoSaoZip) {
  auto lidas = LerZip("isto não é um zip, é texto comum com algum tamanho");
  ASSERT_FALSE(lidas);
  EXPECT_EQ(lidas.error().mensagem, "abrir pacote: Not a zip archive");
}

}  // namespace
}  // namespace kaldro
