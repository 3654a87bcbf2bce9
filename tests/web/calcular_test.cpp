// /api/calcular e /api/simular pelo serviço real em processo, incluindo cálculos
// e análises da mesma pasta em paralelo sobre o ficheiro de sessão.
#include <atomic>
#include <cmath>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "apoio/pasta_temporaria.h"
#include "avaliacao/produtos_relevantes.h"
#include "avaliacao/sessao.h"
#include "plataforma/ficheiros.h"
#include "web/servidor_em_processo.h"

namespace kaldro::web {
namespace {

using teste::CategoriaDoAnexo;
using teste::ProdutoH2;

using namespace avaliacao;

namespace fs = std::filesystem;

class CalcularTest : public testing::Test {
 protected:
  httplib::Result Post(const std::string& caminho, const std::string& corpo) {
    return servidor_.Cliente().Post(caminho, corpo, "application/json");
  }

  teste::PastaTemporaria temporaria_;
  std::string pasta_ = temporaria_.caminho().string();
  ServidorTeste servidor_;
};

TEST_F(CalcularTest, ResultadoEObrigacoes) {
  Json a = ProdutoH2("Tóxico <A>", 0, "kg");
  a["desconhecido"] = "cai";
  Json b = ProdutoH2("Inflamável", 60);
  b["classificacao"]["atribuicoes"] = {CategoriaDoAnexo("P5c"), CategoriaDoAnexo("H2")};
  Json pedido = {{"pasta", pasta_}, {"produtos", {a, b}}, {"outro", 1}};
  auto r = Post("/api/calcular", pedido.dump());
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 200) << r->body;
  EXPECT_EQ(r->get_header_value("Content-Type"), "application/json; charset=utf-8");
  EXPECT_NE(r->body.find(R"("nome":"Tóxico \u003cA\u003e")"), std::string::npos);
  Json resposta = Json::parse(r->body);
  // Com um produto Seveso sem quantidade, o nível não é um veredicto, e é um
  // ponto em aberto como o relatório o imprime.
  ASSERT_EQ(resposta.size(), 4u);
  ASSERT_EQ(resposta["pontosEmAberto"].size(), 1u);
  Json ponto = resposta["pontosEmAberto"][0];
  ponto.erase("ficheiro");
  EXPECT_EQ(ponto,
            Json({{"chave", "sem quantidade"},
                  {"texto", "«Tóxico <A>»: produto Seveso sem quantidade — contado como 0 t."},
                  {"estado", "por resolver"},
                  {"detalhe", ""}}));
  EXPECT_EQ(resposta["incompleta"]["titulo"],
            "Avaliação incompleta: 1 produto Seveso sem quantidade");
  EXPECT_EQ(resposta["incompleta"]["semQuantidade"], Json::array({"Tóxico <A>"}));
  EXPECT_TRUE(resposta["incompleta"]["porLer"].is_null());
  const Json& res = resposta["resultado"];
  EXPECT_EQ(res["nivel"], "Nível inferior");
  EXPECT_EQ(res["diretosInf"], Json::array({"Inflamável"}));
  EXPECT_TRUE(res["diretosSup"].is_null());
  ASSERT_EQ(res["notas"].size(), 3u);
  EXPECT_EQ(res["notas"][0], "Tóxico <A>: quantidade não preenchida — considerado 0 t no cálculo.");
  EXPECT_TRUE(res["notas"][1].get<std::string>().starts_with("Quantidades a considerar"));
  EXPECT_EQ(resposta["obrigacoes"].size(), 13u);
  EXPECT_EQ(resposta["obrigacoes"][0]["modelo"], "comunicacao");
  EXPECT_FALSE(resposta["obrigacoes"][1].contains("modelo"));

  // Sessão: a lista como foi descodificada e escrita de novo, sem membros desconhecidos.
  auto sessao = plataforma::LerFicheiro(CaminhoSessao(pasta_));
  ASSERT_TRUE(sessao);
  Json guardado = Json::parse(*sessao);
  ASSERT_EQ(guardado.size(), 2u);
  EXPECT_FALSE(guardado[0].contains("desconhecido"));
  a.erase("desconhecido");
  EXPECT_EQ(guardado[0], a);
  EXPECT_EQ(guardado[1], b);
}

// A simulação responde o mesmo que o cálculo e não toca na sessão da pasta.
TEST_F(CalcularTest, SimularNaoGuardaSessao) {
  Json b = ProdutoH2("Inflamável", 60);
  b["classificacao"]["atribuicoes"] = {CategoriaDoAnexo("P5c"), CategoriaDoAnexo("H2")};
  const std::string corpo =
      Json({{"pasta", pasta_}, {"produtos", {ProdutoH2("Tóxico", 0), b}}}).dump();
  auto simulado = Post("/api/simular", corpo);
  ASSERT_TRUE(simulado);
  ASSERT_EQ(simulado->status, 200) << simulado->body;
  EXPECT_FALSE(fs::exists(CaminhoSessao(pasta_)));
  auto calculado = Post("/api/calcular", corpo);
  ASSERT_TRUE(calculado);
  EXPECT_EQ(simulado->body, calculado->body);
  EXPECT_EQ(Json::parse(simulado->body)["resultado"]["nivel"], "Nível inferior");

  // Uma simulação depois do cálculo deixa a sessão como o cálculo a escreveu.
  auto antes = plataforma::LerFicheiro(CaminhoSessao(pasta_));
  ASSERT_TRUE(antes);
  auto vazio = Post("/api/simular", Json({{"pasta", pasta_}, {"produtos", nullptr}}).dump());
  ASSERT_TRUE(vazio);
  EXPECT_EQ(Json::parse(vazio->body)["resultado"]["nivel"], "Não abrangido");
  auto depois = plataforma::LerFicheiro(CaminhoSessao(pasta_));
  ASSERT_TRUE(depois);
  EXPECT_EQ(*depois, *antes);
  auto invalido = Post("/api/simular", "{");
  ASSERT_TRUE(invalido);
  EXPECT_EQ(invalido->status, 400);
}

// Os possíveis duplicados chegam à página com o que ela precisa para perguntar;
// a resposta do utilizador fica na sessão e resolve o ponto.
TEST_F(CalcularTest, PossiveisDuplicados) {
  Json a = ProdutoH2("Acetona", 30);
  a["ficheiro"] = "a.pdf";
  Json b = ProdutoH2("Acetona", 30);
  b["ficheiro"] = "b.pdf";
  auto r = Post("/api/calcular", Json({{"pasta", pasta_}, {"produtos", {a, b}}}).dump());
  ASSERT_TRUE(r);
  Json resposta = Json::parse(r->body);
  EXPECT_EQ(
      resposta["duplicados"],
      Json::parse(
          R"([{"motivo":"o mesmo nome comercial","ficheiros":["a.pdf","b.pdf"],)"
          R"("contam":["a.pdf","b.pdf"],"porDecidir":true,"texto":"«Acetona»: 2 fichas com o mesmo nome )"
          R"(comercial (a.pdf, b.pdf) — possível duplicado: as quantidades )"
          R"(somam-se até dizer se são a mesma existência ou existências )"
          R"(diferentes."}])"));
  EXPECT_EQ(resposta["incompleta"]["mesmaExistencia"], Json::array({"a.pdf", "b.pdf"}));
  EXPECT_EQ(resposta["resultado"]["nivel"], "Nível inferior");

  b["mesmaExistenciaQue"] = "a.pdf";
  r = Post("/api/calcular", Json({{"pasta", pasta_}, {"produtos", {a, b}}}).dump());
  ASSERT_TRUE(r);
  resposta = Json::parse(r->body);
  EXPECT_EQ(resposta["duplicados"][0]["porDecidir"], false);
  EXPECT_EQ(resposta["duplicados"][0]["contam"], Json::array({"a.pdf"}));
  EXPECT_FALSE(resposta.contains("incompleta"));
  EXPECT_EQ(resposta["resultado"]["nivel"], "Não abrangido");
  ASSERT_EQ(resposta["resultado"]["itens"].size(), 1u);
  EXPECT_EQ(
      Json::parse(plataforma::LerFicheiro(CaminhoSessao(pasta_)).value())[1]["mesmaExistenciaQue"],
      "a.pdf");
}

TEST_F(CalcularTest, SemProdutos) {
  const std::string pasta = Json(pasta_).dump();
  for (std::string corpo :
       {R"({"pasta": )" + pasta + R"(, "produtos": []})",
        R"({"pasta": )" + pasta + R"(, "produtos": null})", R"({"pasta": )" + pasta + "}"}) {
    SCOPED_TRACE(corpo);
    auto r = Post("/api/calcular", corpo);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 200);
    Json resposta = Json::parse(r->body);
    EXPECT_TRUE(resposta["resultado"]["itens"].is_null());
    EXPECT_EQ(resposta["resultado"]["nivel"], "Não abrangido");
    EXPECT_EQ(resposta["resultado"]["notas"].size(), 2u);
    EXPECT_EQ(resposta["resultado"]["somas"].size(), 3u);
    ASSERT_EQ(resposta["obrigacoes"].size(), 1u);
    EXPECT_EQ(resposta["obrigacoes"][0]["grupo"], "Resultado");
  }
}

// O resultado mostra os locais que fazem a quantidade de um produto repartido,
// e a sessão guarda-os para a próxima análise.
TEST_F(CalcularTest, LocaisNoResultadoENaSessao) {
  Json repartido = ProdutoH2("Repartido", 0);
  repartido["locais"] = {
      {{"nome", "Tanque T-2"}, {"quantidade", 40}, {"unidade", "ton"}},
      {{"nome", "Armazém B"}, {"quantidade", 500}, {"unidade", "kg"}, {"excluir2pc", true}}};
  auto r = Post("/api/calcular",
                Json({{"pasta", pasta_}, {"produtos", {repartido, ProdutoH2("Só", 1)}}}).dump());
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 200) << r->body;
  const Json itens = Json::parse(r->body)["resultado"]["itens"];
  EXPECT_EQ(itens[0]["quantidadeTon"], 40);
  EXPECT_EQ(itens[0]["locais"],
            Json::parse(R"([{"nome":"Tanque T-2","quantidadeTon":40.0,"regra2pc":false,)"
                        R"("excluido":false},{"nome":"Armazém B","quantidadeTon":0.5,)"
                        R"("regra2pc":true,"excluido":true}])"));
  EXPECT_FALSE(itens[1].contains("locais"));
  auto sessao = carregarSessao(pasta_);
  ASSERT_TRUE(sessao);
  EXPECT_EQ((*sessao)[0].Locais.size(), 2u);
  EXPECT_TRUE((*sessao)[1].Locais.empty());
}

TEST_F(CalcularTest, CorpoInvalido) {
  auto r = Post("/api/calcular", "");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 400);
  EXPECT_EQ(r->body, "EOF\n");
  const std::string cortado = R"({"pasta": "x", "produtos": [{"quantidade": 1)";
  r = Post("/api/calcular", cortado);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 400);
  EXPECT_EQ(r->body, DescodificarJSON(cortado).error().mensagem + "\n");
  r = Post("/api/calcular", R"({"produtos": [{"quantidade": "muito"}]})");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 400);
  EXPECT_EQ(r->body, "campo \"produtos[0].quantidade\": esperado um número, recebido um texto\n");
  EXPECT_FALSE(fs::exists(CaminhoSessao(pasta_)));
}

// Uma quantidade negativa não desconta nas somas: dois produtos a 60 % do
// limiar de H2 dão o nível inferior, com ou sem um terceiro a -5000 t.
TEST_F(CalcularTest, QuantidadeNegativaContaComoZero) {
  Json pedido = {
      {"pasta", pasta_},
      {"produtos", {ProdutoH2("A", 30), ProdutoH2("B", 30), ProdutoH2("Negativo", -5000)}}};
  auto r = Post("/api/calcular", pedido.dump());
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 200) << r->body;
  const Json res = Json::parse(r->body)["resultado"];
  EXPECT_EQ(res["nivel"], "Nível inferior");
  EXPECT_DOUBLE_EQ(res["somas"][0]["inf"].get<double>(), 1.2);
  EXPECT_EQ(res["itens"][2]["quantidadeTon"], 0);
  EXPECT_EQ(res["notas"][0],
            "Negativo: quantidade inválida (-5\u00A0000) ignorada — considerado 0 t no cálculo.");
}

// Quantidades e densidades que nenhum estabelecimento tem são recusadas com o
// campo, em toneladas seja qual for a unidade, nas três rotas que leem produtos.
TEST_F(CalcularTest, GrandezasImpossiveisRecusadas) {
  const std::string kQuantidade =
      "quantidade acima de 10\u00A0000\u00A0000 t (nenhum estabelecimento guarda tanto de um "
      "produto; verifique o valor e a unidade)";
  const std::string kDensidade =
      "densidade fora do intervalo: tem de ser maior do que 0 e até 23 g/cm³ (nenhum material "
      "conhecido é mais denso)";
  struct Caso {
    double quantidade;
    std::string unidade;
    std::optional<double> densidade_manual;
    std::optional<double> densidade_fds;
    std::string erro;  // vazio: aceite
  };
  const Caso casos[] = {
      {1e300, "ton", {}, {}, "campo \"produtos[1].quantidade\": " + kQuantidade},
      {2e10, "kg", {}, {}, "campo \"produtos[1].quantidade\": " + kQuantidade},
      {6e6, "m3", 2.0, {}, "campo \"produtos[1].quantidade\": " + kQuantidade},
      {1e7, "ton", {}, {}, ""},
      {1e12, "mg", {}, {}, ""},
      {10, "l", 30.0, {}, "campo \"produtos[1].densidadeManual\": " + kDensidade},
      {10, "l", 0.0, {}, "campo \"produtos[1].densidadeManual\": " + kDensidade},
      {10, "l", {}, 1e300, "campo \"produtos[1].densidade\": " + kDensidade},
      // A indicada pelo utilizador prevalece sobre uma densidade impossível da FDS.
      {10, "l", 22.5, 1e300, ""},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(std::to_string(caso.quantidade) + " " + caso.unidade);
    avaliacao::Produto p = ProdutoH2("Grande", caso.quantidade, caso.unidade);
    p.DensidadeManual = caso.densidade_manual;
    p.Extracao.Densidade = caso.densidade_fds;
    const std::string corpo =
        Json({{"pasta", pasta_}, {"produtos", {ProdutoH2("Pequeno", 1), p}}}).dump();
    for (const char* rota : {"/api/calcular", "/api/simular", "/api/exportar"}) {
      SCOPED_TRACE(rota);
      auto r = Post(rota, corpo);
      ASSERT_TRUE(r);
      if (caso.erro.empty()) {
        EXPECT_EQ(r->status, 200) << r->body;
      } else {
        EXPECT_EQ(r->status, 400);
        EXPECT_EQ(r->body, caso.erro + "\n");
      }
    }
  }
}

// Uma sessão que não pôde ser guardada não falha o cálculo, mas a resposta diz-o:
// os modelos e o formulário seriam feitos da sessão anterior.
TEST_F(CalcularTest, SessaoNaoGuardadaDitaNaResposta) {
  const std::string corpo = Json({{"pasta", pasta_}, {"produtos", {ProdutoH2("A", 30)}}}).dump();
  auto r = Post("/api/calcular", corpo);
  ASSERT_TRUE(r);
  EXPECT_FALSE(Json::parse(r->body).contains("avisoSessao")) << r->body;

  // Um ficheiro de sessão que não pode ser substituído (uma pasta com esse nome).
  fs::remove(CaminhoSessao(pasta_));
  fs::create_directories(CaminhoSessao(pasta_) / "ocupada");
  r = Post("/api/calcular", corpo);
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 200);
  Json resposta = Json::parse(r->body);
  EXPECT_EQ(resposta["resultado"]["nivel"], "Não abrangido");
  EXPECT_EQ(resposta["avisoSessao"],
            "A sessão não foi guardada (substituir " + CaminhoSessao(pasta_).string() +
                ": é uma pasta). Os modelos Word e o formulário da APA continuam a usar a "
                "última sessão guardada nesta pasta, não este cálculo.");
  EXPECT_EQ(std::distance(fs::directory_iterator(pasta_), fs::directory_iterator()), 1)
      << "nenhum temporário fica";
}

// A lista é guardada como chegou: [] como [], null ou ausente como null.
TEST_F(CalcularTest, ListaVaziaGuardadaComoChegou) {
  struct Caso {
    std::string produtos;
    std::string guardado;
  };
  const Caso casos[] = {{R"("produtos": [])", "[]"}, {R"("produtos": null)", "null"}, {"", "null"}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.produtos);
    std::string corpo = "{" + caso.produtos + (caso.produtos.empty() ? "" : ", ") + R"("pasta": )" +
                        Json(pasta_).dump() + "}";
    for (const char* rota : {"/api/calcular", "/api/exportar"}) {
      SCOPED_TRACE(rota);
      auto r = Post(rota, corpo);
      ASSERT_TRUE(r);
      ASSERT_EQ(r->status, 200) << r->body;
      EXPECT_EQ(plataforma::LerFicheiro(CaminhoSessao(pasta_)).value_or("<sem sessão>"),
                caso.guardado);
    }
  }
}

// Cálculos e análises da mesma pasta ao mesmo tempo: o ficheiro de sessão
// fica sempre legível e igual a uma das listas escritas, inteira; uma análise
// funde uma lista inteira ou nenhuma.
TEST_F(CalcularTest, Concorrencia) {
  const fs::path metanol = fs::path(KALDRO_BUILD) / "exemplos" / "Metanol_FDS.pdf";
  ASSERT_TRUE(fs::exists(metanol)) << "falta o alvo exemplos";
  fs::copy_file(metanol, fs::path(pasta_) / "Metanol_FDS.pdf");

  constexpr int kEscritores = 8;
  constexpr int kProdutos = 40;  // listas grandes para que a escrita demore
  std::vector<std::string> corpos;
  for (int e = 0; e < kEscritores; ++e) {
    std::vector<Produto> produtos;
    for (int k = 0; k < kProdutos; ++k) {
      Produto p = ProdutoH2(k == 0 ? "Metanol Puro" : "P" + std::to_string(k), e + 1);
      p.Extracao.Ficheiro = k == 0 ? "Metanol_FDS.pdf" : p.Extracao.Ficheiro;
      p.Notas = std::string(2000, static_cast<char>('a' + e));
      produtos.push_back(p);
    }
    corpos.push_back(Json({{"pasta", pasta_}, {"produtos", produtos}}).dump());
  }

  std::vector<std::thread> fios;
  std::vector<int> estados(kEscritores * 3, 0);
  std::vector<double> quantidades_analisadas(4, -1);
  for (int e = 0; e < kEscritores; ++e) {
    fios.emplace_back([&, e] {
      for (int vez = 0; vez < 3; ++vez) {
        auto r = servidor_.Cliente().Post("/api/calcular", corpos[e], "application/json");
        estados[e * 3 + vez] = r ? r->status : -1;
      }
    });
  }
  for (int a = 0; a < 4; ++a) {
    fios.emplace_back([&, a] {
      Json corpo = {{"pasta", pasta_}, {"ficheiro", "Metanol_FDS.pdf"}};
      auto r = servidor_.Cliente().Post("/api/analisar", corpo.dump(), "application/json");
      if (r && r->status == 200) {
        quantidades_analisadas[a] = Json::parse(r->body)["produto"]["quantidade"].get<double>();
      }
    });
  }
  // Um leitor em processo enquanto tudo corre: depois da primeira escrita, toda
  // a leitura descodifica e traz uma lista inteira de um só escritor.
  std::atomic<bool> fim = false;
  int leituras = 0;
  int rasgadas = 0;
  std::thread leitor([&] {
    while (!fim) {
      // O ficheiro nunca é apagado: se já existia antes da leitura, tinha de descodificar.
      const bool existia = fs::exists(CaminhoSessao(pasta_));
      auto lidos = carregarSessao(pasta_);
      if (!lidos) {
        rasgadas += existia ? 1 : 0;
        continue;
      }
      ++leituras;
      for (const Produto& p : *lidos) {
        if (p.Quantidade != (*lidos)[0].Quantidade) {
          ++rasgadas;
          break;
        }
      }
    }
  });
  for (std::thread& f : fios) {
    f.join();
  }
  fim = true;
  leitor.join();
  EXPECT_GT(leituras, 0);
  EXPECT_EQ(rasgadas, 0);
  for (int s : estados) {
    EXPECT_EQ(s, 200);
  }
  for (double q : quantidades_analisadas) {
    // 0 quando a análise chegou antes de qualquer cálculo; senão a quantidade de uma lista.
    EXPECT_TRUE(q >= 0 && q <= kEscritores) << q;
  }

  auto lidos = carregarSessao(pasta_);
  ASSERT_TRUE(lidos) << lidos.error().mensagem;
  ASSERT_EQ(lidos->size(), static_cast<std::size_t>(kProdutos));
  const double q = (*lidos)[0].Quantidade;
  ASSERT_GE(q, 1);
  ASSERT_LE(q, kEscritores);
  const int escritor = static_cast<int>(q) - 1;
  for (const Produto& p : *lidos) {
    EXPECT_EQ(p.Quantidade, q);
    EXPECT_EQ(p.Notas, std::string(2000, static_cast<char>('a' + escritor)));
  }
  // Nenhum temporário fica para trás, nem da sessão nem da leitura que as
  // quatro análises guardaram ao mesmo tempo.
  auto contar = [](const fs::path& pasta) {
    int n = 0;
    for (const auto& entrada : fs::directory_iterator(pasta)) {
      (void)entrada;
      ++n;
    }
    return n;
  };
  EXPECT_EQ(contar(pasta_), 3);  // o PDF, a sessão e kaldro_output
  EXPECT_EQ(contar(fs::path(pasta_) / "kaldro_output" / "leituras"), 1);
}

}  // namespace
}  // namespace kaldro::web
