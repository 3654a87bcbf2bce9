// /api/fds pelo HTTP: o PDF servido só de dentro da pasta, com Last-Modified e 304.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "comum/json.h"
#include "web/servidor_em_processo.h"

namespace kaldro::web {
namespace {

namespace fs = std::filesystem;

TEST_F(ServidorTest, FDSServeSoDentroDaPasta) {
  std::string conteudo = "%PDF-1.4\n0123456789abcdef\n%%EOF\n";
  Criar(raiz_ / "fds" / "ficha.pdf", conteudo);
  Criar(raiz_ / "ficha.pdf", "fora");
  auto c = servidor_.Cliente();
  std::string pasta = httplib::detail::encode_query_param((raiz_ / "fds").string());
  auto r = c.Get("/api/fds?pasta=" + pasta + "&ficheiro=..%5C..%2Fficha.pdf");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(r->body, conteudo);
  EXPECT_EQ(r->get_header_value("Content-Type"), "application/pdf");
  EXPECT_EQ(r->get_header_value("Content-Disposition"), "inline; filename=\"ficha.pdf\"");

  auto parte = c.Get("/api/fds?pasta=" + pasta + "&ficheiro=ficha.pdf", {{"Range", "bytes=9-18"}});
  ASSERT_TRUE(parte);
  EXPECT_EQ(parte->status, 206);
  EXPECT_EQ(parte->body, "0123456789");

  std::string modificado = r->get_header_value("Last-Modified");
  ASSERT_FALSE(modificado.empty());
  auto cond =
      c.Get("/api/fds?pasta=" + pasta + "&ficheiro=ficha.pdf", {{"If-Modified-Since", modificado}});
  ASSERT_TRUE(cond);
  EXPECT_EQ(cond->status, 304);
  EXPECT_TRUE(cond->body.empty());

  struct Caso {
    std::string consulta;
    int status;
    std::string corpo;
  };
  const Caso casos[] = {
      {"pasta=" + pasta + "&ficheiro=relatorio.docx", 400, "pedido inválido\n"},
      {"pasta=&ficheiro=ficha.pdf", 400, "pedido inválido\n"},
      {"pasta=" + pasta + "&ficheiro=..%2F", 400, "pedido inválido\n"},
      {"pasta=" + pasta + "&ficheiro=outra.pdf", 404,
       "FDS não encontrada: " + (raiz_ / "fds" / "outra.pdf").string() + "\n"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.consulta);
    auto e = c.Get("/api/fds?" + caso.consulta);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->status, caso.status);
    EXPECT_EQ(e->body, caso.corpo);
  }
}

}  // namespace
}  // namespace kaldro::web
