#include "comum/datas.h"

namespace kaldro {

std::string FormatarHora(const std::tm& hora, const char* formato) {
  char texto[64];
  const std::size_t n = std::strftime(texto, sizeof texto, formato, &hora);
  return std::string(texto, n);
}

}  // namespace kaldro
