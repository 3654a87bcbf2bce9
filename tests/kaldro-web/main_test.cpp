// O executável kaldro-web real: a linha de arranque, o endereço pelas flags e
// pelo ambiente, o browser, os códigos de saída e a pasta por omissão.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "apoio/pasta_temporaria.h"
#include "apoio/sistema.h"
#include "plataforma/processo.h"
#include "plataforma/rede.h"

namespace kaldro {
namespace {

namespace fs = std::filesystem;

// Runs the real executable with a temporary folder as its working directory and a fake browser
// opener ahead of the system one. Tests judge it from outside: error output, exit code, whether
// the deadline ended it, and files left behind.
class ExecutavelTest : public testing::Test {
 protected:
  void SetUp() override {
    // Um xdg-open falso deixa sinal de que o browser foi aberto.
    fs::create_directories(raiz_ / "bin");
    // The stream is a temporary, closed at the end of the statement, so the script is fully
    // written before anything runs it.
    std::ofstream(raiz_ / "bin" / "xdg-open")
        << "#!/bin/sh\necho \"$1\" > " << (raiz_ / "browser").string() << "\n";
    fs::permissions(raiz_ / "bin" / "xdg-open", fs::perms(0755));
    // The fake folder comes first in PATH, so the child process finds this xdg-open before a real
    // one.
    setenv("PATH", ((raiz_ / "bin").string() + ":" + std::getenv("PATH")).c_str(), 1);
    // Variables set by one test would stay in the process for the next, so each test starts
    // without them.
    unsetenv("KALDRO_ADDR");
    unsetenv("KALDRO_NO_BROWSER");
  }
  // Corre o serviço durante `ms` e devolve o resultado (morto pelo prazo se continuar a escutar).
  plataforma::ResultadoProcesso Correr(std::vector<std::string> args, int ms = 1500) {
    args.insert(args.begin(), std::string(KALDRO_BUILD) + "/kaldro-web");
    // A service that is listening does not end by itself, so here the deadline is also how long it
    // runs. The second value is the working folder.
    auto r = plataforma::Executar(args, {std::chrono::milliseconds(ms), raiz_});
    EXPECT_TRUE(r.has_value());
    // If the launch fails, the failure is recorded and an empty result lets the test continue.
    return r.value_or(plataforma::ResultadoProcesso{});
  }
  static std::string PrimeiraLinha(const std::string& s) { return s.substr(0, s.find('\n')); }
  bool BrowserAberto() { return fs::exists(raiz_ / "browser"); }

  // Must be declared before raiz_, whose initialiser reads the path from it.
  teste::PastaTemporaria pasta_;
  fs::path raiz_ = pasta_.caminho();
};

TEST_F(ExecutavelTest, LinhaDeArranqueEPrecedenciaDoEndereco) {
  int porta = teste::PortaLivre();
  std::string addr = "127.0.0.1:" + std::to_string(porta);
  // A different address from the flag's: if the environment won, the first line would show port 1.
  setenv("KALDRO_ADDR", "127.0.0.1:1", 1);
  auto r = Correr({"-addr", addr, "-pasta", "/fds aqui", "-nobrowser"});
  std::string linha = PrimeiraLinha(r.erros);
  // Prefixo "aaaa/mm/dd hh:mm:ss ".
  ASSERT_GT(linha.size(), 20u);
  // The prefix takes 10 + 1 + 8 + 1 = 20 characters, which puts a slash at index 4, a colon at 13
  // and the message itself at 20.
  EXPECT_EQ(linha[4], '/');
  EXPECT_EQ(linha[13], ':');
  EXPECT_EQ(linha.substr(20), "KALDRO — avaliação DL 150/2015 em http://localhost:" +
                                  std::to_string(porta) + " (pasta por omissão: /fds aqui)");
  EXPECT_TRUE(r.excedeu_prazo) << "o serviço devia continuar a escutar";
  // A loopback address must start without the network warning.
  EXPECT_EQ(r.erros.find("aviso"), std::string::npos) << r.erros;

  // Aberto à rede: o arranque avisa que não há autenticação.
  setenv("KALDRO_ADDR", ("0.0.0.0:" + std::to_string(porta)).c_str(), 1);
  // No -addr this time, so the address comes from KALDRO_ADDR.
  r = Correr({"-pasta", "/p", "-nobrowser"}, 800);
  EXPECT_NE(PrimeiraLinha(r.erros).find("em http://0.0.0.0:" + std::to_string(porta) + " "),
            std::string::npos);
  std::string segunda = r.erros.substr(r.erros.find('\n') + 1);
  // Needed before substr(20), which throws when the line is shorter than that.
  ASSERT_GT(segunda.size(), 20u);
  EXPECT_EQ(PrimeiraLinha(segunda).substr(20),
            "aviso: o serviço fica acessível a partir da rede em 0.0.0.0:" + std::to_string(porta) +
                ", sem autenticação: qualquer pessoa que o alcance lê e escreve nas pastas deste "
                "computador");

  // KALDRO_ADDR vazio vale como ausente.
  setenv("KALDRO_ADDR", "", 1);
  r = Correr({"-pasta", "/p", "-nobrowser"}, 800);
  EXPECT_NE(PrimeiraLinha(r.erros).find("em http://localhost:9150 "), std::string::npos);
}

TEST_F(ExecutavelTest, BrowserSoQuandoNaoSuprimido) {
  std::string addr = "127.0.0.1:" + std::to_string(teste::PortaLivre());
  // The suppressed run has to come first: the marker file is not deleted between runs, so the
  // opposite order would find the earlier one.
  setenv("KALDRO_NO_BROWSER", "1", 1);
  Correr({"-addr", addr, "-pasta", "/p"}, 1200);
  EXPECT_FALSE(BrowserAberto());

  // Only "1" is shown to suppress the browser; "true" leaves it enabled.
  setenv("KALDRO_NO_BROWSER", "true", 1);
  Correr({"-addr", addr, "-pasta", "/p"}, 1500);
  ASSERT_TRUE(BrowserAberto());
  std::ifstream marca(raiz_ / "browser");
  std::string url;
  std::getline(marca, url);
  EXPECT_EQ(url, "http://localhost:" + addr.substr(addr.find(':') + 1));
}

TEST_F(ExecutavelTest, CodigosDeSaida) {
  auto ajuda = Correr({"-h"});
  EXPECT_EQ(ajuda.codigo, 0);
  EXPECT_NE(ajuda.erros.find("-nobrowser"), std::string::npos);

  auto errada = Correr({"-porta", "1"});
  EXPECT_EQ(errada.codigo, 2);
  EXPECT_NE(errada.erros.find("flag provided but not defined: -porta"), std::string::npos);

  // Porta ocupada: regista a falha e sai com 1.
  const teste::EscutaTcp escuta;
  ASSERT_TRUE(escuta.Aberta());
  std::string addr = "127.0.0.1:" + std::to_string(escuta.Porta());
  // Here the 5000 ms are only an upper limit: the process must give up by itself well before being
  // stopped.
  auto ocupada = Correr({"-addr", addr, "-pasta", "/p", "-nobrowser"}, 5000);
  EXPECT_FALSE(ocupada.excedeu_prazo);
  EXPECT_EQ(ocupada.codigo, 1);
  EXPECT_NE(ocupada.erros.find("listen tcp " + addr + ": a porta " +
                               std::to_string(escuta.Porta()) + " já está ocupada"),
            std::string::npos)
      << ocupada.erros;
}

TEST_F(ExecutavelTest, SegundoServicoNaMesmaPortaFalha) {
  const int porta = teste::PortaLivre();
  const std::string addr = "127.0.0.1:" + std::to_string(porta);
  plataforma::ResultadoProcesso primeiro;
  // Correr blocks until the process ends, so the first service needs its own thread. Its 8000 ms
  // leave time for the second to try and fail. The result is written by that thread and read only
  // after join.
  std::thread fio([&] { primeiro = Correr({"-addr", addr, "-pasta", "/p", "-nobrowser"}, 8000); });
  bool escuta = false;
  // Waits until the port answers, for at most 100 attempts, so the second service does not start
  // before the first one holds the port.
  for (int i = 0;
       i < 100 && !(escuta = plataforma::SondarTcp(porta, std::chrono::milliseconds(100))); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // A biblioteca HTTP punha SO_REUSEPORT, e em Linux o segundo escutava também.
  auto segundo = escuta ? Correr({"-addr", addr, "-pasta", "/p", "-nobrowser"}, 5000)
                        : plataforma::ResultadoProcesso{};
  // Join comes before the assertions: a fatal one returns from the test, and destroying a thread
  // still joinable would terminate the whole program.
  fio.join();
  ASSERT_TRUE(escuta) << primeiro.erros;
  EXPECT_FALSE(segundo.excedeu_prazo) << segundo.erros;
  EXPECT_EQ(segundo.codigo, 1);
  // The port is held by kaldro-web itself, and the message says so and gives the URL to open.
  EXPECT_NE(segundo.erros.find("listen tcp " + addr + ": a porta " + std::to_string(porta) +
                               " já está ocupada: o KALDRO já está a correr (abra "
                               "http://localhost:" +
                               std::to_string(porta) + " no browser)"),
            std::string::npos)
      << segundo.erros;
  // Being ended by its deadline shows that the first service outlived the second one's attempt.
  EXPECT_TRUE(primeiro.excedeu_prazo) << "o primeiro devia continuar a escutar: " << primeiro.erros;
}

TEST_F(ExecutavelTest, SemPastaResolveACriaAPastaPorOmissao) {
  // O executável é copiado para uma pasta "bin" própria, para não tocar na do projeto.
  fs::create_directories(raiz_ / "X" / "bin");
  fs::copy_file(std::string(KALDRO_BUILD) + "/kaldro-web", raiz_ / "X" / "bin" / "kaldro-web");
  std::string addr = "127.0.0.1:" + std::to_string(teste::PortaLivre());
  // Executar is called directly because Correr would run the executable from the build folder.
  // Without -pasta, the default is derived from where the executable sits: X/bin/kaldro-web gives
  // X/fds_input.
  auto r = plataforma::Executar(
      {(raiz_ / "X" / "bin" / "kaldro-web").string(), "-addr", addr, "-nobrowser"},
      {std::chrono::milliseconds(1000), raiz_});
  ASSERT_TRUE(r);
  EXPECT_NE(r->erros.find("(pasta por omissão: " + (raiz_ / "X" / "fds_input").string() + ")"),
            std::string::npos)
      << r->erros;
  // The test never creates this folder, so its presence shows that the service did, besides naming
  // it in the log.
  EXPECT_TRUE(fs::is_directory(raiz_ / "X" / "fds_input"));
}

}  // namespace
}  // namespace kaldro
