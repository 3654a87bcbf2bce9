// Prova com um leitor real: o LibreOffice abre os seis modelos e converte-os em
// texto. Precisa do soffice instalado (scripts/install-deps.sh); sem ele falha.
#include <gtest/gtest.h>

#include "apoio/pasta_temporaria.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "modelos/dados_exemplo.h"
#include "modelos/modelos.h"
#include "plataforma/ficheiros.h"
#include "plataforma/processo.h"

namespace kaldro::modelos {
namespace {

namespace fs = std::filesystem;

TEST(ModelosNoLibreOffice, SeisModelosConvertidosEmTexto) {
  kaldro::teste::PastaTemporaria pasta;
  ASSERT_FALSE(pasta.caminho().empty());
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
    fs::path txt = pasta.caminho() / "txt" / fs::path(std::string(t.ficheiro)).filename();
    txt.replace_extension(".txt");
    auto texto = plataforma::LerFicheiro(txt);
    ASSERT_TRUE(texto.has_value()) << texto.error().mensagem << "\n" << r->saida << r->erros;
    EXPECT_NE(texto->find(t.titulo), std::string::npos) << *texto;
    EXPECT_NE(texto->find("Química do Sado, S.A."), std::string::npos);
    EXPECT_NE(texto->find("Gasóleo"), std::string::npos) << *texto;
    EXPECT_NE(texto->find("Cloro & <derivados>"), std::string::npos);
  }
}

}  // namespace
}  // namespace kaldro::modelos
