// Texto de PDFs através dos programas externos reais (pdftotext, pdftoppm,
// tesseract) e de substitutos pequenos (scripts) para os prazos e as falhas.
// Cada teste corre com TMPDIR numa pasta própria e verifica no fim que não
// ficou nenhuma pasta kaldro-ocr-.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "apoio/pdf_teste.h"
#include "comum/ficheiros.h"
#include "fds/agenda_ocr.h"
#include "fds/extracao.h"
#include "fds/ocr.h"

namespace kaldro::fds {
namespace {

namespace fs = std::filesystem;
using Lista = std::vector<std::string>;

// Ficha curta de uma página, com letra grande o bastante para o OCR.
Lista LinhasFicha() {
  // The list has 36 entries, and OCREmParaleloDaOMesmoTextoQueOPNGSequencial cuts it at 18, so
  // adding or removing lines moves that page break. Section 2 has no EUH066, which is why the
  // tests here expect three phrases.
  return {
      "FICHA DE DADOS DE SEGURANÇA",
      "de acordo com o Regulamento (CE) n.º 1907/2006 (REACH)",
      "",
      "SECÇÃO 1: Identificação da substância e da empresa",
      "Nome comercial: Acetona Técnica",
      "SECÇÃO 2: Identificação dos perigos",
      "Flam. Liq. 2 H225 Eye Irrit. 2 H319 STOT SE 3 H336",
      "SECÇÃO 3: Composição/informação sobre os componentes",
      "Acetona     N.º CAS 67-64-1     100 %",
      "SECÇÃO 4: Primeiros socorros",
      "Retirar a vítima para o ar fresco e manter em repouso.",
      "SECÇÃO 5: Medidas de combate a incêndios",
      "Utilizar espuma resistente ao álcool ou pó químico.",
      "SECÇÃO 6: Medidas em caso de fuga acidental",
      "Eliminar as fontes de ignição e conter o derrame.",
      "SECÇÃO 7: Manuseamento e armazenagem",
      "Armazenar em local fresco e bem ventilado.",
      "SECÇÃO 8: Controlo da exposição/proteção individual",
      "Usar luvas de proteção e óculos.",
      "SECÇÃO 9: Propriedades físicas e químicas",
      "Estado físico: Líquido",
      "Ponto de ebulição: 56 °C",
      "SECÇÃO 10: Estabilidade e reatividade",
      "Estável nas condições normais de armazenagem.",
      "SECÇÃO 11: Informação toxicológica",
      "Pode provocar sonolência ou vertigens.",
      "SECÇÃO 12: Informação ecológica",
      "Facilmente biodegradável.",
      "SECÇÃO 13: Considerações relativas à eliminação",
      "Eliminar de acordo com a legislação local.",
      "SECÇÃO 14: Informações relativas ao transporte",
      "UN 1090 Acetona, classe 3.",
      "SECÇÃO 15: Informação sobre regulamentação",
      "Decreto-Lei n.º 150/2015: categoria P5c",
      "SECÇÃO 16: Outras informações",
      "Revisão de janeiro de 2024.",
  };
}

// Every line, including the last, ends in a newline. Tests write the result to a file that the
// substitute tesseract prints as if it had recognised it.
std::string Juntar(const Lista& linhas) {
  std::string t;
  for (const auto& l : linhas) {
    t += l + "\n";
  }
  return t;
}

void EscreverScript(const fs::path& caminho, const std::string& corpo) {
  // The stream is a temporary that closes at the end of this statement, so the script is complete
  // on disk before it can be run. Opening it also truncates the old content, which lets a test
  // replace the behaviour of a program halfway through.
  std::ofstream(caminho) << "#!/bin/sh\n" << corpo << "\n";
  ::chmod(caminho.c_str(), 0755);
}

// Isolates each test from the machine: environment variables are saved and restored, temporary
// files go to a folder of its own, and external programs can be replaced by scripts. The
// environment belongs to the whole process, so tests that use this fixture cannot run in parallel
// threads of one process.
class Ferramentas : public ::testing::Test {
 protected:
  // PATH is saved although it is not changed here, because some tests narrow it. The two KALDRO
  // variables are cleared so that settings of the machine do not decide which programs are run.
  void SetUp() override {
    for (const char* nome : {"KALDRO_PDFTOTEXT", "KALDRO_TESSERACT", "PATH", "TMPDIR"}) {
      const char* v = std::getenv(nome);
      // nullopt records that the variable was not set, which is different from being set to an
      // empty text; TearDown needs that to choose between setenv and unsetenv.
      guardadas_.emplace_back(nome, v ? std::optional<std::string>(v) : std::nullopt);
    }
    tmp_ = pasta_ / "tmp";
    substitutos_ = pasta_ / "substitutos";
    fs::create_directories(tmp_);
    fs::create_directories(substitutos_);
    ::setenv("TMPDIR", tmp_.c_str(), 1);
    ::unsetenv("KALDRO_PDFTOTEXT");
    ::unsetenv("KALDRO_TESSERACT");
  }

  // Also runs when an ASSERT ends the test body early, so a failed test neither leaves its
  // environment to the next one nor escapes the check for leftover folders.
  void TearDown() override {
    for (const auto& entrada : fs::directory_iterator(tmp_)) {
      EXPECT_FALSE(entrada.path().filename().string().starts_with("kaldro-ocr-"))
          << "ficou " << entrada.path();
    }
    for (const auto& [nome, valor] : guardadas_) {
      if (valor) {
        ::setenv(nome.c_str(), valor->c_str(), 1);
      } else {
        ::unsetenv(nome.c_str());
      }
    }
  }

  // pdftotext substituto na pasta dos substitutos; o pdftoppm é então
  // procurado ao lado dele antes do PATH.
  void SubstituirPdftotext(const std::string& corpo) {
    // The path goes into KALDRO_PDFTOTEXT, so the script wins over an installed pdftotext. Tests
    // call this again to change the script between steps.
    EscreverScript(substitutos_ / "pdftotext", corpo);
    ::setenv("KALDRO_PDFTOTEXT", (substitutos_ / "pdftotext").c_str(), 1);
  }
  // Runs the real program through a script in the substitutes folder instead of pointing the
  // variable at /usr/bin. That way the search for pdftoppm starts in the same folder and a test
  // can pair the real pdftotext with a substitute pdftoppm. With exec the program takes the place
  // of the shell, so exit codes and signals are its own.
  void PdftotextReal() {
    SubstituirPdftotext("exec /usr/bin/pdftotext \"$@\"");
  }
  // No variable is set here: the script is found because it lies beside pdftotext. It therefore
  // takes effect together with SubstituirPdftotext or PdftotextReal.
  void SubstituirPdftoppm(const std::string& corpo) {
    EscreverScript(substitutos_ / "pdftoppm", corpo);
  }
  void PdftoppmReal() { SubstituirPdftoppm("exec /usr/bin/pdftoppm \"$@\""); }
  // Without this call the variable stays unset and tesseract is looked up in PATH, which is how
  // the tests with the real engine work.
  void SubstituirTesseract(const std::string& corpo) {
    EscreverScript(substitutos_ / "tesseract", corpo);
    ::setenv("KALDRO_TESSERACT", (substitutos_ / "tesseract").c_str(), 1);
  }
  bool Marcado(const std::string& nome) { return fs::exists(pasta_ / nome); }
  // Gives a shell command that leaves an empty file behind, so that Marcado can tell afterwards
  // whether a script ran. The mark stays until it is removed: a test that checks it more than once
  // has to delete it or mind the order.
  std::string Marca(const std::string& nome) { return "touch '" + (pasta_ / nome).string() + "'"; }

  teste::PastaTemporaria pasta_;
  fs::path tmp_;
  fs::path substitutos_;
  // One pair for each variable saved by SetUp, with nullopt where it was not set.
  std::vector<std::pair<std::string, std::optional<std::string>>> guardadas_;
};

// O último argumento do pdftoppm é o prefixo das imagens.
constexpr const char* kUltimoArgumento = "for a; do ultimo=$a; done; ";

TEST_F(Ferramentas, FichaNormalPelaCamadaDeTextoSemOCR) {
  PdftotextReal();
  // The substitute leaves a mark and fails. If the analysis tried OCR on a sheet with a good text
  // layer, the mark would give it away even if the final result looked right.
  SubstituirPdftoppm(Marca("pdftoppm-correu") + "; exit 1");
  ASSERT_TRUE(teste::EscreverPDFTexto(pasta_ / "acetona.pdf", LinhasFicha()));
  ResultadoExtracao r = Extrair(pasta_ / "acetona.pdf");
  ASSERT_FALSE(r.erro);
  const Extracao& e = r.extracao;
  EXPECT_EQ(e.TipoDocumento, "FDS");
  EXPECT_EQ(e.TipoMotivo,
            "título de FDS + referência ao REACH + 16 secções regulamentares + frases H + "
            "números CAS");
  EXPECT_EQ(e.NomeComercial, "Acetona Técnica");
  // Each phrase is listed once, in the order of section 2.
  EXPECT_EQ(e.FrasesH, (Lista{"H225", "H319", "H336"}));
  EXPECT_EQ(e.CASProduto, "67-64-1");
  EXPECT_EQ(e.MencaoSeveso, "Decreto-Lei n.º 150/2015: categoria P5c");
  EXPECT_TRUE(e.Avisos.empty());
  EXPECT_FALSE(Marcado("pdftoppm-correu"));
}

TEST_F(Ferramentas, FaturaNaoEFichaESemOCR) {
  PdftotextReal();
  SubstituirPdftoppm(Marca("pdftoppm-correu") + "; exit 1");
  // The invoice is readable and well above the 200 bytes checked in LimiarDaCamadaDeTexto, so the
  // absence of OCR comes from the text being accepted and not from a shortage of evidence about
  // the document.
  ASSERT_TRUE(teste::EscreverPDFTexto(
      pasta_ / "Fatura 118.pdf",
      {"FATURA N.º 2024/118", "Tintas do Norte, Lda. — Rua da Indústria, 45, 4470 Maia",
       "Descrição                         Quantidade      Preço unitário", 
       "Diluente sintético em lata de 5 L      12            18,40 €",
       "Transporte e entrega em obra            1            35,00 €",
       "Total com IVA à taxa normal:  306,18 €", "Pagamento a 30 dias por transferência."}));
  ResultadoExtracao r = Extrair(pasta_ / "Fatura 118.pdf");
  ASSERT_FALSE(r.erro);
  EXPECT_EQ(r.extracao.TipoDocumento, "Outro");
  EXPECT_EQ(r.extracao.TipoMotivo, "sem indícios de FDS (título, secções, frases H ou CAS)");
  EXPECT_EQ(r.extracao.NomeComercial, "Fatura 118");
  // An invoice without sections or a product name already brings two warnings in
  // SemSeccoesNemNome; a note about OCR would raise the count.
  EXPECT_EQ(r.extracao.Avisos.size(), 2u);
  EXPECT_FALSE(Marcado("pdftoppm-correu"));
}

TEST_F(Ferramentas, FichaDigitalizadaLidaPeloTesseractReal) {
  PdftotextReal();
  PdftoppmReal();
  ASSERT_TRUE(teste::EscreverPDFTexto(pasta_ / "ficha.pdf", LinhasFicha()));
  // The digitised copy is the one analysed. The original PDF serves just to draw it, so the values
  // below have to come from image recognition.
  auto d = teste::DigitalizarPDF(pasta_ / "ficha.pdf", pasta_ / "digitalizada.pdf", 200);
  ASSERT_TRUE(d) << d.error().mensagem;
  // O tesseract real, procurado no PATH. Prazo largo: numa máquina carregada
  // uma página pode passar dos 45 s, e aqui testa-se a leitura, não o prazo.
  OpcoesFerramentas largas;
  largas.prazo_ocr = std::chrono::minutes(5);
  ResultadoExtracao r = Extrair(pasta_ / "digitalizada.pdf", largas);
  ASSERT_FALSE(r.erro);
  const Extracao& e = r.extracao;
  EXPECT_EQ(e.TipoDocumento, "FDS") << e.TipoMotivo;
  ASSERT_FALSE(e.Avisos.empty());
  EXPECT_EQ(e.Avisos[0],
            "Texto obtido por OCR (PDF digitalizado) — rever todos os valores extraídos.");
  // Having used OCR is a warning to review the values, not a failure to read, so this field stays
  // empty.
  EXPECT_EQ(e.FalhaLeitura, "");
  EXPECT_EQ(e.NomeComercial, "Acetona Técnica");
  EXPECT_EQ(e.FrasesH, (Lista{"H225", "H319", "H336"}));
  EXPECT_EQ(e.CASProduto, "67-64-1");
  EXPECT_EQ(e.PontoEbulicao, 56);
}

TEST_F(Ferramentas, SemMotorDeOCRQuatroAvisosPorOrdem) {
  ::setenv("KALDRO_PDFTOTEXT", "/usr/bin/pdftotext", 1);  // pdftoppm ao lado, em /usr/bin
  ASSERT_TRUE(teste::EscreverPDFTexto(pasta_ / "ficha.pdf", LinhasFicha()));
  // Both PDFs are prepared before PATH is narrowed, so that the lack of programs affects the
  // analysis and not the preparation.
  ASSERT_TRUE(teste::DigitalizarPDF(pasta_ / "ficha.pdf", pasta_ / "digitalizada.pdf", 50));
  ::setenv("PATH", substitutos_.c_str(), 1);  // nenhum tesseract à vista
  ResultadoExtracao r = Extrair(pasta_ / "digitalizada.pdf");
  ASSERT_FALSE(r.erro);
  const std::string nota =
      "OCR falhou: tesseract não instalado (OCR indisponível): exec: \"tesseract\": executable "
      "file not found in $PATH";
  const Extracao& e = r.extracao;
  EXPECT_EQ(e.TipoDocumento, "Outro");
  // The failure kept in the record is the precise cause, the missing tesseract, and not the more
  // general warning about a PDF without text, which is also in Avisos.
  EXPECT_EQ(e.FalhaLeitura, nota);
  EXPECT_EQ(e.TipoMotivo,
            "camada de texto danificada (copy-paste em símbolos) e OCR não confirmou FDS");
  // The list is compared whole because the order matters to the reader: first the state of the
  // text, then the cause in the OCR, and last the advice to check by hand.
  EXPECT_EQ(e.Avisos,
            (Lista{"Não foi possível dividir o documento em secções — extração feita sobre o "
                   "texto integral (rever manualmente).",
                   "PDF sem camada de texto (digitalizado) e OCR sem resultados — verificar se o "
                   "Tesseract está instalado e se o documento é legível",
                   nota,
                   "Texto do PDF ilegível — tentado OCR sem confirmação de FDS; verificar o "
                   "documento manualmente."}));
}

TEST_F(Ferramentas, MaisDeQuinzePaginasLeSoAsPrimeiras) {
  PdftotextReal();
  PdftoppmReal();
  // O substituto do tesseract devolve o nome da imagem: mostra a ordem e o limite.
  SubstituirTesseract("basename \"$1\"");
  struct Caso {
    int paginas;
    std::string nota;
  };
  // Sixteen pages pass the limit of 15 and bring the note; fourteen stay below it and bring none.
  // Both counts have two digits, so pdftoppm pads the page numbers the same way.
  for (const Caso& caso : {Caso{16, "OCR limitado às primeiras 15 páginas"}, Caso{14, ""}}) {
    SCOPED_TRACE(caso.paginas);
    // Páginas pequenas: rápidas de desenhar a 300 ppp.
    std::vector<Lista> paginas(caso.paginas, Lista{"."});
    const fs::path pdf = pasta_ / ("p" + std::to_string(caso.paginas) + ".pdf");
    // Sides of 72 points are one inch, which at 300 ppp gives images of just 300 x 300 pixels.
    ASSERT_TRUE(teste::EscreverPDFPaginas(pdf, paginas, {72, 72}));
    auto t = ocrPDF(pdf);
    ASSERT_TRUE(t) << t.error().mensagem;
    EXPECT_EQ(t->nota, caso.nota);
    std::string esperado;
    for (int p = 1; p <= std::min(caso.paginas, 15); ++p) {
      char nome[16];
      // Each page contributes the name printed by basename with its newline, plus the newline that
      // ocrPDF adds after every page. The 12 characters and the terminator fit in the 16 of the
      // buffer.
      std::snprintf(nome, sizeof nome, "pag-%02d.pgm\n\n", p);
      esperado += nome;
    }
    EXPECT_EQ(t->texto, esperado);
  }
}

TEST_F(Ferramentas, DigitalizadoLongoPeloExtrairTemANotaNoFim) {
  PdftotextReal();
  PdftoppmReal();
  ASSERT_TRUE(EscreverFicheiroAtomico(pasta_ / "ficha.txt", Juntar(LinhasFicha())));
  // The substitute prints the complete sheet for whatever page it is given, so recognising the
  // type does not depend on what the 16 pages show.
  SubstituirTesseract("cat '" + (pasta_ / "ficha.txt").string() + "'");
  ASSERT_TRUE(
      teste::EscreverPDFPaginas(pasta_ / "t.pdf", std::vector<Lista>(16, Lista{"."}), {72, 72}));
  ASSERT_TRUE(teste::DigitalizarPDF(pasta_ / "t.pdf", pasta_ / "longo.pdf", 72));
  ResultadoExtracao r = Extrair(pasta_ / "longo.pdf");
  ASSERT_FALSE(r.erro);
  EXPECT_EQ(r.extracao.TipoDocumento, "FDS");
  // The count is asserted before the indexes below are used, and it also rules out further
  // warnings about lost pages.
  ASSERT_EQ(r.extracao.Avisos.size(), 2u);
  EXPECT_EQ(r.extracao.Avisos[0],
            "Texto obtido por OCR (PDF digitalizado) — rever todos os valores extraídos.");
  EXPECT_EQ(r.extracao.Avisos[1], "OCR limitado às primeiras 15 páginas");
  EXPECT_EQ(r.extracao.FalhaLeitura, "");
}

TEST_F(Ferramentas, OCREmParaleloDaOMesmoTextoQueOPNGSequencial) {
  // A mesma ficha digitalizada em duas páginas: o texto do OCR em PGM e em
  // paralelo é, página a página e pela mesma ordem, o do desenho em PNG com
  // uma página de cada vez.
  PdftotextReal();
  PdftoppmReal();
  Lista linhas = LinhasFicha();
  // The cut at 18 leaves the heading of section 8 at the foot of page 1 and its content at the top
  // of page 2, so pages joined in the wrong order would change the text.
  std::vector<Lista> paginas = {Lista(linhas.begin(), linhas.begin() + 18),
                                Lista(linhas.begin() + 18, linhas.end())};
  ASSERT_TRUE(teste::EscreverPDFPaginas(pasta_ / "ficha.pdf", paginas));
  auto d = teste::DigitalizarPDF(pasta_ / "ficha.pdf", pasta_ / "digitalizada.pdf", 200);
  ASSERT_TRUE(d) << d.error().mensagem;
  OpcoesFerramentas largas;
  largas.prazo_ocr = std::chrono::minutes(5);
  auto novo = ocrPDF(pasta_ / "digitalizada.pdf", largas);
  ASSERT_TRUE(novo) << novo.error().mensagem;
  EXPECT_TRUE(novo->avisos.empty());

  const fs::path png = pasta_ / "png";
  fs::create_directories(png);
  // The reference is produced without the code under test: the same resolution and grey tones, but
  // in PNG and with one tesseract after another. With two pages, pdftoppm numbers the images with
  // a single digit.
  auto render = plataforma::Executar({"pdftoppm", "-r", "300", "-gray", "-png", "-f", "1", "-l",
                                      "15", (pasta_ / "digitalizada.pdf").string(),
                                      (png / "pag").string()});
  ASSERT_TRUE(render && render->codigo == 0);
  std::string sequencial;
  for (const char* imagem : {"pag-1.png", "pag-2.png"}) {
    // The language and page mode are the ones that ocrPDF passes, as ArgumentosEPastasThirdParty
    // shows. OMP_THREAD_LIMIT=1 keeps each tesseract to one thread.
    auto ocr = plataforma::Executar(
        {"tesseract", (png / imagem).string(), "-", "-l", "por+eng", "--psm", "4"},
        {.ambiente = {"OMP_THREAD_LIMIT=1"}});
    ASSERT_TRUE(ocr && ocr->codigo == 0) << imagem;
    // Adds the same newline per page that ocrPDF adds; without it the two texts would differ even
    // with identical recognition.
    sequencial += ocr->saida + "\n";
  }
  // These two checks keep the comparison from passing with two empty or spoilt texts. Section 16
  // is on the second page, so that page has to have been read as well.
  EXPECT_NE(sequencial.find("Acetona"), std::string::npos);
  EXPECT_NE(sequencial.find("SECÇÃO 16"), std::string::npos);
  EXPECT_EQ(novo->texto, sequencial);
}

TEST_F(Ferramentas, FalhasHabituaisDoPdftotextEmPortugues) {
  PdftotextReal();
  // PDF verdadeiro com um dicionário /Encrypt cuja palavra-passe vazia não serve.
  std::string cifrado = teste::GerarPDFTexto({{"Texto secreto"}});
  // Searching from the end finds the last /Root. The insertion moves just the bytes that come
  // after it, so the objects earlier in the file keep the offsets by which a PDF reader finds
  // them.
  const std::size_t raiz = cifrado.rfind("/Root");
  ASSERT_NE(raiz, std::string::npos);
  cifrado.insert(raiz, "/Encrypt << /Filter /Standard /V 1 /R 2 /O <" + std::string(64, '0') +
                           "> /U <" + std::string(64, '0') + "> /P -4 >>\n");
  std::string inteiro = teste::GerarPDFTexto({{"Texto"}});
  struct Caso {
    std::string nome, conteudo, razao, texto_do_programa;
  };
  // Each case pairs the explanation in Portuguese with a piece of the message of the real
  // pdftotext. A poppler that words its errors differently would make these cases fail, which
  // shows that the translation depends on that text.
  const Caso casos[] = {
      {"cifrado.pdf", cifrado,
       "PDF protegido por palavra-passe — retire a proteção e analise de novo",
       "Incorrect password"},
      {"vazio.pdf", "", "Ficheiro vazio — não tem conteúdo para ler", "Document stream is empty"},
      {"nota.pdf", "isto é uma nota de texto, não um PDF\n", "O ficheiro não é um PDF",
       "May not be a PDF file"},
      {"estragado.pdf", inteiro.substr(0, inteiro.size() / 2),
       "PDF danificado — a estrutura do documento não pôde ser lida", "Syntax Error"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    ASSERT_TRUE(EscreverFicheiroAtomico(pasta_ / caso.nome, caso.conteudo));
    ResultadoExtracao r = Extrair(pasta_ / caso.nome);
    ASSERT_TRUE(r.erro);
    const std::string& m = r.erro->mensagem;
    // The explanation comes first and the program's own words follow in brackets, so the user gets
    // a plain reason and the technical detail is kept.
    EXPECT_TRUE(m.starts_with(caso.razao + " (pdftotext: ")) << m;
    EXPECT_NE(m.find(caso.texto_do_programa), std::string::npos) << m;
    EXPECT_TRUE(m.ends_with(")")) << m;
    // Even on error the record comes back with the file name and the reason, so a caller can list
    // the file without handling the error apart.
    EXPECT_EQ(r.extracao.Ficheiro, caso.nome);
    EXPECT_EQ(r.extracao.FalhaLeitura, m);
    EXPECT_EQ(r.extracao.TipoDocumento, "");
  }
}

TEST_F(Ferramentas, SoFicheirosRegularesEPdftotextComPrazo) {
  // Um FIFO com nome de PDF não prende a extração: nem chega ao pdftotext.
  PdftotextReal();
  // Opening a FIFO for reading blocks until somebody writes to it. If the check on the type of
  // file came after the opening, this test would hang instead of failing.
  ASSERT_EQ(::mkfifo((pasta_ / "pipe.pdf").c_str(), 0600), 0);
  ASSERT_TRUE(fs::create_directory(pasta_ / "pasta.pdf"));
  for (const std::string nome : {"pipe.pdf", "pasta.pdf"}) {
    ResultadoExtracao r = Extrair(pasta_ / nome);
    ASSERT_TRUE(r.erro);
    EXPECT_EQ(r.erro->mensagem, "\"" + nome + "\" não é um ficheiro regular — só se leem ficheiros PDF");
    EXPECT_EQ(r.extracao.FalhaLeitura, r.erro->mensagem);
  }

  // Um pdftotext parado é morto no prazo e a falha diz porquê.
  SubstituirPdftotext("sleep 30");
  OpcoesFerramentas curtas{.prazo_texto = std::chrono::milliseconds(300)};
  auto inicio = std::chrono::steady_clock::now();
  // x.pdf is not created: the substitute ignores its arguments, so the behaviour of the program is
  // all that is tested. Other tests use the same device.
  auto r = ExtrairTextoOCR(pasta_ / "x.pdf", curtas);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().mensagem, "pdftotext excedeu 120 s — PDF danificado ou demasiado complexo?");
  // The bound lies between the deadline of 300 ms and the 30 s of the script, with slack for a
  // slow machine. Going over it would mean that the program was waited for and not killed.
  EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(10));
}

TEST_F(Ferramentas, OCRUmaSoVezPorAnalise) {
  // Camada curta e ilegível, OCR sem texto: a regra da camada danificada pediria
  // outro OCR do mesmo ficheiro, que daria o mesmo nada.
  SubstituirPdftotext("echo '#$%&'");
  // Creates one empty image with the name pdftoppm would give it, which is enough for the
  // recognition step to run once.
  SubstituirPdftoppm(std::string(kUltimoArgumento) + "touch \"$ultimo-1.pgm\"");
  const fs::path contagem = pasta_ / "ocr-contagem";
  // Appends one line per run and prints nothing, so the file counts the runs and the OCR yields no
  // text. A second OCR of the same file would leave `x` twice.
  SubstituirTesseract("echo x >> '" + contagem.string() + "'");
  ResultadoExtracao r = Extrair(pasta_ / "x.pdf");
  ASSERT_FALSE(r.erro);
  auto vezes = LerFicheiro(contagem);
  ASSERT_TRUE(vezes);
  EXPECT_EQ(*vezes, "x\n");
  // The motive is that of the damaged layer even though no second OCR was made: the empty result
  // of the first one is taken as the answer.
  EXPECT_EQ(r.extracao.TipoMotivo,
            "camada de texto danificada (copy-paste em símbolos) e OCR não confirmou FDS");
  EXPECT_EQ(r.extracao.Avisos.back(),
            "Texto do PDF ilegível — tentado OCR sem confirmação de FDS; verificar o documento "
            "manualmente.");
}

TEST_F(Ferramentas, FalhasDoPdftotext) {
  // Saída de erros maior do que 200 bytes: só os primeiros 200.
  SubstituirPdftotext("printf '%0300d' 0 | tr 0 x >&2; exit 1");
  // The script writes 300 letters to the error output, and the message must hold exactly 200 of
  // them.
  auto r = ExtrairTextoOCR(pasta_ / "x.pdf");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().mensagem,
            "pdftotext falhou (" + std::string(200, 'x') + ") — PDF danificado ou protegido?");

  // Sem saída de erros: o texto da falha.
  SubstituirPdftotext("exit 4");
  r = ExtrairTextoOCR(pasta_ / "x.pdf");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().mensagem, "pdftotext falhou (exit status 4) — PDF danificado ou protegido?");

  // KALDRO_PDFTOTEXT é usado mesmo apontando para nada.
  ::setenv("KALDRO_PDFTOTEXT", (pasta_ / "nao-existe").c_str(), 1);
  // A wrong path in the variable must be reported and not replaced by a search elsewhere, or a
  // configuration mistake would go unnoticed. Only the start of the message and the path are
  // checked, because the rest is the system's wording.
  r = ExtrairTextoOCR(pasta_ / "x.pdf");
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.error().mensagem.starts_with("pdftotext falhou (")) << r.error().mensagem;
  EXPECT_NE(r.error().mensagem.find("nao-existe"), std::string::npos) << r.error().mensagem;

  ::unsetenv("KALDRO_PDFTOTEXT");
  ::setenv("PATH", substitutos_.c_str(), 1);
  // With the variable unset, PATH reduced to this folder and the script deleted, no place is left
  // to find pdftotext. The test also needs a working directory without the third_party folder,
  // which ArgumentosEPastasThirdParty shows to be searched.
  fs::remove(substitutos_ / "pdftotext");
  auto caminho = PdftotextPath();
  ASSERT_FALSE(caminho);
  EXPECT_EQ(caminho.error().mensagem,
            "pdftotext não encontrado: defina KALDRO_PDFTOTEXT ou coloque o poppler em "
            "third_party/windows/poppler");
  EXPECT_EQ(Extrair(pasta_ / "x.pdf").erro->mensagem, caminho.error().mensagem);
}

TEST_F(Ferramentas, LimiarDaCamadaDeTexto) {
  SubstituirPdftoppm(Marca("pdftoppm-correu") + "; echo avaria; exit 1");
  SubstituirTesseract("exit 1");
  // 200 bytes depois de aparar: aceite sem OCR; 199: tenta OCR.
  SubstituirPdftotext("printf '  %0200d \\n' 0");
  // The format pads the number 0 with zeros to 200 digits, with blanks on both sides. The raw
  // output has 204 bytes, so the case shows that the blanks are not what gets it over the
  // threshold.
  auto r = ExtrairTextoOCR(pasta_ / "x.pdf");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->nota, "");
  // Has to be checked before the second half, where the mark is expected to appear.
  EXPECT_FALSE(Marcado("pdftoppm-correu"));

  SubstituirPdftotext("printf '  %0199d \\n' 0");
  r = ExtrairTextoOCR(pasta_ / "x.pdf");
  ASSERT_TRUE(r);
  EXPECT_TRUE(Marcado("pdftoppm-correu"));
  EXPECT_FALSE(r->de_ocr);
  // When the OCR fails, the short text of the layer is returned with its blanks untouched:
  // trimming serves to measure and not to change the result.
  EXPECT_EQ(r->texto, "  " + std::string(199, '0') + " \n");
  // The note joins the exit status and what the program printed, here on its standard output.
  EXPECT_EQ(r->nota, "OCR falhou: pdftoppm falhou: exit status 1 (avaria)");
}

TEST_F(Ferramentas, FalhasDoOCRViramNotas) {
  SubstituirPdftotext("echo curto");
  // Creates page 2 before page 1 and adds a file that is not an image. The last case expects 2
  // pages and names page 1 first, so files have to be filtered by type and taken in page order.
  const std::string gera_imagens = std::string(kUltimoArgumento) +
                                   "touch \"$ultimo-2.pgm\" \"$ultimo-1.pgm\" \"$ultimo-x.txt\"";
  struct Caso {
    std::string pdftoppm, tesseract, nota;
  };
  // Whatever goes wrong in the OCR, the analysis goes on with the text of the layer and the
  // problem becomes a note. Blank pages and failed pages have different notes: the first were read
  // and had nothing, the second were not read.
  const Caso casos[] = {
      {"exit 0", "exit 0", "OCR falhou: pdftoppm não gerou imagens"},
      {"echo saída; echo erro >&2; exit 2", "exit 0",
       "OCR falhou: pdftoppm falhou: exit status 2 (saída\nerro)"},
      // Só espaços em todas as páginas.
      {gera_imagens, "printf '   \\n\\n'", "OCR sem texto utilizável"},
      // Todas as páginas falham: é a falha do OCR, com a primeira página nomeada.
      {gera_imagens, "echo avaria >&2; exit 1",
       "OCR falhou: nenhuma das 2 páginas foi lida (página 1: falhou (avaria))"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nota);
    SubstituirPdftoppm(caso.pdftoppm);
    SubstituirTesseract(caso.tesseract);
    auto r = ExtrairTextoOCR(pasta_ / "x.pdf");
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->de_ocr);
    EXPECT_EQ(r->texto, "curto\n");
    EXPECT_EQ(r->nota, caso.nota);
  }

  // Sem pdftoppm ao lado nem no PATH.
  fs::remove(substitutos_ / "pdftoppm");
  ::setenv("PATH", (pasta_ / "vazia").c_str(), 1);
  // pdftotext still runs because its variable holds a full path. PATH points to a folder that does
  // not exist, so pdftoppm is not found there either.
  auto r = ExtrairTextoOCR(pasta_ / "x.pdf");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->nota,
            "OCR falhou: pdftoppm não encontrado: exec: \"pdftoppm\": executable file not found "
            "in $PATH");
}

TEST_F(Ferramentas, PrazosMatamOsProgramasParados) {
  SubstituirPdftotext("echo curto");
  SubstituirTesseract("exit 0");
  SubstituirPdftoppm("sleep 30");
  // The conversion is the step that hangs, so its deadline is the one that expires and tesseract
  // is not reached. Here a deadline that runs out gives a note and not an error, unlike that of
  // pdftotext.
  OpcoesFerramentas curtas{.prazo_conversao = std::chrono::milliseconds(300),
                           .prazo_ocr = std::chrono::milliseconds(300)};
  auto inicio = std::chrono::steady_clock::now();
  auto r = ExtrairTextoOCR(pasta_ / "x.pdf", curtas);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->nota, "OCR falhou: conversão em imagem excedeu 120 s");

  EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(10));
}

TEST_F(Ferramentas, PaginasPerdidasSaoNomeadasEAOrdemMantem) {
  // Páginas que param ou falham ficam de fora com o seu número; as outras
  // juntam-se pela ordem das páginas, mesmo acabando por outra ordem.
  SubstituirPdftotext("echo curto");
  SubstituirPdftoppm(std::string(kUltimoArgumento) +
                     "for p in 01 02 03 04 05; do touch \"$ultimo-$p.pgm\"; done");
  // Page 2 sleeps past the deadline, page 4 fails with a message, and page 1 waits 0.3 s so that
  // later pages can finish first. In the script, exit 3 comes before the final echo, so page 4
  // prints no text.
  SubstituirTesseract(
      "case \"$1\" in *-02.pgm) sleep 30;; *-04.pgm) echo 'sem memória' >&2; exit 3;; "
      "*-01.pgm) sleep 0.3;; esac; echo \"$(basename \"$1\") lida\"");
  // 1.5 s leaves room for the 0.3 s of page 1 and stays far below the 30 s of page 2, so just the
  // page meant to time out does so.
  OpcoesFerramentas curtas{.prazo_ocr = std::chrono::milliseconds(1500)};
  auto t = ocrPDF(pasta_ / "x.pdf", curtas);
  ASSERT_TRUE(t) << t.error().mensagem;
  // Lost pages leave no gap or marker in the text; their numbers appear in the warnings alone.
  EXPECT_EQ(t->texto, "pag-01.pgm lida\n\npag-03.pgm lida\n\npag-05.pgm lida\n\n");
  EXPECT_EQ(t->avisos, (Lista{"Página 2 não lida por OCR: prazo excedido",
                              "Página 4 não lida por OCR: falhou (sem memória)"}));

  // Pelo Extrair, os avisos chegam ao registo do produto, depois da nota.
  ASSERT_TRUE(EscreverFicheiroAtomico(pasta_ / "ficha.txt", Juntar(LinhasFicha())));
  SubstituirTesseract("case \"$1\" in *-03.pgm) exit 1;; esac; cat '" +
                      (pasta_ / "ficha.txt").string() + "'");
  ResultadoExtracao r = Extrair(pasta_ / "x.pdf", curtas);
  ASSERT_FALSE(r.erro);
  EXPECT_EQ(r.extracao.TipoDocumento, "FDS");
  ASSERT_FALSE(r.extracao.Avisos.empty());
  // This script fails without writing to the error output, so the reason given is the exit status,
  // where page 4 above gave its own message.
  EXPECT_EQ(r.extracao.Avisos.back(), "Página 3 não lida por OCR: falhou (exit status 1)");
}

TEST_F(Ferramentas, AgendaLimitaOsReconhecimentosDoProcesso) {
  // Três fichas de quatro páginas ao mesmo tempo, com a agenda limitada a 2: o
  // substituto do tesseract conta quantos estão a correr quando arranca.
  const fs::path correr = pasta_ / "a-correr";
  const fs::path contagens = pasta_ / "contagens";
  fs::create_directories(correr);
  SubstituirPdftotext("echo curto");
  SubstituirPdftoppm(std::string(kUltimoArgumento) +
                     "for p in 1 2 3 4; do touch \"$ultimo-$p.pgm\"; done");
  // `$$` is the process number of the shell, different for each script running at the same time,
  // so every recognition has its own mark. It counts the marks, itself included, and then waits
  // 0.3 s to give the others time to overlap. The mark is removed before the script ends, so
  // finished ones are not counted.
  SubstituirTesseract("m='" + correr.string() + "'/$$; touch \"$m\"; ls '" + correr.string() +
                      "' | wc -l >> '" + contagens.string() + "'; sleep 0.3; rm \"$m\"; echo lida");
  AgendaOCR& agenda = AgendaOCR::Global();
  // The agenda is shared by the whole process, so the limit is saved here to be put back for the
  // tests that follow.
  const int antes = agenda.Limite();
  agenda.DefinirLimite(2);
  // Each position starts as an error, and each thread writes to its own position in a vector that
  // does not grow, so no lock is needed.
  std::vector<std::expected<TextoOCR, Erro>> resultados(3, std::unexpected(Erro("")));
  {
    // The inner block makes the jthreads join when the vector is destroyed. After it all results
    // are written and can be read without synchronisation.
    std::vector<std::jthread> fichas;
    for (int i = 0; i < 3; ++i) {
      fichas.emplace_back([&, i] { resultados[i] = ocrPDF(pasta_ / "x.pdf"); });
    }
  }
  // Restored before the assertions, because a failed ASSERT leaves the function and would keep the
  // limit at 2.
  agenda.DefinirLimite(antes);
  for (const auto& r : resultados) {
    ASSERT_TRUE(r) << r.error().mensagem;
    EXPECT_EQ(r->texto, "lida\n\nlida\n\nlida\n\nlida\n\n");
    EXPECT_TRUE(r->avisos.empty());
  }
  auto texto = LerFicheiro(contagens);
  ASSERT_TRUE(texto);
  int maximo = 0, linhas = 0;
  // Reads the number on each line, even if wc puts blanks before it. After a number the index
  // moves to just before the newline, so that the next step counts the line and does not read the
  // remaining digits as new numbers.
  for (std::size_t i = 0; i < texto->size(); ++i) {
    if ((*texto)[i] == '\n') {
      ++linhas;
    } else if ((*texto)[i] >= '0' && (*texto)[i] <= '9') {
      maximo = std::max(maximo, std::stoi(texto->substr(i)));
      i = texto->find('\n', i) - 1;
    }
  }
  // Three sheets of four pages give 12 recognitions and one line for each. Without this check, a
  // maximum of 2 could also come from scripts that did not run.
  EXPECT_EQ(linhas, 12);
  EXPECT_LE(maximo, 2);
}

TEST_F(Ferramentas, PaginaEnormeCortadaComAviso) {
  // Uma página de 2 m de lado desenhar-se-ia com 560 milhões de píxeis.
  PdftotextReal();
  PdftoppmReal();
  const fs::path dimensoes = pasta_ / "dimensoes";
  // A PGM file starts with text: the format, then width and height, then the largest grey value.
  // The second line of the first 20 bytes is therefore the size of the image that tesseract
  // receives.
  SubstituirTesseract("head -c 20 \"$1\" | head -n 2 | tail -n 1 >> '" + dimensoes.string() +
                      "'; echo lida");
  // 5670 points are 78.75 inches, or 23 625 pixels per side at 300 ppp. The square of that is the
  // 560 million mentioned above.
  ASSERT_TRUE(teste::EscreverPDFPaginas(pasta_ / "enorme.pdf", {{"."}, {"."}},
                                        {5670, 5670}));
  auto t = ocrPDF(pasta_ / "enorme.pdf");
  ASSERT_TRUE(t) << t.error().mensagem;
  EXPECT_EQ(
      t->avisos,
      (Lista{"Página 1 maior do que 5\u00A0100 píxeis a 300 ppp: OCR leu só a parte de cima à "
             "esquerda.",
             "Página 2 maior do que 5\u00A0100 píxeis a 300 ppp: OCR leu só a parte de cima à "
             "esquerda."}));
  auto lidas = LerFicheiro(dimensoes);
  ASSERT_TRUE(lidas);
  // Both images were cut to 5100 pixels per side before recognition. The two lines are equal, so
  // the order in which the pages finish does not matter.
  EXPECT_EQ(*lidas, "5100 5100\n5100 5100\n");
}

TEST_F(Ferramentas, ArgumentosEPastasThirdParty) {
  // Na pasta de trabalho: third_party com pdftotext e os dados do OCR.
  const fs::path w = pasta_ / "trabalho";
  const fs::path bin = w / "third_party/windows/poppler/Library/bin";
  fs::create_directories(bin);
  fs::create_directories(w / "third_party/tessdata");
  // The content is irrelevant because the substitute tesseract does not read it; the file just has
  // to exist for the folder to be taken as holding the data for Portuguese.
  std::ofstream(w / "third_party/tessdata/por.traineddata") << "x";
  const fs::path registo = pasta_ / "argumentos.txt";
  EscreverScript(bin / "pdftotext", "echo curto");
  // Records its arguments and then creates an image beside the requested prefix. Without the image
  // the sequence would stop before tesseract and its arguments would not be recorded.
  EscreverScript(bin / "pdftoppm", "echo pdftoppm \"$@\" >> '" + registo.string() + "'; " +
                                       kUltimoArgumento + "touch \"$ultimo-1.pgm\"");
  SubstituirTesseract("echo tesseract \"$@\" >> '" + registo.string() + "'");
  ASSERT_TRUE(teste::EscreverPDFTexto(pasta_ / "x.pdf", {"curto"}));
  const fs::path antes = fs::current_path();
  // The third_party folders are searched from the working directory, which belongs to the whole
  // process. It is changed just for these calls and put back before the first assertion, so that a
  // failure does not leave later tests in another folder.
  fs::current_path(w);
  auto caminho = PdftotextPath();
  auto r = ExtrairTextoOCR(pasta_ / "x.pdf");
  // Sem cópia possível (o ficheiro não existe), o renderizador recebe o caminho original.
  auto sem_copia = ExtrairTextoOCR(pasta_ / "nao-existe.pdf");
  fs::current_path(antes);

  ASSERT_TRUE(caminho);
  EXPECT_EQ(*caminho, (bin / "pdftotext").string());
  ASSERT_TRUE(r);
  auto argumentos = LerFicheiro(registo);
  ASSERT_TRUE(argumentos);
  // As pastas temporárias mudam: troca-se o caminho por <tmp>.
  std::string texto = *argumentos;
  const std::string pasta_ocr = (tmp_ / "kaldro-ocr-").string();
  // Each temporary folder has a suffix of 6 characters that changes on every run, hence the + 6.
  // The replacement no longer contains the prefix searched for, so the loop ends.
  for (std::size_t p; (p = texto.find(pasta_ocr)) != std::string::npos;) {
    texto.replace(p, pasta_ocr.size() + 6, "<tmp>");
  }
  // Pins the command lines whole and in order: conversion and then recognition, twice. The first
  // run converts the copy doc.pdf in the temporary folder, and the second gets the original path
  // because there was nothing to copy.
  EXPECT_EQ(texto,
            "pdftoppm -r 300 -gray -W 5100 -H 5100 -f 1 -l 15 <tmp>/doc.pdf <tmp>/pag\n"
            "tesseract <tmp>/pag-1.pgm - -l por+eng --psm 4 --tessdata-dir " +
                (w / "third_party/tessdata").string() + "\n" +
            "pdftoppm -r 300 -gray -W 5100 -H 5100 -f 1 -l 15 " + (pasta_ / "nao-existe.pdf").string() +
            " <tmp>/pag\n"
            "tesseract <tmp>/pag-1.pgm - -l por+eng --psm 4 --tessdata-dir " +
                (w / "third_party/tessdata").string() + "\n");
  ASSERT_TRUE(sem_copia);
}

TEST_F(Ferramentas, SegundaTentativaPorOCR) {
  // Camada de texto longa mas em símbolos, como a de fontes sem tabela de caracteres.
  std::string simbolos;
  // Forty times 10 characters make 400, above the 200 bytes that avoid the first OCR. The text
  // must therefore be judged unreadable by its content for the second attempt to happen.
  for (int i = 0; i < 40; ++i) {
    simbolos += "#$%& ]]^^ ";
  }
  // A washing machine manual whose headings imitate the first six sections of a sheet. It is
  // readable and has structure, so it tests that sections alone lead to an OCR but not to a
  // classification as FDS.
  const std::string seis_seccoes =
      "Manual de instruções da máquina de lavar com o programa de secagem\n"
      "1 Identificação da máquina e do fabricante\n2 Perigos de utilização da máquina\n"
      "3 Componentes fornecidos com a máquina\n4 Primeiros passos de utilização\n"
      "5 Risco de incêndio e cuidados com a ligação elétrica\n"
      "6 Fugas de água e derrame do detergente\n"
      "Para mais informações contactar o serviço de apoio ao cliente da marca.\n";
  ASSERT_TRUE(EscreverFicheiroAtomico(pasta_ / "simbolos.txt", simbolos));
  ASSERT_TRUE(EscreverFicheiroAtomico(pasta_ / "seis.txt", seis_seccoes));
  ASSERT_TRUE(EscreverFicheiroAtomico(pasta_ / "ficha.txt", Juntar(LinhasFicha())));
  SubstituirPdftoppm(std::string(kUltimoArgumento) + "touch \"$ultimo-1.pgm\"");
  auto cat = [&](const std::string& nome) { return "cat '" + (pasta_ / nome).string() + "'"; };
  const std::string ilegivel =
      "Texto do PDF ilegível — tentado OCR sem confirmação de FDS; verificar o documento "
      "manualmente.";

  struct Caso {
    std::string camada, ocr;
    std::string tipo, motivo, primeiro_aviso, ultimo_aviso;
  };
  // The three outcomes are an OCR that recovers the sheet and replaces the damaged text, one that
  // does not help and leaves the advice to check by hand, and one that confirms nothing about a
  // readable text, which gets no such advice.
  const Caso casos[] = {
      {"simbolos.txt", "ficha.txt", "FDS",
       "título de FDS + referência ao REACH + 16 secções regulamentares + frases H + números CAS",
       "Camada de texto do PDF danificada (codificação de fontes) — texto recuperado por OCR; "
       "rever os valores extraídos.",
       "Camada de texto do PDF danificada (codificação de fontes) — texto recuperado por OCR; "
       "rever os valores extraídos."},
      {"simbolos.txt", "simbolos.txt", "Outro",
       "camada de texto danificada (copy-paste em símbolos) e OCR não confirmou FDS",
       "Não foi possível dividir o documento em secções — extração feita sobre o texto integral "
       "(rever manualmente).",
       ilegivel},
      // Legível e com 6 secções mas sem outros indícios: tenta o OCR, que não
      // confirma, e o registo fica como estava.
      {"seis.txt", "seis.txt", "Outro", "indícios insuficientes: 6 secções regulamentares",
       "Nome comercial não identificado na secção 1 — usado o nome do ficheiro.",
       "Secção 2 não encontrada — classificação CLP em falta."},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.camada + " / " + caso.ocr);
    // The mark from the previous case would otherwise make the check below pass without any OCR.
    fs::remove(pasta_ / "ocr-correu");
    SubstituirPdftotext(cat(caso.camada));
    SubstituirTesseract(Marca("ocr-correu") + "; " + cat(caso.ocr));
    ResultadoExtracao r = Extrair(pasta_ / "x.pdf");
    ASSERT_FALSE(r.erro);
    EXPECT_TRUE(Marcado("ocr-correu"));
    EXPECT_EQ(r.extracao.TipoDocumento, caso.tipo);
    EXPECT_EQ(r.extracao.TipoMotivo, caso.motivo);
    ASSERT_FALSE(r.extracao.Avisos.empty());
    // Just the first and last warnings are compared. In the first case both are the same text,
    // which shows that no leftover warning about the damaged layer surrounds it.
    EXPECT_EQ(r.extracao.Avisos.front(), caso.primeiro_aviso);
    EXPECT_EQ(r.extracao.Avisos.back(), caso.ultimo_aviso);
  }
}

TEST(SortStrings, OrdemDeBytes) {
  // In byte order capitals come before small letters, and `.` comes before `0`, so pag-1 precedes
  // pag-10. Names padded with zeros, such as pag-01 and pag-02, come out in page order.
  Lista l = {"pag-10.png", "pag-02.png", "pag-01.png", "Pag-99.png", "pag-1.png"};
  sortStrings(l);
  EXPECT_EQ(l, (Lista{"Pag-99.png", "pag-01.png", "pag-02.png", "pag-1.png", "pag-10.png"}));
}

}  // namespace
}  // namespace kaldro::fds
