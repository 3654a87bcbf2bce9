// Um livro XLSX gravado pelo LibreOffice (textos partilhados, estilos, um
// título fundido, duas folhas) lido como o de uma lista de existências real.
#include <gtest/gtest.h>

#include <filesystem>

#include "apoio/pasta_temporaria.h"
#include "existencias/lista.h"
#include "existencias/xlsx.h"
#include "plataforma/ficheiros.h"
#include "plataforma/processo.h"

namespace kaldro::existencias {
namespace {

namespace fs = std::filesystem;

// The text goes into the XML as it stands, so a caller would have to escape characters such as &
// and < beforehand.
std::string Celula(std::string_view texto) {
  return "<table:table-cell office:value-type=\"string\"><text:p>" + std::string(texto) +
         "</text:p></table:table-cell>";
}
// The number is written twice: office:value holds the typed value and text:p the displayed text.
// std::to_string gives six decimals, so 1200.5 becomes 1200.500000.
std::string Numero(double v) {
  return "<table:table-cell office:value-type=\"float\" office:value=\"" + std::to_string(v) +
         "\"><text:p>" + std::to_string(v) + "</text:p></table:table-cell>";
}
// Holds the place of a column without content, so that the cells after it stay under their own
// headings.
constexpr const char* kVazia = "<table:table-cell/>";

// Uma folha de cálculo em ODF plano: o LibreOffice grava-a em XLSX como gravaria
// a lista que o utilizador exportou do ERP e arrumou.
std::string FolhaODF() {
  // Rows of the second sheet, counted from 1: merged title, blank, headings, Acetona, Metanol,
  // Total. The expected heading row 3 and total row 6 come from this order, so adding or moving a
  // row changes them.
  const std::string linha = "<table:table-row>";
  const std::string fim = "</table:table-row>";
  return std::string(
             R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
             R"(xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" )"
             R"(xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" )"
             R"(office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:body><office:spreadsheet>)") +
         "<table:table table:name=\"Capa\">" + linha + Celula("Inventário de dezembro") + fim +
         "</table:table><table:table table:name=\"Existências\">" + linha +
         R"(<table:table-cell table:number-columns-spanned="4" office:value-type="string">)"
         "<text:p>Armazém Central — existências</text:p></table:table-cell>"
         R"(<table:covered-table-cell table:number-columns-repeated="3"/>)" +
         fim + linha + kVazia + fim + linha + Celula("Designação") + Celula("N.º CAS") +
         Celula("Stock") + Celula("Unidade") + fim + linha + Celula("Acetona Técnica") +
         Celula("67-64-1") + Numero(1200.5) + Celula("kg") + fim + linha + Celula("Metanol") +
         kVazia + Celula("1.200 kg") + kVazia + fim + linha + Celula("Total") + kVazia +
         Numero(2400.5) + kVazia + fim +
         "</table:table></office:spreadsheet></office:body></office:document>";
}

TEST(ListaDoLibreOffice, LidaComoOExcelAGrava) {
  auto soffice = plataforma::ProcurarNoPath("soffice");
  // Without LibreOffice on the PATH the test fails; it is not skipped.
  ASSERT_TRUE(soffice) << "soffice (libreoffice-calc) não está instalado";
  teste::PastaTemporaria temporaria;
  const fs::path& pasta = temporaria.caminho();
  ASSERT_TRUE(plataforma::EscreverFicheiroAtomico(pasta / "lista.fods", FolhaODF()));
  auto corrida = plataforma::Executar(
      {soffice->string(), "-env:UserInstallation=file://" + (pasta / "perfil").string(),
       "--headless", "--convert-to", "xlsx", "--outdir", (pasta / "xlsx").string(),
       (pasta / "lista.fods").string()},
      {.prazo = std::chrono::minutes(5)});
  ASSERT_TRUE(corrida) << corrida.error().mensagem;
  ASSERT_EQ(corrida->codigo, 0) << corrida->erros;
  // Reading the file also proves that the conversion produced it, which the exit code alone does
  // not show.
  auto bytes = plataforma::LerFicheiro(pasta / "xlsx" / "lista.xlsx");
  ASSERT_TRUE(bytes) << bytes.error().mensagem;

  // The sheet has to be named because Capa comes first in the book and would be read by default.
  auto livro = LerXLSX(*bytes, "Existências");
  ASSERT_TRUE(livro) << livro.error().mensagem;
  EXPECT_EQ(livro->folhas, (std::vector<std::string>{"Capa", "Existências"}));
  EXPECT_EQ(livro->tabela.linhas[0][0].texto, "Armazém Central — existências");
  auto m = ProporMapeamento(livro->tabela);
  ASSERT_TRUE(m);
  // The heading row counts from 1, as a person sees it in the sheet, whereas columns count from 0.
  EXPECT_EQ(*m, (Mapeamento{.cabecalho = 3, .nome = 0, .cas = 1, .quantidade = 2, .unidade = 3}));
  const auto linhas = LerLinhas(livro->tabela, *m);
  // Three rows follow the headings, but Total is kept out of the products. The size is asserted
  // first because the checks below index both entries.
  ASSERT_EQ(linhas.size(), 2u);
  EXPECT_EQ(linhas[0].cas, "67-64-1");
  EXPECT_EQ(linhas[0].quantidade, 1200.5);
  EXPECT_EQ(linhas[0].unidade, "kg");
  EXPECT_EQ(linhas[1].nome, "Metanol");
  // Here the quantity cell is the text "1.200 kg" and the unit column is empty: the dot groups
  // thousands and the unit comes from the same cell.
  EXPECT_EQ(linhas[1].quantidade, 1200);
  EXPECT_EQ(linhas[1].unidade, "kg");
  EXPECT_EQ(LinhasDeTotais(livro->tabela, *m), (std::vector<std::size_t>{6}));
}

}  // namespace
}  // namespace kaldro::existencias
