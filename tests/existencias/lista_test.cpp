/*
 * Follows a stock list from CSV text to product rows. LerCSV builds the table, ProporMapeamento
 * finds the heading row and the column of each field, and LerLinhas uses that mapping to produce
 * rows with number, unit and any problem found. LinhasDeTotais reports the total rows that
 * LerLinhas leaves out. The later tests take single steps of that path: reading a quantity,
 * normalising a unit and checking a mapping.
 */
#include "existencias/lista.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "existencias/csv.h"

namespace kaldro::existencias {
namespace {

// What one row should yield. The row number counts from 1 in the original list, with headings and
// blank lines included, so it can be used to point the user to the right line.
struct Esperada {
  std::size_t linha;
  std::string nome;
  std::string cas;
  // Empty when no number could be read, which is different from a quantity of zero.
  std::optional<double> quantidade;
  std::string unidade;
  // Empty when the row can be used; otherwise the Portuguese text that explains why not.
  std::string problema;
};

void ExpectLinhas(const std::vector<LinhaLida>& lidas, const std::vector<Esperada>& esperadas) {
  // A fatal assertion leaves just this helper, so the remaining cases in the caller still run. It
  // also keeps the loop from indexing past the end of the shorter vector.
  ASSERT_EQ(lidas.size(), esperadas.size());
  for (std::size_t i = 0; i < lidas.size(); ++i) {
    SCOPED_TRACE("linha " + std::to_string(esperadas[i].linha));
    EXPECT_EQ(lidas[i].linha, esperadas[i].linha);
    EXPECT_EQ(lidas[i].nome, esperadas[i].nome);
    EXPECT_EQ(lidas[i].cas, esperadas[i].cas);
    EXPECT_EQ(lidas[i].quantidade, esperadas[i].quantidade);
    EXPECT_EQ(lidas[i].unidade, esperadas[i].unidade);
    EXPECT_EQ(lidas[i].problema, esperadas[i].problema);
  }
}

TEST(ListaDeExistencias, Disposicoes) {
  struct Caso {
    std::string nome;
    std::string csv;
    Mapeamento mapeamento;
    std::vector<Esperada> linhas;
  };
  // Fields left out of a mapping keep their default, meaning that no column was found. In the
  // second case the products are on rows 2 and 4 because the row with only a separator still
  // counts. The CAS 67-64-2 is dropped since its check digit should be 1: 4×1 + 6×2 + 7×3 + 6×4 =
  // 61, and 61 mod 10 is 1. Rows with a problem are still returned, with whatever could be read
  // from them.
  const Caso casos[] = {
      {"títulos na quarta linha, por baixo do nome do relatório e de uma linha vazia",
       "Existências do armazém;;;\nData: 01/12/2026;;;\n;;;\n"
       "Designação;N.º CAS;Stock;Un.\nAcetona;67-64-1;12;kg\n",
       {.cabecalho = 4, .nome = 0, .cas = 1, .quantidade = 2, .unidade = 3},
       {{5, "Acetona", "67-64-1", 12, "kg", ""}}},
      {"unidade na célula da quantidade e milhares com ponto; linhas vazias e um total",
       "Produto;Quantidade\nGasóleo;1.200 kg\n;\nMetanol;2,5 t\n\nTotal;1.202,5\n",
       {.cabecalho = 1, .nome = 0, .quantidade = 1},
       {{2, "Gasóleo", "", 1200, "kg", ""}, {4, "Metanol", "", 2.5, "ton", ""}}},
      {"CAS com espaços e zeros, CAS com controlo errado fica sem CAS",
       "CAS;Nome;Qtd;Unidade\n67 - 56 - 1;Metanol;3;T\n0067-64-1;Acetona;1;Kg\n67-64-2;X;1;kg\n",
       {.cabecalho = 1, .nome = 1, .cas = 0, .quantidade = 2, .unidade = 3},
       {{2, "Metanol", "67-56-1", 3, "ton", ""},
        {3, "Acetona", "67-64-1", 1, "kg", ""},
        {4, "X", "", 1, "kg", ""}}},
      {"unidade no título da quantidade; a coluna da unidade, quando tem texto, prevalece",
       "Artigo;Qtd (kg);Unid\nA;10;\nB;2;t\n",
       {.cabecalho = 1, .nome = 0, .quantidade = 1, .unidade = 2},
       {{2, "A", "", 10, "kg", ""}, {3, "B", "", 2, "ton", ""}}},
      {"Windows-1252 com acentos nos títulos e nos nomes",
       "Designa\xE7\xE3o;Quantidade;Unidade;Localiza\xE7\xE3o\nLix\xEDvia;5;litros;Armaz\xE9m\n",
       {.cabecalho = 1, .nome = 0, .quantidade = 1, .unidade = 2, .local = 3},
       {{2, "Lixívia", "", 5, "l", ""}}},
      {"o que a linha não deixa usar fica dito",
       "Produto;Qtd;UN\nA;;kg\nB;muito;kg\nC;4;cx\nD;4;\n",
       {.cabecalho = 1, .nome = 0, .quantidade = 1, .unidade = 2},
       {{2, "A", "", std::nullopt, "kg", "sem quantidade"},
        {3, "B", "", std::nullopt, "kg", "a quantidade «muito» não é um número"},
        {4, "C", "", 4, "", "a unidade «cx» não é de massa nem de volume"},
        {5, "D", "", 4, "", "sem unidade"}}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    auto tabela = LerCSV(caso.csv);
    ASSERT_TRUE(tabela) << tabela.error().mensagem;
    auto m = ProporMapeamento(*tabela);
    ASSERT_TRUE(m);
    EXPECT_EQ(*m, caso.mapeamento);
    ExpectLinhas(LerLinhas(*tabela, *m), caso.linhas);
  }
}

// The word is matched at the start of the name whatever its case, even with more text after it.
// Counting these rows as products would add the same stock again.
TEST(ListaDeExistencias, TotaisPostosDeParte) {
  auto tabela = LerCSV("Produto;Qtd\nA;1\nSubtotal armazém A;1\nTOTAL GERAL;1\n");
  ASSERT_TRUE(tabela);
  auto m = ProporMapeamento(*tabela);
  ASSERT_TRUE(m);
  EXPECT_EQ(LerLinhas(*tabela, *m).size(), 1u);
  EXPECT_EQ(LinhasDeTotais(*tabela, *m), (std::vector<std::size_t>{3, 4}));
}

TEST(ProporMapeamento, SemTitulosReconhecidos) {
  // A mapping needs both a product heading and a quantity heading: the first list has neither, the
  // second lacks the quantity and the third lacks the product.
  for (std::string_view csv : {"a;b;c\n1;2;3\n", "Produto;Preço\nA;2\n", "Quantidade\n2\n"}) {
    SCOPED_TRACE(csv);
    auto tabela = LerCSV(csv);
    ASSERT_TRUE(tabela);
    EXPECT_FALSE(ProporMapeamento(*tabela));
  }
}

TEST(LerQuantidade, Escritas) {
  struct Caso {
    std::string_view texto;
    std::optional<double> valor;
    std::string unidade;
  };
  // A lone dot followed by three digits groups thousands, so "1.200" is 1200, but "1.5" and
  // "0.250" are decimals. When dot and comma both appear, the last one is the decimal mark. The
  // unit comes back as written, "t" or "m³"; turning it into the list's own code is the work of
  // UnidadeDaLista.
  const Caso casos[] = {
      {"1.200", 1200, ""},           {"1.200 kg", 1200, "kg"}, {"1 200,5 kg", 1200.5, "kg"},
      {"1.200,5", 1200.5, ""},       {"2,5t", 2.5, "t"},       {"1.5", 1.5, ""},
      {"0.250", 0.25, ""},           {"1,200.5", 1200.5, ""},  {"1.234.567", 1234567, ""},
      {"12\u00A0000 l", 12000, "l"}, {"40 m³", 40, "m³"},      {"kg 5", std::nullopt, ""},
      {"", std::nullopt, ""},        {"-3", std::nullopt, ""},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.texto);
    auto q = LerQuantidade(caso.texto);
    ASSERT_EQ(q.has_value(), caso.valor.has_value());
    if (q) {
      EXPECT_DOUBLE_EQ(q->valor, *caso.valor);
      EXPECT_EQ(q->unidade, caso.unidade);
    }
  }
}

TEST(UnidadeDaLista, Escritas) {
  // Case, plurals and a final dot make no difference. A count such as "un" gives no unit, as it
  // measures neither mass nor volume.
  const std::pair<std::string_view, std::optional<std::string>> casos[] = {
      {"Kg", "kg"},         {"KGS", "kg"}, {"t", "ton"},         {"Toneladas", "ton"},
      {"L", "l"},           {"Lts.", "l"}, {"m³", "m3"},         {"M3", "m3"},
      {"mililitros", "ml"}, {"g", "g"},    {"un", std::nullopt}, {"", std::nullopt},
  };
  for (const auto& [texto, esperado] : casos) {
    SCOPED_TRACE(texto);
    EXPECT_EQ(UnidadeDaLista(texto), esperado);
  }
}

TEST(VerificarMapeamento, Recusas) {
  auto tabela = LerCSV("Produto;Qtd;Un\nA;1;kg\n");
  ASSERT_TRUE(tabela);
  struct Caso {
    Mapeamento m;
    std::string mensagem;
  };
  // Columns are stored from 0 but shown to the user from 1, so index 5 appears as column 6 in the
  // message. The heading row already counts from 1 and is shown unchanged.
  const Caso casos[] = {
      {{.cabecalho = 3, .nome = 0, .quantidade = 1},
       "a linha dos títulos (3) não está na lista, que tem 2 linhas"},
      {{.cabecalho = 1, .nome = 0}, "falta indicar a coluna da quantidade"},
      {{.cabecalho = 1, .quantidade = 1}, "falta indicar a coluna do nome do produto ou do CAS"},
      {{.cabecalho = 1, .nome = 0, .quantidade = 5},
       "a coluna 6 não existe: a lista tem 3 colunas"},
      {{.cabecalho = 1, .nome = 0, .quantidade = 1, .unidade = 1},
       "a coluna 2 foi indicada para dois campos"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.mensagem);
    auto r = VerificarMapeamento(*tabela, caso.m);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), Erro::Invalido(caso.mensagem));
  }
  // The unit column may be missing, because the unit can also come from the quantity cell or its
  // heading.
  EXPECT_TRUE(VerificarMapeamento(*tabela, {.cabecalho = 1, .nome = 0, .quantidade = 1}));
}

}  // namespace
}  // namespace kaldro::existencias
