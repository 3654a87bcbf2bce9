// /api/listar: os PDF de uma pasta, que fica lembrada como pasta por omissão;
// as leituras guardadas das fichas que saíram dela apagam-se.
#include "avaliacao/configuracao.h"
#include "avaliacao/leituras.h"
#include "avaliacao/pasta.h"
#include "web/handlers.h"
#include "web/respostas.h"

namespace kaldro::web {

void handleListar(const Definicoes& d, const httplib::Request& req, httplib::Response& res) {
  auto pasta = LerPastaDoPedido(req, res);
  if (!pasta) {
    return;
  }
  auto nomes = avaliacao::ListarPDF(*pasta);
  if (!nomes) {
    EscreverErro(res, nomes.error(), NaPagina::kTodos);
    return;
  }
  // A análise que começa lê de novo o que mudou: as leituras das fichas que
  // saíram da pasta já não servem.
  avaliacao::PodarLeituras(*pasta, *nomes);
  avaliacao::LembrarPasta(*pasta);
  d.pasta_aberta->Lembrar(*pasta);
  Json j = Json::object();
  j["ficheiros"] = *nomes;
  j["pasta"] = *pasta;
  EscreverJSON(res, j);
}

}  // namespace kaldro::web
