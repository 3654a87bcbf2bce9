#include "comum/identificacao.h"

#include <utility>

#include "comum/texto.h"

namespace kaldro {

namespace {

struct Campo {
  const char* chave;
  std::string Identificacao::*membro;
};

constexpr Campo kCampos[] = {
    {"nome", &Identificacao::Nome},     {"operador", &Identificacao::Operador},
    {"morada", &Identificacao::Morada}, {"concelho", &Identificacao::Concelho},
    {"nipc", &Identificacao::NIPC},     {"contacto", &Identificacao::Contacto},
    {"email", &Identificacao::Email},   {"telefone", &Identificacao::Telefone},
};

}  // namespace

void to_json(Json& j, const Identificacao& id) {
  j = Json::object();
  for (const Campo& c : kCampos) {
    j[c.chave] = id.*c.membro;
  }
}

std::expected<Identificacao, Erro> LerIdentificacao(const Json& j) {
  if (!j.is_object()) {
    return std::unexpected(Erro("estabelecimento: é esperado um objeto"));
  }
  Identificacao id;
  for (const Campo& c : kCampos) {
    auto it = j.find(c.chave);
    if (it == j.end() || it->is_null()) {
      continue;
    }
    if (!it->is_string()) {
      return std::unexpected(
          Erro(std::string("estabelecimento: o campo \"") + c.chave + "\" tem de ser texto"));
    }
    id.*c.membro = std::string(Aparar(it->get_ref<const std::string&>()));
  }
  return id;
}

void from_json(const Json& j, Identificacao& id) {
  auto lido = LerIdentificacao(j);
  if (!lido) {
    throw Json::type_error::create(302, lido.error().mensagem, &j);
  }
  id = std::move(*lido);
}

}  // namespace kaldro
