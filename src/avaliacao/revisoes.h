// As fichas a renovar e o que pedir a cada fornecedor: uma ficha revista há
// mais anos do que os configurados, sem data de revisão, na forma de antes do
// CLP, ilegível ou lida por OCR com dúvidas, ou sem as secções 2, 3 ou 9, é uma
// ficha que o fornecedor deve mandar de novo. Só lê as linhas de produto e a
// data de hoje que lhe dão: quem pede a hora ao sistema e lê a configuração é
// quem chama.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "avaliacao/produto.h"

namespace kaldro::avaliacao {

// Os anos depois da revisão em que uma ficha passa a antiga, quando a
// configuração não diz outros: os serviços de fichas que os técnicos conhecem
// procuram uma revisão nova pelo menos de 36 em 36 meses.
inline constexpr int kAnosFichaAntigaPorOmissao = 3;

// Por que razão pedir a ficha de novo, pela ordem em que se escreve.
enum class RazaoDePedido {
  kIlegivel,
  kDuvidasOCR,
  kAntiga,
  kSemDataRevisao,
  kAnteriorCLP,
  kSemSeccoes,
};

struct MotivoDePedido {
  RazaoDePedido Razao;
  std::string Texto;  // a frase para a página, o livro e a carta

  bool operator==(const MotivoDePedido&) const = default;
};

// As razões de pedir de novo a ficha da linha `p`, hoje (`hoje` na forma
// AAAA-MM-DD) e com `anos` para uma ficha passar a antiga; vazio quando a ficha
// está em dia. Um documento que não é ficha nunca se pede; um que não se leu
// pede-se por ilegível e só por isso.
std::vector<MotivoDePedido> MotivosDePedido(const Produto& p, std::string_view hoje, int anos);

// Uma ficha a pedir, com o que a identifica para o fornecedor.
struct FichaAPedir {
  std::string Ficheiro;
  std::string NomeComercial;
  std::string Versao;
  std::string DataRevisao;
  std::vector<MotivoDePedido> Motivos;
};

// As fichas a pedir a um fornecedor, pela ordem da lista de produtos.
// Fornecedor vazio: as fichas que não o dizem.
struct PedidoAoFornecedor {
  std::string Fornecedor;
  std::vector<FichaAPedir> Fichas;
};

// Um pedido por fornecedor com alguma ficha a pedir, pela ordem do nome (o
// mesmo fornecedor escrito com outras maiúsculas ou acentos é um só), e o das
// fichas sem fornecedor no fim. Uma versão que outra mais recente da pasta
// substitui (VersoesSubstituidas) não se pede: a nova já ali está (uma que o
// utilizador disse que fica pede-se); nem a cópia digitalizada de uma ficha que
// a pasta também tem com texto, na mesma versão.
std::vector<PedidoAoFornecedor> PedidosAosFornecedores(const std::vector<Produto>& produtos,
                                                       std::string_view hoje, int anos);

// Os motivos numa frase: "revista há mais de 3 anos (23/03/2020); anterior ao CLP".
std::string TextoDosMotivos(const std::vector<MotivoDePedido>& motivos);

// Uma data AAAA-MM-DD escrita como se lê em Portugal (23/03/2020); outro texto
// fica como está.
std::string DataPT(std::string_view iso);

// Duas fichas do mesmo produto (o mesmo nome comercial ou CAS do produto) do
// mesmo fornecedor, com revisões diferentes: a mais antiga é proposta como
// substituída pela mais recente. Aceite quando o utilizador já a deixou de
// fora (SubstituidaPor da antiga é a nova).
struct VersaoSubstituida {
  std::size_t Antiga = 0;  // índices na lista
  std::size_t Nova = 0;
  std::vector<std::string> Diferencas;  // de DiferencasEntreFichas, da antiga para a nova
  bool Aceite = false;
  // O utilizador disse que as duas ficam (NaoSubstituidaPor da antiga é a nova):
  // a antiga conta, e pede-se ao fornecedor como qualquer outra.
  bool Recusada = false;
};

// Os pares de avaliacao::DecidirExistencias (Existencias::Versoes, entre os
// possíveis duplicados e os que o utilizador já aceitou), pela ordem da antiga,
// com o que mudou de uma para a outra.
std::vector<VersaoSubstituida> VersoesSubstituidas(const std::vector<Produto>& produtos);

// {"fichas": {ficheiro: [texto, …]}, "fornecedores": [{"fornecedor", "fichas":
// [{"ficheiro", "nomeComercial", "versao", "dataRevisao", "motivos": [texto]}]}],
// "anos", "substituidas": [{"antiga", "nova", "diferencas", "aceite", "recusada"}]}: o que
// a página mostra na tabela dos documentos, nos pedidos e nas versões. Em
// "fichas", a versão substituída diz a que a substitui, e a cópia digitalizada
// a ficha de que é cópia.
Json PedidosEmJSON(const std::vector<Produto>& produtos, std::string_view hoje, int anos);

}  // namespace kaldro::avaliacao
