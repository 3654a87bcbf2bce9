// A correção de uma linha de produto pedida pela página (/api/corrigir): os
// campos escritos verificados, a classificação refeita, quem corrigiu e quando,
// e a linha guardada na sessão da pasta para que a correção fique (também sem
// um cálculo a seguir).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "avaliacao/correcoes.h"
#include "avaliacao/produto.h"
#include "comum/identificacao.h"
#include "comum/json.h"

namespace kaldro::avaliacao {

// Corpo de /api/corrigir: {"pasta", "produto" (a linha como a página a tem),
// "campos" (LerCamposEscritos)}.
struct PedidoCorrecao {
  std::string Pasta;
  Produto Linha;  // "produto"
  std::vector<CampoEscrito> Campos;
};

// Lança ErroDeCampo como o pedido de cálculo ("produto.quantidade") e como
// LerCamposEscritos ("campos.componentes[0].cas").
void from_json(const Json& j, PedidoCorrecao& p);

// A linha corrigida, ou os campos que não se leem (e nada mudou). Aviso: a
// sessão não se guardou, e a correção só fica se um cálculo a guardar.
struct CorrecaoFeita {
  std::optional<Produto> Linha;
  std::vector<CampoInvalido> CamposInvalidos;
  std::optional<std::string> Aviso;
};

// Corrige com a pessoa de contacto da identificação da pasta como autor e a
// hora local, e põe a linha na sessão da pasta no lugar da do mesmo ficheiro
// (ou no fim). Uma sessão que existe mas não se lê não é substituída: fica o
// aviso.
CorrecaoFeita CorrigirNaPasta(const PedidoCorrecao& pedido);

}  // namespace kaldro::avaliacao
