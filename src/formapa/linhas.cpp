/*
 * Turns a double into cell text by upper-casing the exponent letter from FormatarCurto.
 */
#include "formapa/linhas.h"

#include "comum/numeros.h"

namespace kaldro::formapa {

std::string NumXML(double v) {
  std::string s = FormatarCurto(v);
  for (char& c : s) {
    if (c == 'e') {
      c = 'E';
    }
  }
  return s;
}

}  // namespace kaldro::formapa
