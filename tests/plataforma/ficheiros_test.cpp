/*
 * Exercises whole-file reads and writes inside a temporary folder. A read with a limit returns the
 * content or an error whose tipo tells excess size from a system failure. Writes from several
 * threads to one path must leave one complete content and no extra entry beside it.
 */
#include "plataforma/ficheiros.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <vector>

#include "apoio/pasta_temporaria.h"

namespace kaldro::plataforma {
namespace {

namespace fs = std::filesystem;

TEST(LerFicheiroAte, RecusaPeloTamanho) {
  teste::PastaTemporaria temporaria;
  const fs::path f = temporaria / "f.json";
  ASSERT_TRUE(plataforma::EscreverFicheiroAtomico(f, "12345"));
  EXPECT_EQ(plataforma::LerFicheiroAte(f, 5).value(), "12345");
  // The limit is inclusive: 5 bytes pass with a limit of 5 and fail with 4.
  auto grande = plataforma::LerFicheiroAte(f, 4);
  ASSERT_FALSE(grande);
  EXPECT_EQ(grande.error().tipo, Erro::Tipo::kGrandeDemais);
  EXPECT_EQ(grande.error().mensagem, "ficheiro grande demais: 5 bytes (máximo 4)");
  // Os erros do sistema não são de tamanho; uma pasta não é lida.
  for (const fs::path& p : {temporaria / "nao-existe", temporaria.caminho()}) {
    SCOPED_TRACE(p.string());
    auto falha = plataforma::LerFicheiroAte(p, 100);
    ASSERT_FALSE(falha);
    EXPECT_EQ(falha.error().tipo, Erro::Tipo::kSistema);
  }
}

TEST(EscreverFicheiroAtomico, SubstituiInteiroSemDeixarTemporarios) {
  teste::PastaTemporaria temporaria;
  const fs::path& pasta = temporaria.caminho();
  fs::path f = pasta / "sessao.json";
  ASSERT_TRUE(plataforma::EscreverFicheiroAtomico(f, "antigo"));
  // Escritas paralelas: no fim o ficheiro é uma delas inteira, nunca uma mistura.
  std::vector<std::thread> fios;
  for (int i = 0; i < 8; ++i) {
    // i is captured by value so each thread keeps its own letter, 'a' for 0 up to 'h' for 7, while
    // the loop moves on.
    fios.emplace_back([&, i] {
      for (int k = 0; k < 20; ++k) {
        (void)plataforma::EscreverFicheiroAtomico(f,
                                                  std::string(100000, static_cast<char>('a' + i)));
      }
    });
  }
  for (auto& t : fios) {
    t.join();
  }
  std::string conteudo = plataforma::LerFicheiro(f).value();
  ASSERT_EQ(conteudo.size(), 100000u);
  // Each writer repeats a single letter, so a character unlike the first would mean two writes
  // were mixed.
  EXPECT_EQ(conteudo.find_first_not_of(conteudo[0]), std::string::npos);
  EXPECT_EQ(fs::status(f).permissions() & fs::perms::all, fs::perms(0644));
  // After 161 successful or competing writes, sessao.json must be the only entry.
  EXPECT_EQ(std::distance(fs::directory_iterator(pasta), fs::directory_iterator()), 1);

  auto falha = plataforma::EscreverFicheiroAtomico(pasta / "nao" / "existe.json", "x");
  ASSERT_FALSE(falha);
  EXPECT_NE(falha.error().mensagem.find("existe.json"), std::string::npos);
  EXPECT_FALSE(plataforma::LerFicheiro(pasta / "nada").has_value());
}

}  // namespace
}  // namespace kaldro::plataforma
