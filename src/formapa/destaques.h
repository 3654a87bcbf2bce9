// Destaque a amarelo das células em que o formulário difere do serviço. Os
// formatos de célula são entradas partilhadas de cellXfs em xl/styles.xml: junta-se
// um preenchimento amarelo, clona-se o formato de cada célula diferente com esse
// preenchimento e aponta-se a célula para o clone. Células que partilhavam um
// formato partilham o clone.
#pragma once

#include <expected>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/erro.h"

namespace kaldro::formapa {

// Os elementos <xf> do interior de cellXfs, pela ordem.
std::vector<std::string> PartirXfs(std::string_view interior);

struct EstilosAmarelos {
  std::string estilos;                // o novo xl/styles.xml
  std::map<std::string, int> clones;  // referência → índice do formato amarelo
};

// Acrescenta o preenchimento amarelo e um clone por formato das células
// referidas (as que não existem na folha são ignoradas). Falha quando o
// styles.xml não tem fills/cellXfs ou a contagem de cellXfs não bate certo.
std::expected<EstilosAmarelos, Erro> ClonarEstilosAmarelo(std::string_view estilos,
                                                          std::string_view folha,
                                                          const std::vector<std::string>& refs);

// Aponta as células de cada referência para o seu clone.
std::string AplicarDestaques(std::string_view folha, const std::map<std::string, int>& clones);

}  // namespace kaldro::formapa
