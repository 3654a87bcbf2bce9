// /api/listar: os PDF de uma pasta, que fica lembrada como pasta por omissão.
#include "avaliacao/configuracao.h"
#include "avaliacao/pasta.h"
#include "web/handlers.h"
#include "web/respostas.h"

namespace kaldro::web {

void handleListar(const Definicoes&, const httplib::Request& req, httplib::Response& res) {
  auto pasta = LerPastaDoPedido(req, res);
  if (!pasta) {
    return;
  }
  auto nomes = avaliacao::ListarPDF(*pasta);
  if (!nomes) {
    EscreverErro(res, nomes.error(), NaPagina::kTodos);
    return;
  }
  avaliacao::LembrarPasta(*pasta);
  Json j = Json::object();
  j["ficheiros"] = *nomes;
  j["pasta"] = *pasta;
  EscreverJSON(res, j);
}

}  // namespace kaldro::web
