/*
 * Compares two readings field by field and builds a Portuguese sentence for each difference. The
 * comparisons run on a reduced form of the values (sorted codes, rounded numbers, normalised
 * text), while categories, entries and the physical state are shown as they were read.
 * DiferencasEntreFichas sets the order of the sentences and leaves the details to the helpers;
 * they all go into one vector.
 */
#include "avaliacao/diferencas_entre_fichas.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "comum/numeros.h"
#include "comum/texto.h"
#include "fds/normalizar.h"

namespace kaldro::avaliacao {

namespace {

std::string Lista(const std::vector<std::string>& v) {
  return v.empty() ? "nenhuma" : Juntar(v, ", ");
}

// Takes only active attributions, so a category switched off between the two readings counts as a
// change even if it is still listed.
std::vector<std::string> CategoriasAtivas(const Produto& p) {
  std::vector<std::string> r;
  for (const classify::Atribuicao& a : p.Classificacao.Atribuicoes) {
    if (a.Ativa) {
      r.push_back(a.Codigo);
    }
  }
  return r;
}

std::vector<std::string> EntradasAtivas(const Produto& p) {
  std::vector<std::string> r;
  for (const classify::CandidatoParte2& c : p.Classificacao.Parte2) {
    if (c.Ativa) {
      r.push_back(c.Numero);
    }
  }
  return r;
}

std::vector<std::string> Ordenadas(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  // std::unique drops only neighbouring repeats, hence the sort first; std::set_difference needs
  // that order too. A code read twice counts once.
  v.erase(std::unique(v.begin(), v.end()), v.end());
  return v;
}

// "acrescentadas H225; retiradas H226", ou vazio quando as duas listas têm os
// mesmos códigos.
std::string DiferencaDeCodigos(const std::vector<std::string>& antes,
                               const std::vector<std::string>& agora) {
  std::vector<std::string> a = Ordenadas(antes);
  std::vector<std::string> b = Ordenadas(agora);
  std::vector<std::string> novos;
  std::vector<std::string> saidos;
  // With antes {H226, H315} and agora {H225, H315}, novos gets H225 and saidos gets H226; H315 is
  // in both and drops out.
  std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(novos));
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(saidos));
  std::vector<std::string> partes;
  if (!novos.empty()) {
    partes.push_back("acrescentadas " + Juntar(novos, ", "));
  }
  if (!saidos.empty()) {
    partes.push_back("retiradas " + Juntar(saidos, ", "));
  }
  return Juntar(partes, "; ");
}

std::string Teor(const fds::Componente& c) {
  if (!c.TemPerc) {
    return "sem teor";
  }
  // Equal limits are a single value and print once: 12.5 to 12.5 gives "12,5 %", while 10 to 20
  // gives "10–20 %".
  if (c.PercMin == c.PercMax) {
    return NumeroSignificativosPT(c.PercMax, 4) + " %";
  }
  return NumeroSignificativosPT(c.PercMin, 4) + "–" + NumeroSignificativosPT(c.PercMax, 4) + " %";
}

// Um componente pelo CAS; sem CAS, pelo nome.
std::string ChaveComponente(const fds::Componente& c) {
  // The prefix keeps names apart from CAS numbers. A component that had only a name and now has a
  // CAS changes key, so it is reported as one added and one removed.
  return c.CAS.empty() ? "nome:" + fds::Normalizar(Aparar(c.Nome)) : c.CAS;
}

// "tolueno, CAS 108-88-3"; só "CAS 108-88-3" sem nome, e «tolueno» sem CAS.
std::string NomeComponente(const fds::Componente& c) {
  const std::string nome(Aparar(c.Nome));
  if (c.CAS.empty()) {
    return "«" + nome + "»";
  }
  return (nome.empty() ? "" : nome + ", ") + "CAS " + c.CAS;
}

void DiferencasDosComponentes(const fds::Extracao& antes, const fds::Extracao& agora,
                              std::vector<std::string>& r) {
  auto achar = [](const std::vector<fds::Componente>& v,
                  const std::string& chave) -> const fds::Componente* {
    for (const fds::Componente& c : v) {
      if (ChaveComponente(c) == chave) {
        return &c;
      }
    }
    return nullptr;
  };
  for (const fds::Componente& c : agora.Componentes) {
    const fds::Componente* a = achar(antes.Componentes, ChaveComponente(c));
    if (!a) {
      r.push_back("componente acrescentado: " + NomeComponente(c) + " (" + Teor(c) + ")");
    } else if (Teor(*a) != Teor(c)) {
      // Contents are compared as printed text, so gaining or losing the percentage also counts
      // ("sem teor" → "5 %").
      r.push_back("teor do componente " + NomeComponente(c) + ": " + Teor(*a) + " → " + Teor(c));
    }
  }
  // The loop above runs over agora and cannot see what left it; this one looks only for keys found
  // in antes alone.
  for (const fds::Componente& c : antes.Componentes) {
    if (!achar(agora.Componentes, ChaveComponente(c))) {
      r.push_back("componente retirado: " + NomeComponente(c) + " (tinha " + Teor(c) + ")");
    }
  }
}

std::string Valor(const std::optional<double>& v, std::string_view unidade) {
  return v ? NumeroSignificativosPT(*v, 4) + std::string(unidade) : "não indicado";
}

}  // namespace

std::vector<std::string> DiferencasEntreFichas(const Produto& antes, const Produto& depois) {
  std::vector<std::string> r;
  const fds::Extracao& a = antes.Extracao;
  const fds::Extracao& b = depois.Extracao;
  if (std::string d = DiferencaDeCodigos(a.FrasesH, b.FrasesH); !d.empty()) {
    r.push_back("frases H: " + d);
  }
  const std::vector<std::string> cat_a = CategoriasAtivas(antes);
  const std::vector<std::string> cat_b = CategoriasAtivas(depois);
  // The sorted sets decide, the original lists are printed: P5c, H2 against H2, P5c gives no
  // sentence.
  if (Ordenadas(cat_a) != Ordenadas(cat_b)) {
    r.push_back("categorias: " + Lista(cat_a) + " → " + Lista(cat_b));
  }
  const std::vector<std::string> ent_a = EntradasAtivas(antes);
  const std::vector<std::string> ent_b = EntradasAtivas(depois);
  if (Ordenadas(ent_a) != Ordenadas(ent_b)) {
    r.push_back("entradas da parte 2: " + Lista(ent_a) + " → " + Lista(ent_b));
  }
  DiferencasDosComponentes(a, b, r);
  // Compared without the unit, printed with it. A value that appears or disappears is a
  // difference, since "não indicado" never equals a number; 23.001 and 23.004 are not one, as both
  // round to 23.
  if (Valor(a.PontoInflamacao, "") != Valor(b.PontoInflamacao, "")) {
    r.push_back("ponto de inflamação: " + Valor(a.PontoInflamacao, " °C") + " → " +
                Valor(b.PontoInflamacao, " °C"));
  }
  if (Valor(a.Densidade, "") != Valor(b.Densidade, "")) {
    r.push_back("densidade: " + Valor(a.Densidade, " g/cm³") + " → " +
                Valor(b.Densidade, " g/cm³"));
  }
  if (fds::Normalizar(a.EstadoFisico) != fds::Normalizar(b.EstadoFisico)) {
    auto estado = [](const std::string& e) { return e.empty() ? std::string("não indicado") : e; };
    r.push_back("estado físico: " + estado(a.EstadoFisico) + " → " + estado(b.EstadoFisico));
  }
  return r;
}

}  // namespace kaldro::avaliacao
