#include "fds/campos.h"

#include <gtest/gtest.h>

namespace kaldro::fds {
namespace {

TEST(ExtrairNomeComercial, Casos) {
  struct Caso {
    std::string_view seccao1, esperado;
  };
  const Caso casos[] = {
      {"Nome comercial: Diluente X-200\n", "Diluente X-200"},
      {"1.1 Nome do produto:      Diluente X-200      Código: 123\n", "Diluente X-200"},
      {"Identificador do produto\nNome comercial:\nDiluente X-200\n", "Diluente X-200"},
      {"1.1. Identificador do produto\n   Acetona técnica\n", "Acetona técnica"},
      {"Product name - ACME Solvent 5 —\n", "ACME Solvent 5"},
      // Sem rótulo: primeira linha de mais de 3 bytes que não parece rótulo
      // nem fala de ficha de dados.
      {"Ficha de dados de segurança\nAbc\nFornecedor: X\nLixívia Forte\n", "Lixívia Forte"},
      // O rótulo procura-se sem distinguir maiúsculas, também com « »; as aspas
      // não fazem parte do nome.
      {"Nome comercial: «Diluente X-200»\nNada\n", "Diluente X-200"},
      {"nome comercial: «Diluente X-200»\n", "Diluente X-200"},
      {"Telefone: 112\n", ""},
      {"", ""},
      {"Nome comercial: «GLICERINA VEGETAL 99,5 USP»\n", "GLICERINA VEGETAL 99,5 USP"},
      {"Nome comercial: \"Diluente X-200\"\n", "Diluente X-200"},
      {"Nombre comercial: Disolvente D-40\n", "Disolvente D-40"},
      // Rótulo sozinho à esquerda, nome uma linha abaixo, à direita.
      {"1.1 Identificador do produto\nNome comercial\n                    GLICERINA VEGETAL\n",
       "GLICERINA VEGETAL"},
      // Secção 1 em duas colunas lado a lado: "segurança" é a continuação do
      // bloco da coluna direita, e o nome está na coluna do rótulo, mais abaixo.
      {"1.1 Identificador do produto            1.3 Identificação do fornecedor da ficha de dados de\n"
       "Nome comercial                          segurança\n"
       "                                        Química Exemplo, Lda.\n"
       "Glicerina Vegetal 99,5 USP              Rua das Flores, 10\n",
       "Glicerina Vegetal 99,5 USP"},
      // O rótulo sozinho nunca é o nome.
      {"Nome comercial\n1.2 Utilizações identificadas\n", ""},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.seccao1);
    EXPECT_EQ(extrairNomeComercial(caso.seccao1), caso.esperado);
  }
}

TEST(ValorAposRotulo, ContaCaracteresNaoBytes) {
  // Acentos antes do rótulo: a posição em caracteres tem de cair logo a seguir a ele.
  EXPECT_EQ(valorAposRotulo("Secção — Designação comercial: Álcool etílico"), "Álcool etílico");
  EXPECT_EQ(valorAposRotulo("Nome da substância: Ácido sulfúrico 96 %"), "Ácido sulfúrico 96 %");
  // Um valor que parece rótulo não conta.
  EXPECT_EQ(valorAposRotulo("Nome do produto: Fornecedor ABC"), "");
  EXPECT_EQ(valorAposRotulo("Nome comercial:"), "");
}

TEST(ExtrairTemperatura, Casos) {
  struct Caso {
    std::string_view seccao9;
    bool inflamacao;
    std::optional<double> esperado;
  };
  const Caso casos[] = {
      {"Ponto de ebulição: 78 °C\n", false, 78},
      {"Ponto de ebulição: -42 °C\n", false, -42},
      {"Ponto/intervalo de ebulição   56,2 °C a 1013 hPa\n", false, 56.2},
      {"Boiling point: 100 °C\n", false, 100},
      {"pH 7\nPonto de inflamação: Não aplicável\n", true, std::nullopt},
      {"Flash point: n.d.\n", true, std::nullopt},
      {"Ponto de inflamação (vaso fechado): -20 °C\n", true, -20},
      {"Ponto de fulgor 12 °C\n", true, 12},
      {"Ponto de inflamação: >\n", true, std::nullopt},
      {"Sem dados\n", true, std::nullopt},
      // O valor vem com a sua unidade: pressões e °F nunca são o valor.
      {"Ponto de ebulição (1013 hPa) 76 °C\n", false, 76},
      {"Ponto de inflamação: 94 °F (34 °C)\n", true, 34},
      {"Ponto de inflamação: 200 °F\n", true, std::nullopt},
      {"Ponto de ebulição (°C): 76\n", false, 76},
      {"Ponto de ebulição: 76-78 °C\n", false, 76},
      {"Ponto de inflamação (ISO 2719): 62 °C\n", true, 62},
      {"Temperatura de autoinflamação: 425 °C\nPonto de inflamação: 12 °C\n", true, 12},
      {"Ponto de inflamação: não aplicável (ponto de ebulição 100 °C)\n", true, std::nullopt},
      {"Punto de ebullición: 56 °C\n", false, 56},
      {"Punto de inflamación: -18 °C\n", true, -18},
      {"Punto de inflamación: no aplicable\n", true, std::nullopt},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.seccao9);
    EXPECT_EQ(
        extrairTemperatura(caso.seccao9, caso.inflamacao ? ChavesInflamacao() : ChavesEbulicao()),
        caso.esperado);
  }
}

TEST(ExtrairDensidade, Casos) {
  struct Caso {
    std::string_view seccao9;
    std::optional<double> esperado;
  };
  const Caso casos[] = {
      {"Densidade: 0,79 g/cm³ a 20 °C\n", 0.79},
      {"Massa volúmica 790 kg/m3\n", 0.79},
      {"Density: 1 020 kg/m³\n", 1.02},
      {"Densidade: 1,1 g/mL\n", 1.1},
      {"Densidade: 0.83 kg/L\n", 0.83},
      {"Densidade relativa: 1,2 (água = 1)\n", 1.2},
      {"Densidade: 20 °C 1,05\n", 1.05},
      {"Densidade: 20 º C 1,05\n", 1.05},
      {"Densidade: 30\n", std::nullopt},
      {"Densidade: 0,01 a 0,9\n", 0.9},
      {"Densidade: não determinado (0,8 g/cm3)\n", std::nullopt},
      {"pH: 7\n", std::nullopt},
      // A densidade do vapor (ar = 1) não é a do produto.
      {"Densidade de vapor: 2,1\nDensidade: 0,86 g/cm³\n", 0.86},
      {"Densidade relativa (ar = 1): 3,2\nDensidade relativa: 0,87\n", 0.87},
      {"Densidade relativa (água = 1): 0,98\n", 0.98},
      {"Massa volúmica: 1 120 kg/m³\n", 1.12},
      {"Massa volúmica: 1\u00A0120 kg/m³\n", 1.12},
      {"Massa volúmica: 1 100 - 1 200 kg/m³\n", 1.2},
      {"Densidade: 0,85 - 0,88 kg/l\n", 0.88},
      {"Densidade: 0,85 - 0,88\n", 0.88},
      {"Densidad: 1,05 g/cm3\n", 1.05},
      {"Densidade: 1013 hPa 0,9\n", 0.9},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.seccao9);
    auto d = extrairDensidade(caso.seccao9);
    ASSERT_EQ(d.has_value(), caso.esperado.has_value());
    if (d) {
      EXPECT_NEAR(*d, *caso.esperado, 1e-12);
    }
  }
}

TEST(ExtrairEstadoFisico, Casos) {
  struct Caso {
    std::string_view seccao9, esperado;
  };
  const Caso casos[] = {
      {"Estado físico: Líquido\n", "Líquido"},
      {"Aspeto: Aerossol\n", "Gasoso"},
      {"Forma: pó cristalino\n", "Sólido"},
      {"Cor: incolor\nOdor: a gás liquefeito\n", "Gás Liquefeito"},
      {"Physical state: liquefied gas\n", "Gás Liquefeito"},
      {"Estado físico: gás\n", "Gasoso"},
      {"Estado físico: granulado\n", "Sólido"},
      {"Estado físico: Gas licuado\n", "Gás Liquefeito"},
      {"Odor: característico\n", ""},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.seccao9);
    EXPECT_EQ(extrairEstadoFisico(caso.seccao9), caso.esperado);
  }
}

TEST(ExtrairMencaoSeveso, Casos) {
  struct Caso {
    std::string_view seccao15, esperado;
  };
  const Caso casos[] = {
      {"Diretiva 2012/18/UE (Seveso III): P5c\nAnexo I, parte 1\n\nCategoria E1\n",
       "Diretiva 2012/18/UE (Seveso III): P5c | Anexo I, parte 1"},
      {"  Decreto-Lei n.º 150/2015  \nOutra coisa\nE2\nP5c\nCategoria H1\n",
       "Decreto-Lei n.º 150/2015 | E2 | P5c"},
      {"Seveso: não aplicável\np5c\n", "Seveso: não aplicável"},
      {"Regulamento (CE) n.º 1907/2006\n", ""},
      // Numerais romanos lidos pelo OCR como "l" ou "|".
      {"Diretiva Seveso Ill: abrangido\nAnexo |, parte 1\n",
       "Diretiva Seveso III: abrangido | Anexo I, parte 1"},
      {"Seveso lll (Anexo l, parte 2)\n", "Seveso III (Anexo I, parte 2)"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.seccao15);
    EXPECT_EQ(extrairMencaoSeveso(caso.seccao15), caso.esperado);
  }
}

}  // namespace
}  // namespace kaldro::fds
