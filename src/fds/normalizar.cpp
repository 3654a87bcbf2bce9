#include "fds/normalizar.h"

#include <cstdint>
#include <cstring>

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
  constexpr std::uint64_t kUns = 0x0101010101010101ULL;
  constexpr std::uint64_t kAltos = kUns * 0x80;
  std::string saida;
  saida.reserve(texto.size());
  std::size_t i = 0;
  while (i < texto.size()) {
    // O caso comum (ASCII) sem descodificar: é o que domina o texto de uma
    // ficha. Oito bytes de cada vez: sem bit alto, nenhuma soma passa de um
    // byte ao seguinte, e o bit alto de (b + 0x3F) ^ (b + 0x25) só acende de
    // 'A' a 'Z', onde o 0x20 que falta faz a minúscula.
    if (i + 8 <= texto.size()) {
      std::uint64_t bloco;
      std::memcpy(&bloco, texto.data() + i, sizeof bloco);
      if ((bloco & kAltos) == 0) {
        bloco |=
            (((bloco + kUns * (0x80 - 'A')) ^ (bloco + kUns * (0x80 - 'Z' - 1))) & kAltos) >> 2;
        char oito[sizeof bloco];
        std::memcpy(oito, &bloco, sizeof bloco);
        saida.append(oito, sizeof oito);
        i += sizeof bloco;
        continue;
      }
    }
    const unsigned char b = static_cast<unsigned char>(texto[i]);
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
