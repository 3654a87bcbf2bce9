// /api/avaliacao?pasta=…&nome=…: uma avaliação registada, inteira, tal como
// está no ficheiro (depois de verificada). Um nome que não é de registo é
// recusado antes de qualquer leitura; um registo danificado dá a sua mensagem.
#include <string>

#include "avaliacao/historico.h"
#include "avaliacao/pasta.h"
#include "web/handlers.h"
#include "web/respostas.h"

namespace kaldro::web {

void handleAvaliacao(const Definicoes&, const httplib::Request& req, httplib::Response& res) {
  auto pasta = avaliacao::VerificarPasta(req.get_param_value("pasta"));
  if (!pasta) {
    EscreverErro(res, pasta.error());
    return;
  }
  const std::string nome = req.get_param_value("nome");
  auto lida = avaliacao::AbrirAvaliacao(*pasta, nome);
  if (!lida) {
    EscreverErro(res, lida.error());
    return;
  }
  Json resposta = Json::object();
  resposta["nome"] = nome;
  resposta["avaliacao"] = std::move(lida->Documento);
  EscreverJSON(res, resposta);
}

}  // namespace kaldro::web
