/*
 * Recalculates what the form's formulas would show for a list of inventory lines, writes such
 * results into sheet XML and lists the cells that disagree with the service. Emular comes first:
 * it works out each row while adding fractions and section counts to shared totals, Decidir turns
 * those into a level, and the cache builders make cell values from them. Caches does this for one
 * row, and AplicarCaches puts such a map into the XML through CelFormulaCache. CompararComPrograma
 * needs the same list of lines that Emular had, because rows are matched by position.
 */
#include "formapa/emulacao.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "comum/caixa.h"
#include "comum/texto.h"
#include "comum/xml.h"
#include "formapa/xml.h"

namespace kaldro::formapa {

namespace {

// Colunas de cada secção na zona de fórmulas; as secções vão sempre por H, P, E, O.
struct Seccao {
  // The key of this section in the maps; the other members are column letters joined to a row
  // number, so the lower limit of H in row 22 is L22.
  const char* grupo;
  const char* inf;
  const char* sup;
  const char* frac_inf;  // nullptr na secção O, que não entra na regra da adição
  const char* frac_sup;
};
// The positions matter: CodigoDaSeccao and the contagem counters use the same indices 0 to 3, so a
// new order here means changing them too.
constexpr std::array<Seccao, 4> kSeccoes = {{
    {"H", "L", "P", "T", "W"},
    {"P", "M", "Q", "U", "X"},
    {"E", "N", "R", "V", "Y"},
    {"O", "O", "S", nullptr, nullptr},
}};

// O limiar da regra da adição usado pelo formulário (o serviço usa 1).
constexpr double kLimiarSoma = 0.995;

const std::string& CodigoDaSeccao(const Linha& l, int s) {
  switch (s) {
    case 0: return l.SecH;
    case 1: return l.SecP;
    case 2: return l.SecE;
    default: return l.SecO;
  }
}

std::optional<double> Ler(const std::map<std::string, double>& m, const std::string& chave) {
  auto it = m.find(chave);
  if (it == m.end()) {
    return std::nullopt;
  }
  return it->second;
}

ValorCache NumeroOuTraco(const std::map<std::string, double>& m, const std::string& chave) {
  auto v = Ler(m, chave);
  if (!v) {
    return std::string(" -");
  }
  return *v;
}

// A quantidade que o formulário vê: a da coluna E, vazia (0) quando não é positiva.
double QuantidadeFormulario(double q) { return std::isfinite(q) && q > 0 ? q : 0; }

}  // namespace

std::string ChaveParte2(std::string_view numero) { return MinusculasASCII(Aparar(numero)); }

namespace {

// Limiares de uma secção da linha: os da substância designada, senão os da
// categoria; nada quando o formulário não conhece o código (" -", não conta).
std::optional<Limiares> LimiaresDaSeccao(const Linha& l, const std::string& codigo,
                                         const Tabelas& tabelas) {
  // A designated substance wins over the category, so its two limits serve all filled sections of
  // the line and the section code is not looked up.
  if (auto d = tabelas.designadas.find(ChaveParte2(l.Parte2Numero));
      d != tabelas.designadas.end()) {
    return Limiares{d->second.QInf, d->second.QSup};
  }
  if (auto cat = tabelas.categorias.find(codigo); cat != tabelas.categorias.end()) {
    return cat->second;
  }
  return std::nullopt;
}

// Colunas L a AA de uma linha; as frações somam-se em `c` e as secções
// conhecidas contam-se em `contagem`.
LinhaCalc EmularLinha(const Linha& l, const Tabelas& tabelas, std::array<int, 4>& contagem,
                      Calculo& c) {
  const double q = QuantidadeFormulario(l.QuantidadeTon);
  LinhaCalc lc;
  for (int s = 0; s < 4; ++s) {
    const std::string& codigo = CodigoDaSeccao(l, s);
    if (codigo.empty()) {
      continue;
    }
    const std::optional<Limiares> lim = LimiaresDaSeccao(l, codigo, tabelas);
    if (!lim) {
      continue;
    }
    // Counted even when the quantity is 0; an empty or unknown code never gets here, so it neither
    // counts nor leaves a key in the maps.
    ++contagem[s];
    const std::string g = kSeccoes[s].grupo;
    lc.qInf[g] = lim->QInf;
    lc.qSup[g] = lim->QSup;
    if (kSeccoes[s].frac_inf != nullptr) {
      // With q = 5 and limits of 10 and 20 the line adds 0.5 to the lower sum and 0.25 to the
      // upper one.
      const double fi = q / lim->QInf;
      const double fs = q / lim->QSup;
      lc.fracInf[g] = fi;
      lc.fracSup[g] = fs;
      // Zero and NaN both fail this test, so they never reach the sum.
      if (fi > 0) {
        c.somaInf[g] += fi;
      }
      if (fs > 0) {
        c.somaSup[g] += fs;
      }
    }
    // One section reaching its limit is enough for the line, and O counts here although it is left
    // out of the sums.
    lc.ni = lc.ni || q >= lim->QInf;
    lc.ns = lc.ns || q >= lim->QSup;
  }
  return lc;
}

constexpr std::string_view kNivelSuperior = "nível superior";
constexpr std::string_view kNivelInferior = "nível inferior";
constexpr std::string_view kNaoAbrangido = "não abrangido";
constexpr std::string_view kNaoAplicavel = "não aplicável";

// As células de decisão do Backoffice. As perguntas do formulário são valores
// de verdade; "sim"/"não" só aparecem ao escrever as células.
struct Decisao {
  int linhas_ni = 0;              // U7
  bool algum_ns = false;          // T6
  bool ni_um_por_seccao = false;  // T7
  std::string_view nivel_direto;  // T8 e U8
  bool soma_sup = false;          // T11
  bool soma_inf = false;          // T12: só quando a superior não é atingida
  std::string_view nivel_somas;   // T13
  std::string_view nivel;         // T15
};

double Soma(const std::map<std::string, double>& somas, const char* grupo) {
  return Ler(somas, grupo).value_or(0);
}

// Needs porLinha, umPorSeccao and both sums already filled in. A line that decides by itself takes
// precedence over the sums. Two H lines with upper fractions 0.6 and 0.4 reach no upper limit
// alone, but sum to 1.0 and give the upper level.
Decisao Decidir(const Calculo& c) {
  Decisao d;
  for (const auto& [r, lc] : c.porLinha) {
    d.algum_ns = d.algum_ns || lc.ns;
    d.linhas_ni += lc.ni ? 1 : 0;
  }
  d.ni_um_por_seccao = d.linhas_ni >= 1 && c.umPorSeccao;
  const bool direto = d.algum_ns || d.ni_um_por_seccao;
  d.nivel_direto = d.algum_ns           ? kNivelSuperior
                   : d.ni_um_por_seccao ? kNivelInferior
                                        : kNaoAbrangido;
  bool inf_atinge = false;
  for (const char* g : {"H", "P", "E"}) {
    d.soma_sup = d.soma_sup || Soma(c.somaSup, g) >= kLimiarSoma;
    inf_atinge = inf_atinge || Soma(c.somaInf, g) >= kLimiarSoma;
  }
  // Set after the loop because a later group may still reach the upper threshold.
  d.soma_inf = !d.soma_sup && inf_atinge;
  // The sums can give a level only when no line decided directly and H, P or E has at least two
  // lines.
  if (direto) {
    d.nivel_somas = kNaoAplicavel;
  } else if (d.soma_sup && !c.umPorSeccao) {
    d.nivel_somas = kNivelSuperior;
  } else if (d.soma_inf && !c.umPorSeccao) {
    d.nivel_somas = kNivelInferior;
  } else {
    d.nivel_somas = kNaoAbrangido;
  }
  d.nivel = direto ? d.nivel_direto : d.nivel_somas;
  return d;
}

ValorCache SimNao(bool b) { return std::string(b ? "sim" : "não"); }

MapaCaches CachesBackoffice(const Calculo& c, const Decisao& d) {
  MapaCaches bo;
  bo["T6"] = SimNao(d.algum_ns);
  bo["T7"] = SimNao(d.ni_um_por_seccao);
  bo["T8"] = std::string(d.nivel_direto);
  bo["U8"] = std::string(d.nivel_direto);
  bo["T11"] = SimNao(d.soma_sup);
  bo["T12"] = SimNao(d.soma_inf);
  bo["T13"] = std::string(d.nivel_somas);
  bo["T15"] = std::string(d.nivel);
  bo["U7"] = static_cast<double>(d.linhas_ni);
  bo["X7"] = c.umPorSeccao;
  const char* grupos[] = {"H", "P", "E"};
  for (int k = 0; k < 3; ++k) {
    bo["X" + std::to_string(11 + k)] = Soma(c.somaInf, grupos[k]);
    bo["Y" + std::to_string(11 + k)] = Soma(c.somaSup, grupos[k]);
  }
  return bo;
}

// E12 e as somas de E16:F18, ou "-" quando o formulário não as mostra.
MapaCaches CachesFolha(const Calculo& c) {
  MapaCaches folha;
  folha["E12"] = c.nivel;
  const char* grupos[] = {"H", "P", "E"};
  for (int k = 0; k < 3; ++k) {
    const std::string linha = std::to_string(16 + k);
    if (c.mostrarSomas) {
      folha["E" + linha] = Soma(c.somaInf, grupos[k]);
      folha["F" + linha] = Soma(c.somaSup, grupos[k]);
    } else {
      folha["E" + linha] = std::string("-");
      folha["F" + linha] = std::string("-");
    }
  }
  return folha;
}

}  // namespace

// The rows must be done before umPorSeccao, which Decidir reads; nivel and mostrarSomas must be
// set before CachesFolha uses them.
Calculo Emular(const std::vector<Linha>& linhas, const Tabelas& tabelas) {
  Calculo c;
  std::array<int, 4> contagem{};
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    c.porLinha[kPrimeiraLinha + static_cast<int>(i)] = EmularLinha(linhas[i], tabelas, contagem, c);
  }
  // Leaves a computed row alone and otherwise adds an empty one, whose cells come out as dashes
  // and "não".
  c.porLinha.try_emplace(kPrimeiraLinha);
  c.porLinha.try_emplace(kPrimeiraLinha + 1);
  c.umPorSeccao = contagem[0] < 2 && contagem[1] < 2 && contagem[2] < 2;

  const Decisao d = Decidir(c);
  c.nivel = d.nivel;
  c.mostrarSomas = d.nivel_somas != kNaoAplicavel && !c.umPorSeccao;
  c.cachesBackoffice = CachesBackoffice(c, d);
  c.cachesFolha = CachesFolha(c);
  return c;
}

// Gives a value to all sixteen cells from L to AA, dashes included, so an empty section also
// replaces the value its template cell held.
MapaCaches Caches(const LinhaCalc& calc, int linha) {
  MapaCaches m;
  const std::string r = std::to_string(linha);
  for (const Seccao& s : kSeccoes) {
    m[s.inf + r] = NumeroOuTraco(calc.qInf, s.grupo);
    m[s.sup + r] = NumeroOuTraco(calc.qSup, s.grupo);
    if (s.frac_inf != nullptr) {
      m[s.frac_inf + r] = NumeroOuTraco(calc.fracInf, s.grupo);
      m[s.frac_sup + r] = NumeroOuTraco(calc.fracSup, s.grupo);
    }
  }
  m["Z" + r] = SimNao(calc.ni);
  m["AA" + r] = SimNao(calc.ns);
  return m;
}

// Builds the cell anew around the old formula, with the type attribute chosen by the kind of
// value: b for booleans, none for numbers, str for text. The old value and type are dropped. The
// style text is appended right after the quoted reference, so it has to bring its own leading
// space.
std::string CelFormulaCache(std::string_view referencia, std::string_view estilo,
                            std::string_view antiga, const ValorCache& valor) {
  std::string_view formula = ElementoFormula(antiga);
  std::string c = "<c r=\"";
  c += referencia;
  c += '"';
  c += estilo;
  if (const bool* b = std::get_if<bool>(&valor)) {
    c += " t=\"b\">";
    c += formula;
    c += *b ? "<v>1</v></c>" : "<v>0</v></c>";
  } else if (const double* n = std::get_if<double>(&valor)) {
    c += '>';
    c += formula;
    c += "<v>" + NumXML(*n) + "</v></c>";
  } else if (const std::string* t = std::get_if<std::string>(&valor)) {
    c += " t=\"str\">";
    c += formula;
    // Without the preserve attribute a reader may drop the leading space of the dash text.
    c += "<v xml:space=\"preserve\">" + EscaparXML(*t) + "</v></c>";
  } else {
    return std::string(antiga);
  }
  return c;
}

// Gives no partial result: each cell is checked before the new text is begun, and one bad
// reference ends the call with an error.
std::expected<std::string, Erro> AplicarCaches(std::string xml, const MapaCaches& caches) {
  // Primeiro localizam-se todas as células, depois a folha é refeita numa só
  // cópia: trocar no sítio deslocaria os ~4 MB do inventário a cada célula.
  struct Troca {
    std::size_t inicio;
    std::size_t tamanho;
    std::string nova;
  };
  std::vector<Troca> trocas;
  for (const auto& [ref, valor] : caches) {
    // The closing quote keeps L2 from matching L22.
    const std::string abertura = "<c r=\"" + ref + "\"";
    const std::size_t inicio = xml.find(abertura);
    const std::size_t fecho = inicio == std::string::npos ? inicio : xml.find('>', inicio);
    if (fecho == std::string::npos) {
      return std::unexpected(
          Erro::Sistema("célula de fórmula " + ref + " não encontrada no template"));
    }
    // A self-closed cell has no end tag of its own, so the search below would run on into a later
    // cell.
    if (xml[fecho - 1] == '/') {
      return std::unexpected(Erro::Sistema("célula " + ref + " do template sem fórmula"));
    }
    const std::size_t fim = xml.find("</c>", fecho);
    if (fim == std::string::npos) {
      return std::unexpected(
          Erro::Sistema("célula de fórmula " + ref + " não encontrada no template"));
    }
    std::string_view celula(xml.data() + inicio, fim + 4 - inicio);
    if (ElementoFormula(celula).empty()) {
      return std::unexpected(Erro::Sistema("célula " + ref + " do template sem fórmula"));
    }
    std::string_view atributos(xml.data() + inicio + abertura.size(),
                               fecho - inicio - abertura.size());
    trocas.push_back(
        {inicio, celula.size(), CelFormulaCache(ref, ParteEstilo(atributos), celula, valor)});
  }
  // The map goes by text, which puts AA22 before L22, but the copy below needs positions in the
  // sheet that only rise.
  std::sort(trocas.begin(), trocas.end(),
            [](const Troca& a, const Troca& b) { return a.inicio < b.inicio; });
  std::string r;
  r.reserve(xml.size() + 64 * trocas.size());
  std::size_t copiado = 0;
  for (const Troca& t : trocas) {
    // Copies the untouched text up to the cell, then steps over the old cell: one at 100 with
    // length 40 copies up to 99 and resumes at 140.
    r.append(xml, copiado, t.inicio - copiado);
    r += t.nova;
    copiado = t.inicio + t.tamanho;
  }
  r.append(xml, copiado);
  return r;
}

// The floor of 1 makes the tolerance absolute for small numbers: 1e-9 up to 1, but 0.001 at
// 1000000.
bool Diferem(double a, double b) {
  return std::abs(a - b) > 1e-9 * std::max({1.0, std::abs(a), std::abs(b)});
}

// Missing and zero count as the same: an absent value differs only from one above 1e-9, and two
// absent values agree.
bool DifOpc(std::optional<double> formulario, bool programa_tem, double programa) {
  if (!formulario) {
    return programa_tem && programa > 1e-9;
  }
  if (programa_tem) {
    return Diferem(*formulario, programa);
  }
  return *formulario > 1e-9;
}

namespace {

// Junta `ref` quando o valor do grupo no formulário difere do do serviço.
void CompararGrupo(const std::map<std::string, double>& formulario,
                   const std::map<std::string, double>& programa, const char* grupo,
                   const std::string& ref, std::vector<std::string>& refs) {
  auto p = Ler(programa, grupo);
  // The 0 passed when the service has no value is never read, because DifOpc looks at it only when
  // programa_tem is true.
  if (DifOpc(Ler(formulario, grupo), p.has_value(), p.value_or(0))) {
    refs.push_back(ref);
  }
}

// O menor limiar da linha entre as secções (0 quando nenhuma tem), e a coluna
// da primeira secção que o tem.
struct Menor {
  double valor = 0;
  std::string coluna;
};
Menor MenorLimiar(const std::map<std::string, double>& limiares, bool inf) {
  Menor m{0, inf ? "L" : "P"};
  for (const Seccao& s : kSeccoes) {
    // The strict comparison keeps the first section on a tie: 50 in H, 10 in P and 10 in E give 10
    // and column M or Q.
    if (auto v = Ler(limiares, s.grupo); v && (m.valor == 0 || *v < m.valor)) {
      m = {*v, inf ? s.inf : s.sup};
    }
  }
  return m;
}

void CompararLinha(const LinhaPrograma& p, const LinhaCalc& lc, int numero,
                   std::vector<std::string>& refs) {
  const std::string r = std::to_string(numero);
  for (const Seccao& s : kSeccoes) {
    CompararGrupo(lc.qInf, p.QInfGrupo, s.grupo, s.inf + r, refs);
    CompararGrupo(lc.qSup, p.QSupGrupo, s.grupo, s.sup + r, refs);
    if (s.frac_inf != nullptr) {
      CompararGrupo(lc.fracInf, p.FracInf, s.grupo, s.frac_inf + r, refs);
      CompararGrupo(lc.fracSup, p.FracSup, s.grupo, s.frac_sup + r, refs);
    }
  }
  // These columns may already have been added by CompararGrupo, which is where repeated references
  // come from.
  const Menor inf = MenorLimiar(lc.qInf, true);
  const Menor sup = MenorLimiar(lc.qSup, false);
  if (p.QInfAplicavel > 0) {
    if (inf.valor == 0) {
      // O formulário não encontrou limiar: falta-lhe a substância ou a categoria.
      refs.push_back("F" + r);
    } else if (Diferem(inf.valor, p.QInfAplicavel)) {
      refs.push_back(inf.coluna + r);
    }
  }
  if (p.QSupAplicavel > 0 && sup.valor > 0 && Diferem(sup.valor, p.QSupAplicavel)) {
    refs.push_back(sup.coluna + r);
  }
  if (lc.ni != p.ExcedeInf) {
    refs.push_back("Z" + r);
  }
  if (lc.ns != p.ExcedeSup) {
    refs.push_back("AA" + r);
  }
}

void CompararSomas(const Calculo& calculo, const ResumoPrograma& resumo,
                   std::vector<std::string>& refs) {
  const char* grupos[] = {"H", "P", "E"};
  for (int k = 0; k < 3; ++k) {
    const std::string linha = std::to_string(16 + k);
    if (Diferem(Soma(calculo.somaInf, grupos[k]), Soma(resumo.SomaInf, grupos[k]))) {
      refs.push_back("E" + linha);
    }
    if (Diferem(Soma(calculo.somaSup, grupos[k]), Soma(resumo.SomaSup, grupos[k]))) {
      refs.push_back("F" + linha);
    }
  }
}

}  // namespace

std::vector<std::string> CompararComPrograma(const std::vector<Linha>& linhas,
                                             const Calculo& calculo,
                                             const std::optional<ResumoPrograma>& resumo) {
  std::vector<std::string> refs;
  if (!resumo) {
    return refs;
  }
  static const LinhaCalc kVazia;
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    if (!linhas[i].Programa) {
      continue;
    }
    const int numero = kPrimeiraLinha + static_cast<int>(i);
    auto it = calculo.porLinha.find(numero);
    CompararLinha(*linhas[i].Programa, it == calculo.porLinha.end() ? kVazia : it->second, numero,
                  refs);
  }
  // Hidden sums are dashes in the form, so there are no shown numbers to compare.
  if (calculo.mostrarSomas) {
    CompararSomas(calculo, *resumo, refs);
  }
  // The form's level is in lower case and the service's starts with a capital, so case is folded
  // on both sides.
  if (DobrarCaixa(calculo.nivel) != DobrarCaixa(resumo->Nivel)) {
    refs.push_back("E12");
  }
  std::sort(refs.begin(), refs.end());
  return refs;
}

}  // namespace kaldro::formapa
