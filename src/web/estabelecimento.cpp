// /api/estabelecimento: a identificação do estabelecimento de uma pasta. Com um
// corpo {"pasta": …, "estabelecimento": {…}} guarda-a; só com a pasta (no corpo
// ou em ?pasta=) devolve a guardada, ou todos os campos vazios. A resposta é
// sempre {"estabelecimento": {…}} com as oito chaves.
#include <optional>
#include <string>
#include <system_error>

#include "avaliacao/estabelecimento.h"
#include "avaliacao/pasta.h"
#include "comum/identificacao.h"
#include "comum/json.h"
#include "comum/texto.h"
#include "web/handlers.h"
#include "web/respostas.h"

namespace kaldro::web {

namespace {

struct PedidoEstabelecimento {
  std::string pasta;
  std::optional<Identificacao> identificacao;  // vazio: só leitura
};

// O corpo, quando o há; a pasta do corpo prevalece sobre a do endereço.
std::expected<PedidoEstabelecimento, Erro> LerPedido(const httplib::Request& req) {
  PedidoEstabelecimento pedido{req.get_param_value("pasta"), std::nullopt};
  if (Aparar(req.body).empty()) {
    return pedido;
  }
  auto json = DescodificarJSON(req.body);
  if (!json) {
    return std::unexpected(Erro::Embrulhar("pedido inválido: ", json.error()));
  }
  if (!json->is_object()) {
    return std::unexpected(Erro("pedido inválido: é esperado um objeto JSON"));
  }
  if (auto it = json->find("pasta"); it != json->end() && !it->is_null()) {
    if (!it->is_string()) {
      return std::unexpected(Erro("pedido inválido: o campo \"pasta\" tem de ser texto"));
    }
    pedido.pasta = it->get<std::string>();
  }
  if (auto it = json->find("estabelecimento"); it != json->end() && !it->is_null()) {
    auto lida = LerIdentificacao(*it);
    if (!lida) {
      return std::unexpected(Erro::Embrulhar("pedido inválido: ", lida.error()));
    }
    pedido.identificacao = std::move(*lida);
  }
  return pedido;
}

}  // namespace

void handleEstabelecimento(const Definicoes&, const httplib::Request& req, httplib::Response& res) {
  auto pedido = LerPedido(req);
  if (!pedido) {
    EscreverErroTexto(res, 400, pedido.error().mensagem);
    return;
  }
  auto verificada = avaliacao::VerificarPasta(pedido->pasta);
  if (!verificada) {
    EscreverErroTexto(res, 400, verificada.error().mensagem);
    return;
  }
  const std::string& pasta = *verificada;
  if (pedido->identificacao) {
    if (auto guardado = avaliacao::GuardarEstabelecimento(pasta, *pedido->identificacao);
        !guardado) {
      EscreverErroTexto(res, 500, guardado.error().mensagem);
      return;
    }
  }
  Json resposta = Json::object();
  resposta["estabelecimento"] =
      pedido->identificacao ? *pedido->identificacao : avaliacao::CarregarEstabelecimento(pasta);
  EscreverJSON(res, resposta);
}

}  // namespace kaldro::web
