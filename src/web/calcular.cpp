// /api/calcular: guarda os produtos como sessão da pasta (e a identificação do
// estabelecimento, quando vem), calcula o nível do estabelecimento e devolve-o
// com as obrigações do operador.
#include "avaliacao/calculo.h"
#include "web/handlers.h"
#include "web/respostas.h"

namespace kaldro::web {

void handleCalcular(const Definicoes&, const httplib::Request& req, httplib::Response& res) {
  auto pedido = LerPedidoNaPasta<avaliacao::PedidoCalculo>(req, res);
  if (!pedido) {
    return;
  }
  EscreverJSON(res, avaliacao::CalcularEGuardar(*pedido));
}

}  // namespace kaldro::web
