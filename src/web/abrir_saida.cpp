// /api/abrir-saida: mostra a pasta de saída de uma pasta de FDS (a que a
// exportação escreveu, <pasta>/kaldro_output) no gestor de ficheiros do
// computador do serviço. Corpo {"pasta": …}; resposta {"pasta": a pasta aberta}
// ou {"erro": …}. O caminho aberto é sempre o da pasta de saída, nunca um
// caminho do pedido; só por POST, que um pedido de outra origem não faz sem o
// cabeçalho Origin que a guarda recusa (um GET de uma imagem alheia fá-lo).
#include <string>

#include "avaliacao/exportacao.h"
#include "avaliacao/pasta.h"
#include "base/caminho.h"
#include "plataforma/registo.h"
#include "plataforma/sistema.h"
#include "web/handlers.h"
#include "web/respostas.h"

namespace kaldro::web {

namespace {

struct PedidoAbrirSaida {
  std::string pasta;
};

void from_json(const Json& j, PedidoAbrirSaida& p) { LerMembro(j, "pasta", p.pasta); }

}  // namespace

void handleAbrirSaida(const Definicoes&, const httplib::Request& req, httplib::Response& res) {
  if (req.method != "POST") {
    EscreverErroTexto(res, 405, "método não permitido: use POST");
    return;
  }
  auto pedido = LerJSONOu400<PedidoAbrirSaida>(req, res);
  if (!pedido) {
    return;
  }
  auto pasta = avaliacao::VerificarPasta(pedido->pasta);
  if (!pasta) {
    EscreverErro(res, pasta.error(), NaPagina::kTodos);
    return;
  }
  auto saida = avaliacao::PastaDeSaida(*pasta);
  if (!saida) {
    EscreverErro(res, saida.error(), NaPagina::kTodos);
    return;
  }
  if (auto aberta = plataforma::AbrirNoGestorDeFicheiros(Caminho(*saida)); !aberta) {
    // O que o sistema diz (o código do xdg-open, a razão da shell) fica no registo.
    plataforma::Registar("abrir " + *saida + ": " + aberta.error().mensagem);
    EscreverErro(res,
                 Erro::Sistema("Não foi possível abrir o gestor de ficheiros neste computador. "
                               "Abra a pasta à mão: " +
                               *saida),
                 NaPagina::kTodos);
    return;
  }
  Json j = Json::object();
  j["pasta"] = *saida;
  EscreverJSON(res, j);
}

}  // namespace kaldro::web
