/*
 * Cleans, checks, quotes and measures UTF-8 text held in strings and views, without shared state.
 * One strict decoder, Sequencia, decides what counts as a valid sequence; ProximoCodigo wraps it
 * for callers that want U+FFFD instead of a failure, while quoting, validation and repair call it
 * directly because they treat bad bytes differently. Scanning loops move an index past a whole
 * sequence, or past one byte when decoding fails, so they always progress. Several take a shortcut
 * for ASCII bytes, which need no decoding.
 */
#include "comum/texto.h"

#include <cstdio>
#include <cstring>

namespace kaldro {

namespace {

bool EhEspacoUnicode(char32_t c) {
  switch (c) {
    case U'\t':
    case U'\n':
    case U'\v':
    case U'\f':
    case U'\r':
    case U' ':
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000: return true;
    default: return c >= 0x2000 && c <= 0x200A;
  }
}

// Falso só para um byte ASCII que não é espaço: nem é um espaço, nem pode ser
// o primeiro ou o último byte de um espaço Unicode de vários bytes.
bool PodeSerEspacoNaPonta(char c) {
  // Plain char may be signed, and then a byte such as 0xC2 would be negative and fail the >= 0x80
  // test.
  const unsigned char b = static_cast<unsigned char>(c);
  return b >= 0x80 || b == ' ' || (b >= '\t' && b <= '\r');
}

// Verdadeiro quando os 8 bytes a partir de p são todos ASCII.
bool OitoASCII(const char* p) {
  std::uint64_t bloco;
  // memcpy reads the block at any alignment; the caller must guarantee eight readable bytes from
  // p.
  std::memcpy(&bloco, p, sizeof bloco);
  return (bloco & 0x8080808080808080ULL) == 0;
}

// Comprimento e valor de uma sequência UTF-8 válida em s[i], ou 0 se inválida.
std::size_t Sequencia(std::string_view s, std::size_t i, char32_t& c) {
  auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  // Requires i < s.size(), since the first byte is read unchecked.
  unsigned char c0 = b(i);
  if (c0 < 0x80) {
    c = c0;
    return 1;
  }
  std::size_t n = 0;
  char32_t minimo = 0;
  // C0 and C1 could only start overlong forms, and F5 onwards would exceed U+10FFFF, so both fall
  // through to 0 along with stray continuation bytes.
  if (c0 >= 0xC2 && c0 <= 0xDF) {
    n = 2, c = c0 & 0x1F, minimo = 0x80;
  } else if (c0 >= 0xE0 && c0 <= 0xEF) {
    n = 3, c = c0 & 0x0F, minimo = 0x800;
  } else if (c0 >= 0xF0 && c0 <= 0xF4) {
    n = 4, c = c0 & 0x07, minimo = 0x10000;
  } else {
    return 0;
  }
  if (i + n > s.size()) {
    return 0;
  }
  for (std::size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) {
      return 0;
    }
    // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC (the euro
    // sign).
    c = (c << 6) | (b(i + k) & 0x3F);
  }
  // The lead byte alone cannot rule out everything: E0 80 80 decodes to 0, below the minimum
  // 0x800, and ED A0 80 gives the surrogate 0xD800.
  if (c < minimo || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    return 0;
  }
  return n;
}

}  // namespace

char32_t ProximoCodigo(std::string_view s, std::size_t& i) {
  char32_t c = 0;
  std::size_t n = Sequencia(s, i, c);
  if (n == 0) {
    ++i;
    return 0xFFFD;
  }
  i += n;
  return c;
}

void AcrescentarUTF8(std::string& d, char32_t c) {
  if (c < 0x80) {
    d += static_cast<char>(c);
  } else if (c < 0x800) {
    d += static_cast<char>(0xC0 | (c >> 6));
    d += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    d += static_cast<char>(0xE0 | (c >> 12));
    d += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    d += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    d += static_cast<char>(0xF0 | (c >> 18));
    d += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    d += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    d += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string_view Aparar(std::string_view s) {
  // Quase sempre as duas pontas são carácteres ASCII que não são espaço (uma
  // palavra, uma célula): nada a descodificar.
  if (!s.empty() && !PodeSerEspacoNaPonta(s.front()) && !PodeSerEspacoNaPonta(s.back())) {
    return s;
  }
  std::size_t ini = 0;
  while (ini < s.size()) {
    std::size_t k = ini;
    char32_t c = ProximoCodigo(s, k);
    if (!EhEspacoUnicode(c)) {
      break;
    }
    ini = k;
  }
  std::size_t fim = s.size();
  while (fim > ini) {
    // Recua até ao início do último ponto de código.
    std::size_t k = fim - 1;
    // Steps back over continuation bytes, looking at no more than four bytes, the longest
    // sequence, and never before ini.
    while (k > ini && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80 && fim - k < 4) {
      --k;
    }
    std::size_t j = k;
    char32_t c = ProximoCodigo(s, j);
    // Decoding must end exactly at fim. With "a" followed by a stray 0x80, k lands on "a" and j
    // stops one byte short, so the bad byte is kept and trimming ends.
    if (j != fim || !EhEspacoUnicode(c)) {
      break;
    }
    fim = k;
  }
  // The result points into the caller's bytes, so it is valid only as long as they are. All-space
  // input gives an empty view.
  return s.substr(ini, fim - ini);
}

std::string MinusculasASCII(std::string_view s) {
  std::string r(s);
  for (char& c : r) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return r;
}

std::string Aspas(std::string_view s) {
  std::string r = "\"";
  std::size_t i = 0;
  while (i < s.size()) {
    char32_t c = 0;
    std::size_t n = Sequencia(s, i, c);
    if (n == 0) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned char>(s[i]));
      r += buf;
      ++i;
      continue;
    }
    i += n;
    switch (c) {
      // Here continue resumes the outer while loop, skipping the generic escapes below; only
      // default reaches them.
      case '"': r += "\\\""; continue;
      case '\\': r += "\\\\"; continue;
      case '\a': r += "\\a"; continue;
      case '\b': r += "\\b"; continue;
      case '\f': r += "\\f"; continue;
      case '\n': r += "\\n"; continue;
      case '\r': r += "\\r"; continue;
      case '\t': r += "\\t"; continue;
      case '\v': r += "\\v"; continue;
      default: break;
    }
    if (c < 0x20 || c == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned>(c));
      // These characters are invisible, break lines or change text direction, so they are shown by
      // number. All fit in four hex digits.
      r += buf;
    } else if ((c >= 0x80 && c < 0xA0) || c == 0xAD || c == 0xFEFF ||
               (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F)) {
      char buf[12];
      std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
      r += buf;
    } else {
      AcrescentarUTF8(r, c);
    }
  }
  r += '"';
  return r;
}

std::string Juntar(const std::vector<std::string>& partes, std::string_view separador) {
  std::string r;
  for (std::size_t i = 0; i < partes.size(); ++i) {
    if (i > 0) {
      r += separador;
    }
    r += partes[i];
  }
  return r;
}

std::string ListaV(const std::vector<std::string>& itens) { return "[" + Juntar(itens, " ") + "]"; }

bool EhUTF8Valido(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    // O texto de uma ficha é quase todo ASCII: oito bytes de cada vez.
    if (i + 8 <= s.size() && OitoASCII(s.data() + i)) {
      i += 8;
      continue;
    }
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    char32_t c = 0;
    std::size_t n = Sequencia(s, i, c);
    if (n == 0) {
      return false;
    }
    i += n;
  }
  return true;
}

std::string CorrigirUTF8(std::string_view s) {
  std::string r;
  // Only a starting size: each invalid byte grows to three.
  r.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    // As corridas ASCII, quase todo o texto de uma ficha, copiam-se de uma vez.
    std::size_t fim_ascii = i;
    while (fim_ascii < s.size() && static_cast<unsigned char>(s[fim_ascii]) < 0x80) {
      ++fim_ascii;
    }
    r.append(s.substr(i, fim_ascii - i));
    i = fim_ascii;
    if (i == s.size()) {
      break;
    }
    char32_t c = 0;
    std::size_t n = Sequencia(s, i, c);
    if (n == 0) {
      r += "\xEF\xBF\xBD";
      // Only one byte is skipped, so a truncated E2 82 at the end yields two U+FFFD.
      ++i;
    } else {
      r.append(s.substr(i, n));
      i += n;
    }
  }
  return r;
}

std::size_t ContarCaracteres(std::string_view s) {
  std::size_t i = 0, n = 0;
  while (i < s.size()) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      ++n;
      continue;
    }
    ProximoCodigo(s, i);
    ++n;
  }
  return n;
}

}  // namespace kaldro
