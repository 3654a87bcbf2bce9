// O serviço através de HTTP, no que vale para todas as rotas: caminhos exatos
// e 404, a pasta e os nomes de ficheiro dos pedidos, intervalos, limites do
// corpo e prazos de leitura, pelo cliente HTTP e por um socket em bruto.
#include "web/servidor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "apoio/pasta_temporaria.h"
#include "apoio/sistema.h"
#include "avaliacao/pasta.h"
#include "avaliacao/sessao.h"
#include "comum/json.h"
#include "comum/nomes_ficheiros.h"
#include "comum/texto.h"
#include "plataforma/processo.h"
#include "web/servidor_em_processo.h"

namespace kaldro::web {
namespace {

using namespace avaliacao;

namespace fs = std::filesystem;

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
        {"/api/registar", Json({{"pasta", caso.pasta}, {"nota", ""}}).dump()},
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
        {"/api/avaliacoes", {{"pasta", caso.pasta}}},
        {"/api/avaliacao", {{"pasta", caso.pasta}, {"nome", "2026-12-15_134502.json"}}},
        {"/api/comparar", {{"pasta", caso.pasta}, {"avaliacao", "2026-12-15_134502.json"}}},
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
  auto fds =
      c.Get("/api/fds",
            {{"pasta", (raiz_ / "fds").string()}, {"ficheiro", std::string("shadow\0.pdf", 11)}},
            httplib::Headers{});
  ASSERT_TRUE(fds);
  EXPECT_EQ(fds->status, 400);
  EXPECT_EQ(fds->body, nul);
  auto analisar = c.Post(
      "/api/analisar",
      Json({{"pasta", (raiz_ / "fds").string()}, {"ficheiro", std::string("shadow\0.pdf", 11)}})
          .dump(),
      "application/json");
  ASSERT_TRUE(analisar);
  EXPECT_EQ(analisar->status, 400);
  EXPECT_EQ(analisar->body, nul);
}

// Um FIFO, um dispositivo ou uma pasta com nome de PDF nunca prendem o pedido.
TEST_F(ServidorTest, SoFicheirosNormais) {
  const fs::path pasta = raiz_ / "fds";
  fs::create_directories(pasta / "pasta.pdf");
  ASSERT_TRUE(teste::CriarFifo(pasta / "pipe.pdf"));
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
    auto r =
        c.Get("/api/fds", {{"pasta", pasta.string()}, {"ficheiro", caso.nome}}, httplib::Headers{});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, caso.status);
    EXPECT_EQ(r->body, caso.corpo);

    auto a =
        c.Post("/api/analisar", Json({{"pasta", pasta.string()}, {"ficheiro", caso.nome}}).dump(),
               "application/json");
    ASSERT_TRUE(a);
    ASSERT_EQ(a->status, 200);
    Json produto = Corpo(a)["produto"];
    EXPECT_EQ(produto["ficheiro"], caso.nome);
    EXPECT_EQ(produto["erro"],
              "ler \"" + (pasta / caso.nome).string() + "\": não é um ficheiro normal");
    EXPECT_EQ(produto["falhaLeitura"], produto["erro"]);
  }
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
      Json({{"pasta", pasta}, {"produtos", {{{"notas", std::string(1024 * 1024 + 1, 'x')}}}}})
          .dump();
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

// Lê da ligação até ela fechar, passarem `segundos` ou, com `ate_resposta`,
// chegar uma resposta inteira (cabeça e o corpo do seu Content-Length).
std::string LerEmBruto(teste::LigacaoTcp& ligacao, int segundos, bool ate_resposta) {
  std::string recebido;
  const auto fim = std::chrono::steady_clock::now() + std::chrono::seconds(segundos);
  while (std::chrono::steady_clock::now() < fim) {
    if (std::size_t cabeca = recebido.find("\r\n\r\n");
        ate_resposta && cabeca != std::string::npos) {
      std::size_t i = recebido.find("Content-Length: ");
      if (i != std::string::npos && i < cabeca &&
          recebido.size() >= cabeca + 4 + std::stoul(recebido.substr(i + 16))) {
        break;
      }
    }
    const std::optional<std::string> bocado = ligacao.Receber(std::chrono::milliseconds(100));
    if (!bocado) {
      continue;
    }
    if (bocado->empty()) {
      break;
    }
    recebido += *bocado;
  }
  return recebido;
}

// Envia `bytes` numa ligação nova e devolve a resposta.
std::string TrocarEmBruto(int porta, const std::string& bytes, int segundos) {
  teste::LigacaoTcp ligacao(porta);
  EXPECT_TRUE(ligacao.Ligada());
  EXPECT_TRUE(ligacao.Enviar(bytes));
  return LerEmBruto(ligacao, segundos, /*ate_resposta=*/true);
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
  std::string r = TrocarEmBruto(
      servidor_.Porta(),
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
  std::vector<teste::LigacaoTcp> lentos;
  for (std::size_t i = 0; i < kTrabalhadores + 8; ++i) {
    lentos.emplace_back(servidor.Porta());
    ASSERT_TRUE(lentos.back().Ligada());
    EXPECT_TRUE(lentos.back().Enviar("GET /api/config HTTP/1.1\r\nHost: loc"));
  }
  auto c = servidor.Cliente();
  c.set_read_timeout(30, 0);
  auto r = c.Get("/api/config");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  // E as ligações lentas acabam recusadas pelo serviço, sem esperar pelo resto.
  EXPECT_TRUE(LerEmBruto(lentos.front(), 30, /*ate_resposta=*/true).starts_with("HTTP/1.1 400 "));
}

// Quarenta clientes que mandam a cabeça aos bocados, um cabeçalho a cada meio
// segundo (sempre dentro do prazo de cada leitura), não calam o serviço: a
// página tem resposta enquanto eles continuam, e cada um é desligado quando a
// cabeça não chegou toda dentro do prazo, embora continue a mandar bytes.
TEST(PrazoDeLeitura, CabecaAosBocadosTemPrazoTotal) {
  teste::IgnorarTuboFechado();
  Definicoes d;
  d.segundos_leitura = 2;
  ServidorTeste servidor(d);
  std::vector<teste::LigacaoTcp> lentos;
  for (int i = 0; i < 40; ++i) {
    lentos.emplace_back(servidor.Porta());
    ASSERT_TRUE(lentos.back().Ligada());
    EXPECT_TRUE(lentos.back().Enviar("GET /api/config HTTP/1.1\r\nHost: localhost\r\n"));
  }
  std::atomic<bool> parar = false;
  std::thread gotas([&] {
    for (int k = 0; k < 16 && !parar; ++k) {
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      for (teste::LigacaoTcp& l : lentos) {
        l.Enviar("X-Gota-" + std::to_string(k) + ": 1\r\n");
      }
    }
  });
  auto c = servidor.Cliente();
  c.set_read_timeout(4, 0);
  auto r = c.Get("/api/config");
  EXPECT_TRUE(r);
  EXPECT_EQ(r ? r->status : 0, 200);
  for (teste::LigacaoTcp& l : lentos) {
    // Fechada pelo serviço dentro de 2 s mais a folga, muito antes de as gotas
    // acabarem (8 s). O 400 que a precede pode perder-se: o serviço fecha sem
    // ler o que ainda chega, e o sistema responde com um reset.
    const std::string resposta = LerEmBruto(l, 5, /*ate_resposta=*/false);
    EXPECT_TRUE(resposta.empty() || resposta.starts_with("HTTP/1.1 400 ")) << resposta;
    EXPECT_EQ(l.Receber(std::chrono::milliseconds(100)), std::optional<std::string>(""));
  }
  parar = true;
  gotas.join();
}

}  // namespace
}  // namespace kaldro::web
