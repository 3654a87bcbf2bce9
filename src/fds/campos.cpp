#include "fds/campos.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <span>
#include <utility>

#include <re2/re2.h>

#include "comum/numeros.h"
#include "comum/texto.h"
#include "fds/componentes.h"
#include "fds/normalizar.h"
#include "fds/recorte.h"
#include "fds/vocabulario.h"

namespace kaldro::fds {

namespace {

constexpr std::string_view kDuvidaNomeSemRotulo =
    "sem rótulo de nome na secção 1: lido da primeira linha que não é rótulo";

// clang-format off
constexpr std::array<std::string_view, 20> kPrefixosRotulo = {
    "1.1",     "1.2",      "1.3",         "1.4",      "utilizacoes",
    "utilizacao", "fornecedor", "identificacao", "telefone", "emergencia",
    "endereco", "e-mail",   "email",       "fax",      "data de",
    "versao",  "revisao",  "codigo do produto", "numero de registo", "reach"};
// clang-format on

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
  // Os dois pontos que o OCR leu como um filete ou um sinal ("|:", ">") antes do
  // valor não são dele: nenhum nome começa assim.
  texto = Aparar(texto);
  while (!texto.empty() && std::string_view("|>;:").find(texto.front()) != std::string_view::npos) {
    texto = Aparar(texto.substr(1));
  }
  std::size_t corte = texto.find("   ");
  if (corte != std::string_view::npos) {
    texto = texto.substr(0, corte);
  }
  return std::string(Aparar(AparaConjunto(texto, U":–—")));
}

bool temRotuloNome(std::string_view linha) {
  std::string n = Normalizar(linha);
  for (const Termo& rotulo : RotulosCampo(Campo::kNomeComercial)) {
    if (ProcurarPalavras(n, rotulo.texto) != std::string_view::npos) {
      return true;
    }
  }
  return false;
}

// Um rótulo partido em duas linhas na sua coluna ("1.1. Identificador do" e,
// por baixo, "produto"): as palavras de cima e o resto, para cada ponto de
// corte entre palavras de cada rótulo de nome.
struct RotuloPartido {
  std::string_view cima;
  std::string_view resto;
};

std::vector<RotuloPartido> PartesDosRotulos() {
  std::vector<RotuloPartido> r;
  for (const Termo& rotulo : RotulosCampo(Campo::kNomeComercial)) {
    for (std::size_t espaco = rotulo.texto.find(' '); espaco != std::string_view::npos;
         espaco = rotulo.texto.find(' ', espaco + 1)) {
      r.push_back({rotulo.texto.substr(0, espaco), rotulo.texto.substr(espaco + 1)});
    }
  }
  return r;
}

const std::vector<RotuloPartido>& RotulosPartidos() {
  static const std::vector<RotuloPartido> kPartes = PartesDosRotulos();
  return kPartes;
}

// Primeira célula de uma linha, normalizada.
std::string PrimeiraCelula(std::string_view linha) {
  const std::vector<Celula> celulas = CelulasDaLinha(linha);
  return celulas.empty() ? std::string() : Normalizar(celulas.front().texto);
}

// Verdadeiro quando `celula` é o resto de um rótulo de nome começado na linha
// de cima: nunca é o nome ("produto" por baixo de "Identificador do").
bool RestoDeRotulo(std::string_view acima, std::string_view celula) {
  if (acima.empty()) {
    return false;
  }
  const std::string n_acima = Normalizar(acima);
  const std::string n_celula = Normalizar(Aparar(celula));
  for (const RotuloPartido& p : RotulosPartidos()) {
    if (ProcurarPalavras(n_celula, p.resto) == 0 &&
        ProcurarPalavras(n_acima, p.cima) != std::string_view::npos) {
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

// Verdadeiro quando o texto começa por uma letra minúscula.
bool ComecaPorMinuscula(std::string_view texto) {
  std::size_t i = 0;
  const char32_t c = texto.empty() ? 0 : ProximoCodigo(texto, i);
  return (c >= U'a' && c <= U'z') || (c >= 0xDF && c <= 0xFF && c != 0xF7);
}

// Aspas à volta do valor não fazem parte do nome.
std::string_view SemAspas(std::string_view valor) {
  return AparaConjunto(valor, U" \t:.-–—«»\"“”„'‘’");
}

// Fins (em caracteres normalizados) dos rótulos de nome da linha: os
// inteiros e, quando a linha de baixo começa pelo resto, os partidos.
std::vector<std::size_t> FinsDosRotulos(const LinhaNormalizada& n, std::string_view abaixo) {
  // Início → fim, em caracteres; de dois rótulos que começam no mesmo sítio
  // fica o mais comprido ("trade name or" partido, não "trade name").
  std::map<std::size_t, std::size_t> rotulos;
  auto juntar = [&](std::size_t pos, std::string_view rotulo) {
    const std::size_t inicio = ContarCaracteres(std::string_view(n.texto).substr(0, pos));
    std::size_t& fim = rotulos[inicio];
    fim = std::max(fim, inicio + ContarCaracteres(rotulo));
  };
  for (const Termo& rotulo : RotulosCampo(Campo::kNomeComercial)) {
    if (std::size_t pos = ProcurarPalavras(n.texto, rotulo.texto); pos != std::string::npos) {
      juntar(pos, rotulo.texto);
    }
  }
  if (!abaixo.empty()) {
    const std::string celula_abaixo = PrimeiraCelula(abaixo);
    for (const RotuloPartido& p : RotulosPartidos()) {
      if (ProcurarPalavras(celula_abaixo, p.resto) != 0) {
        continue;
      }
      if (std::size_t pos = ProcurarPalavras(n.texto, p.cima); pos != std::string::npos) {
        juntar(pos, p.cima);
      }
    }
  }
  std::vector<std::size_t> fins;
  for (const auto& [inicio, fim] : rotulos) {
    fins.push_back(fim);
  }
  return fins;
}

// O valor que só diz a forma do produto ("Identificador do produto :
// Mistura"), e não o seu nome: o nome vem noutra linha.
bool SoFormaDoProduto(std::string_view valor) {
  static constexpr std::string_view kFormas[] = {
      "mistura", "substancia", "mixture", "substance", "mezcla",  "sustancia", "melange",
      "gemisch", "stoff",      "mengsel", "stof",      "miscela", "sostanza"};
  const std::string n = Normalizar(AparaConjunto(valor, U" .;"));
  return std::find(std::begin(kFormas), std::end(kFormas), n) != std::end(kFormas);
}

// Um rótulo com uma alternativa ou uma nota antes dos dois pontos ("Trade
// name/designation :", "Product name (as on label):", "Product identifier
// used on the label :"): onde, no que segue o rótulo, estão esses dois
// pontos, ou 0. O complemento é curto, sem algarismos nem intervalo de
// coluna ("Nome Comercial Do Produto:" também): um nome não leva dois pontos
// logo a seguir ao rótulo.
std::size_t FimDoRotuloComplemento(std::string_view resto) {
  constexpr std::size_t kMaximo = 30;
  const std::size_t dois_pontos = resto.find(':');
  if (dois_pontos == std::string_view::npos || dois_pontos > kMaximo) {
    return 0;
  }
  const std::string_view complemento = Aparar(resto.substr(0, dois_pontos));
  if (complemento.empty() || resto.substr(0, dois_pontos).find("  ") != std::string_view::npos ||
      complemento.find_first_of("0123456789") != std::string_view::npos) {
    return 0;
  }
  return dois_pontos;
}

// Valor depois de um rótulo de nome na linha; `acima` e `abaixo` são as
// linhas vizinhas (vazias nas pontas), para reconhecer um valor que é de
// outra coluna e um rótulo partido em duas linhas.
std::string ValorAposRotulo(std::string_view linha, std::string_view acima,
                            std::string_view abaixo) {
  // O rótulo procura-se sempre na forma normalizada ("Nome comercial: «X»"
  // tem maiúscula e aspas), e a posição volta à linha pelos índices.
  const LinhaNormalizada n = NormalizarComPosicoes(linha);
  const std::size_t caracteres = ContarCaracteres(linha);
  for (std::size_t fim_norm : FinsDosRotulos(n, abaixo)) {
    std::size_t depois = n.origem[fim_norm];
    if (depois >= caracteres) {
      continue;
    }
    std::string_view resto = linha.substr(BytePorCaracter(linha, depois));
    if (const std::size_t fim = FimDoRotuloComplemento(resto); fim > 0) {
      depois += ContarCaracteres(resto.substr(0, fim));
      resto = resto.substr(fim);
    }
    std::string_view valor = SemAspas(resto);
    // "Identificação da substância/mistura e da sociedade/empresa" é um título.
    if (valor.empty() || valor.starts_with('/') || pareceRotulo(valor) || temRotuloNome(valor) ||
        SoFormaDoProduto(valor)) {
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
    // Sem dois pontos, o que continua em minúsculas na célula do rótulo é o
    // resto dele ("Nombre del producto comercial   LIMPIADOR X"): o valor é
    // a célula seguinte.
    if (entre.find(':') == std::string_view::npos && entre.find("  ") == std::string_view::npos &&
        ComecaPorMinuscula(valor)) {
      const std::size_t intervalo = valor.find("  ");
      if (intervalo != std::string_view::npos &&
          valor.substr(0, intervalo).find(':') == std::string_view::npos) {
        valor = SemAspas(valor.substr(intervalo));
      }
    }
    std::string limpo = limparValor(valor);
    limpo = std::string(SemAspas(limpo));
    if (!limpo.empty()) {
      return limpo;
    }
  }
  return {};
}

std::string_view Vizinha(const std::vector<std::string_view>& linhas, std::size_t i) {
  return i < linhas.size() ? linhas[i] : std::string_view();
}

// Numa linha "rótulo : valor" (o rótulo curto e sem algarismos, antes dos
// dois pontos): o valor quando o rótulo fala de um nome, vazio quando é o de
// outro campo; nullopt quando a linha não tem essa forma.
std::optional<std::string_view> ValorDeRotuloDesconhecido(std::string_view linha) {
  constexpr std::size_t kMaximoRotulo = 40;
  const std::size_t dois_pontos = linha.find(':');
  if (dois_pontos == std::string_view::npos || dois_pontos == 0 || dois_pontos > kMaximoRotulo ||
      linha.substr(0, dois_pontos).find_first_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  const std::string rotulo = Normalizar(linha.substr(0, dois_pontos));
  bool de_nome =
      rotulo.find("designa") != std::string::npos || rotulo.find("denomina") != std::string::npos;
  for (std::string_view palavra : {"name", "nome", "nom", "nombre", "naam", "bezeichnung"}) {
    de_nome = de_nome || ProcurarPalavras(rotulo, palavra) != std::string_view::npos;
  }
  return de_nome ? SemAspas(linha.substr(dois_pontos + 1)) : std::string_view();
}

// Primeiro pedaço das linhas abaixo de um rótulo sem valor que pode ser o nome:
// não é rótulo, nem continuação de um bloco de outra coluna. `linha` recebe a
// linha de onde veio.
std::string ValorAbaixoDoRotulo(const std::vector<std::string_view>& linhas, std::size_t i,
                                std::string_view* linha) {
  for (std::size_t j = i + 1; j < linhas.size() && j <= i + 2; ++j) {
    *linha = linhas[j];
    if (std::string v = ValorAposRotulo(linhas[j], linhas[j - 1], Vizinha(linhas, j + 1));
        !v.empty()) {
      return v;
    }
    for (const Celula& t : CelulasDaLinha(linhas[j])) {
      if (pareceRotulo(t.texto) || temRotuloNome(t.texto) ||
          RestoDeRotulo(linhas[j - 1], t.texto) || ContinuaBlocoDeCima(linhas[j - 1], t.coluna)) {
        continue;
      }
      std::string_view texto = t.texto;
      if (const std::optional<std::string_view> rotulado = ValorDeRotuloDesconhecido(texto)) {
        if (rotulado->empty()) {
          continue;
        }
        texto = *rotulado;
      }
      std::string limpo(SemAspas(limparValor(texto)));
      if (!limpo.empty()) {
        return limpo;
      }
    }
  }
  return {};
}

}  // namespace

std::string valorAposRotulo(std::string_view linha) { return ValorAposRotulo(linha, "", ""); }

TextoLido LerNomeComercial(std::string_view seccao1) {
  std::vector<std::string_view> linhas = DividirLinhas(seccao1);
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    if (std::string v =
            ValorAposRotulo(linhas[i], i > 0 ? linhas[i - 1] : "", Vizinha(linhas, i + 1));
        !v.empty()) {
      return {std::move(v), {.linha = linhas[i]}};
    }
  }
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    if (!temRotuloNome(linhas[i])) {
      continue;
    }
    std::string_view linha;
    if (std::string v = ValorAbaixoDoRotulo(linhas, i, &linha); !v.empty()) {
      return {std::move(v), {.linha = linhas[i], .ate = linha}};
    }
  }
  // Último recurso: a primeira linha que não é rótulo. Uma linha com um rótulo
  // de nome sem valor nunca é o nome (daria "Nome comercial"), nem o resto de
  // um rótulo partido (daria "produto"). Uma linha "rótulo : valor" de um
  // rótulo que a tabela não conhece dá o valor quando o rótulo fala de um
  // nome ("Material name : X"), e é de outro campo quando não fala ("Product
  // code : 123"): nunca dá o rótulo com o valor.
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    std::string_view aparada = Aparar(linhas[i]);
    if (aparada.size() <= 3 || pareceRotulo(aparada) || temRotuloNome(aparada) ||
        RestoDeRotulo(i > 0 ? linhas[i - 1] : "", aparada) ||
        Contem(Normalizar(aparada), "ficha de dados")) {
      continue;
    }
    std::string_view valor = aparada;
    if (const std::optional<std::string_view> rotulado = ValorDeRotuloDesconhecido(aparada)) {
      if (rotulado->empty()) {
        continue;
      }
      valor = *rotulado;
    }
    if (std::string v = limparValor(valor); !v.empty()) {
      return {std::move(v), {.linha = linhas[i], .duvida = std::string(kDuvidaNomeSemRotulo)}};
    }
  }
  return {};
}

std::string extrairNomeComercial(std::string_view seccao1) {
  return LerNomeComercial(seccao1).valor;
}

namespace {

// Linha com o rótulo de um campo: o rótulo entre inicio_rotulo e fim_rotulo,
// em bytes da forma normalizada.
struct LinhaRotulada {
  std::string_view linha;
  std::size_t indice = 0;  // na lista das linhas
  std::size_t inicio_rotulo = 0;
  std::size_t fim_rotulo = 0;
  std::string normalizada;
};

// Verdadeiro quando o valor normalizado começa por dizer que não existe: a
// frase antes de qualquer número ("Boiling point 100 °C   Flash point Not
// applicable" tem valor; o que vem depois dele é de outra coluna ou uma nota).
bool SemValorDeclarado(std::string_view normalizada) {
  return ContemTermo(normalizada.substr(0, normalizada.find_first_of("0123456789")),
                     FrasesSemValor());
}

// Rótulo de temperatura ou de densidade na linha normalizada, fora das
// exclusões do campo: o primeiro que não é de outra grandeza.
std::optional<std::pair<std::size_t, std::size_t>> RotuloNaLinha(std::string_view n, Campo campo) {
  for (const Termo& rotulo : RotulosCampo(campo)) {
    for (std::size_t pos = n.find(rotulo.texto); pos != std::string_view::npos;
         pos = n.find(rotulo.texto, pos + 1)) {
      // "Temperatura de autoinflamação" tem "inflamacao", "autoignition" não tem.
      std::string_view antes = n.substr(0, pos);
      if (antes.ends_with("auto") || antes.ends_with("auto-") || antes.ends_with("auto ")) {
        continue;
      }
      return std::pair{pos, pos + rotulo.texto.size()};
    }
  }
  return std::nullopt;
}

// Linhas com rótulo do campo, pela ordem da ficha.
std::vector<LinhaRotulada> LinhasDoCampo(const std::vector<std::string_view>& linhas, Campo campo) {
  std::vector<LinhaRotulada> r;
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    std::string n = Normalizar(linhas[i]);
    auto rotulo = RotuloNaLinha(n, campo);
    if (!rotulo) {
      continue;
    }
    r.push_back({linhas[i], i, rotulo->first, rotulo->second, std::move(n)});
  }
  return r;
}

// Onde começa a célula do rótulo: o que o qualifica pode vir antes dele
// ("Bulk density", "Schüttdichte", "Relatieve dampdichtheid", "Limites de
// inflamação"), mas não o que está noutra coluna da mesma linha.
std::size_t InicioDaCelula(const LinhaRotulada& l) {
  const std::size_t intervalo = std::string_view(l.normalizada).rfind("  ", l.inicio_rotulo);
  return intervalo == std::string_view::npos ? 0 : intervalo + 2;
}

// A parte do rótulo: do início da sua célula até aos dois pontos, ao sinal de
// igual ou ao primeiro algarismo do valor ("Densidade relativa do vapor (ar = 1)").
std::string_view ParteDoRotulo(const LinhaRotulada& l) {
  std::string_view n(l.normalizada);
  std::size_t fim = n.find_first_of(":=0123456789", l.fim_rotulo);
  if (fim == std::string_view::npos) {
    fim = n.size();
  }
  const std::size_t inicio = InicioDaCelula(l);
  return n.substr(inicio, fim - inicio);
}

// Do início da célula do rótulo ao primeiro algarismo (ou ao fim da linha).
std::string_view AtePrimeiroNumero(const LinhaRotulada& l) {
  std::string_view n(l.normalizada);
  const std::size_t inicio = InicioDaCelula(l);
  return n.substr(inicio, n.find_first_of("0123456789", l.fim_rotulo) - inicio);
}

// Linhas que continuam o valor de uma linha rotulada: as seguintes (até duas,
// saltando as vazias) que começam mais à direita do que o rótulo e não têm
// rótulo seu terminado em dois pontos.
std::string Continuacao(const std::vector<std::string_view>& linhas, const LinhaRotulada& l,
                        std::size_t* ultima = nullptr) {
  const std::size_t coluna = l.linha.find_first_not_of(" \t");
  std::string r;
  int juntas = 0;
  for (std::size_t j = l.indice + 1; j < linhas.size() && juntas < 2; ++j) {
    const std::string_view linha = linhas[j];
    const std::size_t inicio = linha.find_first_not_of(" \t\r\f");
    if (inicio == std::string_view::npos) {
      continue;
    }
    if (inicio <= coluna + 2) {
      break;
    }
    // Um rótulo seu ("Odour:") ou uma alínea ("(g) Taxa de evaporação",
    // "9.2.1", "9.2 Outras") começam outro campo, mesmo recolhidos à direita;
    // "0.91 g/cm3" não é uma alínea.
    static const RE2 kAlinea(
        R"(^\s*(?:\(?[a-z]{1,2}\)|\d+(?:\.\d+){2,}\.?\s|\d+\.\d+\.?\s+[A-Z]))");
    const std::vector<Celula> celulas = CelulasDaLinha(linha);
    if (!celulas.empty() && (celulas.front().texto.ends_with(':') ||
                             RE2::PartialMatch(celulas.front().texto, kAlinea))) {
      break;
    }
    r.append(" ").append(Normalizar(linha));
    ++juntas;
    if (ultima != nullptr) {
      *ultima = j;
    }
  }
  return r;
}

enum class UnidadeApos { kNenhuma, kCelsius, kFahrenheit, kOutra };

// Unidade que segue um número de uma linha normalizada (a partir de `resto`):
// graus Celsius, Fahrenheit, outra unidade (pressões, %), ou nenhuma.
UnidadeApos UnidadeDeTemperatura(std::string_view resto) {
  // "40 DEG F", "100 graus C" e "100 grados C" também: as MSDS antigas
  // escrevem o grau por extenso.
  static const RE2 kCelsius(
      R"(^\s*(?:[°º˚]\s*c\b|℃|c\b|centigrade|celsius|(?:deg(?:rees?)?|graus?|grados?)\.?\s*c\b))");
  static const RE2 kIntervaloCelsius(
      R"(^\s*(?:[-–—]|a\b|to\b|a\s)\s*-?\d+(?:[.,]\d+)?\s*(?:[°º˚]\s*c\b|℃|c\b))");
  static const RE2 kFahrenheit(
      R"(^\s*(?:[°º˚]\s*f\b|℉|f\b|fahrenheit|(?:deg(?:rees?)?|graus?|grados?)\.?\s*f\b))");
  static const RE2 kOutra(R"(^\s*(?:k\b|hpa|kpa|mpa|pa\b|mbar|bar\b|mm\s*hg|atm|psi|torr|%|/))");
  const re2::StringPiece r(resto.data(), resto.size());
  if (RE2::PartialMatch(r, kCelsius) || RE2::PartialMatch(r, kIntervaloCelsius)) {
    return UnidadeApos::kCelsius;
  }
  if (RE2::PartialMatch(r, kFahrenheit)) {
    return UnidadeApos::kFahrenheit;
  }
  return RE2::PartialMatch(r, kOutra) ? UnidadeApos::kOutra : UnidadeApos::kNenhuma;
}

// O valor com o sinal de menos escrito como traço ("–18 °C", ": - 42 °C",
// "approx. −4 °C") colado ao número, para que o padrão o leia. Um traço depois
// de um algarismo é o de um intervalo ("10–20 °C", "80 - 110 °C") e um depois
// de uma letra é um hífen ("D-93") ou vem depois de uma unidade ("°C - 110"):
// ficam como estão.
std::string SinalDeMenos(std::string_view valor) {
  static constexpr std::string_view kTracos[] = {"-", "–", "−", "‒"};
  std::string r;
  std::size_t i = 0;
  while (i < valor.size()) {
    std::string_view traco;
    for (std::string_view t : kTracos) {
      if (valor.substr(i).starts_with(t)) {
        traco = t;
      }
    }
    if (traco.empty()) {
      r.push_back(valor[i++]);
      continue;
    }
    const std::string_view antes = Aparar(r);
    const char anterior = antes.empty() ? ':' : antes.back();
    std::size_t depois = i + traco.size();
    if (depois < valor.size() && valor[depois] == ' ') {
      ++depois;
    }
    const bool sinal = depois < valor.size() && valor[depois] >= '0' && valor[depois] <= '9' &&
                       std::string_view(":(<>=~.,;/").find(anterior) != std::string_view::npos;
    if (sinal) {
      r.push_back('-');
      i = depois;
    } else {
      r.append(traco);
      i += traco.size();
    }
  }
  return r;
}

// O valor sem a tolerância da medida ("23 ± 2 °C", "0,79 +/- 0,01 g/cm³"):
// o número da tolerância, com a unidade a seguir, passava pelo valor.
std::string SemTolerancia(std::string_view valor) {
  static const RE2 kTolerancia(R"((?:±|\+\s*/\s*-)\s*\d+(?:[.,]\d+)?)");
  std::string r(valor);
  RE2::GlobalReplace(&r, kTolerancia, " ");
  return r;
}

// Um número logo a seguir ao nome de uma norma ("ISO 2719") é a norma.
// Um número colado a letras ("D93", "C9") é parte de um nome ou de um código.
bool NumeroDeNorma(std::string_view antes) {
  static const RE2 kNorma(
      R"((?:\biso|\ben|\bastm(?:\s*[a-z])?|\bdin|\bocde|\boecd|\bnf|\bcee|\bue)\s*-?\s*$|[a-z]$)");
  return RE2::PartialMatch(re2::StringPiece(antes.data(), antes.size()), kNorma);
}

// Um número a seguir à palavra de uma secção ("ver secção 5", "see section
// 10") remete para ela: não é um valor.
bool NumeroDeSeccao(std::string_view antes) {
  static const RE2 kSeccao(
      R"((?:\bsec[cç]?[aã]o|\bseccion|\bsection|\babschnitt|\brubrique|\brubriek|\bsezione|\bponto|\bpunto|\bpoint)\s*$)");
  return RE2::PartialMatch(re2::StringPiece(antes.data(), antes.size()), kSeccao);
}

// Um número depois de "=" sem unidade é o de uma referência ("acetato de
// butilo = 1"), não um valor.
bool DepoisDeIgual(std::string_view antes) { return Aparar(antes).ends_with('='); }

// Temperatura em °C do texto de valor de uma linha: a primeira com a sua
// unidade em °C; sem ela, a primeira em °F convertida; sem nenhuma das duas,
// um número sem unidade (a unidade pode estar no rótulo: "Ponto de ebulição
// (°C): 76"; "Flash point (°F): 165" está em °F). Pressões, números de normas e
// referências nunca são o valor. `sem_unidade` diz se nem o número nem o
// rótulo davam a unidade (lido então em °C).
std::optional<double> TemperaturaDoValor(std::string_view valor, std::string_view rotulo,
                                         bool* sem_unidade_lida) {
  std::optional<double> sem_unidade;
  std::optional<double> fahrenheit;
  std::optional<double> celsius;
  ParaCadaCorrespondencia(valor, PadraoNumero(), [&](const re2::StringPiece* g) {
    const std::size_t inicio = static_cast<std::size_t>(g[0].data() - valor.data());
    const std::size_t fim = inicio + g[0].size();
    const std::string_view antes = valor.substr(0, inicio);
    if (antes.ends_with('/')) {
      return true;
    }
    switch (UnidadeDeTemperatura(valor.substr(fim))) {
      case UnidadeApos::kCelsius: celsius = parseNum(Vista(g[1])); return false;
      case UnidadeApos::kFahrenheit:
        if (!fahrenheit) {
          fahrenheit = (parseNum(Vista(g[1])) - 32) * 5 / 9;
        }
        return true;
      case UnidadeApos::kOutra: return true;
      case UnidadeApos::kNenhuma:
        if (!sem_unidade && !NumeroDeNorma(antes) && !NumeroDeSeccao(antes) &&
            !DepoisDeIgual(antes)) {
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
    return std::round(*fahrenheit * 10) / 10;
  }
  if (sem_unidade) {
    // Só a unidade com o sinal de grau ou por extenso: "(f)" antes do rótulo
    // é a alínea de uma lista ("(f) Ponto de inflamação"); logo a seguir a
    // ele ("Flash Point (F): 100") é a unidade.
    static const RE2 kCelsiusNoRotulo(R"([°º˚]\s*c\b|℃|celsius|centigrade)");
    static const RE2 kFahrenheitNoRotulo(R"([°º˚]\s*f\b|℉|fahrenheit)");
    static const RE2 kUnidadeAposRotulo(R"(^\s*[(\[]\s*[°º˚]?\s*([cf])\s*[)\]])");
    const re2::StringPiece r(rotulo.data(), rotulo.size());
    const re2::StringPiece v(valor.data(), valor.size());
    std::string logo_apos;
    RE2::PartialMatch(v, kUnidadeAposRotulo, &logo_apos);
    const bool celsius_dito = logo_apos == "c" || RE2::PartialMatch(r, kCelsiusNoRotulo) ||
                              RE2::PartialMatch(v, kCelsiusNoRotulo);
    if (!celsius_dito && (logo_apos == "f" || RE2::PartialMatch(r, kFahrenheitNoRotulo) ||
                          RE2::PartialMatch(v, kFahrenheitNoRotulo))) {
      return std::round((*sem_unidade - 32) * 5 / 9 * 10) / 10;
    }
    *sem_unidade_lida = !celsius_dito;
  }
  return sem_unidade;
}

// Texto de uma linha da ficha citado numa dúvida: curto, espaços juntos.
std::string Citar(std::string_view linha) {
  constexpr std::size_t kMaximo = 120;
  std::string c = CompactarEspacos(linha);
  if (ContarCaracteres(c) <= kMaximo) {
    return "«" + c + "»";
  }
  std::size_t i = 0;
  for (std::size_t n = 0; n < kMaximo && i < c.size(); ++n) {
    ProximoCodigo(c, i);
  }
  return "«" + c.substr(0, i) + "…»";
}

}  // namespace

// O valor é o da primeira linha rotulada que o tem: uma linha que diz não
// haver valor ("Initial boiling point: No information available") deixa ler a
// seguinte ("Boiling point/boiling range: 410 °F / 210 °C"). Uma linha sem
// número nenhum tem o valor nas linhas de baixo ("Flash Point:" e, por baixo,
// "165 F" e "74 C"). Outra linha rotulada com outro valor (dois pontos de
// inflamação) fica na dúvida.
NumeroLido LerTemperatura(std::string_view texto, Campo campo) {
  // Diferença que não é desacordo: arredondamentos e conversões de °F.
  constexpr double kTolerancia = 1;
  const std::vector<std::string_view> linhas = DividirLinhas(texto);
  NumeroLido r;
  std::vector<std::string> outras;
  for (const LinhaRotulada& l : LinhasDoCampo(linhas, campo)) {
    // "Ponto de ebulição: decompõe-se a 200 °C" dá a temperatura de
    // decomposição; "111 °C (decomposição)" é o ponto de ebulição com uma nota.
    if (ContemTermo(AtePrimeiroNumero(l), ExclusoesCampo(campo))) {
      continue;
    }
    std::string valor =
        SinalDeMenos(SemTolerancia(std::string_view(l.normalizada).substr(l.fim_rotulo)));
    if (SemValorDeclarado(valor)) {
      continue;
    }
    std::size_t ultima = l.indice;
    if (valor.find_first_of("0123456789") == std::string::npos) {
      valor += Continuacao(linhas, l, &ultima);
      if (SemValorDeclarado(valor)) {
        continue;
      }
    }
    // A unidade pode estar no rótulo e o número sem ela.
    bool sem_unidade = false;
    const std::string_view rotulo = std::string_view(l.normalizada).substr(0, l.fim_rotulo);
    std::optional<double> t = TemperaturaDoValor(valor, rotulo, &sem_unidade);
    if (!t) {
      continue;
    }
    if (!r.valor) {
      r.valor = t;
      r.origem.linha = l.linha;
      if (ultima != l.indice) {
        r.origem.ate = linhas[ultima];
      }
      if (sem_unidade) {
        r.origem.duvida = "a ficha não diz a unidade: lido em °C";
      }
    } else if (std::abs(*t - *r.valor) > kTolerancia) {
      outras.push_back(NumeroSignificativosPT(*t, 4) + " °C (" + Citar(l.linha) + ")");
    }
  }
  if (!outras.empty()) {
    r.origem.duvida += (r.origem.duvida.empty() ? "" : "; ") +
                       std::string("a ficha também indica ") + Juntar(outras, " e ");
  }
  return r;
}

std::optional<double> extrairTemperatura(std::string_view texto, Campo campo) {
  return LerTemperatura(texto, campo).valor;
}

namespace {

// Retira as referências "(água = 1)" / "(water = 1)": o 1 não é o valor.
std::string SemReferenciaRelativa(std::string_view normalizada) {
  static const RE2 kReferencia(
      R"(\(?\s*(?:agua|water|h2o|eau|wasser|acqua)\s*(?:\(\s*\d+\s*°?\s*c\s*\))?\s*=\s*1\s*\)?)");
  std::string r(normalizada);
  RE2::GlobalReplace(&r, kReferencia, " ");
  return r;
}

bool TemReferenciaAgua(std::string_view normalizada) {
  static const RE2 kAgua(R"(\b(?:agua|water|h2o|eau|wasser|acqua)\s*=\s*1\b)");
  return RE2::PartialMatch(re2::StringPiece(normalizada.data(), normalizada.size()), kAgua);
}

bool RelativaAoAr(std::string_view normalizada) {
  static const RE2 kAr(R"(\b(?:ar|air|aire|luft|lucht|aria)\s*=\s*1\b)");
  return RE2::PartialMatch(re2::StringPiece(normalizada.data(), normalizada.size()), kAr);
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

// Fator de uma unidade de densidade para g/cm³ (0 = não é unidade de densidade).
double FatorDensidade(std::string_view unidade_normalizada) {
  std::string_view u = unidade_normalizada;
  if (u.starts_with("kg/m") || u.starts_with("g/l")) {
    return 0.001;
  }
  if (u.starts_with("lb")) {
    return u.ends_with("ft3") || u.ends_with("ft³") ? 0.0160184634 : 0.119826427;
  }
  return 1;
}

// Densidade lida de uma linha (em g/cm³) e de que é.
struct LeituraDensidade {
  double valor = 0;
  bool do_vapor = false;  // a linha ou a sua nota dizem que é a do vapor/gás
  bool relativa = false;  // sem unidade (relativa à água)
  bool com_unidade = false;
  // Em kg/m³ (ou g/l) com um separador que pode ser o dos milhares: "1,030"
  // é 1030 kg/m³ num líquido e 1,03 kg/m³ num gás.
  bool milhares = false;
  std::string_view linha;
  std::string_view ate;  // a última linha do valor, quando este continua por baixo
};

// Verdadeiro quando o número é uma temperatura (ou uma pressão) pela unidade
// que o segue. "15 a 20 °C" é um intervalo de temperaturas, mas "0,79 a 20 °C"
// é uma densidade a 20 °C: só um número inteiro começa um intervalo.
bool TemperaturaAposNumero(std::string_view numero, std::string_view resto) {
  static const RE2 kA(R"(^\s*(?:a|at|à|bei|bij|@)\s)");
  if (numero.find_first_of(".,") != std::string_view::npos &&
      RE2::PartialMatch(re2::StringPiece(resto.data(), resto.size()), kA)) {
    return false;
  }
  return UnidadeDeTemperatura(resto) != UnidadeApos::kNenhuma;
}

// O valor de uma linha: o primeiro número com unidade de densidade; sem ele,
// o primeiro número sem unidade entre 0,05 e 25 (uma densidade relativa). Um
// intervalo dá o limite superior: é esse que converte um volume no maior
// número de toneladas, o lado seguro para os limiares. Temperaturas ("@ 25C",
// "(20 °C)"), pressões e a notação "d 20/20" nunca são o valor.
std::optional<double> ValorDaDensidade(std::string_view linha, std::string_view n,
                                       LeituraDensidade& leitura) {
  static const RE2 kDensidadeUnidade(
      R"((\d+(?:[.,]\d+)?)\s*(kg/m3|kg/m³|kg/m|g/cm3|g/cm³|g/cm|g/ml|g/mL|kg/l|kg/L|kg/dm3|kg/dm³|g/l|g/L|(?i:lbs?/(?:us\s*)?gal|lbs?/gl|lbs?/ft3|lbs?/ft³)))");
  static const RE2 kIntervalo(R"(^\s*(?:[-–—]|a\s|to\s)\s*(\d+(?:[.,]\d+)?))");
  std::string sem_espacos = SemEspacos(linha);
  re2::StringPiece valor, unidade;
  if (RE2::PartialMatch(sem_espacos, kDensidadeUnidade, &valor, &unidade)) {
    leitura.com_unidade = true;
    const double fator = FatorDensidade(Normalizar(Vista(unidade)));
    // "1,030 kg/m³" e "1.030 kg/m³": com três algarismos depois do separador,
    // pode ser o dos milhares (à americana ou à alemã).
    static const RE2 kMilhares(R"(\d{1,3}[.,]\d{3})");
    leitura.milhares = fator < 1 && RE2::FullMatch(valor, kMilhares);
    return parseNum(Vista(valor)) * fator;
  }
  std::optional<double> resultado;
  ParaCadaCorrespondencia(n, PadraoNumero(), [&](const re2::StringPiece* g) {
    const std::size_t inicio = static_cast<std::size_t>(g[0].data() - n.data());
    const std::size_t fim = inicio + g[0].size();
    std::string_view seguinte = Aparar(n.substr(fim));
    const std::string_view antes = n.substr(0, inicio);
    // O 1 de uma referência que a leitura não retirou ("(acqua = 1)").
    if (seguinte.starts_with("°") || seguinte.starts_with("º") || seguinte.starts_with("/") ||
        antes.ends_with('/') || DepoisDeIgual(antes) ||
        TemperaturaAposNumero(Vista(g[1]), n.substr(fim))) {
      return true;
    }
    double v = parseNum(Vista(g[1]));
    if (!(v > 0.05 && v < 25)) {
      return true;
    }
    re2::StringPiece superior;
    if (RE2::PartialMatch(re2::StringPiece(n.data() + fim, n.size() - fim), kIntervalo,
                          &superior)) {
      // "0,79 a 20 °C" diz a temperatura da medida, não um intervalo.
      const double s = parseNum(Vista(superior));
      const std::size_t fim_superior =
          static_cast<std::size_t>(superior.data() - n.data()) + superior.size();
      if (s > v && s < 25 &&
          UnidadeDeTemperatura(n.substr(fim_superior)) == UnidadeApos::kNenhuma) {
        v = s;
      }
    }
    resultado = v;
    return false;
  });
  return resultado;
}

// Leituras de todas as linhas de densidade da secção, pela ordem da ficha. As
// relativas ao ar e as que o rótulo diz serem do vapor ou a granel ficam de
// fora; a da linha "Densidade … Nota: (como o vapor)" fica, marcada: é a
// massa volúmica de um gás comprimido.
std::vector<LeituraDensidade> LeiturasDensidade(std::string_view seccao9) {
  const std::vector<std::string_view> linhas = DividirLinhas(seccao9);
  std::vector<LeituraDensidade> r;
  for (const LinhaRotulada& l : LinhasDoCampo(linhas, Campo::kDensidade)) {
    if (ContemTermo(ParteDoRotulo(l), ExclusoesCampo(Campo::kDensidade)) ||
        RelativaAoAr(l.normalizada)) {
      continue;
    }
    const std::string_view valor = std::string_view(l.normalizada).substr(l.fim_rotulo);
    std::string n = SemTolerancia(SemReferenciaRelativa(valor));
    if (SemValorDeclarado(n)) {
      continue;
    }
    LeituraDensidade leitura;
    const std::size_t byte_valor =
        l.linha.size() >= valor.size() ? l.linha.size() - valor.size() : 0;
    std::string bruto = SemTolerancia(l.linha.substr(byte_valor));
    // Rótulo sem número: o valor está nas linhas de baixo, na coluna do valor.
    if (n.find_first_of("0123456789") == std::string::npos) {
      std::size_t ultima = l.indice;
      n = SemTolerancia(SemReferenciaRelativa(n + Continuacao(linhas, l, &ultima)));
      if (ultima == l.indice || SemValorDeclarado(n)) {
        continue;
      }
      bruto = n;
      leitura.ate = linhas[ultima];
    }
    auto v = ValorDaDensidade(bruto, n, leitura);
    // "0 kg/m³" ou "2500 g/cm³" (a unidade trocada) não são densidades: com
    // eles o pedido de cálculo seria recusado por uma grandeza impossível.
    if (!v || !(*v > 0 && *v <= kDensidadeMaxima)) {
      continue;
    }
    leitura.valor = *v;
    leitura.relativa = !leitura.com_unidade || TemReferenciaAgua(valor);
    const std::string nota = std::string(valor) + Continuacao(linhas, l);
    leitura.do_vapor = ContemTermo(nota, ExclusoesCampo(Campo::kDensidade));
    leitura.linha = l.linha;
    r.push_back(leitura);
  }
  return r;
}

}  // namespace

// Nenhum líquido é mais leve (o hidrogénio líquido tem 0,07 g/cm³); os gases
// à pressão ambiente ficam abaixo de 0,01.
constexpr double kDensidadeMinimaLiquido = 0.05;

namespace {

// Verdadeiro quando a leitura é a densidade do que se guarda na forma dada.
bool DensidadeDaForma(const LeituraDensidade& l, FormaGuardada forma) {
  switch (forma) {
    // A do líquido: a do vapor dava trezentas vezes menos toneladas. Menos
    // de kDensidadeMinimaLiquido é a de um gás, mesmo sem a nota do vapor.
    case FormaGuardada::kGasLiquefeito: return !l.do_vapor && l.valor >= kDensidadeMinimaLiquido;
    // A massa volúmica do gás; a densidade relativa à água é a do gás
    // liquefeito, que não é a forma do produto.
    case FormaGuardada::kGasComprimido:
      return l.com_unidade && (l.do_vapor || l.valor < kDensidadeMinimaLiquido) && !l.relativa;
    // Um valor abaixo do de qualquer líquido com um separador que pode ser o
    // dos milhares não se sabe ler sem saber que é um gás: fica por ler.
    case FormaGuardada::kOutra:
      return !l.do_vapor && !(l.milhares && l.valor < kDensidadeMinimaLiquido);
  }
  return false;
}

}  // namespace

NumeroLido LerDensidade(std::string_view seccao9, FormaGuardada forma) {
  // Diferença relativa que não é desacordo: arredondamentos, a temperatura da medida.
  constexpr double kTolerancia = 0.05;
  const std::vector<LeituraDensidade> leituras = LeiturasDensidade(seccao9);
  auto escolhida = std::find_if(leituras.begin(), leituras.end(), [&](const LeituraDensidade& l) {
    return DensidadeDaForma(l, forma);
  });
  if (escolhida == leituras.end()) {
    return {};
  }
  NumeroLido r{escolhida->valor, {.linha = escolhida->linha, .ate = escolhida->ate}};
  // Outro valor da ficha (o do vapor ao lado do do líquido) pede que se
  // confirme qual é o do que está guardado.
  std::vector<std::string> outras;
  for (auto l = leituras.begin(); l != leituras.end(); ++l) {
    if (l == escolhida || std::abs(l->valor - escolhida->valor) <=
                              kTolerancia * std::max(l->valor, escolhida->valor)) {
      continue;
    }
    const bool vapor = l->do_vapor || l->valor < kDensidadeMinimaLiquido;
    outras.push_back(NumeroSignificativosPT(l->valor, 4) + (l->relativa ? "" : " g/cm³") +
                     (vapor ? " (vapor)" : " (" + Citar(l->linha) + ")"));
  }
  if (!outras.empty()) {
    r.origem.duvida = "a ficha também indica " + Juntar(outras, " e ");
  }
  return r;
}

std::optional<double> extrairDensidade(std::string_view seccao9, FormaGuardada forma) {
  return LerDensidade(seccao9, forma).valor;
}

namespace {

// Estado dito no valor de uma linha de estado: o do termo que aparece
// primeiro ("Sólido. Gás solidificado" é sólido; "Liquid. [Liquefied
// compressed gas.]" é líquido).
std::string EstadoDoValor(std::string_view valor) {
  std::size_t melhor = std::string_view::npos;
  std::string_view estado;
  for (const TermoEstado& t : TermosEstadoFisico()) {
    const std::size_t pos =
        t.texto.size() <= 4 ? ProcurarPalavras(valor, t.texto) : valor.find(t.texto);
    if (pos < melhor) {
      melhor = pos;
      estado = t.estado;
    }
  }
  return std::string(estado);
}

// Uma célula de uma linha normalizada, sem a enumeração que a abre ("(a/b)",
// "a)", "9.1.", "·", "-"): um rótulo de estado só vale a começar em `resto`.
struct CelulaSemEnumeracao {
  std::string normalizada;
  std::size_t resto = 0;   // em bytes de `normalizada`
  std::size_t depois = 0;  // em bytes da linha, a seguir à célula
};

// As células de cada linha, normalizadas na primeira vez que se pedem: cada
// rótulo procura-se em todas as linhas, e normalizá-las para cada rótulo era
// o custo da procura.
class CelulasDasLinhas {
 public:
  explicit CelulasDasLinhas(const std::vector<std::string_view>& linhas)
      : linhas_(linhas), celulas_(linhas.size()) {}

  const std::vector<CelulaSemEnumeracao>& Da(std::size_t i) {
    if (!celulas_[i]) {
      celulas_[i] = Partir(linhas_[i]);
    }
    return *celulas_[i];
  }

 private:
  static std::vector<CelulaSemEnumeracao> Partir(std::string_view linha) {
    static const RE2 kEnumeracao(R"(^(?:\(?[a-z](?:/[a-z])?\)|\d+(?:\.\d+)*\.?|[·•\-–*])\s*)");
    std::vector<CelulaSemEnumeracao> r;
    for (const Celula& c : CelulasDaLinha(linha)) {
      CelulaSemEnumeracao celula{Normalizar(c.texto), 0, c.inicio + c.texto.size()};
      re2::StringPiece entrada(celula.normalizada);
      RE2::Consume(&entrada, kEnumeracao);
      celula.resto = static_cast<std::size_t>(entrada.data() - celula.normalizada.data());
      r.push_back(std::move(celula));
    }
    return r;
  }

  const std::vector<std::string_view>& linhas_;
  std::vector<std::optional<std::vector<CelulaSemEnumeracao>>> celulas_;
};

// O valor de uma linha que começa (ou tem uma célula que começa) pelo rótulo:
// o texto depois dele. Vazio quando a linha não tem o rótulo nesse sítio.
std::optional<std::string> ValorDoRotuloDeCelula(std::string_view linha,
                                                 const std::vector<CelulaSemEnumeracao>& celulas,
                                                 std::string_view rotulo) {
  for (const CelulaSemEnumeracao& c : celulas) {
    const std::string_view resto = std::string_view(c.normalizada).substr(c.resto);
    if (ProcurarPalavras(resto, rotulo) != 0) {
      continue;
    }
    std::string valor(resto.substr(rotulo.size()));
    // O que vem nas células seguintes da linha também é valor ("Physical
    // State @20°C      Liquid").
    valor += " " + Normalizar(linha.substr(c.depois));
    return valor;
  }
  return std::nullopt;
}

// Linha de estado físico lida: o estado e o texto do valor.
struct EstadoLido {
  std::string estado;
  std::string valor;
  Origem origem;
};

// O estado só se lê da linha do estado ("Estado físico", "Forma", "Aspeto",
// …), pela ordem de confiança dos rótulos: uma palavra "vapor" ou "gás" noutro
// sítio da secção 9 não diz o estado do produto.
EstadoLido LerEstado(std::string_view seccao9) {
  const std::vector<std::string_view> linhas = DividirLinhas(seccao9);
  CelulasDasLinhas celulas(linhas);
  for (const Termo& rotulo : RotulosCampo(Campo::kEstadoFisico)) {
    for (std::size_t i = 0; i < linhas.size(); ++i) {
      std::optional<std::string> valor =
          ValorDoRotuloDeCelula(linhas[i], celulas.Da(i), rotulo.texto);
      if (!valor) {
        continue;
      }
      std::string estado = EstadoDoValor(*valor);
      Origem origem{.linha = linhas[i]};
      if (estado.empty() && Aparar(AparaConjunto(*valor, U" :")).empty() && i + 1 < linhas.size()) {
        // Rótulo sozinho: o valor está na linha de baixo.
        *valor = Normalizar(linhas[i + 1]);
        estado = EstadoDoValor(*valor);
        origem.ate = linhas[i + 1];
      }
      if (!estado.empty()) {
        return {std::move(estado), std::move(*valor), std::move(origem)};
      }
    }
  }
  return {};
}

}  // namespace

TextoLido LerEstadoFisico(std::string_view seccao9) {
  EstadoLido lido = LerEstado(seccao9);
  return {std::move(lido.estado), std::move(lido.origem)};
}

std::string extrairEstadoFisico(std::string_view seccao9) { return LerEstado(seccao9).estado; }

FormaGuardada extrairFormaGuardada(std::string_view seccao9) {
  const EstadoLido lido = LerEstado(seccao9);
  if (lido.estado == kGasLiquefeito) {
    return FormaGuardada::kGasLiquefeito;
  }
  if (lido.estado == kGasoso && !Contem(lido.valor, "aeross") && !Contem(lido.valor, "aerosol")) {
    return FormaGuardada::kGasComprimido;
  }
  return FormaGuardada::kOutra;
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

TextoLido LerMencaoSeveso(std::string_view seccao15) {
  static const RE2 kCodigoAnexo(R"(\b(H[123]|P[1-8][abc]?|E[12]|O[123])\b)");
  std::vector<std::string_view> linhas = DividirLinhas(seccao15);
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    std::string n = Normalizar(linhas[i]);
    if (!Contem(n, "seveso") && !Contem(n, "2012/18") && !Contem(n, "150/2015") &&
        !Contem(n, "96/82")) {
      continue;
    }
    TextoLido r{NumeraisRomanos(Aparar(linhas[i])), {.linha = linhas[i]}};
    for (std::size_t j = i + 1; j < linhas.size() && j <= i + 3; ++j) {
      std::string_view aparada = Aparar(linhas[j]);
      if (aparada.empty()) {
        break;
      }
      std::string na = Normalizar(aparada);
      if (RE2::PartialMatch(re2::StringPiece(aparada.data(), aparada.size()), kCodigoAnexo) ||
          Contem(na, "categoria") || Contem(na, "parte") || Contem(na, "anexo")) {
        r.valor.append(" | ").append(NumeraisRomanos(aparada));
        r.origem.ate = linhas[j];
      }
    }
    return r;
  }
  return {};
}

std::string extrairMencaoSeveso(std::string_view seccao15) {
  return LerMencaoSeveso(seccao15).valor;
}

}  // namespace kaldro::fds
