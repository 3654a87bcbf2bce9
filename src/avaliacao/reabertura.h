// Uma pasta reaberta: o que a página mostra logo, sem voltar a ler as fichas
// que não mudaram. As leituras guardadas (leituras.h) com as escolhas da
// sessão por cima, os PDF que ainda falta ler (novos, alterados, ou lidos por
// outro leitor) e o último cálculo, refeito a partir da sessão guardada.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "avaliacao/calculo.h"
#include "avaliacao/produto.h"
#include "base/erro.h"
#include "comum/json.h"

namespace kaldro::avaliacao {

struct Reabertura {
  std::string pasta;
  // As fichas com leitura guardada, pela ordem da listagem, já com a sessão.
  std::vector<Produto> produtos;
  // Os PDF sem leitura que sirva, pela ordem da listagem: a página lê-os por /api/analisar.
  std::vector<std::string> por_ler;
  // Calcular dos produtos da sessão, quando há sessão que se lê: o resultado
  // do último cálculo ou da última exportação.
  std::optional<Calculo> ultimo_calculo;
};

// {"pasta", "produtos", "porLer" (listas vazias como null), "ultimoCalculo" (null sem sessão)}.
void to_json(Json& j, const Reabertura& r);

// Reabre a pasta já verificada (VerificarPasta), e apaga as leituras guardadas
// das fichas que saíram dela ou mudaram (PodarLeituras). Erro quando a listagem
// falha (ListarPDF: a pasta não abre ou não tem nenhum PDF).
std::expected<Reabertura, Erro> Reabrir(const std::string& pasta);

}  // namespace kaldro::avaliacao
