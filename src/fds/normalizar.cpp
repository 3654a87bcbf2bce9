#include "fds/normalizar.h"

#include "comum/caixa.h"
#include "comum/texto.h"

namespace kaldro::fds {

namespace {

// Dobra de acentos aplicada depois das minúsculas. 0 = retirar o carácter;
// o próprio carácter = deixar como está.
char32_t Dobrar(char32_t c) {
  switch (c) {
    case U'á':
    case U'à':
    case U'ã':
    case U'â':
    case U'ä': return U'a';
    case U'é':
    case U'ê':
    case U'è':
    case U'ë': return U'e';
    case U'í':
    case U'ì':
    case U'ï': return U'i';
    case U'ó':
    case U'õ':
    case U'ô':
    case U'ò':
    case U'ö': return U'o';
    case U'ú':
    case U'ù':
    case U'ü': return U'u';
    case U'ç': return U'c';
    case U'ñ': return U'n';
    case U'«':
    case U'»':
    case U'\u00AD': return 0;
    default: return c;
  }
}

}  // namespace

std::string Normalizar(std::string_view texto) {
  std::string saida;
  saida.reserve(texto.size());
  std::size_t i = 0;
  while (i < texto.size()) {
    unsigned char b = static_cast<unsigned char>(texto[i]);
    // O caso comum (ASCII) sem descodificar: é o que domina o texto de uma ficha.
    if (b < 0x80) {
      saida.push_back((b >= 'A' && b <= 'Z') ? static_cast<char>(b + 32) : static_cast<char>(b));
      ++i;
      continue;
    }
    char32_t c = ProximoCodigo(texto, i);
    c = Dobrar(Minuscula(c));
    if (c != 0) {
      AcrescentarUTF8(saida, c);
    }
  }
  return saida;
}

}  // namespace kaldro::fds
