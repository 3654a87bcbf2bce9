// /api/corrigir: uma linha de produto e os campos da leitura que o utilizador
// corrigiu → a linha com as correções e a classificação refeita, já guardada
// na sessão da pasta; ou, sem mudar nada, a mensagem de cada campo que não se
// lê ("camposInvalidos": {"pontoInflamacao": "…"}), para a página a mostrar
// junto a ele.
#include "avaliacao/corrigir.h"
#include "web/handlers.h"
#include "web/respostas.h"

namespace kaldro::web {

void handleCorrigir(const Definicoes&, const httplib::Request& req, httplib::Response& res) {
  auto pedido = LerPedidoNaPasta<avaliacao::PedidoCorrecao>(req, res);
  if (!pedido) {
    return;
  }
  avaliacao::CorrecaoFeita feita = avaliacao::CorrigirNaPasta(*pedido);
  Json resposta = Json::object();
  if (feita.Linha) {
    resposta["produto"] = *feita.Linha;
  }
  if (!feita.CamposInvalidos.empty()) {
    Json campos = Json::object();
    for (const CampoInvalido& c : feita.CamposInvalidos) {
      campos[c.campo] = c.mensagem;
    }
    resposta["camposInvalidos"] = std::move(campos);
  }
  if (feita.Aviso) {
    resposta["aviso"] = *feita.Aviso;
  }
  EscreverJSON(res, resposta);
}

}  // namespace kaldro::web
