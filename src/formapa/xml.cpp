#include "formapa/xml.h"

#include <re2/re2.h>
#include <utf8proc.h>

#include "comum/texto.h"

namespace kaldro::formapa {

namespace {

bool EhAlgarismo(char c) { return c >= '0' && c <= '9'; }

// Limites da próxima ocorrência de `padrao` a partir de `desde`, sem grupos.
std::optional<std::string_view> Procurar(const RE2& padrao, std::string_view xml,
                                         std::size_t desde) {
  if (desde > xml.size()) {
    return std::nullopt;
  }
  re2::StringPiece m;
  if (!padrao.Match(re2::StringPiece(xml.data(), xml.size()), desde, xml.size(), RE2::UNANCHORED,
                    &m, 1)) {
    return std::nullopt;
  }
  return std::string_view(m.data(), m.size());
}

}  // namespace

std::optional<ElementoCelula> ProximaCelula(std::string_view xml, std::size_t desde) {
  static const RE2 kCelula(R"re((?s)<c r="([A-Z]+)(\d+)"([^>]*?)(?:/>|>(.*?)</c>))re");
  auto m = Procurar(kCelula, xml, desde);
  if (!m) {
    return std::nullopt;
  }
  ElementoCelula c;
  c.texto = *m;
  c.inicio = static_cast<std::size_t>(m->data() - xml.data());
  std::size_t i = 6;  // depois de <c r="
  std::size_t inicio_coluna = i;
  while (m->at(i) >= 'A' && m->at(i) <= 'Z') {
    ++i;
  }
  c.coluna = m->substr(inicio_coluna, i - inicio_coluna);
  std::size_t inicio_linha = i;
  while (EhAlgarismo(m->at(i))) {
    ++i;
  }
  c.linha = m->substr(inicio_linha, i - inicio_linha);
  ++i;  // a aspa
  std::size_t fecho = m->find('>', i);
  if ((*m)[fecho - 1] == '/' && fecho + 1 == m->size()) {
    c.atributos = m->substr(i, fecho - 1 - i);
  } else {
    c.atributos = m->substr(i, fecho - i);
    c.interior = m->substr(fecho + 1, m->size() - 4 - (fecho + 1));
  }
  return c;
}

std::optional<ElementoLinha> ProximaLinha(std::string_view xml, std::size_t desde) {
  static const RE2 kLinha(R"re((?s)<row [^>]*?r="(\d+)"[^>]*?(?:/>|>.*?</row>))re");
  auto m = Procurar(kLinha, xml, desde);
  if (!m) {
    return std::nullopt;
  }
  ElementoLinha l;
  l.texto = *m;
  l.inicio = static_cast<std::size_t>(m->data() - xml.data());
  // O primeiro r="algarismos" da etiqueta de abertura, como o grupo preguiçoso.
  std::string_view etiqueta = m->substr(0, m->find('>'));
  for (std::size_t p = etiqueta.find("r=\""); p != std::string_view::npos;
       p = etiqueta.find("r=\"", p + 1)) {
    std::size_t q = p + 3;
    long n = 0;
    while (q < etiqueta.size() && EhAlgarismo(etiqueta[q])) {
      n = n * 10 + (etiqueta[q] - '0');
      ++q;
    }
    if (q > p + 3 && q < etiqueta.size() && etiqueta[q] == '"') {
      l.numero = n;
      break;
    }
  }
  return l;
}

std::string ParteEstilo(std::string_view atributos) {
  static const RE2 kEstilo(R"re(\bs="(\d+)")re");
  re2::StringPiece numero;
  if (!RE2::PartialMatch(re2::StringPiece(atributos.data(), atributos.size()), kEstilo, &numero)) {
    return "";
  }
  return " s=\"" + std::string(numero.data(), numero.size()) + "\"";
}

std::string_view ElementoFormula(std::string_view celula) {
  static const RE2 kFormula(R"re((?s)(<f[^>]*(?:/>|>.*?</f>)))re");
  re2::StringPiece f;
  if (!RE2::PartialMatch(re2::StringPiece(celula.data(), celula.size()), kFormula, &f)) {
    return {};
  }
  return std::string_view(f.data(), f.size());
}

std::optional<std::string_view> ElementoValor(std::string_view interior) {
  static const RE2 kValor(R"re((?s)<v[^>]*>(.*?)</v>)re");
  re2::StringPiece v;
  if (!RE2::PartialMatch(re2::StringPiece(interior.data(), interior.size()), kValor, &v)) {
    return std::nullopt;
  }
  return std::string_view(v.data(), v.size());
}

std::string DobrarCaixa(std::string_view s) {
  std::string r;
  r.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    char32_t c = ProximoCodigo(s, i);
    AcrescentarUTF8(r, static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(c))));
  }
  return r;
}

}  // namespace kaldro::formapa
