// Os pontos a confirmar que a leitura das fichas deixa: cada valor lido com
// dúvida (outro valor da ficha que não bate certo, uma regra de recurso, um
// código corrigido) numa frase que o diz com a linha de onde veio, e uma
// ficha lida por OCR uma vez, por inteiro. Não decide nada do cálculo: só diz
// ao utilizador o que deve ver na ficha antes de confiar no veredicto.
#pragma once

#include <string>
#include <vector>

#include "avaliacao/produto.h"

namespace kaldro::avaliacao {

// Os pontos das linhas do tipo kFDS incluídas no cálculo, pela ordem dos
// produtos e, em cada um, dos campos (nome, CAS, frases H, componentes, estado,
// pontos de ebulição e de inflamação, densidade). Linhas sem fontes (de antes
// delas, ou feitas à mão) não dão pontos.
std::vector<std::string> PontosDaLeitura(const std::vector<Produto>& produtos);

// Os pontos de uma só linha (vazios numa linha que não é uma FDS incluída).
std::vector<std::string> PontosDaLeitura(const Produto& produto);

}  // namespace kaldro::avaliacao
