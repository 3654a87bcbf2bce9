// O serviço através de HTTP: rotas, convenções JSON, pastas, o PDF servido e a
// guarda de origem; e o executável real para flags, ambiente e códigos de saída.
#include "web/servidor.h"

#include <gtest/gtest.h>

#include "apoio/pasta_temporaria.h"
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "comum/json.h"
#include "comum/texto.h"
#include "plataforma/processo.h"
#include "avaliacao/pasta.h"
#include "web/servidor_teste.h"
#include "avaliacao/sessao.h"

namespace kaldro::web {
namespace {

using namespace avaliacao;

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

TEST_F(ServidorTest, SecFetchSiteDeOutroSiteRecusado) {
  auto c = servidor_.Cliente();
  struct Caso {
    const char* caminho;
    const char* site;
    int status;
  };
  // O browser manda Sec-Fetch-Site mesmo sem Origin (um <img> de outra página).
  const Caso casos[] = {
      {"/api/config", "cross-site", 403},  {"/api/config", "same-site", 403},
      {"/api/escolher-pasta", "cross-site", 403}, {"/api/config", "same-origin", 200},
      {"/api/config", "none", 200},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(std::string(caso.caminho) + " " + caso.site);
    auto r = c.Get(caso.caminho, {{"Sec-Fetch-Site", caso.site}});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, caso.status);
  }
  auto post = c.Post("/api/listar", {{"Sec-Fetch-Site", "cross-site"}}, "{}", "application/json");
  ASSERT_TRUE(post);
  EXPECT_EQ(post->status, 403);
  EXPECT_EQ(post->body, "pedido recusado: origem não autorizada\n");
}

// Aberto à rede, o serviço só se deixa chamar pelos nomes e endereços desta
// máquina: um nome DNS alheio que aponte para cá é recusado.
TEST(GuardaDeHost, ForaDoLoopbackSoNomesDestaMaquina) {
  Definicoes d{"0.0.0.0:9150", "/p", "apoio@kaldro.pt"};
  d.nome_maquina = "Estacao-7";
  // 127.0.0.2 faz de endereço da rede: não é um dos nomes do loopback aceites por si.
  ServidorTeste servidor(d, "127.0.0.2");
  auto c = servidor.Cliente();
  const std::string porta = ":" + std::to_string(servidor.Porta());
  struct Caso {
    std::string host;
    int status;
  };
  const Caso casos[] = {
      {"atacante.example" + porta, 403},
      {"0.0.0.0" + porta, 403},
      {"127.0.0.3" + porta, 403},
      {"estacao-7" + porta, 200},
      {"127.0.0.2" + porta, 200},  // o endereço em que a ligação chegou
      {"localhost" + porta, 200},
      {"[::1]" + porta, 200},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.host);
    auto r = c.Get("/api/config", {{"Host", caso.host}});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, caso.status);
  }
}

TEST_F(ServidorTest, PastaTemDeSerUmaPastaQueExisteEmTodasAsRotas) {
  Criar(raiz_ / "ficheiro.txt", "x");
  const std::string nao = (raiz_ / "nao").string();
  const std::string ficheiro = (raiz_ / "ficheiro.txt").string();
  struct Caso {
    std::string pasta;
    std::string mensagem;
  };
  const std::string nul = "campo \"pasta\": o caminho contém o carácter NUL";
  const Caso casos[] = {
      {"", "Pasta não indicada."},
      {"   ", "Pasta não indicada."},
      {"relativa/fds", "Pasta não encontrada: relativa/fds (indique o caminho completo da pasta)"},
      {nao, "Pasta não encontrada: " + nao},
      {nao + "/sub", "Pasta não encontrada: " + nao + "/sub"},
      {ficheiro, "Pasta não encontrada: " + ficheiro},
      {raiz_.string() + std::string("\0/x", 3), nul},
  };
  auto c = servidor_.Cliente();
  for (const Caso& caso : casos) {
    SCOPED_TRACE("[" + caso.pasta + "]");
    const std::string corpo = caso.mensagem + "\n";
    const bool com_nul = caso.mensagem == nul;
    // A listagem responde com uma mensagem para a página; um NUL é um pedido mal feito.
    auto listar = c.Post("/api/listar", Json({{"pasta", caso.pasta}}).dump(), "application/json");
    ASSERT_TRUE(listar);
    if (com_nul) {
      EXPECT_EQ(listar->status, 400);
      EXPECT_EQ(listar->body, corpo);
    } else {
      EXPECT_EQ(listar->status, 200);
      EXPECT_EQ(listar->body, SerializarResposta({{"erro", caso.mensagem}}));
    }
    const std::vector<std::pair<std::string, std::string>> posts = {
        {"/api/analisar", Json({{"pasta", caso.pasta}, {"ficheiro", "a.pdf"}}).dump()},
        {"/api/calcular", Json({{"pasta", caso.pasta}, {"produtos", Json::array()}}).dump()},
        {"/api/exportar", Json({{"pasta", caso.pasta}, {"produtos", Json::array()}}).dump()},
    };
    for (const auto& [caminho, pedido] : posts) {
      SCOPED_TRACE(caminho);
      auto r = c.Post(caminho, pedido, "application/json");
      ASSERT_TRUE(r);
      EXPECT_EQ(r->status, 400);
      EXPECT_EQ(r->body, corpo);
    }
    const std::vector<std::pair<std::string, httplib::Params>> gets = {
        {"/api/modelo", {{"tipo", "pei"}, {"pasta", caso.pasta}}},
        {"/api/formulario-apa", {{"pasta", caso.pasta}}},
        {"/api/fds", {{"pasta", caso.pasta}, {"ficheiro", "a.pdf"}}},
    };
    for (const auto& [caminho, parametros] : gets) {
      SCOPED_TRACE(caminho);
      auto r = c.Get(caminho, parametros, httplib::Headers{});
      ASSERT_TRUE(r);
      EXPECT_EQ(r->status, 400);
      // /api/fds sem pasta nenhuma é um pedido inválido, como sem ficheiro.
      const bool vazia = Aparar(caso.pasta).empty();
      EXPECT_EQ(r->body, caminho == "/api/fds" && vazia ? "pedido inválido\n" : corpo);
    }
  }
  // Nada foi criado: nem a pasta que não existia, nem uma relativa à pasta de trabalho.
  EXPECT_FALSE(fs::exists(nao));
  EXPECT_FALSE(fs::exists("relativa"));
  EXPECT_FALSE(fs::exists(kFicheiroSessao));
}

TEST_F(ServidorTest, NULNoNomeDoFicheiroRecusado) {
  Criar(raiz_ / "fds" / "shadow", "segredo");
  auto c = servidor_.Cliente();
  const std::string nul = "campo \"ficheiro\": o caminho contém o carácter NUL\n";
  // O sistema cortaria o nome no NUL e abriria "shadow", que não é um PDF.
  auto fds = c.Get("/api/fds", {{"pasta", (raiz_ / "fds").string()}, {"ficheiro", std::string("shadow\0.pdf", 11)}},
                   httplib::Headers{});
  ASSERT_TRUE(fds);
  EXPECT_EQ(fds->status, 400);
  EXPECT_EQ(fds->body, nul);
  auto analisar = c.Post("/api/analisar",
                         Json({{"pasta", (raiz_ / "fds").string()}, {"ficheiro", std::string("shadow\0.pdf", 11)}}).dump(),
                         "application/json");
  ASSERT_TRUE(analisar);
  EXPECT_EQ(analisar->status, 400);
  EXPECT_EQ(analisar->body, nul);
}

// Um FIFO, um dispositivo ou uma pasta com nome de PDF nunca prendem o pedido.
TEST_F(ServidorTest, SoFicheirosNormais) {
  const fs::path pasta = raiz_ / "fds";
  fs::create_directories(pasta / "pasta.pdf");
  ASSERT_EQ(::mkfifo((pasta / "pipe.pdf").c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", pasta / "zero.pdf");
  auto c = servidor_.Cliente();
  // Um pedido preso falha aqui em vez de prender o teste.
  c.set_read_timeout(30, 0);
  struct Caso {
    std::string nome;
    int status;
    std::string corpo;
  };
  const Caso casos[] = {
      {"pipe.pdf", 400, "FDS não é um ficheiro normal: " + (pasta / "pipe.pdf").string() + "\n"},
      {"zero.pdf", 400, "FDS não é um ficheiro normal: " + (pasta / "zero.pdf").string() + "\n"},
      {"pasta.pdf", 404, "FDS não encontrada: " + (pasta / "pasta.pdf").string() + "\n"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    auto r = c.Get("/api/fds", {{"pasta", pasta.string()}, {"ficheiro", caso.nome}}, httplib::Headers{});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, caso.status);
    EXPECT_EQ(r->body, caso.corpo);

    auto a = c.Post("/api/analisar", Json({{"pasta", pasta.string()}, {"ficheiro", caso.nome}}).dump(),
                    "application/json");
    ASSERT_TRUE(a);
    ASSERT_EQ(a->status, 200);
    Json produto = Corpo(a)["produto"];
    EXPECT_EQ(produto["ficheiro"], caso.nome);
    EXPECT_EQ(produto["erro"], "ler \"" + (pasta / caso.nome).string() + "\": não é um ficheiro normal");
    EXPECT_EQ(produto["falhaLeitura"], produto["erro"]);
  }
}

// Um seletor de pastas de cada vez: o segundo pedido não abre outra janela.
TEST_F(ServidorTest, UmSeletorDePastasDeCadaVez) {
  const fs::path bin = raiz_ / "bin";
  fs::create_directories(bin);
  // O zenity falso marca que abriu e espera que o teste o deixe fechar.
  std::ofstream(bin / "zenity") << "#!/bin/sh\ntouch " << (raiz_ / "aberto").string()
                                << "\nwhile [ ! -e " << (raiz_ / "fechar").string()
                                << " ]; do sleep 0.05; done\necho /escolhida\n";
  fs::permissions(bin / "zenity", fs::perms(0755));
  const std::string path_antigo = std::getenv("PATH");
  setenv("PATH", (bin.string() + ":" + path_antigo).c_str(), 1);

  std::optional<httplib::Result> primeiro;
  std::thread pedido([&] { primeiro.emplace(servidor_.Cliente().Post("/api/escolher-pasta", "{}", "application/json")); });
  for (int i = 0; i < 400 && !fs::exists(raiz_ / "aberto"); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  EXPECT_TRUE(fs::exists(raiz_ / "aberto"));
  auto segundo = servidor_.Cliente().Post("/api/escolher-pasta", "{}", "application/json");
  Criar(raiz_ / "fechar", "");
  pedido.join();
  ASSERT_TRUE(segundo);
  EXPECT_EQ(segundo->status, 409);
  EXPECT_EQ(segundo->body,
            "Já está aberto um seletor de pastas: escolha a pasta nessa janela ou feche-a antes "
            "de abrir outra.\n");
  ASSERT_TRUE(primeiro && *primeiro);
  EXPECT_EQ(Corpo(*primeiro), Json({{"pasta", "/escolhida"}}));
  // Fechado o primeiro, volta a poder abrir-se.
  auto terceiro = servidor_.Cliente().Post("/api/escolher-pasta", "{}", "application/json");
  setenv("PATH", path_antigo.c_str(), 1);
  ASSERT_TRUE(terceiro);
  EXPECT_EQ(Corpo(terceiro), Json({{"pasta", "/escolhida"}}));
}

// Vários intervalos num Range pediriam o ficheiro inteiro muitas vezes numa
// resposta: com mais de um, a resposta é o ficheiro uma vez.
TEST_F(ServidorTest, UmIntervaloPorPedido) {
  const std::string conteudo = "%PDF-1.4\n0123456789\n%%EOF\n";
  Criar(raiz_ / "fds" / "ficha.pdf", conteudo);
  auto c = servidor_.Cliente();
  std::string muitos = "bytes=0-";
  for (int i = 0; i < 2700; ++i) {
    muitos += ",0-";
  }
  struct Caso {
    std::string range;
    int status;
    std::string corpo;
  };
  const Caso casos[] = {
      {"bytes=9-18", 206, "0123456789"},
      {"bytes=0-3,9-10", 200, conteudo},
      {muitos, 200, conteudo},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.range.substr(0, 20));
    auto r = c.Get("/api/fds", {{"pasta", (raiz_ / "fds").string()}, {"ficheiro", "ficha.pdf"}},
                   {{"Range", caso.range}});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, caso.status);
    EXPECT_EQ(r->body, caso.corpo);
  }
}

// Um corpo JSON custa em memória muitas vezes o seu tamanho: valores, textos e
// produtos a mais são recusados com 413 antes de ocupar essa memória.
TEST_F(ServidorTest, CorpoDescodificadoLimitado) {
  fs::create_directories(raiz_ / "fds");
  const Json pasta = (raiz_ / "fds").string();
  std::string valores = "{\"pasta\": " + pasta.dump() + ", \"produtos\": [{\"frasesH\": [";
  for (int i = 0; i < 1'000'000; ++i) {
    valores += "0,";
  }
  valores += "0]}]}";
  std::string produtos = "{\"pasta\": " + pasta.dump() + ", \"produtos\": [{}";
  for (int i = 0; i < 10'000; ++i) {
    produtos += ",{}";
  }
  produtos += "]}";
  const std::string texto =
      Json({{"pasta", pasta}, {"produtos", {{{"notas", std::string(1024 * 1024 + 1, 'x')}}}}}).dump();
  struct Caso {
    const char* nome;
    const std::string& corpo;
    std::string resposta;
  };
  const Caso casos[] = {
      {"valores", valores, "JSON grande demais: mais de 1\u00A0000\u00A0000 valores\n"},
      {"produtos", produtos,
       "campo \"produtos\": a lista tem 10\u00A0001 elementos; o máximo num pedido é "
       "10\u00A0000\n"},
      {"texto", texto,
       "JSON com um texto grande demais: 1\u00A0048\u00A0577 bytes (máximo 1\u00A0048\u00A0576)\n"},
  };
  auto c = servidor_.Cliente();
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    auto r = c.Post("/api/calcular", caso.corpo, "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 413);
    EXPECT_EQ(r->body, caso.resposta);
  }
  EXPECT_FALSE(fs::exists(CaminhoSessao(pasta.get<std::string>())));
}

// ---- O transporte, por um socket em bruto ----

int LigarEmBruto(int porta) {
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(porta));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  return s;
}

// Lê de `s` até a ligação fechar, passarem `segundos` ou, com `ate_resposta`,
// chegar uma resposta inteira (cabeça e o corpo do seu Content-Length).
std::string LerEmBruto(int s, int segundos, bool ate_resposta) {
  std::string recebido;
  const auto fim = std::chrono::steady_clock::now() + std::chrono::seconds(segundos);
  while (std::chrono::steady_clock::now() < fim) {
    if (std::size_t cabeca = recebido.find("\r\n\r\n"); ate_resposta && cabeca != std::string::npos) {
      std::size_t i = recebido.find("Content-Length: ");
      if (i != std::string::npos && i < cabeca &&
          recebido.size() >= cabeca + 4 + std::stoul(recebido.substr(i + 16))) {
        break;
      }
    }
    pollfd p{s, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) {
      continue;
    }
    char buf[4096];
    ssize_t n = ::recv(s, buf, sizeof buf, 0);
    if (n <= 0) {
      break;
    }
    recebido.append(buf, static_cast<std::size_t>(n));
  }
  return recebido;
}

// Envia `bytes` numa ligação nova e devolve a resposta.
std::string TrocarEmBruto(int porta, const std::string& bytes, int segundos) {
  int s = LigarEmBruto(porta);
  EXPECT_EQ(::send(s, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
  std::string recebido = LerEmBruto(s, segundos, /*ate_resposta=*/true);
  ::close(s);
  return recebido;
}

TEST_F(ServidorTest, TamanhoAnunciadoAcimaDoLimiteRespondeSemLerOCorpo) {
  // Só a cabeça: a resposta chega sem que o corpo anunciado seja enviado.
  std::string r = TrocarEmBruto(servidor_.Porta(),
                                "POST /api/calcular HTTP/1.1\r\nHost: localhost\r\nContent-Length: "
                                "100000000\r\nContent-Type: application/json\r\n\r\n",
                                30);
  EXPECT_TRUE(r.starts_with("HTTP/1.1 413 ")) << r;
  EXPECT_NE(r.find("\r\nConnection: close\r\n"), std::string::npos) << r;
  EXPECT_TRUE(r.ends_with("\r\n\r\npedido grande demais: o corpo passa de 64 MiB\n")) << r;
}

TEST_F(ServidorTest, PedidoSemTamanhoNemChunkedNaoTemCorpo) {
  // Sem a regra, o servidor leria até o cliente fechar a ligação.
  std::string r = TrocarEmBruto(servidor_.Porta(),
                                "POST /api/listar HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n", 30);
  EXPECT_TRUE(r.starts_with("HTTP/1.1 400 ")) << r;
  EXPECT_TRUE(r.ends_with("\r\n\r\nEOF\n")) << r;
}

TEST_F(ServidorTest, CorpoAosBocadosLimitadoSemOLerTodo) {
  auto c = servidor_.Cliente();
  std::size_t enviados = 0;
  const std::string bocado(1 << 20, ' ');
  // Um corpo sem tamanho anunciado (chunked) de até 160 MiB.
  auto r = c.Post(
      "/api/listar",
      [&](std::size_t, httplib::DataSink& sink) {
        if (enviados >= 160u << 20) {
          sink.done();
          return true;
        }
        if (!sink.write(bocado.data(), bocado.size())) {
          return false;
        }
        enviados += bocado.size();
        return true;
      },
      "application/json");
  // O serviço deixa de ler pouco depois dos 64 MiB (o resto fica nos tampões
  // do sistema) e recusa com 413, se a resposta chegar antes de a ligação fechar.
  EXPECT_LT(enviados, 100u << 20);
  if (r) {
    EXPECT_EQ(r->status, 413);
    EXPECT_EQ(r->body, "pedido grande demais: o corpo passa de 64 MiB\n");
  }
}

// Clientes que mandam meia cabeça e param não tomam os trabalhadores: a
// leitura tem prazo curto e a página continua a ser servida.
TEST(PrazoDeLeitura, ClientesLentosNaoParamOServico) {
  Definicoes d;
  d.segundos_leitura = 1;
  ServidorTeste servidor(d);
  std::vector<int> lentos;
  for (std::size_t i = 0; i < kTrabalhadores + 8; ++i) {
    int s = LigarEmBruto(servidor.Porta());
    const std::string meia = "GET /api/config HTTP/1.1\r\nHost: loc";
    ::send(s, meia.data(), meia.size(), MSG_NOSIGNAL);
    lentos.push_back(s);
  }
  auto c = servidor.Cliente();
  c.set_read_timeout(30, 0);
  auto r = c.Get("/api/config");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  // E as ligações lentas acabam recusadas pelo serviço, sem esperar pelo resto.
  EXPECT_TRUE(LerEmBruto(lentos.front(), 30, /*ate_resposta=*/true).starts_with("HTTP/1.1 400 "));
  for (int s : lentos) {
    ::close(s);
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
  EXPECT_EQ(r.erros.find("aviso"), std::string::npos) << r.erros;

  // Aberto à rede: o arranque avisa que não há autenticação.
  setenv("KALDRO_ADDR", ("0.0.0.0:" + std::to_string(porta)).c_str(), 1);
  r = Correr({"-pasta", "/p", "-nobrowser"}, 800);
  EXPECT_NE(PrimeiraLinha(r.erros).find("em http://0.0.0.0:" + std::to_string(porta) + " "), std::string::npos);
  std::string segunda = r.erros.substr(r.erros.find('\n') + 1);
  ASSERT_GT(segunda.size(), 20u);
  EXPECT_EQ(PrimeiraLinha(segunda).substr(20),
            "aviso: o serviço fica acessível a partir da rede em 0.0.0.0:" + std::to_string(porta) +
                ", sem autenticação: qualquer pessoa que o alcance lê e escreve nas pastas deste "
                "computador");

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
