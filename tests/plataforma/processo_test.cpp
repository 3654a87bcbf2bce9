#include "plataforma/processo.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "apoio/pasta_temporaria.h"
#include "base/caminho.h"

namespace kaldro::plataforma {
namespace {

using std::chrono::milliseconds;

TEST(Executar, CapturaSaidasECodigo) {
  auto r = Executar({"sh", "-c", "printf 'olá'; printf erro >&2; exit 3"});
  ASSERT_TRUE(r) << r.error().mensagem;
  EXPECT_EQ(r->saida, "olá");
  EXPECT_EQ(r->erros, "erro");
  EXPECT_EQ(r->codigo, 3);
  EXPECT_FALSE(r->excedeu_prazo);
}

TEST(Executar, PrazoMataOGrupoInteiro) {
  // O neto mantém a saída aberta: o prazo tem de valer mesmo assim.
  auto inicio = std::chrono::steady_clock::now();
  auto r = Executar({"sh", "-c", "sleep 30 & sleep 30"}, {.prazo = milliseconds(300)});
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->excedeu_prazo);
  EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(10));
}

TEST(Executar, FilhoQueFechaAsSaidasAntesDeSair) {
  // Depois de as saídas fecharem, a espera pelo fim ainda conta para o prazo.
  auto preso = Executar({"sh", "-c", "exec >&- 2>&-; sleep 30"}, {.prazo = milliseconds(300)});
  ASSERT_TRUE(preso) << preso.error().mensagem;
  EXPECT_TRUE(preso->excedeu_prazo);
  EXPECT_EQ(preso->codigo, -1);
  auto tardio =
      Executar({"sh", "-c", "exec >&- 2>&-; sleep 0.2; exit 4"}, {.prazo = milliseconds(60000)});
  ASSERT_TRUE(tardio) << tardio.error().mensagem;
  EXPECT_FALSE(tardio->excedeu_prazo);
  EXPECT_EQ(tardio->codigo, 4);
}

TEST(Executar, FilhoRecolhidoPorOutremEErroENaoSucesso) {
  // Com o SIGCHLD ignorado o sistema recolhe o filho sozinho e o código de
  // saída perde-se: é um erro, nunca um código 0 inventado.
  auto anterior = std::signal(SIGCHLD, SIG_IGN);
  auto r = Executar({"sh", "-c", "exit 3"});
  auto com_prazo = Executar({"sh", "-c", "exit 3"}, {.prazo = milliseconds(60000)});
  std::signal(SIGCHLD, anterior);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().mensagem.substr(0, 12), "esperar por ");
  ASSERT_FALSE(com_prazo);
  EXPECT_EQ(com_prazo.error().mensagem.substr(0, 12), "esperar por ");
}

TEST(Executar, AmbienteEPastaDeTrabalho) {
  setenv("KALDRO_TESTE_A", "herdada", 1);
  setenv("KALDRO_TESTE_B", "antiga", 1);
  auto r = Executar({"sh", "-c", "echo $KALDRO_TESTE_A $KALDRO_TESTE_B; pwd"},
                    {.pasta_trabalho = Caminho("/tmp"), .ambiente = {"KALDRO_TESTE_B=nova"}});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->saida, "herdada nova\n/tmp\n");
}

TEST(Executar, ProgramaInexistente) {
  auto r = Executar({"kaldro-programa-que-nao-existe"});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().mensagem,
            "exec: \"kaldro-programa-que-nao-existe\": executable file not found in $PATH");
  auto c = Executar({"/nao/existe/programa"});
  ASSERT_FALSE(c);
  EXPECT_NE(c.error().mensagem.find("/nao/existe/programa"), std::string::npos);
}

}  // namespace
}  // namespace kaldro::plataforma

namespace kaldro::plataforma {
namespace {

// Quantos processos correm o programa `exe`, vistos de /proc.
int ACorrer(const std::filesystem::path& exe) {
  int n = 0;
  std::error_code ec;
  for (std::filesystem::directory_iterator it("/proc", ec), fim; !ec && it != fim;
       it.increment(ec)) {
    std::error_code ec_exe;
    n += std::filesystem::read_symlink(it->path() / "exe", ec_exe) == exe && !ec_exe;
  }
  return n;
}

// O código de quem sai dentro da espera; quem continua fica a correr, sem ser
// morto, e acaba o que tinha a fazer.
TEST(ArrancarEVigiar, CodigoDeQuemSaiEVidaDeQuemFica) {
  auto saiu = ArrancarEVigiar({"sh", "-c", "exit 3"}, milliseconds(5000));
  ASSERT_TRUE(saiu) << saiu.error().mensagem;
  EXPECT_EQ(*saiu, 3);

  teste::PastaTemporaria pasta;
  const std::filesystem::path marca = pasta.caminho() / "acabou";
  auto ficou =
      ArrancarEVigiar({"sh", "-c", "sleep 0.5; touch '" + marca.string() + "'"}, milliseconds(50));
  ASSERT_TRUE(ficou) << ficou.error().mensagem;
  EXPECT_EQ(*ficou, std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(marca));
  for (int i = 0; i < 250 && !std::filesystem::exists(marca); ++i) {
    std::this_thread::sleep_for(milliseconds(20));
  }
  EXPECT_TRUE(std::filesystem::exists(marca));

  auto inexistente = ArrancarEVigiar({"kaldro-programa-que-nao-existe"}, milliseconds(50));
  ASSERT_FALSE(inexistente);
  EXPECT_EQ(inexistente.error().mensagem,
            "exec: \"kaldro-programa-que-nao-existe\": executable file not found in $PATH");
}

// O serviço de uma instalação para-se sem tocar no de outra com o mesmo nome.
TEST(TerminarProcessosDe, SoOsDoMesmoFicheiro) {
  teste::PastaTemporaria pasta;
  const std::filesystem::path a = pasta.caminho() / "a" / "kaldro-web";
  const std::filesystem::path b = pasta.caminho() / "b" / "kaldro-web";
  for (const auto& exe : {a, b}) {
    std::filesystem::create_directories(exe.parent_path());
    std::filesystem::copy_file("/bin/sleep", exe);
    ASSERT_TRUE(ArrancarDesligado({exe.string(), "60"}));
  }
  for (int i = 0; i < 100 && (ACorrer(a) == 0 || ACorrer(b) == 0); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(TerminarProcessosDe(Caminho(a.string())), 1);
  EXPECT_EQ(TerminarProcessosDe(Caminho(a.string())), 0);
  EXPECT_EQ(ACorrer(a), 0);
  EXPECT_EQ(TerminarProcessosDe(Caminho(b.string())), 1);
}

}  // namespace
}  // namespace kaldro::plataforma
