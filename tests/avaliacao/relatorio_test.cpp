// O relatório escrito de uma avaliação: as partes que o técnico assina, o
// texto das fichas sempre escapado, e uma avaliação incompleta dita como tal.
#include "avaliacao/relatorio.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "avaliacao/produtos_relevantes.h"

namespace kaldro::avaliacao {
namespace {

using teste::ProdutoH2;

DadosRelatorio Dados() {
  DadosRelatorio d;
  d.Estabelecimento.Nome = "Armazém Norte";
  d.Estabelecimento.Contacto = "Marta Lopes";
  d.Data = "19 de dezembro de 2026";
  d.Referencia = "o cálculo de 19 de dezembro de 2026, 10:00, ainda não registado";
  d.Versao = "9.9.9";
  return d;
}

// O texto entre `de` e a próxima marca de fim de linha da tabela.
std::string LinhaCom(const std::string& html, const std::string& de) {
  const std::size_t i = html.find(de);
  if (i == std::string::npos) {
    return "";
  }
  return html.substr(i, html.find("</tr>", i) - i);
}

TEST(RelatorioHTML, PartesDoRelatorio) {
  Produto a = ProdutoH2("Cloro <b>", 30);
  a.Classificacao.Atribuicoes[0].Ambigua = true;
  a.Notas = "confirmado com o fornecedor";
  Produto b = ProdutoH2("Amoníaco", 30000, "kg");
  Produto locais = ProdutoH2("Em dois locais", 0);
  locais.Locais = {{.Nome = "Tanque T-2", .Quantidade = 4, .Unidade = "ton"},
                   {.Nome = "Armazém B", .Quantidade = 1200, .Unidade = "kg"}};
  b.Correcoes = {{CampoCorrigivel::kFrasesH, Json::array({"H331"}), nullptr, false, "Rui Lima",
                  "2026-12-19 22:30"}};
  Produto fora = ProdutoH2("Fora", 5);
  fora.Incluir = false;
  const std::vector<Produto> produtos = {a, b, locais, fora};
  const std::string html = RelatorioHTML(Avaliar(produtos), Dados());

  for (const char* parte : {
           "<html lang=\"pt-PT\">",
           "Armazém Norte",
           "19 de dezembro de 2026",
           "Marta Lopes",
           "o cálculo de 19 de dezembro de 2026, 10:00, ainda não registado",
           "Estabelecimento abrangido — Nível inferior",
           // As duas fichas de H2 somam 60 t, acima dos 50 t: a soma da categoria.
           "categoria H2",
           "Regra da adição",
           "Linhas para assinar",
           "Verificado pelo operador",
           "KALDRO 9.9.9",
       }) {
    EXPECT_NE(html.find(parte), std::string::npos) << parte;
  }
  // A quantidade em toneladas com a escrita ao lado, as categorias e a comparação direta.
  const std::string amoniaco = LinhaCom(html, "<tr><td>Amoníaco");
  EXPECT_NE(amoniaco.find("30 t (30\u00A0000 kg)"), std::string::npos) << amoniaco;
  EXPECT_NE(amoniaco.find("<td>H2</td>"), std::string::npos) << amoniaco;
  // A leitura corrigida na linha do produto, e como ponto resolvido por correção.
  EXPECT_NE(amoniaco.find("Leitura corrigida: frases H corrigidas: H331 (lido: sem valor), por Rui "
                          "Lima, 2026-12-19 22:30"),
            std::string::npos)
      << amoniaco;
  EXPECT_NE(
      LinhaCom(html, "<tr><td>«Amoníaco»: valor lido da ficha corrigido").find(">corrigido</span>"),
      std::string::npos);
  // A quantidade de um produto em vários locais, com os locais que a fazem.
  EXPECT_NE(
      LinhaCom(html, "<tr><td>Em dois locais").find("Locais: Tanque T-2: 4 t; Armazém B: 1,2 t"),
      std::string::npos)
      << LinhaCom(html, "<tr><td>Em dois locais");
  // O nome de uma ficha nunca é marcação.
  EXPECT_EQ(html.find("Cloro <b>"), std::string::npos);
  EXPECT_NE(html.find("Cloro &lt;b&gt;"), std::string::npos);
  // O ponto por confirmar, justificado pelas notas da linha.
  const std::string ponto = LinhaCom(html, "<tr><td>«Cloro &lt;b&gt;»: categoria H2");
  EXPECT_NE(ponto.find("justificado"), std::string::npos) << ponto;
  EXPECT_NE(ponto.find("confirmado com o fornecedor"), std::string::npos) << ponto;
  // Os que não contam, com a razão.
  EXPECT_NE(LinhaCom(html, "<tr><td>Fora").find("excluído pelo utilizador"), std::string::npos);
}

TEST(RelatorioHTML, AvaliacaoIncompletaNaoEUmVeredicto) {
  const std::vector<Produto> produtos = {ProdutoH2("Sem quantidade", 0)};
  const std::string html = RelatorioHTML(Avaliar(produtos), Dados());
  EXPECT_NE(html.find("Avaliação incompleta: 1 produto Seveso sem quantidade"), std::string::npos);
  EXPECT_NE(html.find("Com o que é conhecido, o nível seria «Não abrangido»"), std::string::npos);
  EXPECT_EQ(html.find("id=\"nivel\">Estabelecimento"), std::string::npos);
  EXPECT_NE(html.find("Obrigações do operador com o nível conhecido"), std::string::npos);
  EXPECT_NE(LinhaCom(html, "<tr><td>«Sem quantidade»: produto Seveso sem quantidade")
                .find("por resolver"),
            std::string::npos);
}

}  // namespace
}  // namespace kaldro::avaliacao
