// A extração de uma FDS (extracao.h) com os programas externos reais: a camada
// de texto, o OCR quando ela falta ou é curta, e as notas que a extração deixa.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "apoio/pdf.h"
#include "fds/agenda_ocr.h"
#include "fds/extracao.h"
#include "fds/ferramentas.h"
#include "fds/ocr.h"
#include "plataforma/ficheiros.h"

namespace kaldro::fds {
namespace {

TEST_F(Ferramentas, FichaNormalPelaCamadaDeTextoSemOCR) {
  PdftotextReal();
  SubstituirPdftoppm(Marca("pdftoppm-correu") + "; exit 1");
  ASSERT_TRUE(teste::EscreverPDFTexto(pasta_ / "acetona.pdf", LinhasFicha()));
  ResultadoExtracao r = Extrair(pasta_ / "acetona.pdf");
  ASSERT_FALSE(r.erro);
  const Extracao& e = r.extracao;
  EXPECT_EQ(e.TipoDocumento, TipoDeDocumento::kFDS);
  EXPECT_EQ(e.TipoMotivo,
            "título de FDS + referência ao REACH + 16 secções regulamentares + frases H + "
            "números CAS");
  EXPECT_EQ(e.NomeComercial, "Acetona Técnica");
  EXPECT_EQ(e.FrasesH, (Lista{"H225", "H319", "H336"}));
  EXPECT_EQ(e.CASProduto, "67-64-1");
  EXPECT_EQ(e.MencaoSeveso, "Decreto-Lei n.º 150/2015: categoria P5c");
  EXPECT_TRUE(e.Avisos.empty());
  EXPECT_FALSE(Marcado("pdftoppm-correu"));
}

// A ficha comum com a composição como tabela, cada célula na sua coluna: o
// teor na coluna "Conc. [%]" sem "%" nas células (um número sozinho, um
// intervalo partido em duas linhas), o número CE por baixo do CAS, uma mistura
// que lista um só componente perigoso, e o código de catálogo do rodapé.
std::vector<std::vector<teste::TextoEm>> FichaEmColunas() {
  const std::vector<std::vector<std::string>> tabela = {
      {"Nome", "N.º CAS /", "Classificação", "Conc. [%]"},
      {"", "N.º CE"},
      {"Acetona", "67-64-1", "Flam. Liq. 2, H225", "9,8"},
      {"", "200-662-2", "Eye Irrit. 2, H319"},
      {"Ácidos gordos, sais de", "67701-09-1", "Skin Irrit. 2, H315", ">= 40 – <="},
      {"potássio", "", "Eye Irrit. 2, H319", "50"},
  };
  const double colunas[] = {50, 190, 280, 440};
  std::vector<std::vector<teste::TextoEm>> paginas(1);
  double y = 40;
  auto escrever = [&](std::vector<std::string> celulas) {
    if (y > 800) {
      paginas.emplace_back();
      y = 40;
    }
    for (std::size_t k = 0; k < celulas.size(); ++k) {
      if (!celulas[k].empty()) {
        paginas.back().push_back({colunas[k], y, celulas[k]});
      }
    }
    y += 12;
  };
  for (const std::string& linha : LinhasFicha()) {
    if (linha.starts_with("Acetona     N.º CAS")) {  // a composição da ficha comum
      escrever({"3.2 Misturas"});
      escrever({"Componentes perigosos"});
      for (const auto& fila : tabela) {
        escrever(fila);
      }
      continue;
    }
    escrever({linha});
    if (linha.starts_with("SECÇÃO 2:")) {
      escrever({"Solvente Aromático R-452B H452B"});  // o rodapé de cada página
    }
  }
  return paginas;
}

// Os componentes e os teores da tabela (os nomes, o OCR pode ler uma letra mal).
void VerComposicaoEmColunas(const Extracao& e) {
  ASSERT_EQ(e.Componentes.size(), 2u);
  EXPECT_EQ(e.Componentes[0].CAS, "67-64-1");
  EXPECT_TRUE(e.Componentes[0].TemPerc);
  EXPECT_DOUBLE_EQ(e.Componentes[0].PercMin, 9.8);
  EXPECT_DOUBLE_EQ(e.Componentes[0].PercMax, 9.8);
  EXPECT_EQ(e.Componentes[1].CAS, "67701-09-1");
  EXPECT_DOUBLE_EQ(e.Componentes[1].PercMin, 40);
  EXPECT_DOUBLE_EQ(e.Componentes[1].PercMax, 50);
  EXPECT_EQ(e.CASProduto, "");
  EXPECT_EQ(e.FrasesH, (Lista{"H225", "H319", "H336"}));
}

// A tabela de composição lida pelo pdftotext real.
TEST_F(Ferramentas, TabelaDeComposicaoEmColunas) {
  PdftotextReal();
  ASSERT_TRUE(teste::EscreverPDFPosicionado(pasta_ / "colunas.pdf", FichaEmColunas()));
  ResultadoExtracao r = Extrair(pasta_ / "colunas.pdf");
  ASSERT_FALSE(r.erro);
  VerComposicaoEmColunas(r.extracao);
  ASSERT_EQ(r.extracao.Componentes.size(), 2u);
  EXPECT_EQ(r.extracao.Componentes[0].Nome, "Acetona");
  EXPECT_EQ(r.extracao.Componentes[1].Nome, "Ácidos gordos, sais de potássio");
}

// A mesma tabela digitalizada: as palavras do OCR dispostas em colunas, como as
// da camada de texto, dão os mesmos teores (o texto corrido do tesseract
// junta as células com um só espaço e perde a coluna do "%").
TEST_F(Ferramentas, TabelaDeComposicaoDigitalizada) {
  PdftotextReal();
  PdftoppmReal();
  ASSERT_TRUE(teste::EscreverPDFPosicionado(pasta_ / "colunas.pdf", FichaEmColunas()));
  auto d = teste::DigitalizarPDF(pasta_ / "colunas.pdf", pasta_ / "digitalizada.pdf", 300);
  ASSERT_TRUE(d) << d.error().mensagem;
  ResultadoExtracao r = Extrair(pasta_ / "digitalizada.pdf");
  ASSERT_FALSE(r.erro);
  VerComposicaoEmColunas(r.extracao);
}

TEST_F(Ferramentas, FaturaNaoEFichaESemOCR) {
  PdftotextReal();
  SubstituirPdftoppm(Marca("pdftoppm-correu") + "; exit 1");
  ASSERT_TRUE(teste::EscreverPDFTexto(
      pasta_ / "Fatura 118.pdf",
      {"FATURA N.º 2024/118", "Tintas do Norte, Lda. — Rua da Indústria, 45, 4470 Maia",
       "Descrição                         Quantidade      Preço unitário",
       "Diluente sintético em lata de 5 L      12            18,40 €",
       "Transporte e entrega em obra            1            35,00 €",
       "Total com IVA à taxa normal:  306,18 €", "Pagamento a 30 dias por transferência."}));
  ResultadoExtracao r = Extrair(pasta_ / "Fatura 118.pdf");
  ASSERT_FALSE(r.erro);
  EXPECT_EQ(r.extracao.TipoDocumento, TipoDeDocumento::kOutro);
  EXPECT_EQ(r.extracao.TipoMotivo, "sem indícios de FDS (título, secções, frases H ou CAS)");
  EXPECT_EQ(r.extracao.NomeComercial, "Fatura 118");
  EXPECT_EQ(r.extracao.Avisos.size(), 2u);
  EXPECT_FALSE(Marcado("pdftoppm-correu"));
}

TEST_F(Ferramentas, FichaDigitalizadaLidaPeloTesseractReal) {
  PdftotextReal();
  PdftoppmReal();
  ASSERT_TRUE(teste::EscreverPDFTexto(pasta_ / "ficha.pdf", LinhasFicha()));
  auto d = teste::DigitalizarPDF(pasta_ / "ficha.pdf", pasta_ / "digitalizada.pdf", 200);
  ASSERT_TRUE(d) << d.error().mensagem;
  // O tesseract real, procurado no PATH. Prazo largo: numa máquina carregada
  // uma página pode passar dos 45 s, e aqui testa-se a leitura, não o prazo.
  OpcoesFerramentas largas;
  largas.prazo_ocr = std::chrono::minutes(5);
  ResultadoExtracao r = Extrair(pasta_ / "digitalizada.pdf", largas);
  ASSERT_FALSE(r.erro);
  const Extracao& e = r.extracao;
  EXPECT_EQ(e.TipoDocumento, TipoDeDocumento::kFDS) << e.TipoMotivo;
  ASSERT_FALSE(e.Avisos.empty());
  EXPECT_EQ(e.Avisos[0],
            "Texto obtido por OCR (PDF digitalizado) — rever todos os valores extraídos.");
  EXPECT_EQ(e.FalhaLeitura, "");
  EXPECT_EQ(e.NomeComercial, "Acetona Técnica");
  EXPECT_EQ(e.FrasesH, (Lista{"H225", "H319", "H336"}));
  EXPECT_EQ(e.CASProduto, "67-64-1");
  EXPECT_EQ(e.PontoEbulicao, 56);
}

// A página de cada valor é a do PDF, pela camada de texto e pelo OCR; do OCR,
// todos os valores ficam com a dúvida.
TEST_F(Ferramentas, FonteComAPaginaDoPDF) {
  PdftotextReal();
  PdftoppmReal();
  const Lista linhas = LinhasFicha();
  const auto s9 =
      std::find(linhas.begin(), linhas.end(), "SECÇÃO 9: Propriedades físicas e químicas");
  ASSERT_NE(s9, linhas.end());
  ASSERT_TRUE(teste::EscreverPDFPaginas(pasta_ / "ficha.pdf",
                                        {Lista(linhas.begin(), s9), Lista(s9, linhas.end())}));
  ResultadoExtracao texto = Extrair(pasta_ / "ficha.pdf");
  ASSERT_FALSE(texto.erro);
  EXPECT_EQ(texto.extracao.Fontes.PontoEbulicao, (Fonte{2, 9, "Ponto de ebulição: 56 °C", ""}));
  EXPECT_EQ(texto.extracao.Fontes.NomeComercial,
            (Fonte{1, 1, "Nome comercial: Acetona Técnica", ""}));

  ASSERT_TRUE(teste::DigitalizarPDF(pasta_ / "ficha.pdf", pasta_ / "digitalizada.pdf", 200));
  OpcoesFerramentas largas;
  largas.prazo_ocr = std::chrono::minutes(5);
  ResultadoExtracao ocr = Extrair(pasta_ / "digitalizada.pdf", largas);
  ASSERT_FALSE(ocr.erro);
  const FontesDosCampos& f = ocr.extracao.Fontes;
  ASSERT_TRUE(f.PontoEbulicao);
  EXPECT_EQ(f.PontoEbulicao->Pagina, 2);
  EXPECT_EQ(f.PontoEbulicao->Seccao, 9);
  EXPECT_EQ(f.PontoEbulicao->Duvida, "lido por OCR");
  ASSERT_TRUE(f.NomeComercial);
  EXPECT_EQ(f.NomeComercial->Pagina, 1);
  EXPECT_EQ(f.NomeComercial->Duvida, "lido por OCR");
}

TEST_F(Ferramentas, SemMotorDeOCRQuatroAvisosPorOrdem) {
  ::setenv("KALDRO_PDFTOTEXT", "/usr/bin/pdftotext", 1);  // pdftoppm ao lado, em /usr/bin
  ASSERT_TRUE(teste::EscreverPDFTexto(pasta_ / "ficha.pdf", LinhasFicha()));
  ASSERT_TRUE(teste::DigitalizarPDF(pasta_ / "ficha.pdf", pasta_ / "digitalizada.pdf", 50));
  ::setenv("PATH", substitutos_.c_str(), 1);  // nenhum tesseract à vista
  ResultadoExtracao r = Extrair(pasta_ / "digitalizada.pdf");
  ASSERT_FALSE(r.erro);
  const std::string nota = "OCR falhou: tesseract não instalado (OCR indisponível)";
  const Extracao& e = r.extracao;
  EXPECT_EQ(e.TipoDocumento, TipoDeDocumento::kOutro);
  EXPECT_EQ(e.FalhaLeitura, nota);
  EXPECT_EQ(e.TipoMotivo,
            "camada de texto danificada (copy-paste em símbolos) e OCR não confirmou FDS");
  EXPECT_EQ(e.Avisos,
            (Lista{"Não foi possível dividir o documento em secções — extração feita sobre o "
                   "texto integral (rever manualmente).",
                   "PDF sem camada de texto (digitalizado) e OCR sem resultados — verificar se o "
                   "Tesseract está instalado e se o documento é legível",
                   nota,
                   "Texto do PDF ilegível — tentado OCR sem confirmação de FDS; verificar o "
                   "documento manualmente."}));
}

TEST_F(Ferramentas, DigitalizadoLongoPeloExtrairTemANotaNoFim) {
  PdftotextReal();
  PdftoppmReal();
  ASSERT_TRUE(plataforma::EscreverFicheiroAtomico(pasta_ / "ficha.txt", Juntar(LinhasFicha())));
  SubstituirTesseract("cat '" + (pasta_ / "ficha.txt").string() + "'");
  ASSERT_TRUE(
      teste::EscreverPDFPaginas(pasta_ / "t.pdf", std::vector<Lista>(16, Lista{"."}), {72, 72}));
  ASSERT_TRUE(teste::DigitalizarPDF(pasta_ / "t.pdf", pasta_ / "longo.pdf", 72));
  ResultadoExtracao r = Extrair(pasta_ / "longo.pdf");
  ASSERT_FALSE(r.erro);
  EXPECT_EQ(r.extracao.TipoDocumento, TipoDeDocumento::kFDS);
  ASSERT_EQ(r.extracao.Avisos.size(), 2u);
  EXPECT_EQ(r.extracao.Avisos[0],
            "Texto obtido por OCR (PDF digitalizado) — rever todos os valores extraídos.");
  EXPECT_EQ(r.extracao.Avisos[1], "OCR limitado às primeiras 15 páginas");
  EXPECT_EQ(r.extracao.FalhaLeitura, "");
}

TEST_F(Ferramentas, FalhasHabituaisDoPdftotextEmPortugues) {
  PdftotextReal();
  // PDF verdadeiro com um dicionário /Encrypt cuja palavra-passe vazia não serve.
  std::string cifrado = teste::GerarPDFTexto({{"Texto secreto"}});
  const std::size_t raiz = cifrado.rfind("/Root");
  ASSERT_NE(raiz, std::string::npos);
  cifrado.insert(raiz, "/Encrypt << /Filter /Standard /V 1 /R 2 /O <" + std::string(64, '0') +
                           "> /U <" + std::string(64, '0') + "> /P -4 >>\n");
  std::string inteiro = teste::GerarPDFTexto({{"Texto"}});
  struct Caso {
    std::string nome, conteudo, razao;
  };
  const Caso casos[] = {
      {"cifrado.pdf", cifrado,
       "PDF protegido por palavra-passe: peça ao fornecedor uma cópia sem proteção"},
      {"vazio.pdf", "", "Ficheiro vazio — não tem conteúdo para ler"},
      {"nota.pdf", "isto é uma nota de texto, não um PDF\n", "O ficheiro não é um PDF"},
      {"estragado.pdf", inteiro.substr(0, inteiro.size() / 2),
       "PDF danificado — a estrutura do documento não pôde ser lida"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    ASSERT_TRUE(plataforma::EscreverFicheiroAtomico(pasta_ / caso.nome, caso.conteudo));
    ResultadoExtracao r = Extrair(pasta_ / caso.nome);
    ASSERT_TRUE(r.erro);
    const std::string& m = r.erro->mensagem;
    // Só a razão: o texto do programa, em inglês, fica no registo do serviço.
    EXPECT_EQ(m, caso.razao);
    EXPECT_EQ(r.extracao.Ficheiro, caso.nome);
    EXPECT_EQ(r.extracao.FalhaLeitura, m);
    EXPECT_EQ(r.extracao.TipoDocumento, TipoDeDocumento::kDesconhecido);
  }
}

TEST_F(Ferramentas, OCRUmaSoVezPorAnalise) {
  // Camada curta e ilegível, OCR sem texto: a regra da camada danificada pediria
  // outro OCR do mesmo ficheiro, que daria o mesmo nada.
  PdftotextComTexto("#$%&\n");
  SubstituirPdftoppm(std::string(kUltimoArgumento) + "touch \"$ultimo-1.pgm\"");
  const fs::path contagem = pasta_ / "ocr-contagem";
  SubstituirTesseract("echo x >> '" + contagem.string() + "'");
  ResultadoExtracao r = Extrair(pasta_ / "x.pdf");
  ASSERT_FALSE(r.erro);
  auto vezes = plataforma::LerFicheiro(contagem);
  ASSERT_TRUE(vezes);
  EXPECT_EQ(*vezes, "x\n");
  EXPECT_EQ(r.extracao.TipoMotivo,
            "camada de texto danificada (copy-paste em símbolos) e OCR não confirmou FDS");
  EXPECT_EQ(r.extracao.Avisos.back(),
            "Texto do PDF ilegível — tentado OCR sem confirmação de FDS; verificar o documento "
            "manualmente.");
}

TEST_F(Ferramentas, SegundaTentativaPorOCR) {
  // Camada de texto longa mas em símbolos, como a de fontes sem tabela de caracteres.
  std::string simbolos;
  for (int i = 0; i < 40; ++i) {
    simbolos += "#$%& ]]^^ ";
  }
  const std::string seis_seccoes =
      "Manual de instruções da máquina de lavar com o programa de secagem\n"
      "1 Identificação da máquina e do fabricante\n2 Perigos de utilização da máquina\n"
      "3 Componentes fornecidos com a máquina\n4 Primeiros passos de utilização\n"
      "5 Risco de incêndio e cuidados com a ligação elétrica\n"
      "6 Fugas de água e derrame do detergente\n"
      "Para mais informações contactar o serviço de apoio ao cliente da marca.\n";
  ASSERT_TRUE(plataforma::EscreverFicheiroAtomico(pasta_ / "simbolos.txt", simbolos));
  ASSERT_TRUE(plataforma::EscreverFicheiroAtomico(pasta_ / "seis.txt", seis_seccoes));
  ASSERT_TRUE(plataforma::EscreverFicheiroAtomico(pasta_ / "ficha.txt", Juntar(LinhasFicha())));
  SubstituirPdftoppm(std::string(kUltimoArgumento) + "touch \"$ultimo-1.pgm\"");
  auto cat = [&](const std::string& nome) { return "cat '" + (pasta_ / nome).string() + "'"; };
  const std::string ilegivel =
      "Texto do PDF ilegível — tentado OCR sem confirmação de FDS; verificar o documento "
      "manualmente.";

  struct Caso {
    std::string camada, ocr;
    std::string tipo, motivo, primeiro_aviso, ultimo_aviso;
  };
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
    fs::remove(pasta_ / "ocr-correu");
    auto camada = plataforma::LerFicheiro(pasta_ / caso.camada);
    ASSERT_TRUE(camada);
    PdftotextComTexto(*camada);
    SubstituirTesseract(Marca("ocr-correu") + "; " + cat(caso.ocr));
    ResultadoExtracao r = Extrair(pasta_ / "x.pdf");
    ASSERT_FALSE(r.erro);
    EXPECT_TRUE(Marcado("ocr-correu"));
    EXPECT_EQ(TextoDoTipo(r.extracao.TipoDocumento), caso.tipo);
    EXPECT_EQ(r.extracao.TipoMotivo, caso.motivo);
    ASSERT_FALSE(r.extracao.Avisos.empty());
    EXPECT_EQ(r.extracao.Avisos.front(), caso.primeiro_aviso);
    EXPECT_EQ(r.extracao.Avisos.back(), caso.ultimo_aviso);
  }
}

}  // namespace
}  // namespace kaldro::fds
