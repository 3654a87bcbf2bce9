// Preenchimento do formulário de comunicação: uma cópia completa do livro
// embutido com os produtos na folha "III. Inventário", os resultados de todas as
// fórmulas guardados, as células que diferem do cálculo do serviço a amarelo e
// o livro marcado para recálculo total ao abrir.
#pragma once

#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/erro.h"
#include "comum/identificacao.h"
#include "formapa/emulacao.h"
#include "formapa/linhas.h"
#include "formapa/template.h"

namespace kaldro::formapa {

inline constexpr std::string_view kFolhaIdentificacao = "I. e II. Formulário - dados";

// Linha da folha "III. Inventário" onde vai a observação: a primeira em branco
// depois das instruções de preenchimento e antes do enquadramento, dentro da
// área impressa (o formulário não tem um campo de observações).
inline constexpr int kLinhaObservacao = 8;

// Escreve o livro preenchido no fim de `destino`. Sem `resumo` nada é comparado
// nem destacado. Os campos preenchidos de `identificacao` vão para a folha de
// identificação, quando o livro a tem. Uma `observacao` não vazia fica na célula
// B da kLinhaObservacao do inventário, à frente das linhas, fora de qualquer
// fórmula. Falha sem linhas, com mais de 1100, com um template ilegível, com uma
// folha sem as células esperadas ou com a linha da observação já ocupada; em
// falha nada é escrito em `destino`.
std::expected<void, Erro> Preencher(std::string& destino, const std::vector<Linha>& linhas,
                                    const std::optional<ResumoPrograma>& resumo,
                                    const Identificacao& identificacao = {},
                                    std::string_view observacao = {});

// Valor de uma célula de entrada (B a K): vazia, número ou texto.
using ValorCelula = std::variant<std::monostate, double, std::string>;
using ValoresCelulas = std::map<std::string, ValorCelula>;

// Coluna → valor de uma linha, com as opções do formulário onde as há.
ValoresCelulas ValoresLinha(const Linha& linha, const Tabelas& tabelas);

// Reescreve as células da linha `numero`: as de fórmula com o resultado, as de
// entrada com o valor. Falha quando falta célula para alguma coluna a escrever.
std::expected<std::string, Erro> SubstituirCelulas(std::string_view linha_xml, int numero,
                                                   const ValoresCelulas& valores,
                                                   const MapaCaches& caches);

}  // namespace kaldro::formapa
