// Edição em bloco: o mesmo tipo de armazenagem, a mesma unidade, a inclusão no
// cálculo ou o mesmo local postos de uma vez nas linhas escolhidas, e a
// reposição do que elas tinham antes (um nível de desfazer). A lista inteira
// vem no pedido, como no cálculo, e sai com as linhas mudadas; a sessão da
// pasta é escrita uma só vez. Quem guarda o que desfazer é quem pede: a
// resposta traz o que cada linha mudada tinha, e esse registo, devolvido, repõe-no.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "avaliacao/produto.h"
#include "base/erro.h"
#include "comum/json.h"

namespace kaldro::avaliacao {

// O que pôr em todas as linhas escolhidas; um membro ausente não muda. Local
// vazio tira o local (uma linha com vários locais não se muda: ficaria com um).
struct AlteracaoEmBloco {
  std::optional<std::string> TipoArmazenagem;
  std::optional<std::string> Unidade;
  std::optional<bool> Incluir;
  std::optional<std::string> Local;
};

// O que uma linha tinha antes de uma edição em bloco, só nos membros que a
// edição mudou. Num produto repartido, a unidade e o tipo mudam também nos
// locais, e por isso os locais também se guardam.
struct ValoresAnteriores {
  std::string Ficheiro;
  std::optional<std::string> TipoArmazenagem;
  std::optional<std::string> Unidade;
  std::optional<bool> Incluir;
  std::optional<std::vector<LocalArmazenagem>> Locais;
};

// Corpo de /api/editar-em-bloco: ou Alteracao com os Ficheiros escolhidos, ou
// Repor com os valores que uma edição anterior devolveu.
struct PedidoEdicao {
  std::string Pasta;
  std::vector<Produto> Produtos;
  std::vector<std::string> Ficheiros;
  std::optional<AlteracaoEmBloco> Alteracao;
  std::vector<ValoresAnteriores> Repor;
};

struct EdicaoEmBloco {
  std::vector<Produto> Produtos;            // a lista inteira, pela ordem do pedido
  std::vector<std::string> Alterados;       // ficheiros das linhas que mudaram, pela ordem
  std::vector<ValoresAnteriores> Desfazer;  // o que repõe esta edição; vazio numa reposição
  std::vector<std::string> Ignorados;      // "nome: razão" das escolhidas que ficaram como estavam
  std::optional<std::string> AvisoSessao;  // a sessão não se guardou (AvisoSessaoNaoGuardada)
};

// Aplica o pedido às linhas e guarda-as como sessão da pasta (uma escrita).
// Uma linha escolhida é a que tem o `ficheiro` na lista; várias linhas com o
// mesmo ficheiro mudam todas, e repõem-se pela mesma ordem. Erro kInvalido,
// sem mudar nem escrever nada: sem alteração nem reposição, alteração vazia,
// unidade ou tipo de armazenagem fora das listas do anexo I, ou uma quantidade
// que na nova unidade passa de kQuantidadeMaximaTon.
std::expected<EdicaoEmBloco, Erro> EditarEmBloco(PedidoEdicao pedido);

// Os máximos de um pedido: ficheiros escolhidos e valores a repor, como os produtos.
void from_json(const Json& j, PedidoEdicao& p);
void to_json(Json& j, const ValoresAnteriores& v);
void from_json(const Json& j, ValoresAnteriores& v);
void to_json(Json& j, const EdicaoEmBloco& e);

}  // namespace kaldro::avaliacao
