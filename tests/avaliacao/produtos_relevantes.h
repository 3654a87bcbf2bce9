// Linhas de produto de exemplo para os testes da avaliação e das rotas: as
// relevantes para o formulário da APA (uma ficha líquida e inflamável com as
// categorias dadas e a quantidade em toneladas) e as dos itens do cálculo (H2
// do anexo I, na unidade dada).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "anexo1/anexo1.h"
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
  p.Extracao.TipoDocumento = fds::TipoDeDocumento::kFDS;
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

// A categoria `codigo` do anexo I com os seus limiares, como o classificador a atribui.
inline classify::Atribuicao CategoriaDoAnexo(std::string codigo, bool ativa = true) {
  auto cat = anexo1::CategoriaPorCodigo(codigo);
  return {cat->Codigo, cat->Grupo, cat->Descricao, cat->QInf, cat->QSup, "m", false, ativa};
}

// Uma FDS incluída com a categoria H2 e a quantidade na unidade dada.
inline avaliacao::Produto ProdutoH2(std::string nome, double quantidade,
                                    std::string unidade = "ton") {
  avaliacao::Produto p;
  p.Extracao.Ficheiro = nome + ".pdf";
  p.Extracao.NomeComercial = std::move(nome);
  p.Extracao.TipoDocumento = fds::TipoDeDocumento::kFDS;
  p.Quantidade = quantidade;
  p.Unidade = std::move(unidade);
  p.Incluir = true;
  p.Classificacao.Atribuicoes = {CategoriaDoAnexo("H2")};
  p.Classificacao.EhSeveso = true;
  return p;
}

}  // namespace kaldro::teste
