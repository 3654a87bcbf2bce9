// Os pontos em aberto de uma avaliação: tudo o que o utilizador tem de ver
// antes de confiar no nível (o que falta para ser um veredicto, as escolhas da
// classificação marcadas «⚠ confirmar», os valores das fichas lidos com
// dúvida, uma soma perto de 1), cada um com a forma como ficou resolvido. É a
// lista que o relatório imprime; um ponto novo (um possível duplicado, uma
// ficha antiga) entra aqui, com o texto e a resolução que lhe cabem.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "avaliacao/produto.h"
#include "classify/calculo.h"
#include "comum/json.h"

namespace kaldro::avaliacao {

// Como ficou um ponto: por resolver (o que falta para o veredicto fica sempre
// assim, porque só se resolve indicando-o e calculando de novo), confirmado
// pelo utilizador (a chave do ponto em «pontosConfirmados» da linha),
// justificado (as notas da linha) ou corrigido (o valor lido foi corrigido).
enum class Resolucao { kPorResolver, kConfirmado, kJustificado, kCorrigido };

// "por resolver", "confirmado", "justificado", "corrigido".
std::string_view TextoDaResolucao(Resolucao r);

// Invariante: Chave só é vazia nos pontos sem linha (Ficheiro vazio); é o que a
// página guarda em «pontosConfirmados» para o confirmar.
struct PontoEmAberto {
  std::string Ficheiro;  // a ficha de que é; vazio num ponto do estabelecimento
  std::string Chave;     // o ponto na sua linha: "categoria P5c", "entrada 34 da parte 2", …
  std::string Texto;     // a frase, com o nome do produto
  Resolucao Estado = Resolucao::kPorResolver;
  std::string Detalhe;  // a justificação ou a correção; vazio quando não há
};

// A chave do ponto de uma ficha anterior ao CLP, que a página confirma como as
// escolhas marcadas «⚠ confirmar».
inline constexpr std::string_view kChaveAnteriorCLP = "classificação anterior ao CLP";

// O nome de uma linha num ponto: «nome comercial», ou «ficheiro» sem ele.
std::string NomeDe(const Produto& p);

// Os pontos que o utilizador resolve dos `produtos` e das `somas`, pela ordem:
// de cada linha, a secção 2 em falta e a classificação anterior ao CLP (numa
// FDS incluída), as escolhas por confirmar (das linhas que entram no cálculo),
// os valores lidos com dúvida (de todas as FDS incluídas) e as correções (das
// linhas que entram no cálculo); depois as somas entre 0,9 e 1. O que falta
// para o veredicto junta-lhes avaliacao::Avaliar, com as pendências.
// {"ficheiro", "chave", "texto", "estado" (TextoDaResolucao), "detalhe"}.
void to_json(Json& j, const PontoEmAberto& p);

std::vector<PontoEmAberto> ReunirPontosEmAberto(const std::vector<Produto>& produtos,
                                                const std::vector<classify::SomaGrupo>& somas);

}  // namespace kaldro::avaliacao
