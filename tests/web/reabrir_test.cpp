// /api/reabrir pelo serviço real em processo, com o pdftotext real sobre a FDS
// de exemplo do metanol gerada na compilação.
#include <filesystem>

#include <gtest/gtest.h>

#include "apoio/pasta_temporaria.h"
#include "comum/json.h"
#include "web/servidor_em_processo.h"

namespace kaldro::web {
namespace {

namespace fs = std::filesystem;

const fs::path kMetanol = fs::path(KALDRO_BUILD) / "exemplos" / "Metanol_FDS.pdf";

class ReabrirTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(kMetanol)) << "falta o alvo exemplos";
    fs::copy_file(kMetanol, fs::path(pasta_) / "Metanol_FDS.pdf");
  }

  Json Pedir(const std::string& caminho, const Json& corpo) {
    auto r = servidor_.Cliente().Post(caminho, corpo.dump(), "application/json");
    EXPECT_TRUE(r);
    if (!r) {
      return nullptr;
    }
    EXPECT_EQ(r->status, 200) << r->body;
    return Json::parse(r->body);
  }
  Json Reabrir() { return Pedir("/api/reabrir", {{"pasta", pasta_}}); }

  teste::PastaTemporaria temporaria_;
  std::string pasta_ = temporaria_.caminho().string();
  ServidorTeste servidor_;
};

// Antes da primeira análise tudo está por ler; depois de analisar e calcular, a
// pasta volta como a análise seguinte a daria, com o último cálculo.
TEST_F(ReabrirTest, VoltaComoFicouDepoisDeCalcular) {
  fs::copy_file(kMetanol, fs::path(pasta_) / "Copia.pdf");
  Json nova = Reabrir();
  EXPECT_EQ(nova["pasta"], pasta_);
  EXPECT_TRUE(nova["produtos"].is_null());
  EXPECT_EQ(nova["porLer"], Json::array({"Copia.pdf", "Metanol_FDS.pdf"}));
  EXPECT_TRUE(nova["ultimoCalculo"].is_null());

  Json p = Pedir("/api/analisar", {{"pasta", pasta_}, {"ficheiro", "Metanol_FDS.pdf"}})["produto"];
  p["quantidade"] = 40000;
  p["unidade"] = "l";
  Json calculo = Pedir("/api/calcular", {{"pasta", pasta_}, {"produtos", {p}}});
  ASSERT_FALSE(calculo.contains("avisoSessao"));

  Json reaberta = Reabrir();
  ASSERT_EQ(reaberta["produtos"].size(), 1u);
  EXPECT_EQ(reaberta["produtos"][0], p);
  EXPECT_EQ(reaberta["porLer"], Json::array({"Copia.pdf"}));
  EXPECT_EQ(reaberta["ultimoCalculo"], calculo);
}

// Uma pasta que não serve é dita na página, com a mensagem da listagem.
TEST_F(ReabrirTest, PastaQueNaoServe) {
  for (const std::string& pasta : {pasta_ + "/nao-existe", pasta_ + "/Metanol_FDS.pdf"}) {
    SCOPED_TRACE(pasta);
    Json r = Pedir("/api/reabrir", {{"pasta", pasta}});
    ASSERT_TRUE(r.contains("erro"));
    EXPECT_EQ(r, Pedir("/api/listar", {{"pasta", pasta}}));
  }
}

}  // namespace
}  // namespace kaldro::web
