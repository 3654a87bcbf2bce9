// Linha de produto: a extração de um PDF, a sua classificação e o que o
// utilizador indicou (armazenagem, quantidade, unidade, densidade, inclusão,
// exclusão pela nota 3, notas). É o que /api/analisar devolve, o que a página
// devolve a /api/calcular e /api/exportar e o que o ficheiro de sessão guarda.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "avaliacao/correcoes.h"
#include "classify/classificacao.h"
#include "comum/identificacao.h"
#include "comum/json.h"
#include "fds/campos.h"
#include "fds/extracao.h"

namespace kaldro::avaliacao {

// Um sítio do estabelecimento onde o produto está guardado («Tanque T-2»), com
// a quantidade que lá está. Uma quantidade nula está por indicar; uma unidade
// vazia é a do produto. Excluir2pc pede a exclusão pela nota 3 só deste local
// (um local que não pode desencadear um acidente grave noutro sítio), com a
// sua própria justificação.
struct LocalArmazenagem {
  std::string Nome;
  std::optional<double> Quantidade;
  std::string Unidade;
  std::string TipoArmazenagem;
  bool Excluir2pc = false;
  std::string Justificacao;
};

// Em JSON os membros da extração ficam no topo do objeto do produto (sem
// chave própria), seguidos dos restantes; "erro", "correcoes" e
// "resumoFicheiro" só aparecem quando não vazios (as sessões de antes não os
// têm). Invariante: Extracao tem o valor de cada correção no seu campo; o valor
// lido está na correção.
struct Produto {
  fds::Extracao Extracao;
  classify::Classificacao Classificacao;
  std::string TipoArmazenagem;
  double Quantidade = 0;
  // O utilizador escreveu a quantidade: um 0 escrito é 0 t, e não uma quantidade
  // por indicar. Invariante: verdadeiro sempre que Quantidade > 0. Em JSON,
  // "quantidadeIndicada" só aparece com a quantidade 0 escrita; sem a chave
  // (também nas sessões de antes), conta como indicada só uma quantidade > 0.
  bool QuantidadeIndicada = false;
  std::string Unidade;
  std::optional<double> DensidadeManual;  // g/cm³; prevalece sobre a extraída quando > 0
  bool Incluir = false;
  bool ExcluirNota3 = false;
  std::string Notas;  // notas e justificação do utilizador
  // O `ficheiro` de outra linha que descreve a mesma existência física (a mesma
  // substância em duas fichas, uma cópia digitalizada): a quantidade conta uma
  // só vez, na linha indicada, e esta fica na lista sem ser somada. Vazio quando
  // a linha conta por si. Quem decide o que conta é avaliacao::Avaliar.
  std::string MesmaExistenciaQue;
  // O utilizador disse que esta ficha, parecida com outra, é uma existência à
  // parte: conta, e deixa de ser um possível duplicado por decidir.
  bool ExistenciaPropria = false;
  // Com dois ou mais locais, a quantidade do produto é a soma das dos locais
  // (ContaPorLocais) e a regra dos 2 % decide-se em cada um; com um só, ou
  // nenhum, a quantidade, a unidade, o tipo de armazenagem e a exclusão acima
  // continuam a ser os do produto (o local dá só o nome). Em JSON, "locais" só
  // aparece quando há locais, e uma sessão de antes lê-se sem eles.
  std::vector<LocalArmazenagem> Locais;
  // Os pontos em aberto desta linha que o utilizador confirmou ter visto na
  // ficha (a chave de cada um, PontoEmAberto::Chave). Em JSON
  // "pontosConfirmados" só aparece quando há algum.
  std::vector<std::string> PontosConfirmados;
  // O `ficheiro` da revisão mais recente da mesma ficha que o utilizador aceitou
  // como substituta desta: a linha fica fora do cálculo (Incluir falso) e diz
  // porquê. Em JSON "substituidaPor" só aparece quando a há.
  std::string SubstituidaPor;
  // O `ficheiro` da revisão mais recente que o utilizador recusou como
  // substituta desta: as duas contam, e o par pode então ser a mesma existência
  // (a pergunta dos possíveis duplicados). Uma revisão ainda mais recente volta
  // a propor a substituição. Em JSON "naoSubstituidaPor" só aparece quando a há.
  std::string NaoSubstituidaPor;
  std::string Erro;                 // texto de uma extração falhada
  std::vector<Correcao> Correcoes;  // no máximo uma por campo
  // O ResumirFicheiro dos bytes de que a extração foi lida; vazio quando não se
  // obteve.
  std::string ResumoFicheiro;
};

// O produto conta pelos seus locais (dois ou mais), e não pela sua quantidade.
bool ContaPorLocais(const Produto& p);

// Locais de um produto num pedido: um parque com muitos tanques e armazéns cabe
// folgadamente; o limite só trava uma lista absurda.
inline constexpr std::size_t kMaximoLocais = 500;

// Classifica a linha pela sua extração (a lida, com as correções), como a
// análise o faz: a classificação proposta e as fontes das entradas da parte 2.
// As escolhas do utilizador sobre a classificação de antes perdem-se (quem as
// quer manter junta-as com FundirClassificacao).
void ClassificarLinha(Produto& p);

// Como uma lista chegou num pedido. Uma lista vazia enviada como [] e uma
// lista enviada como null (ou ausente) guardam-se na sessão como vieram.
enum class FormaLista { kNull, kLista };

// Produtos num pedido: uma pasta real tem dezenas ou centenas de FDS; o limite
// só trava um corpo que custaria gigabytes depois de convertido.
inline constexpr std::size_t kMaximoProdutos = 10000;

// Grandezas que nenhum estabelecimento pode ter, recusadas nos pedidos (e pela
// página, que usa os mesmos valores): são enganos de escrita ou de unidade, e
// entrariam nas somas e nos motivos como números sem sentido.
// - 10 000 000 t de um só produto: 200 vezes o maior limiar superior do anexo
//   I (50 000 t); nenhum parque de armazenagem guarda tanto de uma substância.
// - Densidade fora de (0, fds::kDensidadeMaxima]: a leitura da ficha nunca a
//   dá, por isso só a escreve quem a indica à mão.
inline constexpr double kQuantidadeMaximaTon = 1e7;
using fds::kDensidadeMaxima;

// Caracteres das notas de um produto num pedido: uma justificação da nota 3 ou
// uma observação cabem folgadamente (a página não deixa escrever mais).
inline constexpr std::size_t kMaximoNotas = 5000;

// Corpo de /api/calcular e /api/exportar.
struct PedidoCalculo {
  std::string Pasta;  // pasta dos PDF, onde também vive o ficheiro de sessão
  std::vector<Produto> Produtos;
  FormaLista FormaProdutos = FormaLista::kNull;  // só conta quando Produtos está vazia
  // Membro "estabelecimento", opcional: quando vem, é guardado na pasta como
  // pela rota /api/estabelecimento.
  std::optional<Identificacao> Estabelecimento;
};

// Recusa (ErroDeCampo, com o campo a partir da lista: "produtos[3].quantidade")
// uma quantidade acima de kQuantidadeMaximaTon (convertida em toneladas; a de
// cada local também), uma densidade fora de (0, kDensidadeMaxima] ou textos
// (notas, os dos locais) com mais de kMaximoNotas caracteres.
void VerificarProdutos(const std::vector<Produto>& produtos);

// Membros ausentes ficam com o valor zero; membros desconhecidos são ignorados
// (e por isso não sobrevivem a uma volta leitura → escrita).
// Recusa (ErroDeCampo com o campo, "produtos[3].quantidade") a grandeza que
// nenhum estabelecimento tem e os textos longos demais: os limites de um pedido
// com produtos, abaixo.
void VerificarProdutos(const std::vector<Produto>& produtos);

void to_json(Json& j, const LocalArmazenagem& l);
void from_json(const Json& j, LocalArmazenagem& l);
void to_json(Json& j, const Produto& p);
void from_json(const Json& j, Produto& p);
void to_json(Json& j, const PedidoCalculo& p);
// Lê o pedido; uma quantidade acima de kQuantidadeMaximaTon (convertida em
// toneladas; a de cada local também), uma densidade fora de (0, kDensidadeMaxima],
// notas, nome ou justificação de um local com mais de kMaximoNotas caracteres, ou
// mais de kMaximoLocais locais lançam ErroDeCampo com o campo
// ("produtos[3].quantidade", "produtos[3].locais[1].quantidade").
void from_json(const Json& j, PedidoCalculo& p);

}  // namespace kaldro::avaliacao
