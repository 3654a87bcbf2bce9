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
      // « » impedem a procura na forma normalizada.
      {"Nome comercial: «Diluente X-200»\nNada\n", "Nada"},
      {"nome comercial: «Diluente X-200»\n", "«Diluente X-200»"},
      {"Telefone: 112\n", ""},
      {"", ""},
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
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.seccao9);
    EXPECT_EQ(extrairTemperatura(caso.seccao9,
                                 caso.inflamacao ? ChavesInflamacao() : ChavesEbulicao()),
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
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.seccao15);
    EXPECT_EQ(extrairMencaoSeveso(caso.seccao15), caso.esperado);
  }
}

}  // namespace
}  // namespace kaldro::fds
