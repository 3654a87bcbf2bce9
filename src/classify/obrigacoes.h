// Obrigações do operador segundo o DL 150/2015 para o nível do estabelecimento:
// listas de textos constantes, cada linha com o seu nome (Dever). Que modelo de
// documento serve cada uma diz-o a tabela dos modelos, acima deste pacote.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "comum/json.h"

namespace kaldro::classify {

// Cada obrigação das listas, pela ordem em que aparecem; é por este nome que um
// modelo de documento diz a que obrigação serve (modelos/modelos.h).
enum class Dever {
  // Gerais (ambos os níveis).
  kComunicacao,
  kLocalizacao,
  kPPAG,
  kEfeitoDomino,
  kInformacaoAoPublico,
  kInventario,
  kFormacao,
  kAvisoDeAcidente,
  // Nível superior.
  kZonasPerigosidadeSuperior,
  kSGSPAG,
  kRelatorioSeguranca,
  kAuditorias,
  kPEI,
  kPlanoExterno,
  kExerciciosSuperior,
  // Nível inferior.
  kZonasPerigosidadeInferior,
  kPEISimplificado,
  kRevisaoPPAG,
  kExerciciosInferior,
  // Em caso de acidente grave.
  kRelatorioAcidente,
  // A linha única do estabelecimento não abrangido.
  kNaoAbrangido,
};

struct Obrigacao {
  std::string Texto;
  // Tipo do modelo de documento que a serve; classify não conhece os modelos e
  // deixa-o vazio: preenche-o modelos::ObrigacoesComModelos.
  std::string Modelo;
  std::string Grupo;  // título sob o qual a linha aparece
  Dever Id = Dever::kNaoAbrangido;
};

// Lista nova para o nível (comparado byte a byte com "Nível superior" e
// "Nível inferior"); qualquer outro valor dá a linha única de não abrangido.
// Nenhuma linha traz o seu modelo (ver Obrigacao::Modelo).
std::vector<Obrigacao> Obrigacoes(std::string_view nivel);

// "modelo" fica de fora quando vazio.
void to_json(Json& j, const Obrigacao& v);

}  // namespace kaldro::classify
