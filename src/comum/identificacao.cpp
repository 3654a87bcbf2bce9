#include "comum/identificacao.h"

#include <utility>

#include "comum/numeros.h"
#include "comum/texto.h"

namespace kaldro {

namespace {

struct Campo {
  const char* chave;
  std::string Identificacao::*membro;
  std::size_t maximo;  // caracteres
};

// Uma denominação social e uma morada longas cabem folgadas; o e-mail é o
// máximo do SMTP.
// clang-format off
constexpr Campo kCampos[] = {
    {"nome",     &Identificacao::Nome,     300},
    {"operador", &Identificacao::Operador, 300},
    {"morada",   &Identificacao::Morada,   500},
    {"concelho", &Identificacao::Concelho, 100},
    {"nipc",     &Identificacao::NIPC,     20},
    {"contacto", &Identificacao::Contacto, 200},
    {"email",    &Identificacao::Email,    254},
    {"telefone", &Identificacao::Telefone, 50},
};
// clang-format on

std::size_t Caracteres(std::string_view s) {
  std::size_t n = 0;
  for (char c : s) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
      ++n;
    }
  }
  return n;
}

std::string Comprimento(const Campo& c, std::size_t caracteres) {
  return "tem " + InteiroPT(static_cast<long long>(caracteres)) + " caracteres (máximo " +
         InteiroPT(static_cast<long long>(c.maximo)) + ")";
}

}  // namespace

void VerificarComprimentos(const Identificacao& id) {
  for (const Campo& c : kCampos) {
    if (std::size_t n = Caracteres(id.*c.membro); n > c.maximo) {
      throw ErroDeCampo(c.chave, Comprimento(c, n));
    }
  }
}

Identificacao LerIdentificacaoTolerante(const Json& j, std::vector<std::string>& problemas) {
  Identificacao id;
  if (!j.is_object()) {
    problemas.push_back("esperado um objeto, recebido " + detalhe_json::TipoRecebido(j));
    return id;
  }
  for (const Campo& c : kCampos) {
    auto it = j.find(c.chave);
    if (it == j.end() || it->is_null()) {
      continue;
    }
    std::string texto;
    if (it->is_string()) {
      texto = std::string(Aparar(it->get_ref<const std::string&>()));
    } else if (it->is_number()) {
      texto = it->dump();
      problemas.push_back(std::string("o campo \"") + c.chave + "\" é um número, lido como texto");
    } else {
      problemas.push_back(std::string("o campo \"") + c.chave + "\" não é texto (" +
                          detalhe_json::TipoRecebido(*it) + "), deixado em branco");
      continue;
    }
    if (std::size_t n = Caracteres(texto); n > c.maximo) {
      problemas.push_back(std::string("o campo \"") + c.chave + "\" " + Comprimento(c, n) +
                          ", deixado em branco");
      continue;
    }
    id.*c.membro = std::move(texto);
  }
  return id;
}

void to_json(Json& j, const Identificacao& id) {
  j = Json::object();
  for (const Campo& c : kCampos) {
    j[c.chave] = id.*c.membro;
  }
}

std::expected<Identificacao, Erro> LerIdentificacao(const Json& j) {
  if (!j.is_object()) {
    return std::unexpected(Erro::Invalido("estabelecimento: é esperado um objeto"));
  }
  Identificacao id;
  for (const Campo& c : kCampos) {
    auto it = j.find(c.chave);
    if (it == j.end() || it->is_null()) {
      continue;
    }
    if (!it->is_string()) {
      return std::unexpected(Erro::Invalido(std::string("estabelecimento: o campo \"") + c.chave +
                                            "\" tem de ser texto"));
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
