// /api/reabrir: uma pasta já analisada volta como ficou, sem voltar a ler as
// fichas que não mudaram: as leituras guardadas com as escolhas da sessão, os
// PDF que falta ler e o último cálculo. A pasta fica lembrada, como em /api/listar.
#include "avaliacao/configuracao.h"
#include "avaliacao/pasta.h"
#include "avaliacao/reabertura.h"
#include "web/handlers.h"
#include "web/respostas.h"

namespace kaldro::web {

void handleReabrir(const Definicoes& d, const httplib::Request& req, httplib::Response& res) {
  // Como na listagem: uma pasta que não serve é uma mensagem para a página.
  auto pasta = LerPastaDoPedido(req, res);
  if (!pasta) {
    return;
  }
  auto reaberta = avaliacao::Reabrir(*pasta);
  if (!reaberta) {
    EscreverErro(res, reaberta.error(), NaPagina::kTodos);
    return;
  }
  avaliacao::LembrarPasta(*pasta);
  d.pasta_aberta->Lembrar(*pasta);
  EscreverJSON(res, Json(*reaberta));
}

}  // namespace kaldro::web
