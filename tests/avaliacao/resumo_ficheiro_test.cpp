#include "avaliacao/resumo_ficheiro.h"

#include <gtest/gtest.h>

#include <string>

#include "apoio/pasta_temporaria.h"
#include "comum/resumo.h"
#include "plataforma/ficheiros.h"

namespace kaldro::avaliacao {
namespace {

// Um ficheiro maior do que um bocado da leitura, para que o resumo junte vários.
TEST(ResumirFicheiro, ResumeOFicheiroInteiroEFalhaSemEle) {
  teste::PastaTemporaria pasta;
  std::string bytes;
  for (int i = 0; i < 700 * 1024; ++i) {
    bytes.push_back(static_cast<char>(i % 251));
  }
  ASSERT_TRUE(plataforma::EscreverFicheiroAtomico(Caminho(pasta / "ficha.pdf"), bytes));

  auto resumo = ResumirFicheiro(Caminho(pasta / "ficha.pdf"));
  ASSERT_TRUE(resumo) << resumo.error().mensagem;
  EXPECT_EQ(*resumo, ResumirSHA256(bytes));

  EXPECT_FALSE(ResumirFicheiro(Caminho(pasta / "falta.pdf")));
  EXPECT_FALSE(ResumirFicheiro(Caminho(pasta.caminho())));
}

}  // namespace
}  // namespace kaldro::avaliacao
