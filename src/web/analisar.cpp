// /api/analisar: um PDF da pasta → uma linha de produto, já com as escolhas
// que o utilizador guardou para o mesmo ficheiro na sessão da pasta.
#include <filesystem>

#include "classify/classificacao.h"
#include "comum/texto.h"
#include "fds/extracao.h"
#include "web/handlers.h"
#include "web/pastas.h"
#include "web/produto.h"
#include "web/respostas.h"
#include "web/sessao.h"

namespace kaldro::web {

namespace {

struct PedidoAnalise {
  std::string Pasta;
  std::string Ficheiro;
};

void from_json(const Json& j, PedidoAnalise& p) {
  LerMembro(j, "pasta", p.Pasta);
  LerMembro(j, "ficheiro", p.Ficheiro);
}

// Produto acabado de analisar, com as entradas do utilizador nos valores de partida.
Produto AnalisarFicheiro(const std::filesystem::path& pdf) {
  fds::ResultadoExtracao r = fds::Extrair(pdf);
  Produto p;
  p.Extracao = std::move(r.extracao);
  p.Incluir = true;
  p.Unidade = "ton";
  if (r.erro) {
    p.Erro = r.erro->mensagem;
  } else {
    p.Classificacao = classify::Classificar(p.Extracao);
  }
  return p;
}

}  // namespace

void handleAnalisar(const Definicoes&, const httplib::Request& req, httplib::Response& res) {
  auto pedido = LerJSONOu400<PedidoAnalise>(req, res);
  if (!pedido) {
    return;
  }
  // O nome fica reduzido ao último elemento: um pedido nunca lê fora da pasta.
  std::string nome = UltimoElemento(Aparar(pedido->Ficheiro));
  std::string pasta(Aparar(pedido->Pasta));
  std::vector<Produto> produtos = {AnalisarFicheiro(std::filesystem::path(pasta) / nome)};
  aplicarSessao(pedido->Pasta, produtos);
  Json resposta = Json::object();
  resposta["produto"] = produtos[0];
  EscreverJSON(res, resposta);
}

}  // namespace kaldro::web
