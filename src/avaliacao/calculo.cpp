/*
 * Turns a list of products into the calculation result and its JSON. CalcularEGuardar saves the
 * request through GuardarPedido, then runs Calcular, which calls Avaliar once and copies out of
 * the evaluation what to_json writes. A failed session save does not stop the calculation: it
 * travels beside the result as a warning.
 */
#include "avaliacao/calculo.h"

#include "avaliacao/avaliacao_calculada.h"
#include "avaliacao/estabelecimento.h"
#include "avaliacao/sessao.h"

namespace kaldro::avaliacao {

void to_json(Json& j, const Calculo& c) {
  j = Json::object();
  j["resultado"] = c.resultado;
  j["obrigacoes"] = ListaOuNull(c.obrigacoes);
  // From here on a key exists only when it has something to say, so whoever reads the JSON must
  // take a missing one as "nothing to report".
  if (!c.pontos.empty()) {
    j["pontosAConfirmar"] = c.pontos;
  }
  if (!c.pontos_em_aberto.empty()) {
    j["pontosEmAberto"] = c.pontos_em_aberto;
  }
  if (c.incompleta) {
    const PendenciasDaAvaliacao& p = c.incompleta->pendencias;
    j["incompleta"] = {{"titulo", c.incompleta->titulo},
                       {"texto", c.incompleta->texto},
                       {"semQuantidade", ListaOuNull(p.SemQuantidade)},
                       {"densidadeAssumida", ListaOuNull(p.DensidadeAssumida)},
                       {"porLer", ListaOuNull(p.PorLer)},
                       {"mesmaExistencia", ListaOuNull(p.MesmaExistenciaPorDecidir)},
                       {"versoesPorDecidir", ListaOuNull(p.VersoesPorDecidir)}};
  }
  if (!c.duplicados.empty()) {
    Json& lista = j["duplicados"] = Json::array();
    for (const Duplicado& d : c.duplicados) {
      lista.push_back({{"motivo", d.motivo},
                       {"ficheiros", d.ficheiros},
                       {"contam", d.contam},
                       {"porDecidir", d.por_decidir},
                       {"texto", d.texto}});
    }
  }
  if (c.aviso_sessao) {
    j["avisoSessao"] = *c.aviso_sessao;
  }
}

Calculo Calcular(const std::vector<Produto>& produtos) {
  const AvaliacaoCalculada avaliacao = Avaliar(produtos);
  Calculo c;
  c.resultado = ResultadoDe(avaliacao);
  c.obrigacoes = avaliacao.Obrigacoes;
  c.pontos = avaliacao.PontosDaLeitura;
  c.pontos_em_aberto = avaliacao.PontosEmAberto;
  for (const PossivelDuplicado& g : avaliacao.Duplicados) {
    Duplicado d{
        .motivo = g.Motivo, .por_decidir = g.PorDecidir, .texto = TextoPorDecidir(produtos, g)};
    for (std::size_t i : g.Linhas) {
      d.ficheiros.push_back(produtos[i].Extracao.Ficheiro);
      if (!avaliacao.Produtos[i].MesmaExistenciaQue) {
        d.contam.push_back(produtos[i].Extracao.Ficheiro);
      }
    }
    c.duplicados.push_back(std::move(d));
  }
  if (avaliacao.Incompleta) {
    c.incompleta =
        Incompleta{TituloIncompleta(avaliacao), TextoIncompleta(avaliacao), avaliacao.Pendencias};
  }
  return c;
}

std::expected<void, Erro> GuardarPedido(const PedidoCalculo& pedido) {
  // A failure here does not return early: the establishment fields are still written, and only the
  // session's outcome reaches the caller.
  auto guardada = guardarSessao(pedido.Pasta, pedido.Produtos, pedido.FormaProdutos);
  // Os campos que a página envia são os que mostrou: de um ficheiro danificado,
  // só o que se leu. Fica o ficheiro, até o utilizador guardar a identificação.
  if (pedido.Estabelecimento) {
    (void)GuardarEstabelecimento(pedido.Pasta, *pedido.Estabelecimento, SobreDanificado::kManter);
  }
  return guardada;
}

Calculo CalcularEGuardar(const PedidoCalculo& pedido) {
  // A sessão é guardada antes de calcular: o último cálculo define o que os
  // modelos, o formulário e as análises seguintes vão usar.
  auto guardada = GuardarPedido(pedido);
  // Works from the products in the request, not from the stored session, so the result is the same
  // whether or not the save succeeded.
  Calculo c = Calcular(pedido.Produtos);
  if (!guardada) {
    c.aviso_sessao = AvisoSessaoNaoGuardada(guardada.error());
  }
  return c;
}

}  // namespace kaldro::avaliacao
