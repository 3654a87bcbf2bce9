/*
 * Cuts, trims and searches text for the extractors. The functions that give back pieces of text
 * return views into the caller's buffer, so that buffer must outlive them; only CompactarEspacos
 * builds a new string. Trimming and compacting walk whole code points through ProximoCodigo, which
 * moves the index past each one, while the searches work on bytes.
 */
#include "fds/recorte.h"

#include "comum/texto.h"

namespace kaldro::fds {

std::vector<std::string_view> DividirLinhas(std::string_view texto) {
  std::vector<std::string_view> linhas;
  std::size_t inicio = 0;
  while (true) {
    std::size_t fim = texto.find('\n', inicio);
    if (fim == std::string_view::npos) {
      linhas.push_back(texto.substr(inicio));
      return linhas;
    }
    linhas.push_back(texto.substr(inicio, fim - inicio));
    inicio = fim + 1;
  }
}

namespace {

bool NoConjunto(char32_t c, std::u32string_view conjunto) {
  return conjunto.find(c) != std::u32string_view::npos;
}

// Início do ponto de código que termina em s[fim - 1].
std::size_t InicioAnterior(std::string_view s, std::size_t fim) {
  // Needs fim > 0. Three steps back are enough, since a UTF-8 character has at most four bytes.
  std::size_t i = fim - 1;
  int recuos = 0;
  while (i > 0 && recuos < 3 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) {
    --i;
    ++recuos;
  }
  return i;
}

}  // namespace

std::string_view AparaConjunto(std::string_view s, std::u32string_view conjunto) {
  std::size_t inicio = 0;
  while (inicio < s.size()) {
    std::size_t j = inicio;
    char32_t c = ProximoCodigo(s, j);
    if (!NoConjunto(c, conjunto)) {
      break;
    }
    inicio = j;
  }
  std::size_t fim = s.size();
  while (fim > inicio) {
    std::size_t k = InicioAnterior(s, fim);
    std::size_t j = k;
    char32_t c = ProximoCodigo(s, j);
    // Decoding from k must end exactly at fim; if it does not, the tail is malformed and stays as
    // it is.
    if (j != fim || !NoConjunto(c, conjunto)) {
      break;
    }
    fim = k;
  }
  return s.substr(inicio, fim - inicio);
}

std::string CompactarEspacos(std::string_view s) {
  std::string r;
  r.reserve(s.size());
  std::size_t i = 0;
  bool separar = false;
  while (i < s.size()) {
    std::size_t inicio = i;
    char32_t c = ProximoCodigo(s, i);
    bool espaco = c < 0x80 ? (c == ' ' || (c >= '\t' && c <= '\r'))
                           : Aparar(s.substr(inicio, i - inicio)).empty();
    if (espaco) {
      // The space is only noted here and written before the next visible character, so none is
      // left at either end: " a  b " gives "a b".
      separar = !r.empty();
      continue;
    }
    if (separar) {
      r.push_back(' ');
      separar = false;
    }
    r.append(s.substr(inicio, i - inicio));
  }
  return r;
}

bool Contem(std::string_view texto, std::string_view parte) {
  return texto.find(parte) != std::string_view::npos;
}

bool LetraOuAlgarismo(char c) {
  const unsigned char b = static_cast<unsigned char>(c);
  // Bytes from 0x80 up count as part of a word, so a multi-byte letter is no word boundary.
  // Capitals do not count, hence the normalised text.
  return (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b >= 0x80;
}

std::size_t ProcurarPalavras(std::string_view n, std::string_view palavras, std::size_t desde) {
  for (std::size_t pos = n.find(palavras, desde); pos != std::string_view::npos;
       pos = n.find(palavras, pos + 1)) {
    const std::size_t fim = pos + palavras.size();
    if ((pos == 0 || !LetraOuAlgarismo(n[pos - 1])) &&
        (fim == n.size() || !LetraOuAlgarismo(n[fim]))) {
      return pos;
    }
  }
  return std::string_view::npos;
}

void ParaCadaCorrespondencia(std::string_view texto, const RE2& padrao,
                             const std::function<bool(const re2::StringPiece* grupos)>& fn) {
  const int n = padrao.NumberOfCapturingGroups() + 1;
  std::vector<re2::StringPiece> grupos(n);
  const re2::StringPiece entrada(texto.data(), texto.size());
  std::size_t pos = 0;
  // The whole text is passed with a start position, so the pattern still sees what precedes pos.
  // The <= allows an empty match at the very end. The groups are overwritten by the next match, so
  // fn must not keep the pointer.
  while (pos <= texto.size() &&
         padrao.Match(entrada, pos, texto.size(), RE2::UNANCHORED, grupos.data(), n)) {
    if (!fn(grupos.data())) {
      return;
    }
    std::size_t fim = static_cast<std::size_t>(grupos[0].data() - texto.data()) + grupos[0].size();
    // Uma correspondência vazia avança um byte para não repetir o mesmo sítio.
    pos = grupos[0].empty() ? fim + 1 : fim;
  }
}

std::vector<Celula> CelulasDaLinha(std::string_view linha) {
  std::vector<Celula> celulas;
  std::size_t i = 0;
  while (i < linha.size()) {
    std::size_t inicio = linha.find_first_not_of(" \t", i);
    if (inicio == std::string_view::npos) {
      break;
    }
    // A single space stays inside the cell. In "é  b" the second cell has coluna 3 but inicio 4,
    // because "é" takes two bytes.
    std::size_t fim = linha.find("  ", inicio);
    if (fim == std::string_view::npos) {
      fim = linha.size();
    }
    celulas.push_back({ContarCaracteres(linha.substr(0, inicio)), inicio,
                       Aparar(linha.substr(inicio, fim - inicio))});
    i = fim;
  }
  return celulas;
}

}  // namespace kaldro::fds
