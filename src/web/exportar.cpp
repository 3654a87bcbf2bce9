// /api/exportar: guarda a sessão, escreve o livro de inventário e copia os PDF
// dos produtos relevantes para Seveso para <pasta>/kaldro_output (ver
// avaliacao/exportacao.h). O que falhar fica dito na resposta.
#include "avaliacao/exportacao.h"
#include "web/handlers.h"
#include "web/respostas.h"

namespace kaldro::web {

void handleExportar(const Definicoes& definicoes, const httplib::Request& req,
                    httplib::Response& res) {
  // Só uma pasta que já existe: a exportação nunca cria a pasta das FDS.
  auto pedido = LerPedidoNaPasta<avaliacao::PedidoCalculo>(req, res);
  if (!pedido) {
    return;
  }
  EscreverJSON(res, avaliacao::Exportar(*pedido, definicoes.email_contacto));
}

}  // namespace kaldro::web
