#include "avaliacao/reabertura.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "apoio/pasta_temporaria.h"
#include "avaliacao/leituras.h"
#include "avaliacao/resumo_ficheiro.h"
#include "avaliacao/sessao.h"
#include "comum/json.h"

namespace kaldro::avaliacao {
namespace {

namespace fs = std::filesystem;

class ReabrirTest : public testing::Test {
 protected:
  // Um PDF da pasta com a leitura guardada como Analisar a guardaria.
  void CriarComLeitura(const std::string& nome, const std::string& bytes,
                       const std::string& produto) {
    Criar(nome, bytes);
    Produto p;
    p.Extracao.Ficheiro = nome;
    p.Extracao.TipoDocumento = fds::TipoDeDocumento::kFDS;
    p.Extracao.NomeComercial = produto;
    p.Extracao.FrasesH = {"H225"};
    p.Classificacao.Atribuicoes = {{.Codigo = "P5c", .Ativa = true}};
    p.Classificacao.EhSeveso = true;
    p.Incluir = true;
    p.Unidade = "ton";
    auto resumo = ResumirFicheiro(Caminho((temporaria_ / nome).string()));
    ASSERT_TRUE(resumo);
    p.ResumoFicheiro = *resumo;
    ASSERT_TRUE(GuardarLeitura(pasta_, {*resumo, nome, IdentidadeDoLeitor()}, p));
  }
  void Criar(const std::string& nome, const std::string& bytes) {
    std::ofstream(temporaria_ / nome, std::ios::binary | std::ios::trunc) << bytes;
  }
  std::vector<std::string> Nomes(const std::vector<Produto>& produtos) {
    std::vector<std::string> r;
    for (const Produto& p : produtos) {
      r.push_back(p.Extracao.NomeComercial);
    }
    return r;
  }

  teste::PastaTemporaria temporaria_;
  const std::string pasta_ = temporaria_.caminho().string();
};

// As fichas com leitura voltam com as escolhas da sessão; as outras ficam por
// ler; o último cálculo é o da sessão guardada.
TEST_F(ReabrirTest, LeiturasComASessaoEOUltimoCalculo) {
  CriarComLeitura("a.pdf", "%PDF-1.4 a", "Solvente A");
  CriarComLeitura("c.pdf", "%PDF-1.4 c", "Solvente C");
  Criar("b.pdf", "%PDF-1.4 b");

  auto sem_sessao = Reabrir(pasta_);
  ASSERT_TRUE(sem_sessao) << sem_sessao.error().mensagem;
  EXPECT_EQ(Nomes(sem_sessao->produtos), (std::vector<std::string>{"Solvente A", "Solvente C"}));
  EXPECT_EQ(sem_sessao->por_ler, std::vector<std::string>{"b.pdf"});
  EXPECT_FALSE(sem_sessao->ultimo_calculo);

  // Na sessão: 40 000 kg de A e um 0 escrito em C, que continua indicado.
  std::vector<Produto> sessao = sem_sessao->produtos;
  sessao[0].Quantidade = 40000;
  sessao[0].QuantidadeIndicada = true;
  sessao[0].Unidade = "kg";
  sessao[1].QuantidadeIndicada = true;
  sessao[1].Notas = "vazio desde março";
  ASSERT_TRUE(guardarSessao(pasta_, sessao));

  auto r = Reabrir(pasta_);
  ASSERT_TRUE(r);
  ASSERT_EQ(r->produtos.size(), 2u);
  EXPECT_EQ(r->produtos[0].Quantidade, 40000);
  EXPECT_EQ(r->produtos[0].Unidade, "kg");
  EXPECT_TRUE(r->produtos[1].QuantidadeIndicada);
  EXPECT_EQ(r->produtos[1].Notas, "vazio desde março");
  ASSERT_TRUE(r->ultimo_calculo);
  EXPECT_EQ(Json(*r->ultimo_calculo), Json(Calcular(sessao)));
  EXPECT_EQ(Json(*r).at("porLer"), Json::array({"b.pdf"}));
}

// Uma ficha alterada desde a leitura, ou trocada por outra com o mesmo nome,
// fica por ler; a leitura dos bytes de antes e a de uma ficha que saiu da pasta
// apagam-se, a de uma ficha sem mudanças fica.
TEST_F(ReabrirTest, FichaAlteradaFicaPorLer) {
  CriarComLeitura("a.pdf", "%PDF-1.4 a", "Solvente A");
  CriarComLeitura("b.pdf", "%PDF-1.4 b", "Solvente B");
  CriarComLeitura("saiu.pdf", "%PDF-1.4 saiu", "Solvente S");
  fs::remove(temporaria_ / "saiu.pdf");
  Criar("a.pdf", "%PDF-1.4 a, revisão 2");
  auto r = Reabrir(pasta_);
  ASSERT_TRUE(r);
  EXPECT_EQ(Nomes(r->produtos), std::vector<std::string>{"Solvente B"});
  EXPECT_EQ(r->por_ler, std::vector<std::string>{"a.pdf"});
  const fs::path leituras = temporaria_ / "kaldro_output" / "leituras";
  EXPECT_EQ(std::distance(fs::directory_iterator(leituras), fs::directory_iterator()), 1);
  EXPECT_EQ(Nomes(Reabrir(pasta_)->produtos), std::vector<std::string>{"Solvente B"});
}

TEST_F(ReabrirTest, PastaSemPDF) {
  auto r = Reabrir(pasta_);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().mensagem, "Nenhum PDF encontrado em " + pasta_);
}

}  // namespace
}  // namespace kaldro::avaliacao
