#include "avaliacao/mesma_existencia.h"

#include <algorithm>
#include <functional>
#include <map>

#include "avaliacao/itens.h"
#include "comum/numeros.h"
#include "comum/texto.h"
#include "fds/normalizar.h"

namespace kaldro::avaliacao {

std::string NomeEFicheiro(const Produto& p) {
  if (p.Extracao.NomeComercial.empty()) {
    return "«" + p.Extracao.Ficheiro + "»";
  }
  return "«" + p.Extracao.NomeComercial + "» (" + p.Extracao.Ficheiro + ")";
}

namespace {

std::string ChaveNome(const Produto& p) {
  return fds::Normalizar(Aparar(p.Extracao.NomeComercial));
}

std::string ChaveCAS(const Produto& p) { return std::string(Aparar(p.Extracao.CASProduto)); }

// Os CAS com os teores, por ordem: a ordem dos componentes na secção 3 muda de
// fornecedor para fornecedor, os teores não.
std::string ChaveComposicao(const Produto& p) {
  std::vector<std::string> partes;
  for (const fds::Componente& c : p.Extracao.Componentes) {
    if (c.CAS.empty()) {
      continue;
    }
    partes.push_back(c.CAS + "@" +
                     (c.TemPerc ? FormatarCurto(c.PercMin) + "-" + FormatarCurto(c.PercMax) : ""));
  }
  std::sort(partes.begin(), partes.end());
  return Juntar(partes, "|");
}

// A raiz do grupo de `i`, encurtando o caminho pelo meio.
std::size_t Raiz(std::vector<std::size_t>& pai, std::size_t i) {
  while (pai[i] != i) {
    pai[i] = pai[pai[i]];
    i = pai[i];
  }
  return i;
}

// As fichas ligadas por alguma das chaves ficam num só grupo: uma cópia
// digitalizada com outro nome e o mesmo CAS junta-se às que têm o nome da
// original, em vez de ficar de fora por já estar noutro grupo.
std::vector<PossivelDuplicado> AgruparPossiveisDuplicados(const std::vector<Produto>& produtos) {
  using Chave = std::function<std::string(const Produto&)>;
  const std::pair<const char*, Chave> motivos[] = {
      {"o mesmo nome comercial", ChaveNome},
      {"o mesmo CAS do produto", ChaveCAS},
      {"a mesma composição", ChaveComposicao},
  };
  std::vector<std::size_t> pai(produtos.size());
  for (std::size_t i = 0; i < pai.size(); ++i) {
    pai[i] = i;
  }
  // Os motivos que ligaram cada par, guardados na linha que o ligou.
  std::vector<std::vector<std::size_t>> motivos_da_linha(produtos.size());
  for (std::size_t m = 0; m < std::size(motivos); ++m) {
    std::map<std::string, std::size_t> primeira_da_chave;
    for (std::size_t i = 0; i < produtos.size(); ++i) {
      if (!ParticipaNoCalculo(produtos[i])) {
        continue;
      }
      const std::string k = motivos[m].second(produtos[i]);
      if (k.empty()) {
        continue;
      }
      auto [it, nova] = primeira_da_chave.try_emplace(k, i);
      if (nova) {
        continue;
      }
      pai[Raiz(pai, i)] = Raiz(pai, it->second);
      motivos_da_linha[i].push_back(m);
    }
  }

  // Pela ordem da primeira linha de cada grupo.
  std::map<std::size_t, std::size_t> grupo_da_raiz;
  std::vector<PossivelDuplicado> grupos;
  std::vector<std::vector<bool>> motivos_do_grupo;
  for (std::size_t i = 0; i < produtos.size(); ++i) {
    if (!ParticipaNoCalculo(produtos[i])) {
      continue;
    }
    auto [it, novo] = grupo_da_raiz.try_emplace(Raiz(pai, i), grupos.size());
    if (novo) {
      grupos.emplace_back();
      motivos_do_grupo.emplace_back(std::size(motivos), false);
    }
    grupos[it->second].Linhas.push_back(i);
    for (std::size_t m : motivos_da_linha[i]) {
      motivos_do_grupo[it->second][m] = true;
    }
  }
  std::vector<PossivelDuplicado> r;
  for (std::size_t g = 0; g < grupos.size(); ++g) {
    if (grupos[g].Linhas.size() < 2) {
      continue;
    }
    std::vector<std::string> nomes;
    for (std::size_t m = 0; m < std::size(motivos); ++m) {
      if (motivos_do_grupo[g][m]) {
        nomes.push_back(motivos[m].first);
      }
    }
    grupos[g].Motivo = Juntar(nomes, " e ");
    r.push_back(std::move(grupos[g]));
  }
  return r;
}

// A linha indicada por cada uma, sem as indicações que não se podem seguir
// (ficha ausente, a própria linha); as notas só nas linhas que participam,
// porque nas outras a indicação não muda nenhuma quantidade.
std::vector<std::optional<std::size_t>> LerIndicacoes(const std::vector<Produto>& produtos,
                                                      std::vector<std::string>& notas) {
  std::map<std::string, std::size_t> linha_do_ficheiro;
  for (std::size_t i = 0; i < produtos.size(); ++i) {
    linha_do_ficheiro.try_emplace(produtos[i].Extracao.Ficheiro, i);
  }
  std::vector<std::optional<std::size_t>> indicada(produtos.size());
  for (std::size_t i = 0; i < produtos.size(); ++i) {
    const Produto& p = produtos[i];
    if (p.MesmaExistenciaQue.empty()) {
      continue;
    }
    auto it = linha_do_ficheiro.find(p.MesmaExistenciaQue);
    if (it != linha_do_ficheiro.end() && it->second != i) {
      indicada[i] = it->second;
      continue;
    }
    if (!ParticipaNoCalculo(p)) {
      continue;
    }
    notas.push_back(NomeEFicheiro(p) + ": " +
                    (it == linha_do_ficheiro.end()
                         ? "indicada como a mesma existência que «" + p.MesmaExistenciaQue +
                               "», que já não está na pasta"
                         : std::string("indicada como a mesma existência que ela própria")) +
                    " — a indicação foi ignorada e a sua quantidade conta.");
  }
  return indicada;
}

// Num círculo de indicações nenhuma linha contaria: a primeira do círculo, pela
// ordem da lista, passa a contar por si.
void DesfazerCirculos(const std::vector<Produto>& produtos,
                      std::vector<std::optional<std::size_t>>& indicada,
                      std::vector<std::string>& notas) {
  enum class Estado { kPorVisitar, kNoCaminho, kFeita };
  std::vector<Estado> estado(produtos.size(), Estado::kPorVisitar);
  for (std::size_t inicio = 0; inicio < produtos.size(); ++inicio) {
    std::vector<std::size_t> caminho;
    std::optional<std::size_t> v = inicio;
    while (v && estado[*v] == Estado::kPorVisitar) {
      estado[*v] = Estado::kNoCaminho;
      caminho.push_back(*v);
      v = indicada[*v];
    }
    if (v && estado[*v] == Estado::kNoCaminho) {
      const auto comeco = std::find(caminho.begin(), caminho.end(), *v);
      std::vector<std::size_t> circulo(comeco, caminho.end());
      std::sort(circulo.begin(), circulo.end());
      indicada[circulo.front()].reset();
      std::vector<std::string> nomes;
      for (std::size_t i : circulo) {
        nomes.push_back(NomeEFicheiro(produtos[i]));
      }
      notas.push_back(NomeEFicheiro(produtos[circulo.front()]) + ": as fichas " +
                      Juntar(nomes, ", ") +
                      " indicavam-se como a mesma existência umas das outras, em círculo — conta "
                      "a quantidade desta, uma só vez.");
    }
    for (std::size_t i : caminho) {
      estado[i] = Estado::kFeita;
    }
  }
}

// O que a linha indica e não se soma, na unidade em que foi escrito ("3 000 t",
// "40 000 l", "2 locais"); vazio quando não indica nada.
std::string QuantidadeEscrita(const Produto& p) {
  if (ContaPorLocais(p)) {
    return InteiroPT(static_cast<long long>(p.Locais.size())) + " locais";
  }
  if (!(p.Quantidade > 0) && !p.QuantidadeIndicada) {
    return "";
  }
  const std::string unidade = p.Unidade == "ton" ? "t" : p.Unidade;
  return NumeroPT(p.Quantidade) + (unidade.empty() ? "" : " " + unidade);
}

}  // namespace

Existencias DecidirExistencias(const std::vector<Produto>& produtos) {
  Existencias r;
  r.ContaEm.resize(produtos.size());
  std::vector<std::optional<std::size_t>> indicada = LerIndicacoes(produtos, r.Notas);
  DesfazerCirculos(produtos, indicada, r.Notas);

  for (std::size_t i = 0; i < produtos.size(); ++i) {
    const Produto& p = produtos[i];
    if (!indicada[i] || !ParticipaNoCalculo(p)) {
      continue;
    }
    // A cadeia acaba numa linha sem indicação; recebe a quantidade a última que
    // participa no cálculo, a contar do fim (uma desmarcada a meio, ou no fim,
    // não a leva consigo para fora do cálculo).
    std::optional<std::size_t> conta_em;
    for (std::optional<std::size_t> v = indicada[i]; v; v = indicada[*v]) {
      if (ParticipaNoCalculo(produtos[*v])) {
        conta_em = *v;
      }
    }
    if (!conta_em) {
      r.Notas.push_back(NomeEFicheiro(p) + ": indicada como a mesma existência que " +
                        NomeEFicheiro(produtos[*indicada[i]]) +
                        ", que não entra no cálculo — a sua quantidade conta.");
      continue;
    }
    r.ContaEm[i] = conta_em;
    std::string nota =
        NomeEFicheiro(p) + ": a mesma existência que " + NomeEFicheiro(produtos[*conta_em]) +
        " — conta uma só vez, com a quantidade de " + NomeEFicheiro(produtos[*conta_em]);
    if (const std::string escrita = QuantidadeEscrita(p); !escrita.empty()) {
      nota += "; a desta (" + escrita + ") não é somada";
    }
    r.Notas.push_back(nota + ".");
  }

  r.Duplicados = AgruparPossiveisDuplicados(produtos);
  for (PossivelDuplicado& g : r.Duplicados) {
    std::size_t contam = 0;
    bool alguma_por_confirmar = false;
    for (std::size_t i : g.Linhas) {
      if (!r.ContaEm[i]) {
        ++contam;
        alguma_por_confirmar = alguma_por_confirmar || !produtos[i].ExistenciaPropria;
      }
    }
    g.PorDecidir = contam >= 2 && alguma_por_confirmar;
  }
  return r;
}

namespace {

// "«Acetona»: 2 fichas com o mesmo CAS do produto (a.pdf, b.pdf) — possível duplicado".
std::string TextoDoGrupo(const std::vector<Produto>& produtos, const PossivelDuplicado& g) {
  std::vector<std::string> ficheiros;
  for (std::size_t i : g.Linhas) {
    ficheiros.push_back(produtos[i].Extracao.Ficheiro);
  }
  return NomeDe(produtos[g.Linhas.front()]) + ": " +
         InteiroPT(static_cast<long long>(g.Linhas.size())) + " fichas com " + g.Motivo + " (" +
         Juntar(ficheiros, ", ") + ") — possível duplicado";
}

// O que o utilizador decidiu de um grupo já decidido.
std::string DecisaoDoGrupo(const std::vector<Produto>& produtos, const Existencias& e,
                           const PossivelDuplicado& g) {
  std::vector<std::string> contam;
  std::vector<std::string> mesmas;
  for (std::size_t i : g.Linhas) {
    if (const auto j = e.ContaEm[i]) {
      mesmas.push_back(NomeEFicheiro(produtos[i]) + " é a mesma existência que " +
                       NomeEFicheiro(produtos[*j]));
    } else {
      contam.push_back(NomeEFicheiro(produtos[i]));
    }
  }
  if (contam.size() == 1) {
    return "a mesma existência: conta a quantidade de " + contam.front();
  }
  std::string r = "existências diferentes: contam " + Juntar(contam, ", ");
  if (!mesmas.empty()) {
    r += "; " + Juntar(mesmas, "; ");
  }
  return r;
}

}  // namespace

std::string TextoPorDecidir(const std::vector<Produto>& produtos, const PossivelDuplicado& g) {
  return TextoDoGrupo(produtos, g) +
         ": as quantidades somam-se até dizer se são a mesma existência ou existências "
         "diferentes.";
}

std::vector<PontoEmAberto> PontosDaExistencia(const std::vector<Produto>& produtos,
                                              const Existencias& e) {
  std::vector<PontoEmAberto> r;
  for (const PossivelDuplicado& g : e.Duplicados) {
    PontoEmAberto ponto{.Ficheiro = produtos[g.Linhas.front()].Extracao.Ficheiro,
                        .Chave = "possível duplicado"};
    if (g.PorDecidir) {
      ponto.Texto = TextoPorDecidir(produtos, g);
    } else {
      ponto.Texto = TextoDoGrupo(produtos, g) + ".";
      ponto.Estado = Resolucao::kConfirmado;
      ponto.Detalhe = DecisaoDoGrupo(produtos, e, g);
    }
    r.push_back(std::move(ponto));
  }
  return r;
}

}  // namespace kaldro::avaliacao
