// A guarda de origem pelo HTTP: Origin, Sec-Fetch-Site e o cabeçalho Host,
// no loopback e aberto à rede.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "comum/json.h"
#include "web/servidor_em_processo.h"

namespace kaldro::web {
namespace {

namespace fs = std::filesystem;

TEST_F(ServidorTest, GuardaDeOrigem) {
  auto c = servidor_.Cliente();
  struct Caso {
    httplib::Headers cabecalhos;
    int status;
  };
  std::string propria = "http://127.0.0.1:" + std::to_string(servidor_.Porta());
  const Caso casos[] = {
      {{}, 200},
      {{{"Origin", propria}}, 200},
      {{{"Host", "localhost:9150"}}, 200},
      {{{"Host", "[::1]:9150"}}, 200},
      {{{"Origin", "http://mal.example"}}, 403},
      {{{"Origin", "null"}}, 403},
      {{{"Host", "mal.example:9150"}}, 403},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(testing::PrintToString(caso.cabecalhos.size()));
    auto r = c.Get("/api/config", caso.cabecalhos);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, caso.status);
    if (caso.status == 403) {
      EXPECT_EQ(r->body, "pedido recusado: origem não autorizada\n");
    }
  }
}

TEST_F(ServidorTest, SecFetchSiteDeOutroSiteRecusado) {
  auto c = servidor_.Cliente();
  struct Caso {
    const char* caminho;
    const char* site;
    int status;
  };
  // O browser manda Sec-Fetch-Site mesmo sem Origin (um <img> de outra página).
  const Caso casos[] = {
      {"/api/config", "cross-site", 403},
      {"/api/config", "same-site", 403},
      {"/api/escolher-pasta", "cross-site", 403},
      {"/api/config", "same-origin", 200},
      {"/api/config", "none", 200},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(std::string(caso.caminho) + " " + caso.site);
    auto r = c.Get(caso.caminho, {{"Sec-Fetch-Site", caso.site}});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, caso.status);
  }
  auto post = c.Post("/api/listar", {{"Sec-Fetch-Site", "cross-site"}}, "{}", "application/json");
  ASSERT_TRUE(post);
  EXPECT_EQ(post->status, 403);
  EXPECT_EQ(post->body, "pedido recusado: origem não autorizada\n");
}

// Aberto à rede, o serviço só se deixa chamar pelos nomes e endereços desta
// máquina: um nome DNS alheio que aponte para cá é recusado.
TEST(GuardaDeHost, ForaDoLoopbackSoNomesDestaMaquina) {
  Definicoes d{"0.0.0.0:9150", "/p", "apoio@kaldro.pt"};
  d.nome_maquina = "Estacao-7";
  // 127.0.0.2 faz de endereço da rede: não é um dos nomes do loopback aceites por si.
  ServidorTeste servidor(d, "127.0.0.2");
  auto c = servidor.Cliente();
  const std::string porta = ":" + std::to_string(servidor.Porta());
  struct Caso {
    std::string host;
    int status;
  };
  // 127.0.0.2 é o endereço em que a ligação chegou.
  const Caso casos[] = {
      {"atacante.example" + porta, 403},
      {"0.0.0.0" + porta, 403},
      {"127.0.0.3" + porta, 403},
      {"estacao-7" + porta, 200},
      {"127.0.0.2" + porta, 200},
      {"localhost" + porta, 200},
      {"[::1]" + porta, 200},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.host);
    auto r = c.Get("/api/config", {{"Host", caso.host}});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, caso.status);
  }
}

}  // namespace
}  // namespace kaldro::web
