// O que uma tabela de existências diz, linha a linha: onde estão os títulos
// das colunas, que coluna é o nome do produto, o CAS, a quantidade, a unidade,
// o local e o tipo de armazenagem (proposto a partir dos títulos, corrigível
// por quem importa), e cada linha de produto lida com essas colunas. Não sabe
// nada dos produtos analisados: a correspondência é de avaliacao/importacao.h.
#pragma once

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/erro.h"
#include "comum/json.h"
#include "existencias/tabela.h"

namespace kaldro::existencias {

// A linha dos títulos (1, 2, … como na folha) e a coluna (0, 1, …) de cada
// campo, ausente quando a lista não o tem. Invariante de um mapeamento
// verificado: tem a quantidade e o nome ou o CAS, e nenhuma coluna serve dois campos.
struct Mapeamento {
  std::size_t cabecalho = 0;
  std::optional<std::size_t> nome;
  std::optional<std::size_t> cas;
  std::optional<std::size_t> quantidade;
  std::optional<std::size_t> unidade;
  std::optional<std::size_t> local;
  std::optional<std::size_t> tipo;

  bool operator==(const Mapeamento&) const = default;
};

// {"cabecalho", "nome", "cas", "quantidade", "unidade", "local", "tipo"}: a
// linha dos títulos (1, 2, …) e as colunas (0, 1, …, null sem ela). A leitura
// lança ErroDeCampo com o membro errado.
void to_json(Json& j, const Mapeamento& m);
void from_json(const Json& j, Mapeamento& m);

// O mapeamento que os títulos sugerem: a primeira das primeiras linhas com mais
// títulos reconhecidos, desde que entre eles estejam a quantidade e o nome ou o
// CAS. nullopt quando nenhuma linha o é (quem importa diz então as colunas).
std::optional<Mapeamento> ProporMapeamento(const Tabela& tabela);

// Erro kInvalido, para mostrar a quem importa, quando o mapeamento não serve
// para esta tabela: linha dos títulos fora dela, coluna para lá da mais larga,
// uma coluna em dois campos, sem quantidade ou sem nome nem CAS.
std::expected<void, Erro> VerificarMapeamento(const Tabela& tabela, const Mapeamento& m);

// O nome da unidade da tabela do anexo I ("kg", "ton", "l", "m3", …) escrita
// como nas listas ("Kg", "t", "toneladas", "Lt", "m³"), ou nullopt.
std::optional<std::string> UnidadeDaLista(std::string_view texto);

struct QuantidadeLida {
  double valor = 0;
  std::string unidade;  // a escrita depois do número ("1.200 kg" → "kg"), aparada
};

// Uma quantidade escrita numa célula de texto, à portuguesa ("1.200", "1 200",
// "1,5", "1.200,5") ou à inglesa quando não há dúvida ("1.5", "1,200.5"), com a
// unidade que venha a seguir. Um só ponto seguido de três algarismos é o dos
// milhares, como o Excel português o escreve. nullopt sem número no início.
std::optional<QuantidadeLida> LerQuantidade(std::string_view texto);

// Uma linha de produto da lista.
struct LinhaLida {
  std::size_t linha = 0;  // como na folha (1, 2, …)
  std::string nome;
  std::string cas;  // na forma canónica e com o algarismo de controlo certo, ou vazio
  std::string cas_escrito;
  std::string quantidade_escrita;
  std::optional<double> quantidade;
  std::string unidade;  // nome da tabela do anexo I, ou vazio quando não se percebeu
  std::string local;
  std::string tipo;
  // Porque a linha não pode dar uma quantidade (vazio quando pode).
  std::string problema;
};

// As linhas depois dos títulos que nomeiam um produto (nome ou CAS), sem as
// vazias e sem as de totais («Total», «Subtotal», «Soma» na primeira célula com
// texto). A unidade vem da coluna da unidade, senão da escrita depois do número,
// senão do título da quantidade («Quantidade (kg)»). REQUER: m verificado.
std::vector<LinhaLida> LerLinhas(const Tabela& tabela, const Mapeamento& m);

// As linhas de totais que LerLinhas deixou de fora (para as mostrar como tal).
std::vector<std::size_t> LinhasDeTotais(const Tabela& tabela, const Mapeamento& m);

// Texto de uma célula, vazio quando a linha não chega à coluna.
std::string_view TextoEm(const std::vector<Celula>& linha, std::optional<std::size_t> coluna);

}  // namespace kaldro::existencias
