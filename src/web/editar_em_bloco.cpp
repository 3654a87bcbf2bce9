// /api/editar-em-bloco: o mesmo valor posto nas linhas escolhidas (ou os valores
// de antes repostos) e a sessão da pasta escrita uma só vez; devolve a lista
// inteira e o que desfaz a edição.
#include "avaliacao/edicao_em_bloco.h"
#include "web/handlers.h"
#include "web/respostas.h"

namespace kaldro::web {

void handleEditarEmBloco(const Definicoes&, const httplib::Request& req, httplib::Response& res) {
  auto pedido = LerPedidoNaPasta<avaliacao::PedidoEdicao>(req, res);
  if (!pedido) {
    return;
  }
  auto edicao = avaliacao::EditarEmBloco(std::move(*pedido));
  if (!edicao) {
    EscreverErro(res, edicao.error());
    return;
  }
  EscreverJSON(res, *edicao);
}

}  // namespace kaldro::web
