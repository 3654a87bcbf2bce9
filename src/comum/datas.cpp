#include "comum/datas.h"

namespace kaldro {

std::string FormatarHora(const std::tm& hora, const char* formato) {
  char texto[64];
  const std::size_t n = std::strftime(texto, sizeof texto, formato, &hora);
  return std::string(texto, n);
}

std::string DataPorExtenso(const std::tm& hora) {
  static constexpr const char* kMeses[] = {"janeiro",  "fevereiro", "março",    "abril",
                                           "maio",     "junho",     "julho",    "agosto",
                                           "setembro", "outubro",   "novembro", "dezembro"};
  const int mes = hora.tm_mon;
  const std::string nome = mes >= 0 && mes < 12 ? kMeses[mes] : "?";
  return std::to_string(hora.tm_mday) + " de " + nome + " de " +
         std::to_string(hora.tm_year + 1900);
}

}  // namespace kaldro
