#include "formapa/emulacao.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "comum/texto.h"
#include "comum/xml.h"
#include "formapa/xml.h"

namespace kaldro::formapa {

namespace {

// Colunas de cada secção na zona de fórmulas; as secções vão sempre por H, P, E, O.
struct Seccao {
  const char* grupo;
  const char* inf;
  const char* sup;
  const char* frac_inf;  // nullptr na secção O, que não entra na regra da adição
  const char* frac_sup;
};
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

Calculo Emular(const std::vector<Linha>& linhas, const Tabelas& tabelas) {
  Calculo c;
  std::array<int, 4> contagem{};
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    const Linha& l = linhas[i];
    const int r = kPrimeiraLinha + static_cast<int>(i);
    const double q = QuantidadeFormulario(l.QuantidadeTon);
    LinhaCalc lc;
    auto designada = tabelas.designadas.find(ChaveParte2(l.Parte2Numero));
    for (int s = 0; s < 4; ++s) {
      const std::string& codigo = CodigoDaSeccao(l, s);
      if (codigo.empty()) {
        continue;
      }
      Limiares lim;
      if (designada != tabelas.designadas.end()) {
        lim = {designada->second.QInf, designada->second.QSup};
      } else if (auto cat = tabelas.categorias.find(codigo); cat != tabelas.categorias.end()) {
        lim = cat->second;
      } else {
        continue;  // código que o formulário não conhece: " -" e não conta
      }
      ++contagem[s];
      const std::string g = kSeccoes[s].grupo;
      lc.qInf[g] = lim.QInf;
      lc.qSup[g] = lim.QSup;
      if (kSeccoes[s].frac_inf != nullptr) {
        const double fi = q / lim.QInf;
        const double fs = q / lim.QSup;
        lc.fracInf[g] = fi;
        lc.fracSup[g] = fs;
        if (fi > 0) {
          c.somaInf[g] += fi;
        }
        if (fs > 0) {
          c.somaSup[g] += fs;
        }
      }
      lc.ni = lc.ni || q >= lim.QInf;
      lc.ns = lc.ns || q >= lim.QSup;
    }
    c.porLinha[r] = std::move(lc);
  }
  c.porLinha.try_emplace(kPrimeiraLinha);
  c.porLinha.try_emplace(kPrimeiraLinha + 1);

  c.umPorSeccao = contagem[0] < 2 && contagem[1] < 2 && contagem[2] < 2;
  bool algum_ns = false;
  int n_ni = 0;
  for (const auto& [r, lc] : c.porLinha) {
    algum_ns = algum_ns || lc.ns;
    n_ni += lc.ni ? 1 : 0;
  }
  const std::string t6 = algum_ns ? "sim" : "não";
  const std::string t7 = (n_ni >= 1 && c.umPorSeccao) ? "sim" : "não";
  const std::string t8 = t6 == "sim"   ? "nível superior"
                         : t7 == "sim" ? "nível inferior"
                                       : "não abrangido";
  auto soma = [](const std::map<std::string, double>& m, const char* g) {
    return Ler(m, g).value_or(0);
  };
  bool sup_atinge = false;
  bool inf_atinge = false;
  for (const char* g : {"H", "P", "E"}) {
    sup_atinge = sup_atinge || soma(c.somaSup, g) >= kLimiarSoma;
    inf_atinge = inf_atinge || soma(c.somaInf, g) >= kLimiarSoma;
  }
  const std::string t11 = sup_atinge ? "sim" : "não";
  const std::string t12 = t11 == "sim" ? "não" : (inf_atinge ? "sim" : "não");
  std::string t13;
  if (t8 != "não abrangido") {
    t13 = "não aplicável";
  } else if (t11 == "sim" && !c.umPorSeccao) {
    t13 = "nível superior";
  } else if (t12 == "sim" && !c.umPorSeccao) {
    t13 = "nível inferior";
  } else {
    t13 = "não abrangido";
  }
  const std::string t15 = t8 == "não abrangido" ? t13 : t8;
  c.nivel = t15;
  c.mostrarSomas = t13 != "não aplicável" && !c.umPorSeccao;

  MapaCaches& bo = c.cachesBackoffice;
  bo["T6"] = t6;
  bo["T7"] = t7;
  bo["T8"] = t8;
  bo["U8"] = t8;
  bo["T11"] = t11;
  bo["T12"] = t12;
  bo["T13"] = t13;
  bo["T15"] = t15;
  bo["U7"] = static_cast<double>(n_ni);
  bo["X7"] = c.umPorSeccao;
  const char* grupos[] = {"H", "P", "E"};
  for (int k = 0; k < 3; ++k) {
    bo["X" + std::to_string(11 + k)] = soma(c.somaInf, grupos[k]);
    bo["Y" + std::to_string(11 + k)] = soma(c.somaSup, grupos[k]);
  }

  MapaCaches& folha = c.cachesFolha;
  folha["E12"] = c.nivel;
  for (int k = 0; k < 3; ++k) {
    const std::string linha = std::to_string(16 + k);
    if (c.mostrarSomas) {
      folha["E" + linha] = soma(c.somaInf, grupos[k]);
      folha["F" + linha] = soma(c.somaSup, grupos[k]);
    } else {
      folha["E" + linha] = std::string("-");
      folha["F" + linha] = std::string("-");
    }
  }
  return c;
}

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
  m["Z" + r] = std::string(calc.ni ? "sim" : "não");
  m["AA" + r] = std::string(calc.ns ? "sim" : "não");
  return m;
}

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
    c += "<v xml:space=\"preserve\">" + EscaparXML(*t) + "</v></c>";
  } else {
    return std::string(antiga);
  }
  return c;
}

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
    const std::string abertura = "<c r=\"" + ref + "\"";
    const std::size_t inicio = xml.find(abertura);
    const std::size_t fecho = inicio == std::string::npos ? inicio : xml.find('>', inicio);
    if (fecho == std::string::npos) {
      return std::unexpected(Erro("célula de fórmula " + ref + " não encontrada no template"));
    }
    if (xml[fecho - 1] == '/') {
      return std::unexpected(Erro("célula " + ref + " do template sem fórmula"));
    }
    const std::size_t fim = xml.find("</c>", fecho);
    if (fim == std::string::npos) {
      return std::unexpected(Erro("célula de fórmula " + ref + " não encontrada no template"));
    }
    std::string_view celula(xml.data() + inicio, fim + 4 - inicio);
    if (ElementoFormula(celula).empty()) {
      return std::unexpected(Erro("célula " + ref + " do template sem fórmula"));
    }
    std::string_view atributos(xml.data() + inicio + abertura.size(),
                               fecho - inicio - abertura.size());
    trocas.push_back(
        {inicio, celula.size(), CelFormulaCache(ref, ParteEstilo(atributos), celula, valor)});
  }
  std::sort(trocas.begin(), trocas.end(),
            [](const Troca& a, const Troca& b) { return a.inicio < b.inicio; });
  std::string r;
  r.reserve(xml.size() + 64 * trocas.size());
  std::size_t copiado = 0;
  for (const Troca& t : trocas) {
    r.append(xml, copiado, t.inicio - copiado);
    r += t.nova;
    copiado = t.inicio + t.tamanho;
  }
  r.append(xml, copiado);
  return r;
}

bool Diferem(double a, double b) {
  return std::abs(a - b) > 1e-9 * std::max({1.0, std::abs(a), std::abs(b)});
}

bool DifOpc(std::optional<double> formulario, bool programa_tem, double programa) {
  if (!formulario) {
    return programa_tem && programa > 1e-9;
  }
  if (programa_tem) {
    return Diferem(*formulario, programa);
  }
  return *formulario > 1e-9;
}

std::vector<std::string> CompararComPrograma(const std::vector<Linha>& linhas,
                                             const Calculo& calculo,
                                             const std::optional<ResumoPrograma>& resumo) {
  std::vector<std::string> refs;
  if (!resumo) {
    return refs;
  }
  auto comparar = [&](const std::map<std::string, double>& formulario,
                      const std::map<std::string, double>& programa, const char* grupo,
                      const std::string& ref) {
    auto p = Ler(programa, grupo);
    if (DifOpc(Ler(formulario, grupo), p.has_value(), p.value_or(0))) {
      refs.push_back(ref);
    }
  };
  static const LinhaCalc kVazia;
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    if (!linhas[i].Programa) {
      continue;
    }
    const LinhaPrograma& p = *linhas[i].Programa;
    const int numero = kPrimeiraLinha + static_cast<int>(i);
    const std::string r = std::to_string(numero);
    auto it = calculo.porLinha.find(numero);
    const LinhaCalc& lc = it == calculo.porLinha.end() ? kVazia : it->second;

    double menor_inf = 0;
    double menor_sup = 0;
    for (const Seccao& s : kSeccoes) {
      if (auto v = Ler(lc.qInf, s.grupo); v && (menor_inf == 0 || *v < menor_inf)) {
        menor_inf = *v;
      }
      if (auto v = Ler(lc.qSup, s.grupo); v && (menor_sup == 0 || *v < menor_sup)) {
        menor_sup = *v;
      }
      comparar(lc.qInf, p.QInfGrupo, s.grupo, s.inf + r);
      comparar(lc.qSup, p.QSupGrupo, s.grupo, s.sup + r);
      if (s.frac_inf != nullptr) {
        comparar(lc.fracInf, p.FracInf, s.grupo, s.frac_inf + r);
        comparar(lc.fracSup, p.FracSup, s.grupo, s.frac_sup + r);
      }
    }
    // A coluna da primeira secção cujo limiar é o menor encontrado.
    auto coluna_do_menor = [&](const std::map<std::string, double>& m, double menor, bool inf) {
      for (const Seccao& s : kSeccoes) {
        if (auto v = Ler(m, s.grupo); v && *v == menor) {
          return std::string(inf ? s.inf : s.sup);
        }
      }
      return std::string(inf ? "L" : "P");
    };
    if (p.QInfAplicavel > 0) {
      if (menor_inf == 0) {
        // O formulário não encontrou limiar: falta-lhe a substância ou a categoria.
        refs.push_back("F" + r);
      } else if (Diferem(menor_inf, p.QInfAplicavel)) {
        refs.push_back(coluna_do_menor(lc.qInf, menor_inf, true) + r);
      }
    }
    if (p.QSupAplicavel > 0 && menor_sup > 0 && Diferem(menor_sup, p.QSupAplicavel)) {
      refs.push_back(coluna_do_menor(lc.qSup, menor_sup, false) + r);
    }
    if (lc.ni != p.ExcedeInf) {
      refs.push_back("Z" + r);
    }
    if (lc.ns != p.ExcedeSup) {
      refs.push_back("AA" + r);
    }
  }
  if (calculo.mostrarSomas) {
    const char* grupos[] = {"H", "P", "E"};
    for (int k = 0; k < 3; ++k) {
      const std::string linha = std::to_string(16 + k);
      if (Diferem(Ler(calculo.somaInf, grupos[k]).value_or(0),
                  Ler(resumo->SomaInf, grupos[k]).value_or(0))) {
        refs.push_back("E" + linha);
      }
      if (Diferem(Ler(calculo.somaSup, grupos[k]).value_or(0),
                  Ler(resumo->SomaSup, grupos[k]).value_or(0))) {
        refs.push_back("F" + linha);
      }
    }
  }
  if (DobrarCaixa(calculo.nivel) != DobrarCaixa(resumo->Nivel)) {
    refs.push_back("E12");
  }
  std::sort(refs.begin(), refs.end());
  return refs;
}

}  // namespace kaldro::formapa
