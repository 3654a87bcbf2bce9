// As secções 1, 2, 3 e 9 como os modelos dos grandes fornecedores as imprimem,
// em cada língua das fichas que chegam: rótulo e valor separados por dois
// pontos, tabelas de duas colunas e de «propriedade | valor | método», valores
// aproximados, intervalos, frases que dizem não haver valor. Cada caso é uma
// ficha fictícia escrita em PDF e lida pela cadeia inteira com o pdftotext
// real; o esperado é o que um leitor cuidadoso tira dela, e um campo que não
// se pode ler fica por ler — nunca um valor que a ficha não diz.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "apoio/pasta_temporaria.h"
#include "apoio/pdf.h"
#include "fds/extracao.h"

namespace kaldro::fds {
namespace {

// O título da ficha e os cabeçalhos das 16 secções como cada modelo os escreve.
struct Modelo {
  // Key that ModeloDe compares with the modelo of a Caso, byte for byte and case-sensitive. A code
  // names a sheet layout rather than a language: "pt" and "br" are both Portuguese, and "en" and
  // "us" both English, but with different section headings. The three members are views, so they
  // must point at text that outlives the table, as string literals do.
  std::string_view codigo;
  // Written once, at the top of the page, in a larger size (11) than the rest (9). It doesn't
  // identify a model by itself: "en" and "us" share the same title.
  std::string_view titulo;
  // Position n - 1 holds the heading of section n, number included, exactly as it is printed. The
  // order therefore matters: Ficha puts the lines under test below the heading at the index of
  // their section. Leaving one out of a list still compiles, because std::array fills the tail
  // with empty views, and the later headings would all move up one section.
  std::array<std::string_view, 16> seccoes;
};

// clang-format off
const Modelo kModelos[] = {
    {"pt", "FICHA DE DADOS DE SEGURANÇA",
     {"SECÇÃO 1: Identificação da substância/mistura e da sociedade/empresa",
      "SECÇÃO 2: Identificação dos perigos",
      "SECÇÃO 3: Composição/informação sobre os componentes",
      "SECÇÃO 4: Primeiros socorros",
      "SECÇÃO 5: Medidas de combate a incêndios",
      "SECÇÃO 6: Medidas em caso de fuga acidental",
      "SECÇÃO 7: Manuseamento e armazenagem",
      "SECÇÃO 8: Controlo da exposição/proteção individual",
      "SECÇÃO 9: Propriedades físicas e químicas",
      "SECÇÃO 10: Estabilidade e reatividade",
      "SECÇÃO 11: Informação toxicológica",
      "SECÇÃO 12: Informação ecológica",
      "SECÇÃO 13: Considerações relativas à eliminação",
      "SECÇÃO 14: Informações relativas ao transporte",
      "SECÇÃO 15: Informação sobre regulamentação",
      "SECÇÃO 16: Outras informações"}},
    {"br", "FICHA DE INFORMAÇÕES DE SEGURANÇA DE PRODUTOS QUÍMICOS - FISPQ",
     {"1. IDENTIFICAÇÃO",
      "2. IDENTIFICAÇÃO DE PERIGOS",
      "3. COMPOSIÇÃO E INFORMAÇÕES SOBRE OS INGREDIENTES",
      "4. MEDIDAS DE PRIMEIROS-SOCORROS",
      "5. MEDIDAS DE COMBATE A INCÊNDIO",
      "6. MEDIDAS DE CONTROLE PARA DERRAMAMENTO OU VAZAMENTO",
      "7. MANUSEIO E ARMAZENAMENTO",
      "8. CONTROLE DE EXPOSIÇÃO E PROTEÇÃO INDIVIDUAL",
      "9. PROPRIEDADES FÍSICAS E QUÍMICAS",
      "10. ESTABILIDADE E REATIVIDADE",
      "11. INFORMAÇÕES TOXICOLÓGICAS",
      "12. INFORMAÇÕES ECOLÓGICAS",
      "13. CONSIDERAÇÕES SOBRE DESTINAÇÃO FINAL",
      "14. INFORMAÇÕES SOBRE TRANSPORTE",
      "15. INFORMAÇÕES SOBRE REGULAMENTAÇÕES",
      "16. OUTRAS INFORMAÇÕES"}},
    {"es", "FICHA DE DATOS DE SEGURIDAD",
     {"SECCIÓN 1: Identificación de la sustancia o la mezcla y de la sociedad o la empresa",
      "SECCIÓN 2: Identificación de los peligros",
      "SECCIÓN 3: Composición/información sobre los componentes",
      "SECCIÓN 4: Primeros auxilios",
      "SECCIÓN 5: Medidas de lucha contra incendios",
      "SECCIÓN 6: Medidas en caso de vertido accidental",
      "SECCIÓN 7: Manipulación y almacenamiento",
      "SECCIÓN 8: Controles de exposición/protección individual",
      "SECCIÓN 9: Propiedades físicas y químicas",
      "SECCIÓN 10: Estabilidad y reactividad",
      "SECCIÓN 11: Información toxicológica",
      "SECCIÓN 12: Información ecológica",
      "SECCIÓN 13: Consideraciones relativas a la eliminación",
      "SECCIÓN 14: Información relativa al transporte",
      "SECCIÓN 15: Información reglamentaria",
      "SECCIÓN 16: Otra información"}},
    {"en", "SAFETY DATA SHEET",
     {"SECTION 1: Identification of the substance/mixture and of the company/undertaking",
      "SECTION 2: Hazards identification",
      "SECTION 3: Composition/information on ingredients",
      "SECTION 4: First aid measures",
      "SECTION 5: Firefighting measures",
      "SECTION 6: Accidental release measures",
      "SECTION 7: Handling and storage",
      "SECTION 8: Exposure controls/personal protection",
      "SECTION 9: Physical and chemical properties",
      "SECTION 10: Stability and reactivity",
      "SECTION 11: Toxicological information",
      "SECTION 12: Ecological information",
      "SECTION 13: Disposal considerations",
      "SECTION 14: Transport information",
      "SECTION 15: Regulatory information",
      "SECTION 16: Other information"}},
    {"us", "SAFETY DATA SHEET",
     {"1. IDENTIFICATION",
      "2. HAZARD(S) IDENTIFICATION",
      "3. COMPOSITION/INFORMATION ON INGREDIENTS",
      "4. FIRST-AID MEASURES",
      "5. FIRE-FIGHTING MEASURES",
      "6. ACCIDENTAL RELEASE MEASURES",
      "7. HANDLING AND STORAGE",
      "8. EXPOSURE CONTROLS/PERSONAL PROTECTION",
      "9. PHYSICAL AND CHEMICAL PROPERTIES",
      "10. STABILITY AND REACTIVITY",
      "11. TOXICOLOGICAL INFORMATION",
      "12. ECOLOGICAL INFORMATION",
      "13. DISPOSAL CONSIDERATIONS",
      "14. TRANSPORT INFORMATION",
      "15. REGULATORY INFORMATION",
      "16. OTHER INFORMATION"}},
    {"fr", "FICHE DE DONNÉES DE SÉCURITÉ",
     {"RUBRIQUE 1: Identification de la substance/du mélange et de la société/l'entreprise",
      "RUBRIQUE 2: Identification des dangers",
      "RUBRIQUE 3: Composition/informations sur les composants",
      "RUBRIQUE 4: Premiers secours",
      "RUBRIQUE 5: Mesures de lutte contre l'incendie",
      "RUBRIQUE 6: Mesures à prendre en cas de dispersion accidentelle",
      "RUBRIQUE 7: Manipulation et stockage",
      "RUBRIQUE 8: Contrôles de l'exposition/protection individuelle",
      "RUBRIQUE 9: Propriétés physiques et chimiques",
      "RUBRIQUE 10: Stabilité et réactivité",
      "RUBRIQUE 11: Informations toxicologiques",
      "RUBRIQUE 12: Informations écologiques",
      "RUBRIQUE 13: Considérations relatives à l'élimination",
      "RUBRIQUE 14: Informations relatives au transport",
      "RUBRIQUE 15: Informations relatives à la réglementation",
      "RUBRIQUE 16: Autres informations"}},
    {"de", "SICHERHEITSDATENBLATT",
     {"ABSCHNITT 1: Bezeichnung des Stoffs bzw. des Gemischs und des Unternehmens",
      "ABSCHNITT 2: Mögliche Gefahren",
      "ABSCHNITT 3: Zusammensetzung/Angaben zu Bestandteilen",
      "ABSCHNITT 4: Erste-Hilfe-Maßnahmen",
      "ABSCHNITT 5: Maßnahmen zur Brandbekämpfung",
      "ABSCHNITT 6: Maßnahmen bei unbeabsichtigter Freisetzung",
      "ABSCHNITT 7: Handhabung und Lagerung",
      "ABSCHNITT 8: Begrenzung und Überwachung der Exposition/Persönliche Schutzausrüstungen",
      "ABSCHNITT 9: Physikalische und chemische Eigenschaften",
      "ABSCHNITT 10: Stabilität und Reaktivität",
      "ABSCHNITT 11: Toxikologische Angaben",
      "ABSCHNITT 12: Umweltbezogene Angaben",
      "ABSCHNITT 13: Hinweise zur Entsorgung",
      "ABSCHNITT 14: Angaben zum Transport",
      "ABSCHNITT 15: Rechtsvorschriften",
      "ABSCHNITT 16: Sonstige Angaben"}},
    {"nl", "VEILIGHEIDSINFORMATIEBLAD",
     {"RUBRIEK 1: Identificatie van de stof of het mengsel en van de vennootschap/onderneming",
      "RUBRIEK 2: Identificatie van de gevaren",
      "RUBRIEK 3: Samenstelling en informatie over de bestanddelen",
      "RUBRIEK 4: Eerstehulpmaatregelen",
      "RUBRIEK 5: Brandbestrijdingsmaatregelen",
      "RUBRIEK 6: Maatregelen bij accidenteel vrijkomen van de stof of het mengsel",
      "RUBRIEK 7: Hantering en opslag",
      "RUBRIEK 8: Maatregelen ter beheersing van blootstelling/persoonlijke bescherming",
      "RUBRIEK 9: Fysische en chemische eigenschappen",
      "RUBRIEK 10: Stabiliteit en reactiviteit",
      "RUBRIEK 11: Toxicologische informatie",
      "RUBRIEK 12: Ecologische informatie",
      "RUBRIEK 13: Instructies voor verwijdering",
      "RUBRIEK 14: Informatie met betrekking tot het vervoer",
      "RUBRIEK 15: Regelgeving",
      "RUBRIEK 16: Overige informatie"}},
    {"it", "SCHEDA DI DATI DI SICUREZZA",
     {"SEZIONE 1: Identificazione della sostanza o della miscela e della società/impresa",
      "SEZIONE 2: Identificazione dei pericoli",
      "SEZIONE 3: Composizione/informazioni sugli ingredienti",
      "SEZIONE 4: Misure di primo soccorso",
      "SEZIONE 5: Misure di lotta antincendio",
      "SEZIONE 6: Misure in caso di rilascio accidentale",
      "SEZIONE 7: Manipolazione e immagazzinamento",
      "SEZIONE 8: Controlli dell'esposizione/della protezione individuale",
      "SEZIONE 9: Proprietà fisiche e chimiche",
      "SEZIONE 10: Stabilità e reattività",
      "SEZIONE 11: Informazioni tossicologiche",
      "SEZIONE 12: Informazioni ecologiche",
      "SEZIONE 13: Considerazioni sullo smaltimento",
      "SEZIONE 14: Informazioni sul trasporto",
      "SEZIONE 15: Informazioni sulla regolamentazione",
      "SEZIONE 16: Altre informazioni"}},
};
// clang-format on

const Modelo& ModeloDe(std::string_view codigo) {
  // Linear search. The order of the table has no effect on a code that exists, and if a code were
  // repeated the first entry would win.
  for (const Modelo& m : kModelos) {
    if (m.codigo == codigo) {
      return m;
    }
  }
  // ADD_FAILURE marks the test as failed but lets it go on. The fatal macros such as FAIL and
  // ASSERT_* can't be used here, because they return without a value and this function has to
  // return a reference.
  ADD_FAILURE() << "modelo desconhecido: " << codigo;
  // The reference must be bound to something that exists, so an unknown code gets the first model.
  // What the case then reads no longer matters, since the test has already failed.
  return kModelos[0];
}

// Colunas de uma linha escrita com "|" entre as células, em pontos: a de um
// rótulo, a do valor ao lado e as de uma tabela de três ou quatro colunas.
constexpr double kColunas[] = {60, 250, 390, 480};

// Ficha de um modelo com `linhas` na secção `seccao` e um traço nas outras.
// Cada linha é uma linha da página; "|" separa as células, cada uma na sua coluna.
std::vector<teste::TextoEm> Ficha(const Modelo& m, int seccao,
                                  const std::vector<std::string>& linhas) {
  // The pieces of text of a single page, each with its x, its y, the text and the letter size.
  // There is no page break: whatever the lines given, everything goes on this page.
  std::vector<teste::TextoEm> p;
  // Running height, which grows with each thing written. The title is at 40, the first heading at
  // 58 and the first body line at 71. With one line in each section y ends at 458, and each
  // further line adds 12, so a case of five lines ends at 506. Much longer cases would need the
  // height of the page to be checked.
  double y = 40;
  p.push_back({60, y, std::string(m.titulo), 11});
  y += 18;
  // The 16 sections are printed for every case, even though a single one carries the lines under
  // test. The extraction thus gets a document with the shape of a whole sheet, which matters
  // because Verificar also expects the type to be recognised as kFDS.
  for (int n = 1; n <= 16; ++n) {
    // n counts from 1, like the sections, hence the n - 1. Headings start at x = 50, ten points to
    // the left of the first body column.
    p.push_back({50, y, std::string(m.seccoes[n - 1]), 9});
    y += 13;
    // The dash gives the other sections a body without any data, so a value that turns up in the
    // result can't have been taken from one of them. If linhas were empty, the section under test
    // would have a heading and no line at all, not a dash.
    const std::vector<std::string> corpo = n == seccao ? linhas : std::vector<std::string>{"—"};
    for (const std::string& linha : corpo) {
      std::size_t inicio = 0;
      // The test is <= and not < because a line may end in "|": inicio is then equal to size(),
      // where find gives npos and substr gives an empty string instead of throwing. The limit on k
      // keeps kColunas[k] in range, which means that the cells after the fourth are not written.
      for (std::size_t k = 0; inicio <= linha.size() && k < std::size(kColunas); ++k) {
        std::size_t fim = linha.find('|', inicio);
        // Without another "|" the cell runs to the end of the line; otherwise its length is fim -
        // inicio. In "Boiling point | 150 to 200 °C | ASTM D86" the first "|" is at 14, so the
        // first cell is "Boiling point " and the next search starts at 15.
        std::string celula = linha.substr(inicio, fim == std::string::npos ? fim : fim - inicio);
        // Takes out the space that follows the "|", so that the text starts exactly at the x of
        // its column. Trailing spaces stay. Erasing byte by byte doesn't break accented letters,
        // because in UTF-8 a space byte never occurs inside another character.
        while (!celula.empty() && celula.front() == ' ') {
          celula.erase(0, 1);
        }
        // An empty cell writes nothing but still uses up its column, since k advances all the
        // same. That is how "| 56.5 °C" places the value at x = 250, below the values of the line
        // above, and not at 60 below the labels.
        if (!celula.empty()) {
          p.push_back({kColunas[k], y, celula, 9});
        }
        // Has to leave before the step below: npos + 1 wraps round to 0, and the line would be
        // written again from its start in the next column.
        if (fim == std::string::npos) {
          break;
        }
        inicio = fim + 1;
      }
      // Advances once per line, after all its cells, so the cells of one line share the same y and
      // form one row of the table.
      y += 12;
    }
  }
  return p;
}

// The field that a case checks. The choice decides two things: the section in which the lines are
// printed (SeccaoDo) and how the result is turned into text (Lido). A new value has to be added to
// both. Otherwise it is printed in section 9 and read as "", which a case that expects an empty
// field would accept.
enum class CampoLido {
  kNome,
  kEstado,
  kEbulicao,
  kInflamacao,
  kDensidade,
  kFrasesH,
  kClasses,
  kComponentes,
  kCASProduto,
  kDataRevisao,
  kFornecedor
};

// Number of the section that receives the lines of the case. It has to be between 1 and 16 to
// match one of the headings in Ficha; with any other number the lines would not be printed
// anywhere.
int SeccaoDo(CampoLido campo) {
  switch (campo) {
    case CampoLido::kNome:
    case CampoLido::kCASProduto:
    case CampoLido::kDataRevisao:
    case CampoLido::kFornecedor: return 1;
    case CampoLido::kFrasesH:
    case CampoLido::kClasses: return 2;
    case CampoLido::kComponentes: return 3;
    // Physical state, boiling point, flash point and density all belong to section 9.
    default: return 9;
  }
}

// A missing value becomes "", the same text the cases use for a field that can't be read, and is
// thus told apart from a zero, which gives "0". The %.4g format drops trailing zeros (0.790 gives
// "0.79", 80.0 gives "80") and hides rounding noise from unit conversions. From 10000 up it
// changes to exponents: 10000 gives "1e+04".
std::string Numero(std::optional<double> v) {
  if (!v) {
    return "";
  }
  // The longest %.4g text of a finite number has the shape of "-1.234e-308", so 32 bytes are
  // plenty. The decimal separator comes from the C locale; the expected texts have a point, which
  // is what the default locale writes.
  char texto[32];
  std::snprintf(texto, sizeof texto, "%.4g", *v);
  return texto;
}

// Keeps order and repetitions, so comparing the joined text also checks the order in which the
// items were read and that none came twice. An empty list gives "", like a field that was not
// read.
std::string Unir(const std::vector<std::string>& v, std::string_view sep) {
  std::string r;
  for (const std::string& s : v) {
    // The separator goes before each item except while r is still empty: {"H225", "EUH066"} with "
    // " gives "H225 EUH066", with nothing at the ends.
    r.append(r.empty() ? "" : sep).append(s);
  }
  return r;
}

// O campo lido, escrito como nos casos: números com quatro algarismos
// significativos, listas separadas, componentes "CAS mín-máx" (ou "CAS ?").
std::string Lido(const Extracao& e, CampoLido campo) {
  switch (campo) {
    // A name marked with NomeComercialDoFicheiro counts as not read. The cases are about what the
    // page says, and the PDFs written here have names such as ficha0.pdf that say nothing about
    // the product.
    case CampoLido::kNome: return e.NomeComercialDoFicheiro ? "" : e.NomeComercial;
    case CampoLido::kEstado: return e.EstadoFisico;
    case CampoLido::kEbulicao: return Numero(e.PontoEbulicao);
    case CampoLido::kInflamacao: return Numero(e.PontoInflamacao);
    case CampoLido::kDensidade: return Numero(e.Densidade);
    case CampoLido::kFrasesH: return Unir(e.FrasesH, " ");
    // The separator is "; " and not a space because a class has spaces of its own, as in "Flam.
    // Liq. 2; STOT SE 3". The H codes above have none, so a space is enough for them.
    case CampoLido::kClasses: return Unir(e.ClassesPerigo, "; ");
    case CampoLido::kCASProduto: return e.CASProduto;
    case CampoLido::kDataRevisao: return e.DataRevisao;
    case CampoLido::kFornecedor: return e.Fornecedor;
    case CampoLido::kComponentes: {
      std::vector<std::string> c;
      for (const Componente& k : e.Componentes) {
        // The comparison signs of the sheet have no place in this form: "< 5" is expected as "0-5"
        // and ">= 25 - <= 50" as "25-50". A component without a percentage stays in the list with
        // "?", so a lost percentage looks different from a lost component.
        c.push_back(k.CAS + " " +
                    (k.TemPerc ? Numero(k.PercMin) + "-" + Numero(k.PercMax) : std::string("?")));
      }
      return Unir(c, "; ");
    }
  }
  // Each value of the enumeration returns inside the switch, so this line is reached just by a
  // value that has no case there. It keeps the function from ending without a result.
  return {};
}

// One fictitious sheet and what should be read from it. linhas is the whole body of the section
// that SeccaoDo gives for campo, with "|" between cells; modelo has to be one of the codes in
// kModelos; esperado has to be written in the form that Lido produces, not as the sheet prints it.
struct Caso {
  std::string_view modelo;
  CampoLido campo;
  std::vector<std::string> linhas;
  std::string esperado;  // vazio: a ficha não deixa ler o campo
};

// Takes each case through the whole path: lines to page, page to PDF, PDF to Extrair, and the
// field read back as text. It must return void, because the ASSERT_* macros leave the function
// with a plain return. When one of them fails, the remaining cases of that test are not run; a
// failed EXPECT_* lets the next case go on.
void Verificar(const std::vector<Caso>& casos) {
  // Created outside the loop, so that one folder serves all the cases of the call and is still
  // there while each PDF is written and read.
  teste::PastaTemporaria pasta;
  int n = 0;
  for (const Caso& caso : casos) {
    // All the cases of a call fail at the same source lines, so the trace has to say which one it
    // was: "en: [Flash point : see section 5]", for example.
    std::string descricao = std::string(caso.modelo) + ":";
    for (const std::string& l : caso.linhas) {
      descricao += " [" + l + "]";
    }
    SCOPED_TRACE(descricao);
    // The counter gives each case a file of its own, so that no case can read the PDF left by the
    // one before.
    const std::filesystem::path pdf = pasta / ("ficha" + std::to_string(n++) + ".pdf");
    // Fatal, because without the PDF there is nothing to extract and the checks below would blame
    // the reading for an error in the writing.
    ASSERT_TRUE(teste::EscreverPDFPosicionado(
        pdf, {Ficha(ModeloDe(caso.modelo), SeccaoDo(caso.campo), caso.linhas)}));
    ResultadoExtracao r = Extrair(pdf);
    // Checked before the extraction is used. The message is evaluated only when the assertion
    // fails, that is, when there is an error to dereference.
    ASSERT_FALSE(r.erro) << r.erro->mensagem;
    // Not fatal: a sheet whose type was misjudged still has its field compared, and both results
    // appear in the report, with the reason for the type.
    EXPECT_EQ(r.extracao.TipoDocumento, TipoDeDocumento::kFDS) << r.extracao.TipoMotivo;
    // Compares the whole text, so an extra phrase, an extra component or another order also fails.
    // An empty esperado demands that nothing was read: a wrong value fails as much as a missing
    // one.
    EXPECT_EQ(Lido(r.extracao, caso.campo), caso.esperado);
  }
}

// The name may come after a colon, in the column beside the label or alone on the line below
// ("Product Name:" and then "Degreaser Zeta Plus"). The lines around it are there to mislead:
// product codes, article numbers, a CAS number and "Product form : Mixture" must not be taken for
// the name, nor may a remark in the label such as "(as on label)" become part of it.
TEST(Linguas, NomeComercial) {
  Verificar({
      {"pt",
       CampoLido::kNome,
       {"1.1 Identificador do produto", "Nome comercial : Diluente Alfa 300"},
       "Diluente Alfa 300"},
      {"pt",
       CampoLido::kNome,
       {"1.1 Identificadores do produto", "Nome do produto : Acetona Beta", "Referência : 100014",
        "N.º CAS : 67-64-1"},
       "Acetona Beta"},
      {"pt",
       CampoLido::kNome,
       {"1.1 Identificador do produto", "Designação comercial | Verniz Omega"},
       "Verniz Omega"},
      {"br",
       CampoLido::kNome,
       {"Nome do produto: Removedor Gama", "Código interno de identificação: RG-12"},
       "Removedor Gama"},
      {"es",
       CampoLido::kNome,
       {"1.1 Identificador del producto", "Nombre del producto: Disolvente Delta"},
       "Disolvente Delta"},
      {"en",
       CampoLido::kNome,
       {"1.1. Product identifier", "Product form : Mixture", "Trade name : Solvent Epsilon",
        "Product code : SE-100"},
       "Solvent Epsilon"},
      {"en",
       CampoLido::kNome,
       {"1.1 Product identifiers", "Product name | Cleaner Lambda"},
       "Cleaner Lambda"},
      {"en", CampoLido::kNome, {"Trade name/designation : Primer Sigma"}, "Primer Sigma"},
      {"us",
       CampoLido::kNome,
       {"Product identifier: Degreaser Zeta", "Other means of identification: None"},
       "Degreaser Zeta"},
      {"us",
       CampoLido::kNome,
       {"Product Name:", "Degreaser Zeta Plus", "Product Code: 4411"},
       "Degreaser Zeta Plus"},
      {"fr",
       CampoLido::kNome,
       {"1.1. Identificateur de produit", "Nom du produit : Décapant Êta"},
       "Décapant Êta"},
      {"de",
       CampoLido::kNome,
       {"1.1 Produktidentifikator", "Handelsname: Verdünner Theta"},
       "Verdünner Theta"},
      {"de", CampoLido::kNome, {"Handelsname/Bezeichnung : Kleber Rho"}, "Kleber Rho"},
      {"nl",
       CampoLido::kNome,
       {"1.1 Productidentificatie", "Handelsnaam : Verdunner Iota"},
       "Verdunner Iota"},
      {"it",
       CampoLido::kNome,
       {"1.1 Identificatore del prodotto", "Nome commerciale: Diluente Kappa"},
       "Diluente Kappa"},
      {"it", CampoLido::kNome, {"Denominazione commerciale : Vernice Mu"}, "Vernice Mu"},
      {"us",
       CampoLido::kNome,
       {"Product identifier used on the label : Stripper Nu"},
       "Stripper Nu"},
      {"en", CampoLido::kNome, {"Product name (as on label): Sealant Xi"}, "Sealant Xi"},
      {"en",
       CampoLido::kNome,
       {"1.1 Product identifier", "Material name : Hydraulic Oil Pi 46"},
       "Hydraulic Oil Pi 46"},
      {"en",
       CampoLido::kNome,
       {"1.1. Product identifier", "Identification of the substance | Acetone Tau",
        "Article number | 5025"},
       "Acetone Tau"},
      {"pt",
       CampoLido::kNome,
       {"Identificação da substância/mistura e da sociedade/empresa",
        "Nome comercial : Tinta Upsilon"},
       "Tinta Upsilon"},
      {"de", CampoLido::kNome, {"Produktbezeichnung : Reiniger Phi"}, "Reiniger Phi"},
      {"fr", CampoLido::kNome, {"Désignation commerciale : Solvant Chi"}, "Solvant Chi"},
      {"br",
       CampoLido::kNome,
       {"Nome Comercial Do Produto: Desengraxante Psi"},
       "Desengraxante Psi"},
      // A forma do produto ao lado do identificador não é o nome.
      {"pt",
       CampoLido::kNome,
       {"1.1 Identificador do produto : Mistura", "Nome comercial : Primário Ómega"},
       "Primário Ómega"},
  });
}

// Whatever the language of the sheet, the expected state is the Portuguese word, "Líquido" or
// "Sólido". Some cases don't name the state directly: a powder ("Powder", "polvere") counts as
// solid, and in "Clear, colorless liquid" the state has to be found among the other words of the
// appearance.
TEST(Linguas, EstadoFisico) {
  Verificar({
      {"pt", CampoLido::kEstado, {"Estado físico : Líquido"}, "Líquido"},
      {"pt", CampoLido::kEstado, {"a) Aspeto | Forma: líquido", "Cor: incolor"}, "Líquido"},
      {"br",
       CampoLido::kEstado,
       {"Aspecto (estado físico, forma, cor): Líquido límpido incolor"},
       "Líquido"},
      {"es", CampoLido::kEstado, {"Estado físico: Sólido", "Color: blanco"}, "Sólido"},
      {"en", CampoLido::kEstado, {"Physical state | Liquid", "Colour | Colourless"}, "Líquido"},
      {"en", CampoLido::kEstado, {"Physical form : Powder"}, "Sólido"},
      {"us", CampoLido::kEstado, {"Appearance: Clear, colorless liquid", "Odor: Mild"}, "Líquido"},
      {"fr", CampoLido::kEstado, {"État physique : Liquide"}, "Líquido"},
      {"de", CampoLido::kEstado, {"Aggregatzustand: flüssig"}, "Líquido"},
      {"de", CampoLido::kEstado, {"Physikalischer Zustand : fest", "Farbe : weiß"}, "Sólido"},
      {"nl", CampoLido::kEstado, {"Fysische toestand : Vloeistof"}, "Líquido"},
      {"it", CampoLido::kEstado, {"Stato fisico: liquido", "Colore: giallo"}, "Líquido"},
      {"it", CampoLido::kEstado, {"Aspetto: polvere"}, "Sólido"},
      {"en",
       CampoLido::kEstado,
       {"Property | Value | Method", "Appearance | Form: liquid, Colour: yellow"},
       "Líquido"},
  });
}

// Expected values are in °C. A range gives its lower limit ("80 – 110 °C" gives 80). When both
// units are printed the Celsius one counts, so "133 °F (56 °C)" gives 56; Fahrenheit alone is
// converted: (212 - 32) × 5/9 = 100. Signs such as ">" and "ca." are dropped. The pressure beside
// the value is not the temperature, and a label without a value must not borrow the number of the
// line below, be it a melting point or a vapour pressure.
TEST(Linguas, PontoDeEbulicao) {
  Verificar({
      {"pt",
       CampoLido::kEbulicao,
       {"Ponto de ebulição inicial e intervalo de ebulição : 56 °C"},
       "56"},
      {"pt", CampoLido::kEbulicao, {"Ponto de ebulição: 80 – 110 °C (1013 hPa)"}, "80"},
      {"pt",
       CampoLido::kEbulicao,
       {"Ponto de ebulição | Sem dados disponíveis", "Ponto de fusão | -95 °C"},
       ""},
      {"br",
       CampoLido::kEbulicao,
       {"Ponto de ebulição inicial e faixa de temperatura de ebulição: 56 °C"},
       "56"},
      {"es",
       CampoLido::kEbulicao,
       {"Punto de ebullición: No disponible", "Punto de fusión: 5 °C"},
       ""},
      {"es", CampoLido::kEbulicao, {"Punto inicial de ebullición: aprox. 98 °C"}, "98"},
      {"en",
       CampoLido::kEbulicao,
       {"Initial boiling point and boiling range : 133 °F (56 °C)"},
       "56"},
      {"en", CampoLido::kEbulicao, {"Boiling point/range: ca. 100 °C at 1,013 hPa"}, "100"},
      {"en", CampoLido::kEbulicao, {"Boiling point | 150 to 200 °C | ASTM D86"}, "150"},
      {"en",
       CampoLido::kEbulicao,
       {"Boiling point: Not applicable", "Vapour pressure: 2.3 kPa at 20 °C"},
       ""},
      {"en",
       CampoLido::kEbulicao,
       {"Property | Value | Method", "Boiling point | approx. 98 °C |"},
       "98"},
      {"us", CampoLido::kEbulicao, {"Boiling Point: 212°F"}, "100"},
      {"us", CampoLido::kEbulicao, {"Initial boiling point: > 350 °F (> 176.7 °C)"}, "176.7"},
      {"fr",
       CampoLido::kEbulicao,
       {"Point initial d'ébullition et intervalle d'ébullition : 56 °C à 1 013 hPa"},
       "56"},
      {"fr", CampoLido::kEbulicao, {"Point d'ébullition : Non disponible"}, ""},
      {"de", CampoLido::kEbulicao, {"Siedepunkt/Siedebereich: ca. 56 °C (1.013 hPa)"}, "56"},
      {"de", CampoLido::kEbulicao, {"Siedebeginn und Siedebereich: Keine Daten verfügbar"}, ""},
      {"nl", CampoLido::kEbulicao, {"Beginkookpunt en kooktraject : 56 °C"}, "56"},
      {"it",
       CampoLido::kEbulicao,
       {"Punto di ebollizione iniziale e intervallo di ebollizione: 56 °C"},
       "56"},
      {"it", CampoLido::kEbulicao, {"Punto di ebollizione: non disponibile"}, ""},
      {"en", CampoLido::kEbulicao, {"Decomposition temperature: 200 °C"}, ""},
      {"pt", CampoLido::kEbulicao, {"Ponto de ebulição : – 42 °C"}, "-42"},
      {"de", CampoLido::kEbulicao, {"Siedepunkt: > 300 °C (Zersetzung)"}, "300"},
      {"de", CampoLido::kEbulicao, {"Siedetemperatur : 78 °C"}, "78"},
      {"en",
       CampoLido::kEbulicao,
       {"Boiling point |", "| 56.5 °C", "Melting point | -95 °C"},
       "56.5"},
      {"us", CampoLido::kEbulicao, {"BOILING POINT: 212 degrees F"}, "100"},
      {"en", CampoLido::kEbulicao, {"Distillation range : 150 - 200 °C"}, "150"},
      {"br", CampoLido::kEbulicao, {"Faixa de destilação: 35 a 210 °C"}, "35"},
  });
}

// The same dash has two readings: between two numbers it is a range ("10–20 °C" gives 10), before
// a single one it is a minus ("–18 °C" gives -18). The unit may also be in the label: "Flash Point
// (F): 100" gives (100 - 32) × 5/9 = 37.8. For 40 °F the result is 4.444…, which Numero would
// print as "4.444", so the expected "4.4" also requires the extraction to deliver the value
// rounded to one decimal.
TEST(Linguas, PontoDeInflamacao) {
  Verificar({
      {"pt", CampoLido::kInflamacao, {"Ponto de inflamação : 12 °C (vaso fechado)"}, "12"},
      {"pt", CampoLido::kInflamacao, {"Ponto de inflamação: > 100 °C"}, "100"},
      {"br", CampoLido::kInflamacao, {"Ponto de fulgor: 23 °C (vaso fechado)"}, "23"},
      {"es",
       CampoLido::kInflamacao,
       {"Punto de inflamación: 23 °C (copa cerrada)", "Temperatura de autoinflamación: 400 °C"},
       "23"},
      {"es", CampoLido::kInflamacao, {"Punto de inflamación: No aplicable"}, ""},
      {"en", CampoLido::kInflamacao, {"Flash point : 55 °F (13 °C) Closed cup"}, "13"},
      {"en", CampoLido::kInflamacao, {"Flash point | > 60 °C | ISO 2719"}, "60"},
      {"en",
       CampoLido::kInflamacao,
       {"Flash point : Not applicable", "Evaporation rate : 2.1"},
       ""},
      {"us", CampoLido::kInflamacao, {"Flash Point: 140 °F (Tag closed cup)"}, "60"},
      {"us", CampoLido::kInflamacao, {"Flash point: < -4 °F (< -20 °C)"}, "-20"},
      {"fr", CampoLido::kInflamacao, {"Point d’éclair : 23 °C (coupelle fermée)"}, "23"},
      {"de", CampoLido::kInflamacao, {"Flammpunkt: 23 °C Methode: DIN EN ISO 2719"}, "23"},
      {"de", CampoLido::kInflamacao, {"Flammpunkt : nicht anwendbar"}, ""},
      {"nl", CampoLido::kInflamacao, {"Vlampunt : 23 °C"}, "23"},
      {"it", CampoLido::kInflamacao, {"Punto di infiammabilità: 23 °C"}, "23"},
      {"it", CampoLido::kInflamacao, {"Punto di infiammabilità: non applicabile"}, ""},
      // O sinal de menos escrito como traço: "–18 °C" não é 18 °C.
      {"pt", CampoLido::kInflamacao, {"Ponto de inflamação : –18 °C (vaso fechado)"}, "-18"},
      {"en", CampoLido::kInflamacao, {"Flash point: approx. – 4 °C"}, "-4"},
      {"es", CampoLido::kInflamacao, {"Punto de inflamación: 10–20 °C"}, "10"},
      // Os limites de inflamabilidade são concentrações, não a temperatura.
      {"pt", CampoLido::kInflamacao, {"Limites de inflamação : 2,6 – 12,8 % (V)"}, ""},
      {"en",
       CampoLido::kInflamacao,
       {"Flash point : does not flash", "| (closed cup, 101 kPa)"},
       ""},
      {"fr", CampoLido::kInflamacao, {"Point éclair : 12 °C"}, "12"},
      {"en", CampoLido::kInflamacao, {"Flash point : 23 ± 2 °C"}, "23"},
      {"en", CampoLido::kInflamacao, {"Flash point : see section 5"}, ""},
      // A alínea seguinte, recolhida à direita, é outro campo.
      {"pt",
       CampoLido::kInflamacao,
       {"(f) Ponto de inflamação | Informação inexistente", "|   (g) Taxa de evaporação | 2,1"},
       ""},
      // O número do método não é o valor.
      {"en", CampoLido::kInflamacao, {"Flash point | – | ASTM D 93"}, ""},
      {"en", CampoLido::kInflamacao, {"Flash point | see remark | method D93"}, ""},
      {"us", CampoLido::kInflamacao, {"FLASH POINT: 40 DEG F (TCC)"}, "4.4"},
      {"us", CampoLido::kInflamacao, {"Flash Point (F): 100"}, "37.8"},
  });
}

// Expected values are in g/cm³, and a relative density is taken as it stands. Other units are
// converted: 790 kg/m³ / 1000 = 0.79, 1020 g/l / 1000 = 1.02, 6.6 lb/gal × 0.11983 = 0.7909.
// Vapour, bulk and apparent densities are other quantities and leave the field empty when they are
// alone. A density given as not available doesn't end the search: the relative density further
// down, 1,2, still counts.
TEST(Linguas, Densidade) {
  Verificar({
      {"pt", CampoLido::kDensidade, {"Densidade : 0,79 g/cm³ a 20 °C"}, "0.79"},
      {"pt", CampoLido::kDensidade, {"Densidade relativa : 0,79 (água = 1)"}, "0.79"},
      {"pt", CampoLido::kDensidade, {"Massa volúmica: 790 kg/m³ a 15 °C"}, "0.79"},
      {"pt",
       CampoLido::kDensidade,
       {"Densidade de vapor : 2,0 (ar = 1)", "Densidade : Não disponível",
        "Densidade relativa : 1,2"},
       "1.2"},
      {"br", CampoLido::kDensidade, {"Massa específica: 1,05 g/cm³ a 25 °C"}, "1.05"},
      {"es",
       CampoLido::kDensidade,
       {"Densidad relativa: 0,79 a 20 °C", "Densidad de vapor: 2"},
       "0.79"},
      {"en", CampoLido::kDensidade, {"Relative density: 0.79 at 20 °C (water = 1)"}, "0.79"},
      {"en", CampoLido::kDensidade, {"Density | 0.86 g/cm3 | DIN 51757"}, "0.86"},
      {"en", CampoLido::kDensidade, {"Bulk density : 500 kg/m³"}, ""},
      {"en", CampoLido::kDensidade, {"Density : ca. 1.2 g/mL at 20 °C"}, "1.2"},
      {"us", CampoLido::kDensidade, {"Specific Gravity: 1.02"}, "1.02"},
      {"us", CampoLido::kDensidade, {"Density: 6.6 lb/gal"}, "0.7909"},
      {"us",
       CampoLido::kDensidade,
       {"Relative density: No data available", "Solubility: 15 g/l"},
       ""},
      {"fr", CampoLido::kDensidade, {"Masse volumique : 790 kg/m3 à 20 °C"}, "0.79"},
      {"fr",
       CampoLido::kDensidade,
       {"Densité de vapeur relative : 2", "Densité relative : 0,79"},
       "0.79"},
      {"de", CampoLido::kDensidade, {"Dichte: 0,79 g/cm³ (20 °C)"}, "0.79"},
      {"de",
       CampoLido::kDensidade,
       {"Schüttdichte: 600 kg/m³", "Relative Dichte: nicht bestimmt"},
       ""},
      {"nl",
       CampoLido::kDensidade,
       {"Relatieve dampdichtheid : 2", "Dichtheid : 0,79 g/cm³ bij 20 °C"},
       "0.79"},
      {"it", CampoLido::kDensidade, {"Densità di vapore: 2", "Densità relativa: 0,79"}, "0.79"},
      {"it", CampoLido::kDensidade, {"Densità: 0,8 kg/l"}, "0.8"},
      // O 1 da referência não é o valor.
      {"it", CampoLido::kDensidade, {"Densità relativa (acqua = 1): 0,79"}, "0.79"},
      {"en", CampoLido::kDensidade, {"Relative density (water=1): 0.79"}, "0.79"},
      {"pt", CampoLido::kDensidade, {"Densidade : 1020 g/l a 20 °C"}, "1.02"},
      // "1,030 kg/m³" de um líquido: o separador pode ser o dos milhares
      // (1030 kg/m³) ou o decimal (1,03 kg/m³, o de um gás); fica por ler.
      {"us", CampoLido::kDensidade, {"Physical state: Liquid", "Density: 1,030 kg/m3"}, ""},
      {"pt", CampoLido::kDensidade, {"Densidade relativa (20/4 °C) : 0,79"}, "0.79"},
      {"es", CampoLido::kDensidade, {"Peso específico: 1,15 a 20 °C"}, "1.15"},
      {"it", CampoLido::kDensidade, {"Peso specifico: 0,9"}, "0.9"},
      {"en", CampoLido::kDensidade, {"Density : 0.79 ± 0.01 g/cm3 at 20 °C"}, "0.79"},
      {"en", CampoLido::kDensidade, {"Apparent density : 0.45 g/cm3"}, ""},
      // O valor por baixo do rótulo, na coluna do valor.
      {"en",
       CampoLido::kDensidade,
       {"Density |", "| 0.91 g/cm3 at 20 °C", "Solubility | 5 g/l"},
       "0.91"},
  });
}

// The codes come out in the order of the page and without inner spaces: "H 225" gives H225 and
// "EUH 066" gives EUH066. A combination such as H300+H310+H330 is split into its three codes, and
// a code written after a class ("Flam. Liq. 2, H225") counts as well.
TEST(Linguas, FrasesH) {
  Verificar({
      {"pt",
       CampoLido::kFrasesH,
       {"H225 Líquido e vapor facilmente inflamáveis.", "EUH066"},
       "H225 EUH066"},
      {"pt", CampoLido::kFrasesH, {"Advertências de perigo: H 225, H 319"}, "H225 H319"},
      {"en",
       CampoLido::kFrasesH,
       {"H300+H310+H330 Fatal if swallowed, in contact with skin"},
       "H300 H310 H330"},
      {"en", CampoLido::kFrasesH, {"Flam. Liq. 2, H225", "Eye Irrit. 2, H319"}, "H225 H319"},
      {"de", CampoLido::kFrasesH, {"Gefahrenhinweise: H225+ H319", "EUH 066"}, "H225 H319 EUH066"},
  });
}

// The class name written out in each language has to lead to the same abbreviation with its
// category, "Flam. Liq. 2", without the H code that may follow it. In the last case the line that
// cites the regulation adds no class, although it has numbers in it, and the two classes keep the
// order of the page.
TEST(Linguas, Classes) {
  Verificar({
      {"pt", CampoLido::kClasses, {"Líquidos inflamáveis, categoria 2 H225"}, "Flam. Liq. 2"},
      {"en", CampoLido::kClasses, {"Flam. Liq. 2, H225"}, "Flam. Liq. 2"},
      {"us", CampoLido::kClasses, {"Flammable liquids | Category 2"}, "Flam. Liq. 2"},
      {"fr", CampoLido::kClasses, {"Liquides inflammables, catégorie 2"}, "Flam. Liq. 2"},
      {"de", CampoLido::kClasses, {"Entzündbare Flüssigkeiten, Kategorie 2"}, "Flam. Liq. 2"},
      {"nl", CampoLido::kClasses, {"Ontvlambare vloeistof, categorie 2"}, "Flam. Liq. 2"},
      {"it", CampoLido::kClasses, {"Liquido infiammabile, categoria 2"}, "Flam. Liq. 2"},
      {"es", CampoLido::kClasses, {"Líquidos inflamables, Categoría 2"}, "Flam. Liq. 2"},
      {"pt",
       CampoLido::kClasses,
       {"Classificação de acordo com o Regulamento (CE) n.º 1272/2008",
        "Líquidos inflamáveis (Categoria 2), H225",
        "Toxicidade para órgãos-alvo específicos - exposição única (Categoria 3), H336"},
       "Flam. Liq. 2; STOT SE 3"},
  });
}

// The rows are full of numbers that look like the ones wanted. EC numbers (200-662-2), index
// numbers and REACH numbers are not CAS numbers, and the digits of "Flam. Liq. 3, H226" are not a
// percentage. One component may take up several lines, with its name or its other identifiers on
// lines of their own, and still counts once. A row without a CAS number, such as the trade secret,
// is left out of the expected list.
TEST(Linguas, Componentes) {
  Verificar({
      {"pt",
       CampoLido::kComponentes,
       {"Nome | Identificadores | % | Classificação",
        "Acetona | CAS 67-64-1 CE 200-662-2 | 30 - 50 | Flam. Liq. 2, H225",
        "Etanol | CAS 64-17-5 CE 200-578-6 | ≥ 1 – < 5 | Flam. Liq. 2, H225"},
       "67-64-1 30-50; 64-17-5 1-5"},
      {"en",
       CampoLido::kComponentes,
       {"Name | Product identifier | % | Classification",
        "Xylene | (CAS-No.) 1330-20-7 | 25 - 50 | Flam. Liq. 3, H226", "| (EC-No.) 215-535-7 | |",
        "| (REACH-no) 01-2119488216-32 | |",
        "Ethylbenzene | (CAS-No.) 100-41-4 | 10-30 | Flam. Liq. 2, H225"},
       "1330-20-7 25-50; 100-41-4 10-30"},
      {"us",
       CampoLido::kComponentes,
       {"Chemical name | CAS number | % by weight", "Ethanol | 64-17-5 | 60 - 100",
        "Component A | Trade secret | 5 - 10"},
       "64-17-5 60-100"},
      {"es",
       CampoLido::kComponentes,
       {"Etanol  N.º CAS: 64-17-5  N.º CE: 200-578-6  N.º índice: 603-002-00-5  < 1 %"},
       "64-17-5 0-1"},
      {"de",
       CampoLido::kComponentes,
       {"Bezeichnung | CAS-Nr. | Gehalt", "Aceton | 67-64-1 | 5 - 10 %"},
       "67-64-1 5-10"},
      {"de",
       CampoLido::kComponentes,
       {"Bezeichnung | CAS-Nr. | Gehalt [Gew.-%]", "Aceton | 67-64-1 | 10 - 20 Gew.-%",
        "Ethanol | 64-17-5 | < 5 Gew.-%"},
       "67-64-1 10-20; 64-17-5 0-5"},
      {"us",
       CampoLido::kComponentes,
       {"Ingredient | CAS # | Amount", "Toluene | 108-88-3 | 10 - 20 wt%"},
       "108-88-3 10-20"},
      {"en",
       CampoLido::kComponentes,
       {"Component | Classification | Concentration", "Ethanol",
        "CAS-No. 64-17-5 | Flam. Liq. 2; H225 | >= 50 - < 75 %", "EC-No. 200-578-6 | |",
        "Index-No. 603-002-00-5 | |"},
       "64-17-5 50-75"},
      {"pt",
       CampoLido::kComponentes,
       {"Componente | N.º CAS | %", "Butanona | 78-93-3 | < 1",
        "Tolueno | 108-88-3 | >= 25 - <= 50"},
       "78-93-3 0-1; 108-88-3 25-50"},
      {"fr",
       CampoLido::kComponentes,
       {"Nom | N° CAS | Concentration | Classification",
        "Xylène | 1330-20-7 | 10 - 25 | Flam. Liq. 3, H226; Acute Tox. 4, H312"},
       "1330-20-7 10-25"},
      // A distribuição dentro do nome não é o teor do componente.
      {"en",
       CampoLido::kComponentes,
       {"Name | CAS No. | Concentration",
        "Hydrocarbons, C9-C11, n-alkanes, <2% aromatics | 64742-48-9 | 30-50"},
       "64742-48-9 30-50"},
      // "bis", "à", "tot": o intervalo inteiro, não só o limite de cima.
      {"de",
       CampoLido::kComponentes,
       {"Bezeichnung | CAS-Nr. | Konzentration", "Aceton | 67-64-1 | 10 bis 20 %"},
       "67-64-1 10-20"},
      {"fr", CampoLido::kComponentes, {"Acétone   N° CAS 67-64-1   10 à 20 %"}, "67-64-1 10-20"},
      {"nl", CampoLido::kComponentes, {"Aceton | 67-64-1 | 10 tot 20 %"}, "67-64-1 10-20"},
  });
}

// Dates are expected as year-month-day whatever the sheet prints: 15/03/2024 is read with the day
// first and gives 2024-03-15, and "12 giugno 2023" gives 2023-06-12. The print date, although
// later, is not the revision date. The supplier is the text after its own label, not the heading
// of subsection 1.3, which also contains the word "fornitore".
TEST(Linguas, Identidade) {
  Verificar({
      {"it",
       CampoLido::kDataRevisao,
       {"Data di revisione : 15/03/2024", "Data di stampa : 02/04/2024"},
       "2024-03-15"},
      {"it",
       CampoLido::kDataRevisao,
       {"Versione 4.0", "Data di revisione: 12 giugno 2023"},
       "2023-06-12"},
      {"it",
       CampoLido::kFornecedor,
       {"1.3 Informazioni sul fornitore della scheda di dati di sicurezza",
        "Fornitore : Vernici Esempio S.p.A."},
       "Vernici Esempio S.p.A."},
  });
}

}  // namespace
}  // namespace kaldro::fds
