#include "fds/componentes.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include <re2/re2.h>

#include "comum/caixa.h"
#include "comum/numeros.h"
#include "comum/texto.h"
#include "fds/normalizar.h"
#include "fds/recorte.h"
#include "fds/vocabulario.h"

namespace kaldro::fds {

namespace {

// Grupo 1: o que vem colado antes ("605-" de um número índice 605-010-00-4),
// que faz do resto um pedaço de outro identificador e não um CAS.
const RE2& PadraoCAS() {
  static const RE2 kCAS(R"(\b((?:\d+\s*-\s*)?)(\d{2,7})\s*-\s*(\d{2})\s*-\s*(\d)\b)");
  return kCAS;
}

// Número com a forma de CAS na forma canónica, sem os zeros à esquerda que
// algumas bases de dados acrescentam ("0000928-96-1" é o 928-96-1), ou vazio
// quando é parte de um número índice ou CE, ou sobra menos de dois algarismos.
std::string CASDaCorrespondencia(const re2::StringPiece* g) {
  if (!g[1].empty()) {
    return {};
  }
  std::string_view primeiro = Vista(g[2]);
  primeiro.remove_prefix(std::min(primeiro.find_first_not_of('0'), primeiro.size()));
  if (primeiro.size() < 2) {
    return {};
  }
  return casCanonico(primeiro, Vista(g[3]), Vista(g[4]));
}

// Chama `fn` com cada CAS da linha (forma canónica, ainda sem verificar o
// algarismo de controlo) e onde começa e acaba na linha, em bytes.
void ParaCadaCAS(
    std::string_view texto,
    const std::function<bool(std::string cas, std::size_t inicio, std::size_t fim)>& fn) {
  ParaCadaCorrespondencia(texto, PadraoCAS(), [&](const re2::StringPiece* g) {
    std::string cas = CASDaCorrespondencia(g);
    if (cas.empty()) {
      return true;
    }
    const std::size_t inicio = static_cast<std::size_t>(g[2].data() - texto.data());
    const std::size_t fim = static_cast<std::size_t>(g[0].data() + g[0].size() - texto.data());
    return fn(std::move(cas), inicio, fim);
  });
}

// Sinal de um limite: "<", "≤", e as formas escritas com dois caracteres
// (">=", "=<") que muitas fichas usam em vez dos símbolos.
#define KALDRO_SINAL R"((?:[<>]\s?=|=\s?[<>]|[<>≤≥]))"
#define KALDRO_NUMERO R"(\d+(?:[.,]\d+)?)"

// Grupos 1 e 2: os limites de baixo (com o sinal) e de cima, com um traço,
// "a", "à", "to", "bis" ou "tot" entre os dois; grupos 3 e 4: os mesmos, quando só o sinal do
// limite de cima os separa (">= 10,0 < 15,0 %"), e então o de baixo também
// tem sinal, para que o último algarismo de um CAS não passe por limite.
const RE2& PadraoIntervalo() {
  static const RE2 kIntervalo("(" KALDRO_SINAL "?\\s*" KALDRO_NUMERO
                              ")\\s*(?:[-–—]|a|à|to|bis|tot)\\s*" KALDRO_SINAL
                              "?\\s*(" KALDRO_NUMERO ")\\s*%|(" KALDRO_SINAL "\\s*" KALDRO_NUMERO
                              ")\\s*" KALDRO_SINAL "\\s*(" KALDRO_NUMERO ")\\s*%");
  return kIntervalo;
}

const RE2& PadraoPercentagem() {
  static const RE2 kPercentagem("(" KALDRO_SINAL "?)\\s*(" KALDRO_NUMERO ")\\s*%");
  return kPercentagem;
}

void AcrescentarUnico(std::vector<std::string>& lista, std::unordered_set<std::string>& vistos,
                      std::string valor) {
  if (vistos.insert(valor).second) {
    lista.push_back(std::move(valor));
  }
}

std::string Maiusculas(std::string_view s) {
  std::string r(s);
  for (char& c : r) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 32);
    }
  }
  return r;
}

}  // namespace

namespace {

// Algarismo que o OCR trocou por uma letra parecida (O→0, l/I/|→1, Z→2, S→5),
// ou 0 quando o carácter não é nenhum deles.
char AlgarismoOCR(char c) {
  switch (c) {
    case 'O':
    case 'o': return '0';
    case 'l':
    case 'I':
    case '|': return '1';
    case 'Z': return '2';
    case 'S': return '5';
    default: return (c >= '0' && c <= '9') ? c : 0;
  }
}

// Código lido pelo padrão tolerante ao OCR, já com os algarismos corrigidos, ou
// vazio quando não é um código plausível: uma correção exige pelo menos um
// algarismo verdadeiro e a família certa (H2xx, H3xx, H4xx; EUH0xx, EUH2xx,
// EUH4xx), para que uma palavra como "HISS" nunca passe por código.
std::string CorrigirCodigoOCR(std::string_view codigo) {
  const bool eu = codigo.starts_with("EU");
  // "H2O2" é a fórmula do peróxido de hidrogénio, não um H202 mal lido.
  if (codigo.starts_with("H2O")) {
    return {};
  }
  std::string r(eu ? "EUH" : "H");
  std::size_t k = eu ? 3 : 1;
  int verdadeiros = 0;
  for (std::size_t n = 0; n < 3; ++n, ++k) {
    char d = AlgarismoOCR(codigo[k]);
    if (d == 0) {
      return {};
    }
    verdadeiros += (codigo[k] >= '0' && codigo[k] <= '9') ? 1 : 0;
    r.push_back(d);
  }
  const char familia = r[eu ? 3 : 1];
  const bool plausivel = eu ? (familia == '0' || familia == '2' || familia == '4')
                            : (familia == '2' || familia == '3' || familia == '4');
  // Escrito só com algarismos, o código fica como está; a família só se
  // verifica quando alguma letra foi lida como algarismo.
  if (verdadeiros < 3 && (verdadeiros == 0 || !plausivel)) {
    return {};
  }
  r.append(codigo.substr(k));
  return r;
}

}  // namespace

// Verdadeiro quando o código (em maiúsculas) é uma advertência que existe: o
// número dentro das séries do CLP e do SGH, e letras no fim só onde as há
// (H350i, H360FD, H361fd, EUH201A, EUH209A). Um número de catálogo com a
// forma de código ("Halocarbon 452B H452B" no rodapé de cada página) não é
// uma frase de perigo.
bool CodigoExistente(std::string_view codigo) {
  const bool eu = codigo.starts_with("EU");
  const std::string_view numero = codigo.substr(eu ? 3 : 1, 3);
  const std::string_view sufixo = codigo.substr(eu ? 6 : 4);
  const int n = (numero[0] - '0') * 100 + (numero[1] - '0') * 10 + (numero[2] - '0');
  if (eu) {
    return sufixo.empty() || (sufixo == "A" && (n == 201 || n == 209));
  }
  if (!sufixo.empty()) {
    return (n == 350 && sufixo == "I") ||
           (n == 360 && (sufixo == "F" || sufixo == "D" || sufixo == "FD" || sufixo == "DF")) ||
           (n == 361 && (sufixo == "F" || sufixo == "D" || sufixo == "FD"));
  }
  static constexpr std::pair<int, int> kSeries[] = {
      {200, 211}, {220, 232}, {240, 242}, {250, 252}, {260, 261}, {270, 272},
      {280, 284}, {290, 290}, {300, 305}, {310, 320}, {330, 336}, {340, 341},
      {350, 351}, {360, 362}, {370, 373}, {400, 402}, {410, 413}, {420, 420},
  };
  for (const auto& [de, ate] : kSeries) {
    if (n >= de && n <= ate) {
      return true;
    }
  }
  return false;
}

// Códigos H e EUH. Além dos escritos direito, lê os que o OCR estragou dentro
// das três posições de algarismos ("EUHO66", "H3l9", "HZ25"): a correção só se
// aplica a essas posições, nunca ao prefixo nem ao sufixo de letras.
std::vector<FraseLida> LerFrasesH(std::string_view texto) {
  // Há fichas que separam o prefixo dos algarismos ("H 225", "EUH 066"): com
  // o espaço, só algarismos verdadeiros.
  static const RE2 kFraseH(R"(\b((?:EU)?H(?:[0-9OolIZS|]{3}| \d{3})[A-Za-z]{0,2})\b)");
  std::vector<FraseLida> lidas;
  std::unordered_set<std::string> vistos;
  ParaCadaCorrespondencia(texto, kFraseH, [&](const re2::StringPiece* g) {
    std::string escrito(Vista(g[1]));
    std::erase(escrito, ' ');
    std::string codigo = Maiusculas(CorrigirCodigoOCR(escrito));
    if (codigo.empty() || !CodigoExistente(codigo) || !vistos.insert(codigo).second) {
      return true;
    }
    FraseLida f;
    f.linha = LinhaEm(texto, static_cast<std::size_t>(g[1].data() - texto.data()));
    if (Maiusculas(escrito) != codigo) {
      f.escrita = std::string(Vista(g[1]));
    }
    f.codigo = std::move(codigo);
    lidas.push_back(std::move(f));
    return true;
  });
  return lidas;
}

std::vector<std::string> extrairFrasesH(std::string_view texto) {
  std::vector<std::string> codigos;
  for (FraseLida& f : LerFrasesH(texto)) {
    codigos.push_back(std::move(f.codigo));
  }
  return codigos;
}

std::string normalizarClasse(std::string_view classe) {
  std::string unido = CompactarEspacos(classe);
  std::string saida;
  saida.reserve(unido.size());
  for (std::size_t k = 0; k < unido.size(); ++k) {
    if (unido[k] == ' ' && k + 1 < unido.size() && unido[k + 1] == '.') {
      continue;
    }
    saida.push_back(unido[k]);
  }
  return saida;
}

namespace {

// Classes de perigo escritas por extenso (português, espanhol, inglês, francês,
// alemão, neerlandês e italiano) e a abreviatura CLP que lhes corresponde. A categoria
// (ou tipo, ou divisão) vem depois do nome, na mesma linha, a seguir a
// "categoria"/"category"/"catégorie"/"Kategorie"/"cat."/"tipo"/"type"; as
// fichas dos EUA põem-na numa coluna à direita, longe do nome.
struct ClasseExtenso {
  const char* padrao;    // sobre o texto normalizado; grupo 1 = categoria, quando há
  const char* prefixo;   // abreviatura sem a categoria
  bool com_via = false;  // a toxicidade aguda diz a via, que decide a categoria do anexo I
};

const std::vector<ClasseExtenso>& ClassesExtenso() {
  // Entre o nome e a categoria: qualquer coisa na mesma linha, até à coluna da categoria.
#define KALDRO_CAT(alternativas) \
  R"((?:)" alternativas R"()[^\n]{0,120}?\b(?:categoria|category|categorie|kategorie|cat\.?)\s*)"
#define KALDRO_AQUATICO                                                                         \
  R"((?:perigoso para o ambiente aquatico|peligroso para el medio ambiente acuatico|)"          \
  R"(hazardous to the aquatic environment|dangereux pour le milieu aquatique|)"                 \
  R"(danger pour le milieu aquatique|gewassergefahrdend|gevaarlijk voor het aquatisch milieu|)" \
  R"(pericoloso per l'ambiente acquatico))"
#define KALDRO_PRESSAO                                                        \
  R"(\b(?:gases sob pressao|gas(?:es)? a presion|gas(?:es)? under pressure|)" \
  R"(gaz sous pression|gase unter druck|gassen onder druk|gas sotto pressione))"
  static const std::vector<ClasseExtenso> kClasses = {
      {KALDRO_CAT(
           R"(toxicidade aguda|toxicidad aguda|acute (?:inhalation |oral |dermal )?)"
           R"(toxicity|toxicite aigue|akute toxizitat|acute toxiciteit|tossicita acuta)") R"(([1-4])\b)",
       "Acute Tox. ", true},
      {KALDRO_CAT(R"(liquidos? inflamave(?:l|is)|liquidos? inflamables?|flammable liquids?|)"
                  R"(liquides? inflammables?|entzundbare flussigkeiten|ontvlambare vloeistof|)"
                  R"(liquid[oi] infiammabil[ei])") R"(([1-3])\b)",
       "Flam. Liq. "},
      {KALDRO_CAT(
           R"(gas(?:es)? inflamave(?:l|is)|gas(?:es)? inflamables?|flammable gas(?:es)?|)"
           R"(gaz inflammables?|entzundbare gase|ontvlambare gassen|gas infiammabil[ei])") R"(([12])\b)",
       "Flam. Gas "},
      {KALDRO_CAT(
           R"(aerossol(?:is)? inflamave(?:l|is)|aerossois inflamaveis|aerosol(?:es)? inflamables?|)"
           R"(flammable aerosols?|aerosols? inflammables?|entzundbare aerosole|)"
           R"(ontvlambare aerosolen|aerosol infiammabil[ei])") R"(([12])\b)",
       "Aerosol "},
      // O nome que o SGH e o CLP dão desde 2019: "Aerosols, Category 1".
      {R"(\baerosols?\W{0,4}(?:category|categorie|kategorie|categoria)\s*([12])\b)", "Aerosol "},
      {KALDRO_CAT(
           R"(gas(?:es)? comburentes?|gases oxidantes|oxidi[sz]ing gas(?:es)?|)"
           R"(gaz comburants?|oxidierende gase|oxiderende gassen|gas comburent[ei])") R"((1)\b)",
       "Ox. Gas "},
      {KALDRO_CAT(R"(liquidos? comburentes?|liquidos? oxidantes|oxidi[sz]ing liquids?|)"
                  R"(liquides? comburants?|oxidierende flussigkeiten|oxiderende vloeistoffen|)"
                  R"(liquid[oi] comburent[ei])") R"(([1-3])\b)",
       "Ox. Liq. "},
      {KALDRO_CAT(R"(solidos? comburentes?|solidos? oxidantes|oxidi[sz]ing solids?|)"
                  R"(solides? comburants?|matieres solides comburantes|oxidierende feststoffe|)"
                  R"(oxiderende vaste stoffen|solid[oi] comburent[ei])") R"(([1-3])\b)",
       "Ox. Sol. "},
      {KALDRO_CAT(R"(liquidos? piroforicos?|pyrophoric liquids?|liquides? pyrophoriques?|)"
                  R"(pyrophore flussigkeiten|pyrofore vloeistoffen)") R"((1)\b)",
       "Pyr. Liq. "},
      {KALDRO_CAT(R"(solidos? piroforicos?|pyrophoric solids?|solides? pyrophoriques?|)"
                  R"(pyrophore feststoffe|pyrofore vaste stoffen)") R"((1)\b)",
       "Pyr. Sol. "},
      {KALDRO_CAT(
           R"((?:toxicidade para orgaos-alvo especificos|toxicidad especifica en determinados organos|)"
           R"(specific target organ toxicity|toxicite specifique pour certains organes cibles|)"
           R"(spezifische zielorgan-toxizitat|specifieke doelorgaantoxiciteit|)"
           R"(tossicita specifica per organi bersaglio)[^\n]{0,40}?)"
           R"((?:exposi(?:cao|cion) unica|single exposure|exposition unique|)"
           R"(einmalige exposition|eenmalige blootstelling|esposizione singola))") R"(([1-3])\b)",
       "STOT SE "},
      {KALDRO_CAT(
           KALDRO_AQUATICO
           R"([^\n]{0,30}?(?:agud[oa]|acute|aigu|akut|acuut|acuta)|)"
           R"(acute aquatic toxicity|aquatic acute toxicity|toxicite aquatique aigue)") R"((1)\b)",
       "Aquatic Acute "},
      {KALDRO_CAT(KALDRO_AQUATICO
                  R"([^\n]{0,30}?(?:cronic[oa]|chronic|long-term|chronique|chronisch|cronica)|)"
                  R"(chronic aquatic toxicity|aquatic chronic toxicity|)"
                  R"(toxicite aquatique chronique)") R"(([1-4])\b)",
       "Aquatic Chronic "},
      {KALDRO_CAT(
           R"((?:em contacto com a agua,? libertam gases inflamaveis|en contacto con el agua desprenden gases inflamables|)"
           R"(in contact with water,? (?:emit|release)s? flammable gas|)"
           R"(au contact de l'eau,? degagent des gaz inflammables|)"
           R"(in beruhrung mit wasser entzundbare gase|in contact met water ontvlambare gassen))") R"(([1-3])\b)",
       "Water-react. "},
      {R"(\b(?:explosivos? instave(?:l|is)|explosivos? inestables?|unstable explosives?|)"
       R"(explosifs? instables?|instabile explosivstoffe)\b())",
       "Unst. Expl."},
      {R"(\b(?:explosivos?|explosives?|explosifs?|explosivstoffe),?[^\n]{0,20}?)"
       R"(\b(?:divis(?:ao|ion)|unterklasse)\s*(1\.[1-6])\b)",
       "Expl. "},
      {R"(\b(?:autorreativ|autorreactiv|self-reactive|autoreactiv|selbstzersetzlich)[^\n]{0,40}?)"
       R"(\b(?:tipo|type|typ)\s*([a-f])\b)",
       "Self-react. "},
      {R"(\b(?:peroxidos? organicos?|organic peroxides?|peroxydes? organiques?|)"
       R"(organische peroxide)[^\n]{0,40}?\b(?:tipo|type|typ)\s*([a-f])\b)",
       "Org. Perox. "},
      // Gases sob pressão com a forma escrita: a liquefeita decide as entradas dos gases
      // liquefeitos mesmo quando a linha do estado físico só diz "gás".
      {KALDRO_PRESSAO R"([^\n]{0,30}?\b(?:liquefeito refrigerado|licuado refrigerado|)"
                      R"(refrigerated liquefied|liquefie refrigere|tiefgekuhlt verflussigt|)"
                      R"(gekoeld vloeibaar gemaakt)\b())",
       "Press. Gas (Ref. Liq.)"},
      {KALDRO_PRESSAO R"([^\n]{0,30}?\b(?:liquefeito|licuado|liquefied|liquefie|verflussigt|)"
                      R"(vloeibaar gemaakt|liquefatto)\b())",
       "Press. Gas (Liq.)"},
      {KALDRO_PRESSAO R"(\b())", "Press. Gas"},
  };
#undef KALDRO_PRESSAO
#undef KALDRO_AQUATICO
#undef KALDRO_CAT
  return kClasses;
}

// A via de exposição escrita com uma toxicidade aguda ("Toxicidade aguda -
// Inalação Categoria 2", "Acute Inhalation Toxicity - Dusts and Mists
// Category 3"), como o CLP a nomeia, ou vazio.
std::string_view ViaDaToxicidade(std::string_view normalizado) {
  static const RE2 kInalacao(R"(inal|inhal|einatm|inadem)");
  static const RE2 kCutanea(R"(cutane|derm|\bskin\b|\bpeau\b|\bhaut\b|\bhuid\b)");
  static const RE2 kOral(R"(\boral|ingest|verschluck|\boraal)");
  const re2::StringPiece texto(normalizado.data(), normalizado.size());
  if (RE2::PartialMatch(texto, kInalacao)) {
    return " (inalação)";
  }
  if (RE2::PartialMatch(texto, kCutanea)) {
    return " (cutânea)";
  }
  if (RE2::PartialMatch(texto, kOral)) {
    return " (oral)";
  }
  return {};
}

// A via de uma abreviatura de toxicidade aguda, pelo que a segue na mesma
// linha até ao ";" seguinte: a frase H ao lado ("Acute Tox. 2 H330": H30x
// oral, H31x cutânea, H33x inalação) ou a via escrita ("Acute Tox. 4
// (Inhalation)"). Vazio quando não há nenhuma.
std::string_view ViaAoLadoDaClasse(std::string_view resto) {
  resto = resto.substr(0, std::min<std::size_t>(resto.size(), 60));
  resto = resto.substr(0, std::min(resto.find('\n'), resto.find(';')));
  const std::string n = Normalizar(resto);
  static const RE2 kFrase(R"(\bh3([013])[0-2]\b)");
  std::string via;
  if (RE2::PartialMatch(n, kFrase, &via)) {
    return via == "0" ? " (oral)" : via == "1" ? " (cutânea)" : " (inalação)";
  }
  return ViaDaToxicidade(n);
}

// A forma de um gás sob pressão escrita logo a seguir à abreviatura ("Press.
// Gas (Liq.)", "Press. Gas (Ref. liq.)", "(Comp.)", "(Diss.)"), ou vazio.
std::string_view FormaDoGasSobPressao(std::string_view resto) {
  static const RE2 kForma(R"(^\s*\(\s*(ref\.?\s*liq|liq|comp|diss))");
  const std::string n = Normalizar(resto.substr(0, std::min<std::size_t>(resto.size(), 20)));
  std::string forma;
  if (!RE2::PartialMatch(n, kForma, &forma)) {
    return {};
  }
  if (forma.starts_with("ref")) {
    return " (Ref. Liq.)";
  }
  return forma == "liq" ? " (Liq.)" : forma == "comp" ? " (Comp.)" : " (Diss.)";
}

struct ClasseNoTexto {
  std::size_t posicao;
  std::size_t fim;
  std::string classe;
};

// Verdadeiro quando outra classe achada cobre esta por inteiro: "gases
// inflamáveis, categoria 1" dentro de "em contacto com a água libertam gases
// inflamáveis, categoria 1" é a classe maior, não um gás inflamável.
bool DentroDeOutra(const ClasseNoTexto& c, const std::vector<ClasseNoTexto>& todas) {
  return std::any_of(todas.begin(), todas.end(), [&](const ClasseNoTexto& o) {
    return o.posicao <= c.posicao && c.fim <= o.fim && o.fim - o.posicao > c.fim - c.posicao;
  });
}

// Classes escritas por extenso, como abreviaturas canónicas, pela ordem no texto.
std::vector<ClasseNoTexto> ProcurarClassesExtenso(std::string_view texto) {
  static const std::vector<std::unique_ptr<RE2>> kPadroes = [] {
    std::vector<std::unique_ptr<RE2>> padroes;
    for (const ClasseExtenso& c : ClassesExtenso()) {
      padroes.push_back(std::make_unique<RE2>(c.padrao));
    }
    return padroes;
  }();
  const std::string n = Normalizar(texto);
  std::vector<ClasseNoTexto> achadas;
  for (std::size_t k = 0; k < kPadroes.size(); ++k) {
    const ClasseExtenso& classe = ClassesExtenso()[k];
    ParaCadaCorrespondencia(n, *kPadroes[k], [&](const re2::StringPiece* g) {
      std::string categoria(Vista(g[1]));
      for (char& c : categoria) {
        c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
      }
      if (classe.com_via) {
        categoria += ViaDaToxicidade(Vista(g[0]));
      }
      const auto inicio = static_cast<std::size_t>(g[0].data() - n.data());
      achadas.push_back({inicio, inicio + g[0].size(), classe.prefixo + categoria});
      return true;
    });
  }
  std::vector<ClasseNoTexto> maiores;
  for (const ClasseNoTexto& c : achadas) {
    if (!DentroDeOutra(c, achadas)) {
      maiores.push_back(c);
    }
  }
  std::stable_sort(
      maiores.begin(), maiores.end(),
      [](const ClasseNoTexto& a, const ClasseNoTexto& b) { return a.posicao < b.posicao; });
  return maiores;
}

}  // namespace

std::vector<std::string> extrairClasses(std::string_view texto) {
  static const RE2 kClasse(
      R"((?i)\b(Unst\.?\s*Expl\.?|Expl\.?\s*1\.[123456]|Flam\.?\s*Gas\s*[12]|Flam\.?\s*Aerosol\s*[12]|Aerosol\s*[12]|Ox\.?\s*Gas\s*1|Flam\.?\s*Liq\.?\s*[123]|Self-?react\.?\s*[A-F]+|Org\.?\s*Perox\.?\s*[A-F]+|Pyr\.?\s*(?:Liq|Sol)\.?\s*1|Ox\.?\s*(?:Liq|Sol)\.?\s*[123]|Acute\s*Tox\.?\s*[1-4]|STOT\s*SE\s*[123]|Aquatic\s*Acute\s*1|Aquatic\s*Chronic\s*[1-4]|Water-?react\.?\s*[123]|Press\.?\s*Gas)\b)");
  std::vector<std::string> classes;
  std::unordered_set<std::string> vistas;
  ParaCadaCorrespondencia(texto, kClasse, [&](const re2::StringPiece* g) {
    std::string classe = normalizarClasse(Vista(g[0]));
    const std::size_t fim = static_cast<std::size_t>(g[0].data() - texto.data()) + g[0].size();
    if (Normalizar(classe).starts_with("acute")) {
      classe += ViaAoLadoDaClasse(texto.substr(fim));
    } else if (Normalizar(classe).starts_with("press")) {
      classe += FormaDoGasSobPressao(texto.substr(fim));
    }
    AcrescentarUnico(classes, vistas, std::move(classe));
    return true;
  });
  // Uma ficha que escreve as classes por extenso ("Toxicidade aguda
  // (cutânea), categoria 1") diz o mesmo que a abreviatura; muitas misturam
  // as duas formas na 2.1 ("Press. Gas (Liq.) H280" e "Toxicidade aguda -
  // Inalação Categoria 2 H330"), e a classe por extenso conta também. A que
  // repete uma abreviatura já lida (com ou sem a via) não se junta.
  const std::size_t abreviaturas = classes.size();
  for (ClasseNoTexto& c : ProcurarClassesExtenso(texto)) {
    const std::string base = c.classe.substr(0, c.classe.find(" ("));
    const bool repetida = std::any_of(
        classes.begin(), classes.begin() + abreviaturas,
        [&](const std::string& a) { return IguaisSemCaixa(a.substr(0, a.find(" (")), base); });
    if (!repetida) {
      AcrescentarUnico(classes, vistas, std::move(c.classe));
    }
  }
  // "Gases sob pressão" sem forma, ao lado da mesma classe com a forma, não diz mais nada.
  const bool com_forma = std::any_of(classes.begin(), classes.end(), [](const std::string& c) {
    return c.starts_with("Press. Gas (");
  });
  if (com_forma) {
    std::erase(classes, std::string("Press. Gas"));
  }
  return classes;
}

std::string casCanonico(std::string_view g1, std::string_view g2, std::string_view g3) {
  std::string cas;
  cas.reserve(g1.size() + g2.size() + g3.size() + 2);
  cas.append(g1).append("-").append(g2).append("-").append(g3);
  return cas;
}

std::string PrimeiroCAS(std::string_view texto) {
  std::string primeiro;
  ParaCadaCAS(texto, [&](std::string cas, std::size_t, std::size_t) {
    primeiro = std::move(cas);
    return false;
  });
  return primeiro;
}

namespace {

// Verdadeiro quando `t` é só um CAS na forma canónica ("64-17-5": de 2 a 7
// algarismos sem zero à esquerda, 2 e 1, separados por hífenes), que é o
// primeiro CAS dele tal como está.
bool FormaCanonicaDeCAS(std::string_view t) {
  const auto algarismos = [&](std::size_t desde, std::size_t n) {
    return std::all_of(t.begin() + static_cast<std::ptrdiff_t>(desde),
                       t.begin() + static_cast<std::ptrdiff_t>(desde + n),
                       [](char c) { return c >= '0' && c <= '9'; });
  };
  if (t.size() < 7 || t.size() > 12 || t[0] == '0') {
    return false;
  }
  const std::size_t primeiro = t.size() - 5;
  return algarismos(0, primeiro) && t[primeiro] == '-' && algarismos(primeiro + 1, 2) &&
         t[primeiro + 3] == '-' && algarismos(primeiro + 4, 1);
}

}  // namespace

bool ValidarCAS(std::string_view texto) {
  // Quem valida cada CAS de uma linha já o tem na forma canónica: procurá-lo
  // outra vez pelo padrão daria o mesmo.
  const std::string cas = FormaCanonicaDeCAS(texto) ? std::string(texto) : PrimeiroCAS(texto);
  if (cas.empty()) {
    return false;
  }
  int soma = 0;
  int posicao = 1;
  for (std::size_t k = cas.size() - 2; k-- > 0;) {
    if (cas[k] != '-') {
      soma += (cas[k] - '0') * posicao;
      ++posicao;
    }
  }
  return soma % 10 == cas.back() - '0';
}

double parseNum(std::string_view texto) {
  std::string_view s = AparaConjunto(texto, U"<>≤≥= ");
  std::string t(Aparar(s));
  std::replace(t.begin(), t.end(), ',', '.');
  return LerDouble(t).value_or(0);
}

namespace {

// Uma concentração fora de 0–100 % ("≥ 920 %") é um número mal lido, não a
// percentagem do componente.
bool Plausivel(const Percentagem& p) {
  return p.minimo >= 0 && p.minimo <= p.maximo && p.maximo <= 100;
}

// Limite escrito por extenso ("less than 1 %", "menos de 5 %"), trocado pelo
// sinal, e o "%" com a base da percentagem à frente ("wt%", "wt. %", "Gew.-%"),
// trocado pelo "%" só, para que as mesmas regras os leiam.
std::string SinaisPorExtenso(std::string_view texto) {
  static const RE2 kPercentagemComBase(R"((?i)\b(?:wt|gew)\.?\s*-?\s*%)");
  static const RE2 kMenor(
      R"((?i)\b(?:less than|lower than|below|up to|menos de|menor que|inferior a|moins de)\s*)");
  static const RE2 kMaior(
      R"((?i)\b(?:more than|greater than|above|mais de|más de|mayor que|superior a|plus de)\s*)");
  std::string r(texto);
  RE2::GlobalReplace(&r, kMenor, "<");
  RE2::GlobalReplace(&r, kMaior, ">");
  RE2::GlobalReplace(&r, kPercentagemComBase, "%");
  return r;
}

// Um limite de concentração específico, impresso ao lado da classificação
// ("Skin Corr. 1B; H314: C ≥ 5 %"), diz a partir de que teor a classificação
// vale, não quanto há do componente.
bool LimiteEspecifico(std::string_view antes) {
  static const RE2 kC(R"((?:^|[^\w.])C\s*$)");
  return RE2::PartialMatch(antes, kC);
}

// A primeira percentagem que não é um limite específico: um intervalo, senão
// um valor com ou sem sinal.
Percentagem ProcurarPercentagem(std::string_view original) {
  const std::string texto = SinaisPorExtenso(original);
  std::optional<Percentagem> achada;
  ParaCadaCorrespondencia(texto, PadraoIntervalo(), [&](const re2::StringPiece* m) {
    if (LimiteEspecifico(std::string_view(texto.data(), m[0].data() - texto.data()))) {
      return true;
    }
    // Um intervalo escrito ao contrário ("60 - 40 %") é o mesmo intervalo.
    const bool traco = !m[1].empty();
    const double a = parseNum(Vista(m[traco ? 1 : 3]));
    const double b = parseNum(Vista(m[traco ? 2 : 4]));
    achada = Percentagem{true, std::min(a, b), std::max(a, b)};
    return false;
  });
  if (!achada) {
    ParaCadaCorrespondencia(texto, PadraoPercentagem(), [&](const re2::StringPiece* m) {
      if (LimiteEspecifico(std::string_view(texto.data(), m[0].data() - texto.data()))) {
        return true;
      }
      const double v = parseNum(Vista(m[2]));
      const std::string_view s = Vista(m[1]);
      if (Contem(s, "<") || Contem(s, "≤")) {
        achada = Percentagem{true, 0, v};
      } else if (Contem(s, ">") || Contem(s, "≥")) {
        achada = Percentagem{true, v, 100};
      } else {
        achada = Percentagem{true, v, v};
      }
      return false;
    });
  }
  if (!achada || !Plausivel(*achada)) {
    return {};
  }
  return *achada;
}

}  // namespace

Percentagem extrairPercentagem(std::string_view texto) { return ProcurarPercentagem(texto); }

std::string extrairNomeComponente(std::string_view linha, std::string_view cas) {
  static const RE2 kRotulo(
      R"((?i)\b(?:n\.?[ºo°]?\s*)?(?:CAS|CE|EC|EINECS|INDEX|REACH)\b[:.\s\-]*)");
  static const RE2 kNumeroCE(R"(\d{3}-\d{3}-\d)");
  static const RE2 kParentesesVazios(R"([(\[]\s*[)\]])");
  std::string_view parte = linha;
  if (!cas.empty()) {
    re2::StringPiece m[2];
    const re2::StringPiece entrada(linha.data(), linha.size());
    if (PadraoCAS().Match(entrada, 0, linha.size(), RE2::UNANCHORED, m, 2)) {
      parte = linha.substr(0, static_cast<std::size_t>(m[0].data() - linha.data()));
    }
  }
  std::string nome(parte);
  for (const RE2* padrao :
       {&kRotulo, &kNumeroCE, &PadraoIntervalo(), &PadraoPercentagem(), &kParentesesVazios}) {
    RE2::GlobalReplace(&nome, *padrao, " ");
  }
  std::string compacto = CompactarEspacos(nome);
  std::string_view limpo = AparaConjunto(Aparar(compacto), U" .:;,-–|");
  return limpo.size() >= 3 ? std::string(limpo) : std::string();
}

namespace {

// Os códigos de `a` e depois os de `b` ainda não presentes, cada um uma vez.
std::vector<std::string> uniao(const std::vector<std::string>& a,
                               const std::vector<std::string>& b) {
  std::vector<std::string> r;
  std::unordered_set<std::string> vistos;
  for (const auto* lista : {&a, &b}) {
    for (const std::string& codigo : *lista) {
      AcrescentarUnico(r, vistos, codigo);
    }
  }
  return r;
}

// Junta `novo` ao registo já guardado com o mesmo CAS, pelas regras de
// dedupComponentes. Falso quando as frases H juntas passaram o máximo e foram cortadas.
bool JuntarRepetido(Componente& guardado, const Componente& novo) {
  if (guardado.Nome.empty()) {
    guardado.Nome = novo.Nome;
  }
  if (!guardado.TemPerc && novo.TemPerc) {
    guardado.TemPerc = true;
    guardado.PercMin = novo.PercMin;
    guardado.PercMax = novo.PercMax;
  }
  if (!novo.FrasesH.empty()) {
    guardado.FrasesH = uniao(guardado.FrasesH, novo.FrasesH);
  }
  if (guardado.FrasesH.size() > kMaximoFrasesComponente) {
    guardado.FrasesH.resize(kMaximoFrasesComponente);
    return false;
  }
  return true;
}

// Lista de componentes com um registo por CAS, pela ordem da primeira ocorrência.
// O índice por CAS mantém a junção linear no número de ocorrências.
class ListaPorCAS {
 public:
  // Falso quando o CAS é novo e a lista já está cheia (o registo não entra).
  bool Juntar(Componente c, std::size_t maximo) {
    auto it = indice_.find(c.CAS);
    if (it != indice_.end()) {
      if (!JuntarRepetido(lista_[it->second], c)) {
        frases_cortadas_ = true;
      }
      return true;
    }
    if (lista_.size() >= maximo) {
      return false;
    }
    indice_.emplace(c.CAS, lista_.size());
    lista_.push_back(std::move(c));
    return true;
  }
  std::vector<Componente> Tirar() { return std::move(lista_); }
  bool FrasesCortadas() const { return frases_cortadas_; }

 private:
  std::vector<Componente> lista_;
  bool frases_cortadas_ = false;
  std::unordered_map<std::string, std::size_t> indice_;
};

}  // namespace

std::vector<Componente> dedupComponentes(const std::vector<Componente>& lista) {
  ListaPorCAS r;
  for (const Componente& c : lista) {
    r.Juntar(c, lista.size());
  }
  return r.Tirar();
}

namespace {

// Verdadeiro se a linha tem algum número com a forma de CAS e dígito de controlo válido.
bool TemCAS(std::string_view linha) {
  if (linha.find('-') == std::string_view::npos) {
    return false;
  }
  bool tem = false;
  ParaCadaCAS(linha, [&](std::string cas, std::size_t, std::size_t) {
    tem = ValidarCAS(cas);
    return !tem;
  });
  return tem;
}

// Linha bruta guardada no registo: aparada e, numa linha anormalmente longa,
// cortada num limite de carácter (a linha inteira está no PDF).
std::string LinhaBrutaDe(std::string_view linha) {
  std::string_view aparada = Aparar(linha);
  if (aparada.size() <= kMaximoLinhaBruta) {
    return std::string(aparada);
  }
  std::size_t corte = kMaximoLinhaBruta;
  while (corte > 0 && (static_cast<unsigned char>(aparada[corte]) & 0xC0) == 0x80) {
    --corte;
  }
  return std::string(aparada.substr(0, corte)) + "…";
}

// Há uma coluna de concentração com o "%" no cabeçalho ("Concentração (%)",
// "% m/m"): um "%" que não segue um número, numa linha sem CAS.
bool TemColunaPercentagem(const std::vector<std::string_view>& linhas) {
  static const RE2 kSinalSolto(R"((?:^|[^\d\s])\s*%)");
  for (std::string_view linha : linhas) {
    if (linha.find('%') != std::string_view::npos && !TemCAS(linha) &&
        RE2::PartialMatch(linha, kSinalSolto)) {
      return true;
    }
  }
  return false;
}

// Intervalo ou valor com sinal sem "%" ("20 – < 25", "30-50", "< 1"), lido
// só numa coluna cujo cabeçalho tem o "%". Os identificadores (CE, índice,
// registo REACH) são apagados antes, para que "200-578-6" não passe por
// intervalo; números colados a letras ("C9-11") não contam.
Percentagem ProcurarSemSinal(std::string_view texto, std::size_t* inicio) {
  static const RE2 kIdentificador(R"(\d+(?:\s*-\s*[0-9A-Za-z]+){2,})");
  static const RE2 kIntervalo("(?:^|[^\\w.,/\\-–—=<>])(" KALDRO_SINAL "?\\s*" KALDRO_NUMERO
                              ")\\s*[-–—]\\s*(" KALDRO_SINAL "?\\s*" KALDRO_NUMERO
                              ")(?:$|[^\\w.,/\\-–—])");
  static const RE2 kComSinal("(?:^|[^\\w.,/\\-–—=<>])(" KALDRO_SINAL ")\\s*(" KALDRO_NUMERO
                             ")(?:$|[^\\w.,/\\-–—])");
  *inicio = std::string_view::npos;
  std::string limpo(texto);
  ParaCadaCorrespondencia(texto, kIdentificador, [&](const re2::StringPiece* g) {
    std::size_t p = static_cast<std::size_t>(g[0].data() - texto.data());
    std::fill(limpo.begin() + static_cast<std::ptrdiff_t>(p),
              limpo.begin() + static_cast<std::ptrdiff_t>(p + g[0].size()), ' ');
    return true;
  });
  re2::StringPiece m[3];
  const re2::StringPiece entrada(limpo);
  Percentagem p;
  if (kIntervalo.Match(entrada, 0, limpo.size(), RE2::UNANCHORED, m, 3)) {
    p = {true, parseNum(Vista(m[1])), parseNum(Vista(m[2]))};
  } else if (kComSinal.Match(entrada, 0, limpo.size(), RE2::UNANCHORED, m, 3)) {
    std::string_view s = Vista(m[1]);
    double v = parseNum(Vista(m[2]));
    p = (Contem(s, "<") || Contem(s, "≤")) ? Percentagem{true, 0, v} : Percentagem{true, v, 100};
  } else {
    return {};
  }
  if (!Plausivel(p)) {
    return {};
  }
  *inicio = static_cast<std::size_t>(m[1].data() - limpo.data());
  return p;
}

// O componente que só diz ser o resto ("água — resto", "q.s.p. 100") não tem
// percentagem própria e não a pede às vizinhas.
bool DizResto(std::string_view linha) {
  const std::string n = Normalizar(linha);
  for (std::string_view palavra : {"resto", "restante", "balance", "remainder", "q.s.p", "qsp",
                                   "ad 100", "hasta 100", "ate 100", "c.s.p"}) {
    if (Contem(n, palavra)) {
      return true;
    }
  }
  return false;
}

// Percentagem de um componente numa tabela de uma linha por componente: a da
// própria linha do CAS, ou a de uma célula cujo "%" ou limite superior passou
// para a linha seguinte numa coluna estreita ("≥ 90 - < 95" / "%"): a célula
// de baixo junta-se à de cima que começa na mesma coluna. A linha de cima é de
// outro componente e nunca empresta.
Percentagem PercentagemDaLinha(std::string_view linha, std::string_view seguinte,
                               std::size_t fim_cas, bool coluna_percentagem) {
  // Primeiro o que vem depois do CAS: antes dele está o nome, que pode trazer
  // uma distribuição sua ("Álcoois (C12 70 %, C14 30 %)"). A célula do nome só
  // conta quando a linha não tem colunas.
  const std::vector<Celula> celulas = CelulasDaLinha(linha);
  Percentagem p = extrairPercentagem(linha.substr(std::min(fim_cas, linha.size())));
  if (!p.encontrada) {
    const std::size_t depois_do_nome = celulas.size() > 1 ? celulas[1].inicio : std::size_t{0};
    p = extrairPercentagem(linha.substr(std::min(depois_do_nome, linha.size())));
  }
  if (p.encontrada || DizResto(linha)) {
    return p;
  }
  const std::vector<Celula> abaixo = CelulasDaLinha(seguinte);
  std::vector<std::string> textos;  // o de cada célula, com o das de baixo
  for (const Celula& cima : celulas) {
    std::string& texto = textos.emplace_back(cima.texto);
    for (const Celula& baixo : abaixo) {
      if (cima.coluna <= baixo.coluna + 1 && baixo.coluna <= cima.coluna + 1) {
        texto.append(" ").append(baixo.texto);
      }
    }
  }
  // A célula do nome (com o que continua por baixo) não dá o teor.
  const std::size_t primeira = (celulas.size() > 1 && celulas[0].inicio < fim_cas) ? 1 : 0;
  for (std::size_t k = primeira; k < textos.size(); ++k) {
    if (Percentagem q = extrairPercentagem(textos[k]); q.encontrada) {
      return q;
    }
  }
  if (!coluna_percentagem) {
    return {};
  }
  // Sem "%": só depois do CAS, porque antes dele está o nome, onde "C10-13" é química.
  for (std::size_t k = 0; k < celulas.size(); ++k) {
    if (celulas[k].inicio < fim_cas) {
      continue;
    }
    std::size_t inicio = 0;
    if (Percentagem q = ProcurarSemSinal(textos[k], &inicio); q.encontrada) {
      return q;
    }
  }
  // Texto sem colunas (OCR, espaços simples): o que vem depois do CAS na
  // mesma célula ("… 98-01-1 Carc. 2; H351 >=1-<5").
  if (std::size_t inicio = 0; celulas.size() == 1 && fim_cas < linha.size()) {
    return ProcurarSemSinal(linha.substr(fim_cas), &inicio);
  }
  return {};
}

// Troço de uma linha que parece classificação de perigo, e não nome.
bool PareceClassificacao(std::string_view troco) {
  static const RE2 kClassificacao(
      R"((?i)\b(?:Skin|Eye|Resp|Carc|Muta|Repr|Lact|Asp|STOT|Acute|Aquatic|Flam|Ox|Press|Expl|Self-?react|Org|Pyr|Met|Water-?react|Aerosol|Nota|Note)\b|\b(?:EU)?H\d{3}|:\s*$)");
  return RE2::PartialMatch(troco, kClassificacao);
}

// Coluna (em caracteres) do primeiro carácter não branco, ou npos.
std::size_t ColunaInicial(std::string_view linha) {
  std::size_t i = linha.find_first_not_of(" \t");
  return i == std::string_view::npos ? i : ContarCaracteres(linha.substr(0, i));
}

// Nome que continua nas linhas de baixo, na coluna do nome ("Hidrocarbonetos,
// C9-C11, n-alcanos," / "isoalcanos, cíclicos"). Uma linha continua o nome
// quando começa na mesma coluna, acaba antes da coluna do CAS, não é
// classificação, e o nome está visivelmente a meio (termina em vírgula, hífen,
// barra, parêntese aberto ou conjunção) ou a linha começa por minúscula.
std::string NomeContinuado(std::string_view linha, const std::vector<std::string_view>& linhas,
                           std::size_t i, std::size_t coluna_cas, std::size_t byte_cas) {
  static const RE2 kMeio(R"((?:[,\-/(]|\b(?:e|and|y|de|of|com|with))$)");
  const std::size_t coluna_nome = ColunaInicial(linhas[i]);
  std::string nome(Aparar(linha.substr(0, byte_cas)));
  if (std::size_t intervalo = nome.find("  "); intervalo != std::string::npos) {
    nome.resize(intervalo);
  }
  for (std::size_t j = i + 1; j < linhas.size() && j <= i + 2; ++j) {
    std::string_view l = linhas[j];
    const std::size_t coluna = ColunaInicial(l);
    if (coluna == std::string_view::npos || TemCAS(l) || coluna + 1 < coluna_nome ||
        coluna > coluna_nome + 1) {
      break;
    }
    std::string_view troco = Aparar(l);
    if (std::size_t intervalo = troco.find("  "); intervalo != std::string_view::npos) {
      troco = troco.substr(0, intervalo);
    }
    if (coluna + ContarCaracteres(troco) > coluna_cas || PareceClassificacao(troco)) {
      break;
    }
    const unsigned char primeiro = static_cast<unsigned char>(troco.front());
    const bool minuscula = (primeiro >= 'a' && primeiro <= 'z') || primeiro == '(';
    if (!minuscula && !RE2::PartialMatch(nome, kMeio)) {
      break;
    }
    nome.append(" ").append(troco);
  }
  return nome;
}

// Cabeçalho de uma tabela de composição com uma coluna de teor ("%",
// "Conc. [%]", "Concentración (% w/w)", "Weight %"): as células dos
// componentes que ficam por baixo dessa coluna são o teor, mesmo sem "%".
struct CabecalhoTeor {
  std::size_t linha = 0;
  std::vector<std::pair<std::size_t, std::size_t>> colunas;  // [início, fim) em caracteres
  std::size_t teor = 0;                                      // índice da coluna do teor
};

std::size_t FimDaCelula(const Celula& c) { return c.coluna + ContarCaracteres(c.texto); }

std::optional<CabecalhoTeor> LerCabecalhoTeor(std::string_view linha, std::size_t i) {
  static const RE2 kTeor(
      R"((?:^|[\s(\[])%|^(?:conc\b|concentra|teor\b|contenido\b|gehalt\b|teneur\b|percent|porcentaje|percentagem))");
  const std::vector<Celula> celulas = CelulasDaLinha(linha);
  if (celulas.size() < 2) {
    return std::nullopt;
  }
  CabecalhoTeor c;
  c.linha = i;
  std::optional<std::size_t> teor;
  for (const Celula& celula : celulas) {
    // Uma linha "rótulo : valor" não é cabeçalho; um título de coluna é curto.
    if (celula.texto.ends_with(':') || celula.texto.size() > 40 || TemCAS(celula.texto)) {
      return std::nullopt;
    }
    if (!teor && RE2::PartialMatch(Normalizar(celula.texto), kTeor)) {
      teor = c.colunas.size();
    }
    c.colunas.emplace_back(celula.coluna, FimDaCelula(celula));
  }
  if (!teor) {
    return std::nullopt;
  }
  c.teor = *teor;
  return c;
}

// Coluna do cabeçalho por baixo da qual a célula está: a que ela sobrepõe
// mais, ou, sem sobreposição, a mais próxima.
std::size_t ColunaDaCelula(const CabecalhoTeor& cab, const Celula& celula) {
  const std::size_t x = celula.coluna;
  const std::size_t y = std::max(FimDaCelula(celula), x + 1);
  std::size_t melhor = 0;
  long melhor_medida = 0;
  for (std::size_t k = 0; k < cab.colunas.size(); ++k) {
    const auto [a, b] = cab.colunas[k];
    // Sobreposição (positiva) ou distância (negativa), em caracteres.
    const long medida = static_cast<long>(std::min(b, y)) - static_cast<long>(std::max(a, x));
    if (k == 0 || medida > melhor_medida) {
      melhor = k;
      melhor_medida = medida;
    }
  }
  return melhor;
}

// Texto das células da linha que estão na coluna `coluna` do cabeçalho.
std::string TextoNaColuna(const CabecalhoTeor& cab, std::string_view linha, std::size_t coluna) {
  std::string texto;
  for (const Celula& celula : CelulasDaLinha(linha)) {
    if (ColunaDaCelula(cab, celula) == coluna) {
      texto.append(texto.empty() ? "" : " ").append(celula.texto);
    }
  }
  return texto;
}

// Teor escrito sozinho numa célula da coluna do teor: "20.9", "40-60",
// ">= 25 - <= 50", "> 10 – < 25", "≥ 99 %", com uma chamada "*" no fim.
Percentagem LerTeorDaCelula(std::string_view celula) {
  static const RE2 kTeor("\\s*(" KALDRO_SINAL ")?\\s*(" KALDRO_NUMERO
                         ")\\s*%?\\s*(?:(?:(?:[-–—]|to|a|à|bis|tot)\\s*(" KALDRO_SINAL
                         ")?|(" KALDRO_SINAL "))\\s*(" KALDRO_NUMERO ")\\s*%?)?\\s*\\**\\s*");
  const std::string texto = SinaisPorExtenso(celula);
  re2::StringPiece s1, n1, s2, s3, n2;
  if (!RE2::FullMatch(texto, kTeor, &s1, &n1, &s2, &s3, &n2)) {
    return {};
  }
  const double a = parseNum(Vista(n1));
  Percentagem p;
  if (!n2.empty()) {
    const double b = parseNum(Vista(n2));
    p = {true, std::min(a, b), std::max(a, b)};
  } else if (Contem(Vista(s1), "<") || Contem(Vista(s1), "≤")) {
    p = {true, 0, a};
  } else if (Contem(Vista(s1), ">") || Contem(Vista(s1), "≥")) {
    p = {true, a, 100};
  } else {
    p = {true, a, a};
  }
  return Plausivel(p) ? p : Percentagem{};
}

// Célula de teor a meio: o resto (o limite de cima) está na linha de baixo.
bool TeorIncompleto(std::string_view texto) {
  static const RE2 kAMeio("(?:[-–—]|\\bto|\\ba|" KALDRO_SINAL ")\\s*$");
  return RE2::PartialMatch(texto, kAMeio);
}

// Tudo o que os CAS de uma mesma linha partilham: a janela, a percentagem, as
// frases H e o nome dependem da linha e das vizinhas, não do CAS. Calcular isto
// uma vez por linha mantém a extração linear numa linha com milhares de CAS.
class LeitorLinhas {
 public:
  explicit LeitorLinhas(std::string_view texto)
      : linhas_(DividirLinhas(texto)),
        tem_cas_(linhas_.size(), -1),
        usadas_(linhas_.size(), false),
        coluna_percentagem_(TemColunaPercentagem(linhas_)) {
    for (std::size_t i = 0; i < linhas_.size(); ++i) {
      if (std::optional<CabecalhoTeor> c = LerCabecalhoTeor(linhas_[i], i)) {
        cabecalhos_.push_back(std::move(*c));
      }
    }
  }

  std::size_t Tamanho() const { return linhas_.size(); }
  std::string_view Linha(std::size_t i) const { return linhas_[i]; }

  // Registo-modelo da linha i (sem CAS), partilhado pelos CAS que ela tiver.
  // `inicio_cas` e `fim_cas` delimitam (em bytes) o primeiro CAS válido da linha.
  Componente Modelo(std::size_t i, std::string_view cas, std::size_t inicio_cas,
                    std::size_t fim_cas) {
    std::string_view linha = linhas_[i];
    // Vizinhas que trazem um CAS seu pertencem a outro componente. Só as
    // vizinhas sem CAS podem completar a linha.
    std::string_view anterior = (i > 0 && !LinhaTemCAS(i - 1)) ? linhas_[i - 1] : "";
    std::string_view seguinte =
        (i + 1 < linhas_.size() && !LinhaTemCAS(i + 1)) ? linhas_[i + 1] : "";
    Componente c;
    c.LinhaBruta = LinhaBrutaDe(linha);
    if (LerRegisto(i, c)) {
      CortarFrases(c);
      return c;
    }
    // O nome acaba no primeiro número com forma de CAS da linha, seja qual for o
    // CAS: é o mesmo para todos os da linha.
    c.Nome = extrairNomeComponente(LinhaDoNome(i), cas);
    if (!c.Nome.empty()) {
      LerLinhaDeTabela(i, seguinte, inicio_cas, fim_cas, c);
    } else {
      LerBloco(i, anterior, seguinte, c);
    }
    if (std::optional<Percentagem> p = TeorNaColuna(i)) {
      c.TemPerc = true;
      c.PercMin = p->minimo;
      c.PercMax = p->maximo;
    }
    CortarFrases(c);
    return c;
  }

  bool FrasesCortadas() const { return frases_cortadas_; }

 private:
  void CortarFrases(Componente& c) {
    if (c.FrasesH.size() > kMaximoFrasesComponente) {
      c.FrasesH.resize(kMaximoFrasesComponente);
      frases_cortadas_ = true;
    }
  }

  // Um campo de um registo por componente: o rótulo (normalizado) e o valor
  // da coluna ao lado, com as linhas em que ele continua.
  struct CampoDoRegisto {
    std::string rotulo;
    std::string valor;
  };

  // O campo da linha j de um registo cujos rótulos começam na coluna
  // `rotulo` e os valores na coluna `valor`: o par rótulo–valor, ou só o
  // valor (a continuação do de cima, com o rótulo vazio). Nulo fora do registo.
  std::optional<CampoDoRegisto> CampoNaLinha(std::size_t j, std::size_t rotulo,
                                             std::size_t valor) const {
    const std::vector<Celula> celulas = CelulasDaLinha(linhas_[j]);
    auto perto = [](std::size_t a, std::size_t b) { return a + 2 >= b && a <= b + 2; };
    if (celulas.size() == 2 && perto(celulas[0].coluna, rotulo) &&
        perto(celulas[1].coluna, valor)) {
      return CampoDoRegisto{Normalizar(celulas[0].texto), std::string(celulas[1].texto)};
    }
    if (celulas.size() == 1 && perto(celulas[0].coluna, valor)) {
      return CampoDoRegisto{"", std::string(celulas[0].texto)};
    }
    return std::nullopt;
  }

  static bool RotuloDeNome(std::string_view rotulo) {
    for (const Termo& t : RotulosComponente(CampoComponente::kNome)) {
      if (ProcurarPalavras(rotulo, t.texto) == 0) {
        return true;
      }
    }
    return false;
  }

  static bool RotuloDe(std::string_view rotulo, CampoComponente campo) {
    for (const Termo& t : RotulosComponente(campo)) {
      if (ProcurarPalavras(rotulo, t.texto) != std::string_view::npos) {
        return true;
      }
    }
    return campo == CampoComponente::kTeor && Contem(rotulo, "%");
  }

  // Composição escrita componente a componente, um campo por linha, com o
  // valor na coluna a seguir ao rótulo ("Nome químico   Etanol" / "N.º CAS
  // 64-17-5" / "Concentração   10 - 20 %"): as linhas seguidas com os rótulos
  // e os valores nas colunas da linha do CAS são os registos, e cada registo
  // começa pelo rótulo com que começa o primeiro (o nome, ou o CAS). O nome, o
  // teor e as frases H do componente são os valores dos campos do seu
  // registo, e nunca o rótulo. Falso quando a linha do CAS não é desse desenho
  // ou o registo não tem nome.
  bool LerRegisto(std::size_t i, Componente& c) {
    const std::vector<Celula> celulas = CelulasDaLinha(linhas_[i]);
    if (celulas.size() != 2 || TemCAS(celulas[0].texto) ||
        !RotuloDe(Normalizar(celulas[0].texto), CampoComponente::kCAS)) {
      return false;
    }
    const std::size_t rotulo = celulas[0].coluna;
    const std::size_t valor = celulas[1].coluna;
    std::size_t a = i;
    while (a > 0 && CampoNaLinha(a - 1, rotulo, valor)) {
      --a;
    }
    std::size_t b = i + 1;
    while (b < linhas_.size() && CampoNaLinha(b, rotulo, valor)) {
      ++b;
    }
    std::vector<CampoDoRegisto> linhas;
    for (std::size_t j = a; j < b; ++j) {
      linhas.push_back(*CampoNaLinha(j, rotulo, valor));
    }
    std::size_t primeira = 0;
    while (primeira < linhas.size() && linhas[primeira].rotulo.empty()) {
      ++primeira;
    }
    const std::string abertura = linhas[primeira].rotulo;
    std::size_t de = i - a;
    while (de > primeira && linhas[de].rotulo != abertura) {
      --de;
    }
    std::size_t ate = i - a + 1;
    while (ate < linhas.size() && linhas[ate].rotulo != abertura) {
      ++ate;
    }
    std::vector<CampoDoRegisto> campos;
    for (std::size_t k = de; k < ate; ++k) {
      if (linhas[k].rotulo.empty() && !campos.empty()) {
        campos.back().valor.append(" ").append(linhas[k].valor);
      } else if (!linhas[k].rotulo.empty()) {
        campos.push_back(std::move(linhas[k]));
      }
    }
    std::string todos;
    for (const CampoDoRegisto& campo : campos) {
      if (c.Nome.empty() && RotuloDeNome(campo.rotulo)) {
        c.Nome = std::string(AparaConjunto(campo.valor, U" :"));
      }
      if (!c.TemPerc && RotuloDe(campo.rotulo, CampoComponente::kTeor)) {
        Percentagem p = LerTeorDaCelula(campo.valor);
        if (!p.encontrada) {
          p = extrairPercentagem(campo.valor);
        }
        c.TemPerc = p.encontrada;
        c.PercMin = p.minimo;
        c.PercMax = p.maximo;
      }
      todos.append(campo.valor).append("  ");
    }
    if (c.Nome.empty()) {
      c = Componente{.LinhaBruta = c.LinhaBruta};
      return false;
    }
    c.FrasesH = extrairFrasesH(todos);
    return true;
  }

  // Tabela de uma linha por componente (o nome está na linha do CAS): a linha
  // de cima é do componente anterior ou do cabeçalho e não lhe empresta
  // percentagem, frases H nem nome; a de baixo continua-o (classificação,
  // "%" partido, nome em várias linhas).
  void LerLinhaDeTabela(std::size_t i, std::string_view seguinte, std::size_t inicio_cas,
                        std::size_t fim_cas, Componente& c) {
    std::string_view linha = linhas_[i];
    Percentagem p = PercentagemDaLinha(linha, seguinte, fim_cas, coluna_percentagem_);
    c.TemPerc = p.encontrada;
    c.PercMin = p.minimo;
    c.PercMax = p.maximo;
    std::string janela(linha);
    janela.append("  ").append(seguinte);
    c.FrasesH = extrairFrasesH(janela);
    const std::size_t coluna_cas = ContarCaracteres(linha.substr(0, inicio_cas));
    std::string continuado = NomeContinuado(linha, linhas_, i, coluna_cas, inicio_cas);
    if (std::string nome = extrairNomeComponente(continuado, "");
        !nome.empty() && nome.size() > c.Nome.size()) {
      c.Nome = std::move(nome);
    }
  }

  // Bloco por componente (nome numa linha, CAS na seguinte): a janela é a linha
  // de cima, a do CAS e a de baixo, e o nome vem da linha de cima.
  void LerBloco(std::size_t i, std::string_view anterior, std::string_view seguinte,
                Componente& c) {
    std::string_view linha = linhas_[i];
    std::string janela;
    if (!anterior.empty()) {
      janela.append(anterior).append("  ");
    }
    janela.append(linha);
    if (!seguinte.empty()) {
      janela.append("  ").append(seguinte);
    }
    // A percentagem impressa na própria linha do CAS é a do componente; o
    // componente que é "o resto" não a pede às vizinhas.
    Percentagem p = extrairPercentagem(linha);
    if (!p.encontrada && !DizResto(linha)) {
      p = extrairPercentagem(janela);
    }
    c.TemPerc = p.encontrada;
    c.PercMin = p.minimo;
    c.PercMax = p.maximo;
    c.FrasesH = extrairFrasesH(janela);
    if (i > 0) {
      c.Nome = extrairNomeComponente(LinhaDoNome(i - 1), "");
    }
  }

  // A linha j onde procurar o nome: numa tabela com cabeçalho, só as células
  // da primeira coluna, para que o teor ou o nome comum de outra coluna
  // ("sodium hydroxide   2.5 - 5   1310-73-2") não entrem no nome.
  std::string LinhaDoNome(std::size_t j) const {
    const CabecalhoTeor* cab = CabecalhoDe(j);
    if (cab == nullptr || cab->teor == 0) {
      return std::string(linhas_[j]);
    }
    std::string so_nome(linhas_[j].size(), ' ');
    for (const Celula& celula : CelulasDaLinha(linhas_[j])) {
      if (ColunaDaCelula(*cab, celula) == 0) {
        so_nome.replace(celula.inicio, celula.texto.size(), celula.texto);
      }
    }
    return TemCAS(so_nome) ? std::string(linhas_[j]) : so_nome;
  }

  // Cabeçalho com coluna de teor mais próximo acima da linha i, ou nulo.
  const CabecalhoTeor* CabecalhoDe(std::size_t i) const {
    const CabecalhoTeor* achado = nullptr;
    for (const CabecalhoTeor& c : cabecalhos_) {
      if (c.linha >= i) {
        break;
      }
      achado = &c;
    }
    return achado;
  }

  // Teor do componente da linha i lido na coluna do teor. A célula pode estar
  // na linha do CAS, continuar na de baixo (">= 40 – <=" / "50"), estar toda
  // por baixo (o nome ocupa duas linhas e o teor fica a meio), ou, quando o
  // componente começa na linha de cima (nome e CE numa, CAS na seguinte),
  // nessa linha. Uma linha lida para um componente não serve ao seguinte.
  std::optional<Percentagem> TeorNaColuna(std::size_t i) {
    const CabecalhoTeor* cab = CabecalhoDe(i);
    if (cab == nullptr) {
      return std::nullopt;
    }
    auto livre = [&](std::size_t j) {
      return j > cab->linha && j < linhas_.size() && !usadas_[j] && !LinhaTemCAS(j);
    };
    bool nome_na_linha = false;
    for (const Celula& celula : CelulasDaLinha(linhas_[i])) {
      nome_na_linha = nome_na_linha || (cab->teor != 0 && ColunaDaCelula(*cab, celula) == 0);
    }
    std::string texto = TextoNaColuna(*cab, linhas_[i], cab->teor);
    if (texto.empty() && !nome_na_linha && i > 0 && livre(i - 1)) {
      const std::string acima = TextoNaColuna(*cab, linhas_[i - 1], cab->teor);
      if (Percentagem p = LerTeorDaCelula(acima); p.encontrada && !TeorIncompleto(acima)) {
        usadas_[i - 1] = true;
        return p;
      }
    }
    for (std::size_t j = i + 1; j <= i + 2 && (texto.empty() || TeorIncompleto(texto)) && livre(j);
         ++j) {
      const std::string abaixo = TextoNaColuna(*cab, linhas_[j], cab->teor);
      if (!abaixo.empty()) {
        texto.append(texto.empty() ? "" : " ").append(abaixo);
        usadas_[j] = true;
      }
    }
    if (Percentagem p = LerTeorDaCelula(texto); p.encontrada) {
      return p;
    }
    return std::nullopt;
  }

  bool LinhaTemCAS(std::size_t i) {
    if (tem_cas_[i] < 0) {
      tem_cas_[i] = TemCAS(linhas_[i]) ? 1 : 0;
    }
    return tem_cas_[i] == 1;
  }

  std::vector<std::string_view> linhas_;
  std::vector<signed char> tem_cas_;
  std::vector<bool> usadas_;  // linhas cujo teor já foi de um componente
  std::vector<CabecalhoTeor> cabecalhos_;
  bool coluna_percentagem_ = false;  // a tabela tem uma coluna "%"
  bool frases_cortadas_ = false;
};

}  // namespace

namespace {

// A secção 3 declara uma mistura: a resposta a "Substância/mistura", ou uma
// subsecção "3.2 Misturas" com conteúdo que não diz "não aplicável".
bool DeclaraMistura(const std::vector<std::string_view>& linhas) {
  static const RE2 kDeclaracao(
      R"((?:substancia|substance|sustancia)\s*/\s*(?:mistura|mixture|mezcla|melange)\s*:?\s*(\w+))");
  static const RE2 kSubseccao(
      R"(^\s*3\.\s*2\.?\s*(?:misturas?|mixtures?|mezclas?|melanges?)\b(.*)$)");
  static const RE2 kNaoAplicavel(R"(nao aplicavel|not applicable|no aplicable|non applicable)");
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    const std::string n = Normalizar(linhas[i]);
    std::string resposta;
    if (RE2::PartialMatch(n, kDeclaracao, &resposta)) {
      return resposta.starts_with("mist") || resposta.starts_with("mixt") ||
             resposta.starts_with("mezc") || resposta.starts_with("melan");
    }
    std::string resto;
    if (!RE2::FullMatch(n, kSubseccao, &resto)) {
      continue;
    }
    std::string_view conteudo = AparaConjunto(resto, U" :.-–");
    for (std::size_t j = i + 1; conteudo.empty() && j < linhas.size(); ++j) {
      conteudo = Aparar(linhas[j]);
      resto = Normalizar(conteudo);
      conteudo = resto;
    }
    return !conteudo.empty() && !RE2::PartialMatch(conteudo, kNaoAplicavel);
  }
  return false;
}

// A secção 3 declara uma substância: a resposta a "Substância/mistura", ou
// uma subsecção "3.1 Substâncias" com conteúdo que não diz "não aplicável".
bool DeclaraSubstancia(const std::vector<std::string_view>& linhas) {
  static const RE2 kDeclaracao(
      R"((?:substancia|substance|sustancia)\s*/\s*(?:mistura|mixture|mezcla|melange)\s*:?\s*(\w+))");
  static const RE2 kSubseccao(
      R"(^\s*3\.\s*1\.?\s*(?:substancias?|substances?|sustancias?)\b\s*:?\s*(.*)$)");
  static const RE2 kNaoAplicavel(R"(nao aplicavel|not applicable|no aplicable|non applicable)");
  for (std::string_view linha : linhas) {
    const std::string n = Normalizar(linha);
    std::string resposta;
    if (RE2::PartialMatch(n, kDeclaracao, &resposta)) {
      return resposta.starts_with("subs") || resposta.starts_with("sust");
    }
    if (RE2::FullMatch(n, kSubseccao, &resposta)) {
      return !RE2::PartialMatch(resposta, kNaoAplicavel);
    }
  }
  return false;
}

// Teor de uma linha de tabela sem CAS cuja última célula é um teor com "%"
// ("Segredo industrial   ≤ 3 %"): outro componente, só sem número CAS.
Percentagem TeorSemCAS(std::string_view linha) {
  if (linha.find('%') == std::string_view::npos || TemCAS(linha)) {
    return {};
  }
  const std::vector<Celula> celulas = CelulasDaLinha(linha);
  if (celulas.size() < 2 || !celulas.back().texto.ends_with("%")) {
    return {};
  }
  return LerTeorDaCelula(celulas.back().texto);
}

bool ComponenteSemCAS(std::string_view linha) { return TeorSemCAS(linha).encontrada; }

// Uma substância dá o CAS na sua linha ("CAS-No. : 1314-13-2") e o teor numa
// tabela de componentes perigosos que a nomeia sem repetir o CAS ("Zinc oxide
// … 90 - 100 %"): com um só CAS e uma só linha dessas, o teor é dela.
void TeorDaSubstancia(const std::vector<std::string_view>& linhas, ComposicaoLida& lida) {
  if (lida.componentes.size() != 1 || lida.componentes.front().TemPerc) {
    return;
  }
  std::optional<Percentagem> unico;
  for (std::string_view linha : linhas) {
    if (Percentagem p = TeorSemCAS(linha); p.encontrada) {
      if (unico) {
        return;
      }
      unico = p;
    }
  }
  if (unico) {
    Componente& c = lida.componentes.front();
    c.TemPerc = true;
    c.PercMin = unico->minimo;
    c.PercMax = unico->maximo;
  }
}

}  // namespace

ComposicaoLida lerComposicao(std::string_view texto) {
  LeitorLinhas leitor(texto);
  ListaPorCAS lista;
  bool cheia = false;
  for (std::size_t i = 0; i < leitor.Tamanho() && !cheia; ++i) {
    std::string_view linha = leitor.Linha(i);
    // Um CAS tem sempre hífenes: as linhas sem nenhum não precisam do padrão.
    if (linha.find('-') == std::string_view::npos) {
      continue;
    }
    std::optional<Componente> modelo;
    ParaCadaCAS(linha, [&](std::string cas, std::size_t inicio, std::size_t fim) {
      if (!ValidarCAS(cas)) {
        return true;
      }
      if (!modelo) {
        modelo = leitor.Modelo(i, cas, inicio, fim);
      }
      Componente c = *modelo;
      c.CAS = std::move(cas);
      cheia = !lista.Juntar(std::move(c), kMaximoComponentes);
      return !cheia;
    });
  }
  const bool cortada = cheia || leitor.FrasesCortadas() || lista.FrasesCortadas();
  ComposicaoLida lida{lista.Tirar(), cortada};
  const std::vector<std::string_view> linhas = DividirLinhas(texto);
  // Numa substância declarada, uma linha com teor e sem CAS é a própria
  // substância nomeada noutra tabela; numa ficha que não o diz, é outro componente.
  const bool substancia = DeclaraSubstancia(linhas);
  lida.mistura = DeclaraMistura(linhas) ||
                 (!substancia && std::any_of(linhas.begin(), linhas.end(), ComponenteSemCAS));
  if (substancia && !lida.mistura) {
    TeorDaSubstancia(linhas, lida);
  }
  return lida;
}

std::vector<Componente> extrairComponentes(std::string_view texto) {
  return lerComposicao(texto).componentes;
}

#undef KALDRO_SINAL
#undef KALDRO_NUMERO

}  // namespace kaldro::fds
