/*
 * Reads, writes and validates the identification record. One table ties each JSON key to its
 * member and maximum length, and it drives key lookup, serialisation, length checks and both
 * readers. The strict reader stops at the first wrong type, while the tolerant one records the
 * problem and carries on. Format checks for tax number, e-mail and telephone are separate from
 * reading, so a record can be read and still hold a value they report.
 */
#include "comum/identificacao.h"

#include <optional>
#include <string_view>
#include <utility>

#include "comum/numeros.h"
#include "comum/texto.h"

namespace kaldro {

namespace {

// One row of the table. The pointer to member lets a single loop reach the same field in whichever
// Identificacao it is given. Row order is also the order in which keys are written and fields are
// checked.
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
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so each code point counts
    // once: "João" is 5 bytes but 4 characters.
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

bool EhAlgarismo(char c) { return c >= '0' && c <= '9'; }

// O algarismo de controlo do NIF/NIPC: pesos 9 a 2 nos oito primeiros, e
// 11 menos o resto da divisão por 11 (0 quando o resto é 0 ou 1).
char AlgarismoDeControlo(std::string_view oito) {
  int soma = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    soma += (oito[i] - '0') * static_cast<int>(9 - i);
  }
  const int resto = soma % 11;
  return static_cast<char>('0' + (resto < 2 ? 0 : 11 - resto));
}

// Returns the message to show, or nullopt when the number is acceptable. The value itself is not
// normalised: the prefix and spaces are dropped only from the local copy being checked.
std::optional<std::string> ProblemaNIPC(std::string_view nipc) {
  std::string algarismos;
  std::string_view resto = nipc;
  if (resto.size() >= 2 && (resto[0] == 'P' || resto[0] == 'p') &&
      (resto[1] == 'T' || resto[1] == 't')) {
    resto.remove_prefix(2);
  }
  for (char c : resto) {
    if (EhAlgarismo(c)) {
      algarismos += c;
    } else if (c != ' ') {
      return "NIPC inválido: só pode ter algarismos (nove).";
    }
  }
  // The length must be settled before the control digit, because the next check reads positions 0
  // to 8.
  if (algarismos.size() != 9) {
    return "NIPC inválido: tem " + InteiroPT(static_cast<long long>(algarismos.size())) +
           " algarismos, e um NIPC tem nove.";
  }
  if (AlgarismoDeControlo(algarismos) != algarismos[8]) {
    return std::string(
        "NIPC inválido: o último algarismo (de controlo) não confere com os outros oito — "
        "verifique se há algarismos trocados.");
  }
  return std::nullopt;
}

std::optional<std::string> ProblemaEmail(std::string_view email) {
  const std::size_t arroba = email.find('@');
  const bool forma_certa = [&] {
    if (arroba == std::string_view::npos || arroba == 0 ||
        email.find('@', arroba + 1) != std::string_view::npos) {
      return false;
    }
    for (char c : email) {
      if (c == ' ' || c == ',' || c == ';' || c == '<' || c == '>') {
        return false;
      }
    }
    const std::string_view dominio = email.substr(arroba + 1);
    const std::size_t ponto = dominio.find('.');
    // Finding a dot first proves the domain is not empty, which back() requires.
    return ponto != std::string_view::npos && ponto > 0 && dominio.back() != '.' &&
           dominio.find("..") == std::string_view::npos;
  }();
  if (forma_certa) {
    return std::nullopt;
  }
  return std::string("E-mail inválido: escreva o endereço inteiro, como nome@empresa.pt.");
}

std::optional<std::string> ProblemaTelefone(std::string_view telefone) {
  std::size_t algarismos = 0;
  for (std::size_t i = 0; i < telefone.size(); ++i) {
    const char c = telefone[i];
    if (EhAlgarismo(c)) {
      ++algarismos;
    } else if (!(c == ' ' || c == '-' || c == '.' || c == '(' || c == ')' ||
                 (c == '+' && (i == 0 || telefone[i - 1] == '(')))) {
      // Zeroing the count makes the range test below fail, so one disallowed character rejects the
      // number however many digits came before it.
      algarismos = 0;
      break;
    }
  }
  if (algarismos >= 9 && algarismos <= 15) {
    return std::nullopt;
  }
  return std::string(
      "Telefone inválido: escreva só os algarismos (9, ou mais com o indicativo do país), como "
      "212 345 678 ou +351 912 345 678.");
}

}  // namespace

std::string* CampoDe(Identificacao& id, std::string_view chave) {
  for (const Campo& c : kCampos) {
    if (chave == c.chave) {
      // The pointer refers into the caller's object, so writing through it changes that record,
      // and it must not outlive it.
      return &(id.*c.membro);
    }
  }
  return nullptr;
}

std::vector<CampoInvalido> VerificarIdentificacao(const Identificacao& id) {
  std::vector<CampoInvalido> r;
  // Empty values are skipped before the check runs, because an unfilled field is not an error. The
  // calls below fix the order of the results.
  const auto verificar = [&](const char* campo, const std::string& valor, auto problema) {
    if (valor.empty()) {
      return;
    }
    if (std::optional<std::string> m = problema(valor)) {
      r.push_back({campo, std::move(*m)});
    }
  };
  verificar("nipc", id.NIPC, ProblemaNIPC);
  verificar("email", id.Email, ProblemaEmail);
  verificar("telefone", id.Telefone, ProblemaTelefone);
  return r;
}

void VerificarComprimentos(const Identificacao& id) {
  for (const Campo& c : kCampos) {
    // Throws at the first field over its limit, in table order; a length exactly equal to the
    // maximum passes.
    if (std::size_t n = Caracteres(id.*c.membro); n > c.maximo) {
      throw ErroDeCampo(c.chave, Comprimento(c, n));
    }
  }
}

// Problems are appended, so entries already in the vector stay. A non-object gives an empty record
// and one problem; otherwise each member is judged alone and a bad one does not stop the rest.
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
      // The number's JSON text becomes the value, so 123456789 is stored as "123456789". It is
      // kept but still reported.
      texto = it->dump();
      problemas.push_back(std::string("o campo \"") + c.chave + "\" é um número, lido como texto");
    } else {
      problemas.push_back(std::string("o campo \"") + c.chave + "\" não é texto (" +
                          detalhe_json::TipoRecebido(*it) + "), deixado em branco");
      continue;
    }
    // Measured after trimming, so outer spaces do not count. An overlong value is dropped whole
    // rather than cut, leaving the field empty.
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
    // Empty fields are written as empty strings, so the object has the same keys whatever is
    // filled in.
    j[c.chave] = id.*c.membro;
  }
}

// Length limits are not applied here; VerificarComprimentos enforces them as a separate step.
std::expected<Identificacao, Erro> LerIdentificacao(const Json& j) {
  if (!j.is_object()) {
    return std::unexpected(Erro::Invalido("estabelecimento: é esperado um objeto"));
  }
  Identificacao id;
  for (const Campo& c : kCampos) {
    auto it = j.find(c.chave);
    // Absent and null members both leave the default empty string, and unknown keys are never
    // looked at.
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

// Adapts the strict reader to the JSON library's exception convention. The destination is assigned
// only after a successful read, so a failure leaves it untouched.
void from_json(const Json& j, Identificacao& id) {
  auto lido = LerIdentificacao(j);
  if (!lido) {
    throw Json::type_error::create(302, lido.error().mensagem, &j);
  }
  id = std::move(*lido);
}

}  // namespace kaldro
