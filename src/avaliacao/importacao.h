// A importação das quantidades de uma lista de existências (CSV ou XLSX
// exportado do ERP ou do armazém) para os produtos analisados de uma pasta, em
// dois passos: a previsão, que lê a lista, propõe o que é cada coluna e diz a
// que produto corresponde cada linha, sem mudar nada; e a aplicação, que põe na
// sessão da pasta só as quantidades que quem importa confirmou.
//
// Cada linha procura o seu produto pelo CAS, depois pelo nome comercial
// normalizado (minúsculas, sem acentos, espaços juntos), e fica sem produto
// quando nenhum serve ou quando mais do que um serve (a dúvida di-la a
// previsão, com os candidatos, e quem importa escolhe um deles). As linhas do mesmo produto
// somam-se quando têm a mesma unidade; com unidades diferentes, ou uma delas sem quantidade
// legível, o produto fica de fora e a previsão diz porquê: nada se converte nem se aplica às
// escondidas.
#pragma once

#include <cstddef>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "avaliacao/produto.h"
#include "base/erro.h"
#include "comum/json.h"
#include "existencias/lista.h"

namespace kaldro::avaliacao {

// kEscolha: a linha servia a vários produtos e quem importa escolheu um.
enum class Correspondencia { kNenhuma, kCAS, kNome, kEscolha };

// Um produto que serve a uma linha, entre vários.
struct Candidato {
  std::size_t produto = 0;  // índice na lista de produtos
  std::string ficheiro;
  std::string nome_comercial;
};

struct LinhaImportada {
  existencias::LinhaLida lida;
  Correspondencia por = Correspondencia::kNenhuma;
  std::optional<std::size_t> produto;  // índice na lista de produtos
  std::string ficheiro;                // o do produto, quando há
  std::string nome_comercial;
  std::string duvida;  // porque não há produto, quando vários servem
  // Os produtos que servem igualmente, quando são vários: a ficha e a
  // sua cópia digitalizada com o mesmo CAS, dois produtos do mesmo nome. Ficam
  // depois da escolha, para a mudar.
  std::vector<Candidato> candidatos;
};

// O produto que quem importa escolheu para uma linha com vários candidatos: o
// número da linha na lista → o ficheiro da ficha.
using EscolhasDeLinhas = std::map<std::size_t, std::string>;

// Um local de onde vem parte da quantidade de um produto.
struct LocalImportado {
  std::size_t linha = 0;
  std::string local;
  double quantidade = 0;
  std::string unidade;
  std::string tipo;
};

// O que a aplicação faria a um produto.
struct QuantidadeImportada {
  std::string ficheiro;
  std::string nome_comercial;
  double quantidade = 0;  // a soma das linhas
  std::string unidade;
  // Um dos tipos de armazenagem do anexo I, quando as linhas o dizem todas igual.
  std::string tipo_armazenagem;
  std::vector<LocalImportado> locais;  // uma por linha, pela ordem da lista
};

// Um produto com linhas que não se somam.
struct Desacordo {
  std::string ficheiro;
  std::string nome_comercial;
  std::vector<std::size_t> linhas;
  std::string razao;
};

struct ProdutoSemLinha {
  std::string ficheiro;
  std::string nome_comercial;
};

struct PrevisaoImportacao {
  std::string formato;              // "CSV" ou "XLSX"
  std::vector<std::string> folhas;  // as do livro (vazia num CSV)
  std::string folha;                // a lida
  // As primeiras linhas como estão, para escolher a dos títulos quando não se encontrou.
  std::vector<std::vector<std::string>> amostra;
  std::optional<existencias::Mapeamento> mapeamento;  // nullopt: títulos não encontrados
  bool mapeamento_proposto = false;                   // falso quando veio no pedido
  std::vector<std::string> titulos;                   // as células da linha dos títulos
  std::vector<LinhaImportada> linhas;
  std::vector<std::size_t> totais;  // linhas de totais, postas de parte
  std::vector<QuantidadeImportada> aplicar;
  std::vector<Desacordo> desacordos;
  std::vector<ProdutoSemLinha> sem_linha;
};

// Forma do nome comercial usada na correspondência.
std::string NomeParaCorresponder(std::string_view nome);

// A correspondência e a previsão de uma lista já lida, contra os produtos
// (só as FDS lidas contam; os "outros" documentos e as análises falhadas não),
// com as `escolhas` de quem importa nas linhas com vários candidatos. Erro
// kInvalido quando uma escolha não é de uma linha com candidatos, ou não é um
// deles.
std::expected<void, Erro> Corresponder(const std::vector<Produto>& produtos,
                                       PrevisaoImportacao& previsao,
                                       const EscolhasDeLinhas& escolhas = {});

// A previsão de `bytes` (o ficheiro `nome`: um pacote ZIP ou um nome ".xlsx"
// é um livro XLSX, o resto é CSV) contra os produtos. `folha` escolhe a folha de um livro;
// `mapeamento`, quando vem, substitui o proposto e é verificado; `escolhas` ver
// Corresponder. Erro kInvalido (ou kGrandeDemais) com a razão em português
// quando o ficheiro não se lê ou uma escolha não serve.
std::expected<PrevisaoImportacao, Erro> PreverImportacao(
    const std::vector<Produto>& produtos, std::string_view nome, std::string_view bytes,
    std::string_view folha, const std::optional<existencias::Mapeamento>& mapeamento,
    const EscolhasDeLinhas& escolhas = {});

// PreverImportacao contra os produtos da sessão da pasta (já verificada).
// Erro kInvalido sem sessão: os produtos ainda não foram guardados por um cálculo.
std::expected<PrevisaoImportacao, Erro> PreverImportacaoDaPasta(
    const std::string& pasta, std::string_view nome, std::string_view bytes, std::string_view folha,
    const std::optional<existencias::Mapeamento>& mapeamento,
    const EscolhasDeLinhas& escolhas = {});

// Uma quantidade a aplicar, como a previsão a deu (e quem importa a confirmou).
struct QuantidadeAAplicar {
  std::string ficheiro;
  double quantidade = 0;
  std::string unidade;
  std::string tipo_armazenagem;  // vazio: fica o que o produto tem
  // Os locais da lista, quando os nomeia: passam a ser os do produto (com dois
  // ou mais, a quantidade conta por eles); sem nome nenhum, o produto fica sem locais.
  std::vector<LocalArmazenagem> locais;
};

struct PedidoAplicarImportacao {
  std::string pasta;
  std::vector<QuantidadeAAplicar> aplicar;
};

// Põe as quantidades (e os locais) na sessão da pasta (já verificada) e devolve
// os produtos que mudaram, já mudados. Tudo ou nada: um ficheiro que a sessão
// não tem, uma unidade ou um tipo de armazenagem fora das tabelas, uma
// quantidade negativa ou acima do máximo recusam o pedido inteiro (kInvalido) e a sessão fica como
// estava; sem sessão, kInvalido.
std::expected<std::vector<Produto>, Erro> AplicarImportacao(const PedidoAplicarImportacao& pedido);

void to_json(Json& j, const PrevisaoImportacao& p);
// {"pasta", "aplicar": [{"ficheiro", "quantidade", "unidade", "tipoArmazenagem",
// "locais": [{"nome", "quantidade", "unidade", "tipoArmazenagem"}]}]}; os
// "locais" da previsão têm estas chaves (e a "linha" de onde vêm).
void from_json(const Json& j, QuantidadeAAplicar& q);
void from_json(const Json& j, PedidoAplicarImportacao& p);

}  // namespace kaldro::avaliacao
