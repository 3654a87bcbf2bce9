#include "avaliacao/mesma_existencia.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "avaliacao/itens.h"
#include "avaliacao/revisoes.h"
#include "comum/numeros.h"
#include "comum/texto.h"
#include "fds/normalizar.h"
#include "fds/recorte.h"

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
// As linhas em `fora` (as versões antigas de um par por decidir) não entram.
std::vector<PossivelDuplicado> AgruparPossiveisDuplicados(const std::vector<Produto>& produtos,
                                                          const std::vector<bool>& fora) {
  auto entra = [&](std::size_t i) { return ParticipaNoCalculo(produtos[i]) && !fora[i]; };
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
      if (!entra(i)) {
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
    if (!entra(i)) {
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

std::string ChaveDoProduto(const Produto& p) {
  return fds::CompactarEspacos(fds::Normalizar(p.Extracao.NomeComercial));
}

// Duas linhas do mesmo produto e do mesmo fornecedor em revisões diferentes.
bool VersoesDoMesmoProduto(const Produto& a, const Produto& b) {
  const fds::Extracao& x = a.Extracao;
  const fds::Extracao& y = b.Extracao;
  const bool mesmo_nome = !x.NomeComercialDoFicheiro && !y.NomeComercialDoFicheiro &&
                          ChaveDoProduto(a) == ChaveDoProduto(b);
  const bool mesmo_cas = !x.CASProduto.empty() && x.CASProduto == y.CASProduto;
  return (mesmo_nome || mesmo_cas) && !x.Fornecedor.empty() &&
         ChaveDoFornecedor(x.Fornecedor) == ChaveDoFornecedor(y.Fornecedor) &&
         (x.DataRevisao != y.DataRevisao || x.Versao != y.Versao) &&
         (RevisaoAnterior(x, y) || RevisaoAnterior(y, x));
}

// Os pares procuram-se entre os possíveis duplicados (`grupos`, de todas as
// linhas que participam) e nos que o utilizador já aceitou, que saíram do
// cálculo e com ele dos grupos: esses acham-se pelo nome.
std::vector<ParDeRevisoes> ParesDeVersoes(const std::vector<Produto>& produtos,
                                          const std::vector<PossivelDuplicado>& grupos) {
  std::set<std::pair<std::size_t, std::size_t>> pares;
  for (const PossivelDuplicado& grupo : grupos) {
    for (std::size_t i : grupo.Linhas) {
      for (std::size_t j : grupo.Linhas) {
        if (i != j && VersoesDoMesmoProduto(produtos[i], produtos[j]) &&
            RevisaoAnterior(produtos[i].Extracao, produtos[j].Extracao)) {
          pares.insert({i, j});
        }
      }
    }
  }
  for (std::size_t i = 0; i < produtos.size(); ++i) {
    if (produtos[i].SubstituidaPor.empty()) {
      continue;
    }
    for (std::size_t j = 0; j < produtos.size(); ++j) {
      if (j != i && produtos[j].Extracao.Ficheiro == produtos[i].SubstituidaPor) {
        pares.insert({i, j});
      }
    }
  }
  std::vector<ParDeRevisoes> r;
  for (const auto& [i, j] : pares) {
    // Uma ficha substituída por duas mais novas fica só com a mais recente.
    if (!r.empty() && r.back().Antiga == i) {
      if (RevisaoAnterior(produtos[r.back().Nova].Extracao, produtos[j].Extracao)) {
        r.back().Nova = j;
      }
      continue;
    }
    r.push_back({.Antiga = i, .Nova = j});
  }
  for (ParDeRevisoes& par : r) {
    const Produto& antiga = produtos[par.Antiga];
    const std::string& nova = produtos[par.Nova].Extracao.Ficheiro;
    par.Aceite = !antiga.Incluir && antiga.SubstituidaPor == nova;
    par.Recusada = !par.Aceite && antiga.NaoSubstituidaPor == nova;
    par.PorDecidir = !par.Aceite && !par.Recusada && ParticipaNoCalculo(antiga) &&
                     antiga.MesmaExistenciaQue.empty() && !antiga.ExistenciaPropria;
  }
  return r;
}

}  // namespace

std::string ChaveDoFornecedor(std::string_view fornecedor) {
  return fds::CompactarEspacos(fds::Normalizar(fornecedor));
}

bool RevisaoAnterior(const fds::Extracao& a, const fds::Extracao& b) {
  if (a.DataRevisao != b.DataRevisao && !a.DataRevisao.empty() && !b.DataRevisao.empty()) {
    return a.DataRevisao < b.DataRevisao;
  }
  // Versões comparadas número a número: "1.10" depois de "1.9".
  auto partes = [](std::string_view v) {
    std::vector<int> r;
    int n = 0;
    bool tem = false;
    for (char c : v) {
      if (c >= '0' && c <= '9') {
        n = n * 10 + (c - '0');
        tem = true;
      } else if (tem) {
        r.push_back(n);
        n = 0;
        tem = false;
      }
    }
    if (tem) {
      r.push_back(n);
    }
    return r;
  };
  return partes(a.Versao) < partes(b.Versao);
}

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

  // Um par de versões por decidir pergunta-se uma vez, como versão substituída:
  // os grupos fazem-se de novo sem as antigas desses pares.
  std::vector<bool> fora(produtos.size(), false);
  r.Duplicados = AgruparPossiveisDuplicados(produtos, fora);
  r.Versoes = ParesDeVersoes(produtos, r.Duplicados);
  bool alguma_fora = false;
  for (const ParDeRevisoes& par : r.Versoes) {
    if (par.PorDecidir) {
      fora[par.Antiga] = true;
      alguma_fora = true;
    }
  }
  if (alguma_fora) {
    r.Duplicados = AgruparPossiveisDuplicados(produtos, fora);
  }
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

namespace {

// "versão 2.0 de 23/03/2020", "versão 2.0", "de 23/03/2020", ou vazio.
std::string QualRevisao(const fds::Extracao& e) {
  std::string r = e.Versao.empty() ? "" : "versão " + e.Versao;
  if (!e.DataRevisao.empty()) {
    r += (r.empty() ? "de " : " de ") + DataPT(e.DataRevisao);
  }
  return r;
}

}  // namespace

std::string TextoDaVersao(const std::vector<Produto>& produtos, const ParDeRevisoes& par) {
  const Produto& antiga = produtos[par.Antiga];
  const Produto& nova = produtos[par.Nova];
  const std::string qual_antiga = QualRevisao(antiga.Extracao);
  const std::string qual_nova = QualRevisao(nova.Extracao);
  std::string t = NomeEFicheiro(antiga) + ": " + (qual_antiga.empty() ? "" : qual_antiga + ", ") +
                  "proposta como substituída por " + NomeEFicheiro(nova) +
                  (qual_nova.empty() ? "" : " (" + qual_nova + ")") +
                  ", do mesmo produto e fornecedor";
  if (par.PorDecidir) {
    t += " — versão substituída: as duas contam até aceitar que a antiga sai do cálculo ou "
         "dizer que as duas ficam.";
  } else {
    t += ".";
  }
  return t;
}

std::vector<PontoEmAberto> PontosDaExistencia(const std::vector<Produto>& produtos,
                                              const Existencias& e) {
  std::vector<PontoEmAberto> r;
  for (const ParDeRevisoes& par : e.Versoes) {
    PontoEmAberto ponto{.Ficheiro = produtos[par.Antiga].Extracao.Ficheiro,
                        .Chave = std::string(kChaveVersaoSubstituida),
                        .Texto = TextoDaVersao(produtos, par)};
    if (par.Aceite) {
      ponto.Estado = Resolucao::kConfirmado;
      ponto.Detalhe = "fora do cálculo, substituída por " + NomeEFicheiro(produtos[par.Nova]);
    } else if (par.Recusada) {
      ponto.Estado = Resolucao::kConfirmado;
      ponto.Detalhe = "as duas versões contam";
    }
    r.push_back(std::move(ponto));
  }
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
