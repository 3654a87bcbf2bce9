// Obrigações do operador segundo o DL 150/2015 para o nível do estabelecimento:
// listas de textos constantes, com o modelo de documento que serve cada linha.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "comum/json.h"

namespace kaldro::classify {

struct Obrigacao {
  std::string Texto;
  std::string Modelo;  // "comunicacao", "ppag", "rs", "pei", "peis", "acidente" ou vazio
  std::string Grupo;   // título sob o qual a linha aparece
};

// Lista nova para o nível (comparado byte a byte com "Nível superior" e
// "Nível inferior"); qualquer outro valor dá a linha única de não abrangido.
std::vector<Obrigacao> Obrigacoes(std::string_view nivel);

// "modelo" fica de fora quando vazio.
void to_json(Json& j, const Obrigacao& v);

}  // namespace kaldro::classify
