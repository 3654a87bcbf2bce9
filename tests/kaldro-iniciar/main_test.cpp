// O lançador real numa pasta temporária, com um serviço e um abridor de browser
// substitutos que deixam sinal do que lhes foi pedido.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "apoio/pasta_temporaria.h"
#include "apoio/sistema.h"
#include "plataforma/processo.h"

namespace {

namespace fs = std::filesystem;

class IniciarTest : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(raiz_ / "L");
    fs::create_directories(raiz_ / "bin");
    fs::copy_file(std::string(KALDRO_BUILD) + "/kaldro-iniciar", raiz_ / "L" / "kaldro-iniciar");
    Script(raiz_ / "bin" / "xdg-open", "echo \"$1\" > " + (raiz_ / "browser").string());
    setenv("PATH", ((raiz_ / "bin").string() + ":" + std::getenv("PATH")).c_str(), 1);
  }
  void Script(const fs::path& p, const std::string& corpo) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "#!/bin/sh\n" << corpo << "\n";
    fs::permissions(p, fs::perms(0755));
  }
  // Um serviço substituto que regista quem é, os argumentos e a pasta de trabalho.
  void Servico(const fs::path& p, const std::string& nome) {
    Script(p, "echo \"" + nome + " $# $(pwd)\" > " + (raiz_ / "servico").string());
  }
  void OcuparPorta() {
    escuta_ = std::make_unique<kaldro::teste::EscutaTcp>(9150);
    ASSERT_TRUE(escuta_->Aberta()) << "porta 9150 ocupada";
  }
  void ExigirPortaLivre() {
    ASSERT_FALSE(kaldro::teste::LigacaoTcp(9150).Ligada())
        << "há um serviço em 127.0.0.1:9150; estes testes precisam da porta livre";
  }
  void Lancar() {
    auto r = kaldro::plataforma::Executar(
        {(raiz_ / "L" / "kaldro-iniciar").string()},
        {.prazo = std::chrono::seconds(10), .pasta_trabalho = kaldro::Caminho("/")});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->codigo, 0);
    EXPECT_FALSE(r->excedeu_prazo);
  }
  // Os filhos correm desligados: espera um pouco pelo sinal que deixam.
  std::string Ler(const std::string& nome, int ms = 2000) {
    auto fim = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < fim) {
      std::ifstream f(raiz_ / nome);
      std::string linha;
      if (std::getline(f, linha)) {
        return linha;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return "";
  }

  kaldro::teste::PastaTemporaria pasta_;
  fs::path raiz_ = pasta_.caminho();
  std::unique_ptr<kaldro::teste::EscutaTcp> escuta_;
};

TEST_F(IniciarTest, ServicoJaAEscutarSoAbreOBrowser) {
  // Qualquer programa a escutar na porta é tomado pelo serviço.
  OcuparPorta();
  Servico(raiz_ / "L" / "kaldro-web", "lado");
  Lancar();
  EXPECT_EQ(Ler("browser"), "http://localhost:9150");
  EXPECT_EQ(Ler("servico", 300), "");
}

TEST_F(IniciarTest, ArrancaOServicoDeThirdPartyPrimeiro) {
  ExigirPortaLivre();
  Servico(raiz_ / "L" / "third_party" / "kaldro-web", "third_party");
  Servico(raiz_ / "L" / "kaldro-web", "lado");
  Lancar();
  // Sem argumentos, com a pasta do lançador como pasta de trabalho; o browser fica para o serviço.
  EXPECT_EQ(Ler("servico"), "third_party 0 " + (raiz_ / "L").string());
  EXPECT_EQ(Ler("browser", 300), "");
}

TEST_F(IniciarTest, ServicoAoLado) {
  ExigirPortaLivre();
  Servico(raiz_ / "L" / "kaldro-web", "lado");
  Lancar();
  EXPECT_EQ(Ler("servico"), "lado 0 " + (raiz_ / "L").string());
}

TEST_F(IniciarTest, SemServicoAbreOBrowserNaMesma) {
  ExigirPortaLivre();
  Lancar();
  EXPECT_EQ(Ler("browser"), "http://localhost:9150");
}

}  // namespace
