// /api/simular: o cálculo de /api/calcular sem tocar na sessão. A página usa-o
// para ver o nível que resultaria de uma escolha por confirmar feita ao
// contrário.
#include "avaliacao/calculo.h"
#include "web/handlers.h"
#include "web/respostas.h"

namespace kaldro::web {

void handleSimular(const Definicoes&, const httplib::Request& req, httplib::Response& res) {
  auto pedido = LerJSONOu400<avaliacao::PedidoCalculo>(req, res);
  if (!pedido) {
    return;
  }
  EscreverJSON(res, avaliacao::Calcular(pedido->Produtos));
}

}  // namespace kaldro::web
