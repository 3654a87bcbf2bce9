/*
 * Matches the rows of a warehouse stock list, CSV or workbook, to the products saved in a folder's
 * session, and then writes the accepted quantities into that session. It works in two separate
 * steps. The preview reads the table, settles which column is which, matches rows by CAS or name,
 * and sums them per product, without saving anything. The second step takes the quantities sent
 * back by the caller, checks them again on its own terms and saves the session once at the end.
 * The JSON functions at the bottom carry the data between the two steps.
 */
#include "avaliacao/importacao.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "anexo1/anexo1.h"
#include "avaliacao/itens.h"
#include "avaliacao/sessao.h"
#include "classify/calculo.h"
#include "comum/numeros.h"
#include "comum/texto.h"
#include "existencias/csv.h"
#include "existencias/xlsx.h"
#include "fds/normalizar.h"

namespace kaldro::avaliacao {

namespace {

using existencias::LinhaLida;
using existencias::Mapeamento;

// Linhas do topo devolvidas tal como estão, para escolher a dos títulos à mão.
constexpr std::size_t kLinhasDaAmostra = 15;
// These two limits cut the sample alone; column mapping and row reading work on the whole table.
constexpr std::size_t kColunasDaAmostra = 30;

// Products that failed to be read, or whose document is of another kind, are neither matched nor
// reported as lacking a row.
bool ContaParaImportar(const Produto& p) {
  return p.Erro.empty() && p.Extracao.TipoDocumento != fds::TipoDeDocumento::kOutro;
}

// O CAS que identifica o produto: o da substância, ou o do único componente.
std::string CASDoProduto(const Produto& p) {
  // A mixture with two or more components and no CAS of its own yields an empty string, so it can
  // be matched by name alone.
  if (!p.Extracao.CASProduto.empty()) {
    return p.Extracao.CASProduto;
  }
  if (p.Extracao.Componentes.size() == 1) {
    return p.Extracao.Componentes.front().CAS;
  }
  return {};
}

// The numbers in both maps are positions in the product vector the index was built from, so that
// vector must not be reordered while the index is in use. Several products may share one key.
struct Indice {
  std::map<std::string, std::vector<std::size_t>, std::less<>> por_cas;
  std::map<std::string, std::vector<std::size_t>, std::less<>> por_nome;
  std::vector<std::string> nomes;  // NomeParaCorresponder de cada produto
};

Indice Indexar(const std::vector<Produto>& produtos) {
  Indice indice;
  // Sized for all products up front so that nomes[i] is valid for each position, and stays empty
  // for the ones skipped below.
  indice.nomes.resize(produtos.size());
  for (std::size_t i = 0; i < produtos.size(); ++i) {
    const Produto& p = produtos[i];
    if (!ContaParaImportar(p)) {
      continue;
    }
    if (const std::string cas = CASDoProduto(p); !cas.empty()) {
      indice.por_cas[cas].push_back(i);
    }
    // Um nome tirado do nome do ficheiro não é o que a lista do armazém escreve.
    if (!p.Extracao.NomeComercialDoFicheiro) {
      indice.nomes[i] = NomeParaCorresponder(p.Extracao.NomeComercial);
      if (!indice.nomes[i].empty()) {
        indice.por_nome[indice.nomes[i]].push_back(i);
      }
    }
  }
  return indice;
}

std::string Nomes(const std::vector<Produto>& produtos, const std::vector<std::size_t>& quais) {
  std::vector<std::string> nomes;
  for (std::size_t i : quais) {
    nomes.push_back("«" + produtos[i].Extracao.NomeComercial + "» (" +
                    produtos[i].Extracao.Ficheiro + ")");
  }
  return Juntar(nomes, ", ");
}

std::vector<Candidato> Candidatos(const std::vector<Produto>& produtos,
                                  const std::vector<std::size_t>& quais) {
  std::vector<Candidato> r;
  for (std::size_t i : quais) {
    r.push_back({i, produtos[i].Extracao.Ficheiro, produtos[i].Extracao.NomeComercial});
  }
  return r;
}

// Tries the CAS first and the name second. A single hit sets the product; several hits leave it
// unset and fill in the candidates and the doubt. A CAS that no product has falls through to the
// name, while an ambiguous CAS ends the search.
void CorresponderLinha(const std::vector<Produto>& produtos, const Indice& indice,
                       LinhaImportada& linha) {
  const std::string nome = NomeParaCorresponder(linha.lida.nome);
  if (!linha.lida.cas.empty()) {
    if (auto it = indice.por_cas.find(linha.lida.cas); it != indice.por_cas.end()) {
      if (it->second.size() == 1) {
        linha.por = Correspondencia::kCAS;
        linha.produto = it->second.front();
        return;
      }
      // Vários produtos com o mesmo CAS (o mesmo solvente de dois fornecedores): o nome decide.
      std::vector<std::size_t> com_nome;
      for (std::size_t i : it->second) {
        // An empty name must not count as equal, because products without a usable name also hold
        // an empty string in the index.
        if (!nome.empty() && indice.nomes[i] == nome) {
          com_nome.push_back(i);
        }
      }
      if (com_nome.size() == 1) {
        linha.por = Correspondencia::kCAS;
        linha.produto = com_nome.front();
        return;
      }
      // The name can narrow the choice without settling it: if three products share the CAS and
      // two of them also the name, those two are the candidates. If none has the name, all three
      // are.
      linha.candidatos = Candidatos(produtos, com_nome.empty() ? it->second : com_nome);
      linha.duvida = "o CAS " + linha.lida.cas + " é de " + std::to_string(it->second.size()) +
                     " produtos (" + Nomes(produtos, it->second) + ") e o nome não diz qual";
      return;
    }
  }
  // With no CAS hit and no name there is nothing to go on, so the row stays unmatched and carries
  // no doubt.
  if (nome.empty()) {
    return;
  }
  if (auto it = indice.por_nome.find(nome); it != indice.por_nome.end()) {
    if (it->second.size() == 1) {
      linha.por = Correspondencia::kNome;
      linha.produto = it->second.front();
      return;
    }
    linha.candidatos = Candidatos(produtos, it->second);
    linha.duvida = "o nome é de " + std::to_string(it->second.size()) + " produtos (" +
                   Nomes(produtos, it->second) + ")";
  }
}

// O tipo de armazenagem do anexo I escrito na lista, sem distinguir maiúsculas nem acentos.
std::string TipoDaTabela(std::string_view escrito) {
  // Returns the table's own spelling, so later exact comparisons succeed. Empty text and text that
  // matches no type both give an empty string.
  const std::string forma = NomeParaCorresponder(escrito);
  for (const std::string& tipo : anexo1::TiposArmazenagem()) {
    if (NomeParaCorresponder(tipo) == forma) {
      return tipo;
    }
  }
  return {};
}

std::string ListaDeLinhas(const std::vector<std::size_t>& linhas) {
  std::vector<std::string> t;
  for (std::size_t l : linhas) {
    t.push_back(std::to_string(l));
  }
  return (linhas.size() == 1 ? "linha " : "linhas ") + Juntar(t, ", ");
}

// A soma das linhas de um produto, ou a razão por que não se somam.
void Somar(const Produto& produto, const std::vector<const LinhaImportada*>& linhas,
           PrevisaoImportacao& previsao) {
  // Gives one result per product: either an entry in aplicar or an entry in desacordos. The caller
  // must pass at least one row.
  std::vector<std::size_t> numeros;
  std::vector<std::size_t> com_problema;
  std::set<std::string> unidades;
  std::set<std::string> tipos;
  for (const LinhaImportada* l : linhas) {
    numeros.push_back(l->lida.linha);
    // A single row without a usable quantity blocks the whole product, since a partial sum would
    // understate the stock.
    if (!l->lida.problema.empty()) {
      com_problema.push_back(l->lida.linha);
    } else {
      unidades.insert(l->lida.unidade);
    }
    // An empty or unrecognised type is inserted too, as an empty string, so one row with a known
    // type and one without make two entries and no common type.
    tipos.insert(TipoDaTabela(l->lida.tipo));
  }
  Desacordo desacordo{produto.Extracao.Ficheiro, produto.Extracao.NomeComercial, numeros, ""};
  if (!com_problema.empty()) {
    desacordo.razao = "a " + ListaDeLinhas(com_problema) + " não tem uma quantidade que se use";
    previsao.desacordos.push_back(std::move(desacordo));
    return;
  }
  // Units are compared as they stand, without conversion: one row in kg and another in t are
  // reported instead of being summed.
  if (unidades.size() > 1) {
    desacordo.razao = "unidades diferentes (" +
                      Juntar(std::vector<std::string>(unidades.begin(), unidades.end()), ", ") +
                      "): a soma não se faz sem converter";
    previsao.desacordos.push_back(std::move(desacordo));
    return;
  }
  QuantidadeImportada q;
  q.ficheiro = produto.Extracao.Ficheiro;
  q.nome_comercial = produto.Extracao.NomeComercial;
  // Exactly one unit remains here: there is at least one row, none has a problem, and sets of
  // several units have already returned.
  q.unidade = *unidades.begin();
  // When the rows disagree the type is left empty, which on applying means that the product keeps
  // the type it has.
  if (tipos.size() == 1) {
    q.tipo_armazenagem = *tipos.begin();
  }
  for (const LinhaImportada* l : linhas) {
    // Dereferencing relies on a row without a problem having a quantity. Rows of 200 and 300 give
    // 500, and each is also kept as a separate place.
    q.quantidade += *l->lida.quantidade;
    q.locais.push_back(LocalImportado{l->lida.linha, l->lida.local, *l->lida.quantidade,
                                      l->lida.unidade, TipoDaTabela(l->lida.tipo)});
  }
  // The limit is in tonnes, so the sum is converted first, using the product's effective density.
  // A sum equal to the limit passes.
  if (classify::QuantidadeTon(q.unidade, DensidadeEfetiva(produto), q.quantidade).Toneladas >
      kQuantidadeMaximaTon) {
    desacordo.razao = "a soma passa de " + InteiroPT(static_cast<long long>(kQuantidadeMaximaTon)) +
                      " t: verifique os valores e a unidade";
    previsao.desacordos.push_back(std::move(desacordo));
    return;
  }
  previsao.aplicar.push_back(std::move(q));
}

std::string TextoDe(Correspondencia c) {
  switch (c) {
    case Correspondencia::kCAS: return "cas";
    case Correspondencia::kNome: return "nome";
    case Correspondencia::kEscolha: return "escolha";
    case Correspondencia::kNenhuma: break;
  }
  return "";
}

// Um pacote ZIP é um livro seja qual for o nome; um nome de livro que não é
// pacote também, para que o erro diga que o livro não se lê.
bool EhCSV(std::string_view nome, std::string_view bytes) {
  const std::string n = MinusculasASCII(nome);
  return !existencias::PareceZip(bytes) && !n.ends_with(".xlsx") && !n.ends_with(".xlsm");
}

// The comparison is exact, unlike the tolerant lookup used for the list's text, so callers must
// send the table's spelling. Empty means that no type was given.
bool TipoConhecido(std::string_view tipo) {
  return tipo.empty() ||
         std::ranges::find(anexo1::TiposArmazenagem(), tipo) != anexo1::TiposArmazenagem().end();
}

std::expected<void, Erro> VerificarLocais(const QuantidadeAAplicar& q, const std::string& onde) {
  for (std::size_t k = 0; k < q.locais.size(); ++k) {
    const LocalArmazenagem& l = q.locais[k];
    // The prefix builds up the position of the fault, as in "aplicar[2]: locais[0]: ", counting
    // from zero.
    const std::string aqui = onde + "locais[" + std::to_string(k) + "]: ";
    if (!l.Unidade.empty() && !anexo1::UnidadePorNome(l.Unidade)) {
      return std::unexpected(Erro::Invalido(aqui + "unidade desconhecida " + Aspas(l.Unidade)));
    }
    // A place may have no quantity. The finiteness test is needed because NaN is not less than
    // zero and would slip past the second condition.
    if (l.Quantidade && (!std::isfinite(*l.Quantidade) || *l.Quantidade < 0)) {
      return std::unexpected(Erro::Invalido(aqui + "quantidade negativa"));
    }
    if (!TipoConhecido(l.TipoArmazenagem)) {
      return std::unexpected(
          Erro::Invalido(aqui + "tipo de armazenagem desconhecido " + Aspas(l.TipoArmazenagem)));
    }
  }
  return {};
}

// Os locais da lista passam a ser os do produto quando a lista os nomeia; a
// exclusão pela nota 3 decidida antes num local com o mesmo nome fica com ele.
std::vector<LocalArmazenagem> LocaisImportados(const Produto& p, const QuantidadeAAplicar& q) {
  const bool nomeados = std::ranges::any_of(
      q.locais, [](const LocalArmazenagem& l) { return !Aparar(l.Nome).empty(); });
  // Without a single named place the result is empty, and the caller then replaces the product's
  // former places with that empty list.
  if (!nomeados) {
    return {};
  }
  std::vector<LocalArmazenagem> locais = q.locais;
  for (LocalArmazenagem& novo : locais) {
    // The exclusion and its justification are cleared first, so a value sent in the request has no
    // effect; they come back solely from an existing place of the same name.
    novo.Excluir2pc = false;
    novo.Justificacao.clear();
    for (const LocalArmazenagem& antigo : p.Locais) {
      // Names must be identical here, with no trimming or normalising. If several old places share
      // the name, the last one decides.
      if (antigo.Nome == novo.Nome) {
        novo.Excluir2pc = antigo.Excluir2pc;
        novo.Justificacao = antigo.Justificacao;
      }
    }
  }
  return locais;
}

}  // namespace

// Builds the form in which names are compared: normalised text with each run of blanks reduced to
// one space. Two names correspond when these forms are equal, so the index and the rows must both
// go through here.
std::string NomeParaCorresponder(std::string_view nome) {
  const std::string n = fds::Normalizar(Aparar(nome));
  std::string r;
  bool espaco = false;
  std::size_t i = 0;
  while (i < n.size()) {
    const std::size_t antes = i;
    const char32_t c = ProximoCodigo(n, i);
    if (c == U' ' || c == U'\t' || c == U'\u00A0' || c == U'\u202F' || c == U'\n' || c == U'\r') {
      // A blank is held back until another character follows. Leading blanks are dropped because
      // the result is still empty, and trailing ones because nothing comes after them.
      espaco = !r.empty();
      continue;
    }
    if (espaco) {
      r += ' ';
      espaco = false;
    }
    // Copies the original bytes of the character just decoded, so characters of several bytes stay
    // whole.
    r.append(n, antes, i - antes);
  }
  return r;
}

namespace {

// O candidato que quem importa escolheu para a linha, posto como o seu produto.
std::expected<void, Erro> AplicarEscolha(const std::string& ficheiro, LinhaImportada& linha) {
  const std::string erro =
      "a escolha da linha " + std::to_string(linha.lida.linha) + " não serve: ";
  // Candidates exist only where the automatic match was ambiguous, so a choice cannot override a
  // row that matched one product or none.
  if (linha.candidatos.empty()) {
    return std::unexpected(
        Erro::Invalido(erro + "a linha não tem várias fichas por onde escolher"));
  }
  for (const Candidato& c : linha.candidatos) {
    if (c.ficheiro == ficheiro) {
      linha.produto = c.produto;
      linha.por = Correspondencia::kEscolha;
      // The doubt is settled, but the candidates stay in the row and still appear in the JSON.
      linha.duvida.clear();
      return {};
    }
  }
  return std::unexpected(
      Erro::Invalido(erro + "«" + ficheiro + "» não é uma das fichas que a linha pode ser"));
}

}  // namespace

std::expected<void, Erro> Corresponder(const std::vector<Produto>& produtos,
                                       PrevisaoImportacao& previsao,
                                       const EscolhasDeLinhas& escolhas) {
  const Indice indice = Indexar(produtos);
  // Holds pointers to elements of previsao.linhas, so that vector must not grow or shrink until
  // the sums are done.
  std::vector<std::vector<const LinhaImportada*>> por_produto(produtos.size());
  std::size_t usadas = 0;
  for (LinhaImportada& linha : previsao.linhas) {
    CorresponderLinha(produtos, indice, linha);
    // Choices are keyed by the row's number in the list, not by its position in the vector. They
    // come after the automatic match because that is what fills in the candidates.
    if (auto e = escolhas.find(linha.lida.linha); e != escolhas.end()) {
      if (auto ok = AplicarEscolha(e->second, linha); !ok) {
        return ok;
      }
      ++usadas;
    }
    if (linha.produto) {
      linha.ficheiro = produtos[*linha.produto].Extracao.Ficheiro;
      linha.nome_comercial = produtos[*linha.produto].Extracao.NomeComercial;
      por_produto[*linha.produto].push_back(&linha);
    }
  }
  // Walking the products instead of the rows gives results in session order and finds the products
  // that no row mentions.
  for (std::size_t i = 0; i < produtos.size(); ++i) {
    if (!por_produto[i].empty()) {
      Somar(produtos[i], por_produto[i], previsao);
    } else if (ContaParaImportar(produtos[i])) {
      previsao.sem_linha.push_back(
          ProdutoSemLinha{produtos[i].Extracao.Ficheiro, produtos[i].Extracao.NomeComercial});
    }
  }
  // Fewer choices used than received means that some choice names a row the list does not have.
  // The search then finds it for the message.
  if (usadas != escolhas.size()) {
    for (const auto& [n, ficheiro] : escolhas) {
      if (std::none_of(previsao.linhas.begin(), previsao.linhas.end(),
                       [n = n](const LinhaImportada& l) { return l.lida.linha == n; })) {
        return std::unexpected(Erro::Invalido("a escolha da linha " + std::to_string(n) +
                                              " não serve: a lista não tem essa linha"));
      }
    }
  }
  return {};
}

std::expected<PrevisaoImportacao, Erro> PreverImportacao(
    const std::vector<Produto>& produtos, std::string_view nome, std::string_view bytes,
    std::string_view folha, const std::optional<Mapeamento>& mapeamento,
    const EscolhasDeLinhas& escolhas) {
  PrevisaoImportacao previsao;
  existencias::Tabela tabela;
  if (EhCSV(nome, bytes)) {
    auto lida = existencias::LerCSV(bytes);
    if (!lida) {
      return std::unexpected(Erro::Embrulhar("a lista não se lê: ", lida.error()));
    }
    previsao.formato = "CSV";
    tabela = std::move(*lida);
  } else {
    auto livro = existencias::LerXLSX(bytes, folha);
    if (!livro) {
      return std::unexpected(Erro::Embrulhar("a lista não se lê: ", livro.error()));
    }
    previsao.formato = "XLSX";
    previsao.folhas = std::move(livro->folhas);
    previsao.folha = std::move(livro->folha);
    tabela = std::move(livro->tabela);
  }
  // The sample is copied before any mapping is settled, so it is available even when no header row
  // is recognised.
  for (std::size_t i = 0; i < std::min(tabela.linhas.size(), kLinhasDaAmostra); ++i) {
    std::vector<std::string> linha;
    for (std::size_t c = 0; c < std::min(tabela.linhas[i].size(), kColunasDaAmostra); ++c) {
      linha.push_back(tabela.linhas[i][c].texto);
    }
    previsao.amostra.push_back(std::move(linha));
  }
  // A mapping given by the caller is checked against this table and a bad one is an error; without
  // one, a proposal is tried and flagged as such.
  if (mapeamento) {
    if (auto ok = existencias::VerificarMapeamento(tabela, *mapeamento); !ok) {
      return std::unexpected(Erro::Embrulhar("o mapeamento das colunas não serve: ", ok.error()));
    }
    previsao.mapeamento = mapeamento;
  } else {
    previsao.mapeamento = existencias::ProporMapeamento(tabela);
    previsao.mapeamento_proposto = previsao.mapeamento.has_value();
  }
  // Having no mapping is not a failure: the preview goes back with its sample and no rows, so that
  // the columns can be chosen by hand.
  if (!previsao.mapeamento) {
    return previsao;
  }
  // The header row is counted from 1: a value of 3 means index 2 of the table.
  for (const auto& c : tabela.linhas[previsao.mapeamento->cabecalho - 1]) {
    previsao.titulos.push_back(c.texto);
  }
  for (LinhaLida& l : existencias::LerLinhas(tabela, *previsao.mapeamento)) {
    previsao.linhas.push_back(LinhaImportada{std::move(l)});
  }
  previsao.totais = existencias::LinhasDeTotais(tabela, *previsao.mapeamento);
  if (auto ok = Corresponder(produtos, previsao, escolhas); !ok) {
    return std::unexpected(ok.error());
  }
  return previsao;
}

std::expected<PrevisaoImportacao, Erro> PreverImportacaoDaPasta(
    const std::string& pasta, std::string_view nome, std::string_view bytes, std::string_view folha,
    const std::optional<Mapeamento>& mapeamento, const EscolhasDeLinhas& escolhas) {
  auto produtos = carregarSessao(pasta);
  if (!produtos) {
    // A missing session becomes an error that tells the user what to do first; other loading
    // errors are passed on unchanged.
    if (produtos.error().tipo == Erro::Tipo::kAusente) {
      return std::unexpected(Erro::Invalido(
          "Ainda não há produtos guardados nesta pasta: analise as fichas e calcule antes de "
          "importar a lista"));
    }
    return std::unexpected(produtos.error());
  }
  return PreverImportacao(*produtos, nome, bytes, folha, mapeamento, escolhas);
}

// Works on a copy of the session in memory and writes it after the last entry has passed, so an
// error in any entry leaves the saved session as it was.
std::expected<std::vector<Produto>, Erro> AplicarImportacao(const PedidoAplicarImportacao& pedido) {
  auto sessao = carregarSessao(pedido.pasta);
  if (!sessao) {
    if (sessao.error().tipo == Erro::Tipo::kAusente) {
      return std::unexpected(Erro::Invalido(
          "Ainda não há produtos guardados nesta pasta: analise as fichas e calcule antes de "
          "importar a lista"));
    }
    return std::unexpected(sessao.error());
  }
  std::vector<Produto>& produtos = *sessao;
  std::map<std::string, std::size_t, std::less<>> por_ficheiro;
  for (std::size_t i = 0; i < produtos.size(); ++i) {
    // If two products had the same file name, the later one would take the entry.
    por_ficheiro[produtos[i].Extracao.Ficheiro] = i;
  }
  std::vector<std::size_t> mudados;
  for (std::size_t k = 0; k < pedido.aplicar.size(); ++k) {
    const QuantidadeAAplicar& q = pedido.aplicar[k];
    const std::string onde = "aplicar[" + std::to_string(k) + "]: ";
    auto it = por_ficheiro.find(q.ficheiro);
    if (it == por_ficheiro.end()) {
      return std::unexpected(
          Erro::Invalido(onde + "a sessão da pasta não tem o ficheiro " + Aspas(q.ficheiro)));
    }
    if (!anexo1::UnidadePorNome(q.unidade)) {
      return std::unexpected(Erro::Invalido(onde + "unidade desconhecida " + Aspas(q.unidade)));
    }
    if (!q.tipo_armazenagem.empty() &&
        std::ranges::find(anexo1::TiposArmazenagem(), q.tipo_armazenagem) ==
            anexo1::TiposArmazenagem().end()) {
      return std::unexpected(
          Erro::Invalido(onde + "tipo de armazenagem desconhecido " + Aspas(q.tipo_armazenagem)));
    }
    Produto& p = produtos[it->second];
    // The finite and sign tests run before the conversion to tonnes. Zero is accepted, and so is
    // the maximum itself.
    if (!std::isfinite(q.quantidade) || q.quantidade < 0 ||
        classify::QuantidadeTon(q.unidade, DensidadeEfetiva(p), q.quantidade).Toneladas >
            kQuantidadeMaximaTon) {
      return std::unexpected(
          Erro::Invalido(onde + "quantidade fora do intervalo (de 0 a " +
                         InteiroPT(static_cast<long long>(kQuantidadeMaximaTon)) + " t)"));
    }
    // The places are checked before the product is touched, so an entry is either applied whole or
    // refused.
    if (auto locais = VerificarLocais(q, onde); !locais) {
      return std::unexpected(locais.error());
    }
    p.Quantidade = q.quantidade;
    p.QuantidadeIndicada = true;
    p.Unidade = q.unidade;
    if (!q.tipo_armazenagem.empty()) {
      p.TipoArmazenagem = q.tipo_armazenagem;
    }
    // The function reads the old places to carry over their exclusions, so it has to finish before
    // the assignment replaces them.
    p.Locais = LocaisImportados(p, q);
    mudados.push_back(it->second);
  }
  if (auto guardada = guardarSessao(pedido.pasta, produtos, FormaLista::kLista); !guardada) {
    return std::unexpected(guardada.error());
  }
  // The answer is built after the loop, so a product named twice in the request appears twice,
  // both times in its final state.
  std::vector<Produto> r;
  for (std::size_t i : mudados) {
    r.push_back(produtos[i]);
  }
  return r;
}

// Writes the preview as JSON, with empty top-level lists as null instead of an empty array.
// Problem, doubt and candidates are keys that appear in a row only when there is something to say.
void to_json(Json& j, const PrevisaoImportacao& p) {
  Json linhas = Json::array();
  for (const LinhaImportada& l : p.linhas) {
    Json o{{"linha", l.lida.linha},
           {"nome", l.lida.nome},
           {"cas", l.lida.cas_escrito},
           {"quantidadeEscrita", l.lida.quantidade_escrita},
           {"quantidade", NumeroOuNull(l.lida.quantidade)},
           {"unidade", l.lida.unidade},
           {"local", l.lida.local},
           {"tipo", l.lida.tipo}};
    // These three keys are null together when the row has no product, including a row whose doubt
    // is still open.
    o["ficheiro"] = l.produto ? Json(l.ficheiro) : Json(nullptr);
    o["nomeComercial"] = l.produto ? Json(l.nome_comercial) : Json(nullptr);
    o["por"] = l.produto ? Json(TextoDe(l.por)) : Json(nullptr);
    if (!l.lida.problema.empty()) {
      o["problema"] = l.lida.problema;
    }
    if (!l.duvida.empty()) {
      o["duvida"] = l.duvida;
    }
    if (!l.candidatos.empty()) {
      Json candidatos = Json::array();
      for (const Candidato& c : l.candidatos) {
        candidatos.push_back(Json{{"ficheiro", c.ficheiro}, {"nomeComercial", c.nome_comercial}});
      }
      o["candidatos"] = std::move(candidatos);
    }
    linhas.push_back(std::move(o));
  }
  j = Json::object();
  j["formato"] = p.formato;
  j["folhas"] = ListaOuNull(p.folhas);
  j["folha"] = p.folha;
  j["amostra"] = ListaOuNull(p.amostra);
  j["mapeamento"] = p.mapeamento ? Json(*p.mapeamento) : Json(nullptr);
  j["mapeamentoProposto"] = p.mapeamento_proposto;
  j["titulos"] = ListaOuNull(p.titulos);
  j["linhas"] = p.linhas.empty() ? Json(nullptr) : linhas;
  j["totais"] = ListaOuNull(p.totais);
  Json aplicar = Json::array();
  for (const QuantidadeImportada& q : p.aplicar) {
    Json locais = Json::array();
    for (const LocalImportado& l : q.locais) {
      // As chaves de um local de armazenagem do produto, para voltar tal e qual na aplicação.
      locais.push_back(Json{{"linha", l.linha},
                            {"nome", l.local},
                            {"quantidade", l.quantidade},
                            {"unidade", l.unidade},
                            {"tipoArmazenagem", l.tipo}});
    }
    aplicar.push_back(Json{{"ficheiro", q.ficheiro},
                           {"nomeComercial", q.nome_comercial},
                           {"quantidade", q.quantidade},
                           {"unidade", q.unidade},
                           {"tipoArmazenagem", q.tipo_armazenagem},
                           {"locais", locais}});
  }
  j["aplicar"] = p.aplicar.empty() ? Json(nullptr) : aplicar;
  Json desacordos = Json::array();
  for (const Desacordo& d : p.desacordos) {
    desacordos.push_back(Json{{"ficheiro", d.ficheiro},
                              {"nomeComercial", d.nome_comercial},
                              {"linhas", d.linhas},
                              {"razao", d.razao}});
  }
  j["desacordos"] = p.desacordos.empty() ? Json(nullptr) : desacordos;
  Json sem = Json::array();
  for (const ProdutoSemLinha& s : p.sem_linha) {
    sem.push_back(Json{{"ficheiro", s.ficheiro}, {"nomeComercial", s.nome_comercial}});
  }
  j["semLinha"] = p.sem_linha.empty() ? Json(nullptr) : sem;
}

// Reads the keys that the preview writes for each entry of aplicar, so an entry can be sent back
// as received; the commercial name is not read, as the file identifies the product.
void from_json(const Json& j, QuantidadeAAplicar& q) {
  LerMembro(j, "ficheiro", q.ficheiro);
  LerMembro(j, "quantidade", q.quantidade);
  LerMembro(j, "unidade", q.unidade);
  LerMembro(j, "tipoArmazenagem", q.tipo_armazenagem);
  LimitarLista(j, "locais", kMaximoLocais);
  LerMembro(j, "locais", q.locais);
}

void from_json(const Json& j, PedidoAplicarImportacao& p) {
  LerMembro(j, "pasta", p.pasta);
  // The size limit is applied before the list is read into the request.
  LimitarLista(j, "aplicar", kMaximoProdutos);
  LerMembro(j, "aplicar", p.aplicar);
}

}  // namespace kaldro::avaliacao
