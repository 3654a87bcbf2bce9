// /api/calcular: guarda os produtos como sessão da pasta (e a identificação do
// estabelecimento, quando vem), calcula o nível do estabelecimento e devolve-o
// com as obrigações do operador.
#include "avaliacao/calculo.h"
#include "avaliacao/pasta.h"
#include "web/handlers.h"
#include "web/respostas.h"

namespace kaldro::web {

void handleCalcular(const Definicoes&, const httplib::Request& req, httplib::Response& res) {
  auto pedido = LerJSONOu400<avaliacao::PedidoCalculo>(req, res);
  if (!pedido) {
    return;
  }
  auto pasta = avaliacao::VerificarPasta(pedido->Pasta);
  if (!pasta) {
    EscreverErro(res, pasta.error());
    return;
  }
  pedido->Pasta = *pasta;
  EscreverJSON(res, avaliacao::CalcularEGuardar(*pedido));
}

}  // namespace kaldro::web
