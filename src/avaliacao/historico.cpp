/*
 * Turns the evaluation of a folder's products into history records and measures later evaluations
 * against them. Registering loads the session, evaluates it again, packs the result with the
 * stored identification and hands it to the archive. Comparing opens a record first, then
 * evaluates the current session. Both comparison paths reduce an evaluation to the same list of
 * participating products, so a record and a fresh calculation are judged on equal terms. No state
 * is kept between calls: the folder's session and its archive hold everything.
 */
#include "avaliacao/historico.h"

#include <ctime>
#include <utility>

#include "avaliacao/correcoes.h"
#include "avaliacao/estabelecimento.h"
#include "avaliacao/fichas_revistas.h"
#include "avaliacao/sessao.h"
#include "comum/texto.h"
#include "plataforma/ficheiros.h"
#include "plataforma/sistema.h"

namespace kaldro::avaliacao {

namespace {

// Quando foi feito o último cálculo da pasta: a hora a que a sessão foi escrita.
std::string DataDoCalculo(const std::string& pasta) {
  // The session file's modification time stands in for a stored calculation date, so anything that
  // rewrites the session moves this date. With no time to read, the result is an empty string.
  auto mtime = plataforma::DataModificacao(CaminhoSessao(pasta));
  return mtime ? historico::DataDoRegisto(plataforma::HoraLocal(*mtime)) : "";
}

// Os produtos que participam, como o histórico os guarda e compara.
std::vector<historico::ProdutoAvaliado> ProdutosAvaliados(const AvaliacaoCalculada& avaliacao) {
  std::vector<historico::ProdutoAvaliado> r;
  for (const ProdutoCalculado& calculado : avaliacao.Produtos) {
    // A product without an item took no part in the calculation, so it is left out of the
    // inventory and of the product count taken from it.
    if (!calculado.Item) {
      continue;
    }
    const Produto& p = *calculado.Linha;
    const classify::ItemEntrada& entrada = calculado.Item->Entrada;
    const classify::ItemResultado& item = calculado.Item->Resultado;
    // The values are matched by position, so their order must follow the fields of
    // ProdutoAvaliado.
    r.push_back({p.Extracao.Ficheiro, p.Extracao.NomeComercial, p.Extracao.CASProduto,
                 item.QuantidadeTon, entrada.Categorias, entrada.Parte2Numero, item.QInfAplicavel,
                 item.QSupAplicavel, item.ExcedeInf, item.ExcedeSup, DescreverCorrecoes(p)});
  }
  return r;
}

// O instantâneo dos produtos como o cálculo os deu (resultado com as notas
// como /api/calcular as mostra) e das obrigações do nível.
historico::Avaliacao NovaAvaliacao(const std::vector<Produto>& produtos,
                                   const Identificacao& estabelecimento, std::string nota,
                                   std::string versao) {
  // Level, sums, inventory and obligations all come from this one evaluation, which keeps them
  // consistent with each other inside the record.
  const AvaliacaoCalculada calculada = Avaliar(produtos);
  historico::Avaliacao a;
  a.Versao = std::move(versao);
  a.Nota = std::move(nota);
  a.Incompleta = calculada.Incompleta;
  a.Estabelecimento = estabelecimento;
  a.Inventario = ProdutosAvaliados(calculada);
  a.Obrigacoes = calculada.Obrigacoes;
  a.Resultado = ResultadoDe(calculada);
  // The full product list is stored here, including the products that the inventory above skips.
  a.Produtos = Json(produtos);
  a.IdentidadeDasFichas = true;
  return a;
}

}  // namespace

historico::Situacao SituacaoDe(const AvaliacaoCalculada& avaliacao) {
  historico::Situacao s{avaliacao.Nivel, avaliacao.Somas, ProdutosAvaliados(avaliacao),
                        avaliacao.Incompleta};
  for (const ProdutoCalculado& calculado : avaliacao.Produtos) {
    // Each entry gives the file of the product that repeats a stock, then the name and file of the
    // product that counts for it.
    if (const Produto* conta = calculado.MesmaExistenciaQue) {
      s.MesmasExistencias.push_back({calculado.Linha->Extracao.Ficheiro,
                                     conta->Extracao.NomeComercial, conta->Extracao.Ficheiro});
    }
  }
  return s;
}

std::expected<Registo, Erro> RegistarAvaliacao(const std::string& pasta,
                                               std::string_view nota_pedida,
                                               std::string_view versao) {
  // Trimming comes before counting, so blanks around the note do not use up the limit. A note of
  // exactly kMaximoNota characters is accepted.
  const std::string nota(Aparar(nota_pedida));
  if (std::size_t n = ContarCaracteres(nota); n > historico::kMaximoNota) {
    return std::unexpected(Erro::Invalido("nota longa demais: " + std::to_string(n) +
                                          " caracteres (máximo " +
                                          std::to_string(historico::kMaximoNota) + ")"));
  }
  auto produtos = SessaoParaGerar(pasta, "o registo da avaliação");
  if (!produtos) {
    return std::unexpected(produtos.error());
  }
  historico::Avaliacao avaliacao =
      NovaAvaliacao(*produtos, CarregarEstabelecimento(pasta), nota, std::string(versao));
  // The time is taken once and used for both the archive call and the returned summary, so the two
  // cannot disagree.
  const std::tm agora = plataforma::HoraLocal(std::time(nullptr));
  auto nome = historico::Registar(pasta, avaliacao, agora);
  if (!nome) {
    // O registo que não se escreveu é uma falha do sistema, seja qual for a causa.
    return std::unexpected(Erro::Sistema("avaliação não registada: " + nome.error().mensagem));
  }
  return Registo{*nome,
                 {historico::DataDoRegisto(agora), avaliacao.Versao, avaliacao.Nota,
                  avaliacao.Resultado.Nivel, static_cast<int>(avaliacao.Inventario.size()),
                  avaliacao.Resultado.Somas, avaliacao.Incompleta}};
}

std::expected<historico::AvaliacaoLida, Erro> AbrirAvaliacao(const std::string& pasta,
                                                             std::string_view nome) {
  return historico::Abrir(pasta, nome);
}

std::expected<Comparado, Erro> CompararComRegisto(const std::string& pasta, std::string_view nome) {
  // The record is opened before the session is loaded, so when both fail the caller gets the
  // record's error.
  auto registada = AbrirAvaliacao(pasta, nome);
  if (!registada) {
    return std::unexpected(registada.error());
  }
  auto produtos = SessaoParaGerar(pasta, "a comparação");
  if (!produtos) {
    return std::unexpected(produtos.error());
  }
  const AvaliacaoCalculada atual = Avaliar(*produtos);
  return Comparado{std::string(nome), registada->Resumo, CompararComRegistada(*registada, atual)};
}

modelos::AvaliacaoDeBase BaseDaComunicacao(const std::string& pasta,
                                           const AvaliacaoCalculada& avaliacao) {
  modelos::AvaliacaoDeBase base{DataDoCalculo(pasta), "", ""};
  // Um registo danificado não serve de base: fica o cálculo, por registar.
  auto recente = historico::MaisRecente(pasta);
  // A failed read and an empty history end the same way: the base stays the calculation, dated by
  // the session file.
  if (!recente || !*recente) {
    return base;
  }
  const historico::Registado& registo = **recente;
  // Revised sheets are listed before the comparison, so they are reported whether or not the
  // record becomes the base.
  for (const FichaRevista& f : FichasRevistas(registo.Avaliacao, avaliacao)) {
    base.FichasRevistas.push_back(AlteracaoDaFicha(f).Texto);
  }
  // Uma ficha revista sem alterações que contem não tira o registo de base: o
  // cálculo é o mesmo.
  const historico::Comparacao c =
      historico::Comparar(historico::SituacaoDe(registo.Avaliacao), SituacaoDe(avaliacao));
  // With no changes, the record's date replaces the session's and its path is filled in.
  if (c.Alteracoes.empty()) {
    base.Data = registo.Avaliacao.Resumo.Data;
    base.Registo = historico::RegistoRelativo(registo.Nome);
    return base;
  }
  // When something differs, Data keeps the session's time and the record's date goes to
  // UltimoRegisto.
  base.UltimoRegisto = registo.Avaliacao.Resumo.Data;
  return base;
}

}  // namespace kaldro::avaliacao
