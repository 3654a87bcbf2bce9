// O que mudou entre uma avaliação registada e o cálculo atual, dito na língua
// de quem avalia: produtos acrescentados e retirados, quantidades, limiares,
// categorias e entradas da parte 2, somas da regra da adição e nível.
//
// As alterações que claramente podem pedir uma nova comunicação à APA (artigo
// 14.º do DL 150/2015) vêm marcadas, cada uma com uma frase que diz porquê:
// mudança de nível, uma soma de grupo que passa por 1, um produto que passa a
// atingir sozinho um limiar, uma categoria ou entrada designada nova no
// estabelecimento. Um produto retirado segue a regra de um acrescentado: fica
// marcado se atingia sozinho um limiar, e também as categorias e entradas que
// saíram com ele. O resto é informação. A comparação só afirma o que os
// números mostram; decidir se há que comunicar é do técnico.
//
// Os produtos casam-se primeiro pela ficha (o mesmo ficheiro) e depois, entre
// os que sobram, pelo CAS e nome comercial (uma ficha renomeada); quando o
// casamento é pelo CAS e nome, a alteração di-lo. Função pura.
#pragma once

#include <string>
#include <vector>

#include "comum/json.h"
#include "historico/avaliacao.h"

namespace kaldro::historico {

// Uma soma da regra da adição antes e agora.
struct VariacaoSoma {
  std::string Grupo;
  double InfAntes = 0;
  double InfAgora = 0;
  double SupAntes = 0;
  double SupAgora = 0;
};

// Uma alteração. `Texto` diz o que mudou, numa frase com os números em
// português; `Razao` (só nas marcadas) diz numa frase porque pode pedir uma
// nova comunicação.
struct Alteracao {
  std::string Tipo;  // rótulo curto: "Nível", "Regra da adição", "Produto acrescentado", …
  std::string Texto;
  bool PedeComunicacao = false;
  std::string Razao;
};

// Invariante: Somas tem um elemento por grupo de qualquer das duas somas, pela
// ordem do cálculo atual (depois os que só a registada tem).
struct Comparacao {
  std::string NivelAntes;
  std::string NivelAgora;
  bool IncompletaAntes = false;  // cada nível assentava no que faltava
  bool IncompletaAgora = false;
  std::vector<VariacaoSoma> Somas;
  std::vector<Alteracao> Alteracoes;  // nível, somas, produtos, categorias, entradas
};

Comparacao Comparar(const Situacao& registada, const Situacao& atual);

// Quantas das alterações estão marcadas.
std::size_t Marcadas(const Comparacao& c);

void to_json(Json& j, const VariacaoSoma& v);
void to_json(Json& j, const Alteracao& a);
void to_json(Json& j, const Comparacao& c);

}  // namespace kaldro::historico
