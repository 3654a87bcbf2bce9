/*
 * Exercises the import of a quantity list over HTTP, in its two stages: /api/importar reads the
 * CSV and answers with a preview, and /api/importar-aplicar writes the chosen entries. The fixture
 * saves a one-product session before each test, so there is a sheet for the rows to match. Both
 * tests take the session text first and compare it again after previews or refused requests, which
 * must leave it unchanged. Only an accepted apply may alter the quantity and unit.
 */
#include <gtest/gtest.h>

#include "avaliacao/sessao.h"
#include "plataforma/ficheiros.h"
#include "web/servidor_em_processo.h"

namespace kaldro::web {
namespace {

class ImportarTest : public ServidorTest {
 protected:
  void SetUp() override {
    avaliacao::Produto p;
    p.Extracao.Ficheiro = "acetona.pdf";
    p.Extracao.NomeComercial = "Acetona Técnica";
    // The CAS number is what the rows match on: the first list calls the product "Outro nome", so
    // the preview has to report "cas" as the reason.
    p.Extracao.CASProduto = "67-64-1";
    p.Extracao.TipoDocumento = fds::TipoDeDocumento::kFDS;
    p.Incluir = true;
    // Starts in tonnes so that the later change to "kg" is visible.
    p.Unidade = "ton";
    ASSERT_TRUE(avaliacao::guardarSessao(pasta(), {p}, avaliacao::FormaLista::kLista));
  }
  std::string pasta() const { return raiz_.string(); }
  std::string Sessao() const {
    // Compares the raw file text rather than decoded products, so even a rewrite with the same
    // meaning but other bytes would show.
    return plataforma::LerFicheiro(Caminho(avaliacao::CaminhoSessao(pasta()).string())).value();
  }
  httplib::Result Importar(const std::string& corpo, const std::string& extra = "") {
    // The folder is encoded here, but extra is appended as it stands: callers start it with "&"
    // and encode its values themselves.
    return servidor_.Cliente().Post(
        "/api/importar?pasta=" + httplib::detail::encode_query_param(pasta()) + "&nome=lista.csv" +
            extra,
        corpo, "text/csv");
  }
};

TEST_F(ImportarTest, PreverNaoMudaNadaEAplicarPoeAQuantidade) {
  const std::string antes = Sessao();
  auto r = Importar("Produto;CAS;Quantidade\nOutro nome;67-64-1;1.200 kg\n");
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 200) << r->body;
  const Json previsao = Corpo(r);
  EXPECT_EQ(previsao["linhas"][0]["ficheiro"], "acetona.pdf");
  EXPECT_EQ(previsao["linhas"][0]["por"], "cas");
  // The dot in "1.200 kg" separates thousands, so the value is 1200 and not 1.2.
  EXPECT_EQ(previsao["aplicar"][0]["quantidade"], 1200);
  EXPECT_EQ(Sessao(), antes);

  // O mapeamento corrigido por quem importa: a quantidade é a terceira coluna.
  auto corrigida =
      Importar("Produto;CAS;Qtd mínima;Qtd\nA;67-64-1;1;7 t\n",
               "&mapeamento=" + httplib::detail::encode_query_param(
                                    R"({"cabecalho":1,"nome":0,"cas":1,"quantidade":3})"));
  ASSERT_TRUE(corrigida);
  ASSERT_EQ(corrigida->status, 200) << corrigida->body;
  // Column indexes count from zero: 3 is "Qtd" with "7 t", while "Qtd mínima" at index 2 holds 1.
  EXPECT_EQ(Corpo(corrigida)["aplicar"][0]["quantidade"], 7);

  // Sends back the entry from the first preview untouched, hence 1200 below and not the 7 of the
  // corrected one.
  Json pedido{{"pasta", pasta()}, {"aplicar", Json::array({previsao["aplicar"][0]})}};
  auto aplicado =
      servidor_.Cliente().Post("/api/importar-aplicar", pedido.dump(), "application/json");
  ASSERT_TRUE(aplicado);
  ASSERT_EQ(aplicado->status, 200) << aplicado->body;
  EXPECT_EQ(Corpo(aplicado)["produtos"][0]["quantidade"], 1200);
  auto sessao = avaliacao::carregarSessao(pasta());
  ASSERT_TRUE(sessao);
  EXPECT_EQ((*sessao)[0].Quantidade, 1200);
  EXPECT_EQ((*sessao)[0].Unidade, "kg");
}

TEST_F(ImportarTest, PedidosRecusados) {
  const std::string antes = Sessao();
  struct Caso {
    std::string nome;
    std::string corpo;
    std::string extra;
    int status;
    std::string mensagem;
  };
  const Caso casos[] = {
      {"aspas por fechar", "Produto;Qtd\n\"A;1\n", "", 400,
       "a lista não se lê: linha 2: um campo entre aspas que não fecha"},
      {"mapeamento que não é JSON", "Produto;Qtd\nA;1\n", "&mapeamento=%7B", 400, ""},
      {"livro que não é livro", "PK\x03\x04...", "", 400, ""},
      {"célula enorme", "Produto;Qtd\n" + std::string(40'000, 'a') + ";1\n", "", 413,
       "a lista não se lê: linha 2: uma célula com 40000 bytes (máximo 32767)"},
      {"escolhas que não são um objeto", "Produto;Qtd\nA;1\n", "&escolhas=%5B%5D", 400,
       "parâmetro escolhas: esperado um objeto {\"linha\": \"ficheiro\"}"},
      {"escolha sem número de linha", "Produto;Qtd\nA;1\n", "&escolhas=%7B%22x%22%3A%22a.pdf%22%7D",
       400, "parâmetro escolhas: «x» não é o número de uma linha com um ficheiro"},
      {"escolha de uma linha sem candidatos", "Produto;Qtd\nA;1\n",
       "&escolhas=%7B%222%22%3A%22a.pdf%22%7D", 400,
       "a escolha da linha 2 não serve: a linha não tem várias fichas por onde escolher"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    auto r = Importar(caso.corpo, caso.extra);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, caso.status) << r->body;
    // An empty mensagem means that only the status is checked for that case.
    if (!caso.mensagem.empty()) {
      EXPECT_EQ(r->body, caso.mensagem + "\n");
    }
  }
  auto sem_pasta =
      servidor_.Cliente().Post("/api/importar?nome=l.csv", "Produto;Qtd\n", "text/csv");
  ASSERT_TRUE(sem_pasta);
  EXPECT_EQ(sem_pasta->status, 400);
  // The session holds only acetona.pdf, so an entry for x.pdf has no product to go to.
  auto aplicar_outro = servidor_.Cliente().Post(
      "/api/importar-aplicar",
      Json{{"pasta", pasta()},
           {"aplicar", {{{"ficheiro", "x.pdf"}, {"quantidade", 1}, {"unidade", "kg"}}}}}
          .dump(),
      "application/json");
  ASSERT_TRUE(aplicar_outro);
  EXPECT_EQ(aplicar_outro->status, 400);
  EXPECT_EQ(Sessao(), antes);
}

}  // namespace
}  // namespace kaldro::web
