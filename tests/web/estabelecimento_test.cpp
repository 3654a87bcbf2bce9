// /api/estabelecimento pelo serviço real em processo, e a identificação enviada
// com /api/calcular.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "apoio/pasta_temporaria.h"
#include "avaliacao/estabelecimento.h"
#include "comum/json.h"
#include "comum/nomes_ficheiros.h"
#include "plataforma/ficheiros.h"
#include "web/servidor_em_processo.h"

namespace kaldro::web {
namespace {

using namespace avaliacao;

namespace fs = std::filesystem;

// The exact body for an identification with nothing filled in. It is compared byte for byte, so
// the order of the keys and the final newline count.
constexpr const char* kVazia =
    R"({"estabelecimento":{"nome":"","operador":"","morada":"","concelho":"","nipc":"",)"
    R"("contacto":"","email":"","telefone":""}})"
    "\n";

// An empty second argument leaves the member out, which makes the POST a read; "{}" sends an
// identification with no fields, which is a request to save. The text must be valid JSON, since it
// is parsed here; malformed bodies are written by hand in the tests.
std::string Corpo(const fs::path& pasta, const std::string& estabelecimento) {
  Json j = Json::object();
  j["pasta"] = pasta.string();
  if (!estabelecimento.empty()) {
    j["estabelecimento"] = Json::parse(estabelecimento);
  }
  return j.dump();
}

// {"x": [0, 0, …]} com `n` zeros: n + 2 valores.
std::string MuitosValores(std::size_t n) {
  std::string zeros;
  // n digits and n - 1 commas fit in 2n bytes.
  zeros.reserve(2 * n);
  for (std::size_t i = 0; i < n; ++i) {
    zeros += i == 0 ? "0" : ",0";
  }
  return R"({"x": [)" + zeros + "]}";
}

// Two folders on one server: what is saved in the first must not appear in the second.
TEST(Estabelecimento, GuardaELeAPastaCerta) {
  teste::PastaTemporaria a, b;
  ServidorTeste s;
  httplib::Client c = s.Cliente();
  // The folder travels in the query string here, so its path has to be encoded; in a POST body it
  // goes as plain JSON text.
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

  auto ficheiro = plataforma::LerFicheiro(a / kFicheiroEstabelecimento);
  ASSERT_TRUE(ficheiro);
  // On disk the same characters stay literal and the JSON is indented by one space, so the file
  // and the reply are compared with different texts.
  EXPECT_EQ(*ficheiro,
            "{\n \"nome\": \"Fábrica <Sul>\",\n \"operador\": \"Química & Filhos, S.A.\",\n"
            " \"morada\": \"\",\n \"concelho\": \"\",\n \"nipc\": \"500000000\",\n"
            " \"contacto\": \"\",\n \"email\": \"\",\n \"telefone\": \"\"\n}");
  EXPECT_EQ(fs::status(a / kFicheiroEstabelecimento).permissions() & fs::perms::all,
            fs::perms(0644));

  // Cada pasta tem a sua identificação.
  EXPECT_EQ(c.Post("/api/estabelecimento", Corpo(b.caminho(), ""), "application/json")->body,
            kVazia);
}

// Um ficheiro danificado: o que se lê sem ambiguidade, o aviso com cada
// problema, e nunca substituído pelos campos em branco que a página mostrou.
TEST(Estabelecimento, FicheiroDanificado) {
  teste::PastaTemporaria a;
  ServidorTeste s;
  httplib::Client c = s.Cliente();
  const fs::path ficheiro = a / kFicheiroEstabelecimento;
  const std::string pasta = httplib::detail::encode_query_param(a.caminho().string());
  // One damaged file: its bytes, the problem the warning must quote, and the fields that can still
  // be recovered.
  struct Caso {
    std::string conteudo;
    std::string problemas;
    Identificacao lida;
  };
  // Positions count from 1: in {"nome": "F the F is byte 11, so the 0xE1 after it is byte 12. That
  // literal is split there because the b that follows is a hex digit and would extend the escape.
  // A field that is 301 characters long or not text is left blank on its own, a number is taken as
  // text, and a broken structure gives back no fields. Members not named in the initialisers stay
  // empty.
  const Caso casos[] = {
      {"{\"nome\": \"F\xE1"
       "brica de S\xE3o Jo\xE3o\"}",
       "o texto não está em UTF-8: o byte 0xE1 na posição 12 é de outra codificação, como a "
       "Windows-1252",
       {}},
      {R"({"nome": "Fábrica Sul", "nipc": 501234567})",
       "o campo \"nipc\" é um número, lido como texto",
       {.Nome = "Fábrica Sul", .NIPC = "501234567"}},
      {"{\"nome\": \"Fábrica Sul\",\n \"telefone\": \"265 000 000\",\n}",
       "vírgula a mais antes de \"}\" ou \"]\"",
       {.Nome = "Fábrica Sul", .Telefone = "265 000 000"}},
      {R"({"nome": {"x": 1}, "morada": ["Rua 1"], "concelho": "Maia"})",
       "o campo \"nome\" não é texto (um objeto), deixado em branco; o campo \"morada\" não é "
       "texto (uma lista), deixado em branco",
       {.Concelho = "Maia"}},
      {R"({"nome": ")" + std::string(301, 'x') + R"(", "email": "a@b.pt"})",
       "o campo \"nome\" tem 301 caracteres (máximo 300), deixado em branco",
       {.Email = "a@b.pt"}},
      {"[]", "esperado um objeto, recebido uma lista", {}},
      {"{\"nome\": 3",
       "JSON incompleto: o texto acaba antes do fim do valor (linha 1, coluna 11)",
       {}},
      {R"({"nome": "A"} {"nome": "B"})",
       "JSON com texto a mais depois do valor (linha 1, coluna 15)",
       {}},
      {R"({"x":)" + std::string(100, '[') + std::string(100, ']') + "}",
       "JSON com listas ou objetos encaixados demais: mais de 64 níveis",
       {}},
  };
  for (const Caso& caso : casos) {
    // Cut to 60 bytes because some cases carry hundreds of filler characters.
    SCOPED_TRACE(caso.conteudo.substr(0, 60));
    ASSERT_TRUE(plataforma::EscreverFicheiroAtomico(ficheiro, caso.conteudo));
    auto r = c.Get("/api/estabelecimento?pasta=" + pasta);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 200);
    Json resposta = DescodificarJSON(r->body).value();
    EXPECT_EQ(resposta["estabelecimento"], Json(caso.lida));
    EXPECT_EQ(resposta["aviso"],
              "Identificação do estabelecimento danificada — o ficheiro "
              "kaldro_estabelecimento.json desta pasta existe mas não pôde ser lido (" +
                  caso.problemas +
                  "). Os campos que não se leram ficam em branco; corrija-os e guarde a "
                  "identificação para o substituir.");
    // The C++ function must recover the same fields as the route.
    EXPECT_EQ(CarregarEstabelecimento(a.caminho().string()), caso.lida);

    // O cálculo envia os campos que a página mostrou: o ficheiro fica.
    r = c.Post("/api/calcular", Corpo(a.caminho(), resposta["estabelecimento"].dump()),
               "application/json");
    ASSERT_EQ(r->status, 200) << r->body;
    // Compared byte for byte: the calculation succeeds, but the partly recovered fields it was
    // sent must not overwrite the damaged original.
    EXPECT_EQ(plataforma::LerFicheiro(ficheiro).value(), caso.conteudo);
    // Guardar tudo em branco por cima é recusado.
    r = c.Post("/api/estabelecimento", Corpo(a.caminho(), "{}"), "application/json");
    // An all-blank identification over a damaged file is a conflict, and the message repeats the
    // warning before giving the reason.
    EXPECT_EQ(r->status, 409);
    EXPECT_TRUE(r->body.starts_with("Identificação do estabelecimento danificada — ")) << r->body;
    EXPECT_TRUE(r->body.ends_with(" Uma identificação toda em branco não o substitui.\n"));
    EXPECT_EQ(plataforma::LerFicheiro(ficheiro).value(), caso.conteudo);
  }

  // Grande demais (esparso): não é lido.
  ASSERT_TRUE(plataforma::EscreverFicheiroAtomico(ficheiro, "{}"));
  fs::resize_file(ficheiro, 1ull << 30);
  Json resposta = DescodificarJSON(c.Get("/api/estabelecimento?pasta=" + pasta)->body).value();
  EXPECT_EQ(resposta["estabelecimento"], Json(Identificacao{}));
  EXPECT_NE(
      resposta["aviso"].get<std::string>().find(
          "(ficheiro grande demais: 1\u00A0073\u00A0741\u00A0824 bytes (máximo 65\u00A0536))"),
      std::string::npos)
      << resposta["aviso"];

  // O utilizador guarda a identificação: o ficheiro é substituído e o aviso sai.
  auto r = c.Post("/api/estabelecimento", Corpo(a.caminho(), R"({"nome":"Fábrica Sul"})"),
                  "application/json");
  // One filled field is enough for the save to replace the damaged file, unlike the blank one
  // refused in the loop.
  ASSERT_EQ(r->status, 200) << r->body;
  resposta = DescodificarJSON(c.Get("/api/estabelecimento?pasta=" + pasta)->body).value();
  EXPECT_EQ(resposta["estabelecimento"]["nome"], "Fábrica Sul");
  EXPECT_FALSE(resposta.contains("aviso"));
}

// NIPC, e-mail e telefone de forma errada não se guardam (ficam os de antes) e a
// resposta nomeia cada um; um valor errado guardado antes lê-se e é assinalado.
TEST(Estabelecimento, CamposDeFormaErradaAssinalados) {
  teste::PastaTemporaria a;
  ServidorTeste s;
  httplib::Client c = s.Cliente();
  const fs::path ficheiro = a / kFicheiroEstabelecimento;
  const std::string pasta = httplib::detail::encode_query_param(a.caminho().string());
  // A valid starting point. The NIPC check digit uses weights 9 to 2: for 50000000 the sum is 5×9
  // = 45, which leaves 1 modulo 11, and 11 - 1 = 10 is written as 0.
  ASSERT_EQ(
      c.Post("/api/estabelecimento",
             Corpo(a.caminho(), R"({"nome":"Fábrica Sul","nipc":"500000000"})"), "application/json")
          ->status,
      200);

  // Here the NIPC sum is 9+16+21+24+25+24+21+16 = 156, which leaves 2 modulo 11, so the check
  // digit should be 9 and not 0. The name is good and must be saved even though the other three
  // fields are not.
  auto r = c.Post("/api/estabelecimento",
                  Corpo(a.caminho(), R"({"nome":"Fábrica Norte","nipc":"123456780",)"
                                     R"("email":"marta@","telefone":"abc"})"),
                  "application/json");
  ASSERT_TRUE(r);
  // Invalid fields do not fail the request: the reply is still 200 and lists them by name.
  ASSERT_EQ(r->status, 200) << r->body;
  const Json resposta = Json::parse(r->body);
  EXPECT_EQ(resposta["camposInvalidos"],
            Json({{"nipc",
                   "NIPC inválido: o último algarismo (de controlo) não confere com os outros "
                   "oito — verifique se há algarismos trocados."},
                  {"email", "E-mail inválido: escreva o endereço inteiro, como nome@empresa.pt."},
                  {"telefone",
                   "Telefone inválido: escreva só os algarismos (9, ou mais com o indicativo do "
                   "país), como 212 345 678 ou +351 912 345 678."}}));
  // The new name went in and the NIPC stayed as it was; the e-mail and telephone had no earlier
  // value, so they remain empty.
  EXPECT_EQ(CarregarEstabelecimento(a.caminho().string()),
            (Identificacao{.Nome = "Fábrica Norte", .NIPC = "500000000"}));
  // The rejected values never reached the file, so a later read has nothing to flag.
  EXPECT_FALSE(
      Json::parse(c.Get("/api/estabelecimento?pasta=" + pasta)->body).contains("camposInvalidos"));

  // Guardado antes de haver verificação: lê-se tal como está, assinalado.
  ASSERT_TRUE(plataforma::EscreverFicheiroAtomico(
      ficheiro, R"({"nome": "Fábrica Sul", "nipc": "123456780"})"));
  // The file was written directly, past the checks of the route, and reading it must not drop or
  // alter the value.
  const Json lida = Json::parse(c.Get("/api/estabelecimento?pasta=" + pasta)->body);
  EXPECT_EQ(lida["estabelecimento"]["nipc"], "123456780");
  EXPECT_EQ(lida["camposInvalidos"].size(), 1u);
  EXPECT_TRUE(lida["camposInvalidos"].contains("nipc"));
  // The file is well formed, so a wrong NIPC is reported as an invalid field and not as damage.
  EXPECT_FALSE(lida.contains("aviso"));
}

// Every request in the table must be turned away without creating the file, which is checked once
// at the end.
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
  // Each message is a prefix, because the first case continues with the parser's own detail. Size
  // limits answer 413 and the rest 400. 20 << 20 is 20 971 520 bytes against a limit of 1 048 576
  // for one text, and MuitosValores(1'000'000) makes 1 000 002 values, just over the million. The
  // NUL is escaped by dump, so the body is valid JSON and it is the path that gets refused.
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
      // Os limites de todos os pedidos, e os de cada campo.
      {Corpo(a.caminho(), Json{{"nome", std::string(20 << 20, 'x')}}.dump()), 413,
       "pedido inválido: JSON com um texto grande demais: 20\u00A0971\u00A0520 bytes (máximo "
       "1\u00A0048\u00A0576)\n"},
      {MuitosValores(1'000'000), 413,
       "pedido inválido: JSON grande demais: mais de 1\u00A0000\u00A0000 valores\n"},
      {Corpo(a.caminho(), Json{{"nome", std::string(400, 'x')}}.dump()), 400,
       "pedido inválido: campo \"estabelecimento.nome\": tem 400 caracteres (máximo 300)\n"},
      {Corpo(a.caminho(), Json{{"nipc", std::string(21, '5')}}.dump()), 400,
       "pedido inválido: campo \"estabelecimento.nipc\": tem 21 caracteres (máximo 20)\n"},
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

// The calculation also saves the identification it receives, under the same checks of type and
// length.
TEST(Estabelecimento, GuardadaComOCalculo) {
  teste::PastaTemporaria a;
  ServidorTeste s;
  httplib::Client c = s.Cliente();
  auto r = c.Post("/api/calcular",
                  Corpo(a.caminho(), R"({"nome":"Armazém Norte","telefone":"265 000 000"})"),
                  "application/json");
  ASSERT_EQ(r->status, 200) << r->body;
  // Only two fields were sent; the others are expected empty.
  Identificacao esperada;
  esperada.Nome = "Armazém Norte";
  esperada.Telefone = "265 000 000";
  EXPECT_EQ(CarregarEstabelecimento(a.caminho().string()), esperada);

  // Sem o membro, o cálculo não mexe na identificação guardada.
  r = c.Post("/api/calcular", Corpo(a.caminho(), ""), "application/json");
  ASSERT_EQ(r->status, 200);
  EXPECT_EQ(CarregarEstabelecimento(a.caminho().string()), esperada);

  // Two refusals, a number where text is due and an address one character over the limit of 500.
  // Neither may disturb what was saved before.
  r = c.Post("/api/calcular", Corpo(a.caminho(), R"({"nome":1})"), "application/json");
  EXPECT_EQ(r->status, 400);
  r = c.Post("/api/calcular", Corpo(a.caminho(), Json{{"morada", std::string(501, 'x')}}.dump()),
             "application/json");
  EXPECT_EQ(r->status, 400);
  EXPECT_EQ(r->body, "campo \"estabelecimento.morada\": tem 501 caracteres (máximo 500)\n");
  EXPECT_EQ(CarregarEstabelecimento(a.caminho().string()), esperada);
}

}  // namespace
}  // namespace kaldro::web
