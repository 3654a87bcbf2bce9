/*
 * Finds a model's row in kTiposModelo by its key and answers from it with the file name, the
 * title, the built document or the JSON for the page. Lookups by key go through ProcurarModelo; a
 * miss becomes an empty text for names and titles, and an error when a document is requested.
 */
#include "modelos/modelos.h"

namespace kaldro::modelos {

const TipoModelo* ProcurarModelo(std::string_view tipo) {
  for (const TipoModelo& t : kTiposModelo) {
    if (t.tipo == tipo) {
      // Points into the constant table, so it stays valid for the whole run and is not the
      // caller's to free.
      return &t;
    }
  }
  return nullptr;
}

std::string NomeFicheiro(std::string_view tipo) {
  const TipoModelo* t = ProcurarModelo(tipo);
  return t ? std::string(t->ficheiro) : std::string();
}

std::string_view TituloModelo(std::string_view tipo) {
  const TipoModelo* t = ProcurarModelo(tipo);
  return t ? t->titulo : std::string_view();
}

docxw::Doc Gerar(const TipoModelo& modelo, const DadosModelo& dados) { return modelo.gerar(dados); }

std::expected<docxw::Doc, Erro> Gerar(std::string_view tipo, const DadosModelo& dados) {
  const TipoModelo* modelo = ProcurarModelo(tipo);
  if (!modelo) {
    return std::unexpected(Erro::Invalido("modelo desconhecido: " + std::string(tipo)));
  }
  return Gerar(*modelo, dados);
}

std::vector<classify::Obrigacao> ObrigacoesComModelos(std::string_view nivel) {
  std::vector<classify::Obrigacao> lista = classify::Obrigacoes(nivel);
  for (classify::Obrigacao& o : lista) {
    for (const TipoModelo& t : kTiposModelo) {
      // A row without an obligation holds an empty optional, which equals no Id, so "pedido-fds"
      // is never assigned here.
      if (t.obrigacao == o.Id) {
        o.Modelo = t.tipo;
      }
    }
  }
  return lista;
}

void to_json(Json& j, const TipoModelo& modelo) {
  j = Json::object();
  j["tipo"] = modelo.tipo;
  j["nome"] = modelo.nome;
  if (!modelo.obrigacao) {
    j["semObrigacao"] = true;
  }
  if (!modelo.botao.texto.empty()) {
    j["botao"] = {{"texto", modelo.botao.texto},
                  {"dica", modelo.botao.dica},
                  {"rotulo", modelo.botao.rotulo}};
  }
}

}  // namespace kaldro::modelos
