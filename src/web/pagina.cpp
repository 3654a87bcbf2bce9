// /: a página única, levada dentro do executável.
#include "web/handlers.h"

namespace kaldro::web {

void handlePagina(const Definicoes&, const httplib::Request&, httplib::Response& res) {
  auto pagina = PaginaHTML();
  res.set_header("Cache-Control", "no-store");
  res.set_content(reinterpret_cast<const char*>(pagina.data()), pagina.size(),
                  "text/html; charset=utf-8");
}

}  // namespace kaldro::web
