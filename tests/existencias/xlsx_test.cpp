/*
 * Builds small XLSX packages in memory and checks what LerXLSX makes of them. Livro writes the
 * workbook, its relationships, the sheets and, if given, the shared strings, and packs them with
 * EmpacotarZip. The reader then has to go from sheet name to relationship to part before it can
 * fill the table. The first two tests check cell types, positions and the choice of sheet; the
 * last one checks that oversized or malformed books come back as an error with the expected type
 * and message.
 */
#include "existencias/xlsx.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comum/zip.h"

namespace kaldro::existencias {
namespace {

// The r prefix is needed by the r:id attribute that links each sheet to its relationship. The
// length of this text also counts towards the byte total expected in the decompression case.
constexpr const char* kNsFolha =
    R"(xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
    R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")";

// Um livro mínimo como o Excel o escreve: o livro, as relações, os textos
// partilhados e as folhas dadas (nome e conteúdo de <sheetData>, ou a parte inteira).
std::string Livro(const std::vector<std::pair<std::string, std::string>>& folhas,
                  const std::string& partilhados = "") {
  std::string livro = std::string("<workbook ") + kNsFolha + "><sheets>";
  std::string relacoes =
      R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
  std::vector<EntradaZip> entradas;
  for (std::size_t i = 0; i < folhas.size(); ++i) {
    // The same number, from 1, goes into the sheetId, the relationship id and the part name; these
    // must agree for the reader to find the sheet.
    const std::string n = std::to_string(i + 1);
    livro +=
        "<sheet name=\"" + folhas[i].first + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
    relacoes += "<Relationship Id=\"rId" + n + "\" Target=\"worksheets/sheet" + n + ".xml\"/>";
    const std::string& conteudo = folhas[i].second;
    // Content that starts with an XML declaration or with <! is taken as the whole part; anything
    // else is wrapped in a worksheet. Sheets enter the package before the workbook, so the reader
    // cannot depend on the order of the entries.
    entradas.push_back({"xl/worksheets/sheet" + n + ".xml",
                        conteudo.starts_with("<?xml") || conteudo.starts_with("<!")
                            ? conteudo
                            : std::string("<worksheet ") + kNsFolha + "><sheetData>" + conteudo +
                                  "</sheetData></worksheet>"});
  }
  entradas.push_back({"xl/workbook.xml", livro + "</sheets></workbook>"});
  entradas.push_back({"xl/_rels/workbook.xml.rels", relacoes + "</Relationships>"});
  // With no shared strings the part is left out altogether, as in a book that has just numbers and
  // inline text.
  if (!partilhados.empty()) {
    entradas.push_back(
        {"xl/sharedStrings.xml",
         R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)" +
             partilhados + "</sst>"});
  }
  auto bytes = EmpacotarZip(entradas);
  // A fatal assertion cannot be used in a function that returns a value. If packing fails, the
  // empty string goes on to LerXLSX and the caller's own checks also fail.
  EXPECT_TRUE(bytes);
  return bytes.value_or("");
}

TEST(LerXLSX, TiposDeCelulaETituloFundido) {
  // The third string is split into formatted runs that must be joined as "Quanti" + "dade". The x
  // inside rPh is a phonetic hint and must not end up in the text.
  const std::string partilhados =
      "<si><t>Existências — armazém</t></si><si><t>Produto</t></si>"
      "<si><r><t>Quanti</t></r><r><rPr><b/></rPr><t>dade</t></r><rPh><t>x</t></rPh></si>";
  // Row 2 and cell B3 are absent from the XML, as Excel omits empty ones. A5 has a formula, and
  // the text wanted is its stored result in v, not the formula in f.
  const std::string folha =
      R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)"
      R"(<row r="3"><c r="A3" t="s"><v>1</v></c><c r="C3" t="s"><v>2</v></c></row>)"
      R"(<row r="4"><c r="A4" t="inlineStr"><is><t>Acetona</t></is></c>)"
      R"(<c r="C4"><v>1200.5</v></c></row>)"
      R"(<row r="5"><c r="A5" t="str"><f>B1</f><v>Metanol</v></c><c r="C5" t="n"><v>3</v></c></row>)";
  // O título fundido de A1 a C1 fica só em A1; a fusão vem depois dos dados.
  auto livro = LerXLSX(Livro({{"Stock", std::string("<?xml version=\"1.0\"?><worksheet ") +
                                            kNsFolha + "><sheetData>" + folha +
                                            "</sheetData><mergeCells count=\"1\"><mergeCell "
                                            "ref=\"A1:C1\"/></mergeCells></worksheet>"}},
                             partilhados));
  ASSERT_TRUE(livro) << livro.error().mensagem;
  EXPECT_EQ(livro->folha, "Stock");
  const auto& l = livro->tabela.linhas;
  ASSERT_EQ(l.size(), 5u);
  EXPECT_EQ(l[0][0].texto, "Existências — armazém");
  // A row missing from the XML becomes a row with no cells, which keeps row 3 at index 2.
  EXPECT_TRUE(l[1].empty());
  EXPECT_EQ(l[2][0].texto, "Produto");
  // The gap at B3 is filled with an empty cell so that C3 stays at index 2.
  EXPECT_EQ(l[2][1].texto, "");
  EXPECT_EQ(l[2][2].texto, "Quantidade");
  EXPECT_EQ(l[3][0].texto, "Acetona");
  EXPECT_EQ(l[3][2].numero, 1200.5);
  EXPECT_EQ(l[4][0].texto, "Metanol");
  EXPECT_EQ(l[4][2].numero, 3);
}

TEST(LerXLSX, FolhaEscolhida) {
  const std::string bytes =
      Livro({{"Capa", R"(<row r="1"><c r="A1" t="inlineStr"><is><t>capa</t></is></c></row>)"},
             {"Existências", R"(<row r="2"><c r="B2"><v>7</v></c></row>)"}});
  auto primeira = LerXLSX(bytes);
  ASSERT_TRUE(primeira);
  EXPECT_EQ(primeira->folhas, (std::vector<std::string>{"Capa", "Existências"}));
  EXPECT_EQ(primeira->tabela.linhas[0][0].texto, "capa");
  auto segunda = LerXLSX(bytes, "Existências");
  ASSERT_TRUE(segunda);
  // B2 lands at [1][1] though the sheet has no row 1 and no A2: the references decide the
  // position, not the order of the elements.
  EXPECT_EQ(segunda->tabela.linhas[1][1].numero, 7);
  // An unknown name is an error that lists the sheets available; the reader does not fall back to
  // the first one.
  auto nenhuma = LerXLSX(bytes, "Outra");
  ASSERT_FALSE(nenhuma);
  EXPECT_EQ(nenhuma.error().mensagem, "o livro não tem a folha «Outra» (tem: Capa, Existências)");
}

// Um livro vindo de fora não pode esgotar a memória nem ler o que está fora dele.
// Uma só célula por linha, na coluna IV: poucos bytes, e 256 células guardadas por linha.
std::string CelulasAoFundo() {
  std::string folha;
  // IV is column 9×26 + 22 = 256, the last one allowed, so the column limit is not what stops the
  // reading. 8000 rows of 256 cells make 2048000, over the limit of 2000000.
  for (int l = 1; l <= 8000; ++l) {
    const std::string n = std::to_string(l);
    folha += "<row r=\"" + n + "\"><c r=\"IV" + n + "\"><v>1</v></c></row>";
  }
  return folha;
}

TEST(LerXLSX, LivrosHostis) {
  // The refusal comes from the DTD itself, so the entities are not expanded. The external entity
  // below gets the same message.
  const std::string risos =
      R"(<?xml version="1.0"?><!DOCTYPE lolz [<!ENTITY lol "lol">)"
      R"(<!ENTITY lol2 "&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;">]>)"
      R"(<worksheet><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>&lol2;</t></is></c></row></sheetData></worksheet>)";
  const std::string externa =
      R"(<?xml version="1.0"?><!DOCTYPE x [<!ENTITY e SYSTEM "file:///etc/passwd">]>)"
      R"(<worksheet><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>&e;</t></is></c></row></sheetData></worksheet>)";
  // Together with worksheet and sheetData, the 63rd <x> opens level 65. The tags are never closed,
  // so the depth limit has to act before the parser meets the wrong closing tag.
  std::string fundo;
  for (int i = 0; i < 100; ++i) {
    fundo += "<x>";
  }
  const std::string celula_enorme = R"(<row r="1"><c r="A1" t="inlineStr"><is><t>)" +
                                    std::string(kMaximoBytesCelula + 1, 'a') +
                                    "</t></is></c></row>";
  // Uma folha de 65 MiB comprime-se em poucos KB: é a bomba de descompressão.
  const std::string bomba =
      "<worksheet><sheetData>" + std::string(kMaximoBytesParte, ' ') + "</sheetData></worksheet>";
  struct Caso {
    std::string nome;
    std::string bytes;
    Erro::Tipo tipo;
    std::string mensagem;
  };
  // Row 50001 is refused by its declared number, although the sheet holds a single row, because
  // the gap before it would have to be filled. XFD is column 16384, far past 256. The empty
  // message in the last case tells the loop to check just the prefix.
  const Caso casos[] = {
      {"bomba de entidades", Livro({{"F", risos}}), Erro::Tipo::kInvalido,
       "folha «F»: o XML traz uma DTD, que um livro XLSX não tem"},
      {"entidade externa", Livro({{"F", externa}}), Erro::Tipo::kInvalido,
       "folha «F»: o XML traz uma DTD, que um livro XLSX não tem"},
      {"níveis a mais", Livro({{"F", fundo}}), Erro::Tipo::kInvalido,
       "folha «F»: mais de 64 níveis de elementos"},
      {"célula enorme", Livro({{"F", celula_enorme}}), Erro::Tipo::kGrandeDemais,
       "folha «F»: uma célula com mais de 32767 bytes"},
      {"linhas a mais", Livro({{"F", R"(<row r="50001"><c r="A50001"><v>1</v></c></row>)"}}),
       Erro::Tipo::kGrandeDemais, "folha «F»: mais de 50000 linhas"},
      {"uma célula na última coluna de cada linha", Livro({{"F", CelulasAoFundo()}}),
       Erro::Tipo::kGrandeDemais, "folha «F»: mais de 2000000 células"},
      {"colunas a mais", Livro({{"F", R"(<row r="1"><c r="XFD1"><v>1</v></c></row>)"}}),
       Erro::Tipo::kGrandeDemais, "folha «F»: linha 1: mais de 256 colunas"},
      {"texto partilhado que não existe",
       Livro({{"F", R"(<row r="1"><c r="A1" t="s"><v>9</v></c></row>)"}}), Erro::Tipo::kInvalido,
       "folha «F»: linha 1: uma célula aponta para um texto partilhado que não existe"},
      {"célula fora de uma linha", Livro({{"F", R"(<c><v>1</v></c>)"}}), Erro::Tipo::kInvalido,
       "folha «F»: a folha tem uma célula fora de uma linha"},
      {"bomba de descompressão", Livro({{"F", bomba}}), Erro::Tipo::kGrandeDemais,
       "ler xl/worksheets/sheet1.xml: 67109100 bytes descomprimidos (máximo 67108864)"},
      {"XML partido", Livro({{"F", "<row r=\"1\"><c>"}}), Erro::Tipo::kInvalido,
       "folha «F»: XML mal formado (mismatched tag, linha 1)"},
      {"não é um pacote", "PK\x03\x04 isto não é um zip", Erro::Tipo::kInvalido, ""},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    auto livro = LerXLSX(caso.bytes);
    ASSERT_FALSE(livro);
    EXPECT_EQ(livro.error().tipo, caso.tipo);
    if (!caso.mensagem.empty()) {
      EXPECT_EQ(livro.error().mensagem, caso.mensagem);
    } else {
      // The text after the prefix is not fixed here; it is printed if the check fails.
      EXPECT_TRUE(livro.error().mensagem.starts_with("não é um livro XLSX: "))
          << livro.error().mensagem;
    }
  }
}

}  // namespace
}  // namespace kaldro::existencias
