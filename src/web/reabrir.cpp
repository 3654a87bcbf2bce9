// /api/reabrir: uma pasta já analisada volta como ficou, sem voltar a ler as
// fichas que não mudaram: as leituras guardadas com as escolhas da sessão, os
// PDF que falta ler e o último cálculo. A pasta fica lembrada, como em /api/listar.
#include "avaliacao/configuracao.h"
#include "avaliacao/pasta.h"
#include "avaliacao/reabertura.h"
#include "web/handlers.h"
#include "web/respostas.h"

namespace kaldro::web {

namespace {

struct PedidoReabrir {
  std::string pasta;
};

void from_json(const Json& j, PedidoReabrir& p) { LerMembro(j, "pasta", p.pasta); }

}  // namespace

void handleReabrir(const Definicoes&, const httplib::Request& req, httplib::Response& res) {
  auto pedido = LerJSONOu400<PedidoReabrir>(req, res);
  if (!pedido) {
    return;
  }
  if (auto texto = avaliacao::LerTextoCaminho(pedido->pasta, "pasta"); !texto) {
    EscreverErro(res, texto.error());
    return;
  }
  // Como na listagem: uma pasta que não serve é uma mensagem para a página.
  auto pasta = avaliacao::VerificarPasta(pedido->pasta);
  if (!pasta) {
    EscreverErro(res, pasta.error(), NaPagina::kTodos);
    return;
  }
  auto reaberta = avaliacao::Reabrir(*pasta);
  if (!reaberta) {
    EscreverErro(res, reaberta.error(), NaPagina::kTodos);
    return;
  }
  avaliacao::LembrarPasta(*pasta);
  EscreverJSON(res, Json(*reaberta));
}

}  // namespace kaldro::web
