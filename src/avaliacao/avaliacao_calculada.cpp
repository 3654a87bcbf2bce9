#include "avaliacao/avaliacao_calculada.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

#include "anexo1/anexo1.h"
#include "avaliacao/itens.h"
#include "avaliacao/pontos_leitura.h"
#include "comum/numeros.h"
#include "comum/texto.h"
#include "modelos/modelos.h"

namespace kaldro::avaliacao {

namespace {

bool EmVolume(std::string_view unidade) {
  auto u = anexo1::UnidadePorNome(unidade);
  return u && !u->Massa;
}

bool QuantidadeEmFalta(const Produto& p) {
  if (ContaPorLocais(p)) {
    return std::any_of(p.Locais.begin(), p.Locais.end(), [](const LocalArmazenagem& l) {
      return !l.Quantidade || !std::isfinite(*l.Quantidade) || *l.Quantidade < 0;
    });
  }
  // As mesmas condições em que a montagem avisa que contou 0 t: um 0 escrito
  // pelo utilizador é uma quantidade.
  return !std::isfinite(p.Quantidade) || p.Quantidade < 0 ||
         (p.Quantidade == 0 && !p.QuantidadeIndicada);
}

bool AlgumaEmVolume(const Produto& p) {
  if (ContaPorLocais(p)) {
    return std::any_of(p.Locais.begin(), p.Locais.end(),
                       [&](const LocalArmazenagem& l) { return EmVolume(UnidadeDoLocal(p, l)); });
  }
  return EmVolume(p.Unidade);
}

PendenciasDaAvaliacao ReunirPendencias(const std::vector<Produto>& produtos,
                                       const std::vector<bool>& noutra_linha) {
  PendenciasDaAvaliacao r;
  for (std::size_t i = 0; i < produtos.size(); ++i) {
    const Produto& p = produtos[i];
    if (p.Incluir && !p.Extracao.FalhaLeitura.empty()) {
      r.PorLer.push_back(p.Extracao.Ficheiro);
    }
    // Uma linha que é a mesma existência que outra não conta: a sua quantidade
    // em falta não falta a ninguém.
    if (!ParticipaNoCalculo(p) || noutra_linha[i]) {
      continue;
    }
    if (QuantidadeEmFalta(p)) {
      r.SemQuantidade.push_back(p.Extracao.NomeComercial);
    } else if (AlgumaEmVolume(p) && !DensidadeEfetiva(p)) {
      r.DensidadeAssumida.push_back(p.Extracao.NomeComercial);
    }
  }
  return r;
}

// O que falta para o nível ser um veredicto, linha a linha, com as mesmas
// condições das pendências: nunca se confirma, resolve-se indicando-o.
std::vector<PontoEmAberto> PontosDoQueFalta(const std::vector<Produto>& produtos,
                                            const std::vector<bool>& noutra_linha) {
  std::vector<PontoEmAberto> r;
  for (std::size_t i = 0; i < produtos.size(); ++i) {
    const Produto& p = produtos[i];
    const std::string& ficheiro = p.Extracao.Ficheiro;
    // Também o que ficou fora do cálculo: o utilizador pode tê-lo tirado por não
    // se ler, e o nível continua a não o cobrir.
    const std::string& falha = p.Extracao.FalhaLeitura.empty() ? p.Erro : p.Extracao.FalhaLeitura;
    if (!falha.empty()) {
      r.push_back({ficheiro, "ficha por ler",
                   "«" + ficheiro + "»: documento que não foi possível ler (" + falha +
                       ") — o nível não o cobre."});
    }
    if (!ParticipaNoCalculo(p) || noutra_linha[i]) {
      continue;
    }
    if (QuantidadeEmFalta(p)) {
      r.push_back({ficheiro, "sem quantidade",
                   NomeDe(p) + ": produto Seveso sem quantidade — contado como 0 t."});
    } else if (AlgumaEmVolume(p) && !DensidadeEfetiva(p)) {
      r.push_back({ficheiro, "densidade assumida",
                   NomeDe(p) + ": volume sem densidade — convertido com 1,0 g/cm³ (1 l = 1 kg)."});
    }
  }
  return r;
}

// "1 produto Seveso sem quantidade", "2 produtos Seveso sem quantidade".
std::string Contagem(std::size_t n, std::string_view um, std::string_view varios) {
  return InteiroPT(static_cast<long long>(n)) + " " + std::string(n == 1 ? um : varios);
}

std::vector<std::string> PartesDoTitulo(const PendenciasDaAvaliacao& p) {
  std::vector<std::string> partes;
  if (!p.SemQuantidade.empty()) {
    partes.push_back(Contagem(p.SemQuantidade.size(), "produto Seveso sem quantidade",
                              "produtos Seveso sem quantidade"));
  }
  if (!p.DensidadeAssumida.empty()) {
    partes.push_back(Contagem(p.DensidadeAssumida.size(),
                              "produto com a densidade assumida como 1,0",
                              "produtos com a densidade assumida como 1,0"));
  }
  if (!p.PorLer.empty()) {
    partes.push_back(Contagem(p.PorLer.size(), "ficha por ler", "fichas por ler"));
  }
  if (!p.MesmaExistenciaPorDecidir.empty()) {
    partes.push_back(Contagem(p.MesmaExistenciaPorDecidir.size(),
                              "ficha que pode ser a mesma existência que outra",
                              "fichas que podem ser a mesma existência"));
  }
  if (!p.VersoesPorDecidir.empty()) {
    partes.push_back(Contagem(p.VersoesPorDecidir.size(), "versão antiga proposta como substituída",
                              "versões antigas propostas como substituídas"));
  }
  return partes;
}

// Os locais do produto passam para o seu resultado, com os avisos da regra dos
// 2 % de cada um. O aviso de que o produto inteiro é elegível sai: num produto
// repartido a exclusão assinala-se em cada local, e os avisos deles já o dizem.
void JuntarLocais(LocaisDoItem&& locais, classify::ItemResultado& resultado) {
  if (locais.locais.empty()) {
    return;
  }
  const std::string elegivel =
      classify::DecidirNota3(resultado.QuantidadeTon, resultado.QInfAplicavel, false, "",
                             "no produto")
          .Aviso;
  std::erase(resultado.Avisos, elegivel);
  resultado.Avisos.insert(resultado.Avisos.end(), std::make_move_iterator(locais.avisos.begin()),
                          std::make_move_iterator(locais.avisos.end()));
  resultado.Locais = std::move(locais.locais);
}

int OrdemDoNivel(const std::string& nivel) {
  if (nivel == classify::kNivelSuperior) {
    return 2;
  }
  return nivel == classify::kNivelInferior ? 1 : 0;
}

// Escolhas de uma ficha por grupo que vale a pena provar uma a uma; acima
// disto tiram-se todas as fichas dos grupos.
constexpr std::size_t kMaximoEscolhas = 64;

// O nível mais baixo a que a decisão dos possíveis duplicados e das versões
// substituídas pode levar (`grupos` com os índices dos itens de cada um, e
// `substituidos` os itens das versões antigas por decidir): sendo a mesma
// existência, uma só das fichas de cada grupo continua a contar; aceite, a
// versão antiga sai. Tirar um item nunca sobe o nível, por isso as antigas
// saem sempre e basta provar cada escolha de uma ficha por grupo; com escolhas
// demais, sem nenhuma delas, o que dá um nível igual ou mais baixo.
std::string NivelMaisBaixo(const std::vector<classify::ItemEntrada>& itens,
                           const std::vector<std::vector<std::size_t>>& grupos,
                           const std::vector<std::size_t>& substituidos, const std::string& nivel) {
  std::size_t escolhas = 1;
  for (const auto& g : grupos) {
    escolhas = escolhas > kMaximoEscolhas ? escolhas : escolhas * g.size();
  }
  const bool provar = escolhas <= kMaximoEscolhas;
  std::string mais_baixo = nivel;
  std::vector<std::size_t> escolha(grupos.size(), 0);
  for (std::size_t n = 0; n < (provar ? escolhas : 1); ++n) {
    std::vector<bool> fora(itens.size(), false);
    for (std::size_t i : substituidos) {
      fora[i] = true;
    }
    for (std::size_t k = 0; k < grupos.size(); ++k) {
      for (std::size_t j = 0; j < grupos[k].size(); ++j) {
        fora[grupos[k][j]] = !provar || j != escolha[k];
      }
    }
    std::vector<classify::ItemEntrada> restantes;
    for (std::size_t i = 0; i < itens.size(); ++i) {
      if (!fora[i]) {
        restantes.push_back(itens[i]);
      }
    }
    std::string outro = classify::Calcular(restantes).Nivel;
    if (OrdemDoNivel(outro) < OrdemDoNivel(mais_baixo)) {
      mais_baixo = std::move(outro);
    }
    // A escolha seguinte, como um contador em que cada grupo é um algarismo.
    for (std::size_t k = 0; k < grupos.size() && ++escolha[k] == grupos[k].size(); ++k) {
      escolha[k] = 0;
    }
  }
  return mais_baixo;
}

}  // namespace

AvaliacaoCalculada Avaliar(const std::vector<Produto>& produtos) {
  Existencias existencias = DecidirExistencias(produtos);
  std::vector<bool> noutra_linha(produtos.size());
  for (std::size_t i = 0; i < produtos.size(); ++i) {
    noutra_linha[i] = existencias.ContaEm[i].has_value();
  }
  ItensMontados montados = MontarItens(produtos, noutra_linha);
  classify::ResultadoEstabelecimento resultado = classify::Calcular(montados.itens);
  assert(montados.itens.size() == resultado.Itens.size());

  AvaliacaoCalculada a;
  a.Produtos.reserve(produtos.size());
  // O único sítio onde um produto reencontra o seu item: a montagem dá um item
  // por produto que participa, pela ordem dos produtos, e o cálculo um
  // resultado por item, pela mesma ordem.
  std::vector<std::optional<std::size_t>> item_da_linha(produtos.size());
  std::size_t k = 0;
  for (std::size_t i = 0; i < produtos.size(); ++i) {
    if (ParticipaNoCalculo(produtos[i]) && !noutra_linha[i]) {
      item_da_linha[i] = k++;
    }
  }

  // Os possíveis duplicados por decidir só tornam a avaliação incompleta
  // quando decidi-los pode mudar o nível.
  std::vector<std::vector<std::size_t>> grupos_por_decidir;
  std::vector<std::string> ficheiros_por_decidir;
  for (const PossivelDuplicado& g : existencias.Duplicados) {
    if (!g.PorDecidir) {
      continue;
    }
    std::vector<std::size_t> itens_do_grupo;
    for (std::size_t i : g.Linhas) {
      if (item_da_linha[i]) {
        itens_do_grupo.push_back(*item_da_linha[i]);
        ficheiros_por_decidir.push_back(produtos[i].Extracao.Ficheiro);
      }
    }
    grupos_por_decidir.push_back(std::move(itens_do_grupo));
    existencias.Notas.push_back("Ponto em aberto: " + TextoPorDecidir(produtos, g));
  }
  std::vector<std::size_t> versoes_por_decidir;
  std::vector<std::string> ficheiros_das_versoes;
  for (const ParDeRevisoes& par : existencias.Versoes) {
    if (par.PorDecidir && item_da_linha[par.Antiga]) {
      versoes_por_decidir.push_back(*item_da_linha[par.Antiga]);
      ficheiros_das_versoes.push_back(produtos[par.Antiga].Extracao.Ficheiro);
      existencias.Notas.push_back("Ponto em aberto: " + TextoDaVersao(produtos, par));
    }
  }
  auto baixa = [&](const std::vector<std::vector<std::size_t>>& grupos,
                   const std::vector<std::size_t>& substituidos) {
    return (!grupos.empty() || !substituidos.empty()) &&
           NivelMaisBaixo(montados.itens, grupos, substituidos, resultado.Nivel) != resultado.Nivel;
  };
  // As duas decisões juntas podem baixar o nível sem nenhuma o baixar sozinha:
  // então ficam as duas por decidir.
  const bool decisoes_baixam = baixa(grupos_por_decidir, versoes_por_decidir);
  const bool so_duplicados = decisoes_baixam && baixa(grupos_por_decidir, {});
  const bool so_versoes = decisoes_baixam && baixa({}, versoes_por_decidir);
  const bool duplicados_baixam = so_duplicados || (decisoes_baixam && !so_versoes);
  const bool versoes_baixam = so_versoes || (decisoes_baixam && !so_duplicados);

  for (std::size_t i = 0; i < produtos.size(); ++i) {
    ProdutoCalculado calculado{.Linha = &produtos[i]};
    if (const auto j = item_da_linha[i]) {
      JuntarLocais(std::move(montados.locais[*j]), resultado.Itens[*j]);
      calculado.Item = ItemCalculado{std::move(montados.itens[*j]), std::move(resultado.Itens[*j])};
    }
    if (const auto j = existencias.ContaEm[i]) {
      calculado.MesmaExistenciaQue = &produtos[*j];
    }
    a.Produtos.push_back(std::move(calculado));
  }
  a.Somas = std::move(resultado.Somas);
  a.DiretosInf = std::move(resultado.DiretosInf);
  a.DiretosSup = std::move(resultado.DiretosSup);
  a.Agregados = std::move(resultado.Agregados);
  a.Nivel = std::move(resultado.Nivel);
  a.Motivos = std::move(resultado.Motivos);
  a.AvisosDaMontagem = std::move(montados.avisos);
  std::vector<PontoEmAberto> pontos_da_existencia = PontosDaExistencia(produtos, existencias);
  a.Duplicados = std::move(existencias.Duplicados);
  a.NotasDaExistencia = std::move(existencias.Notas);
  a.NotasDoCalculo = std::move(resultado.Notas);
  a.Obrigacoes = modelos::ObrigacoesComModelos(a.Nivel);
  a.PontosDaLeitura = avaliacao::PontosDaLeitura(produtos);
  a.Pendencias = ReunirPendencias(produtos, noutra_linha);
  if (duplicados_baixam) {
    a.Pendencias.MesmaExistenciaPorDecidir = std::move(ficheiros_por_decidir);
  }
  if (versoes_baixam) {
    a.Pendencias.VersoesPorDecidir = std::move(ficheiros_das_versoes);
  }
  a.PontosEmAberto = PontosDoQueFalta(produtos, noutra_linha);
  for (PontoEmAberto& ponto : pontos_da_existencia) {
    a.PontosEmAberto.push_back(std::move(ponto));
  }
  for (PontoEmAberto& ponto : ReunirPontosEmAberto(produtos, a.Somas)) {
    a.PontosEmAberto.push_back(std::move(ponto));
  }
  const bool so_sobe = !a.Pendencias.SemQuantidade.empty() || !a.Pendencias.PorLer.empty();
  a.Incompleta = !a.Pendencias.DensidadeAssumida.empty() ||
                 (so_sobe && a.Nivel != classify::kNivelSuperior) || decisoes_baixam;
  return a;
}

std::string TituloIncompleta(const AvaliacaoCalculada& a) {
  if (!a.Incompleta) {
    return "";
  }
  return "Avaliação incompleta: " + Juntar(PartesDoTitulo(a.Pendencias), ", ");
}

std::string TextoIncompleta(const AvaliacaoCalculada& a) {
  if (!a.Incompleta) {
    return "";
  }
  const PendenciasDaAvaliacao& p = a.Pendencias;
  std::vector<std::string> listas;
  if (!p.SemQuantidade.empty()) {
    listas.push_back("sem quantidade: " + Juntar(p.SemQuantidade, ", "));
  }
  if (!p.DensidadeAssumida.empty()) {
    listas.push_back("densidade assumida: " + Juntar(p.DensidadeAssumida, ", "));
  }
  if (!p.PorLer.empty()) {
    listas.push_back("por ler: " + Juntar(p.PorLer, ", "));
  }
  if (!p.MesmaExistenciaPorDecidir.empty()) {
    listas.push_back("talvez a mesma existência: " + Juntar(p.MesmaExistenciaPorDecidir, ", "));
  }
  if (!p.VersoesPorDecidir.empty()) {
    listas.push_back("talvez substituída por uma versão mais recente: " +
                     Juntar(p.VersoesPorDecidir, ", "));
  }
  return TituloIncompleta(a) + " (" + Juntar(listas, "; ") +
         "). Com o que é conhecido, o nível seria «" + a.Nivel + "».";
}

std::optional<std::string> RazaoDeNaoContar(const ProdutoCalculado& p) {
  if (p.Item) {
    const classify::ItemResultado& r = p.Item->Resultado;
    // Os mesmos dois casos em que classify::Calcular deixa o item fora da
    // comparação e das somas.
    if (p.Item->Entrada.ExcluirNota3 && r.Regra2pc) {
      return "nota 3 (2 %)";
    }
    if (r.QInfAplicavel == 0 && r.QSupAplicavel == 0) {
      return "sem categoria ativa";
    }
    const auto excluido = [](const classify::LocalResultado& l) { return l.Excluido; };
    const auto fica_de_fora = [](const classify::LocalResultado& l) {
      return l.Excluido || !(l.QuantidadeTon > 0);
    };
    if (std::any_of(r.Locais.begin(), r.Locais.end(), excluido) &&
        std::all_of(r.Locais.begin(), r.Locais.end(), fica_de_fora)) {
      return "nota 3 (2 %) em todos os locais";
    }
    return std::nullopt;
  }
  if (p.MesmaExistenciaQue) {
    return "mesma existência que " + NomeEFicheiro(*p.MesmaExistenciaQue);
  }
  const Produto& linha = *p.Linha;
  if (!linha.Extracao.FalhaLeitura.empty()) {
    return "ficha por ler";
  }
  if (linha.Extracao.TipoDocumento == fds::TipoDeDocumento::kOutro) {
    return "não é uma FDS";
  }
  if (!linha.Incluir && !linha.SubstituidaPor.empty()) {
    return "substituída pela revisão mais recente (" + linha.SubstituidaPor + ")";
  }
  if (!linha.Classificacao.EhSeveso) {
    return "não é Seveso";
  }
  return "excluído pelo utilizador";
}

double QuantidadeTotalTon(const ProdutoCalculado& p) {
  if (!p.Item) {
    return 0;
  }
  const classify::ItemResultado& r = p.Item->Resultado;
  if (r.Locais.empty()) {
    return r.QuantidadeTon;
  }
  double total = 0;
  for (const classify::LocalResultado& l : r.Locais) {
    total += l.QuantidadeTon;
  }
  return total;
}

std::vector<std::string> Notas(const AvaliacaoCalculada& a) {
  std::vector<std::string> notas = a.AvisosDaMontagem;
  notas.insert(notas.end(), a.NotasDaExistencia.begin(), a.NotasDaExistencia.end());
  notas.insert(notas.end(), a.NotasDoCalculo.begin(), a.NotasDoCalculo.end());
  return notas;
}

classify::ResultadoEstabelecimento ResultadoDe(const AvaliacaoCalculada& a) {
  classify::ResultadoEstabelecimento r;
  for (const ProdutoCalculado& p : a.Produtos) {
    if (p.Item) {
      r.Itens.push_back(p.Item->Resultado);
    }
  }
  r.Somas = a.Somas;
  r.DiretosInf = a.DiretosInf;
  r.DiretosSup = a.DiretosSup;
  r.Agregados = a.Agregados;
  r.Nivel = a.Nivel;
  r.Motivos = a.Motivos;
  r.Notas = Notas(a);
  return r;
}

}  // namespace kaldro::avaliacao
