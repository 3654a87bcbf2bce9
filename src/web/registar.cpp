// /api/registar: regista a avaliação do último cálculo da pasta com uma nota
// opcional (ver avaliacao/historico.h). Corpo {"pasta": …, "nota": …};
// resposta {"avaliacao": nome do ficheiro, "ficheiro": o mesmo dentro da pasta
// (kaldro_output/historico/…, com o separador do sistema), "resumo": {…}}, ou
// {"erro": …} quando o ficheiro não pôde ser escrito.
#include <string>

#include "avaliacao/historico.h"
#include "avaliacao/pasta.h"
#include "comum/versao.h"
#include "historico/arquivo.h"
#include "web/handlers.h"
#include "web/respostas.h"

namespace kaldro::web {

namespace {

struct PedidoRegistar {
  std::string pasta;
  std::string nota;
};

void from_json(const Json& j, PedidoRegistar& p) {
  LerMembro(j, "pasta", p.pasta);
  LerMembro(j, "nota", p.nota);
}

}  // namespace

void handleRegistar(const Definicoes&, const httplib::Request& req, httplib::Response& res) {
  auto pedido = LerJSONOu400<PedidoRegistar>(req, res);
  if (!pedido) {
    return;
  }
  auto pasta = avaliacao::VerificarPasta(pedido->pasta);
  if (!pasta) {
    EscreverErro(res, pasta.error());
    return;
  }
  auto registo = avaliacao::RegistarAvaliacao(*pasta, pedido->nota, kVersao);
  if (!registo) {
    EscreverErro(res, registo.error(), NaPagina::kFalhasDoSistema);
    return;
  }
  Json resposta = Json::object();
  resposta["avaliacao"] = registo->nome;
  resposta["ficheiro"] = historico::RegistoRelativo(registo->nome);
  resposta["resumo"] = historico::ResumoParaMostrar(registo->resumo);
  EscreverJSON(res, resposta);
}

}  // namespace kaldro::web
