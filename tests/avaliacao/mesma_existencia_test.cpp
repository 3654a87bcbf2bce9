/*
 * Checks how DecidirExistencias groups products that may be the same stock, and the texts that
 * present such a group to the user. Ficha and Comp build the products, and Grupos flattens the
 * result so that one comparison covers reason, members, order and pending state. Groups hold
 * indices, not products, so the vector given to DecidirExistencias must also be the one given to
 * Grupos and TextoPorDecidir.
 */
#include "avaliacao/mesma_existencia.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "avaliacao/produtos_relevantes.h"

namespace kaldro::avaliacao {
namespace {

using teste::ProdutoH2;

Produto Ficha(std::string ficheiro, std::string nome, std::string cas = "") {
  Produto p = ProdutoH2(std::move(nome), 1);
  p.Extracao.Ficheiro = std::move(ficheiro);
  p.Extracao.CASProduto = std::move(cas);
  return p;
}

fds::Componente Comp(std::string cas, double min, double max) {
  return {.CAS = std::move(cas), .PercMin = min, .PercMax = max, .TemPerc = true};
}

// One string per group, such as "a mesma composição: d.pdf e.pdf (por decidir)".
std::vector<std::string> Grupos(const Existencias& e, const std::vector<Produto>& produtos) {
  std::vector<std::string> r;
  for (const PossivelDuplicado& g : e.Duplicados) {
    std::string t = g.Motivo + ":";
    for (std::size_t i : g.Linhas) {
      t += " " + produtos[i].Extracao.Ficheiro;
    }
    r.push_back(t + (g.PorDecidir ? " (por decidir)" : ""));
  }
  return r;
}

// A mesma substância com outro nome (uma cópia digitalizada), o mesmo nome
// escrito de outra forma, ou a mesma composição por outra ordem; só entre as
// fichas que entram no cálculo, e cada uma num só grupo.
TEST(DecidirExistencias, PossiveisDuplicados) {
  // Would match a.pdf by name stem and CAS, but Incluir is off. The g.pdf below would match by
  // name, but is not Seveso.
  Produto desmarcada = Ficha("c.pdf", "Acetona", "67-64-1");
  desmarcada.Incluir = false;
  Produto nao_seveso = Ficha("g.pdf", "Acetona técnica");
  nao_seveso.Classificacao.EhSeveso = false;
  Produto d = Ficha("d.pdf", "Diluente A");
  d.Extracao.Componentes = {Comp("108-88-3", 50, 60), Comp("1330-20-7", 40, 50)};
  Produto e = Ficha("e.pdf", "Diluente B");
  e.Extracao.Componentes = {Comp("1330-20-7", 40, 50), Comp("108-88-3", 50, 60)};
  // Same two CAS numbers as d.pdf, but 108-88-3 is at 10–20 instead of 50–60, so the ranges are
  // part of the composition.
  Produto f = Ficha("f.pdf", "Diluente C");
  f.Extracao.Componentes = {Comp("108-88-3", 10, 20), Comp("1330-20-7", 40, 50)};
  const std::vector<Produto> produtos = {
      Ficha("a.pdf", "ACETONA TÉCNICA", "67-64-1"),
      Ficha("b.pdf", "Acetona 99,5 %", "67-64-1"),
      desmarcada,
      d,
      e,
      f,
      nao_seveso,
      Ficha("h.pdf", " Acetona Técnica "),
  };
  const Existencias r = DecidirExistencias(produtos);
  // b.pdf shares its CAS with a.pdf, and h.pdf shares its name once case and outer spaces are
  // ignored. b.pdf and h.pdf have nothing in common directly: a.pdf links them, and the reason
  // names both criteria.
  EXPECT_EQ(Grupos(r, produtos),
            (std::vector<std::string>{
                "o mesmo nome comercial e o mesmo CAS do produto: a.pdf b.pdf h.pdf (por decidir)",
                "a mesma composição: d.pdf e.pdf (por decidir)"}));
  EXPECT_EQ(TextoPorDecidir(produtos, r.Duplicados[1]),
            "«Diluente A»: 2 fichas com a mesma composição (d.pdf, e.pdf) — possível duplicado: "
            "as quantidades somam-se até dizer se são a mesma existência ou existências "
            "diferentes.");

  // Uma cópia digitalizada de que a leitura não tirou o nome diz-se pelo ficheiro.
  const std::vector<Produto> sem_nome = {Ficha("scan.pdf", "", "67-64-1"),
                                         Ficha("a.pdf", "Acetona", "67-64-1")};
  const Existencias s = DecidirExistencias(sem_nome);
  ASSERT_EQ(s.Duplicados.size(), 1u);
  // The file name stands in for the missing product name, and NomeEFicheiro then drops the
  // parentheses instead of repeating it.
  EXPECT_TRUE(TextoPorDecidir(sem_nome, s.Duplicados[0]).starts_with("«scan.pdf»: 2 fichas com"));
  EXPECT_EQ(NomeEFicheiro(sem_nome[0]), "«scan.pdf»");
  EXPECT_EQ(NomeEFicheiro(sem_nome[1]), "«Acetona» (a.pdf)");
}

}  // namespace
}  // namespace kaldro::avaliacao
