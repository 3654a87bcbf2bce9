// /api/pedidos-fds: as fichas a renovar da lista que a página tem e o que pedir
// a cada fornecedor, com os anos da configuração e a data de hoje. Não toca na
// sessão: a página pede-o de novo sempre que a lista muda.
#include <ctime>

#include "avaliacao/configuracao.h"
#include "avaliacao/revisoes.h"
#include "comum/datas.h"
#include "plataforma/sistema.h"
#include "web/handlers.h"
#include "web/respostas.h"

namespace kaldro::web {

void handlePedidosFDS(const Definicoes&, const httplib::Request& req, httplib::Response& res) {
  auto pedido = LerJSONOu400<avaliacao::PedidoCalculo>(req, res);
  if (!pedido) {
    return;
  }
  const std::string hoje = FormatarHora(plataforma::HoraLocal(std::time(nullptr)), kFormatoData);
  EscreverJSON(res, avaliacao::PedidosEmJSON(pedido->Produtos, hoje, avaliacao::AnosFichaAntiga()));
}

}  // namespace kaldro::web
