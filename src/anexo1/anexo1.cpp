// Provisório até as tabelas estarem transcritas.
#include "anexo1/anexo1.h"

namespace kaldro::anexo1 {

const std::vector<Categoria>& TabelaParte1() { static const std::vector<Categoria> t; return t; }
const std::vector<EntradaParte2>& TabelaParte2() { static const std::vector<EntradaParte2> t; return t; }
const std::vector<Unidade>& Unidades() { static const std::vector<Unidade> t; return t; }
const std::vector<std::string>& TiposArmazenagem() { static const std::vector<std::string> t; return t; }
const std::vector<std::string>& EstadosFisicos() { static const std::vector<std::string> t; return t; }
std::optional<EntradaParte2> EntradaPorCAS(std::string_view) { return std::nullopt; }
std::vector<EntradaParte2> EntradasPorNome(std::string_view) { return {}; }
std::optional<Unidade> UnidadePorNome(std::string_view) { return std::nullopt; }
std::optional<Categoria> CategoriaPorCodigo(std::string_view) { return std::nullopt; }
Json CategoriaJSON(const Categoria& c) {
  Json j = Json::object();
  j["Codigo"] = c.Codigo; j["Grupo"] = c.Grupo; j["Descricao"] = c.Descricao;
  j["QInf"] = c.QInf; j["QSup"] = c.QSup;
  return j;
}
Json UnidadeJSON(const Unidade& u) {
  Json j = Json::object();
  j["Nome"] = u.Nome; j["Massa"] = u.Massa; j["FatorTon"] = u.FatorTon;
  return j;
}

}  // namespace kaldro::anexo1
