// /api/analisar pelo serviço real em processo, com o pdftotext real sobre a FDS
// de exemplo do metanol gerada na compilação.
#include <filesystem>

#include <gtest/gtest.h>

#include "apoio/pasta_temporaria.h"
#include "avaliacao/sessao.h"
#include "comum/json.h"
#include "web/servidor_em_processo.h"

namespace kaldro::web {
namespace {

using namespace avaliacao;

namespace fs = std::filesystem;

// Runs /api/analisar and /api/calcular against an in-process server, over a temporary folder
// holding a copy of the methanol sheet. The helpers post JSON and unwrap the product, which the
// first test edits as a user would and sends to be calculated. That calculation leaves a session
// in the folder, and a second analysis must merge it back, so the order of those calls matters.
// The remaining tests cover file names, a missing file and malformed bodies.
const fs::path kMetanol = fs::path(KALDRO_BUILD) / "exemplos" / "Metanol_FDS.pdf";

class AnalisarTest : public testing::Test {
 protected:
  // A failed ASSERT here makes GoogleTest skip the test body, so a missing example PDF gives one
  // clear message. Working on a copy keeps session files out of the build tree.
  void SetUp() override {
    ASSERT_TRUE(fs::exists(kMetanol)) << "falta o alvo exemplos";
    fs::copy_file(kMetanol, fs::path(pasta_) / "Metanol_FDS.pdf");
  }

  // Corpo JSON da resposta, que tem de ser 200.
  Json Pedir(const std::string& caminho, const Json& corpo) {
    auto r = servidor_.Cliente().Post(caminho, corpo.dump(), "application/json");
    // ASSERT_* needs a function returning void, hence EXPECT plus an explicit null return, which
    // avoids dereferencing a failed result.
    EXPECT_TRUE(r);
    if (!r) {
      return nullptr;
    }
    EXPECT_EQ(r->status, 200) << r->body;
    EXPECT_EQ(r->get_header_value("Content-Type"), "application/json; charset=utf-8");
    return Json::parse(r->body);
  }

  Json Analisar(const std::string& ficheiro) {
    return Pedir("/api/analisar", {{"pasta", pasta_}, {"ficheiro", ficheiro}})["produto"];
  }

  // Declaration order matters: pasta_ is initialised from temporaria_, and the server, declared
  // last, is destroyed first.
  teste::PastaTemporaria temporaria_;
  std::string pasta_ = temporaria_.caminho().string();
  ServidorTeste servidor_;
};

// Flattens code, order and active state into one comparable list: P5c with "ativa" false becomes
// "P5c inativa".
std::vector<std::string> Codigos(const Json& produto) {
  std::vector<std::string> r;
  for (const Json& a : produto["classificacao"]["atribuicoes"]) {
    r.push_back(a["codigo"].get<std::string>() + (a["ativa"].get<bool>() ? "" : " inativa"));
  }
  return r;
}

TEST_F(AnalisarTest, FichaNovaEDepoisDeCalcular) {
  Json p = Analisar("Metanol_FDS.pdf");
  EXPECT_EQ(p["ficheiro"], "Metanol_FDS.pdf");
  EXPECT_EQ(p["tipoDocumento"], "FDS");
  EXPECT_EQ(p["nomeComercial"], "Metanol Puro");
  EXPECT_EQ(p["unidade"], "ton");
  EXPECT_EQ(p["incluir"], true);
  EXPECT_EQ(p["quantidade"], 0);
  EXPECT_TRUE(p["densidadeManual"].is_null());
  EXPECT_FALSE(p.contains("erro"));
  EXPECT_EQ(Codigos(p), (std::vector<std::string>{"H2", "H3", "P5c"}));
  EXPECT_EQ(p["classificacao"]["atribuicoes"][0]["motivo"],
            "H331 (toxicidade aguda cat. 3, inalação)");
  ASSERT_EQ(p["classificacao"]["parte2"].size(), 1u);
  EXPECT_EQ(p["classificacao"]["parte2"][0]["numero"], "22");
  EXPECT_EQ(p["classificacao"]["parte2"][0]["motivo"], "CAS do produto 67-56-1");
  EXPECT_EQ(p["classificacao"]["ehSeveso"], true);
  EXPECT_EQ(p.begin().key(), "ficheiro");  // extração no topo do objeto

  // O utilizador confirma: 760 m³ a 0,79, desliga P5c e escolhe P2 à mão.
  p["quantidade"] = 760;
  p["unidade"] = "m3";
  p["densidadeManual"] = 0.79;
  p["tipoArmazenagem"] = "Reservatório atmosférico";
  // Indexes 0 and 2 rely on the H2, H3, P5c order checked above.
  p["classificacao"]["atribuicoes"][2]["ativa"] = false;
  // Copying the H2 entry keeps its other members, so the manual entry has the same shape as an
  // extracted one.
  Json manual = p["classificacao"]["atribuicoes"][0];
  manual["codigo"] = "P2";
  manual["motivo"] = "escolha do utilizador [manual]";
  p["classificacao"]["atribuicoes"].push_back(manual);
  Json calculo = Pedir("/api/calcular", {{"pasta", pasta_}, {"produtos", {p}}});
  const Json& resultado = calculo["resultado"];
  EXPECT_EQ(resultado["nivel"], "Nível inferior");
  EXPECT_EQ(resultado["itens"][0]["origem"], "Parte 2 (entrada 22)");
  // 760 m³ × 0.79 t/m³ = 600.4 t, so the manual density was applied.
  EXPECT_DOUBLE_EQ(resultado["itens"][0]["quantidadeTon"].get<double>(), 600.4);
  EXPECT_EQ(resultado["diretosInf"], Json::array({"Metanol Puro"}));
  EXPECT_EQ(calculo["obrigacoes"].size(), 13u);

  // Nova análise do mesmo ficheiro: as escolhas voltam, a extração é nova.
  Json de_novo = Analisar("Metanol_FDS.pdf");
  EXPECT_EQ(de_novo["quantidade"], 760);
  EXPECT_EQ(de_novo["unidade"], "m3");
  EXPECT_EQ(de_novo["densidadeManual"], 0.79);
  EXPECT_EQ(de_novo["tipoArmazenagem"], "Reservatório atmosférico");
  // The switched-off P5c stays in its place and the manual P2 follows the extracted categories, at
  // index 3.
  EXPECT_EQ(Codigos(de_novo), (std::vector<std::string>{"H2", "H3", "P5c inativa", "P2"}));
  EXPECT_EQ(de_novo["classificacao"]["atribuicoes"][3]["motivo"], "escolha do utilizador [manual]");
  EXPECT_EQ(de_novo["avisos"], p["avisos"]);
}

TEST_F(AnalisarTest, NomeReduzidoAoUltimoElemento) {
  // Spaces, parent folders and both kinds of separator are dropped; recognising an FDS shows that
  // the copy in pasta_ was read.
  Json p = Analisar("  ../../outra/pasta\\Metanol_FDS.pdf ");
  EXPECT_EQ(p["ficheiro"], "Metanol_FDS.pdf");
  EXPECT_EQ(p["tipoDocumento"], "FDS");
}

TEST_F(AnalisarTest, FicheiroQueNaoExiste) {
  // Numa pasta com sessão: um ficheiro que nunca foi calculado fica com os valores de partida.
  guardarSessao(pasta_, {});
  // The "C:" prefix is dropped too, leaving nada.pdf.
  Json p = Analisar("C:nada.pdf");
  EXPECT_EQ(p["ficheiro"], "nada.pdf");
  EXPECT_EQ(p["incluir"], true);
  EXPECT_EQ(p["unidade"], "ton");
  // Não chega ao pdftotext, que diria em inglês e como um PDF danificado que não o abriu.
  EXPECT_EQ(p["erro"], "ler \"" + pasta_ + "/nada.pdf\": não encontrado");
  EXPECT_EQ(p["falhaLeitura"], p["erro"]);
  EXPECT_EQ(p["tipoMotivo"], "documento não lido — " + p["erro"].get<std::string>());
  EXPECT_EQ(p["classificacao"],
            Json::parse(R"({"atribuicoes":null,"parte2":null,"ehSeveso":false,"notas":null})"));
}

TEST_F(AnalisarTest, CorpoInvalido) {
  struct Caso {
    std::string corpo;
    std::string resposta;
  };
  const Caso casos[] = {
      {"", "EOF\n"},
      {"{\"pasta\": 3}", "campo \"pasta\": esperado um texto, recebido um número\n"},
      {"{\"pasta\": ", DescodificarJSON("{\"pasta\": ").error().mensagem + "\n"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.corpo);
    // Posts directly because Pedir expects status 200 and a JSON body.
    auto r = servidor_.Cliente().Post("/api/analisar", c.corpo, "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 400);
    EXPECT_EQ(r->get_header_value("Content-Type"), "text/plain; charset=utf-8");
    EXPECT_EQ(r->body, c.resposta);
  }
}

}  // namespace
}  // namespace kaldro::web
