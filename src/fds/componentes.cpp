#include "fds/componentes.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include <re2/re2.h>

#include "comum/numeros.h"
#include "comum/texto.h"
#include "fds/recorte.h"

namespace kaldro::fds {

namespace {

const RE2& PadraoCAS() {
  static const RE2 kCAS(R"(\b(\d{2,7})\s*-\s*(\d{2})\s*-\s*(\d)\b)");
  return kCAS;
}

const RE2& PadraoIntervalo() {
  static const RE2 kIntervalo(
      R"(([<>≤≥]?\s*\d+(?:[.,]\d+)?)\s*(?:[-–—]|a|to)\s*[<>≤≥]?\s*(\d+(?:[.,]\d+)?)\s*%)");
  return kIntervalo;
}

const RE2& PadraoPercentagem() {
  static const RE2 kPercentagem(R"(([<>≤≥]?)\s*(\d+(?:[.,]\d+)?)\s*%)");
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

std::vector<std::string> extrairFrasesH(std::string_view texto) {
  static const RE2 kFraseH(R"(\b((?:EU)?H\d{3}[A-Za-z]{0,2})\b)");
  std::vector<std::string> codigos;
  std::unordered_set<std::string> vistos;
  ParaCadaCorrespondencia(texto, kFraseH, [&](const re2::StringPiece* g) {
    AcrescentarUnico(codigos, vistos, Maiusculas(Vista(g[1])));
    return true;
  });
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

std::vector<std::string> extrairClasses(std::string_view texto) {
  static const RE2 kClasse(
      R"((?i)\b(Unst\.?\s*Expl\.?|Expl\.?\s*1\.[123456]|Flam\.?\s*Gas\s*[12]|Flam\.?\s*Aerosol\s*[12]|Aerosol\s*[12]|Ox\.?\s*Gas\s*1|Flam\.?\s*Liq\.?\s*[123]|Self-?react\.?\s*[A-F]+|Org\.?\s*Perox\.?\s*[A-F]+|Pyr\.?\s*(?:Liq|Sol)\.?\s*1|Ox\.?\s*(?:Liq|Sol)\.?\s*[123]|Acute\s*Tox\.?\s*[1-4]|STOT\s*SE\s*[123]|Aquatic\s*Acute\s*1|Aquatic\s*Chronic\s*[1-4]|Water-?react\.?\s*[123]|Press\.?\s*Gas)\b)");
  std::vector<std::string> classes;
  std::unordered_set<std::string> vistas;
  ParaCadaCorrespondencia(texto, kClasse, [&](const re2::StringPiece* g) {
    AcrescentarUnico(classes, vistas, normalizarClasse(Vista(g[0])));
    return true;
  });
  return classes;
}

std::string casCanonico(std::string_view g1, std::string_view g2, std::string_view g3) {
  std::string cas;
  cas.reserve(g1.size() + g2.size() + g3.size() + 2);
  cas.append(g1).append("-").append(g2).append("-").append(g3);
  return cas;
}

bool ValidarCAS(std::string_view texto) {
  re2::StringPiece g1, g2, g3;
  if (!RE2::PartialMatch(re2::StringPiece(texto.data(), texto.size()), PadraoCAS(), &g1, &g2,
                         &g3)) {
    return false;
  }
  std::string digitos = std::string(Vista(g1)) + std::string(Vista(g2));
  int soma = 0;
  int posicao = 1;
  for (auto it = digitos.rbegin(); it != digitos.rend(); ++it, ++posicao) {
    soma += (*it - '0') * posicao;
  }
  return soma % 10 == g3[0] - '0';
}

double parseNum(std::string_view texto) {
  std::string_view s = AparaConjunto(texto, U"<>≤≥ ");
  std::string t(Aparar(s));
  std::replace(t.begin(), t.end(), ',', '.');
  return LerDouble(t).value_or(0);
}

Percentagem extrairPercentagem(std::string_view texto) {
  const re2::StringPiece entrada(texto.data(), texto.size());
  re2::StringPiece a, b;
  if (RE2::PartialMatch(entrada, PadraoIntervalo(), &a, &b)) {
    // Um intervalo escrito ao contrário ("60 - 40 %") é o mesmo intervalo.
    double minimo = parseNum(Vista(a));
    double maximo = parseNum(Vista(b));
    return {true, std::min(minimo, maximo), std::max(minimo, maximo)};
  }
  re2::StringPiece sinal, numero;
  if (RE2::PartialMatch(entrada, PadraoPercentagem(), &sinal, &numero)) {
    double v = parseNum(Vista(numero));
    std::string_view s = Aparar(Vista(sinal));
    if (s == "<" || s == "≤") {
      return {true, 0, v};
    }
    if (s == ">" || s == "≥") {
      return {true, v, 100};
    }
    return {true, v, v};
  }
  return {};
}

std::string extrairNomeComponente(std::string_view linha, std::string_view cas) {
  static const RE2 kRotulo(R"((?i)\b(?:n\.?[ºo°]?\s*)?(?:CAS|CE|EC|EINECS|INDEX|REACH)\b[:.\s\-]*)");
  static const RE2 kNumeroCE(R"(\d{3}-\d{3}-\d)");
  static const RE2 kParentesesVazios(R"([(\[]\s*[)\]])");
  std::string_view parte = linha;
  if (!cas.empty()) {
    re2::StringPiece m;
    const re2::StringPiece entrada(linha.data(), linha.size());
    if (PadraoCAS().Match(entrada, 0, linha.size(), RE2::UNANCHORED, &m, 1)) {
      parte = linha.substr(0, static_cast<std::size_t>(m.data() - linha.data()));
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

namespace {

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
  ParaCadaCorrespondencia(linha, PadraoCAS(), [&](const re2::StringPiece* g) {
    tem = ValidarCAS(casCanonico(Vista(g[1]), Vista(g[2]), Vista(g[3])));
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

// Tudo o que os CAS de uma mesma linha partilham: a janela, a percentagem, as
// frases H e o nome dependem da linha e das vizinhas, não do CAS. Calcular isto
// uma vez por linha mantém a extração linear numa linha com milhares de CAS.
class LeitorLinhas {
 public:
  explicit LeitorLinhas(std::string_view texto)
      : linhas_(DividirLinhas(texto)), tem_cas_(linhas_.size(), -1) {}

  std::size_t Tamanho() const { return linhas_.size(); }
  std::string_view Linha(std::size_t i) const { return linhas_[i]; }

  // Registo-modelo da linha i (sem CAS), partilhado pelos CAS que ela tiver.
  Componente Modelo(std::size_t i, std::string_view cas) {
    std::string_view linha = linhas_[i];
    // Vizinhas que trazem um CAS seu pertencem a outro componente: numa tabela de
    // uma linha por componente, a percentagem e as frases H da linha de cima são
    // as do componente anterior. Só as vizinhas sem CAS completam a linha.
    std::string janela;
    if (i > 0 && !LinhaTemCAS(i - 1)) {
      janela.append(linhas_[i - 1]).append("  ");
    }
    janela.append(linha);
    if (i + 1 < linhas_.size() && !LinhaTemCAS(i + 1)) {
      janela.append("  ").append(linhas_[i + 1]);
    }
    Componente c;
    c.LinhaBruta = LinhaBrutaDe(linha);
    // A percentagem impressa na própria linha do CAS é a do componente.
    Percentagem p = extrairPercentagem(linha);
    if (!p.encontrada) {
      p = extrairPercentagem(janela);
    }
    c.TemPerc = p.encontrada;
    c.PercMin = p.minimo;
    c.PercMax = p.maximo;
    c.FrasesH = extrairFrasesH(janela);
    if (c.FrasesH.size() > kMaximoFrasesComponente) {
      c.FrasesH.resize(kMaximoFrasesComponente);
      frases_cortadas_ = true;
    }
    // O nome acaba no primeiro número com forma de CAS da linha, seja qual for o
    // CAS: é o mesmo para todos os da linha.
    c.Nome = extrairNomeComponente(linha, cas);
    if (c.Nome.empty() && i > 0) {
      c.Nome = extrairNomeComponente(linhas_[i - 1], "");
    }
    return c;
  }

  bool FrasesCortadas() const { return frases_cortadas_; }

 private:
  bool LinhaTemCAS(std::size_t i) {
    if (tem_cas_[i] < 0) {
      tem_cas_[i] = TemCAS(linhas_[i]) ? 1 : 0;
    }
    return tem_cas_[i] == 1;
  }

  std::vector<std::string_view> linhas_;
  std::vector<signed char> tem_cas_;
  bool frases_cortadas_ = false;
};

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
    ParaCadaCorrespondencia(linha, PadraoCAS(), [&](const re2::StringPiece* g) {
      std::string cas = casCanonico(Vista(g[1]), Vista(g[2]), Vista(g[3]));
      if (!ValidarCAS(cas)) {
        return true;
      }
      if (!modelo) {
        modelo = leitor.Modelo(i, cas);
      }
      Componente c = *modelo;
      c.CAS = std::move(cas);
      cheia = !lista.Juntar(std::move(c), kMaximoComponentes);
      return !cheia;
    });
  }
  const bool cortada = cheia || leitor.FrasesCortadas() || lista.FrasesCortadas();
  return {lista.Tirar(), cortada};
}

std::vector<Componente> extrairComponentes(std::string_view texto) {
  return lerComposicao(texto).componentes;
}

}  // namespace kaldro::fds
