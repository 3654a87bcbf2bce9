/*
 * Checks the limits of the product rows and converts them, their locations and the calculation
 * request to and from JSON. Reading a request caps the length of the list, converts the rows, and
 * then runs VerificarProdutos, which throws ErroDeCampo with the path of the first value it
 * refuses. Tables of fields drive both reading and writing, so a member added to a table travels
 * in both directions; what needs more than a plain copy is handled by hand around them.
 * ClassificarLinha stands apart and renews the classification of a row together with its sources.
 */
#include "avaliacao/produto.h"

#include <map>

#include "avaliacao/itens.h"
#include "classify/calculo.h"
#include "comum/numeros.h"
#include "comum/texto.h"

namespace kaldro::avaliacao {

namespace {

std::string TextoDensidadeMaxima() { return NumeroPT(kDensidadeMaxima) + " g/cm³"; }

void VerificarTexto(const std::string& campo, const std::string& texto) {
  // The limit itself is accepted: 5000 characters pass and 5001 throw.
  if (const std::size_t n = ContarCaracteres(texto); n > kMaximoNotas) {
    throw ErroDeCampo(campo, "texto longo demais: " + InteiroPT(static_cast<long long>(n)) +
                                 " caracteres (máximo " +
                                 InteiroPT(static_cast<long long>(kMaximoNotas)) + ")");
  }
}

void VerificarQuantidade(const std::string& campo, const classify::QuantidadeConvertida& q) {
  if (q.Toneladas > kQuantidadeMaximaTon) {
    throw ErroDeCampo(campo, "quantidade acima de " +
                                 InteiroPT(static_cast<long long>(kQuantidadeMaximaTon)) +
                                 " t (nenhum estabelecimento guarda tanto de um produto; "
                                 "verifique o valor e a unidade)");
  }
}

// The campo received already ends in a dot, as in "produtos[3].locais[1].", so adding the member
// name completes the path.
void VerificarLocal(const Produto& p, const LocalArmazenagem& l, const std::string& campo) {
  VerificarTexto(campo + "nome", l.Nome);
  VerificarTexto(campo + "tipoArmazenagem", l.TipoArmazenagem);
  VerificarTexto(campo + "justificacao", l.Justificacao);
  // A location whose quantity is still to be given has nothing to convert and passes.
  if (l.Quantidade) {
    VerificarQuantidade(
        campo + "quantidade",
        classify::QuantidadeTon(UnidadeDoLocal(p, l), DensidadeEfetiva(p), *l.Quantidade));
  }
}

}  // namespace

// A densidade conta quando é a que converte o volume: a indicada pelo utilizador ou, sem ela, a
// da FDS, que a página mostra no mesmo campo e também recusa.
void VerificarProdutos(const std::vector<Produto>& produtos) {
  for (std::size_t i = 0; i < produtos.size(); ++i) {
    const Produto& p = produtos[i];
    const std::string campo = "produtos[" + std::to_string(i) + "].";
    const bool manual = p.DensidadeManual.has_value();
    // The presence of a manual density decides, not its value: a manual 0 is refused under
    // "densidadeManual" even when the sheet has a valid one. The negated range also refuses NaN,
    // for which both comparisons are false. A row with no density at all passes.
    if (const std::optional<double> d = manual ? p.DensidadeManual : p.Extracao.Densidade;
        d && !(*d > 0 && *d <= kDensidadeMaxima)) {
      throw ErroDeCampo(campo + (manual ? "densidadeManual" : "densidade"),
                        "densidade fora do intervalo: tem de ser maior do que 0 e até " +
                            TextoDensidadeMaxima() + " (nenhum material conhecido é mais denso)");
    }
    VerificarTexto(campo + "notas", p.Notas);
    // As chaves são frases curtas do próprio serviço: o limite das notas chega
    // para todas as de uma linha.
    VerificarTexto(campo + "pontosConfirmados", Juntar(p.PontosConfirmados, ""));
    VerificarTexto(campo + "substituidaPor", p.SubstituidaPor);
    VerificarTexto(campo + "naoSubstituidaPor", p.NaoSubstituidaPor);
    // Comes after the density check, so a density out of range is reported as such and not as the
    // excessive tonnage it could produce.
    VerificarQuantidade(campo + "quantidade",
                        classify::QuantidadeTon(p.Unidade, DensidadeEfetiva(p), p.Quantidade));
    // Locations are checked even when there is just one, although ContaPorLocais needs two for
    // them to count.
    for (std::size_t k = 0; k < p.Locais.size(); ++k) {
      VerificarLocal(p, p.Locais[k], campo + "locais[" + std::to_string(k) + "].");
    }
  }
}

namespace {

constexpr std::tuple kCamposLocal{
    CampoJSON{"nome", &LocalArmazenagem::Nome},
    CampoJSON{"quantidade", &LocalArmazenagem::Quantidade},
    CampoJSON{"unidade", &LocalArmazenagem::Unidade},
    CampoJSON{"tipoArmazenagem", &LocalArmazenagem::TipoArmazenagem},
    CampoJSON{"excluir2pc", &LocalArmazenagem::Excluir2pc},
    CampoJSON{"justificacao", &LocalArmazenagem::Justificacao},
};

// Os membros da extração vêm antes destes, no topo do mesmo objeto.
constexpr std::tuple kCamposProduto{
    CampoJSON{"classificacao", &Produto::Classificacao},
    CampoJSON{"tipoArmazenagem", &Produto::TipoArmazenagem},
    CampoJSON{"quantidade", &Produto::Quantidade},
    CampoJSON{"unidade", &Produto::Unidade},
    CampoJSON{"densidadeManual", &Produto::DensidadeManual},
    CampoJSON{"incluir", &Produto::Incluir},
    CampoJSON{"excluirNota3", &Produto::ExcluirNota3},
    CampoJSON{"notas", &Produto::Notas},
    // Só nas linhas em que o utilizador decidiu: as sessões de antes não as têm.
    CampoJSON{"mesmaExistenciaQue", &Produto::MesmaExistenciaQue, SemValor::kOmitir},
    CampoJSON{"existenciaPropria", &Produto::ExistenciaPropria, SemValor::kOmitir},
    CampoJSON{"locais", &Produto::Locais, SemValor::kOmitir},
    CampoJSON{"pontosConfirmados", &Produto::PontosConfirmados, SemValor::kOmitir},
    CampoJSON{"substituidaPor", &Produto::SubstituidaPor, SemValor::kOmitir},
    CampoJSON{"naoSubstituidaPor", &Produto::NaoSubstituidaPor, SemValor::kOmitir},
    CampoJSON{"erro", &Produto::Erro, SemValor::kOmitir},
    CampoJSON{"correcoes", &Produto::Correcoes, SemValor::kOmitir},
    CampoJSON{"resumoFicheiro", &Produto::ResumoFicheiro, SemValor::kOmitir},
};

// O pedido não é só os seus membros: a forma da lista de produtos guarda-se, a
// lista tem um máximo e o estabelecimento é verificado como pela sua rota.
constexpr const char* kChavePasta = "pasta";
constexpr const char* kChaveProdutos = "produtos";
constexpr const char* kChaveEstabelecimento = "estabelecimento";

}  // namespace

bool ContaPorLocais(const Produto& p) { return p.Locais.size() >= 2; }

void to_json(Json& j, const LocalArmazenagem& l) { EscreverCampos(j, l, kCamposLocal); }
void from_json(const Json& j, LocalArmazenagem& l) { LerCampos(j, l, kCamposLocal); }

void ClassificarLinha(Produto& p) {
  // Filled by Classificar and then moved over the previous map as a whole, so no source of an
  // earlier classification is left beside the new entries.
  std::map<std::string, fds::Fonte> fontes_parte2;
  p.Classificacao = classify::Classificar(p.Extracao, &fontes_parte2);
  p.Extracao.Fontes.Parte2 = std::move(fontes_parte2);
}

void to_json(Json& j, const Produto& p) {
  // Must come first: the assignment replaces the whole of j, and the members of the row are then
  // added to that same object.
  j = p.Extracao;
  EscreverCampos(j, p, kCamposProduto);
  // Fora da tabela: só aparece quando diz alguma coisa, um 0 escrito pelo utilizador.
  if (p.QuantidadeIndicada && !(p.Quantidade > 0)) {
    // A quantity of 12 needs no key, since from_json deduces the flag from it; a written 0 would
    // otherwise come back as not indicated.
    j["quantidadeIndicada"] = true;
  }
}

void from_json(const Json& j, Produto& p) {
  from_json(j, p.Extracao);
  // Before LerCampos, so that a list that is too long is refused before its elements are
  // converted.
  LimitarLista(j, "locais", kMaximoLocais);
  LerCampos(j, p, kCamposProduto);
  LerMembro(j, "quantidadeIndicada", p.QuantidadeIndicada);
  // Restores the invariant whatever the key says: 12 without the key gives true, 0 with the key
  // true gives true, and 0 without the key stays false for a new Produto.
  p.QuantidadeIndicada = p.QuantidadeIndicada || p.Quantidade > 0;
}

void to_json(Json& j, const PedidoCalculo& p) {
  j = Json::object();
  j[kChavePasta] = p.Pasta;
  // An empty list that arrived as [] is written as [] again; the other form goes through
  // ListaOuNull.
  j[kChaveProdutos] =
      p.FormaProdutos == FormaLista::kLista ? Json(p.Produtos) : ListaOuNull(p.Produtos);
  if (p.Estabelecimento) {
    j[kChaveEstabelecimento] = *p.Estabelecimento;
  }
}

void from_json(const Json& j, PedidoCalculo& p) {
  LerMembro(j, kChavePasta, p.Pasta);
  LimitarLista(j, kChaveProdutos, kMaximoProdutos);
  LerMembro(j, kChaveProdutos, p.Produtos);
  // Called here and not in the from_json of Produto, so a row converted on its own does not go
  // through these limits.
  VerificarProdutos(p.Produtos);
  auto it = j.find(kChaveProdutos);
  // Taken from the raw JSON because the vector is empty in all three cases: [] gives kLista, while
  // null and a missing key give kNull.
  p.FormaProdutos = it != j.end() && it->is_array() ? FormaLista::kLista : FormaLista::kNull;
  if (auto e = j.find(kChaveEstabelecimento); e != j.end() && !e->is_null()) {
    p.Estabelecimento = e->get<Identificacao>();
    try {
      VerificarComprimentos(*p.Estabelecimento);
    } catch (ErroDeCampo& erro) {
      // The error names the field from the establishment down; the prefix makes the path start at
      // the request. It is caught by reference, so the bare throw passes on the same object with
      // the new path.
      erro.Prefixar(kChaveEstabelecimento);
      throw;
    }
  }
}

}  // namespace kaldro::avaliacao
