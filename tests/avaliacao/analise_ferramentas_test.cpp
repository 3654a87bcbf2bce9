#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "apoio/pasta_temporaria.h"
#include "apoio/pdf.h"
#include "avaliacao/analise.h"
#include "avaliacao/calculo.h"
#include "avaliacao/itens.h"
#include "base/caminho.h"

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

  p.Quantidade = 500;
  p.Unidade = "t";
  Calculo c = Calcular({p});
  EXPECT_EQ(c.resultado.Notas.front(), AvisoFichaPorLer(p));
}

}  // namespace
}  // namespace kaldro::avaliacao
