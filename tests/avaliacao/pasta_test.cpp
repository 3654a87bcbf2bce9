/*
 * Checks the path from text typed or sent by the user to a folder or PDF on disk. VerificarPasta
 * tidies and checks the folder text, and ProcurarFDS looks for a file in that folder after cutting
 * the requested name down to its last element. The disk tests use real temporary folders and
 * compare error messages in full, so a change of wording has to be made here too.
 */
#include "avaliacao/pasta.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "apoio/pasta_temporaria.h"
#include "apoio/sistema.h"
#include "base/caminho.h"
#include "plataforma/ficheiros.h"

namespace kaldro::avaliacao {
namespace {

TEST(UltimoElemento, NuncaSaiDaPasta) {
  struct Caso {
    std::string nome, esperado;
  };
  // Both kinds of slash and a drive prefix such as "C:" are cut, whatever the platform. A name
  // ending in a slash leaves an empty string.
  const Caso casos[] = {
      {"ficha.pdf", "ficha.pdf"},
      {"..\\..\\ficha.pdf", "ficha.pdf"},
      {"../../etc/ficha.pdf", "ficha.pdf"},
      {"C:ficha.pdf", "ficha.pdf"},
      {"D:\\x\\y.PDF", "y.PDF"},
      {"pasta/", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(UltimoElemento(c.nome), c.esperado);
  }
}

TEST(TemExtensaoPDF, Casos) {
  EXPECT_TRUE(TemExtensaoPDF("A.PDF"));
  EXPECT_TRUE(TemExtensaoPDF("b.pdf"));
  EXPECT_TRUE(TemExtensaoPDF("x.y.Pdf"));
  // The ending decides, in any case, and the dot is required: a bare "pdf" does not count.
  EXPECT_FALSE(TemExtensaoPDF("c.pdf.txt"));
  EXPECT_FALSE(TemExtensaoPDF("pdf"));
  EXPECT_FALSE(TemExtensaoPDF("relatorio.docx"));
}

TEST(VerificarPasta, SemEspacosNemAspasNasPontas) {
  teste::PastaTemporaria raiz;
  const std::string pasta = TextoDoCaminho(raiz.caminho());
  // Com aspas, como o "Copiar como caminho" do Explorador do Windows o dá.
  for (const std::string& texto :
       {pasta, "  " + pasta + "\t", "\"" + pasta + "\"", " \" " + pasta + " \"\n"}) {
    SCOPED_TRACE(texto);
    auto r = VerificarPasta(texto);
    ASSERT_TRUE(r) << r.error().mensagem;
    EXPECT_EQ(*r, pasta);
  }
  struct Caso {
    std::string texto, mensagem;
  };
  // Quotes come off in pairs: with just the opening one the text keeps it, no longer starts as a
  // full path and gets the hint about the complete path. A pair with nothing inside counts as no
  // folder given.
  const Caso erros[] = {
      {"\"\"", "Pasta não indicada."},
      {"\"fds\"", "Pasta não encontrada: fds (indique o caminho completo da pasta)"},
      {"\"" + pasta, "Pasta não encontrada: \"" + pasta + " (indique o caminho completo da pasta)"},
      {"\"" + pasta + "/nao-existe\"", "Pasta não encontrada: " + pasta + "/nao-existe"},
      // Um caminho que o sistema não deixa usar não é uma pasta sem PDF: diz-se porquê.
      {pasta + "/" + std::string(300, 'x'), "Pasta inacessível: consultar " + pasta + "/" +
                                                std::string(300, 'x') +
                                                ": nome ou caminho longo demais"},
      {pasta + "/ciclo",
       "Pasta inacessível: consultar " + pasta + "/ciclo: ligações simbólicas em ciclo ou demais"},
  };
  // The link points to itself, so resolving it fails. It must exist before the loop reaches the
  // last case.
  std::filesystem::create_symlink("ciclo", raiz.caminho() / "ciclo");
  for (const Caso& caso : erros) {
    SCOPED_TRACE(caso.texto);
    auto r = VerificarPasta(caso.texto);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().mensagem, caso.mensagem);
  }
}

TEST(ProcurarFDS, SoDentroDaPasta) {
  teste::PastaTemporaria raiz;
  const std::filesystem::path fds_dir = raiz / "fds";
  const std::string pasta = fds_dir.string();
  // A directory with a PDF extension, to show that the name alone is not enough.
  std::filesystem::create_directories(fds_dir / "pasta.pdf");
  ASSERT_TRUE(plataforma::EscreverFicheiroAtomico(fds_dir / "ficha.pdf", "%PDF-1.4\n"));
  // Same name, one level above the folder: this is what "../ficha.pdf" would reach if the name
  // were not cut.
  ASSERT_TRUE(plataforma::EscreverFicheiroAtomico(raiz / "ficha.pdf", "fora"));
  // Opening a FIFO for reading normally waits for a writer, so a lookup that opened it could hang
  // the test.
  ASSERT_TRUE(teste::CriarFifo(fds_dir / "pipe.pdf"));

  auto fds = ProcurarFDS(pasta, "..\\../ficha.pdf");
  ASSERT_TRUE(fds) << fds.error().mensagem;
  EXPECT_EQ(fds->nome, "ficha.pdf");
  EXPECT_EQ(fds->caminho, (fds_dir / "ficha.pdf").string());
  EXPECT_GT(fds->modificada, 0);

  using Tipo = Erro::Tipo;
  struct Caso {
    std::string pasta, ficheiro;
    Tipo tipo;
    std::string mensagem;
  };
  // The NUL case gives the length 6 explicitly, since a string built from the literal alone would
  // stop at "a". A FIFO is kInvalido, while a missing file and a directory are both kAusente.
  const Caso erros[] = {
      {pasta, "relatorio.docx", Tipo::kInvalido, "pedido inválido"},
      {"", "ficha.pdf", Tipo::kInvalido, "pedido inválido"},
      {pasta, "../", Tipo::kInvalido, "pedido inválido"},
      {pasta, std::string("a\0.pdf", 6), Tipo::kInvalido,
       "campo \"ficheiro\": o caminho contém o carácter NUL"},
      {"fds", "ficha.pdf", Tipo::kInvalido,
       "Pasta não encontrada: fds (indique o caminho completo da pasta)"},
      {pasta, "pipe.pdf", Tipo::kInvalido,
       "FDS não é um ficheiro normal: " + (fds_dir / "pipe.pdf").string()},
      {pasta, "outra.pdf", Tipo::kAusente,
       "FDS não encontrada: " + (fds_dir / "outra.pdf").string()},
      {pasta, "pasta.pdf", Tipo::kAusente,
       "FDS não encontrada: " + (fds_dir / "pasta.pdf").string()},
  };
  for (const Caso& caso : erros) {
    SCOPED_TRACE(caso.pasta + " " + caso.ficheiro);
    auto r = ProcurarFDS(caso.pasta, caso.ficheiro);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().tipo, caso.tipo);
    EXPECT_EQ(r.error().mensagem, caso.mensagem);
  }
}

}  // namespace
}  // namespace kaldro::avaliacao
