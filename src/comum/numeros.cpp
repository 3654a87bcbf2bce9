#include "comum/numeros.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace kaldro {

namespace {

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

}  // namespace

std::string FormatarCurto(double v) {
  if (auto s = NaoFinito(v)) {
    return *s;
  }
  Decomposicao d = Decompor(v);
  std::string r = d.negativo ? "-" : "";
  const std::string& a = d.algarismos;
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
  if (d.expoente < 0) {
    r += "0.";
    r.append(static_cast<std::size_t>(-d.expoente - 1), '0');
    r += a;
    return r;
  }
  std::size_t inteiros = static_cast<std::size_t>(d.expoente) + 1;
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
  if (ec != std::errc()) {
    return FormatarCurto(v);
  }
  return std::string(buf, fim);
}

std::optional<double> LerDouble(std::string_view texto) {
  if (texto.empty()) {
    return std::nullopt;
  }
  const char* ini = texto.data();
  const char* fim = ini + texto.size();
  if (*ini == '+') {
    ++ini;
  }
  double v = 0;
  auto [p, ec] = std::from_chars(ini, fim, v);
  if (ec != std::errc() || p != fim) {
    return std::nullopt;
  }
  return v;
}

}  // namespace kaldro
