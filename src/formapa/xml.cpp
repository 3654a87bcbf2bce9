#include "formapa/xml.h"

#include <re2/re2.h>

#include "comum/texto.h"

namespace kaldro::formapa {

namespace {

bool EhAlgarismo(char c) { return c >= '0' && c <= '9'; }
bool EhMaiuscula(char c) { return c >= 'A' && c <= 'Z'; }
bool EhPalavra(char c) {
  return EhAlgarismo(c) || EhMaiuscula(c) || (c >= 'a' && c <= 'z') || c == '_';
}

}  // namespace

// Cada varrimento abaixo segue o seu padrão à letra, sem o motor de expressões:
// a folha do inventário tem ~28 600 células e estes são os passos quentes do
// preenchimento. Os comentários dão o padrão e porque é que o resultado é o mesmo.

std::optional<ElementoCelula> ProximaCelula(std::string_view xml, std::size_t desde) {
  // (?s)<c r="([A-Z]+)(\d+)"([^>]*?)(?:/>|>(.*?)</c>)
  // Os atributos não passam o primeiro ">": o elemento fecha-se em "/>" quando o
  // carácter antes desse ">" é "/", senão vai até ao primeiro "</c>" seguinte.
  constexpr std::string_view kInicio = "<c r=\"";
  for (std::size_t p = xml.find(kInicio, desde); p != std::string_view::npos;
       p = xml.find(kInicio, p + 1)) {
    std::size_t i = p + kInicio.size();
    const std::size_t inicio_coluna = i;
    while (i < xml.size() && EhMaiuscula(xml[i])) {
      ++i;
    }
    const std::size_t inicio_linha = i;
    while (i < xml.size() && EhAlgarismo(xml[i])) {
      ++i;
    }
    if (inicio_linha == inicio_coluna || i == inicio_linha || i >= xml.size() || xml[i] != '"') {
      continue;
    }
    ++i;
    const std::size_t fecho = xml.find('>', i);
    if (fecho == std::string_view::npos) {
      return std::nullopt;
    }
    ElementoCelula c;
    c.inicio = p;
    c.coluna = xml.substr(inicio_coluna, inicio_linha - inicio_coluna);
    c.linha = xml.substr(inicio_linha, i - 1 - inicio_linha);
    if (fecho > i && xml[fecho - 1] == '/') {
      c.atributos = xml.substr(i, fecho - 1 - i);
      c.texto = xml.substr(p, fecho + 1 - p);
      return c;
    }
    const std::size_t fim = xml.find("</c>", fecho);
    if (fim == std::string_view::npos) {
      continue;
    }
    c.atributos = xml.substr(i, fecho - i);
    c.interior = xml.substr(fecho + 1, fim - fecho - 1);
    c.texto = xml.substr(p, fim + 4 - p);
    return c;
  }
  return std::nullopt;
}

std::optional<ElementoLinha> ProximaLinha(std::string_view xml, std::size_t desde) {
  // (?s)<row [^>]*?r="(\d+)"[^>]*?(?:/>|>.*?</row>)
  // O grupo é o primeiro r="algarismos" da etiqueta de abertura; o fim depende
  // só do primeiro ">", como nas células.
  constexpr std::string_view kInicio = "<row ";
  for (std::size_t p = xml.find(kInicio, desde); p != std::string_view::npos;
       p = xml.find(kInicio, p + 1)) {
    const std::size_t fecho = xml.find('>', p);
    if (fecho == std::string_view::npos) {
      return std::nullopt;
    }
    const std::string_view etiqueta = xml.substr(p + kInicio.size(), fecho - p - kInicio.size());
    std::optional<long> numero;
    std::size_t fim_grupo = 0;
    for (std::size_t a = etiqueta.find("r=\""); a != std::string_view::npos && !numero;
         a = etiqueta.find("r=\"", a + 1)) {
      std::size_t q = a + 3;
      long n = 0;
      while (q < etiqueta.size() && EhAlgarismo(etiqueta[q])) {
        n = n * 10 + (etiqueta[q] - '0');
        ++q;
      }
      if (q > a + 3 && q < etiqueta.size() && etiqueta[q] == '"') {
        numero = n;
        fim_grupo = q + 1;
      }
    }
    if (!numero) {
      continue;
    }
    ElementoLinha l;
    l.inicio = p;
    l.numero = *numero;
    if (etiqueta.size() > fim_grupo && etiqueta.back() == '/') {
      l.texto = xml.substr(p, fecho + 1 - p);
      return l;
    }
    const std::size_t fim = xml.find("</row>", fecho);
    if (fim == std::string_view::npos) {
      continue;
    }
    l.texto = xml.substr(p, fim + 6 - p);
    return l;
  }
  return std::nullopt;
}

std::string ParteEstilo(std::string_view atributos) {
  // \bs="(\d+)"
  for (std::size_t p = atributos.find("s=\""); p != std::string_view::npos;
       p = atributos.find("s=\"", p + 1)) {
    if (p > 0 && EhPalavra(atributos[p - 1])) {
      continue;
    }
    std::size_t q = p + 3;
    while (q < atributos.size() && EhAlgarismo(atributos[q])) {
      ++q;
    }
    if (q > p + 3 && q < atributos.size() && atributos[q] == '"') {
      return " s=\"" + std::string(atributos.substr(p + 3, q - p - 3)) + "\"";
    }
  }
  return "";
}

std::string_view ElementoFormula(std::string_view celula) {
  // (?s)<f[^>]*(?:/>|>.*?</f>)
  // [^>]* é guloso: com um "</f>" depois do primeiro ">", o elemento vai até
  // ele; só sem esse "</f>" vale o fecho "/>".
  for (std::size_t p = celula.find("<f"); p != std::string_view::npos;
       p = celula.find("<f", p + 1)) {
    const std::size_t fecho = celula.find('>', p);
    if (fecho == std::string_view::npos) {
      return {};
    }
    if (const std::size_t fim = celula.find("</f>", fecho); fim != std::string_view::npos) {
      return celula.substr(p, fim + 4 - p);
    }
    if (fecho >= p + 3 && celula[fecho - 1] == '/') {
      return celula.substr(p, fecho + 1 - p);
    }
  }
  return {};
}

std::optional<std::string_view> ElementoValor(std::string_view interior) {
  static const RE2 kValor(R"re((?s)<v[^>]*>(.*?)</v>)re");
  re2::StringPiece v;
  if (!RE2::PartialMatch(re2::StringPiece(interior.data(), interior.size()), kValor, &v)) {
    return std::nullopt;
  }
  return std::string_view(v.data(), v.size());
}

}  // namespace kaldro::formapa
