/*
 * Turns broken-down times and ISO strings into display text. The ISO path checks length,
 * separators and ranges, then fills a std::tm and reuses the long-date writer, so both routes
 * share one wording. Input that fails a check comes back unchanged.
 */
#include "comum/datas.h"

#include <charconv>

namespace kaldro {

std::string FormatarHora(const std::tm& hora, const char* formato) {
  char texto[64];
  // strftime returns 0 when the result and its terminator do not fit, so an oversized result
  // becomes an empty string.
  const std::size_t n = std::strftime(texto, sizeof texto, formato, &hora);
  return std::string(texto, n);
}

std::string DataPorExtenso(const std::tm& hora) {
  static constexpr const char* kMeses[] = {"janeiro",  "fevereiro", "março",    "abril",
                                           "maio",     "junho",     "julho",    "agosto",
                                           "setembro", "outubro",   "novembro", "dezembro"};
  const int mes = hora.tm_mon;
  // An out-of-range month prints "?" instead of indexing past the table.
  const std::string nome = mes >= 0 && mes < 12 ? kMeses[mes] : "?";
  return std::to_string(hora.tm_mday) + " de " + nome + " de " +
         std::to_string(hora.tm_year + 1900);
}

namespace {

// O número de `n` algarismos em `texto` a partir de `pos`, ou -1.
int Algarismos(std::string_view texto, std::size_t pos, std::size_t n) {
  if (pos + n > texto.size()) {
    return -1;
  }
  int v = 0;
  const char* inicio = texto.data() + pos;
  auto [fim, ec] = std::from_chars(inicio, inicio + n, v);
  // Requiring the parse to end exactly at n rejects partial numbers: "1a" stops after one
  // character and gives -1.
  return ec == std::errc{} && fim == inicio + n ? v : -1;
}

bool AnoBissexto(int ano) { return (ano % 4 == 0 && ano % 100 != 0) || ano % 400 == 0; }

// Needs mes in 1 to 12, since it indexes the table with mes - 1.
int DiasDoMes(int ano, int mes) {
  static constexpr int kDias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return mes == 2 && AnoBissexto(ano) ? 29 : kDias[mes - 1];
}

}  // namespace

std::string DataISOPorExtenso(std::string_view iso) {
  const std::string original(iso);
  // These lengths are date, date with HH:MM, and date with HH:MM:SS; they make the fixed indexes
  // below valid.
  if (iso.size() != 10 && iso.size() != 16 && iso.size() != 19) {
    return original;
  }
  const int ano = Algarismos(iso, 0, 4);
  const int mes = Algarismos(iso, 5, 2);
  const int dia = Algarismos(iso, 8, 2);
  // The month range is tested before DiasDoMes uses it. 2025-02-29 fails here because 29 exceeds
  // 28.
  if (ano < 0 || iso[4] != '-' || iso[7] != '-' || mes < 1 || mes > 12 || dia < 1 ||
      dia > DiasDoMes(ano, mes)) {
    return original;
  }
  std::tm hora{};
  hora.tm_year = ano - 1900;
  hora.tm_mon = mes - 1;
  hora.tm_mday = dia;
  std::string texto = DataPorExtenso(hora);
  if (iso.size() == 10) {
    return texto;
  }
  const int h = Algarismos(iso, 11, 2);
  const int m = Algarismos(iso, 14, 2);
  // The length 16 test comes first, so iso[16] is read only when seconds are present.
  const bool segundos_certos = iso.size() == 16 || (iso[16] == ':' && Algarismos(iso, 17, 2) >= 0 &&
                                                    Algarismos(iso, 17, 2) < 60);
  if ((iso[10] != ' ' && iso[10] != 'T') || iso[13] != ':' || h < 0 || h > 23 || m < 0 || m > 59 ||
      !segundos_certos) {
    return original;
  }
  return texto + ", " + original.substr(11, 5);
}

}  // namespace kaldro
