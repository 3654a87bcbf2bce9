#include "comum/datas.h"

#include "plataforma/sistema.h"

namespace kaldro {

std::string HoraLocalComo(std::time_t t, const char* formato) {
  const std::tm local = plataforma::HoraLocal(t);
  char texto[64];
  const std::size_t n = std::strftime(texto, sizeof texto, formato, &local);
  return std::string(texto, n);
}

}  // namespace kaldro
