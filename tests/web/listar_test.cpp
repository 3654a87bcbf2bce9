// /api/listar pelo HTTP: os PDF de uma pasta pela ordem de um leitor português, a pasta
// lembrada, e as pastas que não servem.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "avaliacao/leituras.h"
#include "avaliacao/resumo_ficheiro.h"
#include "comum/json.h"
#include "web/servidor_em_processo.h"

namespace kaldro::web {
namespace {

namespace fs = std::filesystem;

TEST_F(ServidorTest, ListarOrdenaComoEmPortuguesELembraAPasta) {
  fs::path pasta = raiz_ / "fds";
  for (const char* nome :
       {"b.pdf", "A.PDF", "Ácido.pdf", "acetona.pdf", "Éter.pdf", "Álcool.PDF", "zinco.pdf"}) {
    Criar(pasta / nome);
  }
  Criar(pasta / "c.pdf.txt");
  fs::create_directories(pasta / "d.pdf");
  auto c = servidor_.Cliente();
  Json pedido = {{"pasta", "  " + pasta.string() + "\t"}};
  auto r = c.Post("/api/listar", pedido.dump(), "application/json");
  ASSERT_TRUE(r);
  Json j = Corpo(r);
  // Maiúsculas e acentos dobrados: na ordem dos bytes "Ácido", "Álcool" e
  // "Éter" viriam depois de "zinco".
  EXPECT_EQ(j["ficheiros"], Json({"A.PDF", "acetona.pdf", "Ácido.pdf", "Álcool.PDF", "b.pdf",
                                  "Éter.pdf", "zinco.pdf"}));
  EXPECT_EQ(j["pasta"], pasta.string());
  // A página recarregada (ou aberta noutro separador) volta a esta pasta, não à do arranque.
  auto config = c.Get("/api/config");
  ASSERT_TRUE(config);
  EXPECT_EQ(Corpo(config)["pastaDefault"], pasta.string());
}

// Uma análise que começa deixa de guardar a leitura de uma ficha que saiu da pasta.
TEST_F(ServidorTest, ListarApagaAsLeiturasDasFichasQueSairam) {
  const fs::path pasta = raiz_ / "fds";
  for (const char* nome : {"fica.pdf", "saiu.pdf"}) {
    Criar(pasta / nome);
    auto resumo = avaliacao::ResumirFicheiro(Caminho((pasta / nome).string()));
    ASSERT_TRUE(resumo);
    avaliacao::Produto p;
    p.Extracao.Ficheiro = nome;
    p.ResumoFicheiro = *resumo;
    p.Incluir = true;
    p.Unidade = "ton";
    ASSERT_TRUE(avaliacao::GuardarLeitura(pasta.string(), {*resumo, nome, "leitor"}, p));
  }
  fs::remove(pasta / "saiu.pdf");
  auto r = servidor_.Cliente().Post("/api/listar", Json{{"pasta", pasta.string()}}.dump(),
                                    "application/json");
  ASSERT_TRUE(r);
  EXPECT_EQ(Corpo(r)["ficheiros"], Json({"fica.pdf"}));
  const fs::path leituras = pasta / "kaldro_output" / "leituras";
  EXPECT_EQ(std::distance(fs::directory_iterator(leituras), fs::directory_iterator()), 1);
}

TEST_F(ServidorTest, ListarErros) {
  Criar(raiz_ / "sem" / "nota.txt");
  auto c = servidor_.Cliente();
  struct Caso {
    std::string corpo;
    int status;
    std::string resposta;
  };
  const Caso casos[] = {
      {"", 400, "EOF\n"},
      {Json({{"pasta", (raiz_ / "nao").string()}}).dump(), 200,
       SerializarResposta({{"erro", "Pasta não encontrada: " + (raiz_ / "nao").string()}})},
      {Json({{"pasta", (raiz_ / "sem").string()}}).dump(), 200,
       SerializarResposta({{"erro", "Nenhum PDF encontrado em " + (raiz_ / "sem").string()}})},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.corpo);
    auto r = c.Post("/api/listar", caso.corpo, "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, caso.status);
    EXPECT_EQ(r->body, caso.resposta);
  }
  auto g = c.Get("/api/listar");
  ASSERT_TRUE(g);
  EXPECT_EQ(g->status, 400);
  EXPECT_EQ(g->body, "EOF\n");
  // O tipo anunciado não conta: um formulário grande é lido como JSON como os outros.
  Json longo = {{"pasta", (raiz_ / "sem").string()}, {"extra", std::string(20000, 'x')}};
  auto form = c.Post("/api/listar", longo.dump(), "application/x-www-form-urlencoded");
  ASSERT_TRUE(form);
  EXPECT_EQ(form->status, 200);
  EXPECT_EQ(form->body,
            SerializarResposta({{"erro", "Nenhum PDF encontrado em " + (raiz_ / "sem").string()}}));
  auto mau = c.Post("/api/listar", "{pasta", "application/json");
  ASSERT_TRUE(mau);
  EXPECT_EQ(mau->status, 400);
  EXPECT_EQ(mau->body, "JSON inválido na linha 1, coluna 2 (perto de '{p')\n");
}

}  // namespace
}  // namespace kaldro::web
