// /api/relatorio?pasta=…: o relatório da avaliação do último cálculo da pasta,
// uma página HTML para ver e imprimir (ou guardar em PDF) no browser. A página
// não tem programas nem vai buscar nada fora dela, e a política de segurança
// di-lo ao browser: o texto das fichas que lá vai nunca corre como código.
#include <string>

#include "avaliacao/pasta.h"
#include "avaliacao/relatorio.h"
#include "comum/versao.h"
#include "web/handlers.h"
#include "web/respostas.h"

namespace kaldro::web {

void handleRelatorio(const Definicoes&, const httplib::Request& req, httplib::Response& res) {
  auto pasta = avaliacao::VerificarPasta(req.get_param_value("pasta"));
  if (!pasta) {
    EscreverErro(res, pasta.error());
    return;
  }
  auto html = avaliacao::GerarRelatorio(*pasta, kVersao);
  if (!html) {
    EscreverErro(res, html.error());
    return;
  }
  res.set_header("Cache-Control", "no-store");
  res.set_header("Content-Security-Policy",
                 "default-src 'none'; style-src 'unsafe-inline'; base-uri 'none'; "
                 "form-action 'none'");
  res.set_content(std::move(*html), "text/html; charset=utf-8");
}

}  // namespace kaldro::web
