/*
 * Checks the validation of the tax number, e-mail and telephone of an identification.
 * VerificarIdentificacao returns one entry per wrong field, with the field's name and the exact
 * message, and an empty list when all is accepted. Empty fields are accepted, which lets a test
 * fill in a single field and expect a single complaint.
 */
#include "comum/identificacao.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kaldro {
namespace {

const std::string kNIPCControlo =
    "NIPC inválido: o último algarismo (de controlo) não confere com os outros oito — verifique "
    "se há algarismos trocados.";
const std::string kEmail = "E-mail inválido: escreva o endereço inteiro, como nome@empresa.pt.";
const std::string kTelefone =
    "Telefone inválido: escreva só os algarismos (9, ou mais com o indicativo do país), como "
    "212 345 678 ou +351 912 345 678.";

TEST(VerificarIdentificacao, ValoresAceites) {
  struct Caso {
    std::string nipc, email, telefone;
  };
  // The control digit weighs the first eight digits from 9 down to 2. For 123456789 the sum is
  // 156, the remainder by 11 is 2, and 11 - 2 gives the final 9; for 500123454 it is 95, remainder
  // 7, digit 4. Spaces and a PT prefix are accepted.
  const Caso casos[] = {
      {"123456789", "marta@fabrica.pt", "212345678"},
      // Resto 1 na divisão por 11: o algarismo de controlo é 0.
      {"500000000", "m.silva+apa@sub.empresa.com.pt", "+351 912 345 678"},
      {"500 123 454", "a@b.pt", "(+351) 21-234-56.78"},
      {"PT500123454", "", ""},
      {"", "", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nipc + " " + c.email + " " + c.telefone);
    Identificacao id;
    id.NIPC = c.nipc;
    id.Email = c.email;
    id.Telefone = c.telefone;
    id.Nome = "qualquer texto: não tem forma";
    EXPECT_EQ(VerificarIdentificacao(id), std::vector<CampoInvalido>{});
  }
}

TEST(VerificarIdentificacao, ValoresRecusadosNomeiamOCampo) {
  struct Caso {
    std::string campo, valor, mensagem;
  };
  // 123456780 fails because its control digit should be 9, and 500123456 because it should be 4.
  // Hyphens are refused in the tax number although the telephone allows them, and the plus sign is
  // refused in the middle of a number.
  const Caso casos[] = {
      {"nipc", "123456780", kNIPCControlo},
      {"nipc", "500123456", kNIPCControlo},
      {"nipc", "12345678", "NIPC inválido: tem 8 algarismos, e um NIPC tem nove."},
      {"nipc", "1234567890", "NIPC inválido: tem 10 algarismos, e um NIPC tem nove."},
      {"nipc", "123-456-789", "NIPC inválido: só pode ter algarismos (nove)."},
      {"email", "marta@", kEmail},
      {"email", "marta", kEmail},
      {"email", "@fabrica.pt", kEmail},
      {"email", "marta@fabrica", kEmail},
      {"email", "marta@fabrica.", kEmail},
      {"email", "marta@@fabrica.pt", kEmail},
      {"email", "marta silva@fabrica.pt", kEmail},
      {"telefone", "abc", kTelefone},
      {"telefone", "21234567", kTelefone},
      {"telefone", "212 345 678 ext 4", kTelefone},
      {"telefone", "351+212345678", kTelefone},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.campo + " " + c.valor);
    Identificacao id;
    (c.campo == "nipc" ? id.NIPC : c.campo == "email" ? id.Email : id.Telefone) = c.valor;
    EXPECT_EQ(VerificarIdentificacao(id), (std::vector<CampoInvalido>{{c.campo, c.mensagem}}));
  }
}

TEST(VerificarIdentificacao, TodosOsCamposErradosPelaOrdem) {
  Identificacao id;
  id.NIPC = "123456780";
  id.Email = "marta@";
  id.Telefone = "abc";
  // Errors do not stop the check at the first field, and the order of the list is part of the
  // result: nipc, email, telefone.
  EXPECT_EQ(VerificarIdentificacao(id),
            (std::vector<CampoInvalido>{
                {"nipc", kNIPCControlo}, {"email", kEmail}, {"telefone", kTelefone}}));
}

}  // namespace
}  // namespace kaldro
