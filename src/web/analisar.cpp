// /api/analisar: um PDF da pasta → uma linha de produto, já com as escolhas
// que o utilizador guardou para o mesmo ficheiro na sessão da pasta.
#include "avaliacao/analise.h"
#include "avaliacao/pasta.h"
#include "web/handlers.h"
#include "web/respostas.h"

namespace kaldro::web {

namespace {

struct PedidoAnalise {
  std::string Pasta;
  std::string Ficheiro;
};

void from_json(const Json& j, PedidoAnalise& p) {
  LerMembro(j, "pasta", p.Pasta);
  LerMembro(j, "ficheiro", p.Ficheiro);
}

}  // namespace

void handleAnalisar(const Definicoes&, const httplib::Request& req, httplib::Response& res) {
  auto pedido = LerJSONOu400<PedidoAnalise>(req, res);
  if (!pedido) {
    return;
  }
  auto pasta = avaliacao::VerificarPasta(pedido->Pasta);
  auto ficheiro = avaliacao::LerTextoCaminho(pedido->Ficheiro, "ficheiro");
  if (!pasta || !ficheiro) {
    EscreverErro(res, (!pasta ? pasta : ficheiro).error());
    return;
  }
  Json resposta = Json::object();
  resposta["produto"] = avaliacao::Analisar(*pasta, *ficheiro);
  EscreverJSON(res, resposta);
}

}  // namespace kaldro::web
