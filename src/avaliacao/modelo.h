// Os modelos de documentos de uma pasta: um dos modelos pré-preenchido
// com a avaliação dos produtos do último cálculo (lidos do ficheiro de sessão)
// e com a identificação do estabelecimento guardada.
#pragma once

#include <expected>
#include <string>
#include <vector>

#include "avaliacao/avaliacao_calculada.h"
#include "avaliacao/produto.h"
#include "base/erro.h"
#include "docxw/docx.h"
#include "modelos/dados.h"
#include "modelos/modelos.h"

namespace kaldro::avaliacao {

// O que vai no rodapé de todos os documentos.
struct Assinatura {
  std::string versao;
  std::string contacto;
};

// O resumo de um produto que participa (com Item) como os documentos o
// escrevem: categorias e entradas ativas, a quantidade em toneladas com a
// escrita ao lado ("33,8 t (40 000 l)").
modelos::ProdutoResumo Resumir(const ProdutoCalculado& calculado);

// As fichas a pedir a cada fornecedor (PedidosAosFornecedores, as mesmas que a
// página mostra) como a carta as escreve: a data de revisão à portuguesa e os
// motivos numa frase.
std::vector<modelos::PedidoDeFichas> PedidosDaCarta(const std::vector<Produto>& produtos,
                                                    std::string_view hoje, int anos);

// O `modelo` feito da sessão de `pasta` (já verificada). Erro, em português
// para o utilizador, sem sessão ou com a sessão danificada.
std::expected<docxw::Doc, Erro> GerarModelo(const modelos::TipoModelo& modelo,
                                            const std::string& pasta, const Assinatura& assinatura);

}  // namespace kaldro::avaliacao
