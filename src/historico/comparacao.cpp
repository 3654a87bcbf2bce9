/*
 * Turns a recorded evaluation and the current one into Portuguese sentences about what changed,
 * some marked as possibly calling for a new communication. Comparar lays the group sums side by
 * side, pairs the products, and runs sums, products and classification codes through comparison
 * functions that share one Redator. It keeps entries as they are written, so the order of the
 * calls is the order of the report. Withdrawn products must be gathered before categories and
 * entries are compared. The tables at the end give the JSON keys of the result.
 */
#include "historico/comparacao.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>

#include "anexo1/anexo1.h"
#include "comum/numeros.h"
#include "comum/texto.h"
#include "fds/normalizar.h"

namespace kaldro::historico {

namespace {

enum class Casamento { kFicheiro, kCASENome };

// The pointers refer to elements of the vectors given to Casar and own nothing, so a Par must not
// outlive the two situations. Neither is null.
struct Par {
  const ProdutoAvaliado* antes;
  const ProdutoAvaliado* agora;
  Casamento como;
};

struct Casados {
  std::vector<Par> pares;  // pela ordem dos produtos atuais
  std::vector<const ProdutoAvaliado*> acrescentados;
  std::vector<const ProdutoAvaliado*> retirados;
};

std::string Toneladas(double t) { return NumeroSignificativosPT(t, 4) + " t"; }

// Three decimals are also the resolution at which CompararSoma notices a change that does not
// cross 1, so altering them alters what gets reported.
std::string Soma(double v) { return NumeroFixoPT(v, 3); }

// «Nome» (ficha.pdf): como um produto é apontado em todas as frases.
std::string Designar(const ProdutoAvaliado& p) {
  // Trimming decides whether the name counts as blank, but the untrimmed name is printed.
  // CompararPresencas also matches withdrawn products by this string.
  std::string nome = Aparar(p.Nome).empty() ? std::string("(sem nome comercial)") : p.Nome;
  return "«" + nome + "» (" + p.Ficheiro + ")";
}

// The tolerance is relative to the larger magnitude: at 1000 t, a difference of up to 0.000001 t
// counts as equal. Against zero it gives no slack, so 0 and 0.001 differ.
bool MesmaQuantidade(double a, double b) {
  return a == b || std::fabs(a - b) <= 1e-9 * std::max(std::fabs(a), std::fabs(b));
}

// Nome comercial e CAS, para casar a mesma ficha com outro nome de ficheiro.
// Um produto sem nome comercial não casa assim: o nome vazio não identifica.
std::optional<std::pair<std::string, std::string>> Identidade(const ProdutoAvaliado& p) {
  std::string nome = fds::Normalizar(Aparar(p.Nome));
  if (nome.empty()) {
    return std::nullopt;
  }
  // The CAS takes part even when empty: two sheets without CAS and with the same name match, but
  // not when one of the two has a CAS.
  return std::make_pair(std::string(Aparar(p.CAS)), nome);
}

// Pairs in two full passes, by file and then by identity. The first must end before the second
// starts: with a.pdf recorded, and c.pdf and a.pdf current with the same name and CAS, a single
// pass would give the recorded a.pdf to c.pdf and report the current a.pdf as new.
Casados Casar(const std::vector<ProdutoAvaliado>& antes,
              const std::vector<ProdutoAvaliado>& agora) {
  std::vector<bool> usado_antes(antes.size(), false);
  // Indexed like agora, so the result keeps the current order although two passes fill it.
  std::vector<std::optional<Par>> par_de(agora.size());
  for (std::size_t i = 0; i < agora.size(); ++i) {
    for (std::size_t k = 0; k < antes.size(); ++k) {
      if (!usado_antes[k] && antes[k].Ficheiro == agora[i].Ficheiro) {
        usado_antes[k] = true;
        par_de[i] = Par{&antes[k], &agora[i], Casamento::kFicheiro};
        break;
      }
    }
  }
  for (std::size_t i = 0; i < agora.size(); ++i) {
    auto id = Identidade(agora[i]);
    // Past this test id holds a value, so a nameless recorded product, whose identity is nullopt,
    // cannot equal it in the loop below.
    if (par_de[i] || !id) {
      continue;
    }
    for (std::size_t k = 0; k < antes.size(); ++k) {
      if (!usado_antes[k] && Identidade(antes[k]) == id) {
        usado_antes[k] = true;
        par_de[i] = Par{&antes[k], &agora[i], Casamento::kCASENome};
        break;
      }
    }
  }
  Casados c;
  for (std::size_t i = 0; i < agora.size(); ++i) {
    if (par_de[i]) {
      c.pares.push_back(*par_de[i]);
    } else {
      c.acrescentados.push_back(&agora[i]);
    }
  }
  for (std::size_t k = 0; k < antes.size(); ++k) {
    if (!usado_antes[k]) {
      c.retirados.push_back(&antes[k]);
    }
  }
  return c;
}

// "categorias P5c, E2; entrada 18 da parte 2" ou "sem categorias".
std::string Classificacao(const ProdutoAvaliado& p) {
  std::string r =
      p.Categorias.empty() ? "sem categorias" : "categorias " + Juntar(p.Categorias, ", ");
  if (!p.Parte2.empty()) {
    r += "; entrada " + p.Parte2 + " da parte 2";
  }
  return r;
}

std::string NomeCategoria(const std::string& codigo) {
  auto c = anexo1::CategoriaPorCodigo(codigo);
  return c ? codigo + " (" + c->Descricao + ")" : codigo;
}

// Must keep the signature of NomeCategoria, since CompararPresencas holds one or the other in the
// same variable.
std::string NomeEntrada(const std::string& numero) {
  auto e = anexo1::EntradaPorNumero(numero);
  return e ? numero + " (" + e->Nome + ")" : numero;
}

// Collects entries in writing order. Informar leaves the reason empty and the entry unmarked;
// Marcar asks for a reason and marks it.
class Redator {
 public:
  void Informar(std::string tipo, std::string texto) {
    alteracoes_.push_back(Alteracao{std::move(tipo), std::move(texto), false, ""});
  }
  void Marcar(std::string tipo, std::string texto, std::string razao) {
    alteracoes_.push_back(Alteracao{std::move(tipo), std::move(texto), true, std::move(razao)});
  }
  // Callable on an rvalue alone, hence std::move(r) in Comparar: the entries are moved out.
  std::vector<Alteracao> Alteracoes() && { return std::move(alteracoes_); }

 private:
  std::vector<Alteracao> alteracoes_;
};

void CompararNivel(const Situacao& antes, const Situacao& agora, Redator& r) {
  if (antes.Nivel == agora.Nivel) {
    return;
  }
  r.Marcar("Nível", "O nível passou de «" + antes.Nivel + "» para «" + agora.Nivel + "».",
           "O nível é a base do que foi comunicado à APA e das obrigações do operador.");
}

// Uma avaliação que passa a completa (ou deixa de o ser) muda o que o nível
// vale, mesmo com os mesmos números: a densidade assumida como 1,0 e depois
// indicada igual a 1,0 não mexe em nenhuma soma.
void CompararCompletude(const Situacao& antes, const Situacao& agora, Redator& r) {
  if (antes.Incompleta == agora.Incompleta) {
    return;
  }
  r.Informar("Avaliação incompleta",
             antes.Incompleta
                 ? "A avaliação registada era incompleta; o cálculo atual já não o é."
                 : "A avaliação registada estava completa; o cálculo atual é incompleto.");
}

// Joins the two lists by group. A group missing on one side keeps the zeros of VariacaoSoma there:
// one recorded with 0.4 and now gone gives InfAntes 0.4 and InfAgora 0, a fall to zero.
std::vector<VariacaoSoma> VariacoesDasSomas(const Situacao& antes, const Situacao& agora) {
  std::vector<VariacaoSoma> v;
  // Finds the row of a group or appends one. A later push_back may invalidate the reference, so
  // the loops below finish with it before asking for the next.
  auto procurar = [&v](const std::string& grupo) -> VariacaoSoma& {
    for (VariacaoSoma& s : v) {
      if (s.Grupo == grupo) {
        return s;
      }
    }
    v.push_back(VariacaoSoma{grupo});
    return v.back();
  };
  // Rows take the order of first appearance, so this loop has to run before the recorded one.
  for (const classify::SomaGrupo& s : agora.Somas) {
    VariacaoSoma& var = procurar(s.Grupo);
    var.InfAgora = s.Inf;
    var.SupAgora = s.Sup;
  }
  for (const classify::SomaGrupo& s : antes.Somas) {
    VariacaoSoma& var = procurar(s.Grupo);
    var.InfAntes = s.Inf;
    var.SupAntes = s.Sup;
  }
  return v;
}

void CompararSoma(const std::string& grupo, std::string_view limiar, double antes, double agora,
                  Redator& r) {
  std::string texto = "Σ q/Q do grupo " + grupo + ", limiar " + std::string(limiar) + ": " +
                      Soma(antes) + " → " + Soma(agora);
  if (antes < 1 && agora >= 1) {
    r.Marcar("Regra da adição", texto + " (atinge agora 1).",
             "Com a soma em 1 ou mais, o grupo passa a enquadrar o estabelecimento pela regra da "
             "adição (nota 4 do anexo I).");
  } else if (antes >= 1 && agora < 1) {
    r.Marcar("Regra da adição", texto + " (deixou de atingir 1).",
             "O grupo deixa de enquadrar o estabelecimento pela regra da adição (nota 4 do anexo "
             "I), o que muda o enquadramento comunicado.");
  } else if (Soma(antes) != Soma(agora)) {
    // Here the printed texts differ: 0.41 to 0.52 is reported, while 0.41234 to 0.41236 stays
    // silent as 0,412 twice.
    r.Informar("Regra da adição", texto + ".");
  }
}

// `mesma_existencia`: ver MesmaExistenciaEm, na situação registada; a ficha já
// lá estava, e a frase di-lo.
void DescreverAcrescentado(const ProdutoAvaliado& p,
                           const std::optional<std::string>& mesma_existencia, Redator& r) {
  std::string texto = Designar(p) + (p.CAS.empty() ? "" : ", CAS " + p.CAS) + ": " +
                      Toneladas(p.QuantidadeTon) + ", " + Classificacao(p);
  if (mesma_existencia) {
    texto += "; contava antes como " + *mesma_existencia + ", com a quantidade dessa ficha";
  }
  r.Informar("Produto acrescentado", texto + ".");
}

// A ficha em cuja quantidade o produto conta na `situacao`, quando é por isso
// que lá não tem produto avaliado (saiu, ou chegou por ter deixado de o ser):
// "a mesma existência que «Nome» (outra.pdf)".
std::optional<std::string> MesmaExistenciaEm(const ProdutoAvaliado& p, const Situacao& situacao) {
  // Searches by file alone and takes the first match. Callers pass the opposite side: the recorded
  // situation for an added product, the current one for a withdrawn one.
  for (const MesmaExistencia& m : situacao.MesmasExistencias) {
    if (m.Ficheiro == p.Ficheiro) {
      // Designar reads just the file and the name, so a temporary with those two is enough. They
      // go by position, which ties this to the member order of ProdutoAvaliado.
      return "a mesma existência que " +
             Designar(ProdutoAvaliado{m.FicheiroQueConta, m.NomeQueConta});
    }
  }
  return std::nullopt;
}

// `mesma_existencia`: ver MesmaExistenciaEm; o produto não saiu do
// estabelecimento, e a frase di-lo em vez de o dar como retirado.
void DescreverRetirado(const ProdutoAvaliado& p, const std::optional<std::string>& mesma_existencia,
                       Redator& r) {
  std::string texto = Designar(p) + (p.CAS.empty() ? "" : ", CAS " + p.CAS) + ": tinha " +
                      Toneladas(p.QuantidadeTon) + ", " + Classificacao(p);
  if (mesma_existencia) {
    texto += "; conta agora como " + *mesma_existencia + ", com a quantidade dessa ficha";
  }
  r.Informar("Produto retirado", texto + ".");
}

// Um produto retirado que atingia sozinho um limiar fica marcado, como um
// produto novo que o atinge: tirá-lo muda as contas tanto como pô-lo, e o
// enquadramento comunicado podia assentar nele. Também o que passou a contar
// como a mesma existência que outra ficha: o enquadramento assenta agora na
// quantidade dessa.
void CompararLimiaresRetirado(const ProdutoAvaliado& antes,
                              const std::optional<std::string>& mesma_existencia, Redator& r) {
  const std::string razao =
      "Um produto que atingia sozinho um limiar do anexo I enquadrava o estabelecimento por "
      "comparação direta; sem ele, esse enquadramento pode mudar.";
  const std::string saida =
      mesma_existencia ? "conta agora como " + *mesma_existencia : std::string("foi retirado");
  // The upper threshold is tested first, so a product with both flags gives one entry, about the
  // upper one.
  if (antes.ExcedeSup) {
    r.Marcar("Limiar",
             Designar(antes) + ", que atingia sozinho o limiar superior (" +
                 Toneladas(antes.QuantidadeTon) + " para um limiar de " + Toneladas(antes.QSup) +
                 "), " + saida + ".",
             razao);
  } else if (antes.ExcedeInf) {
    r.Marcar("Limiar",
             Designar(antes) + ", que atingia sozinho o limiar inferior (" +
                 Toneladas(antes.QuantidadeTon) + " para um limiar de " + Toneladas(antes.QInf) +
                 "), " + saida + ".",
             razao);
  }
}

std::string Percentagem(double antes, double agora) {
  // Requires antes above zero, which CompararQuantidade checks. From 20 to 25 t: 5 / 20 * 100 =
  // 25, with the plus sign added below.
  double pct = (agora - antes) / antes * 100;
  std::string sinal = pct > 0 ? "+" : "";
  return sinal + NumeroSignificativosPT(pct, 3) + " %";
}

void CompararQuantidade(const Par& par, Redator& r) {
  double antes = par.antes->QuantidadeTon;
  double agora = par.agora->QuantidadeTon;
  if (MesmaQuantidade(antes, agora)) {
    return;
  }
  std::string variacao = antes > 0 ? Percentagem(antes, agora) : "antes sem quantidade";
  r.Informar("Quantidade", Designar(*par.agora) + ": " + Toneladas(antes) + " → " +
                               Toneladas(agora) + " (" + variacao + ").");
}

// Um produto que atinge agora sozinho um limiar que antes não atingia (ou um
// produto novo que o atinge) fica marcado; um que deixou de o atingir é
// informação.
void CompararLimiares(const ProdutoAvaliado* antes, const ProdutoAvaliado& agora, Redator& r) {
  const std::string razao =
      "Um produto que atinge sozinho um limiar do anexo I enquadra o estabelecimento por "
      "comparação direta.";
  // A new product comes with antes null, so both flags are false and a threshold it reaches counts
  // as new.
  bool tinha_sup = antes && antes->ExcedeSup;
  bool tinha_inf = antes && antes->ExcedeInf;
  // The upper threshold wins: going from no flag to both gives one entry, and gaining the upper
  // when the lower was already reached is still marked.
  if (agora.ExcedeSup && !tinha_sup) {
    r.Marcar("Limiar",
             Designar(agora) +
                 " atinge agora o limiar superior: " + Toneladas(agora.QuantidadeTon) +
                 " para um limiar de " + Toneladas(agora.QSup) + ".",
             razao);
  } else if (agora.ExcedeInf && !tinha_inf) {
    r.Marcar("Limiar",
             Designar(agora) +
                 " atinge agora o limiar inferior: " + Toneladas(agora.QuantidadeTon) +
                 " para um limiar de " + Toneladas(agora.QInf) + ".",
             razao);
  }
  // Same precedence on the way down: losing both flags is told as leaving the upper threshold,
  // with no second entry for the lower.
  if (tinha_sup && !agora.ExcedeSup) {
    r.Informar("Limiar", Designar(agora) + " deixou de atingir o limiar superior: " +
                             Toneladas(agora.QuantidadeTon) + " para um limiar de " +
                             Toneladas(agora.QSup) + ".");
  } else if (tinha_inf && !agora.ExcedeInf) {
    r.Informar("Limiar", Designar(agora) + " deixou de atingir o limiar inferior: " +
                             Toneladas(agora.QuantidadeTon) + " para um limiar de " +
                             Toneladas(agora.QInf) + ".");
  }
}

void CompararPar(const Par& par, Redator& r) {
  // Comes first because the entries that follow name the product by its current file, which the
  // recorded evaluation does not have.
  if (par.como == Casamento::kCASENome) {
    r.Informar("Ficha renomeada",
               "«" + par.agora->Nome + "»" +
                   (par.agora->CAS.empty() ? " (sem CAS)" : " (CAS " + par.agora->CAS + ")") +
                   " casado pelo CAS e nome comercial: a ficha era " + par.antes->Ficheiro +
                   " e agora é " + par.agora->Ficheiro + ".");
  }
  CompararQuantidade(par, r);
  CompararLimiares(par.antes, *par.agora, r);
  // One entry covers both kinds of change and is not marked; a code new to the whole establishment
  // is marked by CompararPresencas.
  if (par.antes->Categorias != par.agora->Categorias || par.antes->Parte2 != par.agora->Parte2) {
    r.Informar("Classificação do produto", Designar(*par.agora) + ": " + Classificacao(*par.antes) +
                                               " → " + Classificacao(*par.agora) + ".");
  }
}

// Códigos presentes no estabelecimento, cada um com os produtos que o trazem.
using Presencas = std::map<std::string, std::vector<std::string>>;

// The map sorts the codes, which fixes the order of the entries, and a key exists only with at
// least one product.
Presencas CategoriasDe(const Situacao& s) {
  Presencas m;
  for (const ProdutoAvaliado& p : s.Produtos) {
    for (const std::string& c : p.Categorias) {
      m[c].push_back(Designar(p));
    }
  }
  return m;
}

Presencas EntradasDe(const Situacao& s) {
  Presencas m;
  for (const ProdutoAvaliado& p : s.Produtos) {
    // Without this test, products with no entry would gather under an empty number and be reported
    // as one.
    if (!p.Parte2.empty()) {
      m[p.Parte2].push_back(Designar(p));
    }
  }
  return m;
}

// Uma categoria ou entrada nova fica marcada; uma que deixou de constar também,
// quando saiu com os produtos retirados (o espelho de uma que chega com um
// produto novo), e é informação quando saiu por um produto que ficou com outra
// classificação. `retirados` são os produtos retirados, como Designar os escreve.
void CompararPresencas(const Presencas& antes, const Presencas& agora, bool categorias,
                       const std::set<std::string>& retirados, Redator& r) {
  auto nome = categorias ? NomeCategoria : NomeEntrada;
  const std::string tipo = categorias ? "Categoria" : "Entrada da parte 2";
  for (const auto& [codigo, produtos] : agora) {
    if (antes.contains(codigo)) {
      continue;
    }
    if (categorias) {
      r.Marcar(tipo,
               "Categoria nova no estabelecimento: " + nome(codigo) + ", de " +
                   Juntar(produtos, ", ") + ".",
               "Uma categoria de perigo que não constava da avaliação registada muda a natureza "
               "das substâncias perigosas presentes.");
    } else {
      r.Marcar(tipo,
               "Entrada da parte 2 nova no estabelecimento: " + nome(codigo) + ", de " +
                   Juntar(produtos, ", ") + ".",
               "Uma substância designada que não constava da avaliação registada passou a estar "
               "presente, com limiares próprios.");
    }
  }
  for (const auto& [codigo, produtos] : antes) {
    if (agora.contains(codigo)) {
      continue;
    }
    const std::string texto =
        tipo + " que deixou de constar do estabelecimento: " + nome(codigo) + ".";
    // One product that stayed is enough to make this information: if E2 came from A and B, and A
    // was withdrawn while B was reclassified, all_of fails on B. The match is by text, which holds
    // because both sides come from Designar over the recorded products.
    bool com_retirados = std::all_of(produtos.begin(), produtos.end(),
                                     [&](const std::string& p) { return retirados.contains(p); });
    if (!com_retirados) {
      r.Informar(tipo, texto);
    } else if (categorias) {
      r.Marcar(tipo, texto + " Saiu com " + Juntar(produtos, ", ") + ".",
               "Uma categoria de perigo que constava da avaliação registada deixou de estar "
               "presente, o que muda a natureza das substâncias perigosas presentes.");
    } else {
      r.Marcar(tipo, texto + " Saiu com " + Juntar(produtos, ", ") + ".",
               "Uma substância designada que constava da avaliação registada deixou de estar "
               "presente, e com ela os seus limiares próprios.");
    }
  }
}

}  // namespace

// Two equal situations give no entries, but Somas is filled all the same, since its rows do not
// depend on a change having been found.
Comparacao Comparar(const Situacao& antes, const Situacao& agora) {
  Comparacao c;
  c.NivelAntes = antes.Nivel;
  c.NivelAgora = agora.Nivel;
  c.IncompletaAntes = antes.Incompleta;
  c.IncompletaAgora = agora.Incompleta;
  c.Somas = VariacoesDasSomas(antes, agora);

  Redator r;
  CompararNivel(antes, agora, r);
  CompararCompletude(antes, agora, r);
  for (const VariacaoSoma& s : c.Somas) {
    CompararSoma(s.Grupo, "inferior", s.InfAntes, s.InfAgora, r);
    CompararSoma(s.Grupo, "superior", s.SupAntes, s.SupAgora, r);
  }
  Casados casados = Casar(antes.Produtos, agora.Produtos);
  for (const ProdutoAvaliado* p : casados.acrescentados) {
    DescreverAcrescentado(*p, MesmaExistenciaEm(*p, antes), r);
    CompararLimiares(nullptr, *p, r);
  }
  std::set<std::string> retirados;
  for (const ProdutoAvaliado* p : casados.retirados) {
    const std::optional<std::string> mesma_existencia = MesmaExistenciaEm(*p, agora);
    DescreverRetirado(*p, mesma_existencia, r);
    CompararLimiaresRetirado(*p, mesma_existencia, r);
    // Must be complete before CompararPresencas runs, or codes that left with their products would
    // be told as information instead of marked.
    retirados.insert(Designar(*p));
  }
  for (const Par& par : casados.pares) {
    CompararPar(par, r);
  }
  CompararPresencas(CategoriasDe(antes), CategoriasDe(agora), true, retirados, r);
  CompararPresencas(EntradasDe(antes), EntradasDe(agora), false, retirados, r);
  // Has to come last, since it empties r.
  c.Alteracoes = std::move(r).Alteracoes();
  return c;
}

std::size_t Marcadas(const Comparacao& c) {
  return static_cast<std::size_t>(
      std::count_if(c.Alteracoes.begin(), c.Alteracoes.end(),
                    [](const Alteracao& a) { return a.PedeComunicacao; }));
}

namespace {

// Pairs a JSON key with a member pointer. The keys are typed by hand, so renaming a member leaves
// them as they are, and a new member needs its own line here.
constexpr std::tuple kCamposVariacaoSoma{
    CampoJSON{"grupo", &VariacaoSoma::Grupo},       CampoJSON{"infAntes", &VariacaoSoma::InfAntes},
    CampoJSON{"infAgora", &VariacaoSoma::InfAgora}, CampoJSON{"supAntes", &VariacaoSoma::SupAntes},
    CampoJSON{"supAgora", &VariacaoSoma::SupAgora},
};

constexpr std::tuple kCamposAlteracao{
    CampoJSON{"tipo", &Alteracao::Tipo},
    CampoJSON{"texto", &Alteracao::Texto},
    CampoJSON{"pedeComunicacao", &Alteracao::PedeComunicacao},
    CampoJSON{"razao", &Alteracao::Razao},
};

constexpr std::tuple kCamposComparacao{
    CampoJSON{"nivelAntes", &Comparacao::NivelAntes},
    CampoJSON{"nivelAgora", &Comparacao::NivelAgora},
    CampoJSON{"incompletaAntes", &Comparacao::IncompletaAntes},
    CampoJSON{"incompletaAgora", &Comparacao::IncompletaAgora},
    CampoJSON{"somas", &Comparacao::Somas},
    CampoJSON{"alteracoes", &Comparacao::Alteracoes},
};

}  // namespace

void to_json(Json& j, const VariacaoSoma& v) { EscreverCampos(j, v, kCamposVariacaoSoma); }
void to_json(Json& j, const Alteracao& a) { EscreverCampos(j, a, kCamposAlteracao); }
void to_json(Json& j, const Comparacao& c) { EscreverCampos(j, c, kCamposComparacao); }

}  // namespace kaldro::historico
