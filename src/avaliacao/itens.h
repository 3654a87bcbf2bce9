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

// Os locais de um item cujo produto conta pelos seus locais (ContaPorLocais),
// com a decisão da regra dos 2 % de cada um, e os avisos dessa decisão
// ("Tanque T-2: excluído do cálculo ao abrigo da nota 3: …"), que pertencem ao
// item. Vazio nos outros itens.
struct LocaisDoItem {
  std::vector<classify::LocalResultado> locais;
  std::vector<std::string> avisos;
};

// Invariante: locais tem um elemento por item, pela mesma ordem.
struct ItensMontados {
  std::vector<classify::ItemEntrada> itens;
  std::vector<LocaisDoItem> locais;
  std::vector<std::string> avisos;  // "nome: aviso", pela ordem dos produtos
};

// Um produto entra no cálculo quando incluir é verdadeiro, a classificação o
// dá como relevante e o documento não é do tipo kOutro.
bool ParticipaNoCalculo(const Produto& p);

// A densidade indicada pelo utilizador quando presente, finita e > 0; senão a
// extraída (pode faltar).
std::optional<double> DensidadeEfetiva(const Produto& p);

// A unidade em que a quantidade do local está escrita: a sua, ou a do produto
// quando a do local está vazia.
const std::string& UnidadeDoLocal(const Produto& p, const LocalArmazenagem& l);

// O nome de um local para mostrar: o escrito, ou "local 2" (a posição, a
// partir de 1) quando está em branco.
std::string NomeDoLocal(const LocalArmazenagem& l, std::size_t posicao);

// O ponto em aberto de um produto cuja ficha não se leu (FalhaLeitura).
std::string AvisoFichaPorLer(const Produto& p);

// Um item por produto participante, pela ordem recebida, e os avisos de unidade
// e de quantidade em falta ou inválida, e o ponto em aberto de cada produto
// incluído cuja ficha não se leu (AvisoFichaPorLer), que não entra no cálculo. Uma quantidade
// negativa (ou não finita) entra no item como 0 t, e o aviso di-lo. A entrada da parte 2 é a ativa
// com menor limiar inferior (a primeira, em caso de empate).
// Um produto que conta pelos seus locais entra com a soma das quantidades dos
// locais, cada uma na sua unidade, sem os que a regra dos 2 % deixa de fora
// (cada local contra 2 % do limiar inferior do produto, a pedido do utilizador
// nesse local); a exclusão do produto inteiro não se aplica a ele.
// `noutra_linha`, vazio ou com um elemento por produto, marca os que são a mesma
// existência que outra linha: não dão item nem avisos, porque a sua quantidade
// conta nessa.
ItensMontados MontarItens(const std::vector<Produto>& produtos,
                          const std::vector<bool>& noutra_linha = {});

}  // namespace kaldro::avaliacao
