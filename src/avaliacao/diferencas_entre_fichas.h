// O que duas leituras de fichas do mesmo produto dizem de outra forma, campo a
// campo, numa frase por campo: a mesma comparação para as duas versões de uma
// ficha que estão na pasta (revisoes.h) e para a ficha que uma revisão trocou
// desde a avaliação registada (fichas_revistas.h). Não decide se as fichas são
// do mesmo produto nem qual é a mais recente: isso é de quem chama.
#pragma once

#include <string>
#include <vector>

#include "avaliacao/produto.h"

namespace kaldro::avaliacao {

// As diferenças de `antes` para `depois`, pela ordem: frases H («frases H:
// acrescentadas H225; retiradas H226»), categorias da parte 1 ativas e entradas
// da parte 2 ativas (cada uma com as duas listas, «categorias: P5c → P5c, H2»),
// componentes (pelo CAS, ou pelo nome quando não o têm: os que entram, os que
// saem com o teor que tinham, os que mudam de teor), ponto de inflamação,
// densidade e estado físico. Os números comparam-se com quatro algarismos
// significativos, e o estado físico sem maiúsculas nem acentos: outra escrita
// do mesmo valor não é uma diferença. Vazio quando nada disto mudou.
std::vector<std::string> DiferencasEntreFichas(const Produto& antes, const Produto& depois);

}  // namespace kaldro::avaliacao
