// /api/formulario-apa: a sessão guardada de uma pasta dá o formulário da APA
// preenchido com os produtos participantes e as diferenças destacadas; e as
// falhas. A montagem das linhas e dos números do serviço é testada em
// tests/avaliacao/formulario_test.cpp.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "apoio/pasta_temporaria.h"
#include "avaliacao/produto.h"
#include "avaliacao/produtos_relevantes.h"
#include "avaliacao/sessao.h"
#include "formapa/pacote.h"
#include "formapa/template.h"
#include "plataforma/ficheiros.h"
#include "web/servidor_em_processo.h"

namespace kaldro::web {
namespace {

using namespace avaliacao;

namespace fs = std::filesystem;

using teste::Categoria;
using teste::Relevante;

class FormularioTest : public testing::Test {
 protected:
  httplib::Result Pedir(const std::string& pasta) {
    return servidor_.Cliente().Get("/api/formulario-apa", httplib::Params{{"pasta", pasta}},
                                   httplib::Headers{});
  }

  teste::PastaTemporaria temporaria_;
  std::string pasta_ = temporaria_.caminho().string();
  ServidorTeste servidor_;
};

TEST_F(FormularioTest, DescargaDoFormularioPreenchido) {
  // H2 a 100 t e um produto excluído pela regra dos 2 % no serviço, cujas razões
  // o formulário continua a calcular e que por isso ficam destacadas.
  Produto excluido = Relevante("Vestígio", 0.05, {Categoria("H1", 5, 20)});
  excluido.ExcluirNota3 = true;
  Produto fora = Relevante("Não incluído", 10, {Categoria("H1", 5, 20)});
  fora.Incluir = false;
  guardarSessao(pasta_,
                {Relevante("Ácido & <B>", 100, {Categoria("H2", 50, 200)}), fora, excluido});

  auto r = Pedir("  " + pasta_ + " ");
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 200) << r->body;
  EXPECT_EQ(r->get_header_value("Content-Type"),
            "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
  EXPECT_EQ(r->get_header_value("Content-Disposition"),
            "attachment; filename=\"Formulario_Comunicacao_APA_pre-preenchido.xlsx\"");

  auto pacote =
      formapa::PacoteAberto::Abrir(std::as_bytes(std::span(r->body.data(), r->body.size())));
  ASSERT_TRUE(pacote) << pacote.error().mensagem;
  const formapa::Pacote& partes = pacote->Conteudos();
  const std::string& folha = partes.at("xl/worksheets/sheet2.xml");
  EXPECT_NE(folha.find(R"(<t xml:space="preserve">Ácido &amp; &lt;B&gt;</t>)"), std::string::npos);
  EXPECT_NE(folha.find(R"(<t xml:space="preserve">Vestígio</t>)"), std::string::npos);
  EXPECT_EQ(folha.find("Não incluído"), std::string::npos);
  const auto celulas = formapa::LerCelulas(folha, {});
  EXPECT_EQ(celulas.at("E12"), "nível inferior");
  EXPECT_EQ(celulas.at("L22"), "50");
  EXPECT_EQ(celulas.at("T23"), "0.01");

  // As razões do produto excluído (T23, W23) têm um formato amarelo clonado.
  auto modelo = formapa::PacoteAberto::Abrir(formapa::FormularioAPA());
  ASSERT_TRUE(modelo);
  EXPECT_NE(partes.at("xl/styles.xml"), modelo->Conteudos().at("xl/styles.xml"));
  auto estilo = [&](const std::string& ref) {
    const std::size_t p = folha.find("<c r=\"" + ref + "\" s=\"");
    if (p == std::string::npos) {
      return std::string("?");
    }
    const std::size_t ini = p + ref.size() + 11;
    return folha.substr(ini, folha.find('"', ini) - ini);
  };
  EXPECT_EQ(estilo("T24"), "15");  // sem produto: o formato do template
  EXPECT_NE(estilo("T23"), "15");
  EXPECT_EQ(estilo("T23"), estilo("W23"));
  EXPECT_EQ(estilo("T22"), "15");  // H2: o serviço e o formulário concordam
}

TEST_F(FormularioTest, Falhas) {
  struct Caso {
    const char* nome;
    std::vector<Produto> produtos;
    bool guardar;
    int status;
    std::string corpo;
  };
  Produto nao_incluido = Relevante("X", 10, {Categoria("H1", 5, 20)});
  nao_incluido.Incluir = false;
  std::vector<Produto> demasiados(1101, Relevante("Y", 1, {Categoria("P5c", 5000, 50000)}));
  const Caso casos[] = {
      {"sem sessão",
       {},
       false,
       400,
       "Sessão não encontrada — analise as FDS e calcule a abrangência antes de gerar o "
       "formulário.\n"},
      {"nenhum participa",
       {nao_incluido},
       true,
       400,
       "Nenhum produto Seveso incluído no cálculo — nada para preencher no formulário.\n"},
      // Mais produtos do que linhas do formulário é um pedido a corrigir, não uma falha.
      {"demasiados produtos", demasiados, true, 400,
       "O formulário da APA tem lugar para 1\u00A0100 produtos e o cálculo tem 1\u00A0101 produtos "
       "Seveso "
       "incluídos — retire do cálculo os que não devem constar.\n"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    fs::remove(CaminhoSessao(pasta_));
    if (c.guardar) {
      guardarSessao(pasta_, c.produtos);
    }
    auto r = Pedir(pasta_);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, c.status);
    EXPECT_EQ(r->body, c.corpo);
    EXPECT_EQ(r->get_header_value("Content-Disposition"), "");
  }
  // Uma sessão que existe mas não descodifica não é uma sessão em falta.
  ASSERT_TRUE(
      plataforma::EscreverFicheiroAtomico(CaminhoSessao(pasta_), "[{\"quantidade\": \"muito\"}]"));
  auto estragada = Pedir(pasta_);
  ASSERT_TRUE(estragada);
  EXPECT_EQ(estragada->status, 400);
  EXPECT_TRUE(
      estragada->body.starts_with("Sessão danificada — o ficheiro kaldro_sessao.json desta pasta "
                                  "existe mas não pôde ser lido ("))
      << estragada->body;
  EXPECT_TRUE(estragada->body.ends_with(
      "). Calcule de novo a abrangência para o substituir antes de gerar o formulário.\n"))
      << estragada->body;
  auto sem_pasta = servidor_.Cliente().Get("/api/formulario-apa");
  ASSERT_TRUE(sem_pasta);
  EXPECT_EQ(sem_pasta->status, 400);
}

}  // namespace
}  // namespace kaldro::web
