/*
 * Checks how the place where a value was read becomes a Fonte with page, section, cleaned line and
 * doubt, and how those records are stored. The first two tests build a Localizador over a text and
 * its section copies, then hand it views of lines. The next sends FontesDosCampos to JSON and
 * back, and the last adds a doubt to the fields that have a source.
 */
#include "fds/fontes.h"

#include <gtest/gtest.h>

#include "fds/seccoes.h"

namespace kaldro::fds {
namespace {

// Duas páginas: a secção 9 começa na primeira e acaba na segunda.
constexpr std::string_view kTexto =
    "FICHA DE DADOS DE SEGURANÇA\n"
    "SECÇÃO 1: Identificação\n"
    "Nome comercial:    Solvente   Azul\n"
    "SECÇÃO 9: Propriedades físicas e químicas\n"
    "Estado físico: Líquido\n"
    "\f"
    "Densidade:\n"
    "      0,87 g/cm³\n"
    "SECÇÃO 10: Estabilidade e reatividade\n"
    "Estável.\f";

// inicio must occur in texto: find returns npos otherwise, and that goes straight to LinhaEm. The
// first occurrence wins.
std::string_view Linha(std::string_view texto, std::string_view inicio) {
  return LinhaEm(texto, texto.find(inicio));
}

TEST(Localizador, PaginaSeccaoELinha) {
  std::map<int, std::size_t> inicios;
  // Fills inicios as well as returning the sections, so it has to run before Localizador is built
  // from both.
  const std::map<int, std::string> seccoes = DividirSeccoes(kTexto, &inicios);
  ASSERT_EQ(seccoes.size(), 3u);
  const Localizador local(kTexto, seccoes, inicios, true);
  const std::string_view s9 = seccoes.at(9);
  struct Caso {
    Origem origem;
    Fonte esperada;
  };
  // Runs of spaces shrink to one in the expected line: "Nome comercial:    Solvente   Azul" gives
  // "Nome comercial: Solvente Azul".
  const Caso casos[] = {
      // Uma linha de uma secção (cópia do texto) e a mesma do texto inteiro.
      {{.linha = Linha(seccoes.at(1), "Nome")}, {1, 1, "Nome comercial: Solvente Azul", ""}},
      {{.linha = Linha(kTexto, "Nome")}, {1, 1, "Nome comercial: Solvente Azul", ""}},
      // O título fica fora das secções; a primeira linha da página 2 começa pelo "\f".
      {{.linha = Linha(kTexto, "FICHA")}, {1, 0, "FICHA DE DADOS DE SEGURANÇA", ""}},
      {{.linha = Linha(s9, "\fDensidade")}, {2, 9, "Densidade:", ""}},
      // O valor por baixo do rótulo: as duas linhas seguidas.
      {{.linha = Linha(s9, "\fDensidade"),
        .ate = Linha(s9, "      0,87"),
        .duvida = "lido por OCR"},
       {2, 9, "Densidade: 0,87 g/cm³", "lido por OCR"}},
      {{.linha = Linha(seccoes.at(10), "Estável")}, {2, 10, "Estável.", ""}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.esperada.Linha);
    EXPECT_EQ(local.Localizar(caso.origem), caso.esperada);
  }
  // Um valor não lido, ou uma linha de outro texto, não têm fonte.
  EXPECT_EQ(local.Localizar({}), std::nullopt);
  const std::string outro = "Densidade: 1\n";
  EXPECT_EQ(local.Localizar({.linha = outro}), std::nullopt);
}

TEST(Localizador, FichaSemSeccoesELinhaLonga) {
  const std::string longa = "Densidade: " + std::string(400, 'x') + "\f";
  // Both copies hold equal text, so the content alone cannot tell which section a line came from.
  const std::map<int, std::string> copias = {{2, longa}, {9, longa}};
  const Localizador local(longa, copias, {}, false);
  std::optional<Fonte> f = local.Localizar({.linha = Linha(copias.at(9), "Densidade")});
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Pagina, 1);
  EXPECT_EQ(f->Seccao, 0);
  // "Densidade: " takes 11 characters, so kMaximoLinhaFonte - 11 of the 400 x's remain; the
  // ellipsis comes on top of the limit.
  EXPECT_EQ(f->Linha, "Densidade: " + std::string(kMaximoLinhaFonte - 11, 'x') + "…");
}

TEST(FontesJSON, SoOsCamposLidosEListasComNull) {
  FontesDosCampos f;
  f.Densidade = Fonte{2, 9, "Densidade: 0,58", "a ficha também indica 0,0019 g/cm³ (vapor)"};
  // The unread first entry must stay as null, or H220 would move to index 0 and no longer match
  // its phrase.
  f.FrasesH = {std::nullopt, Fonte{1, 2, "H220", ""}};
  f.Parte2["18"] = Fonte{1, 1, "Nome comercial: Propano", ""};
  const Json j = f;
  // The j delimiter is needed because the text contains (vapor)", which would end a plain raw
  // string. An empty Duvida writes no key.
  EXPECT_EQ(j.dump(),
            R"j({"densidade":{"pagina":2,"seccao":9,"linha":"Densidade: 0,58",)j"
            R"j("duvida":"a ficha também indica 0,0019 g/cm³ (vapor)"},)j"
            R"j("frasesH":[null,{"pagina":1,"seccao":2,"linha":"H220"}],)j"
            R"j("parte2":{"18":{"pagina":1,"seccao":1,"linha":"Nome comercial: Propano"}}})j");
  auto relida = ConverterRegisto<FontesDosCampos>(j);
  ASSERT_TRUE(relida) << relida.error().mensagem;
  EXPECT_EQ(*relida, f);
  EXPECT_TRUE(ConverterRegisto<FontesDosCampos>(Json::object())->Vazias());

  // A page given as text is refused, not converted, and the message carries the path down to the
  // list index.
  auto errada = DescodificarRegisto<FontesDosCampos>(R"({"frasesH":[{"pagina":"1"}]})");
  ASSERT_FALSE(errada);
  EXPECT_EQ(errada.error().mensagem,
            "campo \"frasesH[0].pagina\": esperado um número, recebido um texto");
}

TEST(JuntarDuvida, SemRepetir) {
  FontesDosCampos f;
  f.NomeComercial = Fonte{1, 1, "Nome: X", "a"};
  f.Componentes = {Fonte{1, 3, "X 64-17-5", ""}, std::nullopt};
  JuntarDuvida(f, "lido por OCR");
  // The repeated call must leave "a; lido por OCR" as it is, while entries without a source stay
  // empty.
  JuntarDuvida(f, "lido por OCR");
  EXPECT_EQ(f.NomeComercial->Duvida, "a; lido por OCR");
  EXPECT_EQ(f.Componentes[0]->Duvida, "lido por OCR");
  EXPECT_FALSE(f.Componentes[1]);
  EXPECT_FALSE(f.Densidade);
}

}  // namespace
}  // namespace kaldro::fds
