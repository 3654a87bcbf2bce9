// O serviço através de HTTP: rotas, convenções JSON, pastas, o PDF servido e a
// guarda de origem; e o executável real para flags, ambiente e códigos de saída.
#include "web/servidor.h"

#include <gtest/gtest.h>

#include "apoio/pasta_temporaria.h"
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "comum/json.h"
#include "plataforma/processo.h"
#include "web/pastas.h"
#include "web/servidor_teste.h"

namespace kaldro::web {
namespace {

namespace fs = std::filesystem;

class ServidorTest : public testing::Test {
 protected:
  void Criar(const fs::path& p, const std::string& conteudo = "%PDF-1.4\n") {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << conteudo;
  }
  static Json Corpo(const httplib::Result& r) { return Json::parse(r->body); }

  teste::PastaTemporaria pasta_;
  fs::path raiz_ = pasta_.caminho();
  ServidorTeste servidor_{Definicoes{kEnderecoPadrao, "/pasta/padrao", "apoio@kaldro.pt"}};
};

TEST_F(ServidorTest, PaginaSoNaRaizETudoOMaisE404) {
  auto c = servidor_.Cliente();
  auto r = c.Get("/");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(r->get_header_value("Content-Type"), "text/html; charset=utf-8");
  EXPECT_EQ(r->get_header_value("Cache-Control"), "no-store");
  EXPECT_NE(r->body.find("<html"), std::string::npos);

  for (const char* caminho : {"/index.html", "/api/config/", "/api/", "/nada"}) {
    SCOPED_TRACE(caminho);
    auto n = c.Get(caminho);
    ASSERT_TRUE(n);
    EXPECT_EQ(n->status, 404);
    EXPECT_EQ(n->body, "404 page not found\n");
    EXPECT_EQ(n->get_header_value("Content-Type"), "text/plain; charset=utf-8");
    EXPECT_EQ(n->get_header_value("X-Content-Type-Options"), "nosniff");
  }
}

TEST_F(ServidorTest, ConfigPorQualquerMetodo) {
  auto c = servidor_.Cliente();
  auto g = c.Get("/api/config");
  auto p = c.Post("/api/config", "", "application/json");
  ASSERT_TRUE(g && p);
  EXPECT_EQ(g->get_header_value("Content-Type"), "application/json; charset=utf-8");
  EXPECT_EQ(g->body, p->body);
  ASSERT_EQ(g->body.back(), '\n');
  Json j = Corpo(g);
  // Chaves de um mapa do tratador: por ordem de bytes.
  std::vector<std::string> chaves;
  for (auto it = j.begin(); it != j.end(); ++it) {
    chaves.push_back(it.key());
  }
  EXPECT_EQ(chaves,
            (std::vector<std::string>{"emailContacto", "estadosFisicos", "parte1", "parte2",
                                      "pastaDefault", "tiposArmazenagem", "unidades", "versao"}));
  EXPECT_EQ(j["versao"], "1.5.0");
  EXPECT_EQ(j["pastaDefault"], "/pasta/padrao");
  EXPECT_EQ(j["emailContacto"], "apoio@kaldro.pt");
  EXPECT_EQ(j["parte1"].size(), 21u);
  EXPECT_EQ(j["parte2"].size(), 52u);
  EXPECT_EQ(j["unidades"].size(), 7u);
  EXPECT_EQ(j["tiposArmazenagem"].size(), 15u);
  EXPECT_EQ(j["estadosFisicos"].size(), 4u);
  // Os registos das tabelas guardam a ordem dos seus membros.
  auto membros = [](const Json& o) {
    std::vector<std::string> m;
    for (auto it = o.begin(); it != o.end(); ++it) {
      m.push_back(it.key());
    }
    return m;
  };
  EXPECT_EQ(membros(j["parte1"][0]),
            (std::vector<std::string>{"Codigo", "Grupo", "Descricao", "QInf", "QSup"}));
  EXPECT_EQ(membros(j["unidades"][0]), (std::vector<std::string>{"Nome", "Massa", "FatorTon"}));
  EXPECT_EQ(membros(j["parte2"][0]),
            (std::vector<std::string>{"Numero", "Nome", "QInf", "QSup", "Nota"}));
}

TEST_F(ServidorTest, ListarOrdenaPorBytesELembraAPasta) {
  fs::path pasta = raiz_ / "fds";
  Criar(pasta / "b.pdf");
  Criar(pasta / "A.PDF");
  Criar(pasta / "c.pdf.txt");
  fs::create_directories(pasta / "d.pdf");
  auto c = servidor_.Cliente();
  Json pedido = {{"pasta", "  " + pasta.string() + "\t"}};
  auto r = c.Post("/api/listar", pedido.dump(), "application/json");
  ASSERT_TRUE(r);
  Json j = Corpo(r);
  EXPECT_EQ(j["ficheiros"], Json({"A.PDF", "b.pdf"}));
  EXPECT_EQ(j["pasta"], pasta.string());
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
  EXPECT_EQ(form->body, SerializarResposta({{"erro", "Nenhum PDF encontrado em " + (raiz_ / "sem").string()}}));
  auto mau = c.Post("/api/listar", "{pasta", "application/json");
  ASSERT_TRUE(mau);
  EXPECT_EQ(mau->status, 400);
  EXPECT_EQ(mau->body, "JSON inválido na linha 1, coluna 2 (perto de '{p')\n");
}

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
  auto cond = c.Get("/api/fds?pasta=" + pasta + "&ficheiro=ficha.pdf", {{"If-Modified-Since", modificado}});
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

TEST_F(ServidorTest, GuardaDeOrigem) {
  auto c = servidor_.Cliente();
  struct Caso {
    httplib::Headers cabecalhos;
    int status;
  };
  std::string propria = "http://127.0.0.1:" + std::to_string(servidor_.Porta());
  const Caso casos[] = {
      {{}, 200},
      {{{"Origin", propria}}, 200},
      {{{"Host", "localhost:9150"}}, 200},
      {{{"Host", "[::1]:9150"}}, 200},
      {{{"Origin", "http://mal.example"}}, 403},
      {{{"Origin", "null"}}, 403},
      {{{"Host", "mal.example:9150"}}, 403},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(testing::PrintToString(caso.cabecalhos.size()));
    auto r = c.Get("/api/config", caso.cabecalhos);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, caso.status);
    if (caso.status == 403) {
      EXPECT_EQ(r->body, "pedido recusado: origem não autorizada\n");
    }
  }
}

TEST(SerializarResposta, EscapaHTMLEListasNuncaPreenchidas) {
  Json j = Json::object();
  j["b"] = "<a href='x'>&</a>";
  j["a"] = ListaOuNull(std::vector<std::string>{});
  j["c"] = NumeroOuNull(std::nullopt);
  EXPECT_EQ(SerializarResposta(j),
            "{\"b\":\"\\u003ca href='x'\\u003e\\u0026\\u003c/a\\u003e\",\"a\":null,\"c\":null}\n");
}

// ---- O executável real ----

int PortaLivre() {
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t n = sizeof a;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
  ::close(s);
  return ntohs(a.sin_port);
}

class ExecutavelTest : public ServidorTest {
 protected:
  void SetUp() override {
    // Um xdg-open falso deixa sinal de que o browser foi aberto.
    fs::create_directories(raiz_ / "bin");
    std::ofstream(raiz_ / "bin" / "xdg-open") << "#!/bin/sh\necho \"$1\" > " << (raiz_ / "browser").string()
                                              << "\n";
    fs::permissions(raiz_ / "bin" / "xdg-open", fs::perms(0755));
    setenv("PATH", ((raiz_ / "bin").string() + ":" + std::getenv("PATH")).c_str(), 1);
    unsetenv("KALDRO_ADDR");
    unsetenv("KALDRO_NO_BROWSER");
  }
  // Corre o serviço durante `ms` e devolve o resultado (morto pelo prazo se continuar a escutar).
  plataforma::ResultadoProcesso Correr(std::vector<std::string> args, int ms = 1500) {
    args.insert(args.begin(), std::string(KALDRO_BUILD) + "/kaldro-web");
    auto r = plataforma::Executar(args, {std::chrono::milliseconds(ms), raiz_});
    EXPECT_TRUE(r.has_value());
    return r.value_or(plataforma::ResultadoProcesso{});
  }
  static std::string PrimeiraLinha(const std::string& s) { return s.substr(0, s.find('\n')); }
  bool BrowserAberto() { return fs::exists(raiz_ / "browser"); }
};

TEST_F(ExecutavelTest, LinhaDeArranqueEPrecedenciaDoEndereco) {
  int porta = PortaLivre();
  std::string addr = "127.0.0.1:" + std::to_string(porta);
  setenv("KALDRO_ADDR", "127.0.0.1:1", 1);
  auto r = Correr({"-addr", addr, "-pasta", "/fds aqui", "-nobrowser"});
  std::string linha = PrimeiraLinha(r.erros);
  // Prefixo "aaaa/mm/dd hh:mm:ss ".
  ASSERT_GT(linha.size(), 20u);
  EXPECT_EQ(linha[4], '/');
  EXPECT_EQ(linha[13], ':');
  EXPECT_EQ(linha.substr(20), "KALDRO — avaliação DL 150/2015 em http://localhost:" + std::to_string(porta) +
                                  " (pasta por omissão: /fds aqui)");
  EXPECT_TRUE(r.excedeu_prazo) << "o serviço devia continuar a escutar";

  setenv("KALDRO_ADDR", ("0.0.0.0:" + std::to_string(porta)).c_str(), 1);
  r = Correr({"-pasta", "/p", "-nobrowser"}, 800);
  EXPECT_NE(PrimeiraLinha(r.erros).find("em http://0.0.0.0:" + std::to_string(porta) + " "), std::string::npos);

  // KALDRO_ADDR vazio vale como ausente.
  setenv("KALDRO_ADDR", "", 1);
  r = Correr({"-pasta", "/p", "-nobrowser"}, 800);
  EXPECT_NE(PrimeiraLinha(r.erros).find("em http://localhost:9150 "), std::string::npos);
}

TEST_F(ExecutavelTest, BrowserSoQuandoNaoSuprimido) {
  std::string addr = "127.0.0.1:" + std::to_string(PortaLivre());
  setenv("KALDRO_NO_BROWSER", "1", 1);
  Correr({"-addr", addr, "-pasta", "/p"}, 1200);
  EXPECT_FALSE(BrowserAberto());

  setenv("KALDRO_NO_BROWSER", "true", 1);
  Correr({"-addr", addr, "-pasta", "/p"}, 1500);
  ASSERT_TRUE(BrowserAberto());
  std::ifstream marca(raiz_ / "browser");
  std::string url;
  std::getline(marca, url);
  EXPECT_EQ(url, "http://localhost:" + addr.substr(addr.find(':') + 1));
}

TEST_F(ExecutavelTest, CodigosDeSaida) {
  auto ajuda = Correr({"-h"});
  EXPECT_EQ(ajuda.codigo, 0);
  EXPECT_NE(ajuda.erros.find("-nobrowser"), std::string::npos);

  auto errada = Correr({"-porta", "1"});
  EXPECT_EQ(errada.codigo, 2);
  EXPECT_NE(errada.erros.find("flag provided but not defined: -porta"), std::string::npos);

  // Porta ocupada: regista a falha e sai com 1.
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ::listen(s, 1);
  socklen_t n = sizeof a;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
  std::string addr = "127.0.0.1:" + std::to_string(ntohs(a.sin_port));
  auto ocupada = Correr({"-addr", addr, "-pasta", "/p", "-nobrowser"}, 5000);
  ::close(s);
  EXPECT_FALSE(ocupada.excedeu_prazo);
  EXPECT_EQ(ocupada.codigo, 1);
  EXPECT_NE(ocupada.erros.find("listen tcp " + addr + ": bind: Address already in use"), std::string::npos)
      << ocupada.erros;
}

TEST_F(ExecutavelTest, SemPastaResolveACriaAPastaPorOmissao) {
  // O executável é copiado para uma pasta "bin" própria, para não tocar na do projeto.
  fs::create_directories(raiz_ / "X" / "bin");
  fs::copy_file(std::string(KALDRO_BUILD) + "/kaldro-web", raiz_ / "X" / "bin" / "kaldro-web");
  std::string addr = "127.0.0.1:" + std::to_string(PortaLivre());
  auto r = plataforma::Executar({(raiz_ / "X" / "bin" / "kaldro-web").string(), "-addr", addr, "-nobrowser"},
                                {std::chrono::milliseconds(1000), raiz_});
  ASSERT_TRUE(r);
  EXPECT_NE(r->erros.find("(pasta por omissão: " + (raiz_ / "X" / "fds_input").string() + ")"),
            std::string::npos)
      << r->erros;
  EXPECT_TRUE(fs::is_directory(raiz_ / "X" / "fds_input"));
}

}  // namespace
}  // namespace kaldro::web
