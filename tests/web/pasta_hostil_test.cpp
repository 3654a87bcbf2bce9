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

// Uma sessão que não é uma lista de produtos não se regista nem gera
// documentos como se fosse uma pasta sem produtos.
TEST_F(PastaHostilTest, SessaoQueNaoEListaDeProdutosDanificada) {
  struct Caso {
    std::string conteudo;
    std::string razao;
  };
  const Caso casos[] = {
      {"[1,2]", "campo \"produtos[0]\": esperado um objeto, recebido um número"},
      {"[null]", "campo \"produtos[0]\": esperado um objeto, recebido null"},
      {"[] []", "JSON com texto a mais depois do valor (linha 1, coluna 4)"},
      {"{}", "JSON: esperado uma lista, recebido um objeto"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.conteudo);
    Escrever("kaldro_sessao.json", caso.conteudo);
    const std::string danificada =
        "Sessão danificada — o ficheiro kaldro_sessao.json desta pasta existe mas não pôde ser "
        "lido (" +
        caso.razao + ").";
    auto r = Enviar("/api/registar", Json{{"pasta", Pasta()}}.dump());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 400);
    EXPECT_TRUE(r->body.starts_with(danificada)) << r->body;
    r = Obter("/api/modelo", {{"tipo", "comunicacao"}});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 400);
    EXPECT_TRUE(r->body.starts_with(danificada)) << r->body;
  }
  EXPECT_FALSE(fs::exists(pasta_ / "kaldro_output" / "historico"));
}

// Ficheiros maiores do que os que o KALDRO escreve (esparsos: não ocupam o
// disco) são dados como danificados sem serem lidos.
TEST_F(PastaHostilTest, FicheirosGrandesDemaisDanificados) {
  const std::uintmax_t bytes = 1ull << 30;
  const std::string grande = "ficheiro grande demais: 1\u00A0073\u00A0741\u00A0824 bytes (máximo ";
  Escrever("kaldro_sessao.json", "[]");
  fs::resize_file(pasta_ / "kaldro_sessao.json", bytes);
  auto r = Obter("/api/formulario-apa", {});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 400);
  EXPECT_TRUE(
      r->body.starts_with("Sessão danificada — o ficheiro kaldro_sessao.json desta pasta "
                          "existe mas não pôde ser lido (" +
                          grande))
      << r->body;

  // O registo passa os 16 KB do início sem o resumo completo: a lista leria o resto.
  const fs::path registo = fs::path("kaldro_output") / "historico" / "2000-01-01_000000.json";
  Escrever(registo, R"({"formato":1,"resumo":{"nota":")" + std::string(20'000, 'x'));
  fs::resize_file(pasta_ / registo, bytes);
  r = Obter("/api/avaliacoes", {});
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 200) << r->body;
  Json lista = DescodificarJSON(r->body).value()["avaliacoes"];
  ASSERT_EQ(lista.size(), 1u);
  EXPECT_TRUE(lista[0]["erro"].get<std::string>().starts_with(
      "Avaliação registada danificada — o ficheiro kaldro_output/historico/2000-01-01_000000.json "
      "existe mas não pôde ser lido (" +
      grande))
      << lista[0]["erro"];
  r = Obter("/api/avaliacao", {{"nome", "2000-01-01_000000.json"}});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 400);
}

}  // namespace
}  // namespace kaldro::web
