#include "comum/datas.h"

#include "plataforma/sistema.h"

namespace kaldro {

std::string FormatarHora(const std::tm& hora, const char* formato) {
  char texto[64];
  const std::size_t n = std::strftime(texto, sizeof texto, formato, &hora);
  return std::string(texto, n);
}

std::string HoraLocalComo(std::time_t t, const char* formato) {
  return FormatarHora(plataforma::HoraLocal(t), formato);
}

}  // namespace kaldro
