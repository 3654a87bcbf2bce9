#include "comum/caixa.h"

#include <utf8proc.h>

#include "comum/texto.h"

namespace kaldro {

namespace {

std::string Mapear(std::string_view s, char32_t (*f)(char32_t)) {
  std::string r;
  r.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    AcrescentarUTF8(r, f(ProximoCodigo(s, i)));
  }
  return r;
}

}  // namespace

char32_t Minuscula(char32_t c) {
  return static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(c)));
}

char32_t Maiuscula(char32_t c) {
  return static_cast<char32_t>(utf8proc_toupper(static_cast<utf8proc_int32_t>(c)));
}

// A minúscula da maiúscula junta numa só forma as letras que o Unicode liga
// pela dobragem simples: a maiúscula junta «ſ» a «S» e «ς» a «Σ», a minúscula
// junta «K» (o do kelvin) a «k».
char32_t DobrarCaixa(char32_t c) { return Minuscula(Maiuscula(c)); }

std::string Minusculas(std::string_view s) { return Mapear(s, Minuscula); }

std::string Maiusculas(std::string_view s) { return Mapear(s, Maiuscula); }

std::string DobrarCaixa(std::string_view s) {
  return Mapear(s, static_cast<char32_t (*)(char32_t)>(DobrarCaixa));
}

bool IguaisSemCaixa(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (DobrarCaixa(ProximoCodigo(a, i)) != DobrarCaixa(ProximoCodigo(b, j))) {
      return false;
    }
  }
  return i == a.size() && j == b.size();
}

}  // namespace kaldro
