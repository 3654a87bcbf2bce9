#include "avaliacao/avaliacao_calculada.h"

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

bool EmVolume(const Produto& p) {
  auto u = anexo1::UnidadePorNome(p.Unidade);
  return u && !u->Massa;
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
    // As mesmas condições em que a montagem avisa que contou 0 t ou 1,0: um 0
    // escrito pelo utilizador é uma quantidade.
    if (!std::isfinite(p.Quantidade) || p.Quantidade < 0 ||
        (p.Quantidade == 0 && !p.QuantidadeIndicada)) {
      r.SemQuantidade.push_back(p.Extracao.NomeComercial);
    } else if (EmVolume(p) && !DensidadeEfetiva(p)) {
      r.DensidadeAssumida.push_back(p.Extracao.NomeComercial);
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
      calculado.Item = ItemCalculado{std::move(montados.itens[k]), std::move(resultado.Itens[k])};
      ++k;
    }
    a.Produtos.push_back(std::move(calculado));
  }
  a.Somas = std::move(resultado.Somas);
  a.DiretosInf = std::move(resultado.DiretosInf);
  a.DiretosSup = std::move(resultado.DiretosSup);
  a.Nivel = std::move(resultado.Nivel);
  a.Motivos = std::move(resultado.Motivos);
  a.AvisosDaMontagem = std::move(montados.avisos);
  a.NotasDoCalculo = std::move(resultado.Notas);
  a.Obrigacoes = modelos::ObrigacoesComModelos(a.Nivel);
  a.PontosDaLeitura = avaliacao::PontosDaLeitura(produtos);
  a.Pendencias = ReunirPendencias(produtos);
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
  r.Nivel = a.Nivel;
  r.Motivos = a.Motivos;
  r.Notas = Notas(a);
  return r;
}

}  // namespace kaldro::avaliacao
