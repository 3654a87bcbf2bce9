/*
 * Turns numbers into text and text back into numbers through std::to_chars and std::from_chars, so
 * no result depends on the locale. The formatters of doubles first let NaoFinito answer NaN and
 * the infinities, because the later steps expect digits. NumeroPT splits the value with Decompor,
 * lays its digits out with Simples and leaves comma and grouping to EmPortugues, where the other
 * Portuguese formatters also end. In the other direction, LerNumeroPT checks the Portuguese
 * spelling itself, rewrites it in C notation and hands the conversion to LerDouble. No state is
 * kept between calls.
 */
#include "comum/numeros.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace kaldro {

namespace {

// nullopt means that v is finite and the caller may go on to its digits.
std::optional<std::string> NaoFinito(double v) {
  if (std::isnan(v)) {
    return "NaN";
  }
  if (std::isinf(v)) {
    return v > 0 ? "+Inf" : "-Inf";
  }
  return std::nullopt;
}

// Algarismos significativos e expoente decimal da forma científica mais curta.
struct Decomposicao {
  bool negativo = false;
  std::string algarismos;  // sem zeros à direita, pelo menos um
  int expoente = 0;        // valor = 0.d1d2... × 10^(expoente+1)
};

// v must be finite, since the text of an infinity has no exponent to split at. 1234.5 is written
// "1.2345e+03", which gives the digits "12345" and exponent 3; zero gives "0" and 0.
Decomposicao Decompor(double v) {
  char buf[64];
  auto [fim, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  std::string s(buf, fim);
  Decomposicao d;
  std::size_t i = 0;
  if (s[i] == '-') {
    d.negativo = true;
    ++i;
  }
  std::size_t e = s.find('e');
  for (std::size_t k = i; k < e; ++k) {
    if (s[k] != '.') {
      d.algarismos += s[k];
    }
  }
  while (d.algarismos.size() > 1 && d.algarismos.back() == '0') {
    d.algarismos.pop_back();
  }
  d.expoente = std::stoi(s.substr(e + 1));
  return d;
}

// Algarismos já em notação simples ("-1234.5", "0.001") para a forma
// portuguesa: vírgula decimal e milhares agrupados na parte inteira.
std::string EmPortugues(std::string_view simples) {
  std::string r;
  std::size_t i = 0;
  if (!simples.empty() && simples[0] == '-') {
    // "-0,000": um valor que arredondou para zero não tem sinal.
    if (simples.find_first_of("123456789") != std::string_view::npos) {
      r += '-';
    }
    i = 1;
  }
  // Without a point, find returns npos; the minimum turns that into the end of the text, so
  // everything counts as integer part.
  const std::size_t ponto = std::min(simples.find('.'), simples.size());
  const std::string_view inteiros = simples.substr(i, ponto - i);
  for (std::size_t k = 0; k < inteiros.size(); ++k) {
    const std::size_t restantes = inteiros.size() - k;
    // A separator precedes a digit when a multiple of three digits remains: in 1234567 at k = 1,
    // with six left, and at k = 4, with three left.
    if (k > 0 && restantes % 3 == 0 && inteiros.size() >= 4) {
      r += kSeparadorMilhares;
    }
    r += inteiros[k];
  }
  if (ponto < simples.size()) {
    r += ',';
    r += simples.substr(ponto + 1);
  }
  return r;
}

// Notação simples de 0.d1d2…dn × 10^(expoente+1), com o sinal pedido.
std::string Simples(const Decomposicao& d) {
  std::string r = d.negativo ? "-" : "";
  const std::string& a = d.algarismos;
  // Digits "25" with exponent -3 take two zeros after the point: 0.0025.
  if (d.expoente < 0) {
    r += "0.";
    r.append(static_cast<std::size_t>(-d.expoente - 1), '0');
    r += a;
    return r;
  }
  // Exponent 3 means four integer digits: "15" is padded to 1500, while "12345" is cut into
  // 1234.5.
  const std::size_t inteiros = static_cast<std::size_t>(d.expoente) + 1;
  if (a.size() <= inteiros) {
    r += a;
    r.append(inteiros - a.size(), '0');
  } else {
    r += a.substr(0, inteiros);
    r += '.';
    r += a.substr(inteiros);
  }
  return r;
}

}  // namespace

std::string FormatarCurto(double v) {
  if (auto s = NaoFinito(v)) {
    return *s;
  }
  Decomposicao d = Decompor(v);
  std::string r = d.negativo ? "-" : "";
  const std::string& a = d.algarismos;
  // 250000 has exponent 5 and stays plain; 2500000 has exponent 6 and becomes 2.5e+06.
  if (d.expoente < -4 || d.expoente >= 6) {
    r += a[0];
    if (a.size() > 1) {
      r += '.';
      r += a.substr(1);
    }
    r += 'e';
    r += d.expoente < 0 ? '-' : '+';
    int ex = std::abs(d.expoente);
    if (ex < 10) {
      r += '0';
    }
    r += std::to_string(ex);
    return r;
  }
  // The sign is already in r, so Simples gets false; passing d itself would write it twice.
  return r + Simples({false, d.algarismos, d.expoente});
}

std::string FormatarG(double v, int algarismos) {
  if (auto s = NaoFinito(v)) {
    return *s;
  }
  char buf[512];
  auto [fim, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general,
                                 algarismos < 1 ? 1 : algarismos);
  return std::string(buf, fim);
}

std::string FormatarF(double v, int casas) {
  if (auto s = NaoFinito(v)) {
    return *s;
  }
  char buf[512];
  auto [fim, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, casas);
  // A large value with many decimals can overflow the buffer: 1e308 takes 309 integer digits
  // alone. The shortest form is returned instead of a truncated number.
  if (ec != std::errc()) {
    return FormatarCurto(v);
  }
  return std::string(buf, fim);
}

std::string NumeroPT(double v) {
  if (auto s = NaoFinito(v)) {
    return *s;
  }
  return EmPortugues(Simples(Decompor(v)));
}

std::string NumeroSignificativosPT(double v, int algarismos) {
  if (auto s = NaoFinito(v)) {
    return *s;
  }
  // Scientific precision counts the digits after the first, hence N - 1. 987654 with 2 becomes
  // "9.9e+05", is read back as 990000 and only then laid out.
  char buf[512];
  auto [fim, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific,
                                 algarismos < 1 ? 0 : algarismos - 1);
  if (ec != std::errc()) {
    return NumeroPT(v);
  }
  // O arredondamento a N algarismos fá-lo o to_chars; o resto é só a disposição.
  auto lido = LerDouble(std::string_view(buf, static_cast<std::size_t>(fim - buf)));
  return NumeroPT(lido.value_or(v));
}

std::string NumeroFixoPT(double v, int casas) {
  if (auto s = NaoFinito(v)) {
    return *s;
  }
  return EmPortugues(FormatarF(v, casas));
}

std::string InteiroPT(long long v) {
  // The longest long long, with its sign, takes 20 characters.
  char buf[24];
  auto [fim, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return EmPortugues(std::string_view(buf, static_cast<std::size_t>(fim - buf)));
}

std::optional<double> LerDouble(std::string_view texto) {
  if (texto.empty()) {
    return std::nullopt;
  }
  const char* ini = texto.data();
  const char* fim = ini + texto.size();
  // from_chars accepts a leading minus but not a plus.
  if (*ini == '+') {
    ++ini;
  }
  double v = 0;
  auto [p, ec] = std::from_chars(ini, fim, v);
  // p != fim refuses trailing text such as "12abc"; ec also covers values outside the range of a
  // double.
  if (ec != std::errc() || p != fim) {
    return std::nullopt;
  }
  return v;
}

namespace {

// Os espaços que um número copiado de outro programa traz entre os milhares.
std::string TrocarEspacosRigidos(std::string_view texto) {
  std::string r;
  for (std::size_t i = 0; i < texto.size(); ++i) {
    if (texto.substr(i).starts_with("\u00A0")) {
      r.push_back(' ');
      // U+00A0 takes two bytes in UTF-8 and the other two spaces three; the loop's own increment
      // skips the last byte of each.
      ++i;
    } else if (texto.substr(i).starts_with("\u202F") || texto.substr(i).starts_with("\u2009")) {
      r.push_back(' ');
      i += 2;
    } else {
      r.push_back(texto[i]);
    }
  }
  return r;
}

// An empty text is refused, which is how "12," and ",5" fail in LerNumeroPT.
bool SoAlgarismos(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::optional<double> LerNumeroPT(std::string_view texto, ComSinal sinal) {
  // The views below all point into this string, so it must outlive them.
  const std::string limpo = TrocarEspacosRigidos(texto);
  std::string_view t = limpo;
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) {
    t.remove_prefix(1);
  }
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) {
    t.remove_suffix(1);
  }
  bool negativo = false;
  // Under kNao a minus stays in the text and fails the digit test further down.
  if (sinal == ComSinal::kSim) {
    if (t.starts_with("-")) {
      negativo = true;
      t.remove_prefix(1);
    } else if (t.starts_with("\u2212")) {
      negativo = true;
      t.remove_prefix(3);
    }
  }
  std::string_view inteira = t;
  std::string_view decimal;
  if (const std::size_t virgula = t.find(','); virgula != std::string_view::npos) {
    inteira = t.substr(0, virgula);
    decimal = t.substr(virgula + 1);
    if (!SoAlgarismos(decimal)) {
      return std::nullopt;
    }
  }
  std::string algarismos;
  const std::size_t separador = inteira.find_first_of(". ");
  if (separador == std::string_view::npos) {
    if (!SoAlgarismos(inteira)) {
      return std::nullopt;
    }
    algarismos = inteira;
  } else {
    // Um só tipo de separador, o primeiro grupo com um a três algarismos (e sem
    // começar por 0, que seria um decimal à inglesa) e os outros com três.
    const char sep = inteira[separador];
    const std::string_view primeiro = inteira.substr(0, separador);
    // The digit test comes first because it also refuses an empty group, on which front() would be
    // invalid.
    if (!SoAlgarismos(primeiro) || primeiro.size() > 3 || primeiro.front() == '0') {
      return std::nullopt;
    }
    algarismos = primeiro;
    // Each turn consumes one separator and three digits. In "1 234 567" the rest is " 234 567",
    // then " 567", then empty; the length test also guarantees that remove_prefix(4) has four
    // characters to remove.
    for (std::string_view resto = inteira.substr(separador); !resto.empty();
         resto.remove_prefix(4)) {
      if (resto.size() < 4 || resto[0] != sep || !SoAlgarismos(resto.substr(1, 3))) {
        return std::nullopt;
      }
      algarismos.append(resto.substr(1, 3));
    }
  }
  // The separators are gone by now, so "1 234,5" reaches LerDouble as "1234.5".
  std::string c = algarismos;
  if (!decimal.empty()) {
    c += "." + std::string(decimal);
  }
  const std::optional<double> v = LerDouble(c);
  if (!v || !std::isfinite(*v)) {
    return std::nullopt;
  }
  return negativo ? -*v : *v;
}

}  // namespace kaldro
