// /api/calcular: guarda os produtos como sessão da pasta, calcula o nível do
// estabelecimento e devolve-o com as obrigações do operador. /api/simular faz
// o mesmo cálculo sem tocar na sessão: a página usa-o para ver o nível que
// resultaria de uma escolha por confirmar feita ao contrário.
#include "classify/calculo.h"
#include "classify/obrigacoes.h"
#include "web/handlers.h"
#include "avaliacao/estabelecimento.h"
#include "avaliacao/itens.h"
#include "avaliacao/pasta.h"
#include "avaliacao/produto.h"
#include "web/respostas.h"
#include "avaliacao/sessao.h"

namespace kaldro::web {

namespace {

// Resultado e obrigações dos produtos; as notas do resultado começam pelos
// avisos da montagem dos itens.
Json CalcularResposta(const std::vector<Produto>& produtos) {
  ItensMontados montados = MontarItens(produtos);
  classify::ResultadoEstabelecimento resultado = classify::Calcular(montados.itens);
  std::vector<std::string> notas = std::move(montados.avisos);
  notas.insert(notas.end(), resultado.Notas.begin(), resultado.Notas.end());
  resultado.Notas = std::move(notas);

  Json resposta = Json::object();
  resposta["resultado"] = resultado;
  resposta["obrigacoes"] = ListaOuNull(classify::Obrigacoes(resultado.Nivel));
  return resposta;
}

}  // namespace

void handleCalcular(const Definicoes&, const httplib::Request& req, httplib::Response& res) {
  auto pedido = LerJSONOu400<PedidoCalculo>(req, res);
  if (!pedido) {
    return;
  }
  auto pasta = VerificarPasta(pedido->Pasta);
  if (!pasta) {
    EscreverErroTexto(res, 400, pasta.error().mensagem);
    return;
  }
  pedido->Pasta = *pasta;
  // A sessão é guardada antes de calcular: o último cálculo define o que os
  // modelos, o formulário e as análises seguintes vão usar.
  auto guardada = guardarSessao(pedido->Pasta, pedido->Produtos, pedido->FormaProdutos);
  // A identificação enviada com o pedido é guardada como pela sua rota; o
  // cálculo não depende dela, por isso uma falha ao guardá-la não o impede.
  if (pedido->Estabelecimento) {
    (void)GuardarEstabelecimento(pedido->Pasta, *pedido->Estabelecimento);
  }
  Json resposta = CalcularResposta(pedido->Produtos);
  // Uma sessão não guardada não falha o cálculo, mas tem de ser dita: os
  // modelos e o formulário seriam feitos da sessão anterior.
  if (!guardada) {
    resposta["avisoSessao"] = AvisoSessaoNaoGuardada(guardada.error());
  }
  EscreverJSON(res, resposta);
}

void handleSimular(const Definicoes&, const httplib::Request& req, httplib::Response& res) {
  auto pedido = LerJSONOu400<PedidoCalculo>(req, res);
  if (!pedido) {
    return;
  }
  EscreverJSON(res, CalcularResposta(pedido->Produtos));
}

}  // namespace kaldro::web
