#include "comum/xml.h"

#include <array>
#include <cstring>

#include "comum/texto.h"

namespace kaldro {

namespace {

// Bytes que passam tal como estão: ASCII imprimível sem os cinco especiais.
constexpr std::array<bool, 256> kSimples = [] {
  std::array<bool, 256> t{};
  for (int c = 0x20; c < 0x80; ++c) {
    t[c] = c != '"' && c != '&' && c != '\'' && c != '<' && c != '>';
  }
  return t;
}();

template <std::size_t N>
char* Copiar(char* d, const char (&literal)[N]) {
  std::memcpy(d, literal, N - 1);
  return d + N - 1;
}

char* Copiar(char* d, std::string_view bytes) {
  std::memcpy(d, bytes.data(), bytes.size());
  return d + bytes.size();
}

bool EhCaractereXML(char32_t c) {
  if (c < 0x20) {
    return c == '\t' || c == '\n' || c == '\r';
  }
  return c != 0xFFFE && c != 0xFFFF;
}

}  // namespace

char* EscreverXML(char* d, std::string_view texto) {
  std::size_t i = 0;
  while (i < texto.size()) {
    // Troços ASCII simples vão de uma vez: é o caso comum das folhas grandes.
    const std::size_t inicio = i;
    while (i < texto.size() && kSimples[static_cast<unsigned char>(texto[i])]) {
      ++i;
    }
    d = Copiar(d, texto.substr(inicio, i - inicio));
    if (i >= texto.size()) {
      break;
    }
    const std::size_t antes = i;
    const char32_t c = ProximoCodigo(texto, i);
    switch (c) {
      case '"': d = Copiar(d, "&quot;"); break;
      case '&': d = Copiar(d, "&amp;"); break;
      case '\'': d = Copiar(d, "&apos;"); break;
      case '<': d = Copiar(d, "&lt;"); break;
      case '>': d = Copiar(d, "&gt;"); break;
      default:
        if (c < 0x20 && !EhCaractereXML(c)) {
          break;  // controlo: retirado
        }
        // ProximoCodigo já deu U+FFFD para os bytes inválidos; os
        // não-caracteres trocam-se pelo mesmo sinal de substituição.
        if (c == 0xFFFD || !EhCaractereXML(c)) {
          d = Copiar(d, "\xEF\xBF\xBD");
          break;
        }
        // Uma sequência válida copia-se tal como veio, sem a recodificar.
        d = Copiar(d, texto.substr(antes, i - antes));
        break;
    }
  }
  return d;
}

void AcrescentarXML(std::string& destino, std::string_view texto) {
  const std::size_t n = destino.size();
  destino.resize(n + texto.size() * kExpansaoMaximaXML);
  char* fim = EscreverXML(destino.data() + n, texto);
  destino.resize(static_cast<std::size_t>(fim - destino.data()));
}

std::string EscaparXML(std::string_view texto) {
  std::string r;
  AcrescentarXML(r, texto);
  return r;
}

}  // namespace kaldro
