/*
 * Only displayed text counts, so a row with no cells at all is empty too.
 */
#include "existencias/tabela.h"

namespace kaldro::existencias {

bool LinhaVazia(const std::vector<Celula>& linha) {
  for (const Celula& c : linha) {
    if (!c.texto.empty()) {
      return false;
    }
  }
  return true;
}

}  // namespace kaldro::existencias
