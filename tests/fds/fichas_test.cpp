// Fichas fictícias com os desenhos que enganam uma leitura literal, escritas
// em PDF pelo escritor de teste e lidas pela cadeia inteira com o pdftotext
// real: o que um leitor cuidadoso tira de cada uma.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "apoio/pasta_temporaria.h"
#include "apoio/pdf.h"
#include "apoio/titulos_seccoes.h"
#include "fds/extracao.h"

namespace kaldro::fds {
namespace {

using Lista = std::vector<std::string>;

using teste::kTitulosSeccoes;

// Gasolina fictícia com um índice na primeira página: antes, o corpo inteiro
// caía na secção 16 e a ficha ficava sem frases H.
std::vector<std::vector<std::string>> FichaComIndice() {
  // The product name stands here without a label and comes again in section 1 after "Nome
  // comercial:", which is the labelled form.
  std::vector<std::string> capa = {"FICHA DE DADOS DE SEGURANÇA",
                                   "Regulamento (CE) n.º 1907/2006 (REACH)", "Gasolina Exemplo 95",
                                   "", "Índice"};
  // Each entry repeats a real section title without the word "SECÇÃO", e.g. "1. <title> ..........
  // 2". The page numbers are plain text: entries 1 to 8 say 2 and the rest say 3, although the
  // document built here has two pages. Titles are indexed from zero, hence n - 1.
  for (int n = 1; n <= 16; ++n) {
    capa.push_back(std::to_string(n) + ". " + kTitulosSeccoes[n - 1] + " .......... " +
                   std::to_string(n < 9 ? 2 : 3));
  }
  std::vector<std::string> corpo;
  // Appends a heading and then its lines to corpo, so the order of the calls is the order of the
  // sections on the page. n must stay within 1 to 16, because it also indexes the titles.
  auto seccao = [&](int n, std::vector<std::string> linhas) {
    corpo.push_back("SECÇÃO " + std::to_string(n) + ": " + kTitulosSeccoes[n - 1]);
    corpo.insert(corpo.end(), linhas.begin(), linhas.end());
  };
  seccao(1, {"1.1 Identificador do produto", "Nome comercial: Gasolina Exemplo 95"});
  // These four codes, in this order, are the whole list of H phrases that IndiceNaPrimeiraPagina
  // expects.
  seccao(2, {"Flam. Liq. 1 H224; Asp. Tox. 1 H304; Carc. 1B H350; Aquatic Chronic 2 H411"});
  seccao(3, {"Gasolina (petróleo)   CAS 86290-81-5   ≥ 99 %"});
  // Filler sections keep the numbering complete, since the test counts 16 sections; the same holds
  // for 10 to 14 below.
  for (int n = 4; n <= 8; ++n) {
    seccao(n, {"Ver rótulo."});
  }
  // Several lines carry a second number that must not win: 1013 hPa comes before the boiling
  // range, whose lower end 30 is expected, and the vapour density 3,5 comes before the mass per
  // volume. "< -40 °C" is expected as -40, and 775 kg/m³, the upper end, as 0.775.
  seccao(9, {"Estado físico: Líquido", "Ponto de ebulição (1013 hPa) 30 - 210 °C",
             "Ponto de inflamação: < -40 °C", "Densidade de vapor (ar = 1): 3,5",
             "Massa volúmica: 720 - 775 kg/m³ a 15 °C"});
  for (int n = 10; n <= 14; ++n) {
    seccao(n, {"Ver rótulo."});
  }
  // The test needs this section to yield a non-empty MencaoSeveso; this is the line that cites the
  // legislation.
  seccao(15, {"Decreto-Lei n.º 150/2015: anexo I, parte 2, entrada 34a"});
  seccao(16, {"Nada a acrescentar."});
  // One inner vector per page: the index fills the first page and all sixteen sections follow on
  // the second.
  return {capa, corpo};
}

// Ficha espanhola (comprada em Espanha): cabeçalhos, rótulos e uma coluna "%"
// sem sinal; a secção 2 com o título na linha seguinte.
std::vector<std::string> FichaEspanhola() {
  return {"FICHA DE DATOS DE SEGURIDAD",
          "según el Reglamento (CE) n.º 1907/2006 (REACH)",
          "SECCIÓN 1: Identificación de la sustancia o la mezcla y de la sociedad o la empresa",
          "Nombre comercial: Disolvente Ejemplo D-40",
          "SECCIÓN 2",
          "Identificación de los peligros",
          "Flam. Liq. 2 H225; Eye Irrit. 2 H319; STOT SE 3 H336; EUH066",
          "SECCIÓN 3: Composición/información sobre los componentes",
          "Componente          N.º CAS        %",
          "Acetona             67-64-1        60-80",
          "Etanol              64-17-5        20 - < 25",
          "SECCIÓN 4: Primeros auxilios",
          "Aire fresco.",
          "SECCIÓN 5: Medidas de lucha contra incendios",
          "Espuma.",
          "SECCIÓN 6: Medidas en caso de vertido accidental",
          "Contener.",
          "SECCIÓN 7: Manipulación y almacenamiento",
          "Lugar fresco.",
          "SECCIÓN 8: Controles de exposición/protección individual",
          "Guantes.",
          "SECCIÓN 9: Propiedades físicas y químicas",
          "Estado físico: Líquido",
          "Punto de ebullición: 56 °C",
          "Punto de inflamación: -18 °C",
          "Densidad: 0,81 g/cm³",
          "SECCIÓN 10: Estabilidad y reactividad",
          "Estable.",
          "SECCIÓN 15: Información reglamentaria",
          "Directiva 2012/18/UE (Seveso Ill): P5c",
          "SECCIÓN 16: Otra información",
          "Ninguna."};
}

// Ficha de gás no modelo em que o rótulo quebra dentro da sua coluna e o
// valor, precedido de ":", fica ao lado da primeira linha do rótulo: o nome
// comercial não é "produto" nem o ponto de ebulição fica por ler.
std::vector<std::vector<teste::TextoEm>> FichaRotulosQuebrados() {
  std::vector<teste::TextoEm> p;
  double y = 50;
  // Draws at the current height and only then moves y down by passo, so the step given belongs to
  // the gap after the text.
  auto linha = [&](double x, std::string texto, double passo = 11) {
    p.push_back({x, y, std::move(texto), 9});
    y += passo;
  };
  // Um rótulo à esquerda (em linhas de `passo`) e o valor ao lado da primeira.
  auto campo = [&](std::vector<std::string> rotulo, std::string valor) {
    // Pushed straight into p because linha would move y. The value thus keeps the height of the
    // first label line: ": Butano Exemplo" sits beside "1.1. Identificador do", and "produto"
    // falls 11 lower with nothing to its right.
    p.push_back({210, y, ": " + valor, 9});
    for (std::string& r : rotulo) {
      linha(70, std::move(r));
    }
    // The extra 8 makes the gap between two fields 19, against 11 between the lines of one label.
    // That spacing is what sets a wrapped label apart from a new one.
    y += 8;
  };
  linha(55, "FICHA DE DADOS DE SEGURANÇA", 16);
  // Leaves y untouched, so this number shares its height with "Versão 1.2", drawn next at the left
  // margin.
  p.push_back({420, y, "Número na FDS 300000000999", 8});
  linha(55, "Versão 1.2", 11);
  linha(55, "Regulamento (CE) n.º 1907/2006 (REACH)", 20);
  linha(55, std::string("SECÇÃO 1: ") + kTitulosSeccoes[0], 16);
  campo({"1.1. Identificador do", "produto"}, "Butano Exemplo");
  campo({"N.º CAS"}, "106-97-8");
  // Here the label takes three lines while the value still sits beside the first, so two label
  // lines follow the value.
  campo({"1.3. Identificação do", "fornecedor da ficha de", "dados de segurança"},
        "Gases Exemplo, Lda");
  linha(55, std::string("SECÇÃO 2: ") + kTitulosSeccoes[1], 16);
  // The H code comes at the end of the value, after the category, and the hazard class takes the
  // place of the label.
  campo({"Gases inflamáveis"}, "Categoria 1A H220");
  campo({"Gases sob pressão"}, "Gás liquefeito H280");
  linha(55, std::string("SECÇÃO 3: ") + kTitulosSeccoes[2], 16);
  campo({"Substância"}, "Butano  CAS 106-97-8  100 %");
  for (int n = 4; n <= 8; ++n) {
    linha(55, "SECÇÃO " + std::to_string(n) + ": " + std::string(kTitulosSeccoes[n - 1]), 12);
    linha(70, "Ver rótulo.", 14);
  }
  linha(55, std::string("SECÇÃO 9: ") + kTitulosSeccoes[8], 16);
  campo({"(a) Estado físico"}, "Gás liquefeito");
  // Both scales are given and Fahrenheit comes first; the test wants -0.5, the Celsius figure in
  // brackets, and not 31. The label also wraps in the middle of the property name.
  campo({"(g) Temperatura de", "ebulição/intervalo"}, "31 °F (-0,5 °C)");
  campo({"(h) Pressão de vapor"}, "2,1 bar a 20 °C");
  campo({"(i) Ponto de", "inflamação"}, "-60 °C");
  // The braces wrap p as the only page of the document.
  return {p};
}

// Follows the pattern of the other tests here: write a PDF into a temporary folder, run Extrair on
// it, stop if there is an error, then compare fields. Steps that later lines depend on use ASSERT,
// which leaves the test at once; single fields use EXPECT, so one run reports all the mismatches.
TEST(Fichas, RotulosQuebradosAoLadoDoValor) {
  teste::PastaTemporaria pasta;
  ASSERT_TRUE(teste::EscreverPDFPosicionado(pasta / "butano.pdf", FichaRotulosQuebrados()));
  ResultadoExtracao r = Extrair(pasta / "butano.pdf");
  // The streamed message is evaluated only when the assertion fails, that is when erro holds
  // something, so the dereference does not run on an empty one.
  ASSERT_FALSE(r.erro) << r.erro->mensagem;
  // A reference into r, not a copy, so r has to stay alive as long as e is used.
  const Extracao& e = r.extracao;
  EXPECT_EQ(e.TipoDocumento, TipoDeDocumento::kFDS) << e.TipoMotivo;
  EXPECT_EQ(e.NomeComercial, "Butano Exemplo");
  EXPECT_EQ(e.CASProduto, "106-97-8");
  EXPECT_EQ(e.FrasesH, (Lista{"H220", "H280"}));
  // The sheet says "Gás liquefeito"; the expected state has a capital L, so the comparison is with
  // a normalised value and not with the raw text.
  EXPECT_EQ(e.EstadoFisico, "Gás Liquefeito");
  EXPECT_EQ(e.PontoEbulicao, -0.5);
  EXPECT_EQ(e.PontoInflamacao, -60);
  // front() on an empty list would be undefined behaviour, but the message is built only on
  // failure, when there is at least one warning to show.
  EXPECT_TRUE(e.Avisos.empty()) << e.Avisos.front();
}

// Ficha de um gás no desenho das de gases industriais: rótulos à esquerda que
// se partem na sua coluna ("Identificador do" / "produto"), valores depois de
// ":", e na secção 9 a massa volúmica do gás ("Nota: (como o vapor)") e a
// densidade relativa do líquido (água = 1).
std::vector<std::string> FichaDeGas(std::string_view nome, std::string_view aspeto) {
  // Columns are made with runs of spaces, so the padding is part of the case: "produto" and
  // "intervalo de ebulição" must stay under their labels with no value beside them. Three
  // densities compete: 0,0018 for the gas, 0,6 relative to water and 1,5 relative to air. The
  // string_view parameters are turned into std::string because the concatenation needs one.
  return {"FICHA DE DADOS DE SEGURANÇA",
          "Regulamento (CE) n.º 1907/2006 (REACH)",
          "SECÇÃO 1: Identificação da substância/mistura e da sociedade/empresa",
          "   1.1. Identificador do            : " + std::string(nome),
          "   produto",
          "       N.º CAS                      : 115-07-1",
          "SECÇÃO 2: Identificação dos perigos",
          "   Gases inflamáveis, Categoria 1      H220",
          "   Gases sob pressão                   H280",
          "SECÇÃO 3: Composição/informação sobre os componentes",
          "   Propeno Exemplo     115-07-1     100 %",
          "SECÇÃO 9: Propriedades físico-químicas",
          "    (a/b) Aspeto                      : " + std::string(aspeto),
          "    (d) Densidade                     : 0,0018 g/cm3 (0,112 lb/ft3) a 21 °C ( 70 °F)",
          "                                        Nota: (como o vapor)",
          "    (e) Densidade relativa            : 0,6 (água = 1)",
          "    (g) Ponto de ebulição inicial e   : -54 °F (-47,7 °C)",
          "    intervalo de ebulição",
          "    (o) Ponto de inflamação           : Não aplicável a gases ou misturas de gases",
          "    Densidade relativa do vapor       : 1,5 (ar = 1) Mais pesado que o ar.",
          "SECÇÃO 10: Estabilidade e reatividade",
          "   Estável em condições normais."};
}

// Both cases use the same sheet except for the "Aspeto" line, so that text alone must decide the
// physical state and which of the densities is taken.
TEST(Fichas, GasLiquefeitoEComprimido) {
  struct Caso {
    std::string_view aspeto, estado;
    // Optional so that it compares directly with the extracted field: a missing density fails
    // instead of passing for some number.
    std::optional<double> densidade;
  };
  const Caso casos[] = {
      // Liquefeito: a densidade do líquido, nunca a do vapor.
      {"Gás liquefeito. Gás incolor", "Gás Liquefeito", 0.6},
      // Comprimido: a massa volúmica do gás.
      {"Gás comprimido. Gás incolor", "Gasoso", 0.0018},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.aspeto);
    // A new folder for each case, because both write a file with the same name.
    teste::PastaTemporaria pasta;
    ASSERT_TRUE(teste::EscreverPDFTexto(pasta / "gas.pdf",
                                        FichaDeGas("Propeno Gases do Atlântico", caso.aspeto)));
    ResultadoExtracao r = Extrair(pasta / "gas.pdf");
    ASSERT_FALSE(r.erro) << r.erro->mensagem;
    const Extracao& e = r.extracao;
    EXPECT_EQ(e.NomeComercial, "Propeno Gases do Atlântico");
    // The expected name is found in the text of section 1 and not in "gas.pdf", so this flag must
    // be off.
    EXPECT_FALSE(e.NomeComercialDoFicheiro);
    EXPECT_EQ(e.EstadoFisico, caso.estado);
    // Exact equality, so the figure must come through as the very double of the literal, with no
    // rounding left by a conversion.
    EXPECT_EQ(e.Densidade, caso.densidade);
    // Taken from "-54 °F (-47,7 °C)": the Celsius figure, with the decimal comma read as a point.
    EXPECT_EQ(e.PontoEbulicao, -47.7);
    // "Não aplicável" must leave the field without a value; a zero would mean a real flash point
    // of 0 °C.
    EXPECT_EQ(e.PontoInflamacao, std::nullopt);
  }
}

// Uma ficha com o nome comercial ao lado do rótulo, partido em duas linhas
// na sua coluna (a primeira é a mais larga da página), e a composição numa
// tabela com células em duas e três linhas: o nome, o CAS com o CE por baixo
// e o intervalo do teor ("10 -" / "< 20 %"); as linhas da tabela mais
// afastadas do que as linhas de uma célula.
struct FichaDeCelulas {
  std::string titulo, seccao1, rotulo_nome;
  // Exactly two parts are needed: VerFichaDeCelulas reads nome[0] and nome[1] and joins them with
  // one space.
  std::vector<std::string> nome;
  std::string seccao3;
  std::vector<std::vector<std::string>> tabela;  // cada linha da página, célula a célula
  // One full name per component, in table order, with the wrapped lines joined by spaces; the
  // check reads three of them.
  std::vector<std::string> nomes_esperados;
};

// Lays the sheet out on one page from top to bottom. Only the strings held in the struct change
// with the language; the headings of sections 2 and 4 to 10 stay in Portuguese for all the sheets.
std::vector<std::vector<teste::TextoEm>> DesenharFichaDeCelulas(const FichaDeCelulas& f) {
  std::vector<teste::TextoEm> p;
  double y = 40;
  // Does not move y, unlike the helper of the same name in FichaRotulosQuebrados. Calls between
  // two changes of y therefore share a height, which is how the cells of a row are lined up.
  auto linha = [&](double x, const std::string& texto) { p.push_back({x, y, texto, 9}); };
  linha(55, f.titulo);
  y += 14;
  linha(55, "Regulamento (CE) n.º 1907/2006 (REACH)");
  y += 18;
  linha(55, f.seccao1);
  y += 14;
  linha(60, f.rotulo_nome);
  // The first part is drawn at the height of the label just placed, and the second 10.5 lower in
  // the same column, with nothing to its left.
  for (const std::string& parte : f.nome) {
    linha(190, parte);
    y += 10.5;
  }
  y += 10;
  linha(55, "SECÇÃO 2: Identificação dos perigos");
  y += 14;
  linha(60, "Flam. Liq. 3 H226; Eye Irrit. 2 H319; Asp. Tox. 1 H304");
  y += 18;
  linha(55, f.seccao3);
  y += 14;
  // One x position per column. A row may have fewer than four cells but not more, since k indexes
  // this array.
  const double colunas[] = {60, 200, 290, 380};
  for (const std::vector<std::string>& fila : f.tabela) {
    // The previous row has already moved y by 10.5, so this adds up to 15.5 between table rows,
    // against 10.5 between the lines of one cell. Without these empty entries nothing would tell a
    // wrapped cell from a new component.
    if (fila.empty()) {  // entre duas linhas da tabela
      y += 5;
      continue;
    }
    for (std::size_t k = 0; k < fila.size(); ++k) {
      // An empty cell draws nothing but still uses up its column, so in {"", "N.º CE", ...} the
      // second text lands at 200 and not at 60.
      if (!fila[k].empty()) {
        linha(colunas[k], fila[k]);
      }
    }
    y += 10.5;
  }
  y += 14;
  for (int n = 4; n <= 8; ++n) {
    linha(55, "SECÇÃO " + std::to_string(n) + ": " + kTitulosSeccoes[n - 1]);
    y += 12;
    linha(60, "Ver o rótulo.");
    y += 14;
  }
  linha(55, std::string("SECÇÃO 9: ") + kTitulosSeccoes[8]);
  y += 14;
  linha(60, "Estado físico: Líquido");
  y += 11;
  linha(60, "Ponto de inflamação: 42 °C");
  y += 18;
  linha(55, std::string("SECÇÃO 10: ") + kTitulosSeccoes[9]);
  y += 14;
  linha(60, "Estável nas condições normais.");
  return {p};
}

// The same sheet in three languages. CAS numbers and contents must be the same in all of them,
// because VerFichaDeCelulas compares with one fixed set. The Portuguese sheet must stay first,
// since the scanned test takes front() and looks for its names. In each table the second component
// has a third line with a name cell alone, ending in a 2 that belongs to the name and not to the
// content.
std::vector<FichaDeCelulas> FichasDeCelulas() {
  return {
      {"FICHA DE DADOS DE SEGURANÇA",
       "SECÇÃO 1: Identificação da substância/mistura e da sociedade/empresa",
       "Nome comercial",
       {"DESENGORDURANTE ALCALINO CONCENTRADO PARA A INDÚSTRIA", "KALDEX 40"},
       "SECÇÃO 3: Composição/informação sobre os componentes",
       {{"Nome químico", "N.º CAS", "Concentração", "Classificação"},
        {"", "N.º CE", "(% m/m)"},
        {},
        {"ÉTER MONOBUTÍLICO DO", "112-34-5", "10 -", "Eye Irrit. 2, H319"},
        {"DIETILENOGLICOL", "203-961-6", "< 20 %"},
        {},
        {"Hidrocarbonetos C10-C13,", "64742-48-9", "25 - 50", "Asp. Tox. 1, H304"},
        {"ISOALCANOS CÍCLICOS", "918-481-9", "", "EUH066"},
        {"AROMÁTICOS MENOS DE 2"},
        {},
        {"Etanol", "64-17-5", "≤ 5", "Flam. Liq. 2, H225"}},
       {"ÉTER MONOBUTÍLICO DO DIETILENOGLICOL",
        "Hidrocarbonetos C10-C13, ISOALCANOS CÍCLICOS AROMÁTICOS MENOS DE 2", "Etanol"}},
      {"FICHA DE DATOS DE SEGURIDAD",
       "SECCIÓN 1: Identificación de la sustancia o la mezcla y de la sociedad o la empresa",
       "Nombre comercial",
       {"LIMPIADOR DESENGRASANTE ALCALINO CONCENTRADO PARA LA INDUSTRIA", "EBROLIM 40"},
       "SECCIÓN 3: Composición/información sobre los componentes",
       {{"Nombre químico", "N.º CAS", "Concentración", "Clasificación"},
        {"", "N.º CE", "(% p/p)"},
        {},
        {"ÉTER MONOBUTÍLICO DEL", "112-34-5", "10 -", "Eye Irrit. 2, H319"},
        {"DIETILENGLICOL", "203-961-6", "< 20 %"},
        {},
        {"Hidrocarburos C10-C13,", "64742-48-9", "25 - 50", "Asp. Tox. 1, H304"},
        {"ISOALCANOS CÍCLICOS", "918-481-9", "", "EUH066"},
        {"AROMÁTICOS MENOS DE 2"},
        {},
        {"Etanol", "64-17-5", "≤ 5", "Flam. Liq. 2, H225"}},
       {"ÉTER MONOBUTÍLICO DEL DIETILENGLICOL",
        "Hidrocarburos C10-C13, ISOALCANOS CÍCLICOS AROMÁTICOS MENOS DE 2", "Etanol"}},
      {"SAFETY DATA SHEET",
       "SECTION 1: Identification of the substance/mixture and of the company",
       "Trade name",
       {"HEAVY DUTY ALKALINE DEGREASER CONCENTRATE FOR FOOD INDUSTRY PLANTS", "NORTHWIND 40"},
       "SECTION 3: Composition/information on ingredients",
       {{"Chemical name", "CAS No.", "Concentration", "Classification"},
        {"", "EC No.", "(% w/w)"},
        {},
        {"DIETHYLENE GLYCOL", "112-34-5", "10 -", "Eye Irrit. 2, H319"},
        {"MONOBUTYL ETHER", "203-961-6", "< 20 %"},
        {},
        {"Hydrocarbons C10-C13,", "64742-48-9", "25 - 50", "Asp. Tox. 1, H304"},
        {"ISOALKANES CYCLICS", "918-481-9", "", "EUH066"},
        {"AROMATICS LESS THAN 2"},
        {},
        {"Ethanol", "64-17-5", "≤ 5", "Flam. Liq. 2, H225"}},
       {"DIETHYLENE GLYCOL MONOBUTYL ETHER",
        "Hydrocarbons C10-C13, ISOALKANES CYCLICS AROMATICS LESS THAN 2", "Ethanol"}},
  };
}

// Returns void because ASSERT needs it. A fatal failure leaves only this function, so the caller
// goes on to the next sheet.
void VerFichaDeCelulas(const FichaDeCelulas& f, const Extracao& e) {
  EXPECT_EQ(e.NomeComercial, f.nome[0] + " " + f.nome[1]);
  // Guards the indexing below. The count also shows that wrapped lines were not taken for
  // components and that the two header lines were left out.
  ASSERT_EQ(e.Componentes.size(), 3u);
  const std::string cas[] = {"112-34-5", "64742-48-9", "64-17-5"};
  // Limits worked out from the cells: "10 -" over "< 20 %" gives 10 and 20, "25 - 50" gives 25 and
  // 50, and "≤ 5" has no lower limit written, so 0 and 5.
  const double minimo[] = {10, 25, 0};
  const double maximo[] = {20, 50, 5};
  for (std::size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(cas[k]);
    // The EC number printed under each of the first two CAS numbers, such as 203-961-6, must not
    // take its place.
    EXPECT_EQ(e.Componentes[k].CAS, cas[k]);
    EXPECT_EQ(e.Componentes[k].Nome, f.nomes_esperados[k]);
    EXPECT_TRUE(e.Componentes[k].TemPerc);
    EXPECT_EQ(e.Componentes[k].PercMin, minimo[k]);
    EXPECT_EQ(e.Componentes[k].PercMax, maximo[k]);
  }
}

TEST(Fichas, CelulasEmVariasLinhas) {
  for (const FichaDeCelulas& f : FichasDeCelulas()) {
    SCOPED_TRACE(f.titulo);
    teste::PastaTemporaria pasta;
    ASSERT_TRUE(teste::EscreverPDFPosicionado(pasta / "ficha.pdf", DesenharFichaDeCelulas(f)));
    ResultadoExtracao r = Extrair(pasta / "ficha.pdf");
    ASSERT_FALSE(r.erro) << r.erro->mensagem;
    VerFichaDeCelulas(f, r.extracao);
  }
}

// A mesma ficha digitalizada: as palavras do tesseract dão as mesmas células
// (os nomes, o OCR pode lê-los com uma letra trocada).
TEST(Fichas, CelulasEmVariasLinhasDigitalizadas) {
  // Must be a copy: the vector returned by the call dies at the end of this statement, and a
  // reference to its first element would dangle.
  const FichaDeCelulas f = FichasDeCelulas().front();
  teste::PastaTemporaria pasta;
  ASSERT_TRUE(teste::EscreverPDFPosicionado(pasta / "ficha.pdf", DesenharFichaDeCelulas(f)));
  auto d = teste::DigitalizarPDF(pasta / "ficha.pdf", pasta / "digitalizada.pdf", 300);
  ASSERT_TRUE(d) << d.error().mensagem;
  ResultadoExtracao r = Extrair(pasta / "digitalizada.pdf");
  ASSERT_FALSE(r.erro) << r.erro->mensagem;
  const Extracao& e = r.extracao;
  // Only the end is compared, which still proves that the second line of the name was read and
  // joined, while a misread letter in the long first line is tolerated.
  EXPECT_TRUE(e.NomeComercial.ends_with("KALDEX 40")) << e.NomeComercial;
  ASSERT_EQ(e.Componentes.size(), 3u);
  EXPECT_EQ(e.Componentes[0].CAS, "112-34-5");
  EXPECT_TRUE(e.Componentes[0].Nome.ends_with("DIETILENOGLICOL")) << e.Componentes[0].Nome;
  // Numbers get no such tolerance: the interval split over two lines must come out whole from the
  // scanned page too.
  EXPECT_EQ(e.Componentes[0].PercMin, 10);
  EXPECT_EQ(e.Componentes[0].PercMax, 20);
  EXPECT_EQ(e.Componentes[1].CAS, "64742-48-9");
  EXPECT_EQ(e.Componentes[1].PercMin, 25);
  EXPECT_EQ(e.Componentes[1].PercMax, 50);
}

// A secção 1 em duas colunas de texto, cada uma com as suas subsecções: o
// nome comercial por baixo do rótulo, à esquerda, e o fornecedor à direita,
// nas mesmas alturas. O nome não é o fornecedor que fica ao lado do rótulo.
TEST(Fichas, SeccaoUmEmDuasColunas) {
  struct Caso {
    std::string titulo, seccao1, s11, rotulo, nome, s12, s13, fornecedor, s14;
  };
  const Caso casos[] = {
      {"FICHA DE DADOS DE SEGURANÇA",
       "SECÇÃO 1: Identificação da substância/mistura e da sociedade/empresa",
       "1.1 Identificador do produto", "Nome comercial:", "Limpa Vidros Azul",
       "1.2 Utilizações identificadas", "1.3 Identificação do fornecedor", "Químicos do Sado, Lda",
       "1.4 Telefone de emergência"},
      {"FICHA DE DATOS DE SEGURIDAD",
       "SECCIÓN 1: Identificación de la sustancia o la mezcla y de la sociedad o la empresa",
       "1.1 Identificador del producto", "Nombre comercial:", "Limpiacristales Azul",
       "1.2 Usos pertinentes identificados", "1.3 Datos del proveedor", "Química del Ebro, S.L.",
       "1.4 Teléfono de emergencia"},
      {"SAFETY DATA SHEET", "SECTION 1: Identification of the substance/mixture and of the company",
       "1.1 Product identifier", "Trade name", "Glass Cleaner Blue", "1.2 Relevant identified uses",
       "1.3 Details of the supplier of the safety data sheet", "Northwind Chemicals Ltd",
       "1.4 Emergency telephone number"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.titulo);
    std::vector<teste::TextoEm> p;
    double y = 40;
    auto linha = [&](double x, const std::string& texto) { p.push_back({x, y, texto, 9}); };
    linha(55, caso.titulo);
    y += 14;
    linha(55, "Regulamento (CE) n.º 1907/2006 (REACH)");
    y += 18;
    linha(55, caso.seccao1);
    y += 14;
    // Same index means same height. At k = 1 the name label stands beside the supplier, and at k =
    // 2 the name stands beside "Rua das Flores, 12". Reading straight across would thus give
    // "Químicos do Sado, Lda" as the trade name. Both arrays need five entries for the loop below.
    const std::string esquerda[] = {caso.s11, caso.rotulo, caso.nome, caso.s12, "Limpeza."};
    const std::string direita[] = {caso.s13, caso.fornecedor, "Rua das Flores, 12", caso.s14,
                                   "+351 800 250 250"};
    for (std::size_t k = 0; k < 5; ++k) {
      linha(60, esquerda[k]);
      linha(320, direita[k]);
      y += 11;
    }
    y += 14;
    linha(55, "SECÇÃO 2: Identificação dos perigos");
    y += 14;
    linha(60, "Eye Irrit. 2 H319");
    y += 18;
    linha(55, "SECÇÃO 3: Composição/informação sobre os componentes");
    y += 14;
    linha(60, "Álcool isopropílico   CAS 67-63-0   10 - 20 %");
    teste::PastaTemporaria pasta;
    ASSERT_TRUE(teste::EscreverPDFPosicionado(pasta / "ficha.pdf", {p}));
    ResultadoExtracao r = Extrair(pasta / "ficha.pdf");
    ASSERT_FALSE(r.erro) << r.erro->mensagem;
    // The two checks work together: the name must come from under its label on the left, and the
    // supplier from the right column without mixing in the text beside it.
    EXPECT_EQ(r.extracao.NomeComercial, caso.nome);
    EXPECT_EQ(r.extracao.Fornecedor, caso.fornecedor);
  }
}

TEST(Fichas, IndiceNaPrimeiraPagina) {
  teste::PastaTemporaria pasta;
  ASSERT_TRUE(teste::EscreverPDFPaginas(pasta / "gasolina.pdf", FichaComIndice()));
  ResultadoExtracao r = Extrair(pasta / "gasolina.pdf");
  ASSERT_FALSE(r.erro) << r.erro->mensagem;
  const Extracao& e = r.extracao;
  EXPECT_EQ(e.TipoDocumento, TipoDeDocumento::kFDS) << e.TipoMotivo;
  // Sixteen and not more: the index entries must not count as sections of their own.
  EXPECT_EQ(e.Seccoes.size(), 16u);
  EXPECT_EQ(e.NomeComercial, "Gasolina Exemplo 95");
  EXPECT_EQ(e.FrasesH, (Lista{"H224", "H304", "H350", "H411"}));
  ASSERT_EQ(e.Componentes.size(), 1u);
  EXPECT_EQ(e.Componentes[0].CAS, "86290-81-5");
  EXPECT_EQ(e.EstadoFisico, "Líquido");
  EXPECT_EQ(e.PontoEbulicao, 30);  // não os 1013 hPa
  EXPECT_EQ(e.PontoInflamacao, -40);
  // Fatal on purpose, since the next line dereferences the optional.
  ASSERT_TRUE(e.Densidade);  // não a do vapor: o limite superior do intervalo
  // 775 kg/m³ divided by 1000 gives 0.775 g/cm³; the small tolerance absorbs the rounding a unit
  // conversion can leave.
  EXPECT_NEAR(*e.Densidade, 0.775, 1e-12);
  EXPECT_FALSE(e.MencaoSeveso.empty());
  EXPECT_TRUE(e.Avisos.empty()) << e.Avisos.front();
}

TEST(Fichas, FichaEspanhola) {
  teste::PastaTemporaria pasta;
  ASSERT_TRUE(teste::EscreverPDFTexto(pasta / "disolvente.pdf", FichaEspanhola()));
  ResultadoExtracao r = Extrair(pasta / "disolvente.pdf");
  ASSERT_FALSE(r.erro) << r.erro->mensagem;
  const Extracao& e = r.extracao;
  EXPECT_EQ(e.TipoDocumento, TipoDeDocumento::kFDS) << e.TipoMotivo;
  // Section 2 is part of this count although its heading line has only the number and the title
  // comes on the next line.
  EXPECT_EQ(e.Seccoes.size(), 12u);
  EXPECT_EQ(e.NomeComercial, "Disolvente Ejemplo D-40");
  // EUH066 belongs to the same list as the H codes and keeps its place at the end, as in the
  // sheet.
  EXPECT_EQ(e.FrasesH, (Lista{"H225", "H319", "H336", "EUH066"}));
  ASSERT_EQ(e.Componentes.size(), 2u);
  EXPECT_EQ(e.Componentes[0].Nome, "Acetona");
  EXPECT_EQ(e.Componentes[0].PercMin, 60);
  EXPECT_EQ(e.Componentes[0].PercMax, 80);
  // From "20 - < 25": the sign in front of the upper limit must neither break the interval nor
  // hide the 20.
  EXPECT_EQ(e.Componentes[1].PercMin, 20);
  EXPECT_EQ(e.Componentes[1].PercMax, 25);
  EXPECT_EQ(e.EstadoFisico, "Líquido");
  EXPECT_EQ(e.PontoEbulicao, 56);
  EXPECT_EQ(e.PontoInflamacao, -18);
  // Already in g/cm³, so 0,81 is expected unchanged, in contrast to the kg/m³ of the petrol sheet.
  EXPECT_EQ(e.Densidade, 0.81);
  // Compares the whole sentence, so the numeral must have been corrected to "III" while the rest
  // of the line is kept as written.
  EXPECT_EQ(e.MencaoSeveso, "Directiva 2012/18/UE (Seveso III): P5c");
  EXPECT_TRUE(e.Avisos.empty()) << e.Avisos.front();
}

}  // namespace
}  // namespace kaldro::fds
