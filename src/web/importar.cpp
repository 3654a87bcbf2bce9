// /api/importar e /api/importar-aplicar: a lista de existências de uma pasta,
// primeiro prevista (o corpo são os bytes do ficheiro; nada muda) e depois
// aplicada à sessão da pasta com as quantidades que quem importa confirmou.
#include <charconv>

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

// As escolhas de quem importa nas linhas com vários produtos, em JSON no
// parâmetro "escolhas" ({"5": "ficha.pdf"}: o número da linha e o ficheiro);
// ausente ou vazio, nenhuma.
std::expected<avaliacao::EscolhasDeLinhas, Erro> LerEscolhas(const httplib::Request& req) {
  const std::string texto = req.get_param_value("escolhas");
  avaliacao::EscolhasDeLinhas escolhas;
  if (texto.empty()) {
    return escolhas;
  }
  auto j = DescodificarJSON(texto, kLimiteCorpoJSON, kLimitesPedido);
  if (!j) {
    return std::unexpected(Erro::Embrulhar("parâmetro escolhas: ", j.error()));
  }
  if (!j->is_object()) {
    return std::unexpected(
        Erro::Invalido("parâmetro escolhas: esperado um objeto {\"linha\": \"ficheiro\"}"));
  }
  for (const auto& [chave, valor] : j->items()) {
    std::size_t linha = 0;
    const auto [fim, erro] = std::from_chars(chave.data(), chave.data() + chave.size(), linha);
    if (erro != std::errc() || fim != chave.data() + chave.size() || linha == 0 ||
        !valor.is_string()) {
      return std::unexpected(Erro::Invalido("parâmetro escolhas: «" + chave +
                                            "» não é o número de uma linha com um ficheiro"));
    }
    escolhas[linha] = valor.get<std::string>();
  }
  return escolhas;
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
  auto escolhas = LerEscolhas(req);
  if (!escolhas) {
    EscreverErro(res, escolhas.error());
    return;
  }
  auto previsao =
      avaliacao::PreverImportacaoDaPasta(*pasta, req.get_param_value("nome"), req.body,
                                         req.get_param_value("folha"), *mapeamento, *escolhas);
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
