// O formulário de comunicação da APA de uma pasta: as linhas e os números do
// serviço, tirados da avaliação das linhas de produto guardadas na sessão, e o
// livro preenchido com eles, com as células em que o formulário difere do
// serviço destacadas.
#pragma once

#include <expected>
#include <string>
#include <vector>

#include "avaliacao/avaliacao_calculada.h"
#include "base/erro.h"
#include "formapa/linhas.h"

namespace kaldro::avaliacao {

struct DadosFormulario {
  std::vector<formapa::Linha> linhas;  // uma por produto participante, pela ordem
  formapa::ResumoPrograma resumo;
  // Vazia numa avaliação completa; numa incompleta, o que falta e o nível com o
  // que é conhecido, para que o formulário não passe por um veredicto.
  std::string observacao;
};

// Uma linha por produto que participa no cálculo, com os números que a
// avaliação lhe dá, e o nível e as somas do estabelecimento.
DadosFormulario MontarFormulario(const AvaliacaoCalculada& avaliacao);

// O livro (xlsx, todo em memória) feito da sessão de `pasta` (já verificada) e
// da identificação guardada. Falha sem sessão, com a sessão danificada, sem
// produtos participantes, com mais produtos do que as linhas do formulário
// (erros que o utilizador corrige: kInvalido, kDanificado), e quando o
// preenchimento falha (kSistema, dito também no registo do serviço).
std::expected<std::string, Erro> GerarFormulario(const std::string& pasta);

}  // namespace kaldro::avaliacao
