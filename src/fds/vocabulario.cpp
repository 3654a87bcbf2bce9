#include "fds/vocabulario.h"

#include <array>

namespace kaldro::fds {

namespace {

constexpr std::array<std::string_view, 12> kPalavrasDeSeccao = {
    "secção",  "seccao",  "secçao",  "seção",    "secao",     "sección",
    "seccion", "section", "rubrica", "rubrique", "abschnitt", "rubriek"};

// Palavras-chave dos títulos. Fichas compradas em Espanha são comuns em
// Portugal, as do Brasil escrevem "SEÇÃO", e os fornecedores europeus mandam
// as suas em francês, alemão ou neerlandês.
// clang-format off
constexpr Termo kTitulo1[] = {
    {"pt", "identifica"}, {"en", "identification"}, {"fr", "identification"}, {"de", "bezeichnung"},
    {"nl", "identificatie"}};
constexpr Termo kTitulo2[] = {
    {"pt", "perigo"}, {"en", "hazard"}, {"es", "peligro"}, {"fr", "dangers"}, {"de", "gefahren"},
    {"nl", "gevaren"}};
constexpr Termo kTitulo3[] = {
    {"pt", "composi"}, {"pt", "componente"}, {"en", "ingredient"}, {"fr", "composants"},
    {"de", "zusammensetzung"},
    {"de", "bestandteil"}, {"nl", "samenstelling"}};
constexpr Termo kTitulo4[] = {
    {"pt", "socorro"}, {"pt", "primeiros"}, {"en", "first aid"}, {"en", "first-aid"}, {"es", "primeros auxilios"},
    {"fr", "premiers secours"}, {"fr", "premiers soins"}, {"de", "erste hilfe"}, {"nl", "eerste hulp"},
    {"nl", "eerstehulp"}};
constexpr Termo kTitulo5[] = {
    {"pt", "incendio"}, {"en", "fire"}, {"fr", "incendie"}, {"de", "brandbekampfung"},
    {"nl", "brandbestrijding"}};
constexpr Termo kTitulo6[] = {
    {"pt", "fuga"}, {"pt", "derrame"}, {"pt", "vazamento"}, {"pt", "libertacao acidental"},
    {"en", "accidental release"}, {"es", "vertido accidental"}, {"es", "liberacion accidental"},
    {"fr", "dispersion accidentelle"}, {"fr", "deversement accidentel"}, {"de", "unbeabsichtigte freisetzung"},
    {"de", "unbeabsichtigter freisetzung"}, {"nl", "accidenteel vrijkomen"}};
constexpr Termo kTitulo7[] = {
    {"pt", "manuseamento"}, {"pt", "manuseio"}, {"pt", "armazenagem"}, {"en", "handling"},
    {"es", "manipulacion"}, {"es", "almacenamiento"}, {"fr", "manipulation"}, {"fr", "stockage"},
    {"fr", "entreposage"}, {"de", "handhabung"},
    {"de", "lagerung"}, {"nl", "hantering"}, {"nl", "opslag"}};
constexpr Termo kTitulo8[] = {
    {"pt", "exposicao"}, {"pt", "protecao individual"}, {"en", "exposure"}, {"es", "exposicion"},
    {"es", "proteccion individual"}, {"fr", "exposition"}, {"fr", "protection individuelle"},
    {"de", "expositionsbegrenzung"}, {"nl", "blootstelling"}};
constexpr Termo kTitulo9[] = {
    {"pt", "fisica"}, {"pt", "quimica"}, {"en", "physical"}, {"fr", "physiques"},
    {"fr", "physico"}, {"de", "physikalische"}, {"nl", "fysische"}};
constexpr Termo kTitulo10[] = {
    {"pt", "estabilidade"}, {"pt", "reactividade"}, {"pt", "reatividade"}, {"en", "stability"},
    {"en", "reactivity"},
    {"es", "estabilidad"}, {"es", "reactividad"}, {"fr", "stabilite"}, {"fr", "reactivite"},
    {"de", "stabilitat"}, {"de", "reaktivitat"}, {"nl", "stabiliteit"}, {"nl", "reactiviteit"}};
constexpr Termo kTitulo11[] = {
    {"pt", "toxicologica"}, {"en", "toxicological"}, {"en", "health hazard"}, {"fr", "toxicologiques"},
    {"de", "toxikologische"}, {"nl", "toxicologische"}};
constexpr Termo kTitulo12[] = {
    {"pt", "ecologica"}, {"en", "ecological"}, {"en", "ecotoxic"}, {"fr", "ecologiques"},
    {"de", "umweltbezogene"}, {"nl", "ecologische"}};
constexpr Termo kTitulo13[] = {
    {"pt", "eliminacao"}, {"pt", "residuo"}, {"en", "disposal"}, {"es", "eliminacion"},
    {"fr", "elimination"}, {"de", "entsorgung"}, {"nl", "verwijdering"}};
constexpr Termo kTitulo14[] = {{"pt", "transporte"}, {"en", "transport"}};
constexpr Termo kTitulo15[] = {
    {"pt", "regulament"}, {"pt", "legislacao"}, {"en", "regulatory"}, {"es", "reglamentaria"},
    {"fr", "reglementa"}, {"de", "rechtsvorschriften"}, {"nl", "wettelijke"}};
constexpr Termo kTitulo16[] = {
    {"pt", "outras informa"}, {"pt", "informacao adicional"}, {"en", "other information"},
    {"es", "otra informacion"}, {"es", "otras informaciones"}, {"fr", "autres informations"},
    {"de", "sonstige angaben"}, {"nl", "overige informatie"}};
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
constexpr Termo kRotulosNome[] = {
    {"pt", "nome comercial"},            {"pt", "nome do produto"},
    {"pt", "identificador do produto"},  {"pt", "designacao comercial"},
    {"pt", "denominacao comercial"},     {"pt", "nome da substancia"},
    {"pt", "nome da mistura"},
    {"en", "trade name or designation of the mixture"},
    {"en", "commercial product name"},   {"en", "product name"},
    {"en", "trade name"},                {"en", "product identifier"},
    {"en", "product description"},       {"en", "item reference"},
    {"es", "nombre comercial"},          {"es", "nombre del producto"},
    {"es", "identificador del producto"},
    {"fr", "nom du produit"},            {"fr", "nom commercial"},
    {"fr", "identificateur de produit"}, {"fr", "identificateur du produit"},
    {"de", "handelsname"},               {"de", "produktname"},
    {"de", "produktidentifikator"},
    {"nl", "handelsnaam"},               {"nl", "productnaam"},
    {"nl", "productidentificatie"}};

// Por ordem de confiança: a linha do estado físico antes da da forma, e esta
// antes da do aspeto (que diz também a cor).
constexpr Termo kRotulosEstado[] = {
    {"pt", "estado fisico"},   {"pt", "forma fisica"},   {"en", "physical state"},
    {"fr", "etat physique"},   {"de", "aggregatzustand"}, {"de", "zustand"},
    {"nl", "fysische toestand"}, {"nl", "aggregatietoestand"},
    {"pt", "forma"},           {"en", "form"},            {"fr", "forme"},
    {"de", "form"},            {"nl", "vorm"},
    {"pt", "aspeto"},          {"pt", "aspecto"},         {"en", "appearance"},
    {"es", "apariencia"},      {"fr", "aspect"},          {"de", "aussehen"},
    {"nl", "voorkomen"}};

constexpr Termo kRotulosEbulicao[] = {
    {"pt", "ebulicao"}, {"en", "boiling"}, {"es", "ebullicion"}, {"fr", "ebullition"},
    {"de", "siedepunkt"}, {"de", "siedebeginn"}, {"de", "siedebereich"}, {"nl", "kookpunt"},
    {"nl", "kooktraject"}, {"nl", "beginkookpunt"}};

constexpr Termo kRotulosInflamacao[] = {
    {"pt", "inflamacao"}, {"pt", "ponto de fulgor"}, {"en", "flash point"}, {"en", "flash pt"},
    {"en", "flashpoint"}, {"es", "inflamacion"}, {"fr", "point d'eclair"},
    {"fr", "point d’eclair"}, {"de", "flammpunkt"}, {"nl", "vlampunt"}};

constexpr Termo kRotulosDensidade[] = {
    {"pt", "densidade"}, {"pt", "massa volumica"}, {"pt", "massa especifica"},
    {"en", "density"}, {"en", "specific gravity"}, {"en", "specific grav"},
    {"en", "spec. grav"}, {"es", "densidad"}, {"fr", "densite"}, {"fr", "masse volumique"},
    {"de", "dichte"}, {"nl", "dichtheid"}, {"nl", "soortelijk gewicht"}};

constexpr Termo kExclusoesEbulicao[] = {
    {"pt", "decompo"}, {"es", "descompo"}, {"de", "zersetz"}, {"nl", "ontled"}};

constexpr Termo kExclusoesDensidade[] = {
    {"pt", "vapor"}, {"en", "vapour"}, {"fr", "vapeur"}, {"de", "dampf"}, {"nl", "damp"},
    {"en", "bulk"}, {"pt", "aparente"}, {"de", "schutt"}, {"fr", "apparente"},
    {"nl", "stort"}};

constexpr Termo kFrasesSemValor[] = {
    {"pt", "nao determinado"}, {"pt", "nao aplicavel"}, {"pt", "nao disponivel"},
    {"pt", "nao se aplica"},   {"pt", "dados nao disponiveis"}, {"pt", "nao ha dados"},
    {"pt", "desconhecid"},
    {"en", "not applicable"},  {"en", "not determined"}, {"en", "not available"},
    {"en", "no data available"}, {"en", "no information available"},
    {"en", "not established"}, {"en", "n.d"}, {"en", "n/a"}, {"en", "n/d"},
    {"es", "no aplicable"},    {"es", "no determinado"}, {"es", "no disponible"},
    {"es", "sin datos"},
    {"fr", "non disponible"},  {"fr", "sans objet"},   {"fr", "non applicable"},
    {"fr", "non determine"},
    {"de", "nicht bestimmt"},  {"de", "nicht anwendbar"}, {"de", "keine daten"},
    {"de", "nicht verfugbar"},
    {"nl", "niet bepaald"},    {"nl", "niet van toepassing"}, {"nl", "geen gegevens"}};

// Gás liquefeito primeiro: "gás liquefeito comprimido" é liquefeito. O
// aerossol conta como gás, como sempre contou na classificação.
constexpr TermoEstado kTermosEstado[] = {
    {"pt", "gas liquefeito", kGasLiquefeito}, {"es", "gas licuado", kGasLiquefeito},
    {"en", "liquefied", kGasLiquefeito},      {"fr", "gaz liquefie", kGasLiquefeito},
    {"de", "verflussigtes gas", kGasLiquefeito}, {"de", "verflussigt", kGasLiquefeito},
    {"nl", "vloeibaar gemaakt gas", kGasLiquefeito},
    {"pt", "aerossol", kGasoso},  {"en", "aerosol", kGasoso},
    {"pt", "liquido", kLiquido},  {"en", "liquid", kLiquido},   {"fr", "liquide", kLiquido},
    {"de", "flussig", kLiquido},  {"nl", "vloeibaar", kLiquido}, {"nl", "vloeistof", kLiquido},
    {"pt", "suspensao", kLiquido}, {"en", "suspension", kLiquido},
    {"pt", "gasoso", kGasoso},    {"pt", "gas", kGasoso},       {"en", "gaseous", kGasoso},
    {"fr", "gaz", kGasoso},       {"fr", "gazeux", kGasoso},    {"de", "gasformig", kGasoso},
    {"nl", "gasvormig", kGasoso},
    {"pt", "solido", kSolido},    {"en", "solid", kSolido},     {"fr", "solide", kSolido},
    {"de", "fest", kSolido},      {"nl", "vast", kSolido},      {"pt", "po", kSolido},
    {"en", "powder", kSolido},    {"fr", "poudre", kSolido},    {"de", "pulver", kSolido},
    {"nl", "poeder", kSolido},    {"es", "polvo", kSolido},     {"pt", "granulado", kSolido},
    {"en", "granules", kSolido},  {"en", "granular", kSolido},  {"pt", "cristal", kSolido},
    {"en", "crystal", kSolido},   {"en", "pellet", kSolido},    {"en", "pellets", kSolido},
    {"en", "flakes", kSolido},    {"pt", "escamas", kSolido},   {"en", "rods", kSolido},
    {"pt", "barras", kSolido},    {"en", "wax", kSolido},       {"pt", "cera", kSolido}};

constexpr Termo kTermosGasComprimido[] = {
    {"pt", "gas comprimido"}, {"es", "gas comprimido"}, {"en", "compressed gas"},
    {"fr", "gaz comprime"},   {"de", "verdichtetes gas"}, {"nl", "samengeperst gas"}};
// clang-format on

}  // namespace

std::span<const std::string_view> PalavrasDeSeccao() { return kPalavrasDeSeccao; }

std::span<const Termo> PalavrasTituloSeccao(int numero) {
  if (numero < 1 || numero > 16) {
    return {};
  }
  return kTitulos[static_cast<std::size_t>(numero)];
}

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
    case Campo::kNomeComercial:
    case Campo::kEstadoFisico:
    case Campo::kPontoInflamacao: return {};
  }
  return {};
}

std::span<const Termo> FrasesSemValor() { return kFrasesSemValor; }

std::span<const TermoEstado> TermosEstadoFisico() { return kTermosEstado; }

std::span<const Termo> TermosGasComprimido() { return kTermosGasComprimido; }

}  // namespace kaldro::fds
