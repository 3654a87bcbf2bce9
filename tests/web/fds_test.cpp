// /api/fds pelo HTTP: o PDF servido só de dentro da pasta, com Last-Modified e 304.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "comum/json.h"
#include "web/servidor_em_processo.h"

namespace kaldro::web {
namespace {

namespace fs = std::filesystem;

// Sends HTTP requests to /api/fds on the server held by the ServidorTest fixture, against PDFs
// created under raiz_ just before. The first test takes one file through a full, a partial and a
// conditional request, the last reusing the Last-Modified value of the first, and then goes
// through a table of refusals. The second test is a table of Range headers over a 32-byte, an
// empty and a 204807-byte file, checking status, body and Content-Range together.
TEST_F(ServidorTest, FDSServeSoDentroDaPasta) {
  std::string conteudo = "%PDF-1.4\n0123456789abcdef\n%%EOF\n";
  Criar(raiz_ / "fds" / "ficha.pdf", conteudo);
  // A decoy with the same name one level above the served folder: if the "../" in the request were
  // followed, the body could come back as "fora" instead of the PDF.
  Criar(raiz_ / "ficha.pdf", "fora");
  auto c = servidor_.Cliente();
  std::string pasta = httplib::detail::encode_query_param((raiz_ / "fds").string());
  // The name decodes to "..\../ficha.pdf", mixing both separators, and must be reduced to its last
  // component, ficha.pdf inside the folder.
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

  // The date goes back exactly as the server wrote it, so the 304 below does not depend on the
  // clock or on how the test would format a date.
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

// O PDF sai do ficheiro aos bocados, com os intervalos ajustados ao tamanho que
// ele tem; um erro ou um intervalo fora do ficheiro sai inteiro, sem ser cortado.
TEST_F(ServidorTest, FDSIntervalosDentroDoFicheiro) {
  std::string conteudo = "%PDF-1.4\n0123456789abcdef\n%%EOF\n";  // 32 bytes
  Criar(raiz_ / "ficha.pdf", conteudo);
  Criar(raiz_ / "vazia.pdf", "");
  // Maior do que um bocado lido de cada vez: a resposta junta vários.
  std::string grande(200 * 1024 + 7, 'x');
  // A letter every 997 bytes breaks the run of 'x', and since 997 % 26 is 9 neighbouring marks
  // differ (a, j, s...). Chunks that were swapped, repeated or shifted would change the body.
  for (std::size_t i = 0; i < grande.size(); i += 997) {
    grande[i] = static_cast<char>('a' + i % 26);
  }
  Criar(raiz_ / "grande.pdf", grande);
  auto c = servidor_.Cliente();
  const std::string pasta = httplib::detail::encode_query_param(raiz_.string());
  struct Caso {
    std::string ficheiro;
    std::string intervalo;
    int status;
    std::string corpo;
    std::string content_range;
  };
  const Caso casos[] = {
      {"ficha.pdf", "", 200, conteudo, ""},
      {"ficha.pdf", "bytes=9-18", 206, "0123456789", "bytes 9-18/32"},
      {"ficha.pdf", "bytes=25-", 206, "\n%%EOF\n", "bytes 25-31/32"},
      {"ficha.pdf", "bytes=25-1000000", 206, "\n%%EOF\n", "bytes 25-31/32"},
      {"ficha.pdf", "bytes=-6", 206, "%%EOF\n", "bytes 26-31/32"},
      {"ficha.pdf", "bytes=-100", 206, conteudo, "bytes 0-31/32"},
      // Vários intervalos: o ficheiro inteiro.
      {"ficha.pdf", "bytes=0-1,4-5", 200, conteudo, ""},
      {"ficha.pdf", "bytes=32-40", 416, "intervalo fora do ficheiro\n", "bytes */32"},
      {"ficha.pdf", "bytes=-0", 416, "intervalo fora do ficheiro\n", "bytes */32"},
      {"vazia.pdf", "", 200, "", ""},
      {"vazia.pdf", "bytes=0-10", 416, "intervalo fora do ficheiro\n", "bytes */0"},
      {"grande.pdf", "", 200, grande, ""},
      {"grande.pdf", "bytes=70000-200000", 206, grande.substr(70000, 130001),
       "bytes 70000-200000/204807"},
      {"falta.pdf", "bytes=0-3", 404,
       "FDS não encontrada: " + (raiz_ / "falta.pdf").string() + "\n", ""},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.ficheiro + " " + caso.intervalo);
    httplib::Headers cabecalhos;
    // An empty intervalo means a request with no Range header at all, which is not the same as
    // sending an empty one.
    if (!caso.intervalo.empty()) {
      cabecalhos.emplace("Range", caso.intervalo);
    }
    auto r = c.Get("/api/fds?pasta=" + pasta + "&ficheiro=" + caso.ficheiro, cabecalhos);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, caso.status);
    // Compared with == inside EXPECT_TRUE so that a failure prints only the size, not some 200 KB
    // of body.
    EXPECT_TRUE(r->body == caso.corpo) << r->body.size() << " bytes";
    EXPECT_EQ(r->get_header_value("Content-Range"), caso.content_range);
  }
}

}  // namespace
}  // namespace kaldro::web
