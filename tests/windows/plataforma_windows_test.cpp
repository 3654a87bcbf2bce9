// O lado Windows de `plataforma`, no Wine: o filho recebe exatamente os
// argumentos dados, o prazo mata a árvore, os tubos não encravam, nomes com
// acentos atravessam as funções largas, a substituição atómica espera por um
// leitor, e o seletor de pastas e o browser com programas substitutos.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "base/caminho.h"
#include "plataforma/ficheiros.h"
#include "plataforma/pasta_segura.h"
#include "plataforma/processo.h"
#include "plataforma/processo_windows.h"
#include "plataforma/sistema.h"

namespace kaldro::plataforma {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

// The helper must sit in the same folder as the running test program, because its path is built
// from that program's own location. Tests pick its behaviour by a first argument such as "eco" or
// "falha", or through the variable KALDRO_AJUDANTE.
fs::path Ajudante() { return CaminhoExecutavel()->parent_path() / "ajudante.exe"; }

// Caminho a partir de UTF-8 (o construtor estreito do path usa a página ANSI).
fs::path U8(std::string_view s) {
  return fs::path(std::u8string(reinterpret_cast<const char8_t*>(s.data()), s.size()));
}

// Copies the UTF-8 bytes of u8string one by one into a plain string, because char8_t text does not
// convert to std::string by itself. It is only for paths made of valid UTF-16; the test with a
// lone surrogate goes through TextoDoCaminho instead.
std::string TextoDe(const fs::path& p) {
  std::u8string u = p.u8string();
  return std::string(u.begin(), u.end());
}

// Changes the environment of the whole test process, and the children it starts later inherit the
// change. An empty value removes the variable. The ASSERT leaves only this helper, so the calling
// test goes on after a failure here.
void DefinirVariavel(const std::string& nome, const std::string& valor) {
  ASSERT_EQ(_wputenv_s(U8(nome).c_str(), U8(valor).c_str()), 0);
}

// Pasta temporária própria de cada teste, apagada no fim.
class PastaTeste : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so the tests can use pasta_ without
  // checking it.
  void SetUp() override {
    auto p = CriarPastaTemporaria("kaldro-teste-");
    ASSERT_TRUE(p) << p.error().mensagem;
    pasta_ = *p;
  }
  // The error_code form keeps a file that is still locked by some process from throwing during
  // clean-up; the result is deliberately unused.
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(pasta_, ec);
  }
  fs::path pasta_;
};

// Windows hands a child one command line instead of a list, so the arguments have to survive being
// joined and split again. The helper prints what it received, one argument per line, which makes
// any lost quote, backslash or empty argument visible.
TEST(LinhaDeComando, OFilhoRecebeOsMesmosArgumentos) {
  const std::vector<std::string> args = {
      "eco",
      "simples",
      "com espaço",
      "",
      "aspas\"dentro",
      "acaba em barra\\",
      "C:\\Pasta Com Espaço\\",
      "\\\\servidor\\partilha",
      "barras\\\\\"e aspas",
      "tab\tdentro",
      "João Conceição — Lixívia 15% (lote 2).pdf",
  };
  std::vector<std::string> argv = {TextoDe(Ajudante())};
  argv.insert(argv.end(), args.begin(), args.end());
  auto r = Executar(argv);
  ASSERT_TRUE(r) << r.error().mensagem;
  // The word "eco" is itself an argument and the helper prints it too, so the expected text covers
  // the whole list and starts with "eco".
  std::string esperado;
  for (const std::string& a : args) {
    esperado += a + "\n";
  }
  EXPECT_EQ(r->saida, esperado);
  EXPECT_EQ(r->codigo, 0);
}

TEST(LinhaDeComando, Forma) {
  struct Caso {
    std::vector<std::string> argv;
    std::wstring linha;
  };
  const Caso casos[] = {
      {{"a", "b"}, L"a b"},
      {{"a b"}, L"\"a b\""},
      {{""}, L"\"\""},
      {{"x\\"}, L"x\\"},
      {{"x y\\"}, L"\"x y\\\\\""},
      {{"a\"b"}, L"\"a\\\"b\""},
      {{"a\\\"b"}, L"\"a\\\\\\\"b\""},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(LinhaDeComando(c.argv), c.linha);
  }
}

// A child that ends with a non-zero code still counts as a successful run: the result holds a
// value, with the code and the error text in its fields. An error result is for a program that
// could not be started.
TEST(Executar, CodigoEErros) {
  auto r = Executar({TextoDe(Ajudante()), "falha"});
  ASSERT_TRUE(r) << r.error().mensagem;
  EXPECT_EQ(r->codigo, 3);
  EXPECT_EQ(r->erros, "avaria");
  EXPECT_FALSE(r->excedeu_prazo);
}

// One mebibyte on each output is more than a pipe normally buffers. If the parent read one pipe to
// its end before touching the other, the child would block on the second and neither side would
// move. The 60 s limit turns such a hang into a failed expectation.
TEST(Executar, DuasSaidasGrandesSemEncravar) {
  auto r = Executar({TextoDe(Ajudante()), "muito"}, {.prazo = milliseconds(60000)});
  ASSERT_TRUE(r) << r.error().mensagem;
  EXPECT_FALSE(r->excedeu_prazo);
  EXPECT_EQ(r->saida.size(), 1u << 20);
  EXPECT_EQ(r->erros.size(), 1u << 20);
}

TEST(Executar, PrazoMataAArvoreInteira) {
  // O neto herda os tubos: se sobrevivesse, a leitura nunca acabaria.
  auto inicio = std::chrono::steady_clock::now();
  auto r = Executar({TextoDe(Ajudante()), "neto"}, {.prazo = milliseconds(1500)});
  ASSERT_TRUE(r) << r.error().mensagem;
  EXPECT_TRUE(r->excedeu_prazo);
  // A run cut off by the limit reports -1, not a code from the child, so callers have to look at
  // excedeu_prazo to tell the two apart.
  EXPECT_EQ(r->codigo, -1);
  // The bound is loose on purpose: the limit is 1.5 s, and 20 s leaves room for a slow machine
  // while still catching a read that waits for the grandchild.
  EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(20));
}

// O gestor de ficheiros sai logo ou fica aberto: o código de quem sai a tempo,
// nada de quem fica, que continua a correr (matá-lo fecharia a janela).
TEST_F(PastaTeste, ArrancarEVigiarDaOCodigoOuDeixaCorrer) {
  auto saiu = ArrancarEVigiar({TextoDe(Ajudante()), "falha"}, milliseconds(20000));
  ASSERT_TRUE(saiu) << saiu.error().mensagem;
  // There are two layers: the outer one says whether the program started, the inner one holds a
  // code only if it ended within the time given. That is why the code is read with a double
  // dereference.
  ASSERT_TRUE(saiu->has_value());
  EXPECT_EQ(**saiu, 3);

  // Uma cópia própria, para terminar no fim só esta e nenhum outro ajudante.
  const fs::path copia = pasta_ / U8("vigiado ç.exe");
  fs::copy_file(Ajudante(), copia);
  auto inicio = std::chrono::steady_clock::now();
  auto ficou = ArrancarEVigiar({TextoDe(copia), "dorme"}, milliseconds(500));
  ASSERT_TRUE(ficou) << ficou.error().mensagem;
  EXPECT_FALSE(ficou->has_value());
  EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(15));
  // Processes are matched by the path of their executable. A count of exactly 1 proves that the
  // copy was still running after ArrancarEVigiar returned, and ending it lets TearDown delete the
  // file, which Windows refuses while it runs.
  EXPECT_EQ(TerminarProcessosDe(Caminho(copia)), 1);

  // A program that does not exist gives an error, which is different from the empty optional of a
  // program that keeps running.
  EXPECT_FALSE(ArrancarEVigiar({TextoDe(pasta_ / "nao-existe.exe")}, milliseconds(500)));
}

TEST_F(PastaTeste, AmbienteSemMaiusculasEPastaDeTrabalho) {
  // The parent's name has mixed case and the override below is in capitals. Windows ignores case
  // in variable names, so the new value must replace the old one; if both were passed on, the
  // child could read "antiga".
  DefinirVariavel("Kaldro_Teste_Var", "antiga");
  fs::path trabalho = pasta_ / U8("Conceição");
  ASSERT_TRUE(CriarPastas(trabalho));
  // The helper gets no argument here and takes its mode from KALDRO_AJUDANTE, which also shows
  // that several added variables reach the child together.
  auto v =
      Executar({TextoDe(Ajudante())},
               {.ambiente = {"KALDRO_AJUDANTE=var:KALDRO_TESTE_VAR", "KALDRO_TESTE_VAR=nova"}});
  ASSERT_TRUE(v) << v.error().mensagem;
  EXPECT_EQ(v->saida, "nova");
  auto p = Executar({TextoDe(Ajudante()), "pasta"}, {.pasta_trabalho = trabalho});
  ASSERT_TRUE(p) << p.error().mensagem;
  EXPECT_EQ(p->saida, TextoDe(trabalho));
}

TEST_F(PastaTeste, ProcuraNoPathComPathext) {
  ASSERT_TRUE(CopiarFicheiro(Ajudante(), pasta_ / "kaldro-eco.exe"));
  // PATH is replaced, not extended, so that only the copy in this folder can be found. The change
  // applies to the whole process, which is why each test that depends on PATH sets it for itself.
  DefinirVariavel("PATH", TextoDe(pasta_));
  auto encontrado = ProcurarNoPath("kaldro-eco");
  ASSERT_TRUE(encontrado);
  EXPECT_EQ(encontrado->filename(), "kaldro-eco.exe");
  // Executar looks up a bare name in the same way, so the extension may be left out here too.
  auto r = Executar({"kaldro-eco", "eco", "x"});
  ASSERT_TRUE(r) << r.error().mensagem;
  EXPECT_EQ(r->saida, "eco\nx\n");
  auto falta = Executar({"kaldro-programa-que-nao-existe"});
  ASSERT_FALSE(falta);
  EXPECT_EQ(falta.error().mensagem,
            "exec: \"kaldro-programa-que-nao-existe\": executable file not found in %PATH%");
}

TEST_F(PastaTeste, FicheirosComAcentosEEspacos) {
  fs::path pasta = pasta_ / U8("João Conceição") / U8("FDS 2026");
  ASSERT_TRUE(CriarPastas(pasta));
  ASSERT_TRUE(CriarPastas(pasta));  // já existe: sucesso
  fs::path ficha = pasta / U8("Lixívia 15% (lote 2).pdf");
  ASSERT_TRUE(EscreverFicheiroAtomico(ficha, "%PDF-1.4 ç", fs::perms(0644)));
  auto lido = LerFicheiro(ficha);
  ASSERT_TRUE(lido) << lido.error().mensagem;
  EXPECT_EQ(*lido, "%PDF-1.4 ç");
  fs::path copia = pasta_ / U8("cópia ã.pdf");
  ASSERT_TRUE(CopiarFicheiro(ficha, copia));
  EXPECT_EQ(*LerFicheiro(copia), "%PDF-1.4 ç");
  auto data = DataModificacao(ficha);
  ASSERT_TRUE(data);
  // The date is compared as seconds since 1970. Windows file times count from 1601, so a wrong
  // conversion would be off by centuries; two minutes only allow for clock rounding and a slow
  // run.
  EXPECT_LT(std::abs(*data - std::time(nullptr)), 120);

  // A folder is refused as the source of a copy, and the message has to name it so that the user
  // can tell which item failed.
  auto pasta_como_origem = CopiarFicheiro(pasta, pasta_ / "x.pdf");
  ASSERT_FALSE(pasta_como_origem);
  EXPECT_NE(pasta_como_origem.error().mensagem.find("FDS 2026"), std::string::npos);
  // An existing folder is a success, but a regular file in the middle of the path is an error.
  auto ficheiro_no_caminho = CriarPastas(ficha / "dentro");
  EXPECT_FALSE(ficheiro_no_caminho);
  auto falta = LerFicheiro(pasta / "nao-existe.pdf");
  ASSERT_FALSE(falta);
  EXPECT_TRUE(falta.error().mensagem.starts_with("abrir "));
}

TEST(EhCaminhoCompleto, RedeEEstendidosSimRelativosNao) {
  struct Caso {
    std::string_view caminho;
    bool completo;
  };
  // "C:fichas" depends on the current folder of drive C and "\fichas" on the current drive, so
  // neither is complete although both look rooted. Two backslashes alone name no server, and three
  // leave the server name empty.
  const Caso casos[] = {
      {"C:\\SST\\Fichas de Segurança 2026", true},
      {"c:/fds", true},
      {"\\\\servidor\\partilha\\FDS", true},
      {"//servidor/partilha", true},
      {"\\\\?\\C:\\FDS", true},
      {"\\\\.\\C:\\FDS", true},
      {"\\\\?\\UNC\\servidor\\partilha", true},
      {"C:fichas", false},
      {"C:", false},
      {"\\fichas", false},
      {"fichas", false},
      {"\\\\", false},
      {"\\\\\\fichas", false},
      {"", false},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.caminho);
    EXPECT_EQ(EhCaminhoCompleto(Caminho(caso.caminho)), caso.completo);
  }
}

TEST(LimparCaminho, PartilhaEEstendidoComBarrasDoWindows) {
  struct Caso {
    std::string_view caminho, esperado;
  };
  const Caso casos[] = {
      {"\\\\servidor\\partilha\\FDS\\.\\Ácido.pdf", "\\\\servidor\\partilha\\FDS\\Ácido.pdf"},
      {"\\\\?\\C:\\FDS\\..\\x.pdf", "\\\\?\\C:\\x.pdf"},
      {"\\\\.\\C:\\FDS\\x.pdf", "\\\\.\\C:\\FDS\\x.pdf"},
      {"C:/FDS//x.pdf", "C:\\FDS\\x.pdf"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.caminho);
    EXPECT_EQ(TextoDoCaminho(LimparCaminho(Caminho(caso.caminho))), caso.esperado);
  }
}

// Um nome do Windows pode ter um substituto UTF-16 sem par; o texto dele, numa
// mensagem ou no JSON, leva U+FFFD nesse sítio em vez de lançar uma exceção (o
// u8string do MinGW lança).
TEST(TextoDoCaminho, SubstitutoSemParFicaUFFFD) {
  // 0xD83E is the first half of a surrogate pair and is followed here by a full stop, so it has no
  // partner. Only that unit is replaced; the letter before it and the extension after it stay.
  const fs::path estranho = fs::path(L"C:\\FDS") / (std::wstring(L"a") + wchar_t(0xD83E) + L".pdf");
  EXPECT_EQ(TextoDoCaminho(estranho), "C:\\FDS\\a\uFFFD.pdf");
  // The file does not exist, which forces the odd name into an error message and shows that
  // building the message copes with it as well.
  auto falta = LerFicheiro(estranho);
  ASSERT_FALSE(falta);
  EXPECT_NE(falta.error().mensagem.find("C:\\FDS\\a\uFFFD.pdf"), std::string::npos)
      << falta.error().mensagem;
}

// O registo de uma avaliação abre a pasta e escreve por baixo dela; também por
// um caminho estendido, com acentos no nome.
TEST_F(PastaTeste, PastaSeguraPorCaminhoEstendidoComAcentos) {
  const fs::path pasta = pasta_ / U8("Fichas de Segurança 2026");
  ASSERT_TRUE(CriarPastas(pasta));
  // All three spellings name the same folder. The first pass creates kaldro_output and the file;
  // the next two find them already there, so opening an existing subfolder and replacing an
  // existing file are covered too.
  for (const std::wstring& prefixo :
       {std::wstring(), std::wstring(L"\\\\?\\"), std::wstring(L"\\\\.\\")}) {
    const Caminho caminho(fs::path(prefixo + pasta.native()));
    SCOPED_TRACE(TextoDe(caminho));
    EXPECT_TRUE(EhCaminhoCompleto(caminho));
    auto aberta = PastaSegura::Abrir(caminho);
    ASSERT_TRUE(aberta) << aberta.error().mensagem;
    auto saida = aberta->Subpasta("kaldro_output");
    ASSERT_TRUE(saida) << saida.error().mensagem;
    auto escrito = saida->EscreverFicheiro("Inventário.json", "{}", fs::perms(0644));
    ASSERT_TRUE(escrito) << escrito.error().mensagem;
  }
  // Reading through the ordinary path proves that the prefixed writes landed in the same place.
  auto lido = LerFicheiro(pasta / "kaldro_output" / U8("Inventário.json"));
  ASSERT_TRUE(lido) << lido.error().mensagem;
  EXPECT_EQ(*lido, "{}");
}

// Das leituras guardadas só se apagam ficheiros regulares: uma subpasta com o
// nome pedido fica, também por um caminho estendido.
TEST_F(PastaTeste, PastaSeguraListaEApagaSoFicheiros) {
  const fs::path pasta = pasta_ / U8("Leituras ação");
  ASSERT_TRUE(CriarPastas(pasta / "sub.json"));
  ASSERT_TRUE(EscreverFicheiroAtomico(pasta / U8("leitura é.json"), "{}", fs::perms(0644)));
  auto aberta = PastaSegura::Abrir(Caminho(fs::path(L"\\\\?\\" + pasta.native())));
  ASSERT_TRUE(aberta) << aberta.error().mensagem;
  auto nomes = aberta->ListarFicheiros();
  ASSERT_TRUE(nomes) << nomes.error().mensagem;
  // The subfolder sub.json is left out of the list although its name looks like a saved reading,
  // and the accented name comes back as UTF-8.
  EXPECT_EQ(*nomes, std::vector<std::string>{"leitura é.json"});
  EXPECT_FALSE(aberta->RemoverFicheiro("sub.json"));
  auto apagado = aberta->RemoverFicheiro("leitura é.json");
  ASSERT_TRUE(apagado) << apagado.error().mensagem;
  EXPECT_FALSE(fs::exists(pasta / U8("leitura é.json")));
  EXPECT_TRUE(fs::is_directory(pasta / "sub.json"));
}

TEST_F(PastaTeste, SubstituiComUmLeitorAbertoQueAcabaPorLargar) {
  fs::path sessao = pasta_ / "kaldro_sessao.json";
  ASSERT_TRUE(EscreverFicheiroAtomico(sessao, "antiga", fs::perms(0644)));
  // O C runtime abre sem FILE_SHARE_DELETE, como muitos leitores: a
  // substituição falha enquanto ele estiver aberto.
  auto leitor = std::make_unique<std::ifstream>(sessao);
  ASSERT_TRUE(leitor->is_open());
  // The reader lets go only after 400 ms, so the write below succeeds only if it keeps trying for
  // longer than that. One failed attempt must not be final.
  std::thread largar([&] {
    std::this_thread::sleep_for(milliseconds(400));
    leitor.reset();
  });
  auto r = EscreverFicheiroAtomico(sessao, "nova", fs::perms(0644));
  // The join comes before the assertion: leaving the test with a thread still joinable would end
  // the whole program.
  largar.join();
  ASSERT_TRUE(r) << r.error().mensagem;
  EXPECT_EQ(*LerFicheiro(sessao), "nova");
}

TEST_F(PastaTeste, LeitorQueNuncaLargaDeixaOAntigoESemTemporario) {
  fs::path sessao = pasta_ / "kaldro_sessao.json";
  ASSERT_TRUE(EscreverFicheiroAtomico(sessao, "antiga", fs::perms(0644)));
  std::ifstream leitor(sessao);
  ASSERT_TRUE(leitor.is_open());
  auto r = EscreverFicheiroAtomico(sessao, "nova", fs::perms(0644));
  // The retries have an end: with a reader that stays open the write gives up and returns an
  // error.
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.error().mensagem.starts_with("substituir " + TextoDe(sessao) + ": "))
      << r.error().mensagem;
  leitor.close();
  EXPECT_EQ(*LerFicheiro(sessao), "antiga");
  // Exactly one entry may remain, the old file. A second one would be the temporary left behind by
  // the failed replacement.
  int ficheiros = 0;
  for (const auto& e : fs::directory_iterator(pasta_)) {
    (void)e;
    ++ficheiros;
  }
  EXPECT_EQ(ficheiros, 1);
}

TEST_F(PastaTeste, LeituraNaoImpedeASubstituicao) {
  fs::path livro = pasta_ / "Inventario_Seveso.xlsx";
  ASSERT_TRUE(EscreverFicheiroAtomico(livro, "v1", fs::perms(0644)));
  // Os nossos próprios leitores partilham o apagamento: não travam ninguém.
  std::thread leitores([&] {
    for (int i = 0; i < 200; ++i) {
      auto c = LerFicheiro(livro);
      ASSERT_TRUE(c) << c.error().mensagem;
      // Each read must return one whole version. An empty or mixed text would mean that the file
      // was visible halfway through a replacement.
      ASSERT_TRUE(*c == "v1" || *c == "v2") << *c;
    }
  });
  for (int i = 0; i < 50; ++i) {
    auto r = EscreverFicheiroAtomico(livro, i % 2 ? "v1" : "v2", fs::perms(0644));
    ASSERT_TRUE(r) << r.error().mensagem;
  }
  leitores.join();
}

TEST(CriarPastaTemporaria, NovaComOPrefixo) {
  auto a = CriarPastaTemporaria("kaldro-ocr-");
  auto b = CriarPastaTemporaria("kaldro-ocr-");
  ASSERT_TRUE(a && b);
  // The same prefix twice must give two folders, so that two uses at once never share one.
  EXPECT_NE(*a, *b);
  EXPECT_TRUE(fs::is_directory(*a));
  EXPECT_TRUE(TextoDe(a->filename()).starts_with("kaldro-ocr-"));
  fs::remove(*a);
  fs::remove(*b);
}

// O seletor de pastas com um powershell.exe substituto no PATH.
class SeletorDePastas : public PastaTeste {
 protected:
  // The base class runs first because the copy needs pasta_. With PATH reduced to that folder, the
  // copy is the only powershell.exe that can be found.
  void SetUp() override {
    PastaTeste::SetUp();
    ASSERT_TRUE(CopiarFicheiro(Ajudante(), pasta_ / "powershell.exe"));
    DefinirVariavel("PATH", TextoDe(pasta_));
  }
  void TearDown() override {
    // Without this, helper runs in later tests would inherit the mode chosen here.
    DefinirVariavel("KALDRO_AJUDANTE", "");
    PastaTeste::TearDown();
  }
};

TEST_F(SeletorDePastas, ArgumentosEScript) {
  DefinirVariavel("KALDRO_AJUDANTE", "eco");
  // The substitute prints its arguments, and EscolherPasta returns that output as if it were the
  // chosen folder, so the result holds the whole command for inspection.
  auto r = EscolherPasta("Escolha a pasta com as FDS (PDF)");
  ASSERT_TRUE(r) << r.error().mensagem;
  EXPECT_TRUE(r->starts_with("-NoProfile\n-STA\n-Command\n")) << *r;
  for (const char* parte :
       {"System.Windows.Forms.FolderBrowserDialog",
        "$d.Description = 'Escolha a pasta com as FDS (PDF)'", "ShowNewFolderButton = $true",
        "TopMost = $true", "ShowDialog($dono)", "DialogResult]::OK",
        "[Console]::Write($d.SelectedPath)", "UTF8Encoding $false"}) {
    EXPECT_NE(r->find(parte), std::string::npos) << parte;
  }
}

TEST_F(SeletorDePastas, OkCancelarEFalha) {
  DefinirVariavel("KALDRO_AJUDANTE", "texto:C:\\Users\\João Conceição\\FDS 2026");
  auto ok = EscolherPasta("t");
  ASSERT_TRUE(ok) << ok.error().mensagem;
  EXPECT_EQ(*ok, "C:\\Users\\João Conceição\\FDS 2026");

  // No output with exit code 0 means that the user cancelled: an empty path, not an error. A
  // non-zero code, as in the next case, is an error.
  DefinirVariavel("KALDRO_AJUDANTE", "texto:");
  auto cancelado = EscolherPasta("t");
  ASSERT_TRUE(cancelado);
  EXPECT_EQ(*cancelado, "");

  DefinirVariavel("KALDRO_AJUDANTE", "falha");
  auto falhou = EscolherPasta("t");
  ASSERT_FALSE(falhou);
  EXPECT_EQ(falhou.error().mensagem, "exit status 3");

  // This folder is never created, so the search itself fails and the message differs from that of
  // a program that ran and failed.
  DefinirVariavel("PATH", TextoDe(pasta_ / "vazia"));
  auto sem = EscolherPasta("t");
  ASSERT_FALSE(sem);
  EXPECT_EQ(sem.error().mensagem, "exec: \"powershell\": executable file not found in %PATH%");
}

TEST_F(PastaTeste, BrowserPeloRundll32) {
  ASSERT_TRUE(CopiarFicheiro(Ajudante(), pasta_ / "rundll32.exe"));
  fs::path registo = pasta_ / "chamadas.txt";
  DefinirVariavel("PATH", TextoDe(pasta_));
  DefinirVariavel("KALDRO_AJUDANTE", "regista:" + TextoDe(registo));
  AbrirBrowser("http://localhost:9150");
  // The child received its own copy of the environment when it was created, so clearing the
  // variable here does not affect it.
  DefinirVariavel("KALDRO_AJUDANTE", "");
  // Arranque desligado: espera-se que o ficheiro apareça.
  std::string conteudo;
  // Waits at most 100 × 100 ms, about 10 s. The loop tests for content and not for existence,
  // because the file may be seen before anything is written to it.
  for (int i = 0; i < 100 && conteudo.empty(); ++i) {
    std::this_thread::sleep_for(milliseconds(100));
    auto c = LerFicheiro(registo);
    conteudo = c ? *c : "";
  }
  // Only the start is compared; what the helper writes after the @ is left unchecked.
  EXPECT_TRUE(conteudo.starts_with("url.dll,FileProtocolHandler|http://localhost:9150|@"))
      << conteudo;
}

TEST(Sistema, NomesDasFerramentas) {
  EXPECT_EQ(NomeDePrograma("pdftotext"), "pdftotext.exe");
  auto tesseract = TesseractInstalado();
  // The size is asserted before indexing. The order matters too: the folder without "(x86)" comes
  // first.
  ASSERT_EQ(tesseract.size(), 2u);
  EXPECT_EQ(TextoDe(tesseract[0]), "C:\\Program Files\\Tesseract-OCR\\tesseract.exe");
  EXPECT_EQ(TextoDe(tesseract[1]), "C:\\Program Files (x86)\\Tesseract-OCR\\tesseract.exe");
}

}  // namespace
}  // namespace kaldro::plataforma
