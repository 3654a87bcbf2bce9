#include "comum/ooxml.h"

namespace kaldro::ooxml {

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
