#include "avaliacao/pontos_em_aberto.h"

#include <algorithm>

#include "avaliacao/correcoes.h"
#include "avaliacao/itens.h"
#include "avaliacao/pontos_leitura.h"
#include "comum/numeros.h"
#include "comum/texto.h"
#include "fds/extracao.h"

namespace kaldro::avaliacao {

namespace {}  // namespace

std::string NomeDe(const Produto& p) {
  const std::string& nome =
      p.Extracao.NomeComercial.empty() ? p.Extracao.Ficheiro : p.Extracao.NomeComercial;
  return "«" + (nome.empty() ? std::string("?") : nome) + "»";
}

namespace {

bool Confirmado(const Produto& p, std::string_view chave) {
  return std::find(p.PontosConfirmados.begin(), p.PontosConfirmados.end(), chave) !=
         p.PontosConfirmados.end();
}

// O que o utilizador disse de um ponto da sua linha: confirmá-lo vale mais do
// que as notas, que podem falar de outra coisa, mas as notas ficam ao lado.
void Resolver(const Produto& p, PontoEmAberto& ponto) {
  const std::string notas(Aparar(p.Notas));
  if (Confirmado(p, ponto.Chave)) {
    ponto.Estado = Resolucao::kConfirmado;
    ponto.Detalhe = notas;
  } else if (!notas.empty()) {
    ponto.Estado = Resolucao::kJustificado;
    ponto.Detalhe = notas;
  }
}

bool SemSeccao2(const Produto& p) {
  return std::any_of(p.Extracao.Avisos.begin(), p.Extracao.Avisos.end(), [](const std::string& a) {
    return a == fds::kAvisoSemSeccoes || a == fds::kAvisoSemSeccao2;
  });
}

// As escolhas da classificação marcadas «⚠ confirmar» de uma linha que entra no cálculo.
template <typename Acrescentar>
void PontosDasEscolhas(const Produto& p, Acrescentar& acrescentar) {
  for (const classify::Atribuicao& a : p.Classificacao.Atribuicoes) {
    if (a.Ativa && a.Ambigua) {
      acrescentar("categoria " + a.Codigo, NomeDe(p) + ": categoria " + a.Codigo +
                                               " marcada «⚠ confirmar» (" + a.Motivo + ").");
    }
  }
  for (const classify::CandidatoParte2& e : p.Classificacao.Parte2) {
    if (e.Ativa && e.Incerta) {
      acrescentar("entrada " + e.Numero + " da parte 2", NomeDe(p) + ": entrada " + e.Numero +
                                                             " da parte 2 marcada «⚠ confirmar» (" +
                                                             e.Motivo + ").");
    }
  }
}

void PontosDaLinha(const Produto& p, std::vector<PontoEmAberto>& pontos) {
  const std::string& ficheiro = p.Extracao.Ficheiro;
  auto acrescentar = [&](std::string chave, std::string texto) {
    PontoEmAberto ponto{ficheiro, std::move(chave), std::move(texto)};
    Resolver(p, ponto);
    pontos.push_back(std::move(ponto));
  };
  // Sem a secção 2 as categorias podem faltar, e a ficha até pode parecer não
  // Seveso por isso: vale para todas as FDS incluídas.
  if (p.Incluir && p.Extracao.TipoDocumento == fds::TipoDeDocumento::kFDS && SemSeccao2(p)) {
    acrescentar("secção 2", "«" + ficheiro +
                                "»: secção 2 da FDS não encontrada — as categorias de perigo podem "
                                "faltar; confirme-as na ficha original.");
  }
  // As categorias de uma ficha das diretivas antigas foram propostas sem as
  // frases H que o CLP lhes daria: o veredicto fica em aberto até à ficha atual.
  // Vale também para a que ficou sem categorias nenhumas (frases R de um tóxico,
  // sem ponto de inflamação), que por isso parece não Seveso.
  if (p.Incluir && p.Extracao.TipoDocumento == fds::TipoDeDocumento::kFDS &&
      p.Extracao.AnteriorCLP) {
    std::string onde;
    if (const auto& f = p.Extracao.Fontes.AnteriorCLP) {
      onde = " — «" + f->Linha + "», página " + InteiroPT(f->Pagina);
    }
    acrescentar(std::string(kChaveAnteriorCLP),
                NomeDe(p) + ": classificação anterior ao CLP: as categorias podem estar erradas" +
                    onde + "; peça ao fornecedor a ficha atual.");
  }
  const bool participa = ParticipaNoCalculo(p);
  if (participa) {
    PontosDasEscolhas(p, acrescentar);
  }
  // Cada valor lido com dúvida é a sua própria chave: muda quando a leitura muda.
  // Uma correção a rever (a ficha mudou) vem também daqui, por resolver. Vale
  // para todas as FDS incluídas, também as que não parecem Seveso: uma frase H
  // mal lida pode ser a razão disso.
  for (std::string& texto : PontosDaLeitura(p)) {
    std::string chave = texto;
    acrescentar(std::move(chave), std::move(texto));
  }
  if (!participa) {
    return;
  }
  // O valor lido que o utilizador corrigiu ficou resolvido pela correção.
  for (const Correcao& c : p.Correcoes) {
    if (!c.ARever) {
      pontos.push_back({ficheiro, "correção " + std::string(ChaveDoCampo(c.Campo)),
                        NomeDe(p) + ": valor lido da ficha corrigido à mão (" +
                            std::string(NomeDoCampo(c.Campo)) + ").",
                        Resolucao::kCorrigido, DescreverCorrecao(c)});
    }
  }
}

}  // namespace

std::string_view TextoDaResolucao(Resolucao r) {
  switch (r) {
    case Resolucao::kConfirmado: return "confirmado";
    case Resolucao::kJustificado: return "justificado";
    case Resolucao::kCorrigido: return "corrigido";
    case Resolucao::kPorResolver: break;
  }
  return "por resolver";
}

void to_json(Json& j, const PontoEmAberto& p) {
  j = Json{{"ficheiro", p.Ficheiro},
           {"chave", p.Chave},
           {"texto", p.Texto},
           {"estado", TextoDaResolucao(p.Estado)},
           {"detalhe", p.Detalhe}};
}

std::vector<PontoEmAberto> ReunirPontosEmAberto(const std::vector<Produto>& produtos,
                                                const std::vector<classify::SomaGrupo>& somas) {
  std::vector<PontoEmAberto> pontos;
  for (const Produto& p : produtos) {
    PontosDaLinha(p, pontos);
  }
  for (const classify::SomaGrupo& s : somas) {
    for (auto [limiar, v] : {std::pair{"inferior", s.Inf}, std::pair{"superior", s.Sup}}) {
      if (v >= 0.9 && v < 1) {
        pontos.push_back({"", "",
                          s.Grupo + ": Σ q/Q do limiar " + std::string(limiar) + " = " +
                              NumeroFixoPT(v, 3) + " — perto do limiar (entre 0,9 e 1)."});
      }
    }
  }
  return pontos;
}

}  // namespace kaldro::avaliacao
