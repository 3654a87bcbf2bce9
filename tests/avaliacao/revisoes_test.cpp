#include "avaliacao/revisoes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "avaliacao/avaliacao_calculada.h"
#include "avaliacao/produtos_relevantes.h"
#include "fds/fontes.h"

namespace kaldro::avaliacao {
namespace {

constexpr std::string_view kHoje = "2026-12-19";

// Uma ficha em dia: revista há menos de três anos, com as secções todas.
Produto Ficha(std::string nome, std::string fornecedor = "Química Exemplo, Lda.") {
  Produto p;
  p.Extracao.Ficheiro = nome + ".pdf";
  p.Extracao.TipoDocumento = fds::TipoDeDocumento::kFDS;
  p.Extracao.NomeComercial = nome;
  p.Extracao.DataRevisao = "2024-05-02";
  p.Extracao.Versao = "2.1";
  p.Extracao.Fornecedor = std::move(fornecedor);
  return p;
}

std::vector<std::string> Textos(const std::vector<MotivoDePedido>& motivos) {
  std::vector<std::string> r;
  for (const MotivoDePedido& m : motivos) {
    r.push_back(m.Texto);
  }
  return r;
}

TEST(MotivosDePedido, Casos) {
  struct Caso {
    std::string nome;
    std::function<void(Produto&)> mudar;
    std::vector<std::string> esperado;
  };
  const Caso casos[] = {
      {"em dia", [](Produto&) {}, {}},
      {"revista no dia do limite ainda está em dia",
       [](Produto& p) { p.Extracao.DataRevisao = "2023-12-19"; },
       {}},
      {"antiga",
       [](Produto& p) { p.Extracao.DataRevisao = "2023-12-18"; },
       {"revista há mais de 3 anos (18/12/2023)"}},
      {"sem data", [](Produto& p) { p.Extracao.DataRevisao.clear(); }, {"sem data de revisão"}},
      {"anterior ao CLP e antiga",
       [](Produto& p) {
         p.Extracao.AnteriorCLP = true;
         p.Extracao.DataRevisao = "2009-01-05";
       },
       {"revista há mais de 3 anos (05/01/2009)",
        "classificação anterior ao CLP (frases R, diretivas 67/548/CEE ou 1999/45/CE): as "
        "categorias podem estar erradas"}},
      {"digitalizada",
       [](Produto& p) {
         p.Extracao.Fontes.NomeComercial = fds::Fonte{1, 1, "x", "lido por OCR"};
       },
       {"digitalizada, lida por OCR: os valores ficam com dúvidas"}},
      {"sem secções",
       [](Produto& p) {
         p.Extracao.SeccoesEmFalta = {3, 9};
       },
       {"sem as secções 3 e 9"}},
      {"sem uma secção", [](Produto& p) { p.Extracao.SeccoesEmFalta = {2}; }, {"sem a secção 2"}},
      // Uma ficha que não se leu não diz mais nada de si.
      {"ilegível",
       [](Produto& p) {
         p.Extracao = {};
         p.Extracao.Ficheiro = "x.pdf";
         p.Extracao.FalhaLeitura = "PDF protegido por palavra-passe";
       },
       {"ilegível: PDF protegido por palavra-passe"}},
      {"outro documento",
       [](Produto& p) {
         p.Extracao.TipoDocumento = fds::TipoDeDocumento::kOutro;
         p.Extracao.DataRevisao.clear();
       },
       {}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    Produto p = Ficha("Solvente");
    caso.mudar(p);
    EXPECT_EQ(Textos(MotivosDePedido(p, kHoje, 3)), caso.esperado);
  }
  Produto p = Ficha("Solvente");
  p.Extracao.DataRevisao = "2025-06-01";
  EXPECT_EQ(Textos(MotivosDePedido(p, kHoje, 1)),
            std::vector<std::string>{"revista há mais de 1 ano (01/06/2025)"});
}

TEST(PedidosAosFornecedores, UmPorFornecedorComAsFichasAPedir) {
  std::vector<Produto> produtos = {Ficha("A", "Química Exemplo, Lda."), Ficha("B", "Outra, S.A."),
                                   Ficha("C", "QUIMICA  EXEMPLO, LDA."), Ficha("D", ""),
                                   Ficha("E", "Outra, S.A.")};
  produtos[0].Extracao.DataRevisao = "2015-01-01";
  produtos[2].Extracao.AnteriorCLP = true;
  produtos[3].Extracao.DataRevisao.clear();
  // B e E estão em dia: a Outra não recebe pedido.
  const std::vector<PedidoAoFornecedor> pedidos = PedidosAosFornecedores(produtos, kHoje, 3);
  ASSERT_EQ(pedidos.size(), 2u);
  EXPECT_EQ(pedidos[0].Fornecedor, "Química Exemplo, Lda.");
  ASSERT_EQ(pedidos[0].Fichas.size(), 2u);
  EXPECT_EQ(pedidos[0].Fichas[0].Ficheiro, "A.pdf");
  EXPECT_EQ(pedidos[0].Fichas[0].Versao, "2.1");
  EXPECT_EQ(pedidos[0].Fichas[1].Ficheiro, "C.pdf");
  EXPECT_EQ(pedidos[1].Fornecedor, "");
  ASSERT_EQ(pedidos[1].Fichas.size(), 1u);
  EXPECT_EQ(TextoDosMotivos(pedidos[1].Fichas[0].Motivos), "sem data de revisão");

  const Json j = PedidosEmJSON(produtos, kHoje, 3);
  EXPECT_EQ(j["anos"], 3);
  EXPECT_EQ(j["fichas"].size(), 3u);
  EXPECT_EQ(j["fichas"]["A.pdf"][0], "revista há mais de 3 anos (01/01/2015)");
  EXPECT_EQ(j["fornecedores"][0]["fichas"][1]["nomeComercial"], "C");
}

// A cópia digitalizada de uma ficha que também está com texto, na mesma versão,
// não se pede por ter sido lida por OCR: o fornecedor mandaria a mesma. Outra
// versão, ou só a digitalizada, pede-se.
TEST(PedidosAosFornecedores, CopiaDigitalizadaDeUmaFichaComTexto) {
  auto digitalizada = [](Produto p) {
    p.Extracao.Ficheiro = "Metanol_digitalizada.pdf";
    p.Extracao.Fontes.NomeComercial = fds::Fonte{1, 1, "x", std::string(fds::kDuvidaOCR)};
    return p;
  };
  const Produto texto = Ficha("Metanol");
  std::vector<Produto> produtos = {digitalizada(texto), texto};
  EXPECT_TRUE(PedidosAosFornecedores(produtos, kHoje, 3).empty());
  EXPECT_EQ(PedidosEmJSON(produtos, kHoje, 3)["fichas"],
            Json::parse(R"({"Metanol_digitalizada.pdf": ["cópia digitalizada de Metanol.pdf, a )"
                        R"(mesma versão, que se leu sem OCR: não é preciso pedi-la"]})"));

  // A de texto antiga pede-se, uma só vez, pela de texto.
  produtos[0].Extracao.DataRevisao = produtos[1].Extracao.DataRevisao = "2015-01-01";
  std::vector<PedidoAoFornecedor> pedidos = PedidosAosFornecedores(produtos, kHoje, 3);
  ASSERT_EQ(pedidos.size(), 1u);
  ASSERT_EQ(pedidos[0].Fichas.size(), 1u);
  EXPECT_EQ(pedidos[0].Fichas[0].Ficheiro, "Metanol.pdf");

  for (std::vector<Produto> casos : {std::vector<Produto>{digitalizada(texto)},
                                     std::vector<Produto>{digitalizada(Ficha("Metanol")), texto}}) {
    if (casos.size() == 2) {
      casos[0].Extracao.Versao = "2.0";
    }
    pedidos = PedidosAosFornecedores(casos, kHoje, 3);
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].Fichas[0].Ficheiro, "Metanol_digitalizada.pdf");
  }
}

}  // namespace
}  // namespace kaldro::avaliacao

namespace kaldro::avaliacao {
namespace {

// A mesma ficha em duas revisões: a 2.0 junta o metanol e, com ele, H331 e H2.
std::vector<Produto> ParDeVersoes() {
  Produto v1 = teste::ProdutoH2("Diluente Teste", 4);
  v1.Extracao.Ficheiro = "diluente_v1.pdf";
  v1.Extracao.Fornecedor = "Tintas Teste, S.A.";
  v1.Extracao.DataRevisao = "2020-05-12";
  v1.Extracao.Versao = "1.0";
  v1.Extracao.FrasesH = {"H225"};
  v1.Extracao.PontoInflamacao = 4;
  v1.Extracao.Componentes = {
      {.Nome = "Tolueno", .CAS = "108-88-3", .PercMin = 40, .PercMax = 60, .TemPerc = true}};
  v1.Classificacao.Atribuicoes = {teste::CategoriaDoAnexo("P5c")};
  Produto v2 = v1;
  v2.Extracao.Ficheiro = "diluente_v2.pdf";
  v2.Extracao.DataRevisao = "2024-09-03";
  v2.Extracao.Versao = "2.0";
  v2.Extracao.FrasesH = {"H225", "H331"};
  v2.Extracao.PontoInflamacao = 2;
  v2.Extracao.Componentes.push_back(
      {.Nome = "Metanol", .CAS = "67-56-1", .PercMin = 10, .PercMax = 20, .TemPerc = true});
  v2.Classificacao.Atribuicoes = {teste::CategoriaDoAnexo("P5c"), teste::CategoriaDoAnexo("H2")};
  // A mais recente vem primeiro na lista: a ordem não decide qual é a antiga.
  return {v2, v1};
}

TEST(VersoesSubstituidas, AAntigaDoMesmoFornecedor) {
  std::vector<Produto> par = ParDeVersoes();
  std::vector<VersaoSubstituida> v = VersoesSubstituidas(par);
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].Antiga, 1u);
  EXPECT_EQ(v[0].Nova, 0u);
  EXPECT_FALSE(v[0].Aceite);
  // Da antiga para a nova, mesmo com a nova primeiro na lista.
  EXPECT_EQ(v[0].Diferencas,
            (std::vector<std::string>{"frases H: acrescentadas H331", "categorias: P5c → P5c, H2",
                                      "componente acrescentado: Metanol, CAS 67-56-1 (10–20 %)",
                                      "ponto de inflamação: 4 °C → 2 °C"}));
  // A 1.0, de 2020, já é antiga; mas a 2.0 está na pasta: nada a pedir ao fornecedor,
  // e a tabela dos documentos diz porquê.
  EXPECT_TRUE(PedidosAosFornecedores(par, kHoje, 3).empty());
  const Json j = PedidosEmJSON(par, kHoje, 3);
  EXPECT_TRUE(j["fornecedores"].empty());
  EXPECT_EQ(j["fichas"], Json::parse(R"({"diluente_v1.pdf": ["proposta como substituída pela )"
                                     R"(versão 2.0 de )"
                                     R"(03/09/2024 (diluente_v2.pdf), que está na pasta: não )"
                                     R"(é preciso pedi-la"]})"));

  // Aceite: a antiga sai do cálculo, diz porquê, e o par continua à vista.
  par[1].Incluir = false;
  par[1].SubstituidaPor = "diluente_v2.pdf";
  v = VersoesSubstituidas(par);
  ASSERT_EQ(v.size(), 1u);
  EXPECT_TRUE(v[0].Aceite);
  EXPECT_TRUE(
      PedidosEmJSON(par, kHoje, 3)["fichas"]["diluente_v1.pdf"][0].get<std::string>().starts_with(
          "substituída pela versão 2.0"));
  const AvaliacaoCalculada a = Avaliar(par);
  EXPECT_EQ(RazaoDeNaoContar(a.Produtos[1]),
            "substituída pela revisão mais recente (diluente_v2.pdf)");
  EXPECT_EQ(Json(par[1])["substituidaPor"], "diluente_v2.pdf");
  EXPECT_FALSE(Json(par[0]).contains("substituidaPor"));

  // Outro fornecedor, ou a mesma revisão, não é uma versão substituída.
  std::vector<Produto> outro = ParDeVersoes();
  outro[1].Extracao.Fornecedor = "Outra Química, Lda.";
  EXPECT_TRUE(VersoesSubstituidas(outro).empty());
  std::vector<Produto> copia = ParDeVersoes();
  copia[1].Extracao.DataRevisao = copia[0].Extracao.DataRevisao;
  copia[1].Extracao.Versao = copia[0].Extracao.Versao;
  EXPECT_TRUE(VersoesSubstituidas(copia).empty());
}

// Uma versão de um diluente H2 com 30 t: duas somam 60 t, acima das 50 t do
// limiar inferior, e uma só fica abaixo. Decidir um par pode baixar o nível.
Produto Versao(std::string ficheiro, std::string data, std::string versao,
               std::string fornecedor = "Tintas Teste, S.A.") {
  Produto p = teste::ProdutoH2("Diluente Teste", 30);
  p.Extracao.Ficheiro = std::move(ficheiro);
  p.Extracao.CASProduto = "64742-95-6";
  p.Extracao.Fornecedor = std::move(fornecedor);
  p.Extracao.DataRevisao = std::move(data);
  p.Extracao.Versao = std::move(versao);
  return p;
}

std::vector<Produto> DuasVersoes() {
  return {Versao("v1.pdf", "2020-05-12", "1.0"), Versao("v2.pdf", "2024-09-03", "2.0")};
}

// Um par de versões é uma só pergunta: a da versão substituída. Só quando o
// utilizador a recusa (as duas ficam) é que o par pode ser a mesma existência;
// a mesma ficha de dois fornecedores é só um possível duplicado. Enquanto uma
// decisão que pode baixar o nível não foi tomada, a avaliação fica incompleta.
TEST(PontosDasVersoes, UmaPerguntaPorPar) {
  struct Caso {
    std::string nome;
    std::function<std::vector<Produto>()> produtos;
    std::vector<std::string> pontos;  // "chave ficheiro: estado"
    std::vector<std::string> versoes_por_decidir;
    std::vector<std::string> mesma_existencia_por_decidir;
    std::string nivel;
  };
  const std::vector<Caso> casos = {
      {"par por decidir",
       DuasVersoes,
       {"versão substituída v1.pdf: por resolver"},
       {"v1.pdf"},
       {},
       "Nível inferior"},
      {"par aceite",
       [] {
         auto p = DuasVersoes();
         p[0].Incluir = false;
         p[0].SubstituidaPor = "v2.pdf";
         return p;
       },
       {"versão substituída v1.pdf: confirmado"},
       {},
       {},
       "Não abrangido"},
      {"par recusado: as duas ficam, e podem ser a mesma existência",
       [] {
         auto p = DuasVersoes();
         p[0].NaoSubstituidaPor = "v2.pdf";
         return p;
       },
       {"versão substituída v1.pdf: confirmado", "possível duplicado v1.pdf: por resolver"},
       {},
       {"v1.pdf", "v2.pdf"},
       "Nível inferior"},
      {"recusada por outra revisão: a mais recente volta a propor",
       [] {
         auto p = DuasVersoes();
         p[0].NaoSubstituidaPor = "v0.pdf";
         return p;
       },
       {"versão substituída v1.pdf: por resolver"},
       {"v1.pdf"},
       {},
       "Nível inferior"},
      {"a mesma ficha de dois fornecedores",
       [] {
         auto p = DuasVersoes();
         p[1].Extracao.Fornecedor = "Outra Química, Lda.";
         return p;
       },
       {"possível duplicado v1.pdf: por resolver"},
       {},
       {"v1.pdf", "v2.pdf"},
       "Nível inferior"},
      {"três versões: as duas antigas pela mais recente",
       [] {
         auto p = DuasVersoes();
         p.push_back(Versao("v3.pdf", "2025-02-01", "3.0"));
         return p;
       },
       {"versão substituída v1.pdf: por resolver", "versão substituída v2.pdf: por resolver"},
       {"v1.pdf", "v2.pdf"},
       {},
       "Nível inferior"},
      {"três versões: a primeira aceite, a segunda recusada",
       [] {
         auto p = DuasVersoes();
         p.push_back(Versao("v3.pdf", "2025-02-01", "3.0"));
         p[0].Incluir = false;
         p[0].SubstituidaPor = "v3.pdf";
         p[1].NaoSubstituidaPor = "v3.pdf";
         return p;
       },
       {"versão substituída v1.pdf: confirmado", "versão substituída v2.pdf: confirmado",
        "possível duplicado v2.pdf: por resolver"},
       {},
       {"v2.pdf", "v3.pdf"},
       "Nível inferior"},
      // Uma sessão de antes respondeu à pergunta da mesma existência: o nível e a
      // avaliação completa ficam como estavam, e a substituição pode ainda aceitar-se.
      {"sessão de antes: existências diferentes",
       [] {
         auto p = DuasVersoes();
         p[0].ExistenciaPropria = p[1].ExistenciaPropria = true;
         return p;
       },
       {"versão substituída v1.pdf: por resolver", "possível duplicado v1.pdf: confirmado"},
       {},
       {},
       "Nível inferior"},
      {"sessão de antes: a mesma existência",
       [] {
         auto p = DuasVersoes();
         p[0].MesmaExistenciaQue = "v2.pdf";
         return p;
       },
       {"versão substituída v1.pdf: por resolver", "possível duplicado v1.pdf: confirmado"},
       {},
       {},
       "Não abrangido"},
      // Com 1 t cada, aceitar não muda o nível: o ponto fica, a avaliação está completa.
      {"par por decidir que não muda o nível",
       [] {
         auto p = DuasVersoes();
         p[0].Quantidade = p[1].Quantidade = 1;
         return p;
       },
       {"versão substituída v1.pdf: por resolver"},
       {},
       {},
       "Não abrangido"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const std::vector<Produto> produtos = c.produtos();
    const AvaliacaoCalculada a = Avaliar(produtos);
    std::vector<std::string> pontos;
    for (const PontoEmAberto& p : a.PontosEmAberto) {
      if (p.Chave == kChaveVersaoSubstituida || p.Chave == "possível duplicado") {
        pontos.push_back(p.Chave + " " + p.Ficheiro + ": " +
                         std::string(TextoDaResolucao(p.Estado)));
      }
    }
    EXPECT_EQ(pontos, c.pontos);
    EXPECT_EQ(a.Pendencias.VersoesPorDecidir, c.versoes_por_decidir);
    EXPECT_EQ(a.Pendencias.MesmaExistenciaPorDecidir, c.mesma_existencia_por_decidir);
    EXPECT_EQ(a.Incompleta,
              !c.versoes_por_decidir.empty() || !c.mesma_existencia_por_decidir.empty());
    EXPECT_EQ(a.Nivel, c.nivel);
  }
}

// O texto do par por decidir diz as duas revisões e as duas respostas; a versão
// recusada pede-se ao fornecedor como qualquer ficha antiga, e na tabela dos
// documentos não se diz substituída.
TEST(PontosDasVersoes, TextoEPedidoDaRecusada) {
  std::vector<Produto> par = DuasVersoes();
  const AvaliacaoCalculada a = Avaliar(par);
  ASSERT_FALSE(a.PontosEmAberto.empty());
  EXPECT_EQ(a.PontosEmAberto[0].Texto,
            "«Diluente Teste» (v1.pdf): versão 1.0 de 12/05/2020, proposta como substituída por "
            "«Diluente Teste» (v2.pdf) (versão 2.0 de 03/09/2024), do mesmo produto e fornecedor "
            "— versão substituída: as duas contam até aceitar que a antiga sai do cálculo ou "
            "dizer que as duas ficam.");
  EXPECT_NE(TextoIncompleta(a).find("talvez substituída por uma versão mais recente: v1.pdf"),
            std::string::npos);
  EXPECT_TRUE(PedidosAosFornecedores(par, kHoje, 3).empty());

  par[0].NaoSubstituidaPor = "v2.pdf";
  const std::vector<PedidoAoFornecedor> pedidos = PedidosAosFornecedores(par, kHoje, 3);
  ASSERT_EQ(pedidos.size(), 1u);
  ASSERT_EQ(pedidos[0].Fichas.size(), 1u);
  EXPECT_EQ(pedidos[0].Fichas[0].Ficheiro, "v1.pdf");
  const Json j = PedidosEmJSON(par, kHoje, 3);
  EXPECT_EQ(j["fichas"]["v1.pdf"], Json::array({"revista há mais de 3 anos (12/05/2020)"}));
  EXPECT_EQ(j["substituidas"][0]["recusada"], true);
  EXPECT_EQ(Json(par[0])["naoSubstituidaPor"], "v2.pdf");
  EXPECT_FALSE(Json(par[1]).contains("naoSubstituidaPor"));
}

}  // namespace
}  // namespace kaldro::avaliacao
