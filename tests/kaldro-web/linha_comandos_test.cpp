/*
 * Runs the command-line parser over tables of arguments. Accepted ones must give options, with
 * defaults for whatever was not passed; refused ones, help included, must give no options but an
 * exit code and a message that ends up carrying the usage text. No process is started: the result
 * is only inspected.
 */
#include "kaldro-web/linha_comandos.h"

#include <gtest/gtest.h>

namespace kaldro {
namespace {

// The default address is passed in by the caller, and the usage text must quote it.
const std::string kPadrao = "127.0.0.1:9150";

TEST(LerLinhaComandos, Aceites) {
  struct Caso {
    std::vector<std::string> args;
    std::string addr, pasta;
    bool nobrowser;
  };
  // One or two dashes are equivalent, and a value may follow "=" or be the next argument. With
  // "-nobrowser false -addr y:2" the flag becomes true, "false" ends the parsing, and the address
  // keeps its default.
  const Caso casos[] = {
      {{}, kPadrao, "", false},
      {{"-addr", "0.0.0.0:8080"}, "0.0.0.0:8080", "", false},
      {{"-addr=:9000"}, ":9000", "", false},
      {{"--addr", "x:1", "-pasta", "/tmp/a b"}, "x:1", "/tmp/a b", false},
      {{"-nobrowser"}, kPadrao, "", true},
      {{"-nobrowser=false"}, kPadrao, "", false},
      {{"--nobrowser=1", "-pasta=C:\\fds"}, kPadrao, "C:\\fds", true},
      // Um booleano não consome o argumento seguinte; a análise pára no primeiro não-flag.
      {{"-nobrowser", "false", "-addr", "y:2"}, kPadrao, "", true},
      {{"--", "-addr", "y:2"}, kPadrao, "", false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    auto r = LerLinhaComandos(c.args, "kaldro-web", kPadrao);
    ASSERT_TRUE(r.opcoes.has_value()) << r.mensagem;
    EXPECT_EQ(r.opcoes->addr, c.addr);
    EXPECT_EQ(r.opcoes->pasta, c.pasta);
    EXPECT_EQ(r.opcoes->nobrowser, c.nobrowser);
  }
}

TEST(LerLinhaComandos, Recusados) {
  struct Caso {
    std::vector<std::string> args;
    int codigo;
    std::string primeira_linha;
  };
  // Asking for help also yields no options, but exits with 0; real mistakes exit with 2. Three
  // dashes are a syntax error, not an unknown flag.
  const Caso casos[] = {
      {{"-h"}, 0, "Usage of kaldro-web:"},
      {{"-help"}, 0, "Usage of kaldro-web:"},
      {{"-porta", "1"}, 2, "flag provided but not defined: -porta"},
      {{"-addr"}, 2, "flag needs an argument: -addr"},
      {{"-nobrowser=talvez"}, 2, "invalid boolean value \"talvez\" for -nobrowser: parse error"},
      {{"---addr=x"}, 2, "bad flag syntax: ---addr=x"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    auto r = LerLinhaComandos(c.args, "kaldro-web", kPadrao);
    EXPECT_FALSE(r.opcoes.has_value());
    EXPECT_EQ(r.codigo_saida, c.codigo);
    EXPECT_EQ(r.mensagem.substr(0, r.mensagem.find('\n')), c.primeira_linha);
    // O uso lista as três flags com os textos de ajuda e o valor por omissão.
    EXPECT_NE(r.mensagem.find("endereço de escuta (default \"127.0.0.1:9150\")"),
              std::string::npos);
    EXPECT_NE(r.mensagem.find("pasta de FDS por omissão"), std::string::npos);
    EXPECT_NE(r.mensagem.find("não abrir o browser automaticamente"), std::string::npos);
  }
}

}  // namespace
}  // namespace kaldro
