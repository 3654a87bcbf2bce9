/*
 * Checks that an atomic write replaces the file whole, even with competing threads, and reports
 * failures.
 */
#include "comum/ficheiros.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <vector>

#include "apoio/pasta_temporaria.h"

namespace kaldro {
namespace {

namespace fs = std::filesystem;

TEST(EscreverFicheiroAtomico, SubstituiInteiroSemDeixarTemporarios) {
  teste::PastaTemporaria temporaria;
  const fs::path& pasta = temporaria.caminho();
  fs::path f = pasta / "sessao.json";
  ASSERT_TRUE(EscreverFicheiroAtomico(f, "antigo"));
  // Escritas paralelas: no fim o ficheiro é uma delas inteira, nunca uma mistura.
  std::vector<std::thread> fios;
  // Each thread writes 100000 copies of its own letter, so a mixture of two writes would show up
  // as a second letter or a wrong size.
  for (int i = 0; i < 8; ++i) {
    fios.emplace_back([&, i] {
      for (int k = 0; k < 20; ++k) {
        (void)EscreverFicheiroAtomico(f, std::string(100000, static_cast<char>('a' + i)));
      }
    });
  }
  for (auto& t : fios) {
    t.join();
  }
  std::string conteudo = LerFicheiro(f).value();
  ASSERT_EQ(conteudo.size(), 100000u);
  EXPECT_EQ(conteudo.find_first_not_of(conteudo[0]), std::string::npos);
  EXPECT_EQ(fs::status(f).permissions() & fs::perms::all, fs::perms(0644));
  // The single entry left must be sessao.json itself, so no temporary remains after 161 writes.
  EXPECT_EQ(std::distance(fs::directory_iterator(pasta), fs::directory_iterator()), 1);

  // The folder "nao" does not exist, so the write must fail and the error must name the path.
  auto falha = EscreverFicheiroAtomico(pasta / "nao" / "existe.json", "x");
  ASSERT_FALSE(falha);
  EXPECT_NE(falha.error().mensagem.find("existe.json"), std::string::npos);
  EXPECT_FALSE(LerFicheiro(pasta / "nada").has_value());
}

}  // namespace
}  // namespace kaldro
