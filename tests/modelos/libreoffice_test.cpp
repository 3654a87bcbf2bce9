// Prova com um leitor real: o LibreOffice abre os sete modelos e converte-os em
// texto, e imprime a carta aos fornecedores em PDF, uma carta por página. Precisa
// do soffice e do pdftotext instalados (scripts/install-deps.sh); sem eles falha.
#include <gtest/gtest.h>

#include "apoio/pasta_temporaria.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "comum/nomes_ficheiros.h"
#include "modelos/dados_exemplo.h"
#include "modelos/modelos.h"
#include "plataforma/ficheiros.h"
#include "plataforma/processo.h"

namespace kaldro::modelos {
namespace {

namespace fs = std::filesystem;

// Writes the seven documents first and converts them with one soffice run, then looks in each
// resulting text for the model's title, the operator and two products.
TEST(ModelosNoLibreOffice, SeteModelosConvertidosEmTexto) {
  kaldro::teste::PastaTemporaria pasta;
  ASSERT_FALSE(pasta.caminho().empty());
  // The profile directory lies inside the temporary folder, so the run neither reads the user's
  // LibreOffice settings nor collides with an instance that is already open.
  std::vector<std::string> argv = {
      "soffice",
      "-env:UserInstallation=file://" + (pasta.caminho() / "perfil").string(),
      "--headless",
      "--convert-to",
      "txt:Text (encoded):UTF8",
      "--outdir",
      (pasta.caminho() / "txt").string()};
  for (const TipoModelo& t : kTiposModelo) {
    auto doc = Gerar(t.tipo, teste::Exemplo());
    ASSERT_TRUE(doc.has_value());
    const fs::path docx = pasta.caminho() / std::string(t.ficheiro);
    std::ofstream saida(docx, std::ios::binary);
    ASSERT_TRUE(doc->Escrever(saida).has_value());
    saida.close();
    argv.push_back(docx.string());
  }

  auto r = plataforma::Executar(argv, {.prazo = std::chrono::minutes(5)});
  ASSERT_TRUE(r.has_value()) << r.error().mensagem;
  ASSERT_EQ(r->codigo, 0) << r->erros;
  ASSERT_FALSE(r->excedeu_prazo);

  for (const TipoModelo& t : kTiposModelo) {
    SCOPED_TRACE(t.tipo);
    // soffice keeps the base name and changes the extension, so PPAG_art16_pre-preenchida.docx is
    // looked for as PPAG_art16_pre-preenchida.txt in the txt folder.
    fs::path txt = pasta.caminho() / "txt" / fs::path(std::string(t.ficheiro)).filename();
    txt.replace_extension(".txt");
    auto texto = plataforma::LerFicheiro(txt);
    ASSERT_TRUE(texto.has_value()) << texto.error().mensagem << "\n" << r->saida << r->erros;
    EXPECT_NE(texto->find(t.titulo), std::string::npos) << *texto;
    EXPECT_NE(texto->find("Química do Sado, S.A."), std::string::npos);
    EXPECT_NE(texto->find("Gasóleo"), std::string::npos) << *texto;
    // The ampersand and the angle brackets must come back as typed: unescaped they would break the
    // XML, escaped twice they would show as entities.
    EXPECT_NE(texto->find("Cloro & <derivados>"), std::string::npos);
  }
}

// As quebras de página da carta são as de quem a imprime: o PDF do LibreOffice
// tem a página do operador e depois uma por fornecedor, cada uma só com o seu.
TEST(ModelosNoLibreOffice, CartaDeCadaFornecedorNaSuaPagina) {
  kaldro::teste::PastaTemporaria pasta;
  ASSERT_FALSE(pasta.caminho().empty());
  DadosModelo dados = teste::Exemplo();
  // Put in front of the two orders of Exemplo, this one gives three suppliers in a known order:
  // Alfa Química, Petróleos do Estuário and one without a name.
  dados.Pedidos.insert(dados.Pedidos.begin(), {"Alfa Química",
                                               {{"acetona.pdf", "Acetona Pura", "3", "01/02/2019",
                                                 "revista há mais de 3 anos (01/02/2019)"}}});
  const fs::path docx = pasta.caminho() / kNomePedidoFDS;
  {
    // The inner block destroys the stream, which flushes and closes the file before soffice opens
    // it.
    std::ofstream saida(docx, std::ios::binary);
    ASSERT_TRUE(Gerar(*ProcurarModelo("pedido-fds"), dados).Escrever(saida).has_value());
  }
  auto r = plataforma::Executar(
      {"soffice", "-env:UserInstallation=file://" + (pasta.caminho() / "perfil").string(),
       "--headless", "--convert-to", "pdf", "--outdir", pasta.caminho().string(), docx.string()},
      {.prazo = std::chrono::minutes(5)});
  ASSERT_TRUE(r.has_value()) << r.error().mensagem;
  ASSERT_EQ(r->codigo, 0) << r->erros;
  fs::path pdf = docx;
  pdf.replace_extension(".pdf");
  // The final "-" sends the text to standard output, so it arrives in texto->saida without another
  // file.
  auto texto = plataforma::Executar({"pdftotext", "-layout", pdf.string(), "-"},
                                    {.prazo = std::chrono::minutes(1)});
  ASSERT_TRUE(texto.has_value()) << texto.error().mensagem;
  ASSERT_EQ(texto->codigo, 0) << texto->erros;
  // O pdftotext acaba cada página num \f.
  std::vector<std::string> paginas;
  // Text after the last \f is not a page and is dropped; f is found in the condition, so no \f
  // means no pages.
  for (std::size_t i = 0, f; (f = texto->saida.find('\f', i)) != std::string::npos; i = f + 1) {
    paginas.push_back(texto->saida.substr(i, f - i));
  }
  // One page for the operator and one for each of the three orders.
  ASSERT_EQ(paginas.size(), 4u) << texto->saida;
  auto tem = [&paginas](std::size_t p, std::string_view s) {
    return paginas[p].find(s) != std::string::npos;
  };
  EXPECT_TRUE(tem(0, "Pedido de FDS atualizada"));
  EXPECT_TRUE(tem(0, "Fornecedor não identificado na ficha"));
  const std::string_view fornecedores[] = {"Alfa Química", "Petróleos do Estuário, S.A.",
                                           "Fornecedor não identificado"};
  const std::string_view fichas[] = {"acetona.pdf", "gasoleo.pdf", "cloro.pdf"};
  for (std::size_t p = 1; p < 4; ++p) {
    SCOPED_TRACE(paginas[p]);
    EXPECT_TRUE(tem(p, "Química do Sado, S.A."));
    EXPECT_TRUE(tem(p, "Assunto: pedido de fichas de dados de segurança atualizadas"));
    EXPECT_TRUE(tem(p, "Com os melhores cumprimentos,"));
    // Checks presence and absence together: order k belongs on page k + 1, so on page 2 only k = 1
    // may be found. Supplier names are compared for k below 2, since the third order has no name.
    for (std::size_t k = 0; k < 3; ++k) {
      EXPECT_EQ(tem(p, fichas[k]), k + 1 == p) << fichas[k];
      if (k < 2) {
        EXPECT_EQ(tem(p, fornecedores[k]), k + 1 == p) << fornecedores[k];
      }
    }
  }
  EXPECT_TRUE(tem(3, "[A completar pelo operador] Indicar o fornecedor destas fichas"));
}

}  // namespace
}  // namespace kaldro::modelos
