// /api/estabelecimento pelo serviço real em processo, e a identificação enviada
// com /api/calcular.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "apoio/pasta_temporaria.h"
#include "avaliacao/estabelecimento.h"
#include "comum/ficheiros.h"
#include "comum/json.h"
#include "web/servidor_em_processo.h"

namespace kaldro::web {
namespace {

using namespace avaliacao;

namespace fs = std::filesystem;

constexpr const char* kVazia =
    R"({"estabelecimento":{"nome":"","operador":"","morada":"","concelho":"","nipc":"",)"
    R"("contacto":"","email":"","telefone":""}})"
    "\n";

std::string Corpo(const fs::path& pasta, const std::string& estabelecimento) {
  Json j = Json::object();
  j["pasta"] = pasta.string();
  if (!estabelecimento.empty()) {
    j["estabelecimento"] = Json::parse(estabelecimento);
  }
  return j.dump();
}

TEST(Estabelecimento, GuardaELeAPastaCerta) {
  teste::PastaTemporaria a, b;
  ServidorTeste s;
  httplib::Client c = s.Cliente();
  const std::string pasta_a = httplib::detail::encode_query_param(a.caminho().string());

  // Nada guardado: todos os campos vazios, pela pasta do endereço ou do corpo.
  auto r = c.Get("/api/estabelecimento?pasta=" + pasta_a);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(r->body, kVazia);
  r = c.Post("/api/estabelecimento", Corpo(a.caminho(), ""), "application/json");
  EXPECT_EQ(r->body, kVazia);

  // Guardar: campos aparados, desconhecidos ignorados, os em falta vazios.
  r = c.Post("/api/estabelecimento",
             Corpo(a.caminho(), R"({"nome":" Fábrica <Sul> ","operador":"Química & Filhos, S.A.",)"
                                R"("nipc":"500000000","email":null,"extra":1})"),
             "application/json");
  ASSERT_EQ(r->status, 200) << r->body;
  const std::string guardada =
      R"({"estabelecimento":{"nome":"Fábrica \u003cSul\u003e","operador":"Química \u0026 Filhos, S.A.",)"
      R"("morada":"","concelho":"","nipc":"500000000","contacto":"","email":"","telefone":""}})"
      "\n";
  EXPECT_EQ(r->body, guardada);
  EXPECT_EQ(c.Get("/api/estabelecimento?pasta=" + pasta_a)->body, guardada);

  auto ficheiro = LerFicheiro(a / kFicheiroEstabelecimento);
  ASSERT_TRUE(ficheiro);
  EXPECT_EQ(*ficheiro,
            "{\n \"nome\": \"Fábrica <Sul>\",\n \"operador\": \"Química & Filhos, S.A.\",\n"
            " \"morada\": \"\",\n \"concelho\": \"\",\n \"nipc\": \"500000000\",\n"
            " \"contacto\": \"\",\n \"email\": \"\",\n \"telefone\": \"\"\n}");
  EXPECT_EQ(fs::status(a / kFicheiroEstabelecimento).permissions() & fs::perms::all,
            fs::perms(0644));

  // Cada pasta tem a sua identificação.
  EXPECT_EQ(c.Post("/api/estabelecimento", Corpo(b.caminho(), ""), "application/json")->body,
            kVazia);

  // Um ficheiro estragado lê-se como vazio (os documentos mostram campos em branco).
  ASSERT_TRUE(EscreverFicheiroAtomico(a / kFicheiroEstabelecimento, "{\"nome\": 3"));
  EXPECT_EQ(c.Get("/api/estabelecimento?pasta=" + pasta_a)->body, kVazia);
}

TEST(Estabelecimento, PedidosRecusados) {
  teste::PastaTemporaria a;
  ServidorTeste s;
  httplib::Client c = s.Cliente();
  struct Caso {
    std::string corpo;
    int estado;
    std::string mensagem;
  };
  const std::string pasta = a.caminho().string();
  const std::string em_falta = (a / "nao-existe").string();
  const Caso casos[] = {
      {"{\"pasta\":", 400, "pedido inválido: "},
      {"[1]", 400, "pedido inválido: é esperado um objeto JSON\n"},
      {R"({"pasta":7})", 400, "pedido inválido: o campo \"pasta\" tem de ser texto\n"},
      {Corpo(a.caminho(), "[]"), 400, "pedido inválido: estabelecimento: é esperado um objeto\n"},
      {Corpo(a.caminho(), R"({"nipc":500000000})"), 400,
       "pedido inválido: estabelecimento: o campo \"nipc\" tem de ser texto\n"},
      {Corpo(em_falta, R"({"nome":"x"})"), 400, "Pasta não encontrada: " + em_falta + "\n"},
      {Corpo("", ""), 400, "Pasta não indicada.\n"},
      {Json{{"pasta", pasta + std::string(1, '\0') + "x"}}.dump(), 400,
       "campo \"pasta\": o caminho contém o carácter NUL\n"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.corpo);
    auto r = c.Post("/api/estabelecimento", caso.corpo, "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, caso.estado);
    EXPECT_TRUE(r->body.starts_with(caso.mensagem)) << r->body;
  }
  EXPECT_FALSE(fs::exists(a / kFicheiroEstabelecimento));
}

TEST(Estabelecimento, GuardadaComOCalculo) {
  teste::PastaTemporaria a;
  ServidorTeste s;
  httplib::Client c = s.Cliente();
  auto r = c.Post("/api/calcular",
                  Corpo(a.caminho(), R"({"nome":"Armazém Norte","telefone":"265 000 000"})"),
                  "application/json");
  ASSERT_EQ(r->status, 200) << r->body;
  Identificacao esperada;
  esperada.Nome = "Armazém Norte";
  esperada.Telefone = "265 000 000";
  EXPECT_EQ(CarregarEstabelecimento(a.caminho().string()), esperada);

  // Sem o membro, o cálculo não mexe na identificação guardada.
  r = c.Post("/api/calcular", Corpo(a.caminho(), ""), "application/json");
  ASSERT_EQ(r->status, 200);
  EXPECT_EQ(CarregarEstabelecimento(a.caminho().string()), esperada);

  r = c.Post("/api/calcular", Corpo(a.caminho(), R"({"nome":1})"), "application/json");
  EXPECT_EQ(r->status, 400);
}

}  // namespace
}  // namespace kaldro::web
