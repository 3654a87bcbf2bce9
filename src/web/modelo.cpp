// Provisório: substituído pela implementação da rota.
#include "web/handlers.h"
#include "web/respostas.h"

namespace kaldro::web {

void handleModelo(const Definicoes&, const httplib::Request&, httplib::Response& res) {
  EscreverErroTexto(res, 501, "por implementar");
}

}  // namespace kaldro::web
