/*
 * Checks the list of duties that Obrigacoes builds from the text of a level: which groups come in
 * which order, a few anchored texts and identifiers, the single entry for any unrecognised level,
 * and the JSON form of an entry. Resumo shrinks a list to one letter per entry so that a whole
 * sequence can be compared at once.
 */
#include "classify/obrigacoes.h"

#include <gtest/gtest.h>

namespace kaldro::classify {
namespace {

// The group is recognised by how its name starts or ends, tried in this order, and a name that
// fits none gives "?", so a new or renamed group breaks the comparison instead of passing
// unnoticed.
std::string Resumo(const std::vector<Obrigacao>& lista) {
  // Uma letra por linha para o grupo, e o modelo quando existe: "G G S …"; os
  // modelos não são deste pacote e nenhuma linha deve trazer um.
  std::string r;
  for (const Obrigacao& o : lista) {
    if (!r.empty()) {
      r += ' ';
    }
    r += o.Grupo.substr(0, 3) == "Ger"    ? "G"
         : o.Grupo.ends_with("superior")  ? "S"
         : o.Grupo.ends_with("inferior")  ? "I"
         : o.Grupo.starts_with("Em caso") ? "A"
                                          : "?";
    if (!o.Modelo.empty()) {
      r += ":" + o.Modelo;
    }
  }
  return r;
}

TEST(Obrigacoes, BlocosPorNivel) {
  struct Caso {
    std::string nivel;
    std::string resumo;
  };
  // The upper level has 8 general entries, 7 specific ones and 1 for accidents, 16 in all; the
  // lower has 8, 4 and 1. The indexes used below follow from this: 8 is the first specific entry
  // and 15 the accident one.
  const Caso casos[] = {
      {"Nível superior", "G G G G G G G G S S S S S S S A"},
      {"Nível inferior", "G G G G G G G G I I I I A"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nivel);
    EXPECT_EQ(Resumo(Obrigacoes(c.nivel)), c.resumo);
  }
  auto sup = Obrigacoes("Nível superior");
  EXPECT_EQ(sup[0].Grupo, "Gerais (ambos os níveis)");
  EXPECT_EQ(sup[8].Grupo, "Específicas — nível superior");
  EXPECT_TRUE(sup[10].Texto.starts_with("Elaborar o Relatório de Segurança ("));
  EXPECT_EQ(sup[15].Grupo, "Em caso de acidente grave (artigo 28.º)");
  EXPECT_TRUE(sup[15].Texto.ends_with("(alínea d) do n.º 1 do artigo 28.º)."));
  auto inf = Obrigacoes("Nível inferior");
  EXPECT_EQ(inf[8].Grupo, "Específicas — nível inferior");
  EXPECT_EQ(inf[9].Texto,
            "Implementar um plano de emergência interno simplificado que assegure a aplicação "
            "efetiva da PPAG (artigos 21.º e 23.º).");
  // O nome de cada linha, por que os modelos dizem a que obrigação servem.
  EXPECT_EQ(sup[0].Id, Dever::kComunicacao);
  EXPECT_EQ(sup[10].Id, Dever::kRelatorioSeguranca);
  EXPECT_EQ(sup[12].Id, Dever::kPEI);
  EXPECT_EQ(sup[15].Id, Dever::kRelatorioAcidente);
  EXPECT_EQ(inf[9].Id, Dever::kPEISimplificado);
  EXPECT_EQ(Obrigacoes("Não abrangido")[0].Id, Dever::kNaoAbrangido);
}

TEST(Obrigacoes, NaoAbrangido) {
  // The level is matched exactly: a lower-case initial or a trailing space is enough to get the
  // not-covered entry.
  for (std::string nivel : {"Não abrangido", "", "nível superior", "Nível superior "}) {
    SCOPED_TRACE(nivel);
    auto lista = Obrigacoes(nivel);
    ASSERT_EQ(lista.size(), 1u);
    // Comparing the dumped text also fixes the key order, texto before grupo, and shows that an
    // empty modelo leaves no key and that Id is not written.
    EXPECT_EQ(Json(lista[0]).dump(),
              R"({"texto":"Estabelecimento não abrangido pelo regime de prevenção de )"
              R"(acidentes graves (DL 150/2015) com as quantidades indicadas. Reavaliar sempre )"
              R"(que as quantidades máximas ou as substâncias presentes se alterem.",)"
              R"("grupo":"Resultado"})");
  }
}

TEST(Obrigacoes, ModeloNoJSON) {
  auto lista = Obrigacoes("Nível inferior");
  // The lists come without models, so one is set by hand to see the key appear.
  lista[0].Modelo = "comunicacao";
  Json primeira = lista[0];
  EXPECT_EQ(primeira["modelo"], "comunicacao");
  EXPECT_EQ(primeira.begin().key(), "texto");
  EXPECT_FALSE(Json(lista[1]).contains("modelo"));
  // Cada chamada devolve uma lista nova.
  lista[0].Texto = "alterado";
  EXPECT_NE(Obrigacoes("Nível inferior")[0].Texto, "alterado");
}

}  // namespace
}  // namespace kaldro::classify
