#include "fds/campos.h"

#include <array>

#include <re2/re2.h>

#include "comum/texto.h"
#include "fds/componentes.h"
#include "fds/normalizar.h"
#include "fds/recorte.h"

namespace kaldro::fds {

namespace {

// Linha de um valor rotulado: vazia e não encontrada quando nenhuma linha tem o rótulo.
struct LinhaRotulada {
  std::string_view linha;
  bool encontrada = false;
};

// Os rótulos espanhóis vêm no fim: numa ficha portuguesa nunca aparecem.
// clang-format off
constexpr std::array<std::string_view, 13> kRotulosNome = {
    "nome comercial",       "nome do produto",    "identificador do produto",
    "designacao comercial", "nome da substancia", "nome da mistura",
    "product name",         "trade name",         "product identifier",
    "denominacao comercial", "nombre comercial",  "nombre del producto",
    "identificador del producto"};

constexpr std::array<std::string_view, 20> kPrefixosRotulo = {
    "1.1",     "1.2",      "1.3",         "1.4",      "utilizacoes",
    "utilizacao", "fornecedor", "identificacao", "telefone", "emergencia",
    "endereco", "e-mail",   "email",       "fax",      "data de",
    "versao",  "revisao",  "codigo do produto", "numero de registo", "reach"};
// clang-format on

bool ContemAlguma(std::string_view texto, const std::vector<std::string_view>& chaves) {
  for (std::string_view chave : chaves) {
    if (Contem(texto, chave)) {
      return true;
    }
  }
  return false;
}

// Posição em bytes do carácter número `indice` de `s` (ou s.size()).
std::size_t BytePorCaracter(std::string_view s, std::size_t indice) {
  std::size_t i = 0;
  for (std::size_t n = 0; n < indice && i < s.size(); ++n) {
    ProximoCodigo(s, i);
  }
  return i;
}

const RE2& PadraoNumero() {
  static const RE2 kNumero(R"((-?\d+(?:[.,]\d+)?))");
  return kNumero;
}

bool pareceRotulo(std::string_view texto) {
  std::string n = Normalizar(texto);
  for (std::string_view prefixo : kPrefixosRotulo) {
    if (n.starts_with(prefixo)) {
      return true;
    }
  }
  return Aparar(texto).ends_with(':');
}

std::string limparValor(std::string_view texto) {
  std::size_t corte = texto.find("   ");
  if (corte != std::string_view::npos) {
    texto = texto.substr(0, corte);
  }
  return std::string(Aparar(AparaConjunto(texto, U":–—")));
}

bool temRotuloNome(std::string_view linha) {
  std::string n = Normalizar(linha);
  for (std::string_view rotulo : kRotulosNome) {
    if (Contem(n, rotulo)) {
      return true;
    }
  }
  return false;
}

// Texto normalizado de uma linha e, para cada carácter dele, o índice do
// carácter da linha de onde veio. A normalização muda um carácter num só
// carácter ou retira-o («, », hífen condicional), por isso a correspondência
// é sempre possível.
struct LinhaNormalizada {
  std::string texto;
  std::vector<std::size_t> origem;  // por carácter de `texto`; mais um no fim
};

LinhaNormalizada NormalizarComPosicoes(std::string_view linha) {
  LinhaNormalizada r;
  std::size_t i = 0;
  std::size_t indice = 0;
  while (i < linha.size()) {
    const std::size_t inicio = i;
    ProximoCodigo(linha, i);
    std::string n = Normalizar(linha.substr(inicio, i - inicio));
    for (std::size_t k = 0, c = ContarCaracteres(n); k < c; ++k) {
      r.origem.push_back(indice);
    }
    r.texto += n;
    ++indice;
  }
  r.origem.push_back(indice);
  return r;
}

// Verdadeiro quando, na linha de cima, começa na mesma coluna um bloco de texto
// que não é um rótulo à espera de valor (rótulo de nome, ou terminado em dois
// pontos): o troço é a continuação desse bloco, de outra coluna da ficha (como
// "segurança" por baixo de "1.3 Identificação do fornecedor da ficha de dados de").
bool ContinuaBlocoDeCima(std::string_view acima, std::size_t coluna) {
  for (const Celula& t : CelulasDaLinha(acima)) {
    if (t.coluna + 1 >= coluna && t.coluna <= coluna + 1) {
      return !temRotuloNome(t.texto) && !t.texto.ends_with(':');
    }
  }
  return false;
}

// Aspas à volta do valor não fazem parte do nome.
std::string_view SemAspas(std::string_view valor) {
  return AparaConjunto(valor, U" \t:.-–—«»\"“”„'‘’");
}

// Valor depois de um rótulo de nome na linha; `acima` é a linha anterior
// (vazia na primeira), para reconhecer um valor que é de outra coluna.
std::string ValorAposRotulo(std::string_view linha, std::string_view acima) {
  // O rótulo procura-se sempre na forma normalizada ("Nome comercial: «X»"
  // tem maiúscula e aspas), e a posição volta à linha pelos índices.
  const LinhaNormalizada n = NormalizarComPosicoes(linha);
  const std::size_t caracteres = ContarCaracteres(linha);
  for (std::string_view rotulo : kRotulosNome) {
    std::size_t pos = n.texto.find(rotulo);
    if (pos == std::string::npos) {
      continue;
    }
    const std::size_t fim_norm =
        ContarCaracteres(std::string_view(n.texto).substr(0, pos)) + ContarCaracteres(rotulo);
    const std::size_t depois = n.origem[fim_norm];
    if (depois >= caracteres) {
      continue;
    }
    std::string_view resto = linha.substr(BytePorCaracter(linha, depois));
    std::string_view valor = SemAspas(resto);
    if (valor.empty() || pareceRotulo(valor) || temRotuloNome(valor)) {
      continue;
    }
    // Sem dois pontos e depois de um intervalo de coluna, o valor pode ser de
    // outra coluna da ficha; é-o quando continua um bloco da linha de cima.
    const std::size_t inicio_valor =
        depois +
        ContarCaracteres(resto.substr(0, static_cast<std::size_t>(valor.data() - resto.data())));
    const std::string_view entre =
        resto.substr(0, static_cast<std::size_t>(valor.data() - resto.data()));
    if (entre.find(':') == std::string_view::npos && entre.find("  ") != std::string_view::npos &&
        ContinuaBlocoDeCima(acima, inicio_valor)) {
      continue;
    }
    std::string limpo = limparValor(valor);
    limpo = std::string(SemAspas(limpo));
    if (!limpo.empty()) {
      return limpo;
    }
  }
  return {};
}

// Primeiro pedaço das linhas abaixo de um rótulo sem valor que pode ser o nome:
// não é rótulo, nem continuação de um bloco de outra coluna.
std::string ValorAbaixoDoRotulo(const std::vector<std::string_view>& linhas, std::size_t i) {
  for (std::size_t j = i + 1; j < linhas.size() && j <= i + 2; ++j) {
    if (std::string v = ValorAposRotulo(linhas[j], linhas[j - 1]); !v.empty()) {
      return v;
    }
    for (const Celula& t : CelulasDaLinha(linhas[j])) {
      if (pareceRotulo(t.texto) || temRotuloNome(t.texto) ||
          ContinuaBlocoDeCima(linhas[j - 1], t.coluna)) {
        continue;
      }
      std::string limpo(SemAspas(limparValor(t.texto)));
      if (!limpo.empty()) {
        return limpo;
      }
    }
  }
  return {};
}

}  // namespace

std::string valorAposRotulo(std::string_view linha) { return ValorAposRotulo(linha, ""); }

std::string extrairNomeComercial(std::string_view seccao1) {
  std::vector<std::string_view> linhas = DividirLinhas(seccao1);
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    if (std::string v = ValorAposRotulo(linhas[i], i > 0 ? linhas[i - 1] : ""); !v.empty()) {
      return v;
    }
  }
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    if (!temRotuloNome(linhas[i])) {
      continue;
    }
    if (std::string v = ValorAbaixoDoRotulo(linhas, i); !v.empty()) {
      return v;
    }
  }
  // Último recurso: a primeira linha que não é rótulo. Uma linha com um rótulo
  // de nome sem valor nunca é o nome (daria "Nome comercial").
  for (std::string_view linha : linhas) {
    std::string_view aparada = Aparar(linha);
    if (aparada.size() > 3 && !pareceRotulo(aparada) && !temRotuloNome(aparada) &&
        !Contem(Normalizar(aparada), "ficha de dados")) {
      return limparValor(aparada);
    }
  }
  return {};
}

namespace {

// Primeira linha (inteira, sem aparar) cuja forma normalizada contém uma das chaves.
LinhaRotulada valorLinha(std::string_view texto, const std::vector<std::string_view>& chaves) {
  for (std::string_view linha : DividirLinhas(texto)) {
    if (ContemAlguma(Normalizar(linha), chaves)) {
      return {linha, true};
    }
  }
  return {};
}

}  // namespace

const std::vector<std::string_view>& ChavesEbulicao() {
  static const std::vector<std::string_view> kChaves = {"ebulicao", "boiling", "ebullicion"};
  return kChaves;
}

const std::vector<std::string_view>& ChavesInflamacao() {
  static const std::vector<std::string_view> kChaves = {"inflamacao", "flash point",
                                                        "ponto de fulgor", "inflamacion"};
  return kChaves;
}

namespace {

// Linhas que dizem expressamente que o valor não existe ou não foi medido.
bool SemValorDeclarado(std::string_view normalizada) {
  for (std::string_view sem_valor :
       {"nao determinado", "nao aplicavel", "nao disponivel", "n.d", "nao se aplica",
        "not applicable", "not determined", "not available", "no aplicable", "no determinado",
        "no disponible", "n/a"}) {
    if (Contem(normalizada, sem_valor)) {
      return true;
    }
  }
  return false;
}

// Primeira linha com uma das chaves que não seja da temperatura de
// autoinflamação ("Temperatura de autoinflamação: 425 °C" tem "inflamacao").
LinhaRotulada LinhaDaTemperatura(std::string_view texto,
                                 const std::vector<std::string_view>& chaves) {
  for (std::string_view linha : DividirLinhas(texto)) {
    const std::string n = Normalizar(linha);
    for (std::string_view chave : chaves) {
      std::size_t pos = n.find(chave);
      if (pos == std::string::npos) {
        continue;
      }
      std::string_view antes = std::string_view(n).substr(0, pos);
      if (antes.ends_with("auto") || antes.ends_with("auto-") || antes.ends_with("auto ")) {
        continue;
      }
      return {linha, true};
    }
  }
  return {};
}

enum class UnidadeApos { kNenhuma, kCelsius, kOutra };

// Unidade que segue um número de uma linha normalizada (a partir de `resto`):
// graus Celsius, outra unidade (°F, pressões, %), ou nenhuma.
UnidadeApos UnidadeDeTemperatura(std::string_view resto) {
  static const RE2 kCelsius(R"(^\s*(?:[°º˚]\s*c\b|℃|c\b))");
  static const RE2 kIntervaloCelsius(
      R"(^\s*(?:[-–—]|a\b|to\b|a\s)\s*-?\d+(?:[.,]\d+)?\s*(?:[°º˚]\s*c\b|℃|c\b))");
  static const RE2 kOutra(
      R"(^\s*(?:[°º˚]\s*f\b|℉|f\b|k\b|hpa|kpa|mpa|pa\b|mbar|bar\b|mm\s*hg|atm|psi|torr|%))");
  const re2::StringPiece r(resto.data(), resto.size());
  if (RE2::PartialMatch(r, kCelsius) || RE2::PartialMatch(r, kIntervaloCelsius)) {
    return UnidadeApos::kCelsius;
  }
  return RE2::PartialMatch(r, kOutra) ? UnidadeApos::kOutra : UnidadeApos::kNenhuma;
}

// Um número logo a seguir ao nome de uma norma ("ISO 2719") é a norma.
bool NumeroDeNorma(std::string_view antes) {
  static const RE2 kNorma(R"((?:\biso|\ben|\bastm|\bdin|\bocde|\boecd|\bnf|\bcee|\bue)\s*$)");
  return RE2::PartialMatch(re2::StringPiece(antes.data(), antes.size()), kNorma);
}

}  // namespace

// O valor é o primeiro número com a sua própria unidade em °C depois do rótulo.
// Pressões ("(1013 hPa)"), °F ("94 °F (34 °C)") e números de normas nunca são
// o valor. Um número sem unidade só serve quando a linha não dá nenhum em °C
// nem em °F (a unidade pode estar no rótulo: "Ponto de ebulição (°C): 76").
std::optional<double> extrairTemperatura(std::string_view texto,
                                         const std::vector<std::string_view>& chaves) {
  LinhaRotulada l = LinhaDaTemperatura(texto, chaves);
  if (!l.encontrada) {
    return std::nullopt;
  }
  std::string n = Normalizar(l.linha);
  if (SemValorDeclarado(n)) {
    return std::nullopt;
  }
  std::size_t p = std::string::npos;
  for (std::string_view chave : chaves) {
    std::size_t pos = n.find(chave);
    if (pos != std::string::npos) {
      p = std::min(p, pos + chave.size());
    }
  }
  static const RE2 kFahrenheit(R"(^\s*(?:[°º˚]\s*f\b|℉|f\b))");
  if (p == std::string::npos) {
    p = 0;
  }
  std::optional<double> sem_unidade;
  bool fahrenheit = false;
  std::optional<double> celsius;
  ParaCadaCorrespondencia(
      std::string_view(n).substr(p), PadraoNumero(), [&](const re2::StringPiece* g) {
        const std::size_t inicio = static_cast<std::size_t>(g[0].data() - n.data());
        const std::size_t fim = inicio + g[0].size();
        std::string_view resto = std::string_view(n).substr(fim);
        switch (UnidadeDeTemperatura(resto)) {
          case UnidadeApos::kCelsius: celsius = parseNum(Vista(g[1])); return false;
          case UnidadeApos::kOutra:
            fahrenheit =
                fahrenheit ||
                RE2::PartialMatch(re2::StringPiece(resto.data(), resto.size()), kFahrenheit);
            return true;
          case UnidadeApos::kNenhuma:
            if (!sem_unidade && !NumeroDeNorma(std::string_view(n).substr(0, inicio))) {
              sem_unidade = parseNum(Vista(g[1]));
            }
            return true;
        }
        return true;
      });
  if (celsius) {
    return celsius;
  }
  if (fahrenheit) {
    return std::nullopt;
  }
  return sem_unidade;
}

namespace {

// Linha da densidade do próprio produto. As linhas da densidade do vapor (que
// se compara com o ar) não são a densidade do líquido ou sólido.
LinhaRotulada LinhaDaDensidade(std::string_view seccao9) {
  static const std::vector<std::string_view> kChaves = {"densidade", "massa volumica", "density",
                                                        "densidad"};
  static const RE2 kAr(R"(\b(?:ar|air|aire)\s*=\s*1\b)");
  for (std::string_view linha : DividirLinhas(seccao9)) {
    const std::string n = Normalizar(linha);
    if (!ContemAlguma(n, kChaves)) {
      continue;
    }
    if (Contem(n, "vapor") || Contem(n, "vapour") || RE2::PartialMatch(n, kAr)) {
      continue;
    }
    return {linha, true};
  }
  return {};
}

// Retira as referências "(água = 1)" / "(water = 1)": o 1 não é o valor.
std::string SemReferenciaRelativa(std::string_view normalizada) {
  static const RE2 kReferencia(R"(\(?\s*(?:agua|water|h2o)\s*=\s*1\s*\)?)");
  std::string r(normalizada);
  RE2::GlobalReplace(&r, kReferencia, " ");
  return r;
}

// Espaços e espaços finos dentro do número ("1 120 kg/m³").
std::string SemEspacos(std::string_view linha) {
  std::string r;
  std::size_t i = 0;
  while (i < linha.size()) {
    const std::size_t inicio = i;
    char32_t c = ProximoCodigo(linha, i);
    if (c == U' ' || c == U'\u00A0' || c == U'\u202F' || c == U'\u2009') {
      continue;
    }
    r.append(linha.substr(inicio, i - inicio));
  }
  return r;
}

}  // namespace

// Densidade em g/cm³. Um intervalo dá o limite superior: é esse que converte um
// volume no maior número de toneladas, o lado seguro para os limiares.
std::optional<double> extrairDensidade(std::string_view seccao9) {
  static const RE2 kDensidadeUnidade(
      R"((\d+(?:[.,]\d+)?)\s*(kg/m3|kg/m³|kg/m|g/cm3|g/cm³|g/cm|g/ml|g/mL|kg/l|kg/L|kg/dm3|kg/dm³))");
  static const RE2 kIntervalo(R"(^\s*(?:[-–—]|a\s|to\s)\s*(\d+(?:[.,]\d+)?))");
  LinhaRotulada l = LinhaDaDensidade(seccao9);
  if (!l.encontrada) {
    return std::nullopt;
  }
  const std::string n = SemReferenciaRelativa(Normalizar(l.linha));
  if (Contem(n, "nao determinado") || Contem(n, "nao disponivel") || SemValorDeclarado(n)) {
    return std::nullopt;
  }
  std::string sem_espacos = SemEspacos(l.linha);
  re2::StringPiece valor, unidade;
  if (RE2::PartialMatch(sem_espacos, kDensidadeUnidade, &valor, &unidade)) {
    double v = parseNum(Vista(valor));
    std::string u = Normalizar(Vista(unidade));
    if (u.size() > 3 && u.starts_with("kg/m")) {
      v /= 1000;
    }
    return v;
  }
  std::optional<double> resultado;
  ParaCadaCorrespondencia(n, PadraoNumero(), [&](const re2::StringPiece* g) {
    std::size_t fim = static_cast<std::size_t>(g[0].data() - n.data()) + g[0].size();
    std::string_view seguinte = Aparar(std::string_view(n).substr(fim));
    if (seguinte.starts_with("°") || seguinte.starts_with("º") ||
        UnidadeDeTemperatura(std::string_view(n).substr(fim)) == UnidadeApos::kOutra) {
      return true;
    }
    double v = parseNum(Vista(g[1]));
    if (!(v > 0.05 && v < 25)) {
      return true;
    }
    re2::StringPiece superior;
    if (RE2::PartialMatch(re2::StringPiece(n.data() + fim, n.size() - fim), kIntervalo,
                          &superior)) {
      double s = parseNum(Vista(superior));
      if (s > v && s < 25) {
        v = s;
      }
    }
    resultado = v;
    return false;
  });
  return resultado;
}

std::string extrairEstadoFisico(std::string_view seccao9) {
  static const std::vector<std::string_view> kChaves = {
      "estado fisico", "forma fisica", "aspeto", "aspecto", "physical state", "forma:"};
  LinhaRotulada l = valorLinha(seccao9, kChaves);
  std::string n = Normalizar(l.encontrada ? l.linha : seccao9);
  if (Contem(n, "gas liquefeito") || Contem(n, "liquefied gas") || Contem(n, "gas licuado")) {
    return "Gás Liquefeito";
  }
  if (Contem(n, "aerossol") || Contem(n, "aerosol")) {
    return "Gasoso";
  }
  if (Contem(n, "liquido") || Contem(n, "liquid")) {
    return "Líquido";
  }
  if (Contem(n, "gasoso") || Contem(n, "gas ") || n.ends_with("gas") || Contem(n, "vapor")) {
    return "Gasoso";
  }
  for (std::string_view solido : {"solido", "solid", " po ", "granulado", "cristalin", "pellet"}) {
    if (Contem(n, solido)) {
      return "Sólido";
    }
  }
  return {};
}

namespace {

// O OCR lê o numeral romano I como "l" ou "|": "Seveso Ill", "Anexo |". Depois
// destas palavras, uma sequência de até três desses caracteres é o numeral.
std::string NumeraisRomanos(std::string_view linha) {
  static const RE2 kNumeral(R"(((?i:seveso|anexo|annex|anejo)\s+)([Il|]{1,3})(\W|$))");
  std::string r;
  std::size_t copiado = 0;
  ParaCadaCorrespondencia(linha, kNumeral, [&](const re2::StringPiece* g) {
    const std::size_t inicio = static_cast<std::size_t>(g[2].data() - linha.data());
    r.append(linha.substr(copiado, inicio - copiado));
    r.append(g[2].size(), 'I');
    copiado = inicio + g[2].size();
    return true;
  });
  r.append(linha.substr(copiado));
  return r;
}

}  // namespace

std::string extrairMencaoSeveso(std::string_view seccao15) {
  static const RE2 kCodigoAnexo(R"(\b(H[123]|P[1-8][abc]?|E[12]|O[123])\b)");
  std::vector<std::string_view> linhas = DividirLinhas(seccao15);
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    std::string n = Normalizar(linhas[i]);
    if (!Contem(n, "seveso") && !Contem(n, "2012/18") && !Contem(n, "150/2015") &&
        !Contem(n, "96/82")) {
      continue;
    }
    std::string mencao = NumeraisRomanos(Aparar(linhas[i]));
    for (std::size_t j = i + 1; j < linhas.size() && j <= i + 3; ++j) {
      std::string_view aparada = Aparar(linhas[j]);
      if (aparada.empty()) {
        break;
      }
      std::string na = Normalizar(aparada);
      if (RE2::PartialMatch(re2::StringPiece(aparada.data(), aparada.size()), kCodigoAnexo) ||
          Contem(na, "categoria") || Contem(na, "parte") || Contem(na, "anexo")) {
        mencao.append(" | ").append(NumeraisRomanos(aparada));
      }
    }
    return mencao;
  }
  return {};
}

}  // namespace kaldro::fds
