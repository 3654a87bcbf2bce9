/*
 * Checks the lookup tables and the functions that search them against fixed expected values. A
 * first test pins the sizes, order and invariants of the tables. The others run small case lists
 * through each lookup, including near misses that must find nothing, and the last one pins the
 * JSON text. The tests share no state, but their expectations depend on the order, spelling and
 * values of the same tables, so editing one table row can break several of them.
 */
#include "anexo1/anexo1.h"

#include <set>

#include <gtest/gtest.h>

namespace kaldro::anexo1 {
namespace {

// Keeps order and repeats, so comparing the result also catches a wrong sequence or an entry
// returned twice.
std::vector<std::string> Numeros(const std::vector<EntradaParte2>& entradas) {
  std::vector<std::string> r;
  for (const EntradaParte2& e : entradas) {
    r.push_back(e.Numero);
  }
  return r;
}

TEST(Tabelas, FormaEInvariantes) {
  // The sizes are asserted, not just expected, because the fixed indices used further down would
  // read past the end of a shorter table.
  ASSERT_EQ(TabelaParte1().size(), 21u);
  ASSERT_EQ(TabelaParte2().size(), 52u);
  EXPECT_EQ(Unidades().size(), 7u);
  EXPECT_EQ(TiposArmazenagem().size(), 15u);
  EXPECT_EQ(TiposArmazenagem().front(), "Armazém");
  EXPECT_EQ(TiposArmazenagem().back(), "Outro");
  EXPECT_EQ(EstadosFisicos(),
            (std::vector<std::string>{"Sólido", "Líquido", "Gasoso", "Gás Liquefeito"}));

  // Um CAS identifica uma só entrada; o limiar superior nunca fica abaixo do inferior.
  std::set<std::string> cas_vistos;
  for (const EntradaParte2& e : TabelaParte2()) {
    SCOPED_TRACE(e.Numero);
    EXPECT_LE(e.QInf, e.QSup);
    EXPECT_FALSE(e.Chaves.empty());
    for (const std::string& c : e.CAS) {
      // insert gives false in second when the CAS was already seen, whether in another entry or
      // twice in the same one.
      EXPECT_TRUE(cas_vistos.insert(c).second) << c;
    }
  }
  std::string grupos;
  for (const Categoria& c : TabelaParte1()) {
    SCOPED_TRACE(c.Codigo);
    EXPECT_LE(c.QInf, c.QSup);
    grupos += c.Grupo;
  }
  // The joined groups pin the order of the rows as well as how many each group has.
  EXPECT_EQ(grupos, "HHHPPPPPPPPPPPPPEEOOO");
  // 33 entries come before 34a, five run from 34a to 34e and 14 follow up to 48: 33 + 5 + 14 = 52.
  EXPECT_EQ(TabelaParte2()[33].Numero, "34a");
  EXPECT_EQ(TabelaParte2()[37].Numero, "34e");
  EXPECT_EQ(TabelaParte2().back().Numero, "48");
}

TEST(EntradaPorCAS, Casos) {
  struct Caso {
    std::string_view cas;
    std::optional<std::string> numero;
  };
  // Blanks around the CAS are ignored, but the rest must match as text: an inner space, an extra
  // letter or a leading zero finds nothing.
  const Caso casos[] = {
      {"67-56-1", "22"},
      {"  67-56-1\t", "22"},
      {"67-56-1x", std::nullopt},
      {"067-56-1", std::nullopt},
      {"67 -56-1", std::nullopt},
      {"6484-52-2", "3"},
      {"50-00-0", "14"},
      {"12035-72-2", "11"},  // quarto CAS da lista da entrada
      {"1120-71-4", "33"},
      {"", std::nullopt},
      // Produtos petrolíferos pelos CAS que as fichas lhes dão.
      {"86290-81-5", "34a"},
      {"8008-20-6", "34b"},
      {"68334-30-5", "34c"},
      {"68476-33-5", "34d"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.cas);
    auto e = EntradaPorCAS(c.cas);
    // A mismatch ends the test here, so c.numero is only dereferenced below when it holds a value.
    ASSERT_EQ(e.has_value(), c.numero.has_value());
    if (e) {
      EXPECT_EQ(e->Numero, *c.numero);
    }
  }
  auto metanol = EntradaPorCAS("67-56-1");
  EXPECT_EQ(metanol->Nome, "Metanol");
  EXPECT_EQ(metanol->QInf, 500);
  EXPECT_EQ(metanol->QSup, 5000);
}

TEST(EntradaPorNumero, Casos) {
  EXPECT_EQ(EntradaPorNumero("14")->Nome, "Formaldeído (concentração ≥ 90 %)");
  EXPECT_EQ(EntradaPorNumero("34a")->QInf, 2500);
  // Unlike the CAS lookup, this one does not trim, and "34" alone is no entry because only its
  // lettered forms exist.
  for (std::string_view numero : {"", "34", "49", " 14", "014"}) {
    SCOPED_TRACE(numero);
    EXPECT_FALSE(EntradaPorNumero(numero));
  }
}

// Um teor de azoto declarado escolhe uma só entrada do nitrato de amónio, por
// qualidade; a 4 (nota 16) nunca é escolhida pelo teor.
TEST(FaixaDeAzoto, UmaEntradaPorTeorEQualidade) {
  struct Caso {
    double azoto;
    bool tecnico;
    std::string numero;
  };
  // 24.5 is still entry 1 for both qualities, while 24.6 without the technical flag moves to 2.
  const Caso casos[] = {
      {20, false, "1"},   {24.5, false, "1"}, {24.5, true, "1"}, {24.6, false, "2"},
      {34.5, false, "2"}, {35, true, "3"},    {27, true, "3"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.azoto) + (c.tecnico ? " técnico" : " adubo"));
    std::vector<std::string> escolhidas;
    for (const EntradaParte2& e : TabelaParte2()) {
      if (e.Condicoes.Azoto && e.Condicoes.Azoto->Contem(c.azoto, c.tecnico)) {
        escolhidas.push_back(e.Numero);
      }
    }
    // Comparing the whole list fails both when no entry accepts the content and when two ranges
    // overlap.
    EXPECT_EQ(escolhidas, std::vector<std::string>{c.numero});
  }
}

TEST(EntradasPorNome, Casos) {
  struct Caso {
    std::string_view nome;
    std::vector<std::string> numeros;
  };
  const Caso casos[] = {
      {"adubo com nitrato de amonio 33,5", {"1", "2", "3", "4"}},
      // Sem teste de fronteira aqui: "metano" está dentro de "metanol".
      {"metanol", {"18", "22"}},
      {"metanol e alcool metilico", {"18", "22"}},  // cada entrada uma vez
      {"gasoleo e gasolina", {"34a", "34c"}},       // ordem da tabela, não do texto
      {"", {}},
      {"agua desmineralizada", {}},
      {"Metanol", {}},  // espera texto já normalizado
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(Numeros(EntradasPorNome(c.nome)), c.numeros);
  }
}

TEST(UnidadePorNome, Casos) {
  struct Caso {
    std::string_view nome;
    std::optional<std::string> unidade;
    bool massa;
    double fator;
  };
  // Case and outer blanks are ignored, and the unit comes back in the table's spelling: " KG "
  // gives "kg". Cases without a unit leave massa and fator zeroed, and these are never read.
  const Caso casos[] = {
      {" KG ", "kg", true, 0.001}, {"L", "l", false, 0.001}, {"ton", "ton", true, 1},
      {"M3", "m3", false, 1},      {"mg", "mg", true, 1e-9}, {"ml", "ml", false, 1e-6},
      {"t", std::nullopt},         {"m³", std::nullopt},     {"litros", std::nullopt},
      {"", std::nullopt},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    auto u = UnidadePorNome(c.nome);
    ASSERT_EQ(u.has_value(), c.unidade.has_value());
    if (u) {
      EXPECT_EQ(u->Nome, *c.unidade);
      EXPECT_EQ(u->Massa, c.massa);
      EXPECT_EQ(u->FatorTon, c.fator);
    }
  }
}

TEST(CategoriaPorCodigo, Casos) {
  struct Caso {
    std::string_view codigo;
    std::optional<std::string> encontrado;
  };
  // Case is ignored but blanks are not, and the whole code must match: neither "P5" nor "P5cc"
  // reaches P5c.
  const Caso casos[] = {
      {"p5C", "P5c"},         {"P5c", "P5c"},     {"e2", "E2"},           {"P5", std::nullopt},
      {" P5c", std::nullopt}, {"", std::nullopt}, {"P5cc", std::nullopt},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.codigo);
    auto cat = CategoriaPorCodigo(c.codigo);
    ASSERT_EQ(cat.has_value(), c.encontrado.has_value());
    if (cat) {
      EXPECT_EQ(cat->Codigo, *c.encontrado);
    }
  }
  auto e2 = CategoriaPorCodigo("E2");
  EXPECT_EQ(e2->Grupo, "E");
  EXPECT_EQ(e2->QInf, 200);
  EXPECT_EQ(e2->QSup, 500);
}

TEST(JSONServido, ChavesComMaiuscula) {
  // Comparing the dumped text also pins the key order and the limits written as reals, 5.0 and not
  // 5.
  EXPECT_EQ(
      CategoriaJSON(TabelaParte1()[0]).dump(),
      R"({"Codigo":"H1","Grupo":"H","Descricao":"Toxicidade aguda, categoria 1, todas as vias de exposição","QInf":5.0,"QSup":20.0})");
  EXPECT_EQ(UnidadeJSON(Unidades()[2]).dump(), R"({"Nome":"kg","Massa":true,"FatorTon":0.001})");
}

}  // namespace
}  // namespace kaldro::anexo1
