#include "avaliacao/avaliacao_calculada.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

#include "anexo1/anexo1.h"
#include "avaliacao/itens.h"
#include "avaliacao/pontos_leitura.h"
#include "comum/numeros.h"
#include "comum/texto.h"
#include "modelos/modelos.h"

namespace kaldro::avaliacao {

namespace {

bool EmVolume(std::string_view unidade) {
  auto u = anexo1::UnidadePorNome(unidade);
  return u && !u->Massa;
}

bool QuantidadeEmFalta(const Produto& p) {
  if (ContaPorLocais(p)) {
    return std::any_of(p.Locais.begin(), p.Locais.end(), [](const LocalArmazenagem& l) {
      return !l.Quantidade || !std::isfinite(*l.Quantidade) || *l.Quantidade < 0;
    });
  }
  // As mesmas condições em que a montagem avisa que contou 0 t: um 0 escrito
  // pelo utilizador é uma quantidade.
  return !std::isfinite(p.Quantidade) || p.Quantidade < 0 ||
         (p.Quantidade == 0 && !p.QuantidadeIndicada);
}

bool AlgumaEmVolume(const Produto& p) {
  if (ContaPorLocais(p)) {
    return std::any_of(p.Locais.begin(), p.Locais.end(),
                       [&](const LocalArmazenagem& l) { return EmVolume(UnidadeDoLocal(p, l)); });
  }
  return EmVolume(p.Unidade);
}

PendenciasDaAvaliacao ReunirPendencias(const std::vector<Produto>& produtos) {
  PendenciasDaAvaliacao r;
  for (const Produto& p : produtos) {
    if (p.Incluir && !p.Extracao.FalhaLeitura.empty()) {
      r.PorLer.push_back(p.Extracao.Ficheiro);
    }
    if (!ParticipaNoCalculo(p)) {
      continue;
    }
    if (QuantidadeEmFalta(p)) {
      r.SemQuantidade.push_back(p.Extracao.NomeComercial);
    } else if (AlgumaEmVolume(p) && !DensidadeEfetiva(p)) {
      r.DensidadeAssumida.push_back(p.Extracao.NomeComercial);
    }
  }
  return r;
}

// O que falta para o nível ser um veredicto, linha a linha, com as mesmas
// condições das pendências: nunca se confirma, resolve-se indicando-o.
std::vector<PontoEmAberto> PontosDoQueFalta(const std::vector<Produto>& produtos) {
  std::vector<PontoEmAberto> r;
  for (const Produto& p : produtos) {
    const std::string& ficheiro = p.Extracao.Ficheiro;
    if (p.Incluir && !p.Extracao.FalhaLeitura.empty()) {
      r.push_back({ficheiro, "ficha por ler",
                   "«" + ficheiro + "»: documento que não foi possível ler (" +
                       p.Extracao.FalhaLeitura + ") — o nível não o cobre."});
    }
    if (!ParticipaNoCalculo(p)) {
      continue;
    }
    if (QuantidadeEmFalta(p)) {
      r.push_back({ficheiro, "sem quantidade",
                   NomeDe(p) + ": produto Seveso sem quantidade — contado como 0 t."});
    } else if (AlgumaEmVolume(p) && !DensidadeEfetiva(p)) {
      r.push_back({ficheiro, "densidade assumida",
                   NomeDe(p) + ": volume sem densidade — convertido com 1,0 g/cm³ (1 l = 1 kg)."});
    }
  }
  return r;
}

// "1 produto Seveso sem quantidade", "2 produtos Seveso sem quantidade".
std::string Contagem(std::size_t n, std::string_view um, std::string_view varios) {
  return InteiroPT(static_cast<long long>(n)) + " " + std::string(n == 1 ? um : varios);
}

std::vector<std::string> PartesDoTitulo(const PendenciasDaAvaliacao& p) {
  std::vector<std::string> partes;
  if (!p.SemQuantidade.empty()) {
    partes.push_back(Contagem(p.SemQuantidade.size(), "produto Seveso sem quantidade",
                              "produtos Seveso sem quantidade"));
  }
  if (!p.DensidadeAssumida.empty()) {
    partes.push_back(Contagem(p.DensidadeAssumida.size(),
                              "produto com a densidade assumida como 1,0",
                              "produtos com a densidade assumida como 1,0"));
  }
  if (!p.PorLer.empty()) {
    partes.push_back(Contagem(p.PorLer.size(), "ficha por ler", "fichas por ler"));
  }
  return partes;
}

// Os locais do produto passam para o seu resultado, com os avisos da regra dos
// 2 % de cada um. O aviso de que o produto inteiro é elegível sai: num produto
// repartido a exclusão assinala-se em cada local, e os avisos deles já o dizem.
void JuntarLocais(LocaisDoItem&& locais, classify::ItemResultado& resultado) {
  if (locais.locais.empty()) {
    return;
  }
  const std::string elegivel =
      classify::DecidirNota3(resultado.QuantidadeTon, resultado.QInfAplicavel, false, "",
                             "no produto")
          .Aviso;
  std::erase(resultado.Avisos, elegivel);
  resultado.Avisos.insert(resultado.Avisos.end(), std::make_move_iterator(locais.avisos.begin()),
                          std::make_move_iterator(locais.avisos.end()));
  resultado.Locais = std::move(locais.locais);
}

}  // namespace

AvaliacaoCalculada Avaliar(const std::vector<Produto>& produtos) {
  ItensMontados montados = MontarItens(produtos);
  classify::ResultadoEstabelecimento resultado = classify::Calcular(montados.itens);
  assert(montados.itens.size() == resultado.Itens.size());

  AvaliacaoCalculada a;
  a.Produtos.reserve(produtos.size());
  // O único sítio onde um produto reencontra o seu item: a montagem dá um item
  // por produto que participa, pela ordem dos produtos, e o cálculo um
  // resultado por item, pela mesma ordem.
  std::size_t k = 0;
  for (const Produto& p : produtos) {
    ProdutoCalculado calculado{.Linha = &p};
    if (ParticipaNoCalculo(p)) {
      JuntarLocais(std::move(montados.locais[k]), resultado.Itens[k]);
      calculado.Item = ItemCalculado{std::move(montados.itens[k]), std::move(resultado.Itens[k])};
      ++k;
    }
    a.Produtos.push_back(std::move(calculado));
  }
  a.Somas = std::move(resultado.Somas);
  a.DiretosInf = std::move(resultado.DiretosInf);
  a.DiretosSup = std::move(resultado.DiretosSup);
  a.Agregados = std::move(resultado.Agregados);
  a.Nivel = std::move(resultado.Nivel);
  a.Motivos = std::move(resultado.Motivos);
  a.AvisosDaMontagem = std::move(montados.avisos);
  a.NotasDoCalculo = std::move(resultado.Notas);
  a.Obrigacoes = modelos::ObrigacoesComModelos(a.Nivel);
  a.PontosDaLeitura = avaliacao::PontosDaLeitura(produtos);
  a.Pendencias = ReunirPendencias(produtos);
  a.PontosEmAberto = PontosDoQueFalta(produtos);
  for (PontoEmAberto& ponto : ReunirPontosEmAberto(produtos, a.Somas)) {
    a.PontosEmAberto.push_back(std::move(ponto));
  }
  const bool so_sobe = !a.Pendencias.SemQuantidade.empty() || !a.Pendencias.PorLer.empty();
  a.Incompleta =
      !a.Pendencias.DensidadeAssumida.empty() || (so_sobe && a.Nivel != classify::kNivelSuperior);
  return a;
}

std::string TituloIncompleta(const AvaliacaoCalculada& a) {
  if (!a.Incompleta) {
    return "";
  }
  return "Avaliação incompleta: " + Juntar(PartesDoTitulo(a.Pendencias), ", ");
}

std::string TextoIncompleta(const AvaliacaoCalculada& a) {
  if (!a.Incompleta) {
    return "";
  }
  const PendenciasDaAvaliacao& p = a.Pendencias;
  std::vector<std::string> listas;
  if (!p.SemQuantidade.empty()) {
    listas.push_back("sem quantidade: " + Juntar(p.SemQuantidade, ", "));
  }
  if (!p.DensidadeAssumida.empty()) {
    listas.push_back("densidade assumida: " + Juntar(p.DensidadeAssumida, ", "));
  }
  if (!p.PorLer.empty()) {
    listas.push_back("por ler: " + Juntar(p.PorLer, ", "));
  }
  return TituloIncompleta(a) + " (" + Juntar(listas, "; ") +
         "). Com o que é conhecido, o nível seria «" + a.Nivel + "».";
}

std::optional<std::string> RazaoDeNaoContar(const ProdutoCalculado& p) {
  if (p.Item) {
    const classify::ItemResultado& r = p.Item->Resultado;
    // Os mesmos dois casos em que classify::Calcular deixa o item fora da
    // comparação e das somas.
    if (p.Item->Entrada.ExcluirNota3 && r.Regra2pc) {
      return "nota 3 (2 %)";
    }
    if (r.QInfAplicavel == 0 && r.QSupAplicavel == 0) {
      return "sem categoria ativa";
    }
    const auto excluido = [](const classify::LocalResultado& l) { return l.Excluido; };
    const auto fica_de_fora = [](const classify::LocalResultado& l) {
      return l.Excluido || !(l.QuantidadeTon > 0);
    };
    if (std::any_of(r.Locais.begin(), r.Locais.end(), excluido) &&
        std::all_of(r.Locais.begin(), r.Locais.end(), fica_de_fora)) {
      return "nota 3 (2 %) em todos os locais";
    }
    return std::nullopt;
  }
  const Produto& linha = *p.Linha;
  if (!linha.Extracao.FalhaLeitura.empty()) {
    return "ficha por ler";
  }
  if (linha.Extracao.TipoDocumento == fds::TipoDeDocumento::kOutro) {
    return "não é uma FDS";
  }
  if (!linha.Classificacao.EhSeveso) {
    return "não é Seveso";
  }
  return "excluído pelo utilizador";
}

double QuantidadeTotalTon(const ProdutoCalculado& p) {
  if (!p.Item) {
    return 0;
  }
  const classify::ItemResultado& r = p.Item->Resultado;
  if (r.Locais.empty()) {
    return r.QuantidadeTon;
  }
  double total = 0;
  for (const classify::LocalResultado& l : r.Locais) {
    total += l.QuantidadeTon;
  }
  return total;
}

std::vector<std::string> Notas(const AvaliacaoCalculada& a) {
  std::vector<std::string> notas = a.AvisosDaMontagem;
  notas.insert(notas.end(), a.NotasDoCalculo.begin(), a.NotasDoCalculo.end());
  return notas;
}

classify::ResultadoEstabelecimento ResultadoDe(const AvaliacaoCalculada& a) {
  classify::ResultadoEstabelecimento r;
  for (const ProdutoCalculado& p : a.Produtos) {
    if (p.Item) {
      r.Itens.push_back(p.Item->Resultado);
    }
  }
  r.Somas = a.Somas;
  r.DiretosInf = a.DiretosInf;
  r.DiretosSup = a.DiretosSup;
  r.Agregados = a.Agregados;
  r.Nivel = a.Nivel;
  r.Motivos = a.Motivos;
  r.Notas = Notas(a);
  return r;
}

}  // namespace kaldro::avaliacao
