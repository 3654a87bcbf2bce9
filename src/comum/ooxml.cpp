#include "comum/ooxml.h"

namespace kaldro::ooxml {

namespace {

// Unidades UTF-16 do carácter que começa no byte `b`: 2 para os que passam de
// U+FFFF (4 bytes em UTF-8), 0 para os bytes de continuação.
std::size_t UnidadesUTF16(unsigned char b) {
  if ((b & 0xC0) == 0x80) {
    return 0;
  }
  return b >= 0xF0 ? 2 : 1;
}

std::size_t ContarUnidadesUTF16(std::string_view texto) {
  std::size_t n = 0;
  for (char c : texto) {
    n += UnidadesUTF16(static_cast<unsigned char>(c));
  }
  return n;
}

}  // namespace

bool CabeNumaCelula(std::string_view texto) {
  // Cada unidade UTF-16 ocupa pelo menos um byte: o tamanho em bytes chega
  // quase sempre para decidir.
  return texto.size() <= kMaximoCaracteresCelula ||
         ContarUnidadesUTF16(texto) <= kMaximoCaracteresCelula;
}

std::string CortarParaCelula(std::string_view texto) {
  if (CabeNumaCelula(texto)) {
    return std::string(texto);
  }
  const std::size_t disponiveis = kMaximoCaracteresCelula - ContarUnidadesUTF16(kMarcaCorte);
  std::size_t unidades = 0;
  std::size_t fim = 0;
  // `fim` fica no início do primeiro carácter que já não cabe.
  for (; fim < texto.size(); ++fim) {
    const std::size_t u = UnidadesUTF16(static_cast<unsigned char>(texto[fim]));
    if (unidades + u > disponiveis) {
      break;
    }
    unidades += u;
  }
  std::string r(texto.substr(0, fim));
  r += kMarcaCorte;
  return r;
}

std::string Relacao(std::string_view id, std::string_view tipo, std::string_view alvo) {
  std::string s = "<Relationship Id=\"";
  s += id;
  s += "\" Type=\"";
  s += tipo;
  s += "\" Target=\"";
  s += alvo;
  s += "\"/>";
  return s;
}

std::string Relacoes(std::string_view relacoes) {
  std::string s(kDeclaracao);
  s += "<Relationships xmlns=\"";
  s += kNsRelacoes;
  s += "\">";
  s += relacoes;
  s += "</Relationships>";
  return s;
}

}  // namespace kaldro::ooxml
