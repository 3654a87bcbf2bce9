// As linhas do formulário da APA e os números do serviço, montados a partir das
// linhas de produto guardadas na sessão (ver formulario.cpp para a rota).
#pragma once

#include <vector>

#include "formapa/linhas.h"
#include "avaliacao/produto.h"

namespace kaldro::web {

struct DadosFormulario {
  std::vector<formapa::Linha> linhas;  // uma por produto participante, pela ordem
  formapa::ResumoPrograma resumo;
};

// Recalcula o estabelecimento com os produtos e monta uma linha por produto que
// participa no cálculo, com os números que o serviço lhe atribui.
DadosFormulario MontarFormulario(const std::vector<Produto>& produtos);

}  // namespace kaldro::web
