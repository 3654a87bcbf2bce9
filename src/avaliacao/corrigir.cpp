/*
 * Turns a correction request into a corrected product line and keeps that line in the folder's
 * session. The request is decoded and checked first, Corrigir then applies the fields, and only a
 * line it accepts reaches the session. A session that cannot be read or written does not undo the
 * correction: the line still goes back, with a warning beside it.
 */
#include "avaliacao/corrigir.h"

#include <ctime>

#include "avaliacao/estabelecimento.h"
#include "avaliacao/sessao.h"
#include "comum/datas.h"
#include "plataforma/sistema.h"

namespace kaldro::avaliacao {

void from_json(const Json& j, PedidoCorrecao& p) {
  LerMembro(j, "pasta", p.Pasta);
  LerMembro(j, "produto", p.Linha);
  // Os mesmos limites de uma linha no cálculo: o erro nomeia-a como a primeira da lista.
  VerificarProdutos({p.Linha});
  if (auto it = j.find("campos"); it != j.end() && !it->is_null()) {
    try {
      p.Campos = LerCamposEscritos(*it);
    } catch (ErroDeCampo& e) {
      // Puts the outer key in front of the path, so "componentes[0].cas" becomes
      // "campos.componentes[0].cas"; the bare throw passes on the same exception object.
      e.Prefixar("campos");
      throw;
    }
  }
}

namespace {

// A linha no lugar da do mesmo ficheiro na sessão guardada; o aviso quando não
// se pôde guardar.
std::optional<std::string> GuardarNaSessao(const std::string& pasta, const Produto& produto) {
  auto guardados = carregarSessao(pasta);
  // An absent session starts an empty list; any other read error stops here, because writing would
  // replace the stored lines with this one alone.
  if (!guardados && guardados.error().tipo != Erro::Tipo::kAusente) {
    return "A correção não foi guardada na sessão (" + guardados.error().mensagem +
           "): calcule a abrangência para a guardar.";
  }
  std::vector<Produto> produtos = guardados ? std::move(*guardados) : std::vector<Produto>{};
  bool substituido = false;
  for (Produto& g : produtos) {
    if (g.Extracao.Ficheiro == produto.Extracao.Ficheiro) {
      g = produto;
      substituido = true;
    }
  }
  if (!substituido) {
    produtos.push_back(produto);
  }
  if (auto guardada = guardarSessao(pasta, produtos, FormaLista::kLista); !guardada) {
    return AvisoSessaoNaoGuardada(guardada.error());
  }
  return std::nullopt;
}

}  // namespace

CorrecaoFeita CorrigirNaPasta(const PedidoCorrecao& pedido) {
  QuemCorrige quem;
  quem.Autor = CarregarEstabelecimento(pedido.Pasta).Contacto;
  quem.Data = FormatarHora(plataforma::HoraLocal(std::time(nullptr)), kFormatoDataHora);
  CorrecaoFeita feita;
  auto corrigido = Corrigir(pedido.Linha, pedido.Campos, quem);
  if (!corrigido) {
    feita.CamposInvalidos = std::move(corrigido.error());
    return feita;
  }
  feita.Aviso = GuardarNaSessao(pedido.Pasta, *corrigido);
  // The move comes after the save, which still reads *corrigido.
  feita.Linha = std::move(*corrigido);
  return feita;
}

}  // namespace kaldro::avaliacao
