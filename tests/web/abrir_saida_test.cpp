// /api/abrir-saida pelo HTTP, com um xdg-open substituto que escreve o que recebeu:
// só a pasta de saída da pasta pedida, e só depois de ela existir; a falha do
// programa dita em português, sem o que ele escreveu.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "comum/json.h"
#include "web/servidor_em_processo.h"

namespace kaldro::web {
namespace {

namespace fs = std::filesystem;

class AbrirSaidaTest : public ServidorTest {
 protected:
  void SetUp() override {
    fs::create_directories(fds_);
    fs::create_directories(bin_);
    path_antigo_ = std::getenv("PATH");
    setenv("PATH", (bin_.string() + ":" + path_antigo_).c_str(), 1);
  }
  void TearDown() override { setenv("PATH", path_antigo_.c_str(), 1); }

  // O xdg-open falso guarda os argumentos e sai com `codigo`, depois de se queixar em inglês.
  void XdgOpen(int codigo) {
    std::ofstream(bin_ / "xdg-open")
        << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << recebido_.string()
        << "'\necho 'gio: Operation not supported' >&2\nexit " << codigo << "\n";
    fs::permissions(bin_ / "xdg-open", fs::perms(0755));
  }
  std::string Recebido() const {
    std::ifstream f(recebido_);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  httplib::Result Pedir(const std::string& pasta) {
    return servidor_.Cliente().Post("/api/abrir-saida", Json({{"pasta", pasta}}).dump(),
                                    "application/json");
  }

  fs::path fds_ = raiz_ / "fds";
  fs::path bin_ = raiz_ / "bin";
  fs::path recebido_ = raiz_ / "recebido";
  std::string path_antigo_;
};

TEST_F(AbrirSaidaTest, AbreSoAPastaDeSaidaDepoisDeExistir) {
  XdgOpen(0);
  const std::string saida = (fds_ / "kaldro_output").string();
  auto antes = Pedir(fds_.string());
  ASSERT_TRUE(antes);
  EXPECT_EQ(antes->status, 200);
  EXPECT_EQ(Corpo(antes),
            Json({{"erro", "A pasta " + saida + " ainda não existe: exporte primeiro o Excel."}}));
  EXPECT_FALSE(fs::exists(recebido_));

  fs::create_directories(saida);
  auto depois = Pedir(fds_.string());
  ASSERT_TRUE(depois);
  EXPECT_EQ(Corpo(depois), Json({{"pasta", saida}}));
  // A barra final só deixa o xdg-open abrir uma pasta.
  EXPECT_EQ(Recebido(), saida + "/\n");
}

TEST_F(AbrirSaidaTest, FalhaDoProgramaEmPortugues) {
  fs::create_directories(fds_ / "kaldro_output");
  const Json esperado = {{"erro",
                          "Não foi possível abrir o gestor de ficheiros neste computador. Abra a "
                          "pasta à mão: " +
                              (fds_ / "kaldro_output").string()}};
  XdgOpen(4);
  auto falhou = Pedir(fds_.string());
  fs::remove(bin_ / "xdg-open");
  setenv("PATH", bin_.c_str(), 1);
  auto sem_programa = Pedir(fds_.string());
  for (const auto* r : {&falhou, &sem_programa}) {
    ASSERT_TRUE(*r);
    EXPECT_EQ((*r)->status, 200);
    EXPECT_EQ(Corpo(*r), esperado);
  }
}

// Só por POST, e só com uma pasta de FDS completa que existe.
TEST_F(AbrirSaidaTest, PedidosRecusados) {
  XdgOpen(0);
  fs::create_directories(fds_ / "kaldro_output");
  auto get = servidor_.Cliente().Get("/api/abrir-saida?pasta=" + fds_.string());
  ASSERT_TRUE(get);
  EXPECT_EQ(get->status, 405);
  EXPECT_EQ(get->body, "método não permitido: use POST\n");
  auto relativa = Pedir("fds");
  ASSERT_TRUE(relativa);
  EXPECT_EQ(Corpo(relativa),
            Json({{"erro", "Pasta não encontrada: fds (indique o caminho completo da pasta)"}}));
  EXPECT_FALSE(fs::exists(recebido_));
}

}  // namespace
}  // namespace kaldro::web
