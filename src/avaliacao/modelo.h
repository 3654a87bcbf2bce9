// Os modelos de documentos de uma pasta: um dos seis modelos pré-preenchido
// com a avaliação dos produtos do último cálculo (lidos do ficheiro de sessão)
// e com a identificação do estabelecimento guardada.
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "avaliacao/produto.h"
#include "comum/erro.h"
#include "docxw/docx.h"
#include "modelos/dados.h"

namespace kaldro::avaliacao {

// O que vai no rodapé de todos os documentos.
struct Assinatura {
  std::string versao;
  std::string contacto;
};

// O modelo `tipo` feito da sessão de `pasta` (já verificada). Erro, em
// português para o utilizador, sem sessão, com a sessão danificada ou com um
// tipo desconhecido.
std::expected<docxw::Doc, Erro> GerarModelo(std::string_view tipo, const std::string& pasta,
                                            const Assinatura& assinatura);

}  // namespace kaldro::avaliacao
