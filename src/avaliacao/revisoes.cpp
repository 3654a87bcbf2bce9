/*
 * Decides which sheets must be asked of suppliers again, and why. MotivosDePedido judges one sheet
 * by itself; PedidosAosFornecedores applies it to the whole list, leaves out lines that the folder
 * already makes up for (replaced versions and scanned copies) and groups the rest by supplier.
 * PedidosEmJSON joins these results for the page. Lines are identified by their index in produtos,
 * so the sets, maps and pairs here hold only for the same vector in the same order.
 */
#include "avaliacao/revisoes.h"

#include <map>
#include <set>

#include "avaliacao/diferencas_entre_fichas.h"
#include "avaliacao/mesma_existencia.h"
#include "comum/numeros.h"
#include "comum/texto.h"
#include "fds/fontes.h"
#include "fds/normalizar.h"
#include "fds/recorte.h"

namespace kaldro::avaliacao {

namespace {

// A data de há `anos` anos, AAAA-MM-DD: comparada como texto com as datas das
// fichas (a mesma forma ordena-se como as datas).
std::string HaAnos(std::string_view hoje, int anos) {
  // Too short to be a date: the empty result makes MotivosDePedido skip the age check.
  if (hoje.size() < 10) {
    return "";
  }
  int ano = 0;
  for (char c : hoje.substr(0, 4)) {
    ano = ano * 10 + (c - '0');
  }
  // Only the year changes: "2024-03-15" with 5 gives 2024 - 5 = 2019 and "2019-03-15". From 29
  // February the result may be a day that doesn't exist, which does no harm, since it is only
  // compared as text and sorts between 28 February and 1 March.
  return std::to_string(ano - anos) + std::string(hoje.substr(4, 6));
}

// The list must not be empty, because back() is called on it; MotivosDePedido checks this before
// calling. One section gives "sem a secção 9"; 1, 3 and 9 give "sem as secções 1, 3 e 9".
std::string Seccoes(const std::vector<int>& seccoes) {
  std::vector<std::string> nomes;
  for (int n : seccoes) {
    nomes.push_back(InteiroPT(n));
  }
  if (nomes.size() == 1) {
    return "sem a secção " + nomes.front();
  }
  const std::string ultima = nomes.back();
  nomes.pop_back();
  return "sem as secções " + Juntar(nomes, ", ") + " e " + ultima;
}

}  // namespace

std::string DataPT(std::string_view iso) {
  // Text that isn't in the AAAA-MM-DD shape is returned as it came rather than cut in the wrong
  // places; "2021-04-09" becomes "09/04/2021".
  if (iso.size() != 10 || iso[4] != '-' || iso[7] != '-') {
    return std::string(iso);
  }
  return std::string(iso.substr(8, 2)) + "/" + std::string(iso.substr(5, 2)) + "/" +
         std::string(iso.substr(0, 4));
}

std::vector<MotivoDePedido> MotivosDePedido(const Produto& p, std::string_view hoje, int anos) {
  const fds::Extracao& e = p.Extracao;
  // Checked before the document type, so an unreadable document is reported whatever its type. It
  // is also the sole reason returned, because the other checks depend on fields that come from
  // reading it.
  if (!e.FalhaLeitura.empty() || !p.Erro.empty()) {
    return {{RazaoDePedido::kIlegivel,
             "ilegível: " + (e.FalhaLeitura.empty() ? p.Erro : e.FalhaLeitura)}};
  }
  if (e.TipoDocumento != fds::TipoDeDocumento::kFDS) {
    return {};
  }
  std::vector<MotivoDePedido> motivos;
  if (fds::AlgumaComDuvida(e.Fontes, fds::kDuvidaOCR)) {
    motivos.push_back(
        {RazaoDePedido::kDuvidasOCR, "digitalizada, lida por OCR: os valores ficam com dúvidas"});
  }
  // A missing date and an old one exclude each other. The comparison is strict: on 2025-06-10 with
  // 5 years the limit is 2020-06-10, so a sheet of that day passes and one of 2020-06-09 is old.
  if (e.DataRevisao.empty()) {
    motivos.push_back({RazaoDePedido::kSemDataRevisao, "sem data de revisão"});
  } else if (const std::string limite = HaAnos(hoje, anos);
             !limite.empty() && e.DataRevisao < limite) {
    motivos.push_back({RazaoDePedido::kAntiga, "revista há mais de " + InteiroPT(anos) +
                                                   (anos == 1 ? " ano" : " anos") + " (" +
                                                   DataPT(e.DataRevisao) + ")"});
  }
  if (e.AnteriorCLP) {
    motivos.push_back({RazaoDePedido::kAnteriorCLP,
                       "classificação anterior ao CLP (frases R, diretivas 67/548/CEE ou "
                       "1999/45/CE): as categorias podem estar erradas"});
  }
  if (!e.SeccoesEmFalta.empty()) {
    motivos.push_back({RazaoDePedido::kSemSeccoes, Seccoes(e.SeccoesEmFalta)});
  }
  return motivos;
}

std::string TextoDosMotivos(const std::vector<MotivoDePedido>& motivos) {
  std::vector<std::string> textos;
  for (const MotivoDePedido& m : motivos) {
    textos.push_back(m.Texto);
  }
  return Juntar(textos, "; ");
}

namespace {

// As linhas de uma versão que outra mais recente do mesmo fornecedor, na pasta,
// substitui (proposta ou já aceite): essa já não se pede, porque a nova está ali.
std::set<std::size_t> LinhasSubstituidas(const std::vector<Produto>& produtos) {
  std::set<std::size_t> r;
  for (const VersaoSubstituida& v : VersoesSubstituidas(produtos)) {
    // A refused replacement means the user keeps both versions as they are, so the older one can
    // still be requested.
    if (!v.Recusada) {
      r.insert(v.Antiga);
    }
  }
  return r;
}

bool LidaPorOCR(const Produto& p) {
  return fds::AlgumaComDuvida(p.Extracao.Fontes, fds::kDuvidaOCR);
}

// A mesma ficha: o mesmo produto (o nome comercial lido, ou o CAS do produto) do
// mesmo fornecedor, na mesma revisão e versão.
bool MesmaFicha(const fds::Extracao& x, const fds::Extracao& y) {
  // A name taken from the file name proves nothing about the product, so it doesn't count on
  // either side. Testing x for empty is enough, since y has to be equal to it.
  const bool mesmo_nome = !x.NomeComercialDoFicheiro && !y.NomeComercialDoFicheiro &&
                          !x.NomeComercial.empty() &&
                          fds::CompactarEspacos(fds::Normalizar(x.NomeComercial)) ==
                              fds::CompactarEspacos(fds::Normalizar(y.NomeComercial));
  const bool mesmo_cas = !x.CASProduto.empty() && x.CASProduto == y.CASProduto;
  // Supplier and revision must match as well, and at least one of date and version must be filled
  // in: two sheets with neither would otherwise compare as equal.
  return (mesmo_nome || mesmo_cas) && !x.Fornecedor.empty() &&
         ChaveDoFornecedor(x.Fornecedor) == ChaveDoFornecedor(y.Fornecedor) &&
         (!x.DataRevisao.empty() || !x.Versao.empty()) && x.DataRevisao == y.DataRevisao &&
         x.Versao == y.Versao;
}

// As cópias digitalizadas de uma ficha que a pasta também tem com texto, cada
// uma com a linha dessa: pedi-la ao fornecedor por ter sido lida por OCR não
// serve, ele mandaria a mesma versão. O que a outra tiver a pedir, pede-se por ela.
std::map<std::size_t, std::size_t> CopiasDigitalizadas(const std::vector<Produto>& produtos) {
  std::map<std::size_t, std::size_t> r;
  for (std::size_t i = 0; i < produtos.size(); ++i) {
    if (!LidaPorOCR(produtos[i])) {
      continue;
    }
    for (std::size_t j = 0; j < produtos.size(); ++j) {
      const fds::Extracao& e = produtos[j].Extracao;
      // The counterpart must itself be a readable FDS without OCR doubts; another scan, or a
      // failed reading, can't stand in for the copy.
      if (j != i && !LidaPorOCR(produtos[j]) && e.TipoDocumento == fds::TipoDeDocumento::kFDS &&
          e.FalhaLeitura.empty() && produtos[j].Erro.empty() &&
          MesmaFicha(produtos[i].Extracao, e)) {
        r.emplace(i, j);
        // The first match in list order is enough, as each copy points to one sheet.
        break;
      }
    }
  }
  return r;
}

}  // namespace

std::vector<PedidoAoFornecedor> PedidosAosFornecedores(const std::vector<Produto>& produtos,
                                                       std::string_view hoje, int anos) {
  std::map<std::string, PedidoAoFornecedor> por_chave;
  PedidoAoFornecedor sem_fornecedor;
  const std::set<std::size_t> substituidas = LinhasSubstituidas(produtos);
  const std::map<std::size_t, std::size_t> copias = CopiasDigitalizadas(produtos);
  for (std::size_t i = 0; i < produtos.size(); ++i) {
    // Skipped before the reasons are worked out: the folder already has something better than this
    // line.
    if (substituidas.contains(i) || copias.contains(i)) {
      continue;
    }
    const Produto& p = produtos[i];
    std::vector<MotivoDePedido> motivos = MotivosDePedido(p, hoje, anos);
    if (motivos.empty()) {
      continue;
    }
    const fds::Extracao& e = p.Extracao;
    // A name that came from the file name is left blank, so that the supplier isn't quoted a
    // product name that the sheet doesn't give.
    FichaAPedir ficha{e.Ficheiro, e.NomeComercialDoFicheiro ? "" : e.NomeComercial, e.Versao,
                      e.DataRevisao, std::move(motivos)};
    if (e.Fornecedor.empty()) {
      sem_fornecedor.Fichas.push_back(std::move(ficha));
      continue;
    }
    // Grouping by key puts different spellings with the same key into one request, which shows the
    // first spelling met.
    PedidoAoFornecedor& pedido = por_chave[ChaveDoFornecedor(e.Fornecedor)];
    if (pedido.Fornecedor.empty()) {
      pedido.Fornecedor = e.Fornecedor;
    }
    pedido.Fichas.push_back(std::move(ficha));
  }
  std::vector<PedidoAoFornecedor> pedidos;
  // Requests come out in key order, not in the order of the folder; the sheets with no known
  // supplier go together at the end.
  for (auto& [chave, pedido] : por_chave) {
    pedidos.push_back(std::move(pedido));
  }
  if (!sem_fornecedor.Fichas.empty()) {
    pedidos.push_back(std::move(sem_fornecedor));
  }
  return pedidos;
}

// Refused pairs are returned too, with their flag; callers that need only those in force must
// filter on Recusada.
std::vector<VersaoSubstituida> VersoesSubstituidas(const std::vector<Produto>& produtos) {
  std::vector<VersaoSubstituida> r;
  for (const ParDeRevisoes& par : DecidirExistencias(produtos).Versoes) {
    r.push_back({par.Antiga, par.Nova,
                 DiferencasEntreFichas(produtos[par.Antiga], produtos[par.Nova]), par.Aceite,
                 par.Recusada});
  }
  return r;
}

Json PedidosEmJSON(const std::vector<Produto>& produtos, std::string_view hoje, int anos) {
  auto textos = [](const std::vector<MotivoDePedido>& motivos) {
    Json a = Json::array();
    for (const MotivoDePedido& m : motivos) {
      a.push_back(m.Texto);
    }
    return a;
  };
  const std::vector<VersaoSubstituida> versoes = VersoesSubstituidas(produtos);
  Json fichas = Json::object();
  // The three loops that fill fichas write under the file name, and a later one replaces the
  // earlier text. The order is therefore part of the result: reasons first, then scanned copies,
  // then replaced versions.
  for (const Produto& p : produtos) {
    if (std::vector<MotivoDePedido> m = MotivosDePedido(p, hoje, anos); !m.empty()) {
      fichas[p.Extracao.Ficheiro] = textos(m);
    }
  }
  for (const auto& [copia, original] : CopiasDigitalizadas(produtos)) {
    fichas[produtos[copia].Extracao.Ficheiro] =
        Json::array({"cópia digitalizada de " + produtos[original].Extracao.Ficheiro +
                     ", a mesma versão, que se leu sem OCR: não é preciso pedi-la"});
  }
  // Na tabela dos documentos, a versão antiga diz que a nova está na pasta, em
  // vez de razões para a pedir que os pedidos já não trazem.
  for (const VersaoSubstituida& v : versoes) {
    if (v.Recusada) {
      continue;
    }
    const fds::Extracao& nova = produtos[v.Nova].Extracao;
    // Each part brings its own leading space, so a missing one leaves no gap: version 3.1 of
    // 2022-05-04 gives " 3.1 de 04/05/2022", and with neither the text is empty.
    std::string qual = nova.Versao.empty() ? "" : " " + nova.Versao;
    if (!nova.DataRevisao.empty()) {
      qual += " de " + DataPT(nova.DataRevisao);
    }
    // Antes de aceite, a antiga ainda conta: é só uma proposta.
    fichas[produtos[v.Antiga].Extracao.Ficheiro] =
        Json::array({std::string(v.Aceite ? "" : "proposta como ") + "substituída pela versão" +
                     qual + " (" + nova.Ficheiro + "), que está na pasta: não é preciso pedi-la"});
  }
  Json fornecedores = Json::array();
  for (const PedidoAoFornecedor& pedido : PedidosAosFornecedores(produtos, hoje, anos)) {
    Json lista = Json::array();
    for (const FichaAPedir& f : pedido.Fichas) {
      lista.push_back({{"ficheiro", f.Ficheiro},
                       {"nomeComercial", f.NomeComercial},
                       {"versao", f.Versao},
                       {"dataRevisao", f.DataRevisao},
                       {"motivos", textos(f.Motivos)}});
    }
    fornecedores.push_back({{"fornecedor", pedido.Fornecedor}, {"fichas", std::move(lista)}});
  }
  Json substituidas = Json::array();
  // Refused pairs stay in this list, unlike in fichas, and the two flags let the page tell
  // proposed, accepted and refused apart.
  for (const VersaoSubstituida& v : versoes) {
    substituidas.push_back({{"antiga", produtos[v.Antiga].Extracao.Ficheiro},
                            {"nova", produtos[v.Nova].Extracao.Ficheiro},
                            {"diferencas", v.Diferencas},
                            {"aceite", v.Aceite},
                            {"recusada", v.Recusada}});
  }
  return {{"anos", anos},
          {"fichas", std::move(fichas)},
          {"fornecedores", std::move(fornecedores)},
          {"substituidas", std::move(substituidas)}};
}

}  // namespace kaldro::avaliacao
