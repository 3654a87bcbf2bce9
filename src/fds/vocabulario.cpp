/*
 * Keeps the vocabulary that label and title matching relies on and hands it out as read-only
 * spans. The tables sit in an unnamed namespace, and each public function maps an enumerator or a
 * section number to one of them, giving an empty span when nothing applies. Apart from
 * ContemTermo, which does the plain substring test, no function here looks at sheet text, so
 * callers choose a table and then search with it. Entries are compared byte for byte, so they must
 * already have the lower-case, accent-free form of the text they meet. The tables are compile-time
 * constants with static storage, so the spans stay valid for the whole run.
 */
#include "fds/vocabulario.h"

#include <array>

namespace kaldro::fds {

// Substring search without word boundaries, whatever the language tag: "perigo" is found in
// "identificacao dos perigos", but "form" would also be found in "informacao". Terms that must
// stand as whole words therefore need a stricter comparison by the caller. `n` has to be
// normalized beforehand, since "Perigo" with a capital does not match. An empty table or an empty
// text gives false.
bool ContemTermo(std::string_view n, std::span<const Termo> termos) {
  for (const Termo& t : termos) {
    // An empty term would be found at position 0 of any text and make the whole table match, so no
    // entry may have an empty text.
    if (n.find(t.texto) != std::string_view::npos) {
      return true;
    }
  }
  return false;
}

namespace {

// Unlike the term tables, these keep their accents, because they are compared with the raw
// heading; the first seven entries are the Portuguese and Spanish spellings, with accents kept,
// partly lost or gone. The size is written by hand: 13 must equal the number of entries, since a
// larger size would compile and leave empty words at the end.
constexpr std::array<std::string_view, 13> kPalavrasDeSeccao = {
    "secção",  "seccao",  "secçao",   "seção",     "secao",   "sección", "seccion",
    "section", "rubrica", "rubrique", "abschnitt", "rubriek", "sezione"};

// Palavras-chave dos títulos. Fichas compradas em Espanha são comuns em
// Portugal, as do Brasil escrevem "SEÇÃO", e os fornecedores europeus mandam
// as suas em francês, alemão, neerlandês ou italiano.
// clang-format off
constexpr Termo kTitulo1[] = {
    {"pt", "identifica"}, {"en", "identification"}, {"fr", "identification"}, {"de", "bezeichnung"},
    {"nl", "identificatie"}, {"it", "identificazione"}};
// "pericol" stops before the Italian ending so that "pericolo" and "pericoli" both match. The
// singular "perigo" likewise covers "perigos", and "hazard" covers "hazards".
constexpr Termo kTitulo2[] = {
    {"pt", "perigo"}, {"en", "hazard"}, {"es", "peligro"}, {"fr", "dangers"}, {"de", "gefahren"},
    {"nl", "gevaren"}, {"it", "pericol"}};
// The stem "composi" alone covers "composicao", "composicion" and "composition", which is why
// Spanish, English and French have no entry of their own for that word. Italian "composizione"
// contains it too.
constexpr Termo kTitulo3[] = {
    {"pt", "composi"}, {"pt", "componente"}, {"en", "ingredient"}, {"fr", "composants"},
    {"de", "zusammensetzung"},
    {"de", "bestandteil"}, {"nl", "samenstelling"}, {"it", "composizione"}};
// Hyphenated, spaced and joined spellings are separate entries because the comparison is literal:
// "first aid" does not match "first-aid measures", nor does "eerste hulp" match
// "eerstehulpmaatregelen".
constexpr Termo kTitulo4[] = {
    {"pt", "socorro"}, {"pt", "primeiros"}, {"en", "first aid"}, {"en", "first-aid"}, {"es", "primeros auxilios"},
    {"fr", "premiers secours"}, {"fr", "premiers soins"}, {"de", "erste hilfe"}, {"de", "erste-hilfe"},
    {"nl", "eerste hulp"}, {"nl", "eerstehulp"}, {"it", "primo soccorso"}};
// "incendio" serves Portuguese and Spanish, and French needs "incendie" because the last letter
// differs. "brandbekampfung" is the German word with its umlaut reduced to a plain vowel, the form
// the normalized title has.
constexpr Termo kTitulo5[] = {
    {"pt", "incendio"}, {"en", "fire"}, {"fr", "incendie"}, {"de", "brandbekampfung"},
    {"nl", "brandbestrijding"}, {"it", "antincendio"}};
// The two German entries differ by an "r" before the space, so neither contains the other and both
// inflections have to be listed. "fuga" also covers the plural "fugas". Multi-word terms need
// exactly one space between words in the text searched.
constexpr Termo kTitulo6[] = {
    {"pt", "fuga"}, {"pt", "derrame"}, {"pt", "vazamento"}, {"pt", "libertacao acidental"},
    {"en", "accidental release"}, {"es", "vertido accidental"}, {"es", "liberacion accidental"},
    {"fr", "dispersion accidentelle"}, {"fr", "deversement accidentel"}, {"de", "unbeabsichtigte freisetzung"},
    {"de", "unbeabsichtigter freisetzung"}, {"nl", "accidenteel vrijkomen"},
    {"it", "rilascio accidentale"}};
// One hit is enough, so a title does not need all its words here: "manuseio e armazenamento" is
// recognised through "manuseio" although "armazenamento" is not listed. "manuseamento" needs its
// own entry because it does not contain "manuseio".
constexpr Termo kTitulo7[] = {
    {"pt", "manuseamento"}, {"pt", "manuseio"}, {"pt", "armazenagem"}, {"en", "handling"},
    {"es", "manipulacion"}, {"es", "almacenamiento"}, {"fr", "manipulation"}, {"fr", "stockage"},
    {"fr", "entreposage"}, {"de", "handhabung"},
    {"de", "lagerung"}, {"nl", "hantering"}, {"nl", "opslag"}, {"it", "manipolazione"},
    {"it", "immagazzinamento"}};
// Endings decide how many entries are needed: "exposicao", "exposicion" and "exposition" share no
// full term, so each is listed. "expositionsbegrenzung" contains the French "exposition", which
// shows that a language tag does not limit where an entry matches.
constexpr Termo kTitulo8[] = {
    {"pt", "exposicao"}, {"pt", "protecao individual"}, {"en", "exposure"}, {"es", "exposicion"},
    {"es", "proteccion individual"}, {"fr", "exposition"}, {"fr", "protection individuelle"},
    {"de", "expositionsbegrenzung"}, {"nl", "blootstelling"}, {"it", "esposizione"},
    {"it", "protezione individuale"}};
// "fisica" and "quimica" also match their plurals, and "quimica" is found inside
// "fisico-quimicas". "physico" does the same for "physico-chimiques", where "physiques" would not
// be found.
constexpr Termo kTitulo9[] = {
    {"pt", "fisica"}, {"pt", "quimica"}, {"en", "physical"}, {"fr", "physiques"},
    {"fr", "physico"}, {"de", "physikalische"}, {"nl", "fysische"}, {"it", "fisiche"}};
// Portuguese has two spellings in use, with and without the "c", and "reatividade" is not a
// substring of "reactividade", so both are needed. German "stabilitat" and "reaktivitat" are
// written without their umlauts.
constexpr Termo kTitulo10[] = {
    {"pt", "estabilidade"}, {"pt", "reactividade"}, {"pt", "reatividade"}, {"en", "stability"},
    {"en", "reactivity"},
    {"es", "estabilidad"}, {"es", "reactividad"}, {"fr", "stabilite"}, {"fr", "reactivite"},
    {"de", "stabilitat"}, {"de", "reaktivitat"}, {"nl", "stabiliteit"}, {"nl", "reactiviteit"},
    {"it", "stabilita"}, {"it", "reattivita"}};
// Lists of different sections can match the same title: "health hazard" also contains "hazard"
// from section 2. A hit therefore confirms a number already read from the heading; it does not
// identify the section by itself.
constexpr Termo kTitulo11[] = {
    {"pt", "toxicologica"}, {"en", "toxicological"}, {"en", "health hazard"}, {"fr", "toxicologiques"},
    {"de", "toxikologische"}, {"nl", "toxicologische"}, {"it", "tossicologiche"}};
// "ecotoxic" covers both "ecotoxicity" and "ecotoxicological". The latter also contains
// "toxicological" from the section 11 list, another title that fits two numbers.
constexpr Termo kTitulo12[] = {
    {"pt", "ecologica"}, {"en", "ecological"}, {"en", "ecotoxic"}, {"fr", "ecologiques"},
    {"de", "umweltbezogene"}, {"nl", "ecologische"}, {"it", "ecologiche"}};
// Titles may speak of disposal or of the waste itself, so both ideas are listed; "residuo" also
// finds "residuos". "eliminacao", "eliminacion" and "elimination" differ at the end and do not
// cover one another.
constexpr Termo kTitulo13[] = {
    {"pt", "eliminacao"}, {"pt", "residuo"}, {"en", "disposal"}, {"es", "eliminacion"},
    {"fr", "elimination"}, {"de", "entsorgung"}, {"nl", "verwijdering"}, {"pt", "destinacao final"},
    {"it", "smaltimento"}};
// "transport" already covers French, German and the Portuguese and Spanish "transporte". Italian
// drops the first "n", so "trasporto" cannot be reached from it.
constexpr Termo kTitulo14[] = {
    {"pt", "transporte"}, {"en", "transport"}, {"nl", "vervoer"}, {"it", "trasporto"}};
// The stems leave the ending open: "regulament" finds "regulamentacao" and "regulamentar", and
// "reglementa" finds "reglementation" and "reglementaires". Spanish has an "a" in the middle,
// "reglamentaria", so the French stem does not reach it.
constexpr Termo kTitulo15[] = {
    {"pt", "regulament"}, {"pt", "legislacao"}, {"en", "regulatory"}, {"es", "reglamentaria"},
    {"fr", "reglementa"}, {"de", "rechtsvorschriften"}, {"nl", "wettelijke"}, {"nl", "regelgeving"},
    {"it", "regolamentazione"}};
// "outras informa" ends before the letters in which "informacao" and "informacoes" part. In
// Spanish the plural "s" falls in the middle of the phrase, so "otra informacion" is not contained
// in "otras informaciones" and both are listed.
constexpr Termo kTitulo16[] = {
    {"pt", "outras informa"}, {"pt", "informacao adicional"}, {"en", "other information"},
    {"es", "otra informacion"}, {"es", "otras informaciones"}, {"fr", "autres informations"},
    {"de", "sonstige angaben"}, {"nl", "overige informatie"}, {"it", "altre informazioni"}};
// clang-format on

constexpr std::array<std::span<const Termo>, 17> kTitulos = {
    std::span<const Termo>(),
    kTitulo1,
    kTitulo2,
    kTitulo3,
    kTitulo4,
    kTitulo5,
    kTitulo6,
    kTitulo7,
    kTitulo8,
    kTitulo9,
    kTitulo10,
    kTitulo11,
    kTitulo12,
    kTitulo13,
    kTitulo14,
    kTitulo15,
    kTitulo16,
};

// O identificador do produto da secção 1.1. Os rótulos mais compridos vêm
// antes dos que eles contêm ("trade name or designation of the mixture" antes
// de "trade name"): o resto de um rótulo nunca é o nome.
// clang-format off
constexpr Termo kRotulosNomeComponente[] = {
    {"pt", "nome"},        {"pt", "substancia"},  {"pt", "componente"}, {"pt", "ingrediente"},
    {"pt", "designacao"},  {"pt", "denominacao"}, {"es", "nombre"},     {"es", "sustancia"},
    {"en", "chemical name"}, {"en", "name"},      {"en", "substance"},  {"en", "component"},
    {"en", "ingredient"},  {"fr", "nom"},         {"de", "name"},       {"de", "stoff"},
    {"nl", "naam"},
};

// Three letters are safe as a label when compared as a whole word; as a substring "cas" would also
// turn up in "caso" or "casa". ContemTermo is thus the wrong test for this table.
constexpr Termo kRotulosCASComponente[] = {
    {"pt", "cas"}, {"es", "cas"}, {"en", "cas"}, {"fr", "cas"}, {"de", "cas"}, {"nl", "cas"},
};

// "conc" is the abbreviation used in narrow columns. Under whole-word comparison it does not match
// inside "concentration", so the two entries do not compete.
constexpr Termo kRotulosTeorComponente[] = {
    {"pt", "concentracao"}, {"pt", "teor"},          {"pt", "percentagem"}, {"pt", "conteudo"},
    {"es", "concentracion"}, {"es", "contenido"},    {"es", "porcentaje"},  {"en", "concentration"},
    {"en", "content"},      {"en", "percentage"},    {"en", "weight"},      {"en", "conc"},
    {"fr", "teneur"},       {"de", "konzentration"}, {"de", "gehalt"},      {"nl", "concentratie"},
};

// These are complete phrases, not stems, because what follows the label in the cell is taken as
// the name: a stem such as "nome comerc" would leave "ial" in front of it. The order matters as
// well, for instance "commercial product name" stands before the "product name" it contains. Put a
// new label ahead of any shorter one it includes.
constexpr Termo kRotulosNome[] = {
    {"pt", "nome comercial"},            {"pt", "nome do produto"},
    {"pt", "identificador do produto"},  {"pt", "designacao comercial"},
    {"pt", "denominacao comercial"},     {"pt", "nome da substancia"},
    {"pt", "nome da mistura"},           {"pt", "nome do material"},
    {"pt", "identificacao da substancia"}, {"pt", "identificacao da mistura"},
    {"en", "trade name or designation of the mixture"},
    {"en", "commercial product name"},   {"en", "product name"},
    {"en", "trade name"},                {"en", "product identifier"},
    {"en", "product description"},       {"en", "item reference"},
    {"en", "material name"},             {"en", "identification of the substance"},
    {"en", "identification of the mixture"},
    {"es", "nombre comercial"},          {"es", "nombre del producto"},
    {"es", "identificador del producto"}, {"es", "denominacion comercial"},
    {"fr", "nom du produit"},            {"fr", "nom commercial"},
    {"fr", "identificateur de produit"}, {"fr", "identificateur du produit"},
    {"fr", "designation commerciale"},
    {"de", "handelsname"},               {"de", "produktname"},
    {"de", "produktidentifikator"},      {"de", "produktbezeichnung"},
    {"nl", "handelsnaam"},               {"nl", "productnaam"},
    {"nl", "productidentificatie"},
    {"it", "nome commerciale"},          {"it", "denominazione commerciale"},
    {"it", "nome del prodotto"},         {"it", "identificatore del prodotto"}};

// Por ordem de confiança: a linha do estado físico antes da da forma, e esta
// antes da do aspeto (que diz também a cor).
constexpr Termo kRotulosEstado[] = {
    {"pt", "estado fisico"},   {"pt", "forma fisica"},   {"en", "physical state"},
    {"en", "physical form"},   {"fr", "etat physique"},  {"de", "aggregatzustand"},
    {"de", "physikalischer zustand"}, {"de", "zustand"},  {"nl", "fysische toestand"},
    {"nl", "fysieke toestand"}, {"nl", "aggregatietoestand"}, {"it", "stato fisico"},
    {"pt", "forma"},           {"en", "form"},            {"fr", "forme"},
    {"de", "form"},            {"nl", "vorm"},
    {"pt", "aspeto"},          {"pt", "aspecto"},         {"en", "appearance"},
    {"es", "apariencia"},      {"fr", "aspect"},          {"de", "aussehen"},
    {"nl", "voorkomen"},       {"it", "aspetto"}};

// One distinctive word per language is enough, since these labels count anywhere in the line:
// "ebulicao" finds "ponto de ebulicao" and "intervalo de ebulicao" alike. German and Dutch build
// compounds instead, so each compound is listed. Distillation ranges are read as boiling values
// too.
constexpr Termo kRotulosEbulicao[] = {
    {"pt", "ebulicao"}, {"en", "boiling"}, {"es", "ebullicion"}, {"fr", "ebullition"},
    {"de", "siedepunkt"}, {"de", "siedebeginn"}, {"de", "siedebereich"},
    {"de", "siedetemperatur"}, {"en", "distillation range"}, {"pt", "intervalo de destilacao"},
    {"pt", "faixa de destilacao"}, {"es", "intervalo de destilacion"},
    {"fr", "intervalle de distillation"}, {"de", "destillationsbereich"}, {"nl", "kookpunt"},
    {"nl", "kooktraject"}, {"nl", "beginkookpunt"}, {"it", "ebollizione"}};

// The French label appears with a straight apostrophe, a typographic one and none at all, because
// those are different bytes and the comparison is literal. "inflamacao" and "inflamacion" also
// occur in lines about flammability limits, so a hit here has to be checked against ExclusoesCampo
// for the same field.
constexpr Termo kRotulosInflamacao[] = {
    {"pt", "inflamacao"}, {"pt", "ponto de fulgor"}, {"en", "flash point"}, {"en", "flash pt"},
    {"en", "flashpoint"}, {"es", "inflamacion"}, {"fr", "point d'eclair"}, {"fr", "point eclair"},
    {"fr", "point d’eclair"}, {"de", "flammpunkt"}, {"nl", "vlampunt"},
    {"es", "punto de destello"}, {"it", "punto di infiammabilita"}};

// Specific gravity and specific weight count as density here, so a value found by these labels may
// come without a unit. "specific grav" and "spec. grav" catch shortened labels. The words are
// broad on purpose: "densidade do vapor" matches as well and is ruled out by kExclusoesDensidade.
constexpr Termo kRotulosDensidade[] = {
    {"pt", "densidade"}, {"pt", "massa volumica"}, {"pt", "massa especifica"},
    {"en", "density"}, {"en", "specific gravity"}, {"en", "specific grav"},
    {"en", "spec. grav"}, {"es", "densidad"}, {"fr", "densite"}, {"fr", "masse volumique"},
    {"de", "dichte"}, {"nl", "dichtheid"}, {"nl", "soortelijk gewicht"}, {"it", "densita"},
    {"it", "massa volumica"}, {"pt", "peso especifico"}, {"es", "gravedad especifica"},
    {"it", "peso specifico"}, {"nl", "soortelijke massa"}};

// "decompo" covers the Portuguese, English, French and Italian words for decomposition. Spanish
// has an extra "s", "descomposicion", which does not contain that stem and needs its own.
constexpr Termo kExclusoesEbulicao[] = {
    {"pt", "decompo"}, {"es", "descompo"}, {"de", "zersetz"}, {"nl", "ontled"}};

// Os limites de inflamabilidade ("Limites de inflamação: 2,6 – 12,8 % (V)")
// dizem concentrações no ar, não uma temperatura.
constexpr Termo kExclusoesInflamacao[] = {
    {"pt", "limite"}, {"en", "limit"}, {"de", "grenze"}, {"nl", "grens"}, {"pt", "explosiv"},
    {"en", "explosive"}, {"fr", "explosivit"}, {"de", "explosionsgrenze"}};

// Each entry names a density other than that of the substance itself: vapour, bulk, apparent or
// tapped. In "densidade do vapor" the label "densidade" matches and so does "vapor", and the
// second hit discards the line. "schutt" is the start of "Schüttdichte" once the umlaut is gone.
// "vapor" also serves Spanish and the American spelling, but "vapour" does not contain it.
constexpr Termo kExclusoesDensidade[] = {
    {"pt", "vapor"}, {"en", "vapour"}, {"fr", "vapeur"}, {"de", "dampf"}, {"nl", "damp"},
    {"en", "bulk"}, {"pt", "aparente"}, {"de", "schutt"}, {"fr", "apparente"},
    {"nl", "stort"}, {"it", "apparente"}, {"en", "apparent"}, {"en", "tapped"},
    {"de", "stampfdichte"}, {"fr", "vrac"}};

// "desconhecid" omits the gender ending, and "n.d" omits the last full stop so that "n.d." and
// "n.d" both match. Longer phrases such as "no data available" already contain "no data". Before
// adding a short entry, check that it cannot occur inside a real value, since a hit means the
// field has none.
constexpr Termo kFrasesSemValor[] = {
    {"pt", "nao determinado"}, {"pt", "nao aplicavel"}, {"pt", "nao disponivel"},
    {"pt", "nao se aplica"},   {"pt", "dados nao disponiveis"}, {"pt", "nao ha dados"},
    {"pt", "desconhecid"},     {"pt", "sem dados"},       {"pt", "sem informacao"},
    {"pt", "nao existe informacao"}, {"pt", "nao relevante"}, {"pt", "nao testado"},
    {"en", "not applicable"},  {"en", "not determined"}, {"en", "not available"},
    {"en", "no data available"}, {"en", "no information available"},
    {"en", "not established"}, {"en", "n.d"}, {"en", "n/a"}, {"en", "n/d"},
    {"en", "no data"},         {"en", "not relevant"},  {"en", "not tested"},
    {"en", "not known"},       {"en", "unknown"},
    {"es", "no aplicable"},    {"es", "no determinado"}, {"es", "no disponible"},
    {"es", "sin datos"},       {"es", "no hay datos"},  {"es", "no relevante"},
    {"es", "no procede"},      {"es", "sin informacion"}, {"es", "no existen datos"},
    {"fr", "non disponible"},  {"fr", "sans objet"},   {"fr", "non applicable"},
    {"fr", "non determine"},   {"fr", "non pertinent"}, {"fr", "non concerne"},
    {"fr", "pas de donnees"},  {"fr", "aucune donnee"},
    {"de", "nicht bestimmt"},  {"de", "nicht anwendbar"}, {"de", "keine daten"},
    {"de", "nicht verfugbar"}, {"de", "nicht zutreffend"}, {"de", "nicht relevant"},
    {"de", "keine angaben"},   {"de", "nicht gepruft"}, {"de", "entfallt"},
    {"nl", "niet bepaald"},    {"nl", "niet van toepassing"}, {"nl", "geen gegevens"},
    {"nl", "niet beschikbaar"}, {"nl", "niet relevant"}, {"nl", "geen informatie"},
    {"it", "non disponibile"}, {"it", "non applicabile"}, {"it", "non determinato"},
    {"it", "non pertinente"},  {"it", "nessun dato"}};

// Gás liquefeito primeiro: "gás liquefeito comprimido" é liquefeito. O
// aerossol conta como gás, como sempre contou na classificação.
constexpr TermoEstado kTermosEstado[] = {
    {"pt", "gas liquefeito", kGasLiquefeito}, {"es", "gas licuado", kGasLiquefeito},
    {"en", "liquefied", kGasLiquefeito},      {"fr", "gaz liquefie", kGasLiquefeito},
    {"de", "verflussigtes gas", kGasLiquefeito}, {"de", "verflussigt", kGasLiquefeito},
    {"nl", "vloeibaar gemaakt gas", kGasLiquefeito}, {"it", "gas liquefatto", kGasLiquefeito},
    {"pt", "aerossol", kGasoso},  {"en", "aerosol", kGasoso},
    {"pt", "liquido", kLiquido},  {"en", "liquid", kLiquido},   {"fr", "liquide", kLiquido},
    {"de", "flussig", kLiquido},  {"nl", "vloeibaar", kLiquido}, {"nl", "vloeistof", kLiquido},
    {"pt", "suspensao", kLiquido}, {"en", "suspension", kLiquido},
    {"pt", "gasoso", kGasoso},    {"pt", "gas", kGasoso},       {"en", "gaseous", kGasoso},
    {"fr", "gaz", kGasoso},       {"fr", "gazeux", kGasoso},    {"de", "gasformig", kGasoso},
    {"nl", "gasvormig", kGasoso},  {"it", "gassoso", kGasoso},
    {"pt", "solido", kSolido},    {"en", "solid", kSolido},     {"fr", "solide", kSolido},
    {"de", "fest", kSolido},      {"nl", "vast", kSolido},      {"pt", "po", kSolido},
    {"en", "powder", kSolido},    {"fr", "poudre", kSolido},    {"de", "pulver", kSolido},
    {"nl", "poeder", kSolido},    {"es", "polvo", kSolido},     {"it", "polvere", kSolido},     {"pt", "granulado", kSolido},
    {"en", "granules", kSolido},  {"en", "granular", kSolido},  {"pt", "cristal", kSolido},
    {"en", "crystal", kSolido},   {"en", "pellet", kSolido},    {"en", "pellets", kSolido},
    {"en", "flakes", kSolido},    {"pt", "escamas", kSolido},   {"en", "rods", kSolido},
    {"pt", "barras", kSolido},    {"en", "wax", kSolido},       {"pt", "cera", kSolido}};

// Whole phrases are required because "comprimido" alone also means a tablet in Portuguese, which
// is a solid. "gas liquefeito comprimido" does not contain "gas comprimido", since another word
// stands between the two, so a liquefied gas worded that way is not taken for a compressed one.
constexpr Termo kTermosGasComprimido[] = {
    {"pt", "gas comprimido"}, {"es", "gas comprimido"}, {"en", "compressed gas"},
    {"fr", "gaz comprime"},   {"de", "verdichtetes gas"}, {"nl", "samengeperst gas"}};

// A data da revisão tem muitos nomes; "date of issue/date of revision" diz as
// duas. A da edição só serve quando a ficha não dá a da revisão.
constexpr Termo kRotulosDataRevisao[] = {
    {"pt", "data de revisao"}, {"pt", "data da revisao"}, {"pt", "data revisao"},
    {"pt", "revisto em"},      {"pt", "revisao"},
    {"en", "revision date"},   {"en", "date of revision"}, {"en", "date revised"},
    {"en", "date reviewed"},   {"en", "revised on"},       {"en", "revised"},
    {"es", "fecha de revision"}, {"es", "fecha revision"}, {"es", "revisado el"},
    {"es", "revision"},
    {"fr", "date de revision"}, {"fr", "date de la revision"}, {"fr", "revise le"},
    {"fr", "mise a jour le"},   {"fr", "date de mise a jour"},
    {"de", "uberarbeitet am"}, {"de", "uberarbeitungsdatum"}, {"de", "datum der uberarbeitung"},
    {"de", "uberarbeitet"},    {"de", "revisionsdatum"},
    {"nl", "herzieningsdatum"}, {"nl", "datum herziening"}, {"nl", "herzien op"},
    {"nl", "revisiedatum"},
    {"it", "data di revisione"}, {"it", "data revisione"}, {"it", "data dell'ultima revisione"},
    {"it", "revisione del"},    {"it", "revisione"}};

// "issue date" is also the end of "previous issue date" in kRotulosSubstitui, so a match here does
// not prove that the date belongs to this edition. "date of previous issue" does not contain "date
// of issue", because the extra word splits the phrase.
constexpr Termo kRotulosDataEdicao[] = {
    {"pt", "data de emissao"}, {"pt", "data da emissao"}, {"pt", "data de edicao"},
    {"pt", "data da edicao"},
    {"en", "date of issue"},   {"en", "issue date"},       {"en", "issuing date"},
    {"en", "date issued"},
    {"es", "fecha de emision"}, {"es", "fecha de edicion"},
    {"fr", "date d'emission"}, {"fr", "date d’emission"}, {"fr", "date d'edition"},
    {"fr", "date de parution"},
    {"de", "ausgabedatum"},
    {"nl", "uitgiftedatum"},
    {"it", "data di emissione"}, {"it", "data di compilazione"}};

// "revisao n.º" and "revisao nº" announce a number, while plain "revisao" is a date label in
// kRotulosDataRevisao. A line such as "revisao n.º 4" thus matches both tables, and the number
// sign is what marks 4 as a version. The sign is written in two ways because the text is compared
// literally.
constexpr Termo kRotulosVersao[] = {
    {"pt", "numero da versao"}, {"pt", "n.º da versao"}, {"pt", "versao"},
    {"pt", "numero de revisao"}, {"pt", "revisao n.º"}, {"pt", "revisao nº"},
    {"en", "version number"},  {"en", "document version"}, {"en", "revision number"},
    {"en", "version"},
    {"es", "numero de version"}, {"es", "version"}, {"es", "numero de revision"},
    {"fr", "numero de version"}, {"fr", "version"},
    {"de", "versionsnummer"},  {"de", "version"},
    {"nl", "versienummer"},    {"nl", "versie"},
    {"it", "numero di versione"}, {"it", "versione"}};

// "Date de dernière parution", "Fecha de la última emisión": a edição antes
// desta, como a dizem as fichas da América do Norte.
constexpr Termo kRotulosSubstitui[] = {
    {"pt", "substitui a versao"}, {"pt", "substitui a edicao"}, {"pt", "substitui"},
    {"pt", "data da versao anterior"}, {"pt", "data da edicao anterior"},
    {"pt", "versao anterior"},  {"pt", "edicao anterior"},
    {"en", "date of previous issue"}, {"en", "previous issue date"},
    {"en", "date of previous revision"}, {"en", "previous revision date"},
    {"en", "supersedes date"}, {"en", "supersedes"}, {"en", "replaces"},
    {"en", "previous version"},
    {"es", "sustituye a la version"}, {"es", "sustituye a"}, {"es", "sustituye"},
    {"es", "reemplaza a"},     {"es", "reemplaza"}, {"es", "fecha de la ultima emision"},
    {"es", "version anterior"}, {"es", "edicion anterior"},
    {"fr", "remplace la version"}, {"fr", "remplace"}, {"fr", "date de derniere parution"},
    {"fr", "version precedente"}, {"fr", "edition precedente"},
    {"de", "ersetzt die version"}, {"de", "ersetzt version"}, {"de", "ersetzt"},
    {"de", "vorherige version"}, {"de", "vorige version"},
    {"nl", "vervangt versie"}, {"nl", "vervangt"}, {"nl", "vorige versie"},
    {"it", "sostituisce la versione"}, {"it", "sostituisce"}, {"it", "versione precedente"}};

// A empresa da secção 1.3; "company", "empresa" e "société" dizem-na também.
constexpr Termo kRotulosFornecedor[] = {
    {"pt", "fornecedor"},     {"pt", "fabricante"},   {"pt", "distribuidor"},
    {"pt", "empresa"},
    {"en", "supplier"},       {"en", "manufacturer"}, {"en", "distributed by"},
    {"en", "distributor"},    {"en", "company"},
    {"es", "proveedor"},      {"es", "distribuido por"},
    {"fr", "fournisseur"},    {"fr", "fabricant"},    {"fr", "distribue par"},
    {"fr", "societe"},
    {"de", "lieferant"},      {"de", "hersteller"},   {"de", "firma"},
    {"nl", "leverancier"},    {"nl", "fabrikant"},
    {"it", "fornitore"},      {"it", "produttore"},   {"it", "distributore"}};

// Most entries are stems: "print" covers "printed" and "printing", "impress" covers "impressao",
// and "erst" covers both "erste" and "erstellt". "erst" also occurs inside "hersteller", so test
// the words in front of the date label and not the whole line.
constexpr Termo kExclusoesDataRevisao[] = {
    {"pt", "impress"},  {"pt", "primeira"}, {"pt", "anterior"}, {"pt", "criacao"},
    {"en", "print"},    {"en", "first"},    {"en", "previous"}, {"en", "creation"},
    {"en", "supersede"},
    {"es", "impresion"}, {"es", "primera"}, {"es", "creacion"},
    {"fr", "imprim"},   {"fr", "premiere"}, {"fr", "precedente"},
    {"fr", "creation"},
    {"de", "druck"},    {"de", "erst"},     {"de", "vorherig"},
    {"nl", "afdruk"},   {"nl", "eerste"},   {"nl", "vorige"},
    {"it", "stampa"},   {"it", "prima"},    {"it", "precedente"}, {"it", "creazione"}};

// "empresa", "societe" and "company" are supplier labels, yet they also close the title of section
// 1. In "identification de la substance/du melange et de la societe" the label "societe" matches,
// but "substance" and "melange" show that no supplier name follows.
constexpr Termo kTitulosComEmpresa[] = {
    {"pt", "substancia"}, {"pt", "mistura"},  {"pt", "produto"},
    {"en", "substance"},  {"en", "mixture"},  {"en", "product"},  {"en", "undertaking"},
    {"es", "sustancia"},  {"es", "mezcla"},   {"es", "producto"},
    {"fr", "melange"},    {"fr", "produit"},
    {"de", "stoff"},      {"de", "gemisch"},  {"de", "produkt"},
    {"nl", "mengsel"},
    {"it", "sostanza"},   {"it", "miscela"},  {"it", "prodotto"}};

// Text shared by two languages has the same number in both, such as "dez" 12 and "okt" 10, so the
// month can be found without knowing the sheet's language. Keep that true when adding entries.
// Accents are dropped, hence "marco" and "marz", and abbreviations carry no full stop. "set",
// "out" and "may" are also ordinary words, so they make sense as months just within a date.
constexpr TermoMes kMeses[] = {
    {"pt", "janeiro", 1},   {"pt", "fevereiro", 2}, {"pt", "marco", 3},    {"pt", "abril", 4},
    {"pt", "maio", 5},      {"pt", "junho", 6},     {"pt", "julho", 7},    {"pt", "agosto", 8},
    {"pt", "setembro", 9},  {"pt", "outubro", 10},  {"pt", "novembro", 11}, {"pt", "dezembro", 12},
    {"pt", "fev", 2},       {"pt", "abr", 4},       {"pt", "ago", 8},      {"pt", "set", 9},
    {"pt", "out", 10},      {"pt", "dez", 12},
    {"es", "enero", 1},     {"es", "febrero", 2},   {"es", "marzo", 3},    {"es", "mayo", 5},
    {"es", "junio", 6},     {"es", "julio", 7},     {"es", "septiembre", 9}, {"es", "setiembre", 9},
    {"es", "octubre", 10},  {"es", "noviembre", 11}, {"es", "diciembre", 12},
    {"es", "ene", 1},       {"es", "dic", 12},
    {"en", "january", 1},   {"en", "february", 2},  {"en", "march", 3},    {"en", "april", 4},
    {"en", "may", 5},       {"en", "june", 6},      {"en", "july", 7},     {"en", "august", 8},
    {"en", "september", 9}, {"en", "october", 10},  {"en", "november", 11}, {"en", "december", 12},
    {"en", "jan", 1},       {"en", "feb", 2},       {"en", "mar", 3},      {"en", "apr", 4},
    {"en", "jun", 6},       {"en", "jul", 7},       {"en", "aug", 8},      {"en", "sep", 9},
    {"en", "sept", 9},      {"en", "oct", 10},      {"en", "nov", 11},     {"en", "dec", 12},
    {"fr", "janvier", 1},   {"fr", "fevrier", 2},   {"fr", "mars", 3},     {"fr", "avril", 4},
    {"fr", "mai", 5},       {"fr", "juin", 6},      {"fr", "juillet", 7},  {"fr", "aout", 8},
    {"fr", "septembre", 9}, {"fr", "octobre", 10},  {"fr", "novembre", 11}, {"fr", "decembre", 12},
    {"fr", "janv", 1},      {"fr", "fevr", 2},      {"fr", "avr", 4},      {"fr", "juil", 7},
    {"de", "januar", 1},    {"de", "februar", 2},   {"de", "marz", 3},     {"de", "juni", 6},
    {"de", "juli", 7},      {"de", "oktober", 10},  {"de", "dezember", 12}, {"de", "okt", 10},
    {"de", "dez", 12},
    {"nl", "januari", 1},   {"nl", "februari", 2},  {"nl", "maart", 3},    {"nl", "mei", 5},
    {"nl", "augustus", 8},  {"nl", "okt", 10},
    {"it", "gennaio", 1},   {"it", "febbraio", 2},  {"it", "aprile", 4},   {"it", "maggio", 5},
    {"it", "giugno", 6},    {"it", "luglio", 7},    {"it", "settembre", 9}, {"it", "ottobre", 10},
    {"it", "dicembre", 12}, {"it", "gen", 1},       {"it", "mag", 5},      {"it", "giu", 6},
    {"it", "lug", 7},       {"it", "ott", 10}};
// clang-format on

}  // namespace

// The array converts to a span over its 13 elements without copying; the same holds for the other
// accessors and their tables.
std::span<const std::string_view> PalavrasDeSeccao() { return kPalavrasDeSeccao; }

std::span<const Termo> PalavrasTituloSeccao(int numero) {
  // The check comes before the cast because a negative number would become a huge index. Any
  // number read from a heading can be passed: 0 or 17 gives an empty span, for which ContemTermo
  // answers false.
  if (numero < 1 || numero > 16) {
    return {};
  }
  // Slot 0 of kTitulos is an empty placeholder, so the section number is the index itself: 4 gives
  // kTitulo4. New tables must keep that alignment.
  return kTitulos[static_cast<std::size_t>(numero)];
}

// The switch has no default, so a compiler can warn when a new enumerator is left out. The final
// return is reached just by a value outside the enumeration.
std::span<const Termo> RotulosCampo(Campo campo) {
  switch (campo) {
    case Campo::kNomeComercial: return kRotulosNome;
    case Campo::kEstadoFisico: return kRotulosEstado;
    case Campo::kPontoEbulicao: return kRotulosEbulicao;
    case Campo::kPontoInflamacao: return kRotulosInflamacao;
    case Campo::kDensidade: return kRotulosDensidade;
  }
  return {};
}

std::span<const Termo> ExclusoesCampo(Campo campo) {
  switch (campo) {
    case Campo::kPontoEbulicao: return kExclusoesEbulicao;
    case Campo::kDensidade: return kExclusoesDensidade;
    case Campo::kPontoInflamacao: return kExclusoesInflamacao;
    // The name and the physical state have no competing quantity to rule out. Their empty span
    // makes an exclusion test false, so callers need no special case for them.
    case Campo::kNomeComercial:
    case Campo::kEstadoFisico: return {};
  }
  return {};
}

std::span<const Termo> FrasesSemValor() { return kFrasesSemValor; }

// Order matters to a reader that takes the first match: "vloeibaar gemaakt gas" contains
// "vloeibaar", a liquid, and "gas", a gas, and comes out as liquefied because its full phrase is
// listed earlier. Likewise "verflussigt" precedes "flussig".
std::span<const TermoEstado> TermosEstadoFisico() { return kTermosEstado; }

// Complements TermosEstadoFisico, whose "gas" entry yields kGasoso for a compressed gas and so
// does not show the compression.
std::span<const Termo> TermosGasComprimido() { return kTermosGasComprimido; }

// Unlike RotulosCampo, these labels belong to one component, so the same field can occur many
// times in a sheet.
std::span<const Termo> RotulosComponente(CampoComponente campo) {
  switch (campo) {
    case CampoComponente::kNome: return kRotulosNomeComponente;
    case CampoComponente::kCAS: return kRotulosCASComponente;
    case CampoComponente::kTeor: return kRotulosTeorComponente;
  }
  return {};
}

// Revision date and edition date come from separate tables, which lets the caller try the first
// and fall back on the second. An unknown value gives an empty span, that is, no label to find.
std::span<const Termo> RotulosIdentidade(CampoIdentidade campo) {
  switch (campo) {
    case CampoIdentidade::kDataRevisao: return kRotulosDataRevisao;
    case CampoIdentidade::kDataEdicao: return kRotulosDataEdicao;
    case CampoIdentidade::kVersao: return kRotulosVersao;
    case CampoIdentidade::kSubstitui: return kRotulosSubstitui;
    case CampoIdentidade::kFornecedor: return kRotulosFornecedor;
  }
  return {};
}

// Meant for the labels of kDataRevisao: a word such as "primeira" before "revisao" turns the date
// into that of another event.
std::span<const Termo> ExclusoesDataRevisao() { return kExclusoesDataRevisao; }

std::span<const Termo> TitulosComEmpresa() { return kTitulosComEmpresa; }

// Several entries lead to the same month, so the table goes from name to number and cannot be
// indexed by month.
std::span<const TermoMes> MesesDoAno() { return kMeses; }

}  // namespace kaldro::fds
