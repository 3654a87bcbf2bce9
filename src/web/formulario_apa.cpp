// /api/formulario-apa: o formulário de comunicação da APA pré-preenchido com os
// produtos do último cálculo da pasta, enviado como descarga. O livro é montado
// todo em memória e só segue para o navegador depois de completo.
#include "avaliacao/formulario.h"
#include "avaliacao/pasta.h"
#include "comum/nomes_ficheiros.h"
#include "web/handlers.h"
#include "web/respostas.h"

namespace kaldro::web {

namespace {

constexpr const char* kTipoXlsx =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";

}  // namespace

void handleFormularioAPA(const Definicoes&, const httplib::Request& req, httplib::Response& res) {
  auto pasta = avaliacao::VerificarPasta(req.get_param_value("pasta"));
  if (!pasta) {
    EscreverErro(res, pasta.error());
    return;
  }
  auto livro = avaliacao::GerarFormulario(*pasta);
  if (!livro) {
    EscreverErro(res, livro.error());
    return;
  }
  res.set_header("Content-Disposition",
                 "attachment; filename=\"" + std::string(kNomeFormularioAPA) + "\"");
  res.set_content(std::move(*livro), kTipoXlsx);
}

}  // namespace kaldro::web
