// /api/modelo através de HTTP: a sessão guardada de uma pasta dá os sete
// documentos como descarga, com os produtos participantes resumidos; e as
// falhas pela sua ordem.
#include "web/modelo.h"

#include <gtest/gtest.h>
#include <re2/re2.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "apoio/pacote_zip.h"
#include "apoio/pasta_temporaria.h"
#include "avaliacao/itens.h"
#include "avaliacao/produtos_relevantes.h"
#include "avaliacao/sessao.h"
#include "classify/calculo.h"
#include "comum/nomes_ficheiros.h"
#include "comum/numeros.h"
#include "comum/versao.h"
#include "comum/zip.h"
#include "modelos/leitor_docx.h"
#include "modelos/modelos.h"
#include "web/servidor_em_processo.h"

namespace kaldro::web {
namespace {

using namespace avaliacao;

namespace fs = std::filesystem;
using modelos::teste::Bloco;
using modelos::teste::Tipo;

// Sets everything a product needs to take part: a safety data sheet, the Seveso flag, an active
// category and Incluir. Tests then change one field to take it out, so the reason for leaving it
// out stays clear. The quantity is not a condition, and zero still takes part.
Produto Relevante(std::string nome, double quantidade, std::string unidade) {
  Produto p;
  p.Extracao.Ficheiro = nome + ".pdf";
  p.Extracao.TipoDocumento = fds::TipoDeDocumento::kFDS;
  p.Extracao.NomeComercial = nome;
  p.Classificacao.EhSeveso = true;
  p.Classificacao.Atribuicoes = {
      {.Codigo = "P5c", .Grupo = "P", .QInf = 5000, .QSup = 50000, .Ativa = true}};
  p.Incluir = true;
  p.Quantidade = quantidade;
  p.Unidade = std::move(unidade);
  return p;
}

// Cinco produtos, dos quais três participam; o primeiro com tudo preenchido.
std::vector<Produto> Sessao() {
  Produto gasoleo = Relevante("Gasóleo", 1500000, "kg");
  gasoleo.Extracao.CASProduto = "68334-30-5";
  gasoleo.Extracao.FrasesH = {"H226", "H304", "H411"};
  gasoleo.Extracao.EstadoFisico = "Líquido";
  gasoleo.TipoArmazenagem = "Tanque aéreo";
  // E2 is active and H2 is not, so the inventory must print "P5c, E2" and leave H2 out.
  gasoleo.Classificacao.Atribuicoes.push_back(
      {.Codigo = "E2", .Grupo = "E", .QInf = 200, .QSup = 500, .Ativa = true});
  gasoleo.Classificacao.Atribuicoes.push_back(
      {.Codigo = "H2", .Grupo = "H", .QInf = 50, .QSup = 200, .Ativa = false});
  // Same idea for part 2: 34 and 18 are active and printed in this order, 35 is inactive and must
  // not appear.
  gasoleo.Classificacao.Parte2 = {{.Numero = "34", .QInf = 2500, .QSup = 25000, .Ativa = true},
                                  {.Numero = "18", .QInf = 50, .QSup = 200, .Ativa = true},
                                  {.Numero = "35", .QInf = 50, .QSup = 200, .Ativa = false}};

  Produto excluido = Relevante("Excluído", 10, "ton");
  // Left out by the user's choice alone; the next product is left out by its document type alone.
  excluido.Incluir = false;
  Produto outro = Relevante("Outro documento", 10, "ton");
  outro.Extracao.TipoDocumento = fds::TipoDeDocumento::kOutro;
  // The order matters, since the inventory is expected to keep the session order. The last product
  // has quantity 0 and must still get a row, with the quantity cell blank.
  return {gasoleo, Relevante("Acetona", 2500, "kg"), excluido, outro,
          Relevante("Sem quantidade", 0, "ton")};
}

// Each test gets its own empty folder and its own server, so a session saved by one test is never
// seen by another. Tests either save a session through /api/calcular or write it straight to the
// folder, then ask for a document with Pedir and read its blocks.
class ModeloTest : public testing::Test {
 protected:
  // The parameters go through httplib::Params, which encodes them, so spaces, tabs and accents in
  // the folder reach the server intact.
  httplib::Result Pedir(const std::string& tipo, const std::string& pasta) {
    return servidor_.Cliente().Get("/api/modelo", httplib::Params{{"tipo", tipo}, {"pasta", pasta}},
                                   httplib::Headers{});
  }

  // Blocos de word/document.xml do documento recebido.
  static std::vector<Bloco> Blocos(const std::string& pacote) {
    // A docx is a ZIP package, so the main part has to be extracted before its paragraphs and
    // tables can be read.
    return modelos::teste::LerBlocos(teste::ParteZip(pacote, "word/document.xml"));
  }

  teste::PastaTemporaria temporaria_;
  // Initialised from temporaria_, so it must stay declared after it.
  fs::path pasta_ = temporaria_.caminho();
  // The support address given here is the one expected at the end of the third paragraph of each
  // document.
  ServidorTeste servidor_{Definicoes{kEnderecoPadrao, "", "apoio@exemplo.pt"}};
};

TEST_F(ModeloTest, SeteModelosDescarregadosDepoisDoCalculo) {
  // O cálculo guarda a sessão e a identificação que os modelos leem.
  Identificacao id;
  id.Nome = "Armazém Norte";
  Json pedido =
      PedidoCalculo{.Pasta = pasta_.string(), .Produtos = Sessao(), .Estabelecimento = id};
  auto calculo = servidor_.Cliente().Post("/api/calcular", pedido.dump(), "application/json");
  ASSERT_TRUE(calculo);
  ASSERT_EQ(calculo->status, 200) << calculo->body;
  // Checked before the loop, because without the saved session each model would be refused with
  // the same misleading error.
  ASSERT_TRUE(fs::exists(CaminhoSessao(pasta_.string())));
  for (const modelos::TipoModelo& t : modelos::kTiposModelo) {
    SCOPED_TRACE(t.tipo);
    // A pasta chega com espaços à volta, como a escreve um utilizador.
    auto r = Pedir(std::string(t.tipo), "  " + pasta_.string() + "\t");
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 200) << r->body;
    EXPECT_EQ(r->get_header_value("Content-Type"),
              "application/vnd.openxmlformats-officedocument.wordprocessingml.document");
    EXPECT_EQ(r->get_header_value("Content-Disposition"),
              "attachment; filename=\"" + std::string(t.ficheiro) + "\"");
    const std::vector<Bloco> b = Blocos(r->body);
    // Guards the reads of b[0] to b[2] below: title, establishment with date, and the
    // working-document notice.
    ASSERT_GE(b.size(), 3u);
    EXPECT_EQ(b[0].texto, t.titulo);
    // A data por extenso, como se escreve num documento.
    EXPECT_TRUE(RE2::FullMatch(b[1].texto,
                               "Estabelecimento: Armazém Norte · Data: \\d{1,2} de "
                               "(janeiro|fevereiro|março|abril|maio|junho|julho|agosto|setembro|"
                               "outubro|novembro|dezembro) de \\d{4}"))
        << b[1].texto;
    // Only the start and the end of the notice are compared; the text between them is left free.
    EXPECT_TRUE(
        b[2].texto.starts_with("Documento de trabalho pré-preenchido, gerado pelo KALDRO v" +
                               std::string(kVersao) + " a partir"));
    EXPECT_TRUE(b[2].texto.ends_with("Apoio: apoio@exemplo.pt"));
  }
}

TEST_F(ModeloTest, ProdutosResumidosENivelRecalculado) {
  // The session is written directly, without a calculation request, so no identification is stored
  // in the folder.
  std::vector<Produto> produtos = Sessao();
  // Repartido: o total de todos os locais (também o excluído pela nota 3) e cada um como escrito.
  Produto repartido = Relevante("Repartido", 0, "ton");
  // The first location has no unit and takes the product's "ton": 40 t. The second is 1200 kg, or
  // 1.2 t, which gives the 41,2 t expected below. The third has neither name nor quantity, so it
  // is shown by position as "local 3" and adds nothing to the total.
  repartido.Locais = {{"Tanque T-2", 40, "", "", false, ""},
                      {"Armazém B", 1200, "kg", "", true, "bacia"},
                      {"", std::nullopt, "", "", false, ""}};
  produtos.push_back(repartido);
  guardarSessao(pasta_.string(), produtos);
  auto r = Pedir("comunicacao", pasta_.string());
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 200) << r->body;
  const std::vector<Bloco> b = Blocos(r->body);

  // The expected level and sums come from the calculation itself over the same products, so the
  // test fails if the document shows anything other than a fresh result.
  const classify::ResultadoEstabelecimento esperado =
      classify::Calcular(MontarItens(produtos).itens);
  // An empty level would make the sentence searched for below meaningless.
  ASSERT_FALSE(esperado.Nivel.empty());
  std::vector<std::vector<std::string>> somas = {
      {"Grupo de perigo", "Σ q/Q (limiar inferior)", "Σ q/Q (limiar superior)"}};
  for (const classify::SomaGrupo& s : esperado.Somas) {
    // One row per group with three decimals in Portuguese format, in the order in which the
    // calculation returns them.
    somas.push_back({s.Grupo, NumeroFixoPT(s.Inf, 3), NumeroFixoPT(s.Sup, 3)});
  }
  const std::vector<std::vector<std::string>> inventario = {
      {"Produto", "N.º CAS", "Frases H", "Categorias (parte 1)", "Entrada (parte 2)",
       "Quantidade máx.", "Armazenagem"},
      // As duas entradas ativas da parte 2, embora o cálculo use só a de menor limiar.
      // Em toneladas, como o cálculo as conta, e a quantidade escrita ao lado.
      {"Gasóleo", "68334-30-5", "H226, H304, H411", "P5c, E2", "34, 18",
       "1\u00A0500 t (1\u00A0500\u00A0000 kg)", "Tanque aéreo"},
      {"Acetona", "", "", "P5c", "", "2,5 t (2\u00A0500 kg)", ""},
      {"Sem quantidade", "", "", "P5c", "", "", ""},
      {"Repartido", "", "", "P5c", "",
       "41,2 t (Tanque T-2: 40 ton; Armazém B: 1\u00A0200 kg; local 3: por indicar)", ""},
  };
  std::vector<std::vector<std::vector<std::string>>> tabelas;
  bool nivel = false;
  for (const Bloco& bloco : b) {
    if (bloco.tipo == Tipo::kTabela) {
      tabelas.push_back(bloco.linhas);
    }
    // Accumulates over the blocks, so one paragraph with the exact sentence is enough, wherever it
    // stands.
    nivel |= bloco.texto == "Resultado da avaliação de abrangência: " + esperado.Nivel + ".";
  }
  EXPECT_TRUE(nivel);
  // Sem identificação guardada, a tabela da identificação fica com os campos em branco.
  ASSERT_EQ(tabelas.size(), 3u);
  EXPECT_EQ(tabelas[0][1], (std::vector<std::string>{"Estabelecimento (designação)", ""}));
  // Tables are told apart by position: identification, sums, inventory. Comparing them whole also
  // catches extra or missing rows.
  EXPECT_EQ(tabelas[1], somas);
  EXPECT_EQ(tabelas[2], inventario);
}

TEST_F(ModeloTest, SessaoSemProdutosParticipantes) {
  std::vector<Produto> produtos = Sessao();
  for (Produto& p : produtos) {
    // With no participants the request must still succeed and give a document, not an error.
    p.Incluir = false;
  }
  guardarSessao(pasta_.string(), produtos);
  auto r = Pedir("acidente", pasta_.string());
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 200) << r->body;
  for (const Bloco& bloco : Blocos(r->body)) {
    if (bloco.tipo == Tipo::kTabela &&
        bloco.linhas[0][0] == "Substância perigosa (nome e n.º CAS/CE)") {
      // The table is recognised by its first header cell; a single row means that only the header
      // was written.
      EXPECT_EQ(bloco.linhas.size(), 1u);
    }
  }
}

// A carta pede as fichas que /api/pedidos-fds dá para a mesma lista, com as
// mesmas razões: todas as linhas da sessão, também a ilegível e a que não conta.
TEST_F(ModeloTest, CartaComAsFichasDosPedidosFDS) {
  Produto antiga = teste::ProdutoH2("Antiga", 5);
  antiga.Extracao.DataRevisao = "2001-02-03";
  antiga.Extracao.Versao = "1.2";
  antiga.Extracao.Fornecedor = "Química Exemplo, Lda.";
  antiga.Extracao.AnteriorCLP = true;
  Produto fora = teste::ProdutoH2("Fora do cálculo", 5);
  // Same supplier as above but in capitals and without the accent. Both sheets must fall under one
  // supplier, which the count of two sheets at the end confirms.
  fora.Extracao.Fornecedor = "QUIMICA EXEMPLO, LDA.";
  fora.Incluir = false;
  Produto ilegivel;
  // A sheet that could not be read has no supplier, so it forms the second group.
  ilegivel.Extracao.Ficheiro = "danificado.pdf";
  ilegivel.Extracao.FalhaLeitura = "PDF danificado";
  Produto em_dia = teste::ProdutoH2("Em dia", 5);
  // A revision date far in the future keeps this sheet up to date. If it were requested, its
  // supplier would be a third group and the size check of 2 would fail.
  em_dia.Extracao.DataRevisao = "2099-01-01";
  em_dia.Extracao.Fornecedor = "Outra, S.A.";
  const std::vector<Produto> produtos = {antiga, fora, ilegivel, em_dia};
  Json pedido = PedidoCalculo{.Pasta = pasta_.string(), .Produtos = produtos};
  // The calculation saves the session that the letter is built from, while /api/pedidos-fds
  // receives the same body directly. Both sides therefore start from the same list.
  auto calculo = servidor_.Cliente().Post("/api/calcular", pedido.dump(), "application/json");
  ASSERT_TRUE(calculo);
  ASSERT_EQ(calculo->status, 200) << calculo->body;
  auto lista = servidor_.Cliente().Post("/api/pedidos-fds", pedido.dump(), "application/json");
  ASSERT_TRUE(lista);
  const Json fornecedores = Json::parse(lista->body)["fornecedores"];

  auto r = Pedir("pedido-fds", pasta_.string());
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 200) << r->body;
  EXPECT_EQ(r->get_header_value("Content-Disposition"),
            "attachment; filename=\"Pedido_FDS_atualizada_fornecedores.docx\"");
  const std::vector<std::vector<Bloco>> paginas = modelos::teste::Paginas(Blocos(r->body));
  // One page comes before the suppliers' pages, so supplier k is on page k + 1. The assertion also
  // keeps that index in range.
  ASSERT_EQ(paginas.size(), 1 + fornecedores.size());
  ASSERT_EQ(fornecedores.size(), 2u);
  for (std::size_t k = 0; k < fornecedores.size(); ++k) {
    SCOPED_TRACE(fornecedores[k].dump());
    std::vector<std::vector<std::string>> esperado = {
        {"Produto", "Ficha que temos", "Versão", "Data de revisão", "Razão do pedido"}};
    for (const Json& f : fornecedores[k]["fichas"]) {
      std::string motivos;
      for (const Json& m : f["motivos"]) {
        motivos += (motivos.empty() ? "" : "; ") + m.get<std::string>();
      }
      // Turns "2001-02-03" into "03/02/2001". An empty date has to be handled apart, because
      // substr(8, 2) on an empty string throws.
      const std::string data = f["dataRevisao"];
      esperado.push_back(
          {f["nomeComercial"], f["ficheiro"], f["versao"],
           data.empty() ? ""
                        : data.substr(8, 2) + "/" + data.substr(5, 2) + "/" + data.substr(0, 4),
           motivos});
    }
    std::vector<std::vector<std::string>> tabela;
    for (const Bloco& b : paginas[k + 1]) {
      if (b.tipo == Tipo::kTabela) {
        // Keeps the last table of the page; a page without tables leaves it empty and fails the
        // comparison, since esperado has at least the header.
        tabela = b.linhas;
      }
    }
    EXPECT_EQ(tabela, esperado);
  }
  // O que a lista diz, escrito aqui para que uma lista vazia dos dois lados não passe.
  EXPECT_EQ(fornecedores[0]["fichas"].size(), 2u);
  EXPECT_EQ(fornecedores[1]["fichas"][0]["ficheiro"], "danificado.pdf");
}

TEST_F(ModeloTest, Falhas) {
  const std::string sem_sessao =
      "Sessão não encontrada — analise as FDS e calcule a abrangência antes de gerar os "
      "modelos.\n";
  fs::create_directories(pasta_ / "estragada");
  // JSON cut off after a key: the file exists but cannot be decoded, which must give a different
  // message from a missing session.
  std::ofstream(pasta_ / "estragada" / kFicheiroSessao) << "[{\"ficheiro\": ";
  struct Caso {
    std::string tipo;
    std::string pasta;
    std::string esperado;
  };
  // The type is matched exactly, so capitals or a leading space are refused, although the folder
  // may come with spaces around it.
  const Caso casos[] = {
      // O tipo é recusado antes de se olhar para a sessão, que aqui nem existe.
      {"PEI", pasta_.string(), "modelo desconhecido\n"},
      {" pei", pasta_.string(), "modelo desconhecido\n"},
      {"", pasta_.string(), "modelo desconhecido\n"},
      {"pei", pasta_.string(), sem_sessao},
      {"pei", "", "Pasta não indicada.\n"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE("[" + caso.tipo + "] " + caso.pasta);
    auto r = Pedir(caso.tipo, caso.pasta);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 400);
    EXPECT_EQ(r->body, caso.esperado);
    EXPECT_EQ(r->get_header_value("Content-Type"), "text/plain; charset=utf-8");
  }
  // Uma sessão que existe mas não descodifica não é uma sessão em falta.
  auto estragada = Pedir("rs", (pasta_ / "estragada").string());
  ASSERT_TRUE(estragada);
  EXPECT_EQ(estragada->status, 400);
  EXPECT_TRUE(
      estragada->body.starts_with("Sessão danificada — o ficheiro kaldro_sessao.json desta pasta "
                                  "existe mas não pôde ser lido ("))
      << estragada->body;
  EXPECT_TRUE(estragada->body.ends_with(
      "). Calcule de novo a abrangência para o substituir antes de gerar os modelos.\n"))
      << estragada->body;
  // Sem parâmetro nenhum.
  auto r = servidor_.Cliente().Get("/api/modelo");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 400);
  EXPECT_EQ(r->body, "modelo desconhecido\n");
}

// Calls EnviarModelo with a destination function instead of a connection, so the failure can be
// placed at an exact byte count.
TEST(EnviarModelo, FalhaAMeioSoRegista) {
  auto doc = modelos::Gerar("pei", {});
  ASSERT_TRUE(doc.has_value());
  std::string recebido;
  // Builds a destination that accepts chunks while the total stays within limite. A chunk that
  // would pass it is refused whole and nothing of it is kept; returning false is the signal that
  // writing failed.
  auto ate = [&recebido](std::size_t limite) {
    return [&recebido, limite](const char* dados, std::size_t n) {
      if (recebido.size() + n > limite) {
        return false;
      }
      recebido.append(dados, n);
      return true;
    };
  };

  testing::internal::CaptureStderr();
  const bool enviado = EnviarModelo(*doc, "pei", ate(std::string::npos));
  // Ends the capture before the next one starts, as GoogleTest allows only one capture of stderr
  // at a time. A complete send must log nothing.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(enviado);
  EXPECT_TRUE(LerZip(recebido).has_value());

  // O navegador fecha a ligação: o envio para e fica uma linha de registo.
  recebido.clear();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(EnviarModelo(*doc, "pei", ate(100)));
  const std::string registo = testing::internal::GetCapturedStderr();
  // Only the end of the log is compared, which leaves whatever precedes the message free.
  EXPECT_TRUE(registo.ends_with(
      " erro a escrever modelo pei: escrever documento: falha na escrita do destino\n"))
      << registo;
}

}  // namespace
}  // namespace kaldro::web
