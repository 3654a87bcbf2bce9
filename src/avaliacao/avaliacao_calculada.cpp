#include "avaliacao/avaliacao_calculada.h"

#include <cassert>
#include <utility>

#include "avaliacao/itens.h"
#include "avaliacao/pontos_leitura.h"
#include "modelos/modelos.h"

namespace kaldro::avaliacao {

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
  return a;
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
