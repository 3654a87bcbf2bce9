#include "avaliacao/produto.h"

#include "avaliacao/itens.h"
#include "classify/calculo.h"
#include "comum/numeros.h"
#include "comum/texto.h"

namespace kaldro::avaliacao {

namespace {

std::string TextoDensidadeMaxima() { return NumeroPT(kDensidadeMaxima) + " g/cm³"; }

// Recusa a grandeza que nenhum estabelecimento tem e as notas longas demais. A densidade conta
// quando é a que converte o volume: a indicada pelo utilizador ou, sem ela, a da FDS, que a página
// mostra no mesmo campo e também recusa.
void VerificarProdutos(const std::vector<Produto>& produtos) {
  for (std::size_t i = 0; i < produtos.size(); ++i) {
    const Produto& p = produtos[i];
    const std::string campo = "produtos[" + std::to_string(i) + "].";
    const bool manual = p.DensidadeManual.has_value();
    if (const std::optional<double> d = manual ? p.DensidadeManual : p.Extracao.Densidade;
        d && !(*d > 0 && *d <= kDensidadeMaxima)) {
      throw ErroDeCampo(campo + (manual ? "densidadeManual" : "densidade"),
                        "densidade fora do intervalo: tem de ser maior do que 0 e até " +
                            TextoDensidadeMaxima() + " (nenhum material conhecido é mais denso)");
    }
    if (const std::size_t n = ContarCaracteres(p.Notas); n > kMaximoNotas) {
      throw ErroDeCampo(campo + "notas",
                        "texto longo demais: " + InteiroPT(static_cast<long long>(n)) +
                            " caracteres (máximo " +
                            InteiroPT(static_cast<long long>(kMaximoNotas)) + ")");
    }
    if (classify::QuantidadeTon(p.Unidade, DensidadeEfetiva(p), p.Quantidade).Toneladas >
        kQuantidadeMaximaTon) {
      throw ErroDeCampo(campo + "quantidade",
                        "quantidade acima de " +
                            InteiroPT(static_cast<long long>(kQuantidadeMaximaTon)) +
                            " t (nenhum estabelecimento guarda tanto de um produto; verifique o "
                            "valor e a unidade)");
    }
  }
}

}  // namespace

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
  VerificarProdutos(p.Produtos);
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
