// A única conversão das linhas de produto em itens do cálculo. Só a avaliação
// calculada (avaliacao_calculada.h) a chama: quem mostra um resultado pede-o a
// Avaliar, para que todos obtenham o mesmo dos mesmos produtos.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "avaliacao/produto.h"
#include "classify/calculo.h"

namespace kaldro::avaliacao {

struct ItensMontados {
  std::vector<classify::ItemEntrada> itens;
  std::vector<std::string> avisos;  // "nome: aviso", pela ordem dos produtos
};

// Um produto entra no cálculo quando incluir é verdadeiro, a classificação o
// dá como relevante e o documento não é do tipo kOutro.
bool ParticipaNoCalculo(const Produto& p);

// A densidade indicada pelo utilizador quando presente, finita e > 0; senão a
// extraída (pode faltar).
std::optional<double> DensidadeEfetiva(const Produto& p);

// O ponto em aberto de um produto cuja ficha não se leu (FalhaLeitura).
std::string AvisoFichaPorLer(const Produto& p);

// Um item por produto participante, pela ordem recebida, e os avisos de unidade
// e de quantidade em falta ou inválida, e o ponto em aberto de cada produto
// incluído cuja ficha não se leu (AvisoFichaPorLer), que não entra no cálculo. Uma quantidade
// negativa (ou não finita) entra no item como 0 t, e o aviso di-lo. A entrada da parte 2 é a ativa
// com menor limiar inferior (a primeira, em caso de empate).
ItensMontados MontarItens(const std::vector<Produto>& produtos);

}  // namespace kaldro::avaliacao
