// A mesma existência física descrita por mais de uma ficha (a mesma substância
// de dois fornecedores, uma cópia digitalizada e a original): que fichas o
// podem ser (os possíveis duplicados) e, pelo que o utilizador disse em cada
// linha (MesmaExistenciaQue, ExistenciaPropria), em que linha conta a
// quantidade de cada uma. Não calcula nada: avaliacao::Avaliar tira daqui as
// linhas que não dão item, as notas e os pontos em aberto.
//
// Uma indicação que faria perder uma quantidade não se segue: a referência a
// uma ficha que já não está na lista, a uma linha que não entra no cálculo ou
// a própria linha, e um círculo de linhas que se dizem a mesma umas das outras
// (a primeira do círculo conta). Cada uma fica numa nota.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "avaliacao/pontos_em_aberto.h"
#include "avaliacao/produto.h"

namespace kaldro::avaliacao {

// Fichas que podem descrever a mesma existência, entre as que participam no
// cálculo: as ligadas, umas às outras ou por outra do grupo, pelo mesmo nome
// comercial, o mesmo CAS do produto ou a mesma composição (os mesmos CAS com
// os mesmos teores). Cada linha está no máximo num grupo.
struct PossivelDuplicado {
  // Os motivos que as ligaram, por esta ordem: "o mesmo nome comercial e o
  // mesmo CAS do produto".
  std::string Motivo;
  std::vector<std::size_t> Linhas;  // índices na lista, dois ou mais, por ordem
  // Duas ou mais contam por si e alguma não foi confirmada como existência
  // própria: a mesma quantidade pode estar a ser somada mais de uma vez.
  bool PorDecidir = false;
};

// Duas fichas do mesmo produto (o mesmo nome comercial ou CAS do produto) do
// mesmo fornecedor, com revisões diferentes: a mais antiga é proposta como
// substituída pela mais recente. É uma só pergunta sobre o par: enquanto está
// por decidir, a antiga não entra nos possíveis duplicados; recusada (as duas
// contam), o par pode ser a mesma existência e volta a essa pergunta.
struct ParDeRevisoes {
  std::size_t Antiga = 0;  // índices na lista
  std::size_t Nova = 0;
  bool Aceite = false;    // a antiga fora do cálculo, SubstituidaPor da nova
  bool Recusada = false;  // NaoSubstituidaPor da nova: as duas contam
  // Nem aceite nem recusada, e a antiga conta sem o utilizador ter dito se é a
  // mesma existência que outra (uma sessão de antes podia já o ter dito): aceitar
  // tirava-a do cálculo, e isso pode baixar o nível.
  bool PorDecidir = false;
};

// Invariante: ContaEm tem um elemento por linha; ContaEm[i], quando tem valor,
// é uma linha diferente de i que participa no cálculo e conta por si.
struct Existencias {
  // A linha em que conta a quantidade desta, quando esta participa no cálculo
  // e é a mesma existência que outra; nullopt quando conta por si ou não
  // participa.
  std::vector<std::optional<std::size_t>> ContaEm;
  // "«B» (b.pdf): …", pela ordem das linhas: as quantidades que não se somam
  // e as indicações que não se seguiram, e porquê.
  std::vector<std::string> Notas;
  // Sem as versões antigas de um par por decidir, que se perguntam em Versoes.
  std::vector<PossivelDuplicado> Duplicados;
  // Um par por versão antiga, com a revisão mais recente, pela ordem da antiga.
  std::vector<ParDeRevisoes> Versoes;
};

Existencias DecidirExistencias(const std::vector<Produto>& produtos);

// "«Acetona» (a.pdf)", como as notas e o Inventário nomeiam uma ficha de um
// possível duplicado: o nome sozinho não chega, porque muitas vezes é o mesmo;
// sem nome lido (uma cópia digitalizada), só «a.pdf».
std::string NomeEFicheiro(const Produto& p);

// O ponto em aberto de um grupo por decidir, numa frase ("«Acetona»: 2 fichas
// com o mesmo CAS do produto (a.pdf, b.pdf) — …").
std::string TextoPorDecidir(const std::vector<Produto>& produtos, const PossivelDuplicado& grupo);

inline constexpr std::string_view kChaveVersaoSubstituida = "versão substituída";

// A forma comum de um nome de fornecedor: o mesmo escrito com outras
// maiúsculas, acentos ou espaços é o mesmo.
std::string ChaveDoFornecedor(std::string_view fornecedor);

// Verdadeiro quando `a` é de uma revisão anterior à de `b`: a data de revisão
// menor; com a mesma data (ou sem datas), a versão menor, número a número.
bool RevisaoAnterior(const fds::Extracao& a, const fds::Extracao& b);

// O ponto de um par de versões, numa frase ("«Diluente» (v1.pdf): versão 1.0 de
// 23/03/2020, proposta como substituída por «v2.pdf» (versão 2.0 de …) — …").
std::string TextoDaVersao(const std::vector<Produto>& produtos, const ParDeRevisoes& par);

// Um ponto por par de versões, com a chave kChaveVersaoSubstituida na antiga:
// por resolver enquanto não foi aceite nem recusado; confirmado depois ("fora
// do cálculo: …", "as duas versões contam"). Depois, um ponto por grupo de
// possíveis duplicados, com a chave "possível duplicado" na primeira ficha do
// grupo: por resolver enquanto está por decidir; confirmado depois, com o que o
// utilizador decidiu no detalhe ("a mesma existência: conta a quantidade de «A»
// (a.pdf)", "existências diferentes").
std::vector<PontoEmAberto> PontosDaExistencia(const std::vector<Produto>& produtos,
                                              const Existencias& existencias);

}  // namespace kaldro::avaliacao
