// /api/avaliacoes?pasta=…: as avaliações registadas da pasta, da mais recente
// para a mais antiga, com o que a lista mostra de cada uma (data, nível,
// produtos Seveso, as três somas, a nota). Um registo danificado vem com
// "erro" em vez do resumo; os outros continuam na lista.
#include <string>

#include "avaliacao/pasta.h"
#include "historico/arquivo.h"
#include "historico/avaliacao.h"
#include "web/handlers.h"
#include "web/respostas.h"

namespace kaldro::web {

void handleAvaliacoes(const Definicoes&, const httplib::Request& req, httplib::Response& res) {
  auto pasta = avaliacao::VerificarPasta(req.get_param_value("pasta"));
  if (!pasta) {
    EscreverErro(res, pasta.error());
    return;
  }
  auto lista = historico::Listar(*pasta);
  if (!lista) {
    EscreverErro(res, lista.error());
    return;
  }
  Json avaliacoes = Json::array();
  for (const historico::EntradaLista& e : *lista) {
    Json j = e.Resumo ? historico::ResumoParaMostrar(*e.Resumo) : Json::object();
    j["nome"] = e.Nome;
    if (!e.Resumo) {
      j["erro"] = e.Erro;
    }
    avaliacoes.push_back(std::move(j));
  }
  Json resposta = Json::object();
  resposta["avaliacoes"] = avaliacoes.empty() ? Json(nullptr) : avaliacoes;
  EscreverJSON(res, resposta);
}

}  // namespace kaldro::web
