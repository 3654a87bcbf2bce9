/*
 * Checks that work done through an opened PastaSegura stays inside the chosen folder and never
 * leaves half-written results. Tests build a folder "escolhida" and a sibling "fora", plant links,
 * pipes or folders under the names to be used, then call the handle and inspect both sides. The
 * handle comes from Abrir, and Subpasta derives further handles from it. The last tests cover how
 * leftover temporary files are recognised by name and cleared, either by the next write to the
 * same target or for the whole folder at once.
 */
#include "plataforma/pasta_segura.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apoio/pasta_temporaria.h"
#include "apoio/sistema.h"
#include "plataforma/ficheiros.h"
#include "plataforma/sistema.h"

namespace kaldro::plataforma {
namespace {

namespace fs = std::filesystem;

// Googletest builds a new fixture object for each test, so every test starts with its own
// temporary root holding two empty folders.
class PastaSeguraTest : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(raiz_ / "escolhida");
    fs::create_directories(raiz_ / "fora");
  }

  static void Escrever(const fs::path& p, const std::string& conteudo) {
    // ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper, not
    // the calling test.
    ASSERT_TRUE(EscreverFicheiroAtomico(p, conteudo, fs::perms(0644)));
  }
  // A failed read yields a marker text, so a missing file shows up as a plain mismatch in
  // EXPECT_EQ.
  static std::string Ler(const fs::path& p) { return LerFicheiro(p).value_or("<sem ficheiro>"); }
  static std::vector<std::string> Nomes(const fs::path& pasta) {
    std::vector<std::string> r;
    for (const auto& e : fs::directory_iterator(pasta)) {
      r.push_back(e.path().filename().string());
    }
    // directory_iterator gives no fixed order; sorting lets tests compare against a literal list.
    std::sort(r.begin(), r.end());
    return r;
  }

  // Must stay declared before raiz_, whose initializer reads it: members are initialized in
  // declaration order.
  teste::PastaTemporaria temporaria_;
  fs::path raiz_ = temporaria_.caminho();
};

TEST_F(PastaSeguraTest, SubpastaNaoSegueLigacoes) {
  const fs::path escolhida = raiz_ / "escolhida";
  fs::create_symlink(raiz_ / "fora", escolhida / "ligada");
  Escrever(raiz_ / "fora" / "alvo.txt", "de fora");
  fs::create_symlink(raiz_ / "fora" / "alvo.txt", escolhida / "ligado_a_ficheiro");
  Escrever(escolhida / "ficheiro", "x");

  auto base = PastaSegura::Abrir(escolhida);
  ASSERT_TRUE(base) << base.error().mensagem;
  struct Caso {
    std::string nome;
    std::string erro;
  };
  // Both links get this message, whether they point to a folder or to a file, so the link is
  // detected before the kind of its target matters.
  const std::string ligacao = ": é uma ligação simbólica, que o KALDRO não segue";
  const Caso erros[] = {
      {"ligada", "criar a pasta " + (escolhida / "ligada").string() + ligacao},
      {"ligado_a_ficheiro",
       "criar a pasta " + (escolhida / "ligado_a_ficheiro").string() + ligacao},
      {"ficheiro", "criar a pasta " + (escolhida / "ficheiro").string() + ": não é uma pasta"},
  };
  for (const Caso& caso : erros) {
    SCOPED_TRACE(caso.nome);
    auto sub = base->Subpasta(caso.nome);
    ASSERT_FALSE(sub);
    EXPECT_EQ(sub.error().mensagem, caso.erro);
  }
  // fora still holds only the file planted above, so the refused calls created nothing through the
  // link.
  EXPECT_EQ(Nomes(raiz_ / "fora"), std::vector<std::string>{"alvo.txt"});

  // Uma cadeia nova é criada e reaberta componente a componente.
  auto saida = base->Subpasta("saida");
  ASSERT_TRUE(saida);
  auto fds = saida->Subpasta("fds");
  ASSERT_TRUE(fds);
  EXPECT_EQ(fds->Caminho(), escolhida / "saida" / "fds");
  // The expected mode follows the umask of the test run: 022 leaves 0755, while 077 leaves 0700.
  EXPECT_EQ(fs::status(escolhida / "saida" / "fds").permissions() & fs::perms::all,
            fs::perms(0755) & ~teste::MascaraDeCriacao());
  EXPECT_TRUE(base->Subpasta("saida")) << "já existe: abre-a";
  ASSERT_TRUE(fds->EscreverFicheiro("livro.xlsx", "conteudo", fs::perms(0644)));
  EXPECT_EQ(Ler(escolhida / "saida" / "fds" / "livro.xlsx"), "conteudo");

  auto inexistente = PastaSegura::Abrir(raiz_ / "nao-existe");
  ASSERT_FALSE(inexistente);
  // Messages are built as operation, path and condition, with the same words that DescreverErro
  // and DescreverOperacao give.
  EXPECT_EQ(inexistente.error().mensagem,
            "abrir " + (raiz_ / "nao-existe").string() + ": não encontrado");
}

// Só os ficheiros regulares se listam e se apagam: uma ligação com o nome pedido
// não é apagada, nem o que ela aponta, e uma subpasta também não.
TEST_F(PastaSeguraTest, ListarERemoverSoFicheirosRegulares) {
  const fs::path escolhida = raiz_ / "escolhida";
  Escrever(escolhida / "leitura.json", "{}");
  Escrever(raiz_ / "fora" / "alvo.json", "de fora");
  fs::create_symlink(raiz_ / "fora" / "alvo.json", escolhida / "ligada.json");
  fs::create_directory(escolhida / "pasta.json");
  auto base = PastaSegura::Abrir(escolhida);
  ASSERT_TRUE(base) << base.error().mensagem;
  auto nomes = base->ListarFicheiros();
  ASSERT_TRUE(nomes) << nomes.error().mensagem;
  // Of the three entries, the link is left out even though it points to a regular file.
  EXPECT_EQ(*nomes, std::vector<std::string>{"leitura.json"});

  struct Caso {
    std::string nome;
    std::string erro;
  };
  // An entry of the wrong kind fails under "apagar", while a name that is not there fails earlier,
  // under "consultar".
  const std::string normal = ": não é um ficheiro normal (o KALDRO só apaga ficheiros)";
  const Caso erros[] = {
      {"ligada.json", "apagar " + (escolhida / "ligada.json").string() + normal},
      {"pasta.json", "apagar " + (escolhida / "pasta.json").string() + normal},
      {"falta.json", "consultar " + (escolhida / "falta.json").string() + ": não encontrado"},
  };
  for (const Caso& caso : erros) {
    SCOPED_TRACE(caso.nome);
    auto r = base->RemoverFicheiro(caso.nome);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().mensagem, caso.erro);
  }
  ASSERT_TRUE(base->RemoverFicheiro("leitura.json"));
  // Nomes lists links and folders too, so this shows that both refused entries are still in place.
  EXPECT_EQ(Nomes(escolhida), (std::vector<std::string>{"ligada.json", "pasta.json"}));
  EXPECT_EQ(Ler(raiz_ / "fora" / "alvo.json"), "de fora");
}

TEST_F(PastaSeguraTest, CopiaNuncaTruncaNemSegueODestino) {
  const fs::path escolhida = raiz_ / "escolhida";
  auto base = PastaSegura::Abrir(escolhida);
  ASSERT_TRUE(base);
  Escrever(escolhida / "a.pdf", "%PDF a");

  // O destino é a própria origem (ligação física): nada é aberto para escrita.
  auto mesma = base->Copiar(escolhida / "a.pdf", "a.pdf");
  ASSERT_TRUE(mesma) << mesma.error().mensagem;
  EXPECT_EQ(*mesma, Copia::kJaEra);
  // A hard link is a second name for the same file, so comparing paths would not reveal it.
  // Truncating this destination would empty the source as well.
  fs::create_hard_link(escolhida / "a.pdf", escolhida / "ligacao_fisica.pdf");
  auto fisica = base->Copiar(escolhida / "a.pdf", "ligacao_fisica.pdf");
  ASSERT_TRUE(fisica);
  EXPECT_EQ(*fisica, Copia::kJaEra);
  EXPECT_EQ(Ler(escolhida / "a.pdf"), "%PDF a");

  // Uma ligação simbólica no destino é substituída, não seguida.
  Escrever(raiz_ / "fora" / "alvo.pdf", "de fora");
  fs::create_symlink(raiz_ / "fora" / "alvo.pdf", escolhida / "b.pdf");
  auto sobre_ligacao = base->Copiar(escolhida / "a.pdf", "b.pdf");
  ASSERT_TRUE(sobre_ligacao);
  EXPECT_EQ(*sobre_ligacao, Copia::kCopiado);
  // Reading b.pdf would give the new content even if the copy had been written through the link.
  // Only this check and the one on alvo.pdf tell replacement from following.
  EXPECT_FALSE(fs::is_symlink(escolhida / "b.pdf"));
  EXPECT_EQ(Ler(escolhida / "b.pdf"), "%PDF a");
  EXPECT_EQ(Ler(raiz_ / "fora" / "alvo.pdf"), "de fora");

  // Cópias com 0666 antes da máscara.
  EXPECT_EQ(fs::status(escolhida / "b.pdf").permissions() & fs::perms::all,
            fs::perms(0666) & ~teste::MascaraDeCriacao());
}

TEST_F(PastaSeguraTest, FicheiroNovoNuncaSubstituiNemSegueUmNomeTomado) {
  const fs::path escolhida = raiz_ / "escolhida";
  auto base = PastaSegura::Abrir(escolhida);
  ASSERT_TRUE(base);
  auto novo = base->CriarFicheiroNovo("r.json", "primeiro", fs::perms(0644));
  ASSERT_TRUE(novo) << novo.error().mensagem;
  EXPECT_EQ(*novo, Criacao::kCriado);
  // A taken name is a normal result, not an error, and the first content must survive.
  EXPECT_EQ(base->CriarFicheiroNovo("r.json", "segundo", fs::perms(0644)), Criacao::kJaExiste);
  EXPECT_EQ(Ler(escolhida / "r.json"), "primeiro");

  // Um nome tomado por uma ligação (mesmo para nada) também conta como tomado.
  fs::create_symlink(raiz_ / "fora" / "alvo.json", escolhida / "s.json");
  EXPECT_EQ(base->CriarFicheiroNovo("s.json", "x", fs::perms(0644)), Criacao::kJaExiste);
  // The link points to a file that does not exist, so following it on creation would have made
  // alvo.json appear in fora.
  EXPECT_FALSE(fs::exists(raiz_ / "fora" / "alvo.json"));
  EXPECT_EQ(Nomes(escolhida), (std::vector<std::string>{"r.json", "s.json"}));
}

TEST_F(PastaSeguraTest, OrigemQueNaoEFicheiroRegularNaoBloqueia) {
  const fs::path escolhida = raiz_ / "escolhida";
  // Opening a FIFO for reading normally waits for a writer, and none exists here.
  ASSERT_TRUE(teste::CriarFifo(escolhida / "tubo.pdf"));
  fs::create_directories(escolhida / "pasta.pdf");
  auto base = PastaSegura::Abrir(escolhida);
  ASSERT_TRUE(base);
  for (const char* nome : {"tubo.pdf", "pasta.pdf"}) {
    SCOPED_TRACE(nome);
    // steady_clock does not jump when the system time is changed, so the measured interval is
    // reliable.
    const auto inicio = std::chrono::steady_clock::now();
    auto r = base->Copiar(escolhida / nome, std::string("copia-") + nome);
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(5));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().mensagem,
              "abrir " + (escolhida / nome).string() + ": não é um ficheiro normal");
  }
  // No "copia-" name appears: the source is refused without leaving a destination behind.
  EXPECT_EQ(Nomes(escolhida), (std::vector<std::string>{"pasta.pdf", "tubo.pdf"}));
}

TEST_F(PastaSeguraTest, FalhaAMeioDeixaOAnteriorESemTemporarios) {
  const fs::path escolhida = raiz_ / "escolhida";
  auto base = PastaSegura::Abrir(escolhida);
  ASSERT_TRUE(base);
  Escrever(escolhida / "a.pdf", "%PDF boa");
  auto fds = base->Subpasta("fds");
  ASSERT_TRUE(fds);
  // This copy and the next write put good versions in place; they are the earlier contents that
  // must outlive the failures below.
  ASSERT_TRUE(fds->Copiar(escolhida / "a.pdf", "a.pdf"));
  ASSERT_TRUE(fds->EscreverFicheiro("livro.xlsx", "livro bom", fs::perms(0644)));

  // The source grows before the limit takes effect, since these 200000 bytes would not fit under
  // 4096 either.
  Escrever(escolhida / "a.pdf", std::string(200000, 'n'));
  {
    // Disco cheio a meio: a escrita falha (EFBIG) como faria um ENOSPC, no
    // processo do teste e só nele.
    const teste::LimiteDeTamanho limite(4096);
    auto copia = fds->Copiar(escolhida / "a.pdf", "a.pdf");
    ASSERT_FALSE(copia);
    EXPECT_EQ(copia.error().mensagem, "escrever " + (fds->Caminho() / "a.pdf").string() +
                                          ": ficheiro grande demais para o disco");
    // Content from memory must fail the same way as content copied from a file, with the final
    // name in the message and not a temporary one.
    auto livro = fds->EscreverFicheiro("livro.xlsx", std::string(200000, 'n'), fs::perms(0644));
    ASSERT_FALSE(livro);
    EXPECT_EQ(livro.error().mensagem, "escrever " + (fds->Caminho() / "livro.xlsx").string() +
                                          ": ficheiro grande demais para o disco");
  }
  EXPECT_EQ(Ler(fds->Caminho() / "a.pdf"), "%PDF boa");
  EXPECT_EQ(Ler(fds->Caminho() / "livro.xlsx"), "livro bom");

  // Um destino que não pode ser substituído (uma pasta com esse nome).
  fs::create_directories(fds->Caminho() / "ocupado.pdf" / "dentro");
  // The failure comes at the replacing step, as the first word of the message shows.
  auto ocupado = fds->Copiar(escolhida / "a.pdf", "ocupado.pdf");
  ASSERT_FALSE(ocupado);
  EXPECT_EQ(ocupado.error().mensagem,
            "substituir " + (fds->Caminho() / "ocupado.pdf").string() + ": é uma pasta");
  // The exact list covers all three failures: a temporary left by any of them would appear as an
  // extra name.
  EXPECT_EQ(Nomes(fds->Caminho()),
            (std::vector<std::string>{"a.pdf", "livro.xlsx", "ocupado.pdf"}));
}

// The number after ".tmp" and before the dash is taken as a process id. Such a name is abandoned
// when that process has ended, as with morto, and live when it still runs, as with eu or 1. The
// name must also belong to the target asked for, so the ".outro.json" entry is rejected although
// its process is gone.
TEST(TemporarioAbandonado, Casos) {
  const std::string morto = std::to_string(teste::ProcessoTerminado());
  const std::string eu = std::to_string(IdDesteProcesso());
  struct Caso {
    std::string entrada;
    std::string alvo;
    bool abandonado;
  };
  const Caso casos[] = {
      {".kaldro_sessao.json.tmp" + morto + "-123", "kaldro_sessao.json", true},
      {".kaldro_sessao.json.tmp123456", "kaldro_sessao.json", true},  // forma antiga
      {".kaldro_sessao.json.tmp" + eu + "-123", "kaldro_sessao.json", false},
      {".kaldro_sessao.json.tmp1-123", "kaldro_sessao.json", false},  // o processo 1 existe
      {".outro.json.tmp" + morto + "-1", "kaldro_sessao.json", false},
      {"kaldro_sessao.json", "kaldro_sessao.json", false},
      {".kaldro_sessao.json.tmp", "kaldro_sessao.json", false},
      {".kaldro_sessao.json.tmpx-1", "kaldro_sessao.json", false},
      {".a.pdf.tmp" + morto + "-77", "", true},
      {".a.pdf.tmp77", "", false},  // sem processo, só com o alvo conhecido
      {"a.pdf", "", false},
      {".a.pdf.tmp" + eu + "-77", "", false},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.entrada + " / " + caso.alvo);
    EXPECT_EQ(TemporarioAbandonado(caso.entrada, caso.alvo), caso.abandonado);
  }
  const std::string novo = NomeTemporario("a.pdf");
  // New temporaries carry the id of their creator, which keeps others from clearing them while it
  // runs. What follows the dash is not fixed, so only the prefix is compared.
  EXPECT_TRUE(novo.starts_with(".a.pdf.tmp" + eu + "-")) << novo;
}

TEST_F(PastaSeguraTest, TemporariosAbandonadosApagadosNaEscritaSeguinte) {
  const fs::path pasta = raiz_ / "escolhida";
  const std::string morto = std::to_string(teste::ProcessoTerminado());
  // One leftover names an ended process and the other has the older form with a bare number; both
  // belong to kaldro_sessao.json.
  const std::vector<std::string> abandonados = {".kaldro_sessao.json.tmp" + morto + "-5",
                                                ".kaldro_sessao.json.tmp42"};
  // The first is kept because process 1 exists, the second because it belongs to another target.
  const std::vector<std::string> vivos = {".kaldro_sessao.json.tmp1-5",
                                          ".outro.json.tmp" + morto + "-5"};
  for (const auto& nome : abandonados) {
    // Escrever itself uses EscreverFicheiroAtomico, so this setup relies on a write clearing only
    // the leftovers of the name being written.
    Escrever(pasta / nome, "meio");
  }
  for (const auto& nome : vivos) {
    Escrever(pasta / nome, "meio");
  }
  ASSERT_TRUE(EscreverFicheiroAtomico(pasta / "kaldro_sessao.json", "[]", fs::perms(0644)));
  std::vector<std::string> esperado = vivos;
  esperado.push_back("kaldro_sessao.json");
  // Nomes returns sorted names, so the expected list needs the same order.
  std::sort(esperado.begin(), esperado.end());
  EXPECT_EQ(Nomes(pasta), esperado);

  // A pasta de saída limpa os de qualquer ficheiro, de uma vez.
  auto base = PastaSegura::Abrir(pasta);
  ASSERT_TRUE(base);
  base->RemoverTemporariosAbandonados();
  // Without a single target in play, the ".outro.json" leftover now goes because its process has
  // ended, while the one naming process 1 still stays.
  esperado.erase(std::find(esperado.begin(), esperado.end(), ".outro.json.tmp" + morto + "-5"));
  EXPECT_EQ(Nomes(pasta), esperado);
}

}  // namespace
}  // namespace kaldro::plataforma
