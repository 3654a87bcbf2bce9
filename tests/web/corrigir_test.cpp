// /api/corrigir pelo serviço real em processo, sobre a FDS de exemplo do
// metanol lida pelo pdftotext real: a correção guarda-se na sessão, fica numa
// nova análise da mesma ficha e é assinalada para rever quando a ficha muda.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "apoio/pasta_temporaria.h"
#include "avaliacao/sessao.h"
#include "comum/json.h"
#include "web/servidor_em_processo.h"

namespace kaldro::web {
namespace {

namespace fs = std::filesystem;

// The example sheet is a build product, not a source file, so it exists only after the examples
// target has run; SetUp checks for that.
const fs::path kMetanol = fs::path(KALDRO_BUILD) / "exemplos" / "Metanol_FDS.pdf";

// Each test gets its own temporary folder, its own copy of the sheet and its own server, so a test
// may append bytes to the PDF or save a session without touching the shared example or another
// test.
class CorrigirTest : public testing::Test {
 protected:
  // A failed ASSERT here is fatal, so gtest skips the test body and reports the missing example
  // instead of a chain of later errors.
  void SetUp() override {
    ASSERT_TRUE(fs::exists(kMetanol)) << "falta o alvo exemplos";
    fs::copy_file(kMetanol, fs::path(pasta_) / "Metanol_FDS.pdf");
  }

  // The form of the result follows the expected status, not the received one: parsed JSON when 200
  // is expected, otherwise the plain-text body wrapped as a JSON string, so that refusals can be
  // compared directly with a message. A request that gets no response yields null.
  Json Pedir(const std::string& caminho, const Json& corpo, int estado = 200) {
    auto r = servidor_.Cliente().Post(caminho, corpo.dump(), "application/json");
    EXPECT_TRUE(r);
    if (!r) {
      return nullptr;
    }
    EXPECT_EQ(r->status, estado) << r->body;
    return estado == 200 ? Json::parse(r->body) : Json(r->body);
  }

  Json Analisar() {
    return Pedir("/api/analisar", {{"pasta", pasta_}, {"ficheiro", "Metanol_FDS.pdf"}})["produto"];
  }

  // Returns the whole reply, not just the product, because a correction answers with either
  // "produto" or "camposInvalidos" and the tests check which one is there.
  Json Corrigir(const Json& produto, const Json& campos) {
    return Pedir("/api/corrigir", {{"pasta", pasta_}, {"produto", produto}, {"campos", campos}});
  }

  // The order of these members matters: pasta_ is initialised from temporaria_, and destruction
  // runs backwards, so the server stops before its folder goes.
  teste::PastaTemporaria temporaria_;
  std::string pasta_ = temporaria_.caminho().string();
  ServidorTeste servidor_;
};

// Keeps the order of the assignments and marks the inactive ones, so one comparison covers codes,
// order and state, as in "H3 inativa".
std::vector<std::string> Codigos(const Json& produto) {
  std::vector<std::string> r;
  for (const Json& a : produto["classificacao"]["atribuicoes"]) {
    r.push_back(a["codigo"].get<std::string>() + (a["ativa"].get<bool>() ? "" : " inativa"));
  }
  return r;
}

TEST_F(CorrigirTest, FicaNaSessaoENumaNovaLeituraERevêSeAFichaMudar) {
  Pedir("/api/estabelecimento",
        {{"pasta", pasta_},
         {"estabelecimento", {{"nome", "Armazém Norte"}, {"contacto", "Rui Lima"}}}});
  Json lido = Analisar();
  ASSERT_EQ(Codigos(lido), (std::vector<std::string>{"H2", "H3", "P5c"}));
  const Json frases_lidas = lido["frasesH"];
  // Index 1 is H3 in the list just checked. The correction below has to recalculate the
  // classification without losing this choice.
  lido["classificacao"]["atribuicoes"][1]["ativa"] = false;  // uma escolha do utilizador

  // The numeric field travels as typed, with a decimal comma: "9,5" must come back as the number
  // 9.5. The phrases include H400, and E1 joins the codes at the end.
  Json r = Corrigir(
      lido, {{"frasesH", "H225, H301, H311, H331, H370, H400"}, {"pontoInflamacao", "9,5"}});
  ASSERT_TRUE(r.contains("produto")) << r;
  EXPECT_FALSE(r.contains("aviso")) << r;
  Json p = r["produto"];
  EXPECT_EQ(Codigos(p), (std::vector<std::string>{"H2", "H3 inativa", "P5c", "E1"}));
  EXPECT_EQ(p["pontoInflamacao"], 9.5);
  ASSERT_EQ(p["correcoes"].size(), 2u);
  EXPECT_EQ(p["correcoes"][0]["campo"], "frasesH");
  // Each correction keeps the value it replaced, and its author is the contact saved with the
  // establishment at the start of the test.
  EXPECT_EQ(p["correcoes"][0]["lido"], frases_lidas);
  EXPECT_EQ(p["correcoes"][0]["autor"], "Rui Lima");
  EXPECT_EQ(p["correcoes"][1]["lido"], lido["pontoInflamacao"]);

  // Guardada sem um cálculo: uma nova análise da mesma ficha volta a pô-la.
  auto sessao = avaliacao::carregarSessao(pasta_);
  ASSERT_TRUE(sessao);
  ASSERT_EQ(sessao->size(), 1u);
  Json de_novo = Analisar();
  EXPECT_EQ(Codigos(de_novo), Codigos(p));
  EXPECT_EQ(de_novo["correcoes"], p["correcoes"]);

  // Uma nova revisão da ficha (outros bytes) mantém a correção, para rever.
  std::ofstream(fs::path(pasta_) / "Metanol_FDS.pdf", std::ios::binary | std::ios::app)
      << "\n% revisão 2\n";
  // The temporary stream above closes at the end of its statement, so the extra bytes are on disk
  // before this reading.
  Json mudada = Analisar();
  ASSERT_EQ(mudada["correcoes"].size(), 2u);
  EXPECT_EQ(mudada["correcoes"][0]["aRever"], true);
  EXPECT_EQ(mudada["correcoes"][1]["aRever"], true);
  EXPECT_NE(mudada["resumoFicheiro"], p["resumoFicheiro"]);
  EXPECT_EQ(Codigos(mudada), Codigos(p));

  // Confirmar é escrever de novo; retirar (null) repõe a leitura.
  Json revista = Corrigir(mudada, {{"frasesH", "H225, H301, H311, H331, H370, H400"},
                                   {"pontoInflamacao", nullptr}})["produto"];
  // Two corrections become one: the rewritten phrases lose their review mark, and null removes the
  // flash point entry and brings back the value first read.
  ASSERT_EQ(revista["correcoes"].size(), 1u);
  EXPECT_FALSE(revista["correcoes"][0].contains("aRever"));
  EXPECT_EQ(revista["pontoInflamacao"], lido["pontoInflamacao"]);
}

TEST_F(CorrigirTest, CamposInvalidosNaoMudamNada) {
  const Json lido = Analisar();
  // Two bad fields in one request. The CAS check digit is the weighted sum of the other digits
  // from the right, modulo 10: for 67-56 it is 6×1 + 5×2 + 7×3 + 6×4 = 61, so the last digit must
  // be 1, not 2.
  Json r = Corrigir(
      lido, {{"pontoInflamacao", "12.5"},
             {"componentes",
              Json::array({{{"nome", "Metanol"}, {"cas", "67-56-2"}, {"percentagem", "100"}}})}});
  EXPECT_FALSE(r.contains("produto"));
  // Both errors come back together, each under the path of its field, with the row index for a
  // component.
  EXPECT_EQ(r["camposInvalidos"],
            (Json{{"pontoInflamacao",
                   "Escreva um número à portuguesa, com vírgula decimal (por exemplo 23,5 ou "
                   "1.200)."},
                  {"componentes[0].cas",
                   "CAS 67-56-2 não existe: o último algarismo (de controlo) não confere com os "
                   "outros. Verifique-o na secção 3 da ficha."}}));
  // No session exists at all: neither the analysis nor the refused correction created one.
  EXPECT_FALSE(avaliacao::carregarSessao(pasta_));

  // Um pedido sem a forma certa é recusado antes de chegar aos campos.
  EXPECT_EQ(Pedir("/api/corrigir",
                  {{"pasta", pasta_}, {"produto", lido}, {"campos", {{"quantidade", "1"}}}}, 400),
            "campo \"campos.quantidade\": campo que não se corrige\n");
  EXPECT_EQ(
      Pedir("/api/corrigir",
            {{"pasta", pasta_}, {"produto", lido}, {"campos", {{"frasesH", Json::array()}}}}, 400),
      "campo \"campos.frasesH\": esperado um texto, recebido uma lista\n");
}

}  // namespace
}  // namespace kaldro::web
