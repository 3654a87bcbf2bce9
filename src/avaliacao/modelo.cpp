#include "avaliacao/modelo.h"

#include <ctime>

#include "avaliacao/avaliacao_calculada.h"
#include "avaliacao/configuracao.h"
#include "avaliacao/estabelecimento.h"
#include "avaliacao/historico.h"
#include "avaliacao/itens.h"
#include "avaliacao/revisoes.h"
#include "avaliacao/sessao.h"
#include "comum/datas.h"
#include "comum/numeros.h"
#include "comum/texto.h"
#include "modelos/modelos.h"
#include "plataforma/sistema.h"

namespace kaldro::avaliacao {

namespace {

// A quantidade como o cálculo a conta, em toneladas, e a escrita pelo
// utilizador ao lado quando vem noutra unidade: "33,8 t (40 000 l)". Vazia sem
// quantidade positiva. Um produto repartido dá o total de todos os seus locais
// e cada local como foi escrito: "41,2 t (Tanque T-2: 40 ton; Armazém B: 1 200 kg)".
std::string QuantidadeEmToneladas(const ProdutoCalculado& calculado) {
  const Produto& p = *calculado.Linha;
  if (ContaPorLocais(p)) {
    std::vector<std::string> locais;
    for (std::size_t k = 0; k < p.Locais.size(); ++k) {
      const LocalArmazenagem& l = p.Locais[k];
      locais.push_back(NomeDoLocal(l, k + 1) + ": " +
                       (l.Quantidade ? NumeroPT(*l.Quantidade) + " " + UnidadeDoLocal(p, l)
                                     : std::string("por indicar")));
    }
    return NumeroSignificativosPT(QuantidadeTotalTon(calculado), 6) + " t (" +
           Juntar(locais, "; ") + ")";
  }
  if (p.Quantidade <= 0) {
    return "";
  }
  std::string r = NumeroSignificativosPT(calculado.Item->Resultado.QuantidadeTon, 6) + " t";
  if (p.Unidade != "ton") {
    r += " (" + NumeroPT(p.Quantidade) + " " + p.Unidade + ")";
  }
  return r;
}

}  // namespace

modelos::ProdutoResumo Resumir(const ProdutoCalculado& calculado) {
  const Produto& p = *calculado.Linha;
  modelos::ProdutoResumo r;
  r.Nome = p.Extracao.NomeComercial;
  r.Ficheiro = p.Extracao.Ficheiro;
  r.CAS = p.Extracao.CASProduto;
  r.FrasesH = Juntar(p.Extracao.FrasesH, ", ");
  std::vector<std::string> categorias;
  for (const classify::Atribuicao& a : p.Classificacao.Atribuicoes) {
    if (a.Ativa) {
      categorias.push_back(a.Codigo);
    }
  }
  r.Categorias = Juntar(categorias, ", ");
  // Todas as entradas ativas, embora o cálculo use só a de menor limiar: o
  // documento mostra o que o utilizador confirmou.
  std::vector<std::string> parte2;
  for (const classify::CandidatoParte2& c : p.Classificacao.Parte2) {
    if (c.Ativa) {
      parte2.push_back(c.Numero);
    }
  }
  r.Parte2 = Juntar(parte2, ", ");
  r.Quantidade = QuantidadeEmToneladas(calculado);
  r.Armazenagem = p.TipoArmazenagem;
  r.EstadoFisico = p.Extracao.EstadoFisico;
  return r;
}

std::vector<modelos::PedidoDeFichas> PedidosDaCarta(const std::vector<Produto>& produtos,
                                                    std::string_view hoje, int anos) {
  std::vector<modelos::PedidoDeFichas> r;
  for (const PedidoAoFornecedor& pedido : PedidosAosFornecedores(produtos, hoje, anos)) {
    modelos::PedidoDeFichas carta{pedido.Fornecedor, {}};
    for (const FichaAPedir& f : pedido.Fichas) {
      carta.Fichas.push_back({f.Ficheiro, f.NomeComercial, f.Versao, DataPT(f.DataRevisao),
                              TextoDosMotivos(f.Motivos)});
    }
    r.push_back(std::move(carta));
  }
  return r;
}

namespace {

// Os dados de um modelo: o nível, os motivos e as somas da avaliação, e um
// resumo de cada produto que participa no cálculo.
modelos::DadosModelo MontarDadosModelo(const std::string& pasta,
                                       const AvaliacaoCalculada& avaliacao,
                                       const Assinatura& assinatura) {
  modelos::DadosModelo dados;
  dados.Estabelecimento = CarregarEstabelecimento(pasta);
  dados.Data = DataPorExtenso(plataforma::HoraLocal(std::time(nullptr)));
  dados.Versao = assinatura.versao;
  dados.Contacto = assinatura.contacto;
  dados.Nivel = avaliacao.Nivel;
  dados.Motivos = avaliacao.Motivos;
  dados.Incompleta = TextoIncompleta(avaliacao);
  dados.Somas = avaliacao.Somas;
  for (const ProdutoCalculado& p : avaliacao.Produtos) {
    if (p.Item) {
      dados.Produtos.push_back(Resumir(p));
    }
  }
  return dados;
}

}  // namespace

std::expected<docxw::Doc, Erro> GerarModelo(const modelos::TipoModelo& modelo,
                                            const std::string& pasta,
                                            const Assinatura& assinatura) {
  auto produtos = SessaoParaGerar(pasta, "os modelos");
  if (!produtos) {
    return std::unexpected(produtos.error());
  }
  const AvaliacaoCalculada avaliacao = Avaliar(*produtos);
  modelos::DadosModelo dados = MontarDadosModelo(pasta, avaliacao, assinatura);
  // Todas as linhas, e não só as que contam: uma ficha ilegível ou fora do
  // cálculo também se pede de novo.
  dados.Pedidos = PedidosDaCarta(
      *produtos, FormatarHora(plataforma::HoraLocal(std::time(nullptr)), kFormatoData),
      AnosFichaAntiga());
  // Só os modelos que dizem em que avaliação assentam leem o histórico.
  if (modelo.base == modelos::DizABase::kSim) {
    dados.Base = BaseDaComunicacao(pasta, avaliacao);
  }
  return modelos::Gerar(modelo, dados);
}

}  // namespace kaldro::avaliacao
