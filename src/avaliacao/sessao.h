// Ficheiro de sessão de uma pasta (kaldro_sessao.json): a única memória do
// trabalho do utilizador sobre as FDS dessa pasta. O cálculo e a exportação
// escrevem-no inteiro; a análise, os modelos e o formulário leem-no. A escrita
// passa por um temporário e um rename, por isso um leitor nunca vê um ficheiro
// a meio; um ficheiro que não se lê como lista de produtos está danificado.
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "avaliacao/produto.h"
#include "base/erro.h"

namespace kaldro::avaliacao {

// Marca que a página acrescenta ao motivo de uma categoria escolhida pelo utilizador.
inline constexpr const char* kMarcaManual = "[manual]";

// Caminho do ficheiro de sessão dentro de `pasta`.
std::filesystem::path CaminhoSessao(const std::string& pasta);

// Substitui o ficheiro de sessão de `pasta` pela lista (JSON indentado com um
// espaço, sem quebra final, 0644); uma lista vazia é escrita como `forma` diz
// que chegou ([] ou null). Não faz nada (e não é erro) quando `pasta` está
// vazia ou não é uma pasta existente. Erro quando a escrita falha: o ficheiro
// anterior (ou nenhum) fica, e quem chama tem de o dizer ao utilizador, porque
// os modelos e o formulário vão ler esse ficheiro anterior.
std::expected<void, Erro> guardarSessao(const std::string& pasta,
                                        const std::vector<Produto>& produtos,
                                        FormaLista forma = FormaLista::kNull);

// Texto para o utilizador quando a sessão não pôde ser guardada.
std::string AvisoSessaoNaoGuardada(const Erro& erro);

// Produtos guardados. Erro kAusente quando não há ficheiro (ou não pôde ser
// lido), ou kDanificado: maior do que qualquer sessão escrita pelo KALDRO (não é lido),
// JSON mal escrito ou com texto a mais depois da lista, ou um valor que não é
// uma lista de produtos (a razão diz o campo: "produtos[3].quantidade"). Um
// ficheiro com null dá lista vazia. Pasta vazia: erro, sem ler nada.
std::expected<std::vector<Produto>, Erro> carregarSessao(const std::string& pasta);

// carregarSessao para gerar um documento (`gerar`: "os modelos", "o
// formulário"): o erro é o texto para o utilizador, kInvalido sem sessão (o
// pedido ainda não se pode fazer) e kDanificado com a sessão danificada.
// Em falta depois de um cálculo cuja sessão não se pôde guardar (guardarSessao
// falhou neste processo), o erro diz onde e porquê, em vez de pedir um cálculo.
std::expected<std::vector<Produto>, Erro> SessaoParaGerar(const std::string& pasta,
                                                          std::string_view gerar);

// Põe na classificação nova as escolhas do utilizador sobre a de antes do mesmo
// produto: o estado ativo de categorias e entradas da parte 2 que a nova volta a
// propor, e as categorias e entradas "[manual]" que ela já não propõe.
void FundirClassificacao(const classify::Classificacao& antes, classify::Classificacao& nova);

// Junta aos produtos acabados de analisar as escolhas guardadas para o mesmo
// ficheiro: entradas do utilizador, as correções à leitura (ReporCorrecoes), o estado ativo de
// categorias e entradas da parte 2 que a análise volta a propor, e as categorias e entradas
// "[manual]" que ela já não propõe. Sem ficheiro legível, não muda nada.
void aplicarSessao(const std::string& pasta, std::vector<Produto>& produtos);

}  // namespace kaldro::avaliacao
