#include "xlsxw/xlsx.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

#include "comum/numeros.h"
#include "comum/ooxml.h"
#include "comum/texto.h"
#include "comum/xml.h"
#include "comum/zip.h"
#include "plataforma/ficheiros.h"

namespace kaldro::xlsxw {

namespace {

using ooxml::kDeclaracao;
using ooxml::kNsA;
using ooxml::kNsR;
using ooxml::kNsTipos;

constexpr std::string_view kNsPrincipal =
    "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr std::string_view kNsXdr =
    "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing";

constexpr std::int64_t kEmuPorPixel = 9525;
// 8 px de recuo a partir do canto de A1.
constexpr std::int64_t kRecuoEmu = 8 * kEmuPorPixel;

std::string Ns(std::string_view prefixo, std::string_view ns) {
  std::string s(" xmlns");
  if (!prefixo.empty()) {
    s += ':';
    s += prefixo;
  }
  s += "=\"";
  s += ns;
  s += '"';
  return s;
}

// Uma relação de um tipo do espaço de nomes das relações do Office ("worksheet", "image", …).
std::string Relacao(std::string_view id, std::string_view tipo, std::string_view alvo) {
  return ooxml::Relacao(id, std::string(kNsR) + "/" + std::string(tipo), alvo);
}

using ooxml::Relacoes;

std::string Numerado(std::string_view antes, std::size_t k, std::string_view depois) {
  std::string s(antes);
  s += std::to_string(k);
  s += depois;
  return s;
}

// Escrita sequencial num texto já dimensionado: cada célula garante primeiro o
// espaço de que pode precisar e depois copia sem mais verificações. As folhas
// grandes têm dezenas de milhares de células, e um append de std::string por
// pedaço (uma chamada à biblioteca cada) pesava tanto como a compressão.
class Escrita {
 public:
  // `previsto`: bytes que se espera escrever, reservados já de uma vez.
  explicit Escrita(std::string& destino, std::size_t previsto = 0)
      : s_(destino), n_(destino.size()) {
    Crescer(n_ + previsto);
  }
  ~Escrita() { s_.resize(n_); }
  Escrita(const Escrita&) = delete;
  Escrita& operator=(const Escrita&) = delete;

  void Garantir(std::size_t extra) {
    if (n_ + extra > s_.size()) {
      Crescer(std::max(s_.size() * 2, n_ + extra));
    }
  }
  template <std::size_t N>
  void Literal(const char (&literal)[N]) {
    std::memcpy(s_.data() + n_, literal, N - 1);
    n_ += N - 1;
  }
  void Bytes(std::string_view v) {
    std::memcpy(s_.data() + n_, v.data(), v.size());
    n_ += v.size();
  }
  void Caractere(char c) { s_[n_++] = c; }
  // REQUER: espaço garantido para texto.size() * kExpansaoMaximaXML bytes.
  void Escapado(std::string_view texto) {
    n_ = static_cast<std::size_t>(EscreverXML(s_.data() + n_, texto) - s_.data());
  }

 private:
  // Aumenta o texto sem preencher com zeros o que vem depois de n_: é espaço
  // que a escrita vai cobrir (e o destrutor corta o resto), e numa folha grande
  // são megabytes.
  void Crescer(std::size_t tamanho) {
    s_.resize_and_overwrite(tamanho, [](char*, std::size_t n) { return n; });
  }

  std::string& s_;
  std::size_t n_;
};

// Espaço para tudo o que uma célula escreve além do texto escapado: etiquetas,
// referência (coluna e linha) e um número.
constexpr std::size_t kFolgaCelula = 160;

// Tamanho provável da parte (texto sem escapes), para a reservar de uma vez:
// cada realocação de um texto de vários MB custa cópias e faltas de página.
std::size_t EstimarTamanho(const Folha& folha) {
  std::size_t n = 0;
  std::size_t maior_texto = 0;
  for (const LinhaFolha& linha : folha.Linhas) {
    n += 32;
    for (const Celula& celula : linha) {
      const auto* texto = std::get_if<std::string>(&celula);
      n += texto ? (texto->empty() ? 0 : texto->size() + 80) : 56;
      maior_texto = std::max(maior_texto, texto ? texto->size() : 0);
    }
  }
  // Folga para a última célula, que pede o seu pior caso antes de escrever.
  return n + kFolgaCelula + maior_texto * kExpansaoMaximaXML;
}

// `<c r="` + coluna + linha + `"`; a linha já vem em texto, feita uma vez por linha.
void EscreverReferencia(Escrita& e, std::string_view coluna, std::string_view linha) {
  e.Literal("<c r=\"");
  e.Bytes(coluna);
  e.Bytes(linha);
  e.Caractere('"');
}

// A forma mais curta de FormatarCurto, sem textos intermédios no caso comum:
// com expoente decimal entre -4 e 5 a notação simples é a forma fixa mais
// curta que relê o mesmo double (to_chars garante-o); o resto vai por FormatarCurto.
void EscreverReal(Escrita& e, double v) {
  const double a = std::fabs(v);
  if (v == 0) {
    e.Caractere('0');
  } else if (a >= 1e-4 && a < 1e6) {
    char buf[64];
    auto [fim, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    e.Bytes({buf, static_cast<std::size_t>(fim - buf)});
  } else {
    e.Bytes(FormatarCurto(v));
  }
}

// Índices de xl/styles.xml (cellXfs), pela ordem em que EstilosXML os escreve.
enum Estilo : int {
  kNormal = 0,
  kCabecalho,
  kNegrito,
  kQuebra,
  kInteiro,
  kDecimal1,
  kDecimal2,
  kDecimal3,
  kAlerta,
  kConforme,
  kNegritoQuebra,
  kDecimal4,
  kDecimal5,
  kDecimal6,
};

// O estilo de um real com estas casas decimais (0 a 6).
int EstiloDeCasas(int casas) { return casas <= 3 ? kInteiro + casas : kDecimal4 + (casas - 4); }

// ` s="N"` depois da referência; o estilo 0 é o de omissão e não se escreve.
void EscreverEstilo(Escrita& e, int estilo) {
  if (estilo > 0) {
    e.Literal(" s=\"");
    if (estilo >= 10) {
      e.Caractere(static_cast<char>('0' + estilo / 10));
    }
    e.Caractere(static_cast<char>('0' + estilo % 10));
    e.Caractere('"');
  }
}

void EscreverCelula(Escrita& e, const Celula& celula, std::string_view coluna,
                    std::string_view linha, int estilo) {
  if (const auto* original = std::get_if<std::string>(&celula)) {
    if (original->empty()) {
      return;
    }
    std::string cortado;
    std::string_view texto = *original;
    if (!ooxml::CabeNumaCelula(texto)) {
      cortado = ooxml::CortarParaCelula(texto);
      texto = cortado;
    }
    e.Garantir(kFolgaCelula + coluna.size() + texto.size() * kExpansaoMaximaXML);
    EscreverReferencia(e, coluna, linha);
    EscreverEstilo(e, estilo);
    e.Literal(R"( t="inlineStr"><is><t xml:space="preserve">)");
    e.Escapado(texto);
    e.Literal("</t></is></c>");
    return;
  }
  e.Garantir(kFolgaCelula + coluna.size());
  if (const auto* inteiro = std::get_if<std::int64_t>(&celula)) {
    EscreverReferencia(e, coluna, linha);
    EscreverEstilo(e, estilo);
    e.Literal("><v>");
    char buf[24];
    auto [fim, ec] = std::to_chars(buf, buf + sizeof buf, *inteiro);
    e.Bytes({buf, static_cast<std::size_t>(fim - buf)});
    e.Literal("</v></c>");
  } else if (const auto* real = std::get_if<double>(&celula)) {
    EscreverReferencia(e, coluna, linha);
    if (std::isfinite(*real)) {
      EscreverEstilo(e, estilo);
      e.Literal("><v>");
      EscreverReal(e, *real);
      e.Literal("</v></c>");
    } else {
      // Infinitos e NaN não têm forma numérica em SpreadsheetML; uma célula de
      // erro mostra o problema em vez de estragar o ficheiro.
      e.Literal(R"( t="e"><v>#NUM!</v></c>)");
    }
  } else if (const auto* booleano = std::get_if<bool>(&celula)) {
    EscreverReferencia(e, coluna, linha);
    EscreverEstilo(e, estilo);
    e.Literal(R"( t="b"><v>)");
    e.Caractere(*booleano ? '1' : '0');
    e.Literal("</v></c>");
  }
}

// Caracteres (pontos de código) de um texto UTF-8.
std::size_t Caracteres(std::string_view texto) {
  std::size_t n = 0;
  for (char c : texto) {
    n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  }
  return n;
}

// Caracteres do pedaço mais longo de `texto` entre quebras de linha (e entre
// espaços, quando `tambem_espacos`). Uma só passagem pelos bytes: corre para
// cada texto de folhas com milhares de linhas.
std::size_t MaisLongo(std::string_view texto, bool tambem_espacos) {
  std::size_t maior = 0;
  std::size_t atual = 0;
  for (char c : texto) {
    if (c == '\n' || (tambem_espacos && c == ' ')) {
      maior = std::max(maior, atual);
      atual = 0;
    } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
      ++atual;
    }
  }
  return std::max(maior, atual);
}

// Como uma célula se mostra com a apresentação: a largura em caracteres e, num
// real, as casas decimais.
struct Medida {
  int casas = 0;
  double largura = 0;
};

// Um real com a apresentação: as casas decimais, até três, sem zeros à direita
// (2.5 → 1, 0.947830666 → 3, 12.0004 → 0), e a largura com os milhares
// agrupados. Abaixo de 0,1 as casas chegam a seis, para mostrar três algarismos
// significativos: a densidade de um gás (0,00135) não pode ler-se 0,001.
// Uma só conversão, sem textos intermédios: corre para cada real de
// folhas com milhares de linhas.
Medida VerReal(double v) {
  const double a = std::fabs(v);
  const int precisao =
      a > 0 && a < 0.1 ? std::min(6, 2 - static_cast<int>(std::floor(std::log10(a)))) : 3;
  char buf[400];
  auto [fim, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, precisao);
  if (ec != std::errc()) {
    return {0, 5};
  }
  const std::string_view f(buf, static_cast<std::size_t>(fim - buf));
  const std::size_t ponto = f.find('.');
  const std::size_t ultimo = f.find_last_not_of('0');
  const int casas = ultimo == ponto ? 0 : static_cast<int>(ultimo - ponto);
  const bool sinal = f[0] == '-';
  const std::size_t inteiros = ponto - (sinal ? 1 : 0);
  const std::size_t grupos = inteiros >= 4 ? (inteiros - 1) / 3 : 0;
  return {casas, static_cast<double>(inteiros + grupos + (sinal ? 1 : 0) +
                                     (casas > 0 ? static_cast<std::size_t>(casas) + 1 : 0))};
}

bool SemConteudo(const Celula& c) {
  const auto* texto = std::get_if<std::string>(&c);
  return std::holds_alternative<Vazia>(c) || (texto && texto->empty());
}

// Largura, em caracteres, do que a célula mostra com o estilo da apresentação,
// e as casas decimais de um real.
Medida Medir(const Celula& c, bool cabecalho, bool negrito) {
  if (const auto* texto = std::get_if<std::string>(&c)) {
    // O negrito é cerca de um décimo mais largo.
    const double n = static_cast<double>(MaisLongo(*texto, cabecalho));
    return {0, cabecalho || negrito ? n * 1.1 : n};
  }
  if (const auto* real = std::get_if<double>(&c)) {
    return std::isfinite(*real) ? VerReal(*real) : Medida{0, 5};
  }
  if (const auto* inteiro = std::get_if<std::int64_t>(&c)) {
    return {0, static_cast<double>(Caracteres(InteiroPT(*inteiro)))};
  }
  if (std::holds_alternative<bool>(c)) {
    return {0, 10};  // "VERDADEIRO"
  }
  return {};
}

// Espaço de cada lado do conteúdo numa coluna, em caracteres.
constexpr double kMargemColuna = 2;
constexpr double kLarguraMinima = 4;
constexpr double kAlturaLinhaPt = 15;

enum TipoLinha : std::uint8_t { kLinhaNormal, kLinhaCabecalho, kLinhaTitulo };

// O que a apresentação decide para cada linha, coluna e célula, feito antes de
// escrever a folha.
struct Disposicao {
  const Apresentacao* formato = nullptr;
  std::vector<double> conteudo;  // largura do conteúdo de cada coluna, em caracteres
  std::vector<TipoLinha> tipo;
  // Coluna da única célula com conteúdo de uma linha que não é cabeçalho; -1 nas outras.
  std::vector<std::int64_t> sozinha;
  std::vector<double> altura;  // pt; 0: a de omissão
  std::vector<std::string> unioes;
  std::vector<bool> unida;  // a célula sozinha da linha ocupa a largura da tabela
  std::size_t colunas = 0;
  // Largura de cada texto e casas de cada real, medidas uma só vez ao dispor as
  // colunas e lidas de novo ao escolher o estilo (a medida conta em folhas de
  // milhares de linhas); a célula (i, j) está em medidas[inicio[i] + j].
  std::vector<std::size_t> inicio;
  std::vector<Medida> medidas;
  // Impressão em várias páginas de largura: a escala (%) e a coluna (a contar de
  // 0) que abre cada página a seguir à primeira. Escala 0: uma página de largura.
  int escala = 0;
  std::vector<std::size_t> quebras;

  TipoLinha Tipo(std::size_t i) const { return i < tipo.size() ? tipo[i] : kLinhaNormal; }

  int EstiloDe(const Celula& c, std::size_t i, std::size_t j) const {
    const TipoLinha t = Tipo(i);
    if (const auto* texto = std::get_if<std::string>(&c)) {
      if (t == kLinhaCabecalho) {
        return kCabecalho;
      }
      if (sozinha[i] == static_cast<std::int64_t>(j)) {
        if (unida[i]) {
          return t == kLinhaTitulo ? kNegritoQuebra : kQuebra;
        }
        return t == kLinhaTitulo ? kNegrito : kNormal;
      }
      for (const RealceColuna& r : formato->Realces) {
        if (r.Coluna == static_cast<std::int64_t>(j) && r.Texto == *texto) {
          return r.Cor == Realce::Alerta ? kAlerta : kConforme;
        }
      }
      const bool larga = medidas[inicio[i] + j].largura > conteudo[j] + 0.5;
      if (t == kLinhaTitulo) {
        return larga ? kNegritoQuebra : kNegrito;
      }
      return larga ? kQuebra : kNormal;
    }
    if (std::holds_alternative<double>(c)) {
      return EstiloDeCasas(medidas[inicio[i] + j].casas);
    }
    if (std::holds_alternative<std::int64_t>(c)) {
      return kInteiro;
    }
    return t == kLinhaCabecalho ? kCabecalho : kNormal;
  }
};

// O tipo de cada linha: título e cabeçalho pelos números (a partir de 1) da
// apresentação; números fora da folha não contam.
std::vector<TipoLinha> TiposDeLinha(const Apresentacao& f, std::size_t n) {
  std::vector<TipoLinha> tipo(n, kLinhaNormal);
  for (std::int64_t l : f.LinhasTitulo) {
    if (l >= 1 && static_cast<std::size_t>(l) <= n) {
      tipo[static_cast<std::size_t>(l - 1)] = kLinhaTitulo;
    }
  }
  for (std::int64_t l : f.LinhasCabecalho) {
    if (l >= 1 && static_cast<std::size_t>(l) <= n) {
      tipo[static_cast<std::size_t>(l - 1)] = kLinhaCabecalho;
    }
  }
  return tipo;
}

// Linhas que um texto ocupa quebrado numa largura de `disponivel` caracteres.
double LinhasQuebradas(std::string_view texto, double disponivel) {
  double linhas = 0;
  while (true) {
    const std::size_t fim = std::min(texto.find('\n'), texto.size());
    // Palavras inteiras por linha deixam alguma folga no fim de cada uma.
    linhas += std::max(
        1.0, std::ceil(static_cast<double>(Caracteres(texto.substr(0, fim))) * 1.1 / disponivel));
    if (fim == texto.size()) {
      return linhas;
    }
    texto.remove_prefix(fim + 1);
  }
}

// A medida de cada célula, a largura de conteúdo de cada coluna, e as linhas
// com um só texto (que não a medem).
void MedirColunas(const Folha& folha, Disposicao& d) {
  const Apresentacao& f = *folha.Formato;
  const std::size_t n = folha.Linhas.size();
  d.sozinha.assign(n, -1);
  d.conteudo.assign(d.colunas, 0);
  d.inicio.assign(n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    const LinhaFolha& linha = folha.Linhas[i];
    d.inicio[i] = d.medidas.size();
    std::int64_t unica = -1;
    int cheias = 0;
    for (const Celula& c : linha) {
      d.medidas.push_back(Medir(c, d.tipo[i] == kLinhaCabecalho, d.tipo[i] == kLinhaTitulo));
      if (!SemConteudo(c)) {
        ++cheias;
        unica = static_cast<std::int64_t>(d.medidas.size() - d.inicio[i]) - 1;
      }
    }
    // Na última coluna não há para onde passar: conta como as outras.
    if (cheias == 1 && d.tipo[i] != kLinhaCabecalho &&
        static_cast<std::size_t>(unica) + 1 < d.colunas &&
        std::holds_alternative<std::string>(linha[static_cast<std::size_t>(unica)])) {
      d.sozinha[i] = unica;
      continue;
    }
    for (std::size_t j = 0; j < linha.size(); ++j) {
      d.conteudo[j] =
          std::max(d.conteudo[j], std::min(d.medidas[d.inicio[i] + j].largura, f.LarguraMaxima));
    }
  }
  for (double& w : d.conteudo) {
    w = std::max(w, kLarguraMinima);
  }
}

// Um texto sozinho passa por cima das células vazias à direita; mais largo do
// que a tabela, ocupa-a toda e quebra, com a altura das linhas que leva (a
// altura de células unidas não se ajusta sozinha).
void UnirTextosSozinhos(const Folha& folha, Disposicao& d) {
  const std::size_t n = folha.Linhas.size();
  d.altura.assign(n, 0);
  d.unida.assign(n, false);
  for (std::size_t i = 0; i < n; ++i) {
    if (d.sozinha[i] < 0) {
      continue;
    }
    const auto j = static_cast<std::size_t>(d.sozinha[i]);
    const Celula& c = folha.Linhas[i][j];
    double disponivel = 0;
    for (std::size_t k = j; k < d.colunas; ++k) {
      disponivel += d.conteudo[k] + kMargemColuna;
    }
    disponivel -= kMargemColuna;
    if (d.medidas[d.inicio[i] + j].largura <= disponivel) {
      continue;
    }
    d.unida[i] = true;
    d.unioes.push_back(NomeColuna(static_cast<std::int64_t>(j)) + std::to_string(i + 1) + ":" +
                       NomeColuna(static_cast<std::int64_t>(d.colunas) - 1) +
                       std::to_string(i + 1));
    d.altura[i] = LinhasQuebradas(std::get<std::string>(c), disponivel) * kAlturaLinhaPt;
  }
}

// Linhas que um título de cabeçalho ocupa quebrado pelas palavras numa coluna
// de `largura` caracteres (a negrito, um décimo mais largo).
double LinhasDoTitulo(std::string_view texto, double largura) {
  double linhas = 1;
  double atual = 0;
  while (!texto.empty()) {
    const std::size_t fim = std::min(texto.find_first_of(" \n"), texto.size());
    const double palavra = static_cast<double>(Caracteres(texto.substr(0, fim))) * 1.1;
    if (atual > 0 && atual + 1.1 + palavra > largura) {
      ++linhas;
      atual = palavra;
    } else {
      atual += (atual > 0 ? 1.1 : 0) + palavra;
    }
    if (fim < texto.size() && texto[fim] == '\n') {
      ++linhas;
      atual = 0;
    }
    texto.remove_prefix(std::min(fim + 1, texto.size()));
  }
  return linhas;
}

// A altura das linhas de cabeçalho com títulos quebrados: sem ela, o Excel e a
// impressão mostram só a primeira linha de cada título ("Ponto", "Q limiar").
void AlturaDosCabecalhos(const Folha& folha, Disposicao& d) {
  for (std::size_t i = 0; i < folha.Linhas.size(); ++i) {
    if (d.tipo[i] != kLinhaCabecalho) {
      continue;
    }
    double linhas = 1;
    for (std::size_t j = 0; j < folha.Linhas[i].size(); ++j) {
      if (const auto* texto = std::get_if<std::string>(&folha.Linhas[i][j])) {
        linhas = std::max(linhas, LinhasDoTitulo(*texto, d.conteudo[j]));
      }
    }
    if (linhas > 1) {
      d.altura[i] = linhas * kAlturaLinhaPt;
    }
  }
}

// Largura imprimível de uma página A4 ao baixo com as margens de 0,4", em
// pontos (11,69" − 0,8").
constexpr double kLarguraPaginaPt = 784;

// Pontos impressos por unidade de largura de coluna. O LibreOffice imprime
// cerca de 7 pt por unidade e o Excel cerca de 5,25 (7 px a 96 ppp): conta-se
// o mais largo, para que a página de um não passe para a seguinte no outro.
constexpr double kPontosPorUnidade = 7;

// Quando a folha toda, numa página de largura, ficaria abaixo da escala mínima:
// essa escala e as quebras entre colunas, cada página tão cheia quanto cabe
// depois das colunas repetidas.
void DividirEmPaginas(Disposicao& d) {
  const Apresentacao& f = *d.formato;
  if (!f.Paisagem || f.EscalaMinima <= 0 || d.colunas == 0) {
    return;
  }
  std::vector<double> px;
  double total = 0;
  for (double w : d.conteudo) {
    px.push_back((w + kMargemColuna) * kPontosPorUnidade);
    total += px.back();
  }
  const double capacidade = kLarguraPaginaPt * 100 / f.EscalaMinima;
  if (total <= capacidade) {
    return;
  }
  d.escala = f.EscalaMinima;
  const std::size_t repetidas =
      std::min(d.colunas, static_cast<std::size_t>(std::max<std::int64_t>(0, f.ColunasRepetidas)));
  double fixas = 0;
  for (std::size_t j = 0; j < repetidas; ++j) {
    fixas += px[j];
  }
  double ocupado = fixas;
  for (std::size_t j = repetidas; j < d.colunas; ++j) {
    if (ocupado > fixas && ocupado + px[j] > capacidade) {
      d.quebras.push_back(j);
      ocupado = fixas;
    }
    ocupado += px[j];
  }
}

Disposicao Dispor(const Folha& folha) {
  Disposicao d;
  d.formato = &*folha.Formato;
  for (const LinhaFolha& linha : folha.Linhas) {
    d.colunas = std::max(d.colunas, linha.size());
  }
  d.tipo = TiposDeLinha(*folha.Formato, folha.Linhas.size());
  MedirColunas(folha, d);
  UnirTextosSozinhos(folha, d);
  AlturaDosCabecalhos(folha, d);
  DividirEmPaginas(d);
  return d;
}

std::string NomeDaFolha(const Folha& folha, std::size_t k) {
  return folha.Nome.empty() ? Numerado("Folha", k, "") : folha.Nome;
}

std::string_view BytesDoLogo(const Folha& folha) {
  return {reinterpret_cast<const char*>(folha.Logo.data()), folha.Logo.size()};
}

// Número de imagem (a contar de 1) do logótipo de cada folha, 0 sem logótipo,
// e os bytes de cada imagem distinta pela ordem em que aparecem.
struct Imagens {
  std::vector<std::size_t> numero_da_folha;
  std::vector<std::string_view> bytes;
};

Imagens NumerarImagens(std::span<const Folha> folhas) {
  Imagens imagens;
  for (const Folha& folha : folhas) {
    std::size_t numero = 0;
    if (!folha.Logo.empty()) {
      std::string_view bytes = BytesDoLogo(folha);
      for (std::size_t n = 0; n < imagens.bytes.size(); ++n) {
        if (imagens.bytes[n] == bytes) {
          numero = n + 1;
          break;
        }
      }
      if (numero == 0) {
        imagens.bytes.push_back(bytes);
        numero = imagens.bytes.size();
      }
    }
    imagens.numero_da_folha.push_back(numero);
  }
  return imagens;
}

bool AlgumaComFormato(std::span<const Folha> folhas) {
  return std::any_of(folhas.begin(), folhas.end(),
                     [](const Folha& f) { return f.Formato.has_value(); });
}

std::string TiposDeConteudo(std::span<const Folha> folhas, bool ha_imagens) {
  std::string s(kDeclaracao);
  s += "<Types" + Ns("", kNsTipos) + ">";
  s +=
      R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)";
  s += R"(<Default Extension="xml" ContentType="application/xml"/>)";
  if (ha_imagens) {
    s += R"(<Default Extension="png" ContentType="image/png"/>)";
  }
  s +=
      R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)";
  if (AlgumaComFormato(folhas)) {
    s +=
        R"(<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>)";
  }
  for (std::size_t k = 1; k <= folhas.size(); ++k) {
    s += Numerado(
        R"(<Override PartName="/xl/worksheets/sheet)", k,
        R"(.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)");
    if (!folhas[k - 1].Logo.empty()) {
      s += Numerado(
          R"(<Override PartName="/xl/drawings/drawing)", k,
          R"(.xml" ContentType="application/vnd.openxmlformats-officedocument.drawing+xml"/>)");
    }
  }
  s += "</Types>";
  return s;
}

// "A4:D11" → "$A$4:$D$11"; nullopt quando alguma ponta não é letras seguidas de algarismos.
std::optional<std::string> ReferenciaAbsoluta(std::string_view ref) {
  std::string absoluta;
  while (true) {
    std::size_t fim = std::min(ref.find(':'), ref.size());
    std::string_view ponta = ref.substr(0, fim);
    std::size_t letras = 0;
    while (letras < ponta.size() && ponta[letras] >= 'A' && ponta[letras] <= 'Z') {
      ++letras;
    }
    if (letras == 0 || letras == ponta.size() ||
        ponta.find_first_not_of("0123456789", letras) != std::string_view::npos) {
      return std::nullopt;
    }
    absoluta += '$';
    absoluta += ponta.substr(0, letras);
    absoluta += '$';
    absoluta += ponta.substr(letras);
    if (fim == ref.size()) {
      return absoluta;
    }
    absoluta += ':';
    ref.remove_prefix(fim + 1);
  }
}

// O nome _xlnm._FilterDatabase de cada folha com filtro automático. O Excel lê
// o filtro sem ele, mas o LibreOffice só monta os botões do filtro a partir
// deste nome; o Excel escreve-o sempre.
std::string NomesDefinidos(std::span<const Folha> folhas) {
  std::string nomes;
  for (std::size_t k = 1; k <= folhas.size(); ++k) {
    const Folha& folha = folhas[k - 1];
    std::string folha_citada = "'";
    for (char c : NomeDaFolha(folha, k)) {
      folha_citada += c;
      if (c == '\'') {
        folha_citada += c;
      }
    }
    folha_citada += "'!";
    if (auto ref = ReferenciaAbsoluta(folha.AutoFiltro)) {
      nomes += Numerado(R"(<definedName name="_xlnm._FilterDatabase" localSheetId=")", k - 1,
                        R"(" hidden="1">)");
      AcrescentarXML(nomes, folha_citada + *ref);
      nomes += "</definedName>";
    }
    // As linhas fixas repetem-se no topo de cada página impressa, e as colunas
    // repetidas à esquerda de cada página de largura.
    if (folha.Formato && (folha.Formato->LinhasFixas > 0 || folha.Formato->ColunasRepetidas > 0)) {
      std::string titulos;
      if (folha.Formato->ColunasRepetidas > 0) {
        titulos = folha_citada + "$A:$" + NomeColuna(folha.Formato->ColunasRepetidas - 1);
      }
      if (folha.Formato->LinhasFixas > 0) {
        titulos += titulos.empty() ? "" : ",";
        titulos += folha_citada + "$1:$" + std::to_string(folha.Formato->LinhasFixas);
      }
      nomes += Numerado(R"(<definedName name="_xlnm.Print_Titles" localSheetId=")", k - 1, "\">");
      AcrescentarXML(nomes, titulos);
      nomes += "</definedName>";
    }
  }
  return nomes.empty() ? nomes : "<definedNames>" + nomes + "</definedNames>";
}

std::string Livro(std::span<const Folha> folhas) {
  std::string s(kDeclaracao);
  s += "<workbook" + Ns("", kNsPrincipal) + Ns("r", kNsR) + "><sheets>";
  for (std::size_t k = 1; k <= folhas.size(); ++k) {
    s += "<sheet name=\"";
    AcrescentarXML(s, NomeDaFolha(folhas[k - 1], k));
    s += Numerado("\" sheetId=\"", k, "");
    s += Numerado("\" r:id=\"rId", k, "\"/>");
  }
  s += "</sheets>";
  s += NomesDefinidos(folhas);
  s += "</workbook>";
  return s;
}

std::string RelacoesDoLivro(std::size_t n_folhas, bool estilos) {
  std::string conteudo;
  for (std::size_t k = 1; k <= n_folhas; ++k) {
    conteudo +=
        Relacao(Numerado("rId", k, ""), "worksheet", Numerado("worksheets/sheet", k, ".xml"));
  }
  if (estilos) {
    conteudo += Relacao("rIdEstilos", "styles", "styles.xml");
  }
  return Relacoes(conteudo);
}

}  // namespace

std::string NomeColuna(std::int64_t indice) {
  std::string letras;
  for (std::int64_t d = indice; d >= 0; d = d / 26 - 1) {
    letras.insert(letras.begin(), static_cast<char>('A' + d % 26));
  }
  return letras;
}

std::string RefTabela(std::int64_t linhas, std::int64_t colunas) {
  if (linhas < 1 || colunas < 1) {
    return "";
  }
  return "A1:" + NomeColuna(colunas - 1) + std::to_string(linhas);
}

// O que vem antes dos dados numa folha com apresentação: ajuste à página,
// linhas fixas e larguras das colunas.
void EscreverAntesDosDados(std::string& xml, const Folha& folha, const Disposicao& d) {
  const Apresentacao& f = *folha.Formato;
  if (f.Paisagem && d.escala == 0) {
    xml += R"(<sheetPr><pageSetUpPr fitToPage="1"/></sheetPr>)";
  }
  if (f.LinhasFixas > 0) {
    const std::string abaixo = "A" + std::to_string(f.LinhasFixas + 1);
    xml +=
        R"(<sheetViews><sheetView workbookViewId="0"><pane ySplit=")" +
        std::to_string(f.LinhasFixas) + R"(" topLeftCell=")" + abaixo +
        R"(" activePane="bottomLeft" state="frozen"/><selection pane="bottomLeft" activeCell=")" +
        abaixo + R"(" sqref=")" + abaixo + R"("/></sheetView></sheetViews>)";
  }
  if (d.colunas > 0) {
    xml += "<cols>";
    for (std::size_t j = 0; j < d.colunas; ++j) {
      const std::string k = std::to_string(j + 1);
      xml += "<col min=\"" + k + "\" max=\"" + k + "\" width=\"" +
             FormatarG(d.conteudo[j] + kMargemColuna, 4) + R"(" customWidth="1"/>)";
    }
    xml += "</cols>";
  }
}

// As linhas da folha em <sheetData>, com a altura e o estilo da disposição, se houver.
void EscreverDados(std::string& xml, const Folha& folha, const std::optional<Disposicao>& d) {
  xml += "<sheetData>";
  {
    Escrita e(xml, EstimarTamanho(folha));
    // As letras de coluna repetem-se em todas as linhas: calculam-se uma vez.
    std::vector<std::string> colunas;
    for (std::size_t i = 0; i < folha.Linhas.size(); ++i) {
      const LinhaFolha& linha = folha.Linhas[i];
      while (colunas.size() < linha.size()) {
        colunas.push_back(NomeColuna(static_cast<std::int64_t>(colunas.size())));
      }
      char buf[24];
      auto [fim, ec] = std::to_chars(buf, buf + sizeof buf, i + 1);
      const std::string_view numero(buf, static_cast<std::size_t>(fim - buf));
      e.Garantir(96);
      e.Literal("<row r=\"");
      e.Bytes(numero);
      if (d && d->altura[i] > 0) {
        e.Literal("\" ht=\"");
        e.Bytes(FormatarG(d->altura[i], 6));
        e.Literal("\" customHeight=\"1");
      }
      e.Literal("\">");
      for (std::size_t j = 0; j < linha.size(); ++j) {
        EscreverCelula(e, linha[j], colunas[j], numero, d ? d->EstiloDe(linha[j], i, j) : 0);
      }
      e.Garantir(16);
      e.Literal("</row>");
    }
  }
  xml += "</sheetData>";
}

std::string FolhaXML(const Folha& folha) {
  std::optional<Disposicao> d;
  if (folha.Formato) {
    d = Dispor(folha);
  }
  std::string xml(kDeclaracao);
  xml += '\n';
  xml += "<worksheet" + Ns("", kNsPrincipal) + Ns("r", kNsR) + ">";
  if (d) {
    EscreverAntesDosDados(xml, folha, *d);
  }
  EscreverDados(xml, folha, d);
  if (!folha.AutoFiltro.empty()) {
    xml += "<autoFilter ref=\"";
    AcrescentarXML(xml, folha.AutoFiltro);
    xml += "\"/>";
  }
  if (d && !d->unioes.empty()) {
    xml += "<mergeCells count=\"" + std::to_string(d->unioes.size()) + "\">";
    for (const std::string& ref : d->unioes) {
      xml += "<mergeCell ref=\"" + ref + "\"/>";
    }
    xml += "</mergeCells>";
  }
  if (d && folha.Formato->Paisagem) {
    xml +=
        R"(<pageMargins left="0.4" right="0.4" top="0.5" bottom="0.5" header="0.3" footer="0.3"/>)";
    if (d->escala == 0) {
      xml += R"(<pageSetup paperSize="9" orientation="landscape" fitToWidth="1" fitToHeight="0"/>)";
    } else {
      // Primeiro todas as linhas das colunas da frente, depois as seguintes.
      xml += R"(<pageSetup paperSize="9" scale=")" + std::to_string(d->escala) +
             R"(" pageOrder="downThenOver" orientation="landscape"/>)";
      const std::string n = std::to_string(d->quebras.size());
      xml += "<colBreaks count=\"" + n + "\" manualBreakCount=\"" + n + "\">";
      for (std::size_t j : d->quebras) {
        xml += "<brk id=\"" + std::to_string(j) + R"(" max="1048575" man="1"/>)";
      }
      xml += "</colBreaks>";
    }
  }
  if (!folha.Logo.empty()) {
    xml += R"(<drawing r:id="rIdLogo"/>)";
  }
  xml += "</worksheet>";
  return xml;
}

std::string EstilosXML() {
  // Cores: cabeçalho azul-acinzentado; alerta e conforme nos vermelho e verde
  // suaves com texto escuro, legíveis também a preto e branco.
  constexpr std::string_view kFonte = R"(<sz val="11"/><name val="Calibri"/><family val="2"/>)";
  std::string s(kDeclaracao);
  s += "<styleSheet" + Ns("", kNsPrincipal) + ">";
  s +=
      R"(<numFmts count="5"><numFmt numFmtId="164" formatCode="#,##0.0"/>)"
      R"(<numFmt numFmtId="165" formatCode="#,##0.000"/><numFmt numFmtId="166" formatCode="#,##0.0000"/>)"
      R"(<numFmt numFmtId="167" formatCode="#,##0.00000"/><numFmt numFmtId="168" formatCode="#,##0.000000"/></numFmts>)";
  s += R"(<fonts count="4"><font>)" + std::string(kFonte) + "</font><font><b/>" +
       std::string(kFonte) + R"(</font><font><b/><color rgb="FF9C0006"/>)" + std::string(kFonte) +
       R"(</font><font><color rgb="FF006100"/>)" + std::string(kFonte) + "</font></fonts>";
  s +=
      R"(<fills count="5"><fill><patternFill patternType="none"/></fill>)"
      R"(<fill><patternFill patternType="gray125"/></fill>)"
      R"(<fill><patternFill patternType="solid"><fgColor rgb="FFD9E2F3"/><bgColor indexed="64"/></patternFill></fill>)"
      R"(<fill><patternFill patternType="solid"><fgColor rgb="FFFFC7CE"/><bgColor indexed="64"/></patternFill></fill>)"
      R"(<fill><patternFill patternType="solid"><fgColor rgb="FFC6EFCE"/><bgColor indexed="64"/></patternFill></fill>)"
      "</fills>";
  s +=
      R"(<borders count="2"><border><left/><right/><top/><bottom/><diagonal/></border>)"
      R"(<border><left/><right/><top/><bottom style="thin"><color rgb="FF8EA9DB"/></bottom><diagonal/></border>)"
      "</borders>";
  s +=
      R"(<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)";
  // Pela ordem do enum Estilo. Tudo alinhado ao cimo: ao lado de um texto
  // quebrado em várias linhas, o resto da linha lê-se no princípio dela.
  auto xf = [](int formato, int fonte, int fundo, int borda, bool quebra) {
    std::string x = "<xf numFmtId=\"" + std::to_string(formato) + "\" fontId=\"" +
                    std::to_string(fonte) + "\" fillId=\"" + std::to_string(fundo) +
                    "\" borderId=\"" + std::to_string(borda) + "\" xfId=\"0\"";
    x += formato ? " applyNumberFormat=\"1\"" : "";
    x += fonte ? " applyFont=\"1\"" : "";
    x += fundo ? " applyFill=\"1\"" : "";
    x += borda ? " applyBorder=\"1\"" : "";
    x += R"( applyAlignment="1"><alignment vertical="top")";
    x += quebra ? R"( wrapText="1")" : "";
    x += "/></xf>";
    return x;
  };
  const std::string xfs[] = {
      xf(0, 0, 0, 0, false),    // kNormal
      xf(0, 1, 2, 1, true),     // kCabecalho
      xf(0, 1, 0, 0, false),    // kNegrito
      xf(0, 0, 0, 0, true),     // kQuebra
      xf(3, 0, 0, 0, false),    // kInteiro: #,##0
      xf(164, 0, 0, 0, false),  // kDecimal1
      xf(4, 0, 0, 0, false),    // kDecimal2: #,##0.00
      xf(165, 0, 0, 0, false),  // kDecimal3
      xf(0, 2, 3, 0, false),    // kAlerta
      xf(0, 3, 4, 0, false),    // kConforme
      xf(0, 1, 0, 0, true),     // kNegritoQuebra
      xf(166, 0, 0, 0, false),  // kDecimal4
      xf(167, 0, 0, 0, false),  // kDecimal5
      xf(168, 0, 0, 0, false),  // kDecimal6
  };
  s += "<cellXfs count=\"" + std::to_string(std::size(xfs)) + "\">";
  for (const std::string& x : xfs) {
    s += x;
  }
  s += "</cellXfs>";
  s += R"(<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles>)";
  s += "</styleSheet>";
  return s;
}

std::string DesenhoXML(const Folha& folha) {
  const std::string cx = std::to_string(folha.LogoLargPx * kEmuPorPixel);
  const std::string cy = std::to_string(folha.LogoAltPx * kEmuPorPixel);
  const std::string recuo = std::to_string(kRecuoEmu);
  std::string s(kDeclaracao);
  s += "<xdr:wsDr" + Ns("xdr", kNsXdr) + Ns("a", kNsA) + ">";
  s += "<xdr:oneCellAnchor>";
  s += "<xdr:from><xdr:col>0</xdr:col><xdr:colOff>" + recuo +
       "</xdr:colOff><xdr:row>0</xdr:row><xdr:rowOff>" + recuo + "</xdr:rowOff></xdr:from>";
  s += "<xdr:ext cx=\"" + cx + "\" cy=\"" + cy + "\"/>";
  s += "<xdr:pic>";
  s += R"(<xdr:nvPicPr><xdr:cNvPr id="1" name="Logo KALDRO"/><xdr:cNvPicPr/></xdr:nvPicPr>)";
  s += "<xdr:blipFill><a:blip" + Ns("r", kNsR) + " r:embed=\"rIdImg\"/>";
  s += "<a:stretch><a:fillRect/></a:stretch></xdr:blipFill>";
  s += "<xdr:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"" + cx + "\" cy=\"" + cy +
       "\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></xdr:spPr>";
  s += "</xdr:pic>";
  s += "<xdr:clientData/>";
  s += "</xdr:oneCellAnchor></xdr:wsDr>";
  return s;
}

std::expected<std::string, Erro> Empacotar(std::span<const Folha> folhas) {
  const Imagens imagens = NumerarImagens(folhas);
  EscritorZip zip;
  std::expected<void, Erro> r;
  auto acrescentar = [&](std::string nome, std::string conteudo) {
    if (r) {
      r = zip.Acrescentar(nome, std::move(conteudo));
    }
  };
  acrescentar("[Content_Types].xml", TiposDeConteudo(folhas, !imagens.bytes.empty()));
  acrescentar("_rels/.rels", Relacoes(Relacao("rId1", "officeDocument", "xl/workbook.xml")));
  acrescentar("xl/workbook.xml", Livro(folhas));
  const bool estilos = AlgumaComFormato(folhas);
  acrescentar("xl/_rels/workbook.xml.rels", RelacoesDoLivro(folhas.size(), estilos));
  if (estilos) {
    acrescentar("xl/styles.xml", EstilosXML());
  }
  for (std::size_t k = 1; k <= folhas.size(); ++k) {
    const Folha& folha = folhas[k - 1];
    acrescentar(Numerado("xl/worksheets/sheet", k, ".xml"), FolhaXML(folha));
    if (folha.Logo.empty()) {
      continue;
    }
    acrescentar(
        Numerado("xl/worksheets/_rels/sheet", k, ".xml.rels"),
        Relacoes(Relacao("rIdLogo", "drawing", Numerado("../drawings/drawing", k, ".xml"))));
    acrescentar(Numerado("xl/drawings/drawing", k, ".xml"), DesenhoXML(folha));
    acrescentar(
        Numerado("xl/drawings/_rels/drawing", k, ".xml.rels"),
        Relacoes(Relacao("rIdImg", "image",
                         Numerado("../media/image", imagens.numero_da_folha[k - 1], ".png"))));
  }
  for (std::size_t n = 1; n <= imagens.bytes.size(); ++n) {
    acrescentar(Numerado("xl/media/image", n, ".png"), std::string(imagens.bytes[n - 1]));
  }
  if (!r) {
    return std::unexpected(r.error());
  }
  return zip.Fechar();
}

std::expected<void, Erro> Escrever(const std::filesystem::path& caminho,
                                   std::span<const Folha> folhas) {
  auto pacote = Empacotar(folhas);
  if (!pacote) {
    return std::unexpected(pacote.error());
  }
  return plataforma::EscreverFicheiroAtomico(caminho, *pacote);
}

}  // namespace kaldro::xlsxw
