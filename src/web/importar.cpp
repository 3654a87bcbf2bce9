// /api/importar e /api/importar-aplicar: a lista de existências de uma pasta,
// primeiro prevista (o corpo são os bytes do ficheiro; nada muda) e depois
// aplicada à sessão da pasta com as quantidades que quem importa confirmou.
#include "avaliacao/importacao.h"
#include "avaliacao/pasta.h"
#include "web/handlers.h"
#include "web/respostas.h"

namespace kaldro::web {

namespace {

// O mapeamento corrigido, em JSON no parâmetro "mapeamento"; ausente ou vazio, o proposto.
std::expected<std::optional<existencias::Mapeamento>, Erro> LerMapeamento(
    const httplib::Request& req) {
  const std::string texto = req.get_param_value("mapeamento");
  if (texto.empty()) {
    return std::optional<existencias::Mapeamento>();
  }
  auto m = DescodificarRegisto<existencias::Mapeamento>(texto, kLimitesPedido);
  if (!m) {
    return std::unexpected(Erro::Embrulhar("parâmetro mapeamento: ", m.error()));
  }
  return std::optional<existencias::Mapeamento>(std::move(*m));
}

}  // namespace

void handleImportar(const Definicoes&, const httplib::Request& req, httplib::Response& res) {
  auto pasta = avaliacao::VerificarPasta(req.get_param_value("pasta"));
  if (!pasta) {
    EscreverErro(res, pasta.error());
    return;
  }
  auto mapeamento = LerMapeamento(req);
  if (!mapeamento) {
    EscreverErro(res, mapeamento.error());
    return;
  }
  auto previsao = avaliacao::PreverImportacaoDaPasta(*pasta, req.get_param_value("nome"), req.body,
                                                     req.get_param_value("folha"), *mapeamento);
  if (!previsao) {
    EscreverErro(res, previsao.error());
    return;
  }
  EscreverJSON(res, Json(*previsao));
}

void handleImportarAplicar(const Definicoes&, const httplib::Request& req, httplib::Response& res) {
  auto pedido = LerJSONOu400<avaliacao::PedidoAplicarImportacao>(req, res);
  if (!pedido) {
    return;
  }
  auto pasta = avaliacao::VerificarPasta(pedido->pasta);
  if (!pasta) {
    EscreverErro(res, pasta.error());
    return;
  }
  pedido->pasta = *pasta;
  auto produtos = avaliacao::AplicarImportacao(*pedido);
  if (!produtos) {
    EscreverErro(res, produtos.error());
    return;
  }
  Json r = Json::object();
  r["produtos"] = ListaOuNull(*produtos);
  EscreverJSON(res, r);
}

}  // namespace kaldro::web
