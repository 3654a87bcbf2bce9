/*
 * Checks how the service finds the folder it reads data sheets from and how it keeps its small
 * JSON settings file. Cases build a directory tree under a temporary root, call
 * ResolverPastaDefault with an invented executable path, an optional working folder and an
 * optional documents folder, then look at both the returned path and what was created on disk. The
 * settings cases write through GuardarUltimaPasta or by hand and read back through LerUltimaPasta
 * and LerAnosFichaAntiga. The two halves meet in the remembered folder, which is saved with one
 * and must be honoured by the other.
 */
#include "avaliacao/configuracao.h"
#include "avaliacao/revisoes.h"

#include <gtest/gtest.h>

#include "apoio/pasta_temporaria.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "plataforma/ficheiros.h"

namespace kaldro::avaliacao {
namespace {

namespace fs = std::filesystem;

class PastaTemporaria : public testing::Test {
 protected:
  teste::PastaTemporaria pasta_;
  // Members are initialised in declaration order, so raiz_ must stay below pasta_, whose path it
  // takes.
  fs::path raiz_ = pasta_.caminho();
};

using ResolverPastaDefaultTest = PastaTemporaria;

// An executable inside a folder called BIN, in capitals, is treated like one in bin: the result is
// the fds_input beside that folder, not one inside it.
TEST_F(ResolverPastaDefaultTest, BinSemDistinguirCaixaUsaFdsInputDaPastaMae) {
  fs::create_directories(raiz_ / "X" / "BIN");
  fs::create_directories(raiz_ / "X" / "fds_input");
  fs::path exe = raiz_ / "X" / "BIN" / "kaldro-web";
  EXPECT_EQ(ResolverPastaDefault(exe, raiz_ / "trabalho"), (raiz_ / "X" / "fds_input").string());
}

TEST_F(ResolverPastaDefaultTest, CriaOPrimeiroCandidatoQuandoNenhumExiste) {
  fs::create_directories(raiz_ / "X" / "bin");
  fs::path exe = raiz_ / "X" / "bin" / "kaldro-web";
  EXPECT_EQ(ResolverPastaDefault(exe, raiz_ / "trabalho"), (raiz_ / "X" / "fds_input").string());
  EXPECT_TRUE(fs::is_directory(raiz_ / "X" / "fds_input"));

  // Outside a bin folder the first candidate is the executable's own folder, and with no working
  // folder it is created there.
  fs::create_directories(raiz_ / "Y");
  EXPECT_EQ(ResolverPastaDefault(raiz_ / "Y" / "kaldro-web", std::nullopt),
            (raiz_ / "Y" / "fds_input").string());
  EXPECT_TRUE(fs::is_directory(raiz_ / "Y" / "fds_input"));
}

TEST_F(ResolverPastaDefaultTest, PastaDeTrabalhoQuandoSoElaTemFdsInput) {
  fs::create_directories(raiz_ / "Y");
  fs::create_directories(raiz_ / "trabalho" / "fds_input");
  EXPECT_EQ(ResolverPastaDefault(raiz_ / "Y" / "kaldro-web", raiz_ / "trabalho"),
            (raiz_ / "trabalho" / "fds_input").string());
  // Finding the folder in a later candidate must not leave an empty fds_input beside the
  // executable, which the next start would pick up instead.
  EXPECT_FALSE(fs::exists(raiz_ / "Y" / "fds_input"));
}

// Windows: a pasta nos Documentos do utilizador, com as FDS de exemplo do
// pacote (ao lado da pasta do serviço) enquanto não tiver nenhum PDF.
TEST_F(ResolverPastaDefaultTest, NosDocumentosComOsExemplosDoPacote) {
  const fs::path exe = raiz_ / "KALDRO" / "third_party" / "kaldro-web.exe";
  fs::create_directories(exe.parent_path());
  // A directory whose name ends in .pdf, to show that only real files are copied as samples.
  fs::create_directories(raiz_ / "KALDRO" / "exemplos" / "sub.pdf");
  for (const char* nome : {"Acetona.pdf", "Metanol.PDF", "LEIA-ME.txt"}) {
    // The temporary stream closes at the end of the statement, so the content is on disk before
    // anything reads it.
    std::ofstream(raiz_ / "KALDRO" / "exemplos" / nome) << nome;
  }
  const fs::path documentos = raiz_ / "Documentos do Zé";
  const fs::path pasta = documentos / "KALDRO FDS";
  auto nomes = [&] {
    std::vector<std::string> r;
    for (const auto& e : fs::directory_iterator(pasta)) {
      r.push_back(e.path().filename().string());
    }
    // directory_iterator gives no fixed order, so the names are sorted before they are compared.
    std::sort(r.begin(), r.end());
    return r;
  };

  EXPECT_EQ(ResolverPastaDefault(exe, raiz_ / "trabalho", documentos), pasta.string());
  EXPECT_EQ(nomes(), (std::vector<std::string>{"Acetona.pdf", "Metanol.PDF"}));
  EXPECT_FALSE(fs::exists(raiz_ / "KALDRO" / "third_party" / "fds_input"));

  // Com um PDF do utilizador, nada se acrescenta; sem nenhum, só o que falta.
  fs::remove(pasta / "Acetona.pdf");
  std::ofstream(pasta / "Metanol.PDF") << "do utilizador";
  ResolverPastaDefault(exe, std::nullopt, documentos);
  EXPECT_EQ(nomes(), std::vector<std::string>{"Metanol.PDF"});
  // Once renamed to .txt the user's file no longer counts as a PDF, so both samples return and
  // Metanol.txt stays untouched.
  fs::rename(pasta / "Metanol.PDF", pasta / "Metanol.txt");
  ResolverPastaDefault(exe, std::nullopt, documentos);
  EXPECT_EQ(nomes(), (std::vector<std::string>{"Acetona.pdf", "Metanol.PDF", "Metanol.txt"}));
}

TEST_F(ResolverPastaDefaultTest, PastaLembradaSoSeAindaExiste) {
  fs::create_directories(raiz_ / "Y");
  fs::create_directories(raiz_ / "lembrada");
  fs::path config = CaminhoConfig(raiz_ / "Y" / "kaldro-web");
  GuardarUltimaPasta(config, (raiz_ / "lembrada").string());
  EXPECT_EQ(ResolverPastaDefault(raiz_ / "Y" / "kaldro-web", std::nullopt),
            (raiz_ / "lembrada").string());

  // With the remembered folder gone the saved setting is passed over, and the search goes on to
  // the executable's folder.
  fs::remove(raiz_ / "lembrada");
  EXPECT_EQ(ResolverPastaDefault(raiz_ / "Y" / "kaldro-web", std::nullopt),
            (raiz_ / "Y" / "fds_input").string());
}

TEST(ResolverPastaDefault, SemCandidatosDevolveONomeRelativo) {
  EXPECT_EQ(ResolverPastaDefault(std::nullopt, std::nullopt), "fds_input");
}

using ConfigTest = PastaTemporaria;

TEST_F(ConfigTest, FicheiroDeTresLinhasSemQuebraFinal) {
  fs::path config = CaminhoConfig(raiz_ / "kaldro-web");
  EXPECT_EQ(config, raiz_ / "kaldro_config.json");
  GuardarUltimaPasta(config, "C:\\FDS \"novas\"");
  EXPECT_EQ(plataforma::LerFicheiro(config).value(),
            "{\n \"ultimaPasta\": \"C:\\\\FDS \\\"novas\\\"\"\n}");
  // The mask drops the bits outside the rwx groups, leaving owner read and write, and read for
  // everyone else.
  EXPECT_EQ(fs::status(config).permissions() & fs::perms::all, fs::perms(0644));
  EXPECT_EQ(LerUltimaPasta(config), "C:\\FDS \"novas\"");

  EXPECT_EQ(CaminhoConfig(std::nullopt), fs::path("kaldro_config.json"));
}

TEST_F(ConfigTest, FicheiroEmFaltaOuDanificadoNaoTemPasta) {
  EXPECT_EQ(LerUltimaPasta(raiz_ / "nao-existe.json"), "");
  // The text stops inside a string, so the JSON cannot be parsed; the next file parses but holds a
  // number where a string is needed. Both read as no folder.
  std::ofstream(raiz_ / "meio.json") << "{\n \"ultimaPasta\": \"/a";
  EXPECT_EQ(LerUltimaPasta(raiz_ / "meio.json"), "");
  std::ofstream(raiz_ / "tipo.json") << "{\"ultimaPasta\": 3}";
  EXPECT_EQ(LerUltimaPasta(raiz_ / "tipo.json"), "");
}

TEST_F(ConfigTest, AnosDaFichaAntigaEscritosAMaoFicamQuandoAPastaMuda) {
  const fs::path config = raiz_ / "kaldro_config.json";
  EXPECT_EQ(LerAnosFichaAntiga(config), kAnosFichaAntigaPorOmissao);
  std::ofstream(config) << "{\"anosFichaAntiga\": 5, \"ultimaPasta\": \"/a\"}";
  EXPECT_EQ(LerAnosFichaAntiga(config), 5);
  // Saving the folder must rewrite only its own key: the hand-written 5 has to survive the change
  // from /a to /b.
  GuardarUltimaPasta(config, "/b");
  EXPECT_EQ(LerAnosFichaAntiga(config), 5);
  EXPECT_EQ(LerUltimaPasta(config), "/b");
  // Too low, too high, fractional, quoted and negative: each gives the default rather than a
  // clamped or converted number.
  for (std::string_view valor : {"0", "51", "2.5", "\"5\"", "-3"}) {
    SCOPED_TRACE(valor);
    std::ofstream(config, std::ios::trunc) << "{\"anosFichaAntiga\": " << valor << "}";
    EXPECT_EQ(LerAnosFichaAntiga(config), kAnosFichaAntigaPorOmissao);
  }
}

}  // namespace
}  // namespace kaldro::avaliacao
