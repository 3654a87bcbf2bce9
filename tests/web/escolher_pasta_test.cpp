// /api/escolher-pasta pelo HTTP, com um seletor de pastas substituto: um de cada vez.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "comum/json.h"
#include "web/servidor_em_processo.h"

namespace kaldro::web {
namespace {

namespace fs = std::filesystem;

// Um seletor de pastas de cada vez: o segundo pedido não abre outra janela.
TEST_F(ServidorTest, UmSeletorDePastasDeCadaVez) {
  const fs::path bin = raiz_ / "bin";
  fs::create_directories(bin);
  // O zenity falso marca que abriu e espera que o teste o deixe fechar.
  std::ofstream(bin / "zenity") << "#!/bin/sh\ntouch " << (raiz_ / "aberto").string()
                                << "\nwhile [ ! -e " << (raiz_ / "fechar").string()
                                << " ]; do sleep 0.05; done\necho /escolhida\n";
  fs::permissions(bin / "zenity", fs::perms(0755));
  const std::string path_antigo = std::getenv("PATH");
  setenv("PATH", (bin.string() + ":" + path_antigo).c_str(), 1);

  std::optional<httplib::Result> primeiro;
  std::thread pedido([&] {
    primeiro.emplace(servidor_.Cliente().Post("/api/escolher-pasta", "{}", "application/json"));
  });
  for (int i = 0; i < 400 && !fs::exists(raiz_ / "aberto"); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  EXPECT_TRUE(fs::exists(raiz_ / "aberto"));
  auto segundo = servidor_.Cliente().Post("/api/escolher-pasta", "{}", "application/json");
  Criar(raiz_ / "fechar", "");
  pedido.join();
  ASSERT_TRUE(segundo);
  EXPECT_EQ(segundo->status, 409);
  EXPECT_EQ(segundo->body,
            "Já está aberto um seletor de pastas: escolha a pasta nessa janela ou feche-a antes "
            "de abrir outra.\n");
  ASSERT_TRUE(primeiro && *primeiro);
  EXPECT_EQ(Corpo(*primeiro), Json({{"pasta", "/escolhida"}}));
  // Fechado o primeiro, volta a poder abrir-se.
  auto terceiro = servidor_.Cliente().Post("/api/escolher-pasta", "{}", "application/json");
  setenv("PATH", path_antigo.c_str(), 1);
  ASSERT_TRUE(terceiro);
  EXPECT_EQ(Corpo(terceiro), Json({{"pasta", "/escolhida"}}));
}

// Um seletor que não abre (sem ecrã, ou sem o programa) responde em português e diz
// que o caminho pode ser escrito; o aviso do programa não chega à página.
TEST_F(ServidorTest, SeletorQueNaoAbreDizQueOCaminhoSeEscreve) {
  const fs::path bin = raiz_ / "bin";
  fs::create_directories(bin);
  std::ofstream(bin / "zenity") << "#!/bin/sh\necho '(zenity:1): Gtk-WARNING **: cannot open "
                                   "display: :0' >&2\nexit 1\n";
  fs::permissions(bin / "zenity", fs::perms(0755));
  const std::string path_antigo = std::getenv("PATH");
  setenv("PATH", bin.c_str(), 1);
  auto sem_ecra = servidor_.Cliente().Post("/api/escolher-pasta", "{}", "application/json");
  fs::remove(bin / "zenity");
  auto sem_programa = servidor_.Cliente().Post("/api/escolher-pasta", "{}", "application/json");
  setenv("PATH", path_antigo.c_str(), 1);
  const Json esperado = {
      {"erro",
       "Não foi possível abrir o seletor de pastas neste computador. Escreva ou cole o caminho "
       "da pasta no campo «Caminho da pasta» e carregue em «Analisar FDS»."}};
  for (const auto* r : {&sem_ecra, &sem_programa}) {
    ASSERT_TRUE(*r);
    EXPECT_EQ((*r)->status, 200);
    EXPECT_EQ(Corpo(*r), esperado);
  }
}

}  // namespace
}  // namespace kaldro::web
