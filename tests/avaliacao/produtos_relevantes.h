// Linhas de produto relevantes para os testes do formulário da APA: uma ficha
// líquida e inflamável com as categorias dadas e a quantidade em toneladas.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "avaliacao/produto.h"
#include "classify/classificacao.h"

namespace kaldro::teste {

inline classify::Atribuicao Categoria(std::string codigo, double qinf, double qsup,
                                      bool ativa = true) {
  return {
      .Codigo = codigo, .Grupo = codigo.substr(0, 1), .QInf = qinf, .QSup = qsup, .Ativa = ativa};
}

inline avaliacao::Produto Relevante(std::string nome, double toneladas,
                                    std::vector<classify::Atribuicao> cats) {
  avaliacao::Produto p;
  p.Extracao.Ficheiro = nome + ".pdf";
  p.Extracao.TipoDocumento = "FDS";
  p.Extracao.NomeComercial = nome;
  p.Extracao.EstadoFisico = "Líquido";
  p.Extracao.ClassesPerigo = {"Flam. Liq. 3", "Aquatic Chronic 2"};
  p.Classificacao.EhSeveso = true;
  p.Classificacao.Atribuicoes = std::move(cats);
  p.TipoArmazenagem = "Reservatório atmosférico";
  p.Incluir = true;
  p.Quantidade = toneladas;
  p.Unidade = "ton";
  return p;
}

}  // namespace kaldro::teste
