#include "avaliacao/produto.h"

namespace kaldro::avaliacao {

void to_json(Json& j, const Produto& p) {
  j = p.Extracao;
  j["classificacao"] = p.Classificacao;
  j["tipoArmazenagem"] = p.TipoArmazenagem;
  j["quantidade"] = p.Quantidade;
  j["unidade"] = p.Unidade;
  j["densidadeManual"] = NumeroOuNull(p.DensidadeManual);
  j["incluir"] = p.Incluir;
  j["excluirNota3"] = p.ExcluirNota3;
  j["notas"] = p.Notas;
  if (!p.Erro.empty()) {
    j["erro"] = p.Erro;
  }
}

void from_json(const Json& j, Produto& p) {
  from_json(j, p.Extracao);
  LerMembro(j, "classificacao", p.Classificacao);
  LerMembro(j, "tipoArmazenagem", p.TipoArmazenagem);
  LerMembro(j, "quantidade", p.Quantidade);
  LerMembro(j, "unidade", p.Unidade);
  LerMembro(j, "densidadeManual", p.DensidadeManual);
  LerMembro(j, "incluir", p.Incluir);
  LerMembro(j, "excluirNota3", p.ExcluirNota3);
  LerMembro(j, "notas", p.Notas);
  LerMembro(j, "erro", p.Erro);
}

void to_json(Json& j, const PedidoCalculo& p) {
  j = Json::object();
  j["pasta"] = p.Pasta;
  j["produtos"] =
      p.FormaProdutos == FormaLista::kLista ? Json(p.Produtos) : ListaOuNull(p.Produtos);
  if (p.Estabelecimento) {
    j["estabelecimento"] = *p.Estabelecimento;
  }
}

void from_json(const Json& j, PedidoCalculo& p) {
  LerMembro(j, "pasta", p.Pasta);
  LimitarLista(j, "produtos", kMaximoProdutos);
  LerMembro(j, "produtos", p.Produtos);
  auto it = j.find("produtos");
  p.FormaProdutos = it != j.end() && it->is_array() ? FormaLista::kLista : FormaLista::kNull;
  if (auto e = j.find("estabelecimento"); e != j.end() && !e->is_null()) {
    p.Estabelecimento = e->get<Identificacao>();
    try {
      VerificarComprimentos(*p.Estabelecimento);
    } catch (ErroDeCampo& erro) {
      erro.Prefixar("estabelecimento");
      throw;
    }
  }
}

}  // namespace kaldro::avaliacao
