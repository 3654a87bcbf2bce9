// A página única e a configuração que ela lê ao abrir.
#include "anexo1/anexo1.h"
#include "web/embutidos.h"
#include "web/handlers.h"
#include "web/respostas.h"

namespace kaldro::web {

void handlePagina(const Definicoes&, const httplib::Request&, httplib::Response& res) {
  auto pagina = PaginaHTML();
  res.set_header("Cache-Control", "no-store");
  res.set_content(reinterpret_cast<const char*>(pagina.data()), pagina.size(),
                  "text/html; charset=utf-8");
}

void handleConfig(const Definicoes& d, const httplib::Request&, httplib::Response& res) {
  Json unidades = Json::array();
  for (const anexo1::Unidade& u : anexo1::Unidades()) {
    unidades.push_back(anexo1::UnidadeJSON(u));
  }
  Json parte1 = Json::array();
  for (const anexo1::Categoria& c : anexo1::TabelaParte1()) {
    parte1.push_back(anexo1::CategoriaJSON(c));
  }
  // As entradas da parte 2 servem a escolha manual de uma entrada que o
  // classificador não propôs.
  Json parte2 = Json::array();
  for (const anexo1::EntradaParte2& e : anexo1::TabelaParte2()) {
    parte2.push_back(anexo1::EntradaParte2JSON(e));
  }
  // Mapa do tratador: chaves por ordem de bytes. Os objetos das tabelas guardam a
  // ordem dos seus membros, por isso o mapa é escrito já ordenado.
  Json config = Json::object();
  config["emailContacto"] = d.email_contacto;
  config["estadosFisicos"] = anexo1::EstadosFisicos();
  config["parte1"] = parte1;
  config["parte2"] = parte2;
  config["pastaDefault"] = d.pasta_default;
  config["tiposArmazenagem"] = anexo1::TiposArmazenagem();
  config["unidades"] = unidades;
  config["versao"] = kVersao;
  EscreverJSON(res, config);
}

}  // namespace kaldro::web
