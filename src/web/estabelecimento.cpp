// /api/estabelecimento: a identificação do estabelecimento de uma pasta. Com um
// corpo {"pasta": …, "estabelecimento": {…}} guarda-a; só com a pasta (no corpo
// ou em ?pasta=) devolve a guardada, ou todos os campos vazios. A resposta é
// {"estabelecimento": {…}} com as oito chaves, e "aviso" quando o ficheiro
// guardado está danificado (com o que dele se leu), e "camposInvalidos" (chave
// do campo → razão) quando algum campo tem a forma errada: ao guardar, esses
// ficam com o valor de antes; ao ler, são os guardados antes de haver
// verificação. Guardar campos todos em branco sobre um ficheiro danificado é
// recusado com 409.
#include <optional>
#include <string>
#include <system_error>
#include <vector>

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
  // Os limites de todos os pedidos: uma identificação de megabytes repetir-se-ia
  // em cada registo e documento.
  auto json = DescodificarJSON(req.body, kLimiteCorpoJSON, kLimitesPedido);
  if (!json) {
    return std::unexpected(Erro::Embrulhar("pedido inválido: ", json.error()));
  }
  if (!json->is_object()) {
    return std::unexpected(Erro::Invalido("pedido inválido: é esperado um objeto JSON"));
  }
  if (auto it = json->find("pasta"); it != json->end() && !it->is_null()) {
    if (!it->is_string()) {
      return std::unexpected(Erro::Invalido("pedido inválido: o campo \"pasta\" tem de ser texto"));
    }
    pedido.pasta = it->get<std::string>();
  }
  if (auto it = json->find("estabelecimento"); it != json->end() && !it->is_null()) {
    auto lida = LerIdentificacao(*it);
    if (!lida) {
      return std::unexpected(Erro::Invalido("pedido inválido: " + lida.error().mensagem));
    }
    try {
      VerificarComprimentos(*lida);
    } catch (ErroDeCampo& e) {
      e.Prefixar("estabelecimento");
      return std::unexpected(Erro::Invalido(std::string("pedido inválido: ") + e.what()));
    }
    pedido.identificacao = std::move(*lida);
  }
  return pedido;
}

Json CamposInvalidos(const std::vector<CampoInvalido>& invalidos) {
  Json j = Json::object();
  for (const CampoInvalido& c : invalidos) {
    j[c.campo] = c.mensagem;
  }
  return j;
}

}  // namespace

void handleEstabelecimento(const Definicoes&, const httplib::Request& req, httplib::Response& res) {
  auto pedido = LerPedido(req);
  if (!pedido) {
    EscreverErro(res, pedido.error());
    return;
  }
  auto verificada = avaliacao::VerificarPasta(pedido->pasta);
  if (!verificada) {
    EscreverErro(res, verificada.error());
    return;
  }
  const std::string& pasta = *verificada;
  Json resposta = Json::object();
  if (pedido->identificacao) {
    auto guardado = avaliacao::GuardarEstabelecimento(pasta, *pedido->identificacao,
                                                      avaliacao::SobreDanificado::kSubstituir);
    if (!guardado) {
      EscreverErro(res, guardado.error());
      return;
    }
    resposta["estabelecimento"] = *pedido->identificacao;
    if (!guardado->empty()) {
      resposta["camposInvalidos"] = CamposInvalidos(*guardado);
    }
  } else {
    avaliacao::EstabelecimentoGuardado guardado = avaliacao::LerEstabelecimento(pasta);
    resposta["estabelecimento"] = guardado.identificacao;
    if (guardado.aviso) {
      resposta["aviso"] = *guardado.aviso;
    }
    if (!guardado.invalidos.empty()) {
      resposta["camposInvalidos"] = CamposInvalidos(guardado.invalidos);
    }
  }
  EscreverJSON(res, resposta);
}

}  // namespace kaldro::web
