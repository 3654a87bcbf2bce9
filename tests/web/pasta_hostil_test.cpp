// Pedidos e ficheiros da pasta feitos para derrubar o serviço, pelo serviço
// verdadeiro: valores encaixados a grande profundidade no corpo, na sessão, num
// registo do histórico e na identificação. O serviço responde a todos e diz o
// que está mal, em vez de esgotar a pilha.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "apoio/pasta_temporaria.h"
#include "comum/json.h"
#include "web/servidor_em_processo.h"

namespace kaldro::web {
namespace {

namespace fs = std::filesystem;

// 100 000 níveis: uns 200 KB, dentro de todos os limites de tamanho de um pedido.
std::string Encaixados() { return std::string(100'000, '[') + std::string(100'000, ']'); }

constexpr const char* kFundoDemais =
    "JSON com listas ou objetos encaixados demais: mais de 64 níveis";

class PastaHostilTest : public testing::Test {
 protected:
  std::string Pasta() const { return pasta_.caminho().string(); }
  void Escrever(const fs::path& relativo, const std::string& conteudo) {
    fs::create_directories((pasta_ / relativo).parent_path());
    std::ofstream(pasta_ / relativo, std::ios::binary) << conteudo;
  }
  httplib::Result Obter(const std::string& rota, httplib::Params parametros) {
    parametros.emplace("pasta", Pasta());
    return cliente_.Get(rota, parametros, httplib::Headers{});
  }
  httplib::Result Enviar(const std::string& rota, const std::string& corpo) {
    return cliente_.Post(rota, corpo, "application/json");
  }

  teste::PastaTemporaria pasta_;
  ServidorTeste servidor_;
  httplib::Client cliente_ = servidor_.Cliente();
};

TEST_F(PastaHostilTest, CorpoEncaixadoDemaisRecusado) {
  const std::string corpo = R"({"pasta":)" + Encaixados() + R"(,"produtos":[]})";
  for (const char* rota :
       {"/api/simular", "/api/calcular", "/api/exportar", "/api/registar", "/api/analisar"}) {
    SCOPED_TRACE(rota);
    auto r = Enviar(rota, corpo);
    ASSERT_TRUE(r) << "o serviço caiu";
    EXPECT_EQ(r->status, 400);
    EXPECT_EQ(r->body, std::string(kFundoDemais) + "\n");
  }
  auto r = Enviar("/api/estabelecimento", corpo);
  ASSERT_TRUE(r) << "o serviço caiu";
  EXPECT_EQ(r->status, 400);
  EXPECT_EQ(r->body, "pedido inválido: " + std::string(kFundoDemais) + "\n");
}

TEST_F(PastaHostilTest, SessaoEncaixadaDemaisDanificada) {
  Escrever("kaldro_sessao.json", R"([{"x":)" + Encaixados() + R"(,"y":1}])");
  const std::string danificada =
      "Sessão danificada — o ficheiro kaldro_sessao.json desta pasta existe mas não pôde ser lido "
      "(" +
      std::string(kFundoDemais) + ")";
  for (auto [rota, parametros] :
       {std::pair<const char*, httplib::Params>{"/api/modelo", {{"tipo", "pei"}}},
        {"/api/formulario-apa", {}}}) {
    SCOPED_TRACE(rota);
    auto r = Obter(rota, parametros);
    ASSERT_TRUE(r) << "o serviço caiu";
    EXPECT_EQ(r->status, 400);
    EXPECT_TRUE(r->body.starts_with(danificada)) << r->body;
  }
  auto r = Enviar("/api/registar", Json{{"pasta", Pasta()}}.dump());
  ASSERT_TRUE(r) << "o serviço caiu";
  EXPECT_EQ(r->status, 400);
  EXPECT_TRUE(r->body.starts_with(danificada)) << r->body;
  // A análise não usa uma sessão que não lê: continua sem ela.
  Escrever("a.pdf", "%PDF-1.4\n");
  r = Enviar("/api/analisar", Json{{"pasta", Pasta()}, {"ficheiro", "a.pdf"}}.dump());
  ASSERT_TRUE(r) << "o serviço caiu";
  EXPECT_EQ(r->status, 200) << r->body;
}

TEST_F(PastaHostilTest, RegistoEncaixadoDemaisDanificado) {
  const std::string nome = "2000-01-01_000000.json";
  Escrever(fs::path("kaldro_output") / "historico" / nome,
           R"({"formato":1,"resumo":{"x":)" + Encaixados() + R"(,"data":"2000-01-01 00:00:00"}})");
  const std::string danificado =
      "Avaliação registada danificada — o ficheiro kaldro_output/"
      "historico/" +
      nome + " existe mas não pôde ser lido (" + kFundoDemais + ")";
  auto r = Obter("/api/avaliacoes", {});
  ASSERT_TRUE(r) << "o serviço caiu";
  ASSERT_EQ(r->status, 200) << r->body;
  Json lista = DescodificarJSON(r->body).value()["avaliacoes"];
  ASSERT_EQ(lista.size(), 1u);
  EXPECT_TRUE(lista[0]["erro"].get<std::string>().starts_with(danificado)) << lista[0]["erro"];
  for (auto [rota, parametros] :
       {std::pair<const char*, httplib::Params>{"/api/avaliacao", {{"nome", nome}}},
        {"/api/comparar", {{"avaliacao", nome}}}}) {
    SCOPED_TRACE(rota);
    r = Obter(rota, parametros);
    ASSERT_TRUE(r) << "o serviço caiu";
    EXPECT_EQ(r->status, 400);
    EXPECT_TRUE(r->body.starts_with(danificado)) << r->body;
  }
}

}  // namespace
}  // namespace kaldro::web
