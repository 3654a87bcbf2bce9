// /api/exportar pelo HTTP, contra o serviço real em processo: a resposta, as
// pastas e cópias criadas, o ficheiro de sessão e o livro reaberto do disco.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apoio/pacote_zip.h"
#include "apoio/sistema.h"
#include "avaliacao/produto.h"
#include "comum/json.h"
#include "comum/zip.h"
#include "plataforma/ficheiros.h"
#include "plataforma/sistema.h"
#include "web/servidor_em_processo.h"

namespace kaldro::web {
namespace {

using namespace avaliacao;

namespace fs = std::filesystem;

Produto ProdutoFDS(std::string ficheiro, std::string nome, bool seveso) {
  Produto p;
  p.Extracao.Ficheiro = std::move(ficheiro);
  p.Extracao.NomeComercial = std::move(nome);
  p.Extracao.TipoDocumento = fds::TipoDeDocumento::kFDS;
  p.Extracao.TipoMotivo = "título de FDS";
  p.Classificacao.EhSeveso = seveso;
  if (seveso) {
    p.Classificacao.Atribuicoes = {{.Codigo = "P5c",
                                    .Grupo = "P",
                                    .QInf = 5000,
                                    .QSup = 50000,
                                    .Motivo = "H225",
                                    .Ativa = true}};
  }
  p.Unidade = "ton";
  p.Quantidade = 10;
  p.Incluir = true;
  return p;
}

class ExportarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    raiz_ = fs::temp_directory_path() /
            ("kaldro-exportar-" + std::to_string(plataforma::IdDesteProcesso()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(raiz_);
    pasta_ = raiz_ / "fds";
    fs::create_directories(pasta_);
  }
  void TearDown() override { fs::remove_all(raiz_); }

  Json Exportar(const Json& corpo, int status_esperado = 200) {
    auto res = servidor_.Cliente().Post("/api/exportar", corpo.dump(), "application/json");
    EXPECT_TRUE(res);
    if (!res) {
      return nullptr;
    }
    EXPECT_EQ(res->status, status_esperado) << res->body;
    auto j = DescodificarJSON(res->body);
    return j ? *j : Json(res->body);
  }

  Json Pedido(const std::vector<Produto>& produtos) {
    return Json(PedidoCalculo{.Pasta = pasta_.string(), .Produtos = produtos});
  }

  void CriarPDF(const std::string& nome, const std::string& conteudo) {
    ASSERT_TRUE(plataforma::EscreverFicheiroAtomico(pasta_ / nome, conteudo));
  }

  // Partes do livro exportado, por nome.
  std::map<std::string, std::string> Livro() {
    auto bytes = plataforma::LerFicheiro(pasta_ / "kaldro_output" / "Inventario_Seveso.xlsx");
    EXPECT_TRUE(bytes) << bytes.error().mensagem;
    return bytes ? teste::PartesZip(*bytes) : std::map<std::string, std::string>{};
  }

  ServidorTeste servidor_;
  fs::path raiz_;
  fs::path pasta_;
};

// O elemento <row r="n">…</row> da folha, ou vazio.
std::string Linha(const std::string& folha, int n) {
  // Com os atributos de altura, quando os há.
  const std::string abre = "<row r=\"" + std::to_string(n) + "\"";
  std::size_t i = folha.find(abre);
  if (i == std::string::npos) {
    return "";
  }
  return folha.substr(i, folha.find("</row>", i) + 6 - i);
}

// `estilo`: o atributo s da célula; vazio no estilo de omissão.
std::string CelulaTexto(const std::string& ref, const std::string& texto,
                        const std::string& estilo = "") {
  return "<c r=\"" + ref + "\"" + (estilo.empty() ? "" : " s=\"" + estilo + "\"") +
         " t=\"inlineStr\"><is><t xml:space=\"preserve\">" + texto + "</t></is></c>";
}

// Um nome comercial acima do limite de uma célula do Excel sai cortado com a
// marca no inventário; notas longas demais são recusadas à entrada, com o campo.
TEST_F(ExportarTest, TextosAcimaDoLimiteDaCelula) {
  CriarPDF("longo.pdf", "%PDF-1.4 longo");
  Produto longo = ProdutoFDS("longo.pdf", std::string(40000, 'L'), true);
  Exportar(Pedido({longo}));
  const std::string folha = Livro()["xl/worksheets/sheet1.xml"];
  EXPECT_NE(folha.find(">" + std::string(32750, 'L') + "… [texto cortado]</t>"), std::string::npos);
  EXPECT_EQ(folha.find(std::string(32751, 'L')), std::string::npos);

  longo.Extracao.NomeComercial = "Longo";
  longo.Notas = std::string(5001, 'n');
  EXPECT_EQ(Exportar(Pedido({longo}), 400),
            "campo \"produtos[0].notas\": texto longo demais: 5\u00A0001 caracteres (máximo "
            "5\u00A0000)\n");
}

TEST_F(ExportarTest, EscreveLivroCopiasESessao) {
  CriarPDF("acetona.pdf", "%PDF-1.4 acetona");
  CriarPDF("excluido.pdf", "%PDF-1.4 excluido");
  CriarPDF("fatura.pdf", "%PDF-1.4 fatura");
  CriarPDF("x.pdf", "%PDF-1.4 x de dentro");
  ASSERT_TRUE(plataforma::EscreverFicheiroAtomico(raiz_ / "x.pdf", "%PDF-1.4 x de fora"));

  Produto acetona = ProdutoFDS("acetona.pdf", "Acetona", true);
  acetona.Extracao.PontoEbulicao = 56;
  acetona.Extracao.PontoInflamacao = -20;
  acetona.Extracao.Densidade = 0.79;
  Produto excluido = ProdutoFDS("excluido.pdf", "Excluído", true);
  excluido.Incluir = false;
  Produto fatura = ProdutoFDS("fatura.pdf", "Fatura", false);
  fatura.Extracao.TipoDocumento = fds::TipoDeDocumento::kOutro;
  Produto apagado = ProdutoFDS("apagado.pdf", "Apagado", true);
  Produto fora = ProdutoFDS("..\\x.pdf", "X", true);

  Json resposta = Exportar(Pedido({acetona, excluido, fatura, apagado, fora}));
  const fs::path saida = pasta_ / "kaldro_output";
  EXPECT_EQ(resposta,
            Json::parse(R"({"excel":)" + Json((saida / "Inventario_Seveso.xlsx").string()).dump() +
                        R"(,"pastaFDS":)" + Json((saida / "fds_seveso").string()).dump() +
                        R"(,"copiados":["acetona.pdf","excluido.pdf","x.pdf"])" + R"(,"falhas":)" +
                        Json({"apagado.pdf: abrir " + (pasta_ / "apagado.pdf").string() +
                              ": não encontrado"})
                            .dump() +
                        "}"));

  // Cópias com os bytes de origem; "..\x.pdf" lido da própria pasta, nada escrito fora dela.
  EXPECT_EQ(plataforma::LerFicheiro(saida / "fds_seveso" / "acetona.pdf").value_or(""),
            "%PDF-1.4 acetona");
  EXPECT_EQ(plataforma::LerFicheiro(saida / "fds_seveso" / "x.pdf").value_or(""),
            "%PDF-1.4 x de dentro");
  EXPECT_FALSE(fs::exists(saida / "fds_seveso" / "fatura.pdf"));
  EXPECT_EQ(plataforma::LerFicheiro(raiz_ / "x.pdf").value_or(""), "%PDF-1.4 x de fora");
  EXPECT_EQ(fs::status(saida / "fds_seveso").permissions() & fs::perms::all & ~fs::perms(0022),
            fs::perms(0755));

  auto sessao = plataforma::LerFicheiro(pasta_ / "kaldro_sessao.json");
  ASSERT_TRUE(sessao);
  EXPECT_EQ(DescodificarJSON(*sessao).value_or(nullptr).size(), 5u);

  auto livro = Livro();
  EXPECT_NE(
      livro["xl/workbook.xml"].find(
          R"(<sheets><sheet name="Inventário" sheetId="1" r:id="rId1"/><sheet name="Resumo" sheetId="2" r:id="rId2"/><sheet name="Documentos" sheetId="3" r:id="rId3"/><sheet name="Pedidos de FDS" sheetId="4" r:id="rId4"/></sheets>)"),
      std::string::npos)
      << livro["xl/workbook.xml"];
  // Um só logótipo partilhado pelas quatro folhas (as fichas, sem data de
  // revisão, pedem-se de novo ao fornecedor).
  EXPECT_TRUE(livro.contains("xl/media/image1.png"));
  EXPECT_FALSE(livro.contains("xl/media/image2.png"));
  for (int k = 1; k <= 4; ++k) {
    EXPECT_TRUE(livro.contains("xl/drawings/drawing" + std::to_string(k) + ".xml")) << k;
  }

  const std::string& inventario = livro["xl/worksheets/sheet1.xml"];
  for (int r = 1; r <= 3; ++r) {
    EXPECT_EQ(Linha(inventario, r), "<row r=\"" + std::to_string(r) + "\"></row>");
  }
  // Os títulos quebrados pelas palavras: a linha tem a altura deles.
  EXPECT_EQ(Linha(inventario, 4).rfind("<row r=\"4\" ht=\"", 0), 0u) << Linha(inventario, 4);
  EXPECT_NE(Linha(inventario, 4).find(CelulaTexto("A4", "Produto", "1")), std::string::npos)
      << Linha(inventario, 4);
  // Acetona, Excluído (sem item: 0 t), Apagado e X; a fatura não é relevante.
  EXPECT_NE(
      Linha(inventario, 5)
          .find(
              R"(<c r="S5" s="4"><v>56</v></c><c r="T5" s="4"><v>-20</v></c><c r="U5" s="6"><v>0.79</v></c>)"),
      std::string::npos);
  EXPECT_NE(Linha(inventario, 6).find(CelulaTexto("A6", "Excluído")), std::string::npos);
  EXPECT_NE(Linha(inventario, 6).find(R"(<c r="F6" s="4"><v>0</v></c>)"), std::string::npos);
  EXPECT_EQ(Linha(inventario, 6).find("<c r=\"S6\""), std::string::npos) << "sem dados físicos";
  EXPECT_EQ(Linha(inventario, 6).find("<c r=\"U6\""), std::string::npos);
  EXPECT_NE(Linha(inventario, 8).find(CelulaTexto("M8", "..\\x.pdf")), std::string::npos);
  EXPECT_EQ(Linha(inventario, 9), "<row r=\"9\"></row>");
  EXPECT_EQ(
      Linha(inventario, 10),
      "<row r=\"10\">" +
          CelulaTexto("A10",
                      "Gerado por KALDRO — Avaliação de abrangência DL 150/2015 (Seveso III)") +
          "</row>");
  EXPECT_EQ(Linha(inventario, 11),
            "<row r=\"11\">" +
                CelulaTexto("A11", "Saber mais informações: " + Definicoes{}.email_contacto) +
                "</row>");
  EXPECT_EQ(Linha(inventario, 12), "");
  EXPECT_EQ(inventario.find("<autoFilter"), std::string::npos);

  const std::string& documentos = livro["xl/worksheets/sheet3.xml"];
  EXPECT_NE(documentos.find(R"(<autoFilter ref="A4:G9"/><pageMargins )"), std::string::npos);
  EXPECT_NE(Linha(documentos, 7).find(CelulaTexto("B7", "Outro")), std::string::npos);
}

TEST_F(ExportarTest, SemProdutosRelevantes) {
  Json resposta = Exportar(Pedido({ProdutoFDS("a.pdf", "A", false)}));
  EXPECT_TRUE(resposta.contains("excel")) << resposta;
  EXPECT_TRUE(resposta["copiados"].is_null()) << resposta;
  EXPECT_TRUE(fs::is_directory(pasta_ / "kaldro_output" / "fds_seveso"));
  auto livro = Livro();
  const std::string& inventario = livro["xl/worksheets/sheet1.xml"];
  EXPECT_EQ(Linha(inventario, 5), "<row r=\"5\"></row>");
  EXPECT_NE(Linha(inventario, 6).find("Gerado por KALDRO"), std::string::npos);
  EXPECT_NE(livro["xl/worksheets/sheet3.xml"].find(R"(<autoFilter ref="A4:G5"/>)"),
            std::string::npos);
}

TEST_F(ExportarTest, SegundaExportacaoSubstituiLivroECopiasEDeixaOResto) {
  CriarPDF("a.pdf", "%PDF-1.4 primeira");
  CriarPDF("b.pdf", "%PDF-1.4 b");
  Exportar(Pedido({ProdutoFDS("a.pdf", "A", true), ProdutoFDS("b.pdf", "B", true)}));
  const fs::path fds = pasta_ / "kaldro_output" / "fds_seveso";
  ASSERT_TRUE(plataforma::EscreverFicheiroAtomico(fds / "alheio.txt", "do utilizador"));

  CriarPDF("a.pdf", "%PDF-1.4 segunda");
  Json resposta =
      Exportar(Pedido({ProdutoFDS("a.pdf", "A", true), ProdutoFDS("b.pdf", "B", false)}));
  EXPECT_EQ(resposta["copiados"], Json::parse(R"(["a.pdf"])"));
  EXPECT_EQ(plataforma::LerFicheiro(fds / "a.pdf").value_or(""), "%PDF-1.4 segunda");
  EXPECT_TRUE(fs::exists(fds / "b.pdf")) << "cópias antigas ficam";
  EXPECT_TRUE(fs::exists(fds / "alheio.txt"));
  EXPECT_EQ(Livro()["xl/worksheets/sheet1.xml"].find(">B<"), std::string::npos);
}

TEST_F(ExportarTest, Erros) {
  // Corpo que não descodifica: 400 com o texto do descodificador.
  auto res = servidor_.Cliente().Post("/api/exportar", "{", "application/json");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 400);

  EXPECT_EQ(Exportar(Json::parse(R"({"pasta":"","produtos":null})"), 400),
            Json("Pasta não indicada.\n"));

  // A pasta de saída não pode ser criada: existe um ficheiro com esse nome.
  ASSERT_TRUE(plataforma::EscreverFicheiroAtomico(pasta_ / "kaldro_output", "ficheiro"));
  Json sem_pasta = Exportar(Pedido({ProdutoFDS("a.pdf", "A", true)}));
  EXPECT_EQ(sem_pasta, Json::parse(R"({"erro":)" +
                                   Json("criar a pasta " + (pasta_ / "kaldro_output").string() +
                                        ": não é uma pasta")
                                       .dump() +
                                   "}"));
  // A sessão foi escrita antes da falha.
  EXPECT_TRUE(fs::exists(pasta_ / "kaldro_sessao.json"));
}

// Uma pasta de FDS só de leitura: o cálculo avisa que a sessão não ficou, a
// exportação diz que a pasta não se pode escrever e onde a sessão não ficou, e
// o que lê a sessão a seguir (formulário, modelos, registo) diz porque não a
// encontra, em vez de pedir um cálculo que acabou de ser feito.
TEST_F(ExportarTest, PastaSoDeLeitura) {
  CriarPDF("a.pdf", "%PDF-1.4 a");
  const std::string sessao = (pasta_ / "kaldro_sessao.json").string();
  const std::string saida = (pasta_ / "kaldro_output").string();
  const teste::PastaImutavel so_de_leitura(pasta_);
  auto cliente = servidor_.Cliente();
  auto calculo = cliente.Post("/api/calcular", Pedido({ProdutoFDS("a.pdf", "A", true)}).dump(),
                              "application/json");
  ASSERT_TRUE(calculo);
  const std::string falha = "abrir " + sessao + ": sem permissão";
  EXPECT_EQ(Json::parse(calculo->body)["avisoSessao"],
            "A sessão não foi guardada (" + falha +
                "). Os modelos Word e o formulário da APA continuam a usar a última sessão "
                "guardada nesta pasta, não este cálculo.");

  EXPECT_EQ(Exportar(Pedido({ProdutoFDS("a.pdf", "A", true)}))["erro"],
            "Não é possível escrever na pasta " + pasta_.string() + " (criar a pasta " + saida +
                ": sem permissão): o livro e as cópias das FDS não foram feitos. A sessão deste "
                "cálculo também não foi guardada em " +
                sessao + ".");

  const std::string nao_guardada =
      "Sessão não guardada — o último cálculo desta pasta não pôde "
      "ser guardado em " +
      sessao + " (" + falha +
      "). Escolha uma pasta onde o KALDRO possa escrever e calcule "
      "de novo antes de gerar ";
  const httplib::Params na_pasta{{"pasta", pasta_.string()}};
  auto formulario = cliente.Get("/api/formulario-apa", na_pasta, httplib::Headers{});
  ASSERT_TRUE(formulario);
  EXPECT_EQ(formulario->body, nao_guardada + "o formulário.\n");
  auto modelo = cliente.Get("/api/modelo", {{"tipo", "comunicacao"}, {"pasta", pasta_.string()}},
                            httplib::Headers{});
  ASSERT_TRUE(modelo);
  EXPECT_EQ(modelo->body, nao_guardada + "os modelos.\n");
  auto registo =
      cliente.Post("/api/registar", Json({{"pasta", pasta_.string()}}).dump(), "application/json");
  ASSERT_TRUE(registo);
  EXPECT_EQ(registo->body, nao_guardada + "o registo da avaliação.\n");
}

TEST_F(ExportarTest, LivroQueNaoPodeSerSubstituidoFicaComoEstava) {
  CriarPDF("a.pdf", "%PDF-1.4 a");
  // Como um livro aberto noutro programa: o destino não pode ser substituído.
  const fs::path livro = pasta_ / "kaldro_output" / "Inventario_Seveso.xlsx";
  fs::create_directories(livro / "ocupado");
  Json resposta = Exportar(Pedido({ProdutoFDS("a.pdf", "A", true)}));
  EXPECT_EQ(resposta, Json::parse(R"({"erro":)" +
                                  Json("falha ao escrever Excel: substituir " + livro.string() +
                                       ": é uma pasta. As cópias das FDS (1) ficaram em " +
                                       (pasta_ / "kaldro_output" / "fds_seveso").string() +
                                       ". A sessão foi guardada.")
                                      .dump() +
                                  R"(,"copiados":["a.pdf"]})"));
  EXPECT_TRUE(fs::is_directory(livro / "ocupado"));
  // As cópias já feitas ficam; nenhum temporário fica para trás.
  EXPECT_TRUE(fs::exists(pasta_ / "kaldro_output" / "fds_seveso" / "a.pdf"));
  std::vector<std::string> nomes;
  for (const auto& e : fs::directory_iterator(pasta_ / "kaldro_output")) {
    nomes.push_back(e.path().filename().string());
  }
  std::sort(nomes.begin(), nomes.end());
  EXPECT_EQ(nomes, (std::vector<std::string>{"Inventario_Seveso.xlsx", "fds_seveso"}));
}

// Nomes de uma pasta, ordenados.
std::vector<std::string> Nomes(const fs::path& pasta) {
  std::vector<std::string> r;
  for (const auto& e : fs::directory_iterator(pasta)) {
    r.push_back(e.path().filename().string());
  }
  std::sort(r.begin(), r.end());
  return r;
}

// kaldro_output ou fds_seveso trocados por uma ligação para outra pasta (ou de
// volta para a pasta das FDS): a exportação recusa-a e nada é escrito lá.
TEST_F(ExportarTest, PastaDeSaidaLigadaNaoESeguida) {
  struct Caso {
    const char* nome;
    fs::path ligacao;  // relativa à pasta
    bool para_a_propria_pasta;
  };
  const Caso casos[] = {
      {"kaldro_output para fora", "kaldro_output", false},
      {"fds_seveso para fora", "kaldro_output/fds_seveso", false},
      {"fds_seveso de volta à pasta das FDS", "kaldro_output/fds_seveso", true},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    fs::remove_all(pasta_ / "kaldro_output");
    fs::remove_all(raiz_ / "fora");
    fs::create_directories(raiz_ / "fora");
    fs::create_directories((pasta_ / caso.ligacao).parent_path());
    fs::create_directory_symlink(caso.para_a_propria_pasta ? pasta_ : raiz_ / "fora",
                                 pasta_ / caso.ligacao);
    CriarPDF("a.pdf", "%PDF-1.4 a");

    Json resposta = Exportar(Pedido({ProdutoFDS("a.pdf", "A", true)}));
    EXPECT_EQ(resposta["erro"], "criar a pasta " + (pasta_ / caso.ligacao).string() +
                                    ": é uma ligação simbólica, que o KALDRO não segue");
    EXPECT_TRUE(Nomes(raiz_ / "fora").empty());
    EXPECT_EQ(plataforma::LerFicheiro(pasta_ / "a.pdf").value_or(""), "%PDF-1.4 a");
  }
}

// A cópia de destino já é a própria FDS (ligação física): a FDS do utilizador
// fica intacta, e conta como copiada.
TEST_F(ExportarTest, DestinoQueEAPropriaFDSNaoETruncado) {
  CriarPDF("a.pdf", "%PDF-1.4 a, a única cópia do utilizador");
  const fs::path fds = pasta_ / "kaldro_output" / "fds_seveso";
  fs::create_directories(fds);
  fs::create_hard_link(pasta_ / "a.pdf", fds / "a.pdf");
  Json resposta = Exportar(Pedido({ProdutoFDS("a.pdf", "A", true)}));
  EXPECT_EQ(resposta["copiados"], Json::parse(R"(["a.pdf"])")) << resposta;
  EXPECT_EQ(plataforma::LerFicheiro(pasta_ / "a.pdf").value_or(""),
            "%PDF-1.4 a, a única cópia do utilizador");
}

// Cada FDS que não pôde ser copiada fica listada com a razão; um FIFO com nome
// de PDF não prende a exportação.
TEST_F(ExportarTest, FalhasDeCopiaListadas) {
  CriarPDF("a.pdf", "%PDF-1.4 a");
  ASSERT_TRUE(teste::CriarFifo(pasta_ / "tubo.pdf"));
  Produto sem_nome = ProdutoFDS("..", "Sem nome", true);
  const auto inicio = std::chrono::steady_clock::now();
  Json resposta = Exportar(
      Pedido({ProdutoFDS("apagado.pdf", "Apagado", true), ProdutoFDS("tubo.pdf", "Tubo", true),
              sem_nome, ProdutoFDS("a.pdf", "A", true)}));
  EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(60));
  EXPECT_TRUE(resposta.contains("excel")) << resposta;
  EXPECT_EQ(resposta["copiados"], Json::parse(R"(["a.pdf"])"));
  EXPECT_EQ(
      resposta["falhas"],
      Json({"apagado.pdf: abrir " + (pasta_ / "apagado.pdf").string() + ": não encontrado",
            "tubo.pdf: abrir " + (pasta_ / "tubo.pdf").string() + ": não é um ficheiro normal",
            "..: nome de ficheiro inválido"}));
  EXPECT_EQ(Nomes(pasta_ / "kaldro_output" / "fds_seveso"), std::vector<std::string>{"a.pdf"});
}

// Disco cheio durante uma nova exportação: a sessão, a cópia e o livro
// anteriores ficam inteiros, nenhum temporário fica, e a resposta diz o que
// falhou. Um limite de tamanho de ficheiro do processo faz as escritas falharem
// como um disco cheio; os temporários de uma exportação morta a meio são
// apagados na seguinte.
TEST_F(ExportarTest, DiscoCheioDeixaOAnteriorEDizOQueFalhou) {
  CriarPDF("a.pdf", "%PDF-1.4 primeira");
  Exportar(Pedido({ProdutoFDS("a.pdf", "A", true)}));
  const fs::path saida = pasta_ / "kaldro_output";
  const std::string sessao = plataforma::LerFicheiro(pasta_ / "kaldro_sessao.json").value();
  const std::string livro = plataforma::LerFicheiro(saida / "Inventario_Seveso.xlsx").value();
  const std::string morto = std::to_string(teste::ProcessoTerminado());
  ASSERT_TRUE(plataforma::EscreverFicheiroAtomico(
      saida / "fds_seveso" / (".a.pdf.tmp" + morto + "-1"), "meio"));
  ASSERT_TRUE(plataforma::EscreverFicheiroAtomico(
      saida / (".Inventario_Seveso.xlsx.tmp" + morto + "-2"), "meio"));

  CriarPDF("a.pdf", std::string(100000, 's'));
  Produto mudado = ProdutoFDS("a.pdf", "A", true);
  mudado.Quantidade = 99999;
  Json resposta;
  {
    const teste::LimiteDeTamanho cheio(100);
    resposta = Exportar(Pedido({mudado}));
  }
  const std::string sessao_falhou = "escrever " + (pasta_ / "kaldro_sessao.json").string() +
                                    ": ficheiro grande demais para o disco";
  EXPECT_EQ(resposta["avisoSessao"],
            "A sessão não foi guardada (" + sessao_falhou +
                "). Os modelos Word e o formulário da APA continuam a usar a última sessão "
                "guardada nesta pasta, não este cálculo.");
  EXPECT_EQ(resposta["falhas"],
            Json({"a.pdf: escrever " + (saida / "fds_seveso" / "a.pdf").string() +
                  ": ficheiro grande demais para o disco"}));
  EXPECT_EQ(resposta["erro"], "falha ao escrever Excel: escrever " +
                                  (saida / "Inventario_Seveso.xlsx").string() +
                                  ": ficheiro grande demais para o disco.");
  EXPECT_FALSE(resposta.contains("copiados"));

  EXPECT_EQ(plataforma::LerFicheiro(pasta_ / "kaldro_sessao.json").value_or(""), sessao);
  EXPECT_EQ(plataforma::LerFicheiro(saida / "Inventario_Seveso.xlsx").value_or(""), livro);
  EXPECT_EQ(plataforma::LerFicheiro(saida / "fds_seveso" / "a.pdf").value_or(""),
            "%PDF-1.4 primeira");
  EXPECT_EQ(Nomes(saida), (std::vector<std::string>{"Inventario_Seveso.xlsx", "fds_seveso"}));
  EXPECT_EQ(Nomes(saida / "fds_seveso"), std::vector<std::string>{"a.pdf"});
  EXPECT_EQ(Nomes(pasta_),
            (std::vector<std::string>{"a.pdf", "kaldro_output", "kaldro_sessao.json"}));
}

}  // namespace
}  // namespace kaldro::web
