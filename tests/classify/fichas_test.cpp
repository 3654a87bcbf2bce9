// Fichas fictícias em PDF, lidas pelo pdftotext real e classificadas: o que a
// secção 2 diz por extenso, sem os códigos das advertências de perigo, decide
// as categorias como os códigos decidiriam.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apoio/pasta_temporaria.h"
#include "apoio/pdf.h"
#include "classify/classificacao.h"
#include "fds/extracao.h"

namespace kaldro::classify {
namespace {

// Ficha ao modo dos EUA (OSHA HazCom 2012): as classes numa tabela com a
// categoria na coluna da direita e as advertências só por extenso.
std::vector<std::string> FichaEUA(const std::vector<std::string>& classes,
                                  const std::vector<std::string>& secao9) {
  // Each element is one line of the PDF's text. The two label phrases further down, about
  // oxidizers and toxicity by inhalation, are the same whatever the classes, so the aerosol case,
  // which expects P3a alone, also checks that these phrases by themselves do not bring in H2 or
  // P8.
  std::vector<std::string> l = {"SAFETY DATA SHEET",
                                "1. Identification",
                                "Product Name      Exemplo Industrial X-20",
                                "Recommended Use  Laboratory chemicals.",
                                "2. Hazard(s) identification",
                                "Classification",
                                "This chemical is considered hazardous by the 2012 OSHA Hazard "
                                "Communication Standard (29 CFR 1910.1200)"};
  for (const std::string& c : classes) {
    l.push_back(c);
  }
  // This block closes section 2 and ends on the heading of section 9, so the lines of secao9 have
  // to be appended straight after it to be read under that heading.
  l.insert(
      l.end(),
      {"Label Elements", "Signal Word", "Danger", "Hazard Statements",
       "May intensify fire; oxidizer", "Toxic if inhaled",
       "3. Composition/information on ingredients", "Component          CAS-No         Weight %",
       "Reagente Alfa      7697-37-2      65 - 70", "Water              7732-18-5      30 - 35",
       "4. First-aid measures", "Rinse with water.", "9. Physical and chemical properties"});
  l.insert(l.end(), secao9.begin(), secao9.end());
  l.insert(l.end(), {"10. Stability and reactivity", "Stable under normal conditions."});
  return l;
}

// The expected categorias are compared as a whole vector, so an extra category, a missing one or a
// different order fails the case.
struct Caso {
  const char* nome;
  std::vector<std::string> classes;
  std::vector<std::string> secao9;
  std::vector<std::string> categorias;  // código e, quando o é, " (ambígua)"
};

// Flattens the assignments to strings in the order Classificar gave them, so that one comparison
// covers code, ambiguity, count and order. An assignment with Codigo P3a and Ambigua set becomes
// "P3a (ambígua)".
std::vector<std::string> Categorias(const Classificacao& c) {
  std::vector<std::string> r;
  for (const Atribuicao& a : c.Atribuicoes) {
    r.push_back(a.Codigo + (a.Ambigua ? " (ambígua)" : ""));
  }
  return r;
}

TEST(FichasClassificadas, ClassesPorExtensoEPontosDaFicha) {
  // The 48 spaces push the category away from the class name, so the extracted line has the wide
  // gap of a two-column table instead of running text.
  const std::string coluna(48, ' ');
  // Some classes are there to add nothing: the corrosive ones leave the first case at H2 and P8,
  // and flammable liquids of category 4 leave the aquatic one at E2. In the last case no class is
  // given, and the flash point of 8 °C in section 9 has to lead to an ambiguous P5c.
  const Caso casos[] = {
      {"comburente e tóxico por inalação",
       {"Oxidizing liquids" + coluna + "Category 3", "Corrosive to metals" + coluna + "Category 1",
        "Acute Inhalation Toxicity - Dusts and Mists" + coluna + "Category 3",
        "Skin Corrosion/irritation" + coluna + "Category 1 A"},
       {"Physical State   Liquid", "Specific Gravity   1.40"},
       {"H2", "P8"}},
      {"aerossol",
       {"Classification of the    : FLAMMABLE AEROSOLS - Category 2"},
       {"Physical State   Liquid"},
       {"P3a (ambígua)"}},
      {"ambiente aquático sem código no rótulo",
       {"Acute aquatic toxicity" + coluna + "Category 2",
        "Chronic aquatic toxicity" + coluna + "Category 2",
        "Flammable liquids" + coluna + "Category 4"},
       {"Physical State   Liquid"},
       {"E2"}},
      {"sem classes: o ponto de inflamação",
       {"Not classified."},
       {"Physical State   Liquid", "Flash Point   8 °C"},
       {"P5c (ambígua)"}},
  };
  // One folder serves all the cases and ficha.pdf is rewritten in each round, so a case must be
  // extracted before the next one is written.
  teste::PastaTemporaria pasta;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // ASSERT leaves the whole test here: going on after a failed write could read the sheet of the
    // previous case.
    ASSERT_TRUE(teste::EscreverPDFTexto(pasta / "ficha.pdf", FichaEUA(c.classes, c.secao9)));
    fds::ResultadoExtracao r = fds::Extrair(pasta / "ficha.pdf");
    ASSERT_FALSE(r.erro);
    // With no H codes extracted, the categories below can come only from the written-out classes
    // and the section 9 data, which is the point of these sheets.
    EXPECT_TRUE(r.extracao.FrasesH.empty());
    EXPECT_EQ(Categorias(Classificar(r.extracao)), c.categorias);
  }
}

// Ficha de gás ao modo das fichas portuguesas e espanholas de gases
// industriais: a 2.1 com a classe por extenso, a frase ao lado, e a linha do
// estado físico que só diz "Gás".
std::vector<std::string> FichaDeGas(const std::string& nome, const std::vector<std::string>& s2,
                                    const std::string& componente) {
  // The trade name goes into section 1 and the component, with its CAS number, into section 3. The
  // physical state is fixed as "Gás", so whether the gas is liquefied can be learned only from the
  // lines passed in s2.
  std::vector<std::string> l = {"FICHA DE DADOS DE SEGURANÇA",
                                "SECÇÃO 1: Identificação da substância/mistura e da "
                                "sociedade/empresa",
                                "1.1. Identificador do produto",
                                "Nome comercial : " + nome,
                                "SECÇÃO 2: Identificação dos perigos",
                                "2.1. Classificação da substância ou mistura"};
  l.insert(l.end(), s2.begin(), s2.end());
  l.insert(l.end(),
           {"SECÇÃO 3: Composição/informação sobre os componentes",
            "Componente             N.º CAS          Concentração", componente + "   100 %",
            "SECÇÃO 4: Primeiros socorros", "Retirar a vítima para uma zona ao ar livre.",
            "SECÇÃO 9: Propriedades físicas e químicas", "Estado físico : Gás",
            "SECÇÃO 10: Estabilidade e reatividade", "Estável."});
  return l;
}

TEST(FichasClassificadas, Parte2DoGasDesignado) {
  struct CasoGas {
    const char* nome;
    std::string comercial;
    std::vector<std::string> s2;
    std::string componente;
    std::vector<std::string> parte2;  // números das entradas ativas
  };
  // Ammonia and propylene are both flammable and liquefied, yet ammonia must activate 35 alone
  // while propylene, which has no entry of its own among these, activates 18. For hydrogen
  // chloride the word "liquefeito" in the class line is what the expected 16 rests on.
  const CasoGas casos[] = {
      {"amoníaco: só a 35, não também a 18",
       "Amoníaco anidro",
       {"Gases inflamáveis -   Categoria 2 H221:Gás inflamável.",
        "Gases sob pressão -   Gás liquefeito. H280:Contém gás sob pressão.",
        "Toxicidade aguda - Inalação Categoria 3 H331:Tóxico por inalação."},
       "Amoníaco              7664-41-7",
       {"35"}},
      {"cloreto de hidrogénio liquefeito pela classe",
       "Cloreto de hidrogénio",
       {"Gases sob pressão -   Gás liquefeito. H280:Contém gás sob pressão.",
        "Toxicidade aguda - Inalação Categoria 3 H331:Tóxico por inalação."},
       "Cloreto de hidrogénio 7647-01-0",
       {"16"}},
      {"propileno: gás inflamável liquefeito",
       "Propileno",
       {"Gases inflamáveis -   Categoria 1 H220:Gás extremamente inflamável.",
        "Gases sob pressão -   Gás liquefeito. H280:Contém gás sob pressão."},
       "Propeno               115-07-1",
       {"18"}},
  };
  teste::PastaTemporaria pasta;
  for (const CasoGas& c : casos) {
    SCOPED_TRACE(c.nome);
    ASSERT_TRUE(
        teste::EscreverPDFTexto(pasta / "gas.pdf", FichaDeGas(c.comercial, c.s2, c.componente)));
    fds::ResultadoExtracao r = fds::Extrair(pasta / "gas.pdf");
    ASSERT_FALSE(r.erro);
    std::vector<std::string> ativas;
    for (const CandidatoParte2& p : Classificar(r.extracao).Parte2) {
      // Candidates that are not active are skipped, so a case says nothing about which others were
      // considered. The active ones must still match in number and order.
      if (p.Ativa) {
        ativas.push_back(p.Numero);
      }
    }
    EXPECT_EQ(ativas, c.parte2);
  }
}

}  // namespace
}  // namespace kaldro::classify
