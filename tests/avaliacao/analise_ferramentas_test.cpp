#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "apoio/pasta_temporaria.h"
#include "apoio/pdf.h"
#include "apoio/sistema.h"
#include "avaliacao/analise.h"
#include "avaliacao/calculo.h"
#include "avaliacao/itens.h"
#include "base/caminho.h"
#include "comum/json.h"

namespace kaldro::avaliacao {
namespace {

namespace fs = std::filesystem;

// Um tesseract que não abre os dados da língua, como o do Windows instalado
// numa pasta fora da página de código: a ficha digitalizada não se lê, e o
// cálculo tem de o dizer em vez de a dar como um produto não Seveso.
TEST(AnalisarComOCRFalhado, FichaPorLerEPontoEmAberto) {
  teste::PastaTemporaria pasta;
  ASSERT_TRUE(teste::EscreverPDFTexto(pasta.caminho() / "ficha.pdf",
                                      {"FICHA DE DADOS DE SEGURANÇA", "SECÇÃO 1: Identificação",
                                       "Nome comercial: Diluente Genérico", "H225 H336"}));
  auto d = teste::DigitalizarPDF(pasta.caminho() / "ficha.pdf",
                                 pasta.caminho() / "digitalizada.pdf", 50);
  ASSERT_TRUE(d) << d.error().mensagem;
  const fs::path tesseract = pasta.caminho() / "tesseract";
  std::ofstream(tesseract) << "#!/bin/sh\necho 'Error opening data file por.traineddata' >&2\n"
                              "exit 1\n";
  fs::permissions(tesseract, fs::perms(0755));
  ::setenv("KALDRO_PDFTOTEXT", "/usr/bin/pdftotext", 1);
  ::setenv("KALDRO_TESSERACT", tesseract.c_str(), 1);

  Produto p = Analisar(TextoDoCaminho(pasta.caminho()), "digitalizada.pdf");
  ::unsetenv("KALDRO_TESSERACT");
  ::unsetenv("KALDRO_PDFTOTEXT");
  ASSERT_TRUE(p.Extracao.FalhaLeitura.starts_with("OCR falhou: ")) << p.Extracao.FalhaLeitura;
  EXPECT_FALSE(p.Classificacao.EhSeveso);
  // Um OCR que falhou pode ler-se da próxima vez: não fica como a leitura da ficha.
  EXPECT_FALSE(fs::exists(pasta.caminho() / "kaldro_output" / "leituras"));

  p.Quantidade = 500;
  p.Unidade = "t";
  Calculo c = Calcular({p});
  EXPECT_EQ(c.resultado.Notas.front(), AvisoFichaPorLer(p));
}

// A análise pelo pdftotext real, por um substituto que conta as leituras (as
// perguntas da versão não contam) antes de o chamar.
class AnalisarComLeituras : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(fds_);
    EscreverPdftotext("");
    ::setenv("KALDRO_PDFTOTEXT", pdftotext_.c_str(), 1);
  }
  void TearDown() override { ::unsetenv("KALDRO_PDFTOTEXT"); }

  // Um substituto com outro conteúdo é outro programa: outro leitor.
  void EscreverPdftotext(const std::string& comentario) {
    std::ofstream(pdftotext_, std::ios::trunc)
        << "#!/bin/sh\n# " << comentario << "\n[ \"$1\" = -v ] || echo x >> "
        << (temporaria_ / "leituras.txt").string() << "\nexec /usr/bin/pdftotext \"$@\"\n";
    fs::permissions(pdftotext_, fs::perms(0755));
  }
  int Leituras() const {
    std::ifstream f(temporaria_ / "leituras.txt");
    int n = 0;
    for (std::string linha; std::getline(f, linha);) {
      ++n;
    }
    return n;
  }
  void EscreverFicha(const std::string& nome, const std::string& produto) {
    ASSERT_TRUE(teste::EscreverPDFTexto(
        fds_ / nome,
        {"FICHA DE DADOS DE SEGURANÇA", "SECÇÃO 1: Identificação", "Nome comercial: " + produto,
         "SECÇÃO 2: Identificação dos perigos", "H225 Líquido e vapor facilmente inflamáveis.",
         "SECÇÃO 3: Composição", "Etanol CAS 64-17-5 60-80 %"}));
  }
  Produto Analisar(const std::string& nome) {
    return avaliacao::Analisar(TextoDoCaminho(fds_), nome);
  }

  teste::PastaTemporaria temporaria_;
  const fs::path fds_ = temporaria_ / "fds";
  const fs::path pdftotext_ = temporaria_ / "pdftotext";
};

// Uma ficha que não mudou não se lê outra vez; alterada, substituída ou com
// outro nome, lê-se. A leitura lembrada é a mesma que a nova, membro a membro.
TEST_F(AnalisarComLeituras, SoSeLeOQueMudou) {
  EscreverFicha("ficha.pdf", "Diluente Alfa");
  const Produto primeira = Analisar("ficha.pdf");
  ASSERT_EQ(primeira.Extracao.NomeComercial, "Diluente Alfa");
  ASSERT_FALSE(primeira.Extracao.Fontes.Vazias());
  EXPECT_EQ(Leituras(), 1);
  EXPECT_EQ(Json(Analisar("ficha.pdf")), Json(primeira));
  EXPECT_EQ(Leituras(), 1);

  EscreverFicha("ficha.pdf", "Diluente Beta");
  EXPECT_EQ(Analisar("ficha.pdf").Extracao.NomeComercial, "Diluente Beta");
  EXPECT_EQ(Leituras(), 2);

  fs::copy_file(fds_ / "ficha.pdf", fds_ / "copia.pdf");
  EXPECT_EQ(Analisar("copia.pdf").Extracao.Ficheiro, "copia.pdf");
  EXPECT_EQ(Leituras(), 3);
  EXPECT_EQ(Analisar("ficha.pdf").Extracao.NomeComercial, "Diluente Beta");
  EXPECT_EQ(Leituras(), 3);
}

// Outro programa de leitura é outro leitor: todas as fichas se leem de novo.
TEST_F(AnalisarComLeituras, OutroLeitorLeDeNovo) {
  EscreverFicha("ficha.pdf", "Diluente Alfa");
  Analisar("ficha.pdf");
  EscreverPdftotext("versão seguinte");
  EXPECT_EQ(Analisar("ficha.pdf").Extracao.NomeComercial, "Diluente Alfa");
  EXPECT_EQ(Leituras(), 2);
}

// Numa pasta onde não se pode escrever, a análise é a de sempre, sem memória.
TEST_F(AnalisarComLeituras, PastaSoDeLeitura) {
  EscreverFicha("ficha.pdf", "Diluente Alfa");
  const teste::PastaImutavel so_de_leitura(fds_);
  EXPECT_EQ(Analisar("ficha.pdf").Extracao.NomeComercial, "Diluente Alfa");
  EXPECT_EQ(Analisar("ficha.pdf").Extracao.NomeComercial, "Diluente Alfa");
  EXPECT_EQ(Leituras(), 2);
  EXPECT_FALSE(fs::exists(fds_ / "kaldro_output"));
}

}  // namespace
}  // namespace kaldro::avaliacao
