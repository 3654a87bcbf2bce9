// /api/comparar?pasta=…&avaliacao=…: o que mudou entre uma avaliação
// registada e o último cálculo da pasta (a sessão, recalculada). Resposta
// {"avaliacao": {nome e resumo do registo}, "comparacao": {…}}.
#include <string>

#include "avaliacao/historico.h"
#include "avaliacao/pasta.h"
#include "web/handlers.h"
#include "web/respostas.h"

namespace kaldro::web {

void handleComparar(const Definicoes&, const httplib::Request& req, httplib::Response& res) {
  auto pasta = avaliacao::VerificarPasta(req.get_param_value("pasta"));
  if (!pasta) {
    EscreverErro(res, pasta.error());
    return;
  }
  auto comparado = avaliacao::CompararComRegisto(*pasta, req.get_param_value("avaliacao"));
  if (!comparado) {
    EscreverErro(res, comparado.error());
    return;
  }
  Json registo = historico::ResumoParaMostrar(comparado->resumo);
  registo["nome"] = comparado->nome;
  Json resposta = Json::object();
  resposta["avaliacao"] = std::move(registo);
  resposta["comparacao"] = comparado->comparacao;
  EscreverJSON(res, resposta);
}

}  // namespace kaldro::web
