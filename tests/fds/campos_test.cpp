#include "fds/campos.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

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
      // O rótulo que continua em minúsculas na sua célula não é o valor: o
      // nome é a célula ao lado.
      {"Nombre del producto comercial     LIMPIACRISTALES AZUL\n", "LIMPIACRISTALES AZUL"},
      {"Nome do produto acabado     Diluente X-200\n", "Diluente X-200"},
      // Os dois pontos lidos pelo OCR como um filete ou um sinal antes do nome.
      {"Product name      |:             Forno Limpo Spray\n", "Forno Limpo Spray"},
      {"Nome comercial  >  Mistura AZ-7\n", "Mistura AZ-7"},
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
      // Rótulo partido na sua coluna, com o valor ao lado da primeira linha: o
      // resto do rótulo ("produto", "or") nunca é o nome.
      {"   1.1. Identificador do            : Cloro Exemplo\n   produto\n\n   N.º CAS : 7782-50-5\n",
       "Cloro Exemplo"},
      {"   1.1. Identificador del          : Butano Ejemplo\n   producto\n", "Butano Ejemplo"},
      {"Trade name or                       ACME FLAVOR 12\ndesignation of the mixture\n",
       "ACME FLAVOR 12"},
      {"   1.1. Identificador do\n   produto\n", ""},
      // Palavras inteiras: "Product identifiers" não é o rótulo "product
      // identifier" seguido de "s".
      {"1.1     Product identifiers\n        Product name        :   Óxido Exemplo\n",
       "Óxido Exemplo"},
      {"1.1. Product identification\n\nProduct Description:        Xilitol Exemplo\n",
       "Xilitol Exemplo"},
      {"    Nom du produit          :   Hypochlorite Exemple, 5 %\n", "Hypochlorite Exemple, 5 %"},
      {"Handelsname: Reiniger Beispiel\n", "Reiniger Beispiel"},
      {"Handelsnaam: Reiniger Voorbeeld\n", "Reiniger Voorbeeld"},
      {" Item reference: ORANGE FLAVOR 1234 ABC\n", "ORANGE FLAVOR 1234 ABC"},
      // Sem rótulo conhecido, a linha "rótulo : valor" dá o valor só quando o
      // rótulo fala de um nome; nunca o rótulo com o valor.
      {"1.1 Product identifier\nProduct code : 4411\nCommercial name : Tinta Exemplo\n",
       "Tinta Exemplo"},
      {"Product code : 4411\n", ""},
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
      {"Ponto de inflamação: 200 °F\n", true, 93.3},  // só em °F: convertido
      {"Ponto de ebulição (°C): 76\n", false, 76},
      {"Ponto de ebulição: 76-78 °C\n", false, 76},
      {"Ponto de inflamação (ISO 2719): 62 °C\n", true, 62},
      {"Temperatura de autoinflamação: 425 °C\nPonto de inflamação: 12 °C\n", true, 12},
      {"Ponto de inflamação: não aplicável (ponto de ebulição 100 °C)\n", true, std::nullopt},
      {"Punto de ebullición: 56 °C\n", false, 56},
      {"Punto de inflamación: -18 °C\n", true, -18},
      {"Punto de inflamación: no aplicable\n", true, std::nullopt},
      // Uma linha sem valor deixa ler a seguinte do mesmo campo.
      {"Initial Boiling Point        No information available\n"
       "Boiling point/boiling range  410 °F / 210 °C\n",
       false, 210},
      // O valor nas linhas de baixo do rótulo; o de °C, não o de °F.
      {" Flash Point:\n                            165 F (Tag Closed Cup)\n"
       "                             74 C (Tag Closed Cup)\n Flammability: NA\n",
       true, 74},
      {" Flash point(Clos. cup) = 46 Fahrenheit (= 8 Centigrade)\n", true, 8},
      {"FLASH PT.: 100 F\n", true, 37.8},
      // A unidade só no rótulo; a alínea "(f)" não é Fahrenheit.
      {"Flash point (°F): 165\n", true, 73.9},
      {"(f) Ponto de inflamação : 23\n", true, 23},
      // O número de uma nota ("acetato de butilo = 1") não é o valor.
      {"Point/intervalle d'ébullition  :  Donnée non disponible\n"
       "d'ébullition à 760 mmHg; vitesse d'évaporation acétate de butyle = 1\n",
       false, std::nullopt},
      // A temperatura de decomposição não é o ponto de ebulição.
      {"Boiling point: decomposes at 200 °C\n", false, std::nullopt},
      {"Ponto de ebulição: 111 °C (decomposição)\n", false, 111},
      {"Point d'éclair : 23 °C\n", true, 23},
      {"Siedepunkt: 100 °C\nFlammpunkt: 61 °C\n", false, 100},
      {"Flammpunkt: 61 °C\n", true, 61},
      {"Kookpunt: 78 °C\nVlampunt: 12 °C\n", true, 12},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.seccao9);
    EXPECT_EQ(extrairTemperatura(caso.seccao9,
                                 caso.inflamacao ? Campo::kPontoInflamacao : Campo::kPontoEbulicao),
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
      // Uma linha sem valor deixa ler a seguinte; a temperatura ("@ 25C") e a
      // notação "d 20/20" nunca são o valor; lb/gal convertidas.
      {"Relative density      No information available\nSpecific Gravity @ 25C   0.9000 - 0.9140\n",
       0.914},
      {"Specific Gravity                 1.40\n", 1.4},
      {"SPECIFIC GRAV.: 0.85\n", 0.85},
      {"Densidade relativa (d 20/20): 1,026 - 1,046\n", 1.046},
      {"Density                             8,6470 LB/GL\n", 8.647 * 0.119826427},
      {"Density (at 20 ºC):  911 kg/m³ (7.6 lbs/gal, 0.91 kg/dm³)\n", 0.911},
      {"Densité de vapeur relative   :   Données non disponibles\n"
       "Densité relative   :   1.082 - 1.275 (20 °C)\n",
       1.275},
      {"Relative Dichte: 0,98\n", 0.98},
      {"Densidad relativa del vapor   : 2,007 (aire = 1)\n", std::nullopt},
      // Nenhum material tem 0 nem mais de 23 g/cm³: a linha seguinte vale.
      {"Densidade: 0 kg/m3\nDensidade relativa: 0,91\n", 0.91},
      {"Densidade: 2500 g/cm3\n", std::nullopt},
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

// A densidade do que é guardado. A secção 9 de um gás dá a massa volúmica do
// gás ("como o vapor") e uma densidade relativa à água: o líquido de um gás
// liquefeito, e a do gás de um gás comprimido.
TEST(ExtrairDensidade, DoQueEGuardado) {
  const std::string_view liquefeito =
      "    (a/b) Aspeto                      : Gás liquefeito. Gás incolor\n"
      "    (d) Densidade                     : 0,0018 g/cm3 (0,112 lb/ft3) a 21 °C ( 70 °F)\n"
      "                                        Nota: (como o vapor)\n"
      "    (e) Densidade relativa            : 0,6 (água = 1)\n"
      "    Densidade relativa do vapor       : 1,5 (ar = 1) Mais pesado que o ar.\n";
  const std::string_view comprimido =
      "   (a/b) estado físico/color         : Gas comprimido. Gas incoloro\n"
      "    (d) Densidad                      : 0,0012 g/cm3 (0,075 lb/ft3)Nota: (como vapor)\n"
      "    (e) Densidad relativa             : 1,6056 ( agua = 1)\n";
  const std::string_view so_ar =
      "    (a/b) Aspeto                      : Gás comprimido. Gás incolor\n"
      "    (e) Densidade relativa            : 0,9669 (ar = 1)\n";
  const std::string_view liquido_do_frigorigeneo =
      "    (a/b) Aspeto                     : Gás liquefeito. Incolor.\n"
      "    (d) Densidade                   : 1,0334 g/cm3 (64,513 lb/ft3) a 25 °C ( 77 °F)\n"
      "    (e) Densidade relativa          : 3,4038 (ar = 1) Mais pesado que o ar.\n";
  struct Caso {
    std::string_view seccao9;
    FormaGuardada forma;
    std::optional<double> esperado;
  };
  // Sem a nota do vapor: 0,0018 g/cm³ é a massa volúmica de um gás.
  const std::string_view liquefeito_sem_nota =
      "    (a/b) Aspeto                      : Gás liquefeito. Incolor.\n"
      "    (d) Densidade                     : 0,0018 g/cm3 (0,112 lb/ft3) a 21 °C ( 70 °F)\n"
      "\n"
      "    (e) Densidade relativa            : 1,2 (água = 1)\n";
  const Caso casos[] = {
      {liquefeito, FormaGuardada::kGasLiquefeito, 0.6},
      {liquefeito_sem_nota, FormaGuardada::kGasLiquefeito, 1.2},
      {comprimido, FormaGuardada::kGasComprimido, 0.0012},
      {so_ar, FormaGuardada::kGasComprimido, std::nullopt},
      {liquido_do_frigorigeneo, FormaGuardada::kGasLiquefeito, 1.0334},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.seccao9);
    EXPECT_EQ(extrairFormaGuardada(caso.seccao9), caso.forma);
    EXPECT_EQ(extrairDensidade(caso.seccao9, caso.forma), caso.esperado);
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
      // O estado só se lê da linha do estado, nunca de uma palavra noutra linha.
      {"Cor: incolor\nOdor: a gás liquefeito\n", ""},
      {"Physical state: liquefied gas\n", "Gás Liquefeito"},
      {"Estado físico: gás\n", "Gasoso"},
      {"Estado físico: granulado\n", "Sólido"},
      {"Estado físico: Gas licuado\n", "Gás Liquefeito"},
      {"Odor: característico\n", ""},
      // O primeiro estado que o valor diz; palavras soltas noutras linhas
      // ("vapor", "gas") não contam.
      {"Estado físico: Sólido. Gás solidificado\n", "Sólido"},
      {"Physical state: Liquid. [Liquefied compressed gas.]\n", "Líquido"},
      {"(a/b) Aspeto : Gás liquefeito comprimido. Incolor.\n", "Gás Liquefeito"},
      {"(a/b) Aspeto : Gás comprimido. Gás incolor\n", "Gasoso"},
      {"· Form:            Powder\n· Color: White\nVapor Density: Not applicable.\n"
       "Suspended dust may form explosive mixtures with air or gas\n",
       "Sólido"},
      {"a)   Appearance                  Form: powder\n          Colour: white\n", "Sólido"},
      {"Physical State @20°C                         Liquid\n", "Líquido"},
      {"    Aspect       :   liquide\n", "Líquido"},
      {"    Apariencia   :   Líquido.\n", "Líquido"},
      {"Aggregatzustand: fest\nForm: Stäbe\n", "Sólido"},
      {"Form: Pulver\n", "Sólido"},
      {"Fysische toestand: vloeistof\n", "Líquido"},
      {"Forma: suspensão aquosa\n", "Líquido"},
      {"Form: pellets\n", "Sólido"},
      {"Vapour pressure: 2 hPa\nAppearance: clear\n", ""},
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
