// O histórico através do serviço verdadeiro: registar o último cálculo, listar
// (com um registo danificado na pasta), abrir um, comparar com o cálculo
// seguinte, e o que isso leva à exportação e à comunicação; nomes de registo
// hostis recusados antes de qualquer leitura.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "apoio/pasta_temporaria.h"
#include "avaliacao/produto.h"
#include "comum/datas.h"
#include "comum/json.h"
#include "comum/zip.h"
#include "modelos/leitor_docx.h"
#include "plataforma/ficheiros.h"
#include "web/servidor_em_processo.h"

namespace kaldro::web {
namespace {

namespace fs = std::filesystem;
using avaliacao::PedidoCalculo;

// Exercises the assessment history through the HTTP routes, each test with its own temporary
// folder and server. The usual path is to calculate, which saves the session in the folder, then
// register it as a file under kaldro_output/historico, and then list, open or compare it with a
// later calculation. Other tests write damaged files or block the output folder on purpose and
// check the exact message returned. The last ones read the exported workbook and the Word letter
// as ZIP packages to see how they refer to the registered assessment. Almost all use this diesel
// product, in which only the quantity varies.
avaliacao::Produto Gasoleo(double toneladas) {
  avaliacao::Produto p;
  p.Extracao.Ficheiro = "gasoleo.pdf";
  p.Extracao.TipoDocumento = fds::TipoDeDocumento::kFDS;
  p.Extracao.NomeComercial = "Gasóleo";
  p.Extracao.CASProduto = "68334-30-5";
  p.Classificacao.EhSeveso = true;
  // The category thresholds are the looser pair: 3000 t would be only 3000 / 5000 = 0.6 of the
  // lower one.
  p.Classificacao.Atribuicoes = {
      {.Codigo = "P5c", .Grupo = "P", .QInf = 5000, .QSup = 50000, .Ativa = true}};
  // The named-substance entry has the stricter thresholds, and the sums expected in these tests
  // come from it: 3000 / 2500 = 1.2 for the lower tier and 3000 / 25000 = 0.12 for the upper.
  p.Classificacao.Parte2 = {{.Numero = "34c", .QInf = 2500, .QSup = 25000, .Ativa = true}};
  p.Incluir = true;
  p.Quantidade = toneladas;
  p.Unidade = "ton";
  return p;
}

// Keeps one folder, one server and one client per test, with helpers that wrap the routes.
// Registar and Obter return the raw answer so that tests can check refusals, while Calcular and
// ObterJSON expect a 200.
class HistoricoTest : public testing::Test {
 protected:
  std::string Pasta() const { return pasta_.caminho().string(); }
  fs::path Historico() const { return pasta_ / "kaldro_output" / "historico"; }

  // Replaces the session saved in the folder, which is what the next registration or comparison
  // will use. An ASSERT that fails here leaves only this helper; the test itself carries on.
  void Calcular(double toneladas) {
    Json pedido = PedidoCalculo{.Pasta = Pasta(), .Produtos = {Gasoleo(toneladas)}};
    auto r = cliente_.Post("/api/calcular", pedido.dump(), "application/json");
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 200) << r->body;
  }
  // Sends no products: what gets registered is the last calculation saved in the folder.
  httplib::Result Registar(const std::string& nota) {
    Json corpo = {{"pasta", Pasta()}, {"nota", nota}};
    return cliente_.Post("/api/registar", corpo.dump(), "application/json");
  }
  httplib::Result Obter(const std::string& rota, const httplib::Params& parametros) {
    return cliente_.Get(rota, parametros, httplib::Headers{});
  }
  // For requests that should succeed. A body that is not valid JSON comes back as a null Json, so
  // the caller's comparisons fail too.
  Json ObterJSON(const std::string& rota, const httplib::Params& parametros) {
    auto r = Obter(rota, parametros);
    EXPECT_TRUE(r);
    EXPECT_EQ(r->status, 200) << r->body;
    return DescodificarJSON(r->body).value_or(Json());
  }

  // Declaration order matters: cliente_ is initialised from servidor_, and destruction in reverse
  // order ends the client and the server before the folder is removed.
  teste::PastaTemporaria pasta_;
  ServidorTeste servidor_;
  httplib::Client cliente_ = servidor_.Cliente();
};

TEST_F(HistoricoTest, RegistarListarAbrirEComparar) {
  // 3000 t gives 1.2 of the lower threshold and 0.12 of the upper, hence the lower tier expected
  // below.
  Calcular(3000);
  auto primeiro = Registar("  comunicada à APA em 3 de março ");
  ASSERT_TRUE(primeiro);
  ASSERT_EQ(primeiro->status, 200) << primeiro->body;
  Json resposta = DescodificarJSON(primeiro->body).value();
  const std::string nome = resposta["avaliacao"];
  // O caminho que a página mostra vem do serviço, com o nome de kaldro_output.
  EXPECT_EQ(resposta["ficheiro"], "kaldro_output/historico/" + nome);
  // The note was sent with spaces around it and is stored trimmed.
  EXPECT_EQ(resposta["resumo"]["nota"], "comunicada à APA em 3 de março");
  EXPECT_EQ(resposta["resumo"]["nivel"], "Nível inferior");
  // Uma segunda gravação é um ficheiro novo, mesmo no mesmo segundo.
  auto segundo = Registar("");
  ASSERT_TRUE(segundo);
  const std::string nome2 = DescodificarJSON(segundo->body).value()["avaliacao"];
  EXPECT_NE(nome2, nome);
  // Valid JSON with the wrong shape: "resumo" is a list where an object is expected. The stream is
  // a temporary, closed at the end of the statement, so the file is complete before the listing
  // reads it.
  std::ofstream(Historico() / "2000-01-01_000000.json") << "{\"formato\": 1, \"resumo\": []}";

  Json lista = ObterJSON("/api/avaliacoes", {{"pasta", Pasta()}})["avaliacoes"];
  // The damaged record still counts. The order is newest first, so the second registration leads
  // and the one dated 2000 closes the list, with an "erro" in place of its data.
  ASSERT_EQ(lista.size(), 3u) << lista.dump();
  EXPECT_EQ(lista[0]["nome"], nome2);
  EXPECT_EQ(lista[1]["nome"], nome);
  EXPECT_EQ(lista[1]["nota"], "comunicada à APA em 3 de março");
  EXPECT_EQ(lista[1]["produtosSeveso"], 1);
  EXPECT_EQ(lista[1]["somas"].size(), 3u);
  EXPECT_EQ(lista[1]["somas"][1]["grupo"], "Físicos (P1–P8)");
  EXPECT_EQ(lista[2]["nome"], "2000-01-01_000000.json");
  // Only the beginning is compared, as the message goes on after the reason.
  EXPECT_TRUE(lista[2]["erro"].get<std::string>().starts_with(
      "Avaliação registada danificada — o ficheiro kaldro_output/historico/2000-01-01_000000.json "
      "existe mas não pôde ser lido (campo \"resumo\": esperado um objeto, recebido uma lista)"))
      << lista[2]["erro"];

  // Kept whole, because the end of the test compares it with a second reading to show that
  // calculating and comparing did not alter the record.
  Json uma = ObterJSON("/api/avaliacao", {{"pasta", Pasta()}, {"nome", nome}});
  EXPECT_EQ(uma["avaliacao"]["produtos"][0]["quantidade"], 3000);
  EXPECT_EQ(uma["avaliacao"]["resultado"]["nivel"], "Nível inferior");
  EXPECT_EQ(uma["avaliacao"]["obrigacoes"][0]["grupo"].is_string(), true);

  // 3600 t stays in the same tier (3600 / 2500 = 1.44), so the comparison lists the two sums and
  // the quantity, +20 %, but no change of level.
  Calcular(3600);
  Json c = ObterJSON("/api/comparar", {{"pasta", Pasta()}, {"avaliacao", nome}});
  EXPECT_EQ(c["avaliacao"]["nome"], nome);
  EXPECT_EQ(c["comparacao"]["nivelAgora"], "Nível inferior");
  std::vector<std::string> textos;
  for (const Json& a : c["comparacao"]["alteracoes"]) {
    textos.push_back(a["texto"]);
  }
  EXPECT_EQ(textos, (std::vector<std::string>{
                        "Σ q/Q do grupo Físicos (P1–P8), limiar inferior: 1,200 → 1,440.",
                        "Σ q/Q do grupo Físicos (P1–P8), limiar superior: 0,120 → 0,144.",
                        "«Gasóleo» (gasoleo.pdf): 3\u00A0000 t → 3\u00A0600 t (+20 %)."}));
  // Os registos ficam como estavam.
  EXPECT_EQ(ObterJSON("/api/avaliacao", {{"pasta", Pasta()}, {"nome", nome}}), uma);
}

// O registo diz que valores da ficha foram corrigidos, com o lido, quem e quando: na linha do
// inventário que a comparação e o relatório leem, e na linha de produto guardada.
TEST_F(HistoricoTest, RegistoDizAsCorrecoes) {
  avaliacao::Produto p = Gasoleo(3000);
  // The product already carries the corrected value, 55; the correction below keeps it next to the
  // 65 that was read from the sheet, with the name and time of whoever changed it.
  p.Extracao.PontoInflamacao = 55;
  p.Correcoes = {{avaliacao::CampoCorrigivel::kPontoInflamacao, Json(55), Json(65), false,
                  "Rui Lima", "2026-12-19 22:30"}};
  Json pedido = PedidoCalculo{.Pasta = Pasta(), .Produtos = {p}};
  ASSERT_EQ(cliente_.Post("/api/calcular", pedido.dump(), "application/json")->status, 200);
  auto r = Registar("");
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 200) << r->body;
  const std::string nome = DescodificarJSON(r->body).value()["avaliacao"];
  Json uma = ObterJSON("/api/avaliacao", {{"pasta", Pasta()}, {"nome", nome}})["avaliacao"];
  EXPECT_EQ(uma["inventario"][0]["correcoes"],
            Json::array({"ponto de inflamação corrigido: 55 °C (lido: 65 °C), por Rui Lima, "
                         "2026-12-19 22:30"}));
  // The product line keeps the correction as data, not as a sentence, so the value read is still
  // the number 65.
  EXPECT_EQ(uma["produtos"][0]["correcoes"][0]["lido"], 65);
}

// Um nível que assentava numa quantidade por indicar fica registado como tal,
// e a lista e a comparação dizem-no; a data chega à página por extenso.
TEST_F(HistoricoTest, RegistoDeUmaAvaliacaoIncompleta) {
  // Zero stands for a quantity not yet given, and that is what makes the assessment incomplete.
  Calcular(0);
  auto registo = Registar("");
  ASSERT_TRUE(registo);
  ASSERT_EQ(registo->status, 200) << registo->body;
  const Json resposta = DescodificarJSON(registo->body).value();
  EXPECT_EQ(resposta["resumo"]["incompleta"], true);
  const std::string nome = resposta["avaliacao"];
  const Json lida = ObterJSON("/api/avaliacao", {{"pasta", Pasta()}, {"nome", nome}});
  EXPECT_EQ(lida["avaliacao"]["resumo"]["incompleta"], true);
  // The written-out date is added to the answers that show a summary, such as the list below, and
  // is not part of the stored record.
  EXPECT_FALSE(lida["avaliacao"]["resumo"].contains("dataExtenso"));

  Json lista = ObterJSON("/api/avaliacoes", {{"pasta", Pasta()}})["avaliacoes"];
  ASSERT_EQ(lista.size(), 1u);
  EXPECT_EQ(lista[0]["incompleta"], true);
  EXPECT_EQ(lista[0]["dataExtenso"], DataISOPorExtenso(lista[0]["data"].get<std::string>()));
  // Without this, the line above would also pass if the conversion returned the ISO date
  // unchanged.
  EXPECT_NE(lista[0]["dataExtenso"], lista[0]["data"]);

  // With a quantity given, the current calculation is complete and the comparison has to report
  // the difference from the record.
  Calcular(3000);
  Json c = ObterJSON("/api/comparar", {{"pasta", Pasta()}, {"avaliacao", nome}})["comparacao"];
  EXPECT_EQ(c["incompletaAntes"], true);
  EXPECT_EQ(c["incompletaAgora"], false);
  EXPECT_EQ(c["alteracoes"][1]["texto"],
            "A avaliação registada era incompleta; o cálculo atual já não o é.")
      << c.dump();
}

TEST_F(HistoricoTest, NomesHostisEDanificadosRecusados) {
  Calcular(10);
  // Creates the history folder, which the next line writes into, and leaves a good record beside
  // the damaged one.
  ASSERT_EQ(Registar("")->status, 200);
  std::ofstream(Historico() / "2000-01-01_000000.json") << "lixo";
  struct Caso {
    std::string rota;
    httplib::Params parametros;
    int estado;
    std::string erro;
  };
  // Os textos de pasta hostis são os de todas as rotas (servidor_test).
  const Caso casos[] = {
      {"/api/avaliacao",
       {{"pasta", Pasta()}, {"nome", "../kaldro_sessao.json"}},
       400,
       "Avaliação inválida: \"../kaldro_sessao.json\" não é o nome de um registo "
       "(AAAA-MM-DD_HHMMSS.json)."},
      {"/api/comparar",
       {{"pasta", Pasta()}, {"avaliacao", "../../etc/passwd"}},
       400,
       "Avaliação inválida: \"../../etc/passwd\" não é o nome de um registo "
       "(AAAA-MM-DD_HHMMSS.json)."},
      {"/api/avaliacao",
       {{"pasta", Pasta()}, {"nome", "2000-01-01_000001.json"}},
       404,
       "Avaliação registada não encontrada: kaldro_output/historico/2000-01-01_000001.json."},
      {"/api/comparar",
       {{"pasta", Pasta()}, {"avaliacao", "2000-01-01_000000.json"}},
       400,
       "Avaliação registada danificada — o ficheiro kaldro_output/historico/"
       "2000-01-01_000000.json existe mas não pôde ser lido (JSON inválido na linha 1, coluna 1 "
       "(perto de 'l')). O KALDRO não o altera nem apaga; os outros registos não são afetados."},
  };
  // Three different outcomes: a name outside the AAAA-MM-DD_HHMMSS.json pattern is a 400, a
  // well-formed name with no file is a 404, and a file that exists but cannot be read is a 400
  // with the reason.
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.rota + " " + caso.erro);
    auto r = Obter(caso.rota, caso.parametros);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, caso.estado);
    EXPECT_EQ(r->body, caso.erro + "\n");
  }
}

TEST_F(HistoricoTest, RegistarPrecisaDeUmaSessaoEUmaNotaCurta) {
  auto sem_sessao = Registar("");
  ASSERT_TRUE(sem_sessao);
  EXPECT_EQ(sem_sessao->status, 400);
  EXPECT_EQ(sem_sessao->body,
            "Sessão não encontrada — analise as FDS e calcule a abrangência antes de gerar o "
            "registo da avaliação.\n");
  // A session that exists but is cut short has to give a different message from a missing one.
  std::ofstream(pasta_ / "kaldro_sessao.json") << "[{";
  EXPECT_TRUE(Registar("")->body.starts_with("Sessão danificada — o ficheiro kaldro_sessao.json"));
  // Overwrites the damaged session with a good one, so the refusal that follows can only come from
  // the length of the note.
  Calcular(10);
  auto longa = Registar(std::string(1001, 'a'));
  EXPECT_EQ(longa->status, 400);
  EXPECT_EQ(longa->body, "nota longa demais: 1001 caracteres (máximo 1000)\n");
  // None of the refused attempts so far may leave even an empty history folder behind.
  EXPECT_FALSE(fs::exists(Historico()));
  // Mil caracteres com acentos (dois bytes cada) ainda cabem.
  std::string acentos;
  for (int i = 0; i < 1000; ++i) {
    acentos += "é";
  }
  // 1000 characters are 2000 bytes here, so a limit counted in bytes would refuse this note.
  EXPECT_EQ(Registar(acentos)->status, 200);
}

TEST_F(HistoricoTest, FalhaDeEscritaDitaEmPortuguesEComoRegisto) {
  struct Caso {
    const char* descricao;
    // Run inside the loop, after the output folder has been wiped, so each case starts from a
    // clean state and builds its own obstacle.
    std::function<void()> preparar;
    std::string erro;
  };
  const fs::path saida = pasta_ / "kaldro_output";
  const Caso casos[] = {
      {"kaldro_output é um ficheiro", [&] { std::ofstream(saida) << "x"; },
       "avaliação não registada: criar a pasta " + saida.string() + ": não é uma pasta"},
      {"o histórico é uma ligação",
       [&] {
         // The link needs a target that exists, and kaldro_output has to be there before a link
         // can be created inside it.
         fs::create_directories(pasta_ / "outra");
         fs::create_directories(saida);
         fs::create_directory_symlink(pasta_ / "outra", Historico());
       },
       "avaliação não registada: criar a pasta " + Historico().string() +
           ": é uma ligação simbólica, que o KALDRO não segue"},
  };
  // Once is enough: the session is saved in the folder itself, outside kaldro_output, so the
  // removal in the loop does not touch it.
  Calcular(10);
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.descricao);
    // Removes whatever the previous case left, file or folder. A symbolic link is deleted as a
    // link, without following it to its target.
    fs::remove_all(saida);
    caso.preparar();
    auto r = Registar("");
    ASSERT_TRUE(r);
    // A failed write still answers 200, with the reason in the "erro" field, so a caller has to
    // look at the body and not only at the status.
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->body, Json({{"erro", caso.erro}}).dump() + "\n");
  }
}

// As folhas do livro exportado, pelos nomes em xl/workbook.xml, e o XML da quarta.
struct Livro {
  std::string workbook;
  std::string alteracoes;
};

// A file that cannot be read is treated as an empty string. An entry missing from the package
// leaves its field empty, so the searches made on it find nothing.
Livro LerLivro(const fs::path& caminho) {
  Livro l;
  auto entradas = LerZip(plataforma::LerFicheiro(caminho).value_or(""));
  EXPECT_TRUE(entradas);
  for (const EntradaZip& e : entradas.value_or(std::vector<EntradaZip>{})) {
    if (e.nome == "xl/workbook.xml") {
      l.workbook = e.conteudo;
    } else if (e.nome == "xl/worksheets/sheet4.xml") {
      l.alteracoes = e.conteudo;
    }
  }
  return l;
}

TEST_F(HistoricoTest, ExportacaoEComunicacaoFalamDoRegisto) {
  auto exportar = [&](double toneladas) {
    Json pedido = PedidoCalculo{.Pasta = Pasta(), .Produtos = {Gasoleo(toneladas)}};
    auto r = cliente_.Post("/api/exportar", pedido.dump(), "application/json");
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 200);
    // The status alone is not enough; the answer also has to name the workbook that was written.
    ASSERT_TRUE(r->body.find("\"excel\"") != std::string::npos) << r->body;
  };
  // Builds the letter again on each call and returns its first paragraph starting with "Avaliação
  // de referência". The fixed text at the end makes a missing paragraph show up clearly in a
  // failed comparison.
  auto referencia = [&]() {
    auto r = Obter("/api/modelo", {{"tipo", "comunicacao"}, {"pasta", Pasta()}});
    EXPECT_EQ(r->status, 200) << r->body;
    auto entradas = LerZip(r->body).value_or(std::vector<EntradaZip>{});
    for (const EntradaZip& e : entradas) {
      if (e.nome == "word/document.xml") {
        for (const auto& b : modelos::teste::LerBlocos(e.conteudo)) {
          if (b.texto.starts_with("Avaliação de referência")) {
            return b.texto;
          }
        }
      }
    }
    return std::string("(sem frase)");
  };
  const fs::path livro = pasta_ / "kaldro_output" / "Inventario_Seveso.xlsx";

  // Exported before anything is registered: with nothing to compare against, the workbook has no
  // changes sheet and the letter says the calculation is not registered yet.
  exportar(3000);
  EXPECT_EQ(LerLivro(livro).workbook.find("Alterações"), std::string::npos);
  EXPECT_TRUE(referencia().ends_with(", ainda não registado no KALDRO.")) << referencia();

  // There is no call to /api/calcular in this test: the export also saves the session, and that is
  // what gets registered here.
  auto registo = Registar("primeira");
  const std::string nome = DescodificarJSON(registo->body).value()["avaliacao"];
  const std::string data = DescodificarJSON(registo->body).value()["resumo"]["dataExtenso"];
  EXPECT_EQ(referencia(), "Avaliação de referência: a avaliação de abrangência registada em " +
                              data + " (kaldro_output/historico/" + nome +
                              "), a que correspondem o enquadramento e o inventário acima.");

  // 30000 t passes the upper threshold (30000 / 25000 = 1.2), so the level changes and the current
  // calculation no longer matches the record.
  exportar(30000);
  Livro l = LerLivro(livro);
  EXPECT_NE(l.workbook.find("name=\"Alterações\""), std::string::npos) << l.workbook;
  // The literals are wrapped in std::string so that all the elements have the same type as the
  // first, which the braced list needs.
  for (const std::string& texto :
       {"kaldro_output/historico/" + nome, std::string("primeira"),
        std::string("«Gasóleo» (gasoleo.pdf) atinge agora o limiar superior: 30\u00A0000 t para "
                    "um limiar de 25\u00A0000 t."),
        std::string("O nível passou de «Nível inferior» para «Nível superior».")}) {
    EXPECT_NE(l.alteracoes.find(texto), std::string::npos) << texto;
  }
  EXPECT_NE(
      referencia().find("ainda não registado no KALDRO; difere da avaliação registada em " + data),
      std::string::npos)
      << referencia();
}

// Uma revisão que só muda a data não muda o cálculo: a comunicação continua a
// assentar no registo, e diz que a ficha foi revista.
TEST_F(HistoricoTest, RevisaoSemAlteracoesQueContemNaoTiraORegistoDeBase) {
  // Everything except the revision date stays the same between calls, so nothing that enters the
  // sums can differ.
  auto calcular = [&](const std::string& revisao) {
    avaliacao::Produto p = Gasoleo(3000);
    p.Extracao.DataRevisao = revisao;
    Json pedido = PedidoCalculo{.Pasta = Pasta(), .Produtos = {p}};
    auto r = cliente_.Post("/api/calcular", pedido.dump(), "application/json");
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 200) << r->body;
  };
  auto paragrafos = [&]() {
    std::vector<std::string> r;
    auto modelo = Obter("/api/modelo", {{"tipo", "comunicacao"}, {"pasta", Pasta()}});
    EXPECT_EQ(modelo->status, 200) << modelo->body;
    for (const EntradaZip& e : LerZip(modelo->body).value_or(std::vector<EntradaZip>{})) {
      if (e.nome == "word/document.xml") {
        for (const auto& b : modelos::teste::LerBlocos(e.conteudo)) {
          // Keeps the paragraphs in document order, and the comparison below is of the whole list,
          // so an extra or missing paragraph of these kinds also fails.
          if (b.texto.starts_with("Avaliação de referência") ||
              b.texto.starts_with("Fichas de dados") || b.texto.starts_with("Ficha revista")) {
            r.push_back(b.texto);
          }
        }
      }
    }
    return r;
  };
  calcular("2023-01-10");
  auto registo = Registar("");
  const std::string nome = DescodificarJSON(registo->body).value()["avaliacao"];
  const std::string data = DescodificarJSON(registo->body).value()["resumo"]["dataExtenso"];
  // Replaces the session after the registration, leaving the record with the 2023 revision and the
  // current calculation with the 2025 one.
  calcular("2025-06-30");
  EXPECT_EQ(paragrafos(),
            (std::vector<std::string>{
                "Avaliação de referência: a avaliação de abrangência registada em " + data +
                    " (kaldro_output/historico/" + nome +
                    "), a que correspondem o enquadramento e o inventário acima.",
                "Fichas de dados de segurança revistas desde a avaliação registada:",
                "Ficha revista: «Gasóleo» (gasoleo.pdf), revisão de 10 de janeiro de 2023 para 30 "
                "de junho de 2025. Sem alterações que contem."}));
}

}  // namespace
}  // namespace kaldro::web
