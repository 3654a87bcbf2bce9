/*
 * Puts back the colons between label and value that the OCR read as another sign. The page is
 * split into lines and each line into characters, so that columns can be compared whatever the
 * byte length. A line without a separating colon gets one where a lone sign stands in nearly the
 * same column as the colons of nearby lines. At most one character per line changes; the rest is
 * copied as it came.
 */
#include "fds/separadores.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "comum/texto.h"

namespace kaldro::fds {

namespace {

// Lines with text looked at on each side, and how many of them must have their colon in line with
// the sign.
constexpr int kVizinhas = 8;
constexpr int kLinhasComDoisPontos = 2;

// Uma linha partida em caracteres (bytes de cada um), para contar colunas.
struct LinhaEmColunas {
  std::vector<std::string_view> caracteres;
};

LinhaEmColunas Partir(std::string_view linha) {
  LinhaEmColunas r;
  std::size_t i = 0;
  while (i < linha.size()) {
    const std::size_t inicio = i;
    ProximoCodigo(linha, i);
    r.caracteres.push_back(linha.substr(inicio, i - inicio));
  }
  return r;
}

bool Espaco(const LinhaEmColunas& l, std::size_t coluna) {
  // Past the end counts as a space, so a sign that closes the line, with its value missing, still
  // qualifies.
  return coluna >= l.caracteres.size() || l.caracteres[coluna] == " ";
}

// A coluna dos dois pontos que separam um rótulo do valor (um espaço antes e
// depois), ou nada.
std::optional<std::size_t> ColunaDosDoisPontos(const LinhaEmColunas& l) {
  for (std::size_t c = 1; c < l.caracteres.size(); ++c) {
    if (l.caracteres[c] == ":" && Espaco(l, c - 1) && Espaco(l, c + 1)) {
      return c;
    }
  }
  return std::nullopt;
}

// Os sinais e algarismos que o tesseract dá por dois pontos.
bool PareceDoisPontos(std::string_view c) {
  // Many of these are common in ordinary text, so a match here is only a first filter; the
  // alignment with the neighbours decides.
  static constexpr std::string_view kSinais[] = {"3", "2", "1", "8", ">", "|", ";", "i", "!",
                                                 "-", "—", "–", "=", "~", "*", ".", ",", "'",
                                                 "‘", "’", "»", "¦", "¢", "°", "«", "/", "\\"};
  return std::find(std::begin(kSinais), std::end(kSinais), c) != std::end(kSinais);
}

}  // namespace

std::string ReporDoisPontos(std::string_view pagina) {
  std::vector<std::string_view> linhas;
  std::size_t inicio = 0;
  // With <=, a page ending in "\n" gives a last empty line, and joining the lines restores that
  // final break.
  while (inicio <= pagina.size()) {
    const std::size_t fim = std::min(pagina.find('\n', inicio), pagina.size());
    linhas.push_back(pagina.substr(inicio, fim - inicio));
    inicio = fim + 1;
  }
  std::vector<LinhaEmColunas> colunas;
  std::vector<std::optional<std::size_t>> dois_pontos;
  for (std::string_view l : linhas) {
    colunas.push_back(Partir(l));
    dois_pontos.push_back(ColunaDosDoisPontos(colunas.back()));
  }
  // As vizinhas contam-se entre as linhas com texto: o OCR dispõe muitas
  // fichas com uma linha em branco entre duas de texto.
  std::vector<std::size_t> com_texto;
  std::vector<std::size_t> posicao(linhas.size(), 0);
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    // For a blank line this is the index of the next line with text.
    posicao[i] = com_texto.size();
    if (!Aparar(linhas[i]).empty()) {
      com_texto.push_back(i);
    }
  }
  std::string r;
  r.reserve(pagina.size());
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    if (i > 0) {
      r += '\n';
    }
    const LinhaEmColunas& l = colunas[i];
    std::optional<std::size_t> trocar;
    for (std::size_t c = 1; !dois_pontos[i] && !trocar && c < l.caracteres.size(); ++c) {
      if (Espaco(l, c) || !Espaco(l, c - 1) || !Espaco(l, c + 1) ||
          !PareceDoisPontos(l.caracteres[c])) {
        continue;
      }
      int alinhadas = 0;
      // Tested before subtracting because the type is unsigned. Position 10 looks at 2 to 18,
      // position 3 starts at 0.
      const std::size_t de = posicao[i] >= kVizinhas ? posicao[i] - kVizinhas : 0;
      const std::size_t ate = std::min(com_texto.size(), posicao[i] + kVizinhas + 1);
      for (std::size_t k = de; k < ate; ++k) {
        // These columns were taken before any replacement, so a restored colon never supports
        // another one.
        const std::optional<std::size_t>& coluna = dois_pontos[com_texto[k]];
        // One column of drift is accepted: a sign in column 20 matches colons in 19, 20 or 21.
        // Adding on both sides avoids going below zero.
        if (coluna && *coluna + 1 >= c && *coluna <= c + 1) {
          ++alinhadas;
        }
      }
      if (alinhadas >= kLinhasComDoisPontos) {
        trocar = c;
      }
    }
    if (!trocar) {
      r.append(linhas[i]);
      continue;
    }
    for (std::size_t c = 0; c < l.caracteres.size(); ++c) {
      // A sign of several bytes becomes a single one, so columns hold but later byte offsets may
      // shift.
      r.append(c == *trocar ? std::string_view(":") : l.caracteres[c]);
    }
  }
  return r;
}

}  // namespace kaldro::fds
