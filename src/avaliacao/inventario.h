// As três folhas do livro de inventário exportado (Inventario_Seveso.xlsx):
// "Inventário" (uma linha por produto relevante para Seveso), "Resumo" (nível,
// regra da adição, obrigações, notas e detalhe por produto) e "Documentos"
// (todos os PDF analisados). Só constroem registos xlsxw::Folha: escrever o
// ficheiro é com a exportação. Funções puras: a data e o contacto vêm de fora.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "avaliacao/avaliacao_calculada.h"
#include "avaliacao/produto.h"
#include "avaliacao/revisoes.h"
#include "comum/identificacao.h"
#include "historico/avaliacao.h"
#include "historico/comparacao.h"
#include "xlsxw/xlsx.h"

namespace kaldro::avaliacao {

// Linhas de fecho do "Inventário": a assinatura e o contacto.
inline constexpr std::string_view kGeradoPor =
    "Gerado por KALDRO — Avaliação de abrangência DL 150/2015 (Seveso III)";

// Cabeçalho e uma linha por produto com classificacao.ehSeveso e tipoDocumento
// diferente de kOutro (incluído ou não no cálculo), com os números do item
// que o cálculo fez da sua própria linha; um produto fora do cálculo mostra 0
// e "Não". Depois uma linha vazia e as duas linhas de fecho com `email`. As
// colunas que decidem o nível vêm primeiro: impressa, a folha mostra-as na
// primeira página de largura, e o produto repete-se à esquerda das seguintes.
xlsxw::Folha FolhaInventario(const AvaliacaoCalculada& avaliacao, std::string_view email);

// O resultado do estabelecimento por blocos: a identificação do
// `estabelecimento` (campos vazios em branco), o nível, os motivos, as somas,
// as obrigações e as notas do cálculo (os avisos da montagem não entram no
// livro). `data_hora` é o texto a mostrar em "Data" (a data por extenso e as
// horas:minutos, hora local de quem exporta).
xlsxw::Folha FolhaResumo(const AvaliacaoCalculada& avaliacao, std::string_view email,
                         std::string_view data_hora, const Identificacao& estabelecimento);

// "Locais": uma linha por local de armazenagem de cada produto do Inventário
// que tem locais, pela ordem dos produtos e dos locais: a quantidade escrita, a
// unidade, o tipo de armazenagem, as toneladas, a regra dos 2 % e a exclusão
// pela nota 3 com a sua justificação. Num produto com um só local, a
// quantidade, a unidade, o tipo e a exclusão são os do produto. As toneladas e
// a regra só nos produtos que entram no cálculo. nullopt quando nenhum produto
// tem locais (o livro fica como era).
std::optional<xlsxw::Folha> FolhaLocais(const AvaliacaoCalculada& avaliacao);

// Todos os produtos recebidos, com filtro automático sobre a tabela.
xlsxw::Folha FolhaDocumentos(const std::vector<Produto>& produtos);

// "Pedidos de FDS": por fornecedor, as fichas a pedir de novo e porquê (uma
// linha por ficha, com filtro); nullopt quando não há nenhuma a pedir.
std::optional<xlsxw::Folha> FolhaPedidos(const std::vector<PedidoAoFornecedor>& pedidos);

// "Alterações": a comparação do cálculo exportado com a avaliação registada
// `registo` (o nome do ficheiro no histórico, com o seu `resumo`): nível,
// somas antes e agora, e uma linha por alteração, primeiro as que podem pedir
// uma nova comunicação, cada uma com a razão.
xlsxw::Folha FolhaAlteracoes(std::string_view registo, const historico::ResumoAvaliacao& resumo,
                             const historico::Comparacao& comparacao);

// "Alterações" quando a avaliação registada mais recente não pôde ser lida: a
// mensagem, em vez de uma comparação com um registo mais antigo.
xlsxw::Folha FolhaAlteracoesIndisponivel(std::string_view mensagem);

// A mesma folha com três linhas vazias à frente, o logótipo (250 × 41 px) por
// cima delas e o filtro automático descido três linhas.
xlsxw::Folha ComLogoExcel(xlsxw::Folha folha);

// Desce `n` linhas um intervalo "A1:D7" (→ "A4:D10" com 3). Sem exatamente um
// ":" devolve `ref` tal como está; uma ponta sem número de linha fica igual.
std::string DeslocaRef(std::string_view ref, std::int64_t n);

}  // namespace kaldro::avaliacao
