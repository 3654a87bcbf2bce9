// O texto de um PDF pelos programas externos (ocr.h): a camada de texto pelo
// pdftotext, o OCR página a página pelo pdftoppm e pelo tesseract reais, e
// substitutos pequenos (scripts) para os prazos e as falhas.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "apoio/pdf.h"
#include "apoio/sistema.h"
#include "fds/agenda_ocr.h"
#include "fds/disposicao.h"
#include "fds/extracao.h"
#include "fds/ferramentas.h"
#include "fds/ocr.h"
#include "plataforma/ficheiros.h"
#include "plataforma/processo.h"

namespace kaldro::fds {
namespace {

TEST_F(Ferramentas, MaisDeQuinzePaginasLeSoAsPrimeiras) {
  PdftotextReal();
  PdftoppmReal();
  // O substituto do tesseract devolve o nome da imagem: mostra a ordem e o limite.
  SubstituirTesseract("basename \"$1\"");
  struct Caso {
    int paginas;
    std::string nota;
  };
  for (const Caso& caso : {Caso{16, "OCR limitado às primeiras 15 páginas"}, Caso{14, ""}}) {
    SCOPED_TRACE(caso.paginas);
    // Páginas pequenas: rápidas de desenhar a 300 ppp.
    std::vector<Lista> paginas(caso.paginas, Lista{"."});
    const fs::path pdf = pasta_ / ("p" + std::to_string(caso.paginas) + ".pdf");
    ASSERT_TRUE(teste::EscreverPDFPaginas(pdf, paginas, {72, 72}));
    auto t = ocrPDF(pdf);
    ASSERT_TRUE(t) << t.error().mensagem;
    EXPECT_EQ(t->nota, caso.nota);
    std::string esperado;
    for (int p = 1; p <= std::min(caso.paginas, 15); ++p) {
      char nome[16];
      std::snprintf(nome, sizeof nome, "pag-%02d.pgm\n\f", p);
      esperado += nome;
    }
    EXPECT_EQ(t->texto, esperado);
  }
}

TEST_F(Ferramentas, OCREmParaleloDaOMesmoTextoQueOPNGSequencial) {
  // A mesma ficha digitalizada em duas páginas: o texto do OCR em PGM e em
  // paralelo é, página a página e pela mesma ordem, o do desenho em PNG com
  // uma página de cada vez, com as palavras do tsv dispostas em linhas.
  PdftotextReal();
  PdftoppmReal();
  Lista linhas = LinhasFicha();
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
  auto render =
      plataforma::Executar({"pdftoppm", "-r", "300", "-gray", "-png", "-f", "1", "-l", "15",
                            (pasta_ / "digitalizada.pdf").string(), (png / "pag").string()});
  ASSERT_TRUE(render && render->codigo == 0);
  std::string sequencial;
  for (const char* imagem : {"pag-1.png", "pag-2.png"}) {
    auto ocr = plataforma::Executar(
        {"tesseract", (png / imagem).string(), "-", "-l", "por+eng", "--psm", "4", "tsv"},
        {.ambiente = {"OMP_THREAD_LIMIT=1"}});
    ASSERT_TRUE(ocr && ocr->codigo == 0) << imagem;
    std::string pagina = DisporTexto(LerPalavrasTSV(ocr->saida));
    ASSERT_TRUE(pagina.ends_with('\f'));
    sequencial += pagina;
  }
  EXPECT_NE(sequencial.find("Acetona"), std::string::npos);
  EXPECT_NE(sequencial.find("SECÇÃO 16"), std::string::npos);
  EXPECT_EQ(novo->texto, sequencial);
}

TEST_F(Ferramentas, FolhasDeLadoEDeDuasPaginasLidasDireitas) {
  // A ficha como um scanner a deixa quando a folha entra de lado ou de pernas
  // para o ar, ou com duas páginas lado a lado numa folha deitada: o OCR lê-a
  // direita, com as secções pela ordem e os valores das duas páginas.
  PdftotextReal();
  PdftoppmReal();
  Lista linhas = LinhasFicha();
  std::vector<Lista> paginas = {Lista(linhas.begin(), linhas.begin() + 18),
                                Lista(linhas.begin() + 18, linhas.end())};
  ASSERT_TRUE(teste::EscreverPDFPaginas(pasta_ / "ficha.pdf", paginas));
  struct Caso {
    std::string nome;
    teste::Digitalizacao modo;
  };
  const Caso casos[] = {
      {"de lado, 90°", {.dpi = 200, .rotacao = 90}},
      {"de lado, 270°", {.dpi = 200, .rotacao = 270}},
      {"de pernas para o ar", {.dpi = 200, .rotacao = 180}},
      {"duas por folha", {.dpi = 200, .duas_por_folha = true}},
      {"duas por folha, de lado", {.dpi = 200, .rotacao = 90, .duas_por_folha = true}},
      {"duas por folha, de pernas para o ar", {.dpi = 200, .rotacao = 180, .duas_por_folha = true}},
  };
  OpcoesFerramentas largas;
  largas.prazo_ocr = std::chrono::minutes(5);
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    auto d = teste::DigitalizarPDF(pasta_ / "ficha.pdf", pasta_ / "digitalizada.pdf", caso.modo);
    ASSERT_TRUE(d) << d.error().mensagem;
    auto t = ocrPDF(pasta_ / "digitalizada.pdf", largas);
    ASSERT_TRUE(t) << t.error().mensagem;
    EXPECT_TRUE(t->avisos.empty());
    std::size_t onde = 0;
    for (int n = 1; n <= 16; ++n) {
      const std::string titulo = "\nSECÇÃO " + std::to_string(n) + ":";
      onde = t->texto.find(titulo, onde);
      ASSERT_NE(onde, std::string::npos) << titulo << " em\n" << t->texto;
    }
    const Extracao e = ExtrairDeTexto("digitalizada", t->texto);
    EXPECT_EQ(e.TipoDocumento, TipoDeDocumento::kFDS) << e.TipoMotivo;
    EXPECT_EQ(e.NomeComercial, "Acetona Técnica");
    EXPECT_EQ(e.FrasesH, (Lista{"H225", "H319", "H336"}));
    EXPECT_EQ(e.CASProduto, "67-64-1");
    EXPECT_EQ(e.PontoEbulicao, 56);
  }
}

// A secção 9 de uma ficha inventada numa tabela larga de linhas apertadas:
// o rótulo à esquerda e o valor longe, à direita.
std::vector<teste::TextoEm> TabelaPropriedades() {
  const std::pair<const char*, const char*> linhas[] = {
      {"SECÇÃO 1: Identificação da substância e da empresa", ""},
      {"Nome comercial", "Verniz Marítimo VM-12"},
      {"SECÇÃO 2: Identificação dos perigos", ""},
      {"Flam. Liq. 3", "H226"},
      {"SECÇÃO 9: Propriedades físicas e químicas", ""},
      {"Estado físico", "Líquido"},
      {"Cor", "Âmbar"},
      {"pH", "Não aplicável"},
      {"Ponto de fusão", "-48 °C"},
      {"Ponto de ebulição", "151 °C"},
      {"Ponto de inflamação", "42 °C"},
      {"Pressão de vapor", "0,7 kPa"},
      {"Densidade relativa", "0,93"},
      {"Viscosidade", "75 mPa.s"},
      {"SECÇÃO 10: Estabilidade e reatividade", ""},
  };
  std::vector<teste::TextoEm> pagina;
  double y = 60;
  for (const auto& [rotulo, valor] : linhas) {
    pagina.push_back({.x = 50, .y = y, .texto = rotulo, .tamanho = 11});
    if (*valor != '\0') {
      pagina.push_back({.x = 400, .y = y, .texto = valor, .tamanho = 11});
    }
    y += 14;
  }
  return pagina;
}

TEST_F(Ferramentas, FolhaTortaLidaPelasLinhasDaFolha) {
  // Uma folha que entrou torta no scanner: a dois graus, o valor da direita
  // fica à altura da linha de baixo do seu rótulo, e cada propriedade lia-se
  // com o valor da seguinte (o ponto de ebulição com o de inflamação).
  PdftotextReal();
  PdftoppmReal();
  ASSERT_TRUE(teste::EscreverPDFPosicionado(pasta_ / "ficha.pdf", {TabelaPropriedades()}));
  OpcoesFerramentas largas;
  largas.prazo_ocr = std::chrono::minutes(5);
  for (double graus : {0.0, 2.0, -1.5}) {
    SCOPED_TRACE(graus);
    auto d = teste::DigitalizarPDF(pasta_ / "ficha.pdf", pasta_ / "digitalizada.pdf",
                                   {.dpi = 200, .inclinacao = graus});
    ASSERT_TRUE(d) << d.error().mensagem;
    auto t = ocrPDF(pasta_ / "digitalizada.pdf", largas);
    ASSERT_TRUE(t) << t.error().mensagem;
    const Extracao e = ExtrairDeTexto("digitalizada", t->texto);
    EXPECT_EQ(e.EstadoFisico, "Líquido") << t->texto;
    EXPECT_EQ(e.PontoEbulicao, 151);
    EXPECT_EQ(e.PontoInflamacao, 42);
    EXPECT_EQ(e.Densidade, 0.93);
  }
}

TEST_F(Ferramentas, OrientacaoSoQuandoAPaginaNaoEstaDireita) {
  // Uma página direita é lida uma só vez, sem perguntar a orientação; uma de
  // lado pergunta-a antes de a ler, uma de pernas para o ar depois da leitura
  // duvidosa. Sem orientação decidida (o OSD falha), é lida como está.
  PdftotextReal();
  PdftoppmReal();
  const fs::path corridas = pasta_ / "corridas";
  auto tesseract = [&](const std::string& antes) {
    SubstituirTesseract("for a; do [ \"$antes\" = -l ] && echo \"$a\" >> '" + corridas.string() +
                        "'; antes=$a; done; " + antes + "exec /usr/bin/tesseract \"$@\"");
  };
  struct Caso {
    std::string nome;
    int rotacao;
    std::string antes;  // o que o substituto faz antes do tesseract real
    std::string corridas;
    bool direita;
  };
  const std::string osd_falha = "case \"$*\" in *'-l osd'*) exit 1;; esac; ";
  const Caso casos[] = {
      {"direita", 0, "", "por+eng\n", true},
      {"de lado", 90, "", "osd\npor+eng\n", true},
      {"de pernas para o ar", 180, "", "por+eng\nosd\npor+eng\n", true},
      {"de lado, sem orientação", 90, osd_falha, "osd\npor+eng\n", false},
  };
  OpcoesFerramentas largas;
  largas.prazo_ocr = std::chrono::minutes(5);
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    fs::remove(corridas);
    tesseract(caso.antes);
    ASSERT_TRUE(teste::EscreverPDFTexto(pasta_ / "ficha.pdf", LinhasFicha()));
    auto d = teste::DigitalizarPDF(pasta_ / "ficha.pdf", pasta_ / "digitalizada.pdf",
                                   {.dpi = 200, .rotacao = caso.rotacao});
    ASSERT_TRUE(d) << d.error().mensagem;
    auto t = ocrPDF(pasta_ / "digitalizada.pdf", largas);
    ASSERT_TRUE(t) << t.error().mensagem;
    EXPECT_TRUE(t->avisos.empty());
    EXPECT_EQ(plataforma::LerFicheiro(corridas).value_or(""), caso.corridas);
    EXPECT_EQ(t->texto.find("Nome comercial: Acetona Técnica") != std::string::npos, caso.direita)
        << t->texto;
  }
}

TEST_F(Ferramentas, SoFicheirosRegularesEPdftotextComPrazo) {
  // Um FIFO com nome de PDF não prende a extração: nem chega ao pdftotext.
  PdftotextReal();
  ASSERT_TRUE(teste::CriarFifo(pasta_ / "pipe.pdf"));
  ASSERT_TRUE(fs::create_directory(pasta_ / "pasta.pdf"));
  for (const std::string nome : {"pipe.pdf", "pasta.pdf"}) {
    ResultadoExtracao r = Extrair(pasta_ / nome);
    ASSERT_TRUE(r.erro);
    EXPECT_EQ(r.erro->mensagem,
              "\"" + nome + "\" não é um ficheiro normal — só se leem ficheiros PDF");
    EXPECT_EQ(r.extracao.FalhaLeitura, r.erro->mensagem);
  }

  // Um pdftotext parado é morto no prazo e a falha diz porquê.
  SubstituirPdftotext("sleep 30");
  OpcoesFerramentas curtas{.prazo_texto = std::chrono::milliseconds(300)};
  auto inicio = std::chrono::steady_clock::now();
  auto r = ExtrairTextoOCR(pasta_ / "x.pdf", curtas);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().mensagem, "pdftotext excedeu 120 s — PDF danificado ou demasiado complexo?");
  EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(10));
}

TEST_F(Ferramentas, FalhasDoPdftotext) {
  // Saída de erros maior do que 200 bytes: só os primeiros 200.
  SubstituirPdftotext("printf '%0300d' 0 | tr 0 x >&2; exit 1");
  auto r = ExtrairTextoOCR(pasta_ / "x.pdf");
  ASSERT_FALSE(r);
  const std::string falha_desconhecida =
      "Não foi possível ler o PDF (o pdftotext terminou com o código 1) — o ficheiro pode estar "
      "danificado ou protegido";
  EXPECT_EQ(r.error().mensagem, falha_desconhecida);

  // Sem saída de erros: o texto da falha.
  SubstituirPdftotext("exit 4");
  r = ExtrairTextoOCR(pasta_ / "x.pdf");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().mensagem,
            "Não foi possível ler o PDF (o pdftotext terminou com o código 4) — o ficheiro pode "
            "estar danificado ou protegido");

  // KALDRO_PDFTOTEXT é usado mesmo apontando para nada.
  ::setenv("KALDRO_PDFTOTEXT", (pasta_ / "nao-existe").c_str(), 1);
  r = ExtrairTextoOCR(pasta_ / "x.pdf");
  ASSERT_FALSE(r);
  EXPECT_TRUE(
      r.error().mensagem.starts_with("Não foi possível ler o PDF: o pdftotext não arrancou ("))
      << r.error().mensagem;
  EXPECT_NE(r.error().mensagem.find("nao-existe"), std::string::npos) << r.error().mensagem;

  ::unsetenv("KALDRO_PDFTOTEXT");
  ::setenv("PATH", substitutos_.c_str(), 1);
  fs::remove(substitutos_ / "pdftotext");
  auto caminho = PdftotextPath();
  ASSERT_FALSE(caminho);
  EXPECT_EQ(caminho.error().mensagem,
            "pdftotext não encontrado: defina KALDRO_PDFTOTEXT ou coloque o poppler em "
            "third_party/windows/poppler");
  EXPECT_EQ(Extrair(pasta_ / "x.pdf").erro->mensagem, caminho.error().mensagem);
}

// A procura dos programas fica de uma leitura para a outra, mas não além de um
// programa que saiu do sítio: o seguinte no PATH toma o lugar dele.
TEST_F(Ferramentas, ProgramaRetiradoProcuraDeNovo) {
  const fs::path outra = pasta_ / "outra";
  fs::create_directories(outra);
  EscreverScript(substitutos_ / "pdftotext", "exit 0");
  EscreverScript(outra / "pdftotext", "exit 0");
  ::setenv("PATH", (substitutos_.string() + ":" + outra.string() + ":/usr/bin:/bin").c_str(), 1);
  auto primeiro = PdftotextPath();
  ASSERT_TRUE(primeiro);
  EXPECT_EQ(*primeiro, (substitutos_ / "pdftotext").string());
  EXPECT_EQ(PdftotextPath(), primeiro);

  fs::remove(substitutos_ / "pdftotext");
  auto depois = PdftotextPath();
  ASSERT_TRUE(depois);
  EXPECT_EQ(*depois, (outra / "pdftotext").string());
}

TEST_F(Ferramentas, LimiarDaCamadaDeTexto) {
  SubstituirPdftoppm(Marca("pdftoppm-correu") + "; echo avaria; exit 1");
  SubstituirTesseract("exit 1");
  // 200 bytes depois de aparar: aceite sem OCR; 199: tenta OCR.
  PdftotextComTexto("  " + std::string(200, '0') + " \n");
  auto r = ExtrairTextoOCR(pasta_ / "x.pdf");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->nota, "");
  EXPECT_FALSE(Marcado("pdftoppm-correu"));

  PdftotextComTexto("  " + std::string(199, '0') + " \n");
  r = ExtrairTextoOCR(pasta_ / "x.pdf");
  ASSERT_TRUE(r);
  EXPECT_TRUE(Marcado("pdftoppm-correu"));
  EXPECT_FALSE(r->de_ocr);
  EXPECT_EQ(r->texto, std::string(199, '0') + "\n\f");
  EXPECT_EQ(r->nota,
            "OCR falhou: a conversão das páginas em imagem falhou (o pdftoppm terminou com o "
            "código 1)");
}

TEST_F(Ferramentas, FalhasDoOCRViramNotas) {
  PdftotextComTexto("curto\n");
  const std::string gera_imagens =
      std::string(kUltimoArgumento) + "touch \"$ultimo-2.pgm\" \"$ultimo-1.pgm\" \"$ultimo-x.txt\"";
  struct Caso {
    std::string pdftoppm, tesseract, nota;
  };
  const Caso casos[] = {
      {"exit 0", "exit 0", "OCR falhou: pdftoppm não gerou imagens"},
      {"echo saída; echo erro >&2; exit 2", "exit 0",
       "OCR falhou: a conversão das páginas em imagem falhou (o pdftoppm terminou com o "
       "código 2)"},
      // Só espaços em todas as páginas.
      {gera_imagens, "printf '   \\n\\n'", "OCR sem texto utilizável"},
      // Todas as páginas falham: é a falha do OCR, com a primeira página nomeada.
      {gera_imagens, "echo avaria >&2; exit 1",
       "OCR falhou: nenhuma das 2 páginas foi lida (página 1: o tesseract terminou com o "
       "código 1)"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nota);
    SubstituirPdftoppm(caso.pdftoppm);
    SubstituirTesseract(caso.tesseract);
    auto r = ExtrairTextoOCR(pasta_ / "x.pdf");
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->de_ocr);
    EXPECT_EQ(r->texto, "curto\n\f");
    EXPECT_EQ(r->nota, caso.nota);
  }

  // Sem pdftoppm ao lado nem no PATH.
  fs::remove(substitutos_ / "pdftoppm");
  ::setenv("PATH", (pasta_ / "vazia").c_str(), 1);
  auto r = ExtrairTextoOCR(pasta_ / "x.pdf");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->nota, "OCR falhou: pdftoppm não encontrado (OCR indisponível)");
}

TEST_F(Ferramentas, PrazosMatamOsProgramasParados) {
  PdftotextComTexto("curto\n");
  SubstituirTesseract("exit 0");
  SubstituirPdftoppm("sleep 30");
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
  // juntam-se pela ordem das páginas, mesmo acabando por outra ordem. Cada
  // página acaba em "\f", a perdida também, para que as seguintes guardem o
  // seu número.
  PdftotextComTexto("curto\n");
  SubstituirPdftoppm(std::string(kUltimoArgumento) +
                     "for p in 01 02 03 04 05; do touch \"$ultimo-$p.pgm\"; done");
  SubstituirTesseract(
      "case \"$1\" in *-02.pgm) sleep 30;; *-04.pgm) echo 'sem memória' >&2; exit 3;; "
      "*-01.pgm) sleep 0.3;; esac; echo \"$(basename \"$1\") lida\"");
  OpcoesFerramentas curtas{.prazo_ocr = std::chrono::milliseconds(1500)};
  auto t = ocrPDF(pasta_ / "x.pdf", curtas);
  ASSERT_TRUE(t) << t.error().mensagem;
  EXPECT_EQ(t->texto, "pag-01.pgm lida\n\f\fpag-03.pgm lida\n\f\fpag-05.pgm lida\n\f");
  EXPECT_EQ(t->avisos, (Lista{"Página 2 não lida por OCR: prazo excedido",
                              "Página 4 não lida por OCR: o tesseract terminou com o código 3"}));

  // Pelo Extrair, os avisos chegam ao registo do produto, depois da nota.
  ASSERT_TRUE(plataforma::EscreverFicheiroAtomico(pasta_ / "ficha.txt", Juntar(LinhasFicha())));
  SubstituirTesseract("case \"$1\" in *-03.pgm) exit 1;; esac; cat '" +
                      (pasta_ / "ficha.txt").string() + "'");
  ResultadoExtracao r = Extrair(pasta_ / "x.pdf", curtas);
  ASSERT_FALSE(r.erro);
  EXPECT_EQ(r.extracao.TipoDocumento, TipoDeDocumento::kFDS);
  ASSERT_FALSE(r.extracao.Avisos.empty());
  EXPECT_EQ(r.extracao.Avisos.back(),
            "Página 3 não lida por OCR: o tesseract terminou com o código 1");
}

TEST_F(Ferramentas, AgendaLimitaOsReconhecimentosDoProcesso) {
  // Três fichas de quatro páginas ao mesmo tempo, com a agenda limitada a 2: o
  // substituto do tesseract conta quantos estão a correr quando arranca.
  const fs::path correr = pasta_ / "a-correr";
  const fs::path contagens = pasta_ / "contagens";
  fs::create_directories(correr);
  PdftotextComTexto("curto\n");
  SubstituirPdftoppm(std::string(kUltimoArgumento) +
                     "for p in 1 2 3 4; do touch \"$ultimo-$p.pgm\"; done");
  SubstituirTesseract("m='" + correr.string() + "'/$$; touch \"$m\"; ls '" + correr.string() +
                      "' | wc -l >> '" + contagens.string() + "'; sleep 0.3; rm \"$m\"; echo lida");
  AgendaOCR& agenda = AgendaOCR::Global();
  const int antes = agenda.Limite();
  agenda.DefinirLimite(2);
  std::vector<std::expected<TextoOCR, Erro>> resultados(3, std::unexpected(Erro::Sistema("")));
  {
    std::vector<std::jthread> fichas;
    for (int i = 0; i < 3; ++i) {
      fichas.emplace_back([&, i] { resultados[i] = ocrPDF(pasta_ / "x.pdf"); });
    }
  }
  agenda.DefinirLimite(antes);
  for (const auto& r : resultados) {
    ASSERT_TRUE(r) << r.error().mensagem;
    EXPECT_EQ(r->texto, "lida\n\flida\n\flida\n\flida\n\f");
    EXPECT_TRUE(r->avisos.empty());
  }
  auto texto = plataforma::LerFicheiro(contagens);
  ASSERT_TRUE(texto);
  int maximo = 0, linhas = 0;
  for (std::size_t i = 0; i < texto->size(); ++i) {
    if ((*texto)[i] == '\n') {
      ++linhas;
    } else if ((*texto)[i] >= '0' && (*texto)[i] <= '9') {
      maximo = std::max(maximo, std::stoi(texto->substr(i)));
      i = texto->find('\n', i) - 1;
    }
  }
  EXPECT_EQ(linhas, 12);
  EXPECT_LE(maximo, 2);
}

TEST_F(Ferramentas, PaginaEnormeCortadaComAviso) {
  // Uma página de 2 m de lado desenhar-se-ia com 560 milhões de píxeis.
  PdftotextReal();
  PdftoppmReal();
  const fs::path dimensoes = pasta_ / "dimensoes";
  SubstituirTesseract("head -c 20 \"$1\" | head -n 2 | tail -n 1 >> '" + dimensoes.string() +
                      "'; echo lida");
  ASSERT_TRUE(teste::EscreverPDFPaginas(pasta_ / "enorme.pdf", {{"."}, {"."}}, {5670, 5670}));
  // Duas folhas Letter deitadas lado a lado (17 × 11 polegadas) medem
  // exatamente o lado máximo: lêem-se inteiras, sem aviso.
  ASSERT_TRUE(teste::EscreverPDFPaginas(pasta_ / "duas_letter.pdf", {{"."}}, {1224, 792}));
  auto justa = ocrPDF(pasta_ / "duas_letter.pdf");
  ASSERT_TRUE(justa) << justa.error().mensagem;
  EXPECT_TRUE(justa->avisos.empty()) << justa->avisos.front();
  auto t = ocrPDF(pasta_ / "enorme.pdf");
  ASSERT_TRUE(t) << t.error().mensagem;
  EXPECT_EQ(
      t->avisos,
      (Lista{"Página 1 maior do que 5\u00A0100 píxeis a 300 ppp: OCR leu só a parte de cima à "
             "esquerda.",
             "Página 2 maior do que 5\u00A0100 píxeis a 300 ppp: OCR leu só a parte de cima à "
             "esquerda."}));
  auto lidas = plataforma::LerFicheiro(dimensoes);
  ASSERT_TRUE(lidas);
  EXPECT_EQ(*lidas, "5100 3300\n5101 5101\n5101 5101\n");
}

TEST_F(Ferramentas, ArgumentosEPastasThirdParty) {
  // Na pasta de trabalho: third_party com pdftotext e os dados do OCR.
  const fs::path w = pasta_ / "trabalho";
  const fs::path bin = w / "third_party/windows/poppler/Library/bin";
  fs::create_directories(bin);
  fs::create_directories(w / "third_party/tessdata");
  std::ofstream(w / "third_party/tessdata/por.traineddata") << "x";
  const fs::path registo = pasta_ / "argumentos.txt";
  EscreverScript(bin / "pdftotext", "echo curto");
  EscreverScript(bin / "pdftoppm", "echo pdftoppm \"$@\" >> '" + registo.string() + "'; " +
                                       kUltimoArgumento + "touch \"$ultimo-1.pgm\"");
  SubstituirTesseract("echo tesseract \"$@\" em \"$(pwd)\" >> '" + registo.string() + "'");
  ASSERT_TRUE(teste::EscreverPDFTexto(pasta_ / "x.pdf", {"curto"}));
  const fs::path antes = fs::current_path();
  fs::current_path(w);
  auto caminho = PdftotextPath();
  auto r = ExtrairTextoOCR(pasta_ / "x.pdf");
  // Sem cópia possível (o ficheiro não existe), o renderizador recebe o caminho original.
  auto sem_copia = ExtrairTextoOCR(pasta_ / "nao-existe.pdf");
  fs::current_path(antes);

  ASSERT_TRUE(caminho);
  EXPECT_EQ(*caminho, (bin / "pdftotext").string());
  ASSERT_TRUE(r);
  auto argumentos = plataforma::LerFicheiro(registo);
  ASSERT_TRUE(argumentos);
  // As pastas temporárias mudam: troca-se o caminho por <tmp>.
  std::string texto = *argumentos;
  // O texto e as palavras com a confiança numa só saída.
  const std::string kSaidas = " -c tessedit_create_txt=1 -c tessedit_create_tsv=1";
  const std::string pasta_ocr = (tmp_ / "kaldro-ocr-").string();
  for (std::size_t p; (p = texto.find(pasta_ocr)) != std::string::npos;) {
    texto.replace(p, pasta_ocr.size() + 6, "<tmp>");
  }
  // O tesseract corre na pasta das imagens e recebe a imagem pelo nome.
  EXPECT_EQ(texto,
            "pdftoppm -r 300 -gray -W 5101 -H 5101 -f 1 -l 15 <tmp>/doc.pdf <tmp>/pag\n"
            "tesseract pag-1.pgm - -l por+eng --psm 4 --tessdata-dir " +
                (w / "third_party/tessdata").string() + kSaidas + " em <tmp>\n" +
                "pdftoppm -r 300 -gray -W 5101 -H 5101 -f 1 -l 15 " +
                (pasta_ / "nao-existe.pdf").string() +
                " <tmp>/pag\n"
                "tesseract pag-1.pgm - -l por+eng --psm 4 --tessdata-dir " +
                (w / "third_party/tessdata").string() + kSaidas + " em <tmp>\n");
  ASSERT_TRUE(sem_copia);
}

TEST(SortStrings, OrdemDeBytes) {
  Lista l = {"pag-10.png", "pag-02.png", "pag-01.png", "Pag-99.png", "pag-1.png"};
  sortStrings(l);
  EXPECT_EQ(l, (Lista{"Pag-99.png", "pag-01.png", "pag-02.png", "pag-1.png", "pag-10.png"}));
}

}  // namespace
}  // namespace kaldro::fds
