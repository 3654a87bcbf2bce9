// /api/listar: os PDF de uma pasta, que fica lembrada como pasta por omissão.
#include "avaliacao/configuracao.h"
#include "avaliacao/pasta.h"
#include "web/handlers.h"
#include "web/respostas.h"

namespace kaldro::web {

namespace {

struct PedidoListar {
  std::string pasta;
};

void from_json(const Json& j, PedidoListar& p) { LerMembro(j, "pasta", p.pasta); }

}  // namespace

void handleListar(const Definicoes&, const httplib::Request& req, httplib::Response& res) {
  auto pedido = LerJSONOu400<PedidoListar>(req, res);
  if (!pedido) {
    return;
  }
  if (auto texto = avaliacao::LerTextoCaminho(pedido->pasta, "pasta"); !texto) {
    EscreverErro(res, texto.error());
    return;
  }
  // Uma pasta que não serve é uma mensagem para a página, não um pedido mal feito.
  auto pasta = avaliacao::VerificarPasta(pedido->pasta);
  if (!pasta) {
    EscreverErro(res, pasta.error(), NaPagina::kTodos);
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
