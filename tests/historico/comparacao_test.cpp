/*
 * Checks how two situations, the registered one and the current one, are compared and worded as a
 * list of changes for the user. Most cases start from the same baseline, edit a copy, call
 * Comparar and flatten the result with Linhas, so that wording, order and marks are checked
 * together. The remaining tests look at the sums kept for each group, and at baselines that had
 * already reached a threshold.
 */
#include "historico/comparacao.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kaldro::historico {
namespace {

// Uma alteração como o utilizador a lê: marcada (!) ou informação (·), o
// rótulo e a frase.
std::vector<std::string> Linhas(const Comparacao& c) {
  std::vector<std::string> r;
  for (const Alteracao& a : c.Alteracoes) {
    r.push_back(std::string(a.PedeComunicacao ? "! " : "· ") + a.Tipo + ": " + a.Texto);
    // Keeps a rule for every comparison that passes through here: a change is marked exactly when
    // it carries a reason.
    EXPECT_EQ(a.PedeComunicacao, !a.Razao.empty()) << a.Texto;
  }
  return r;
}

// 100 t against thresholds of 2500 and 25000. In the baseline this is the only product with entry
// 34c, so losing it removes the entry from the establishment.
ProdutoAvaliado Gasoleo() {
  return {"gasoleo.pdf", "Gasóleo", "68334-30-5", 100, {"P5c"}, "34c", 2500, 25000, false, false};
}

// Shares category P5c with Gasoleo, so removing either one of them alone does not make the
// category disappear. It has no part 2 entry.
ProdutoAvaliado Tolueno() {
  return {"tolueno.pdf", "Tolueno", "108-88-3", 10, {"P5c"}, "", 5000, 50000, false, false};
}

// Not part of the baseline. It brings H2, a category no baseline product has, and its 2 t stay
// below both 50 and 200.
ProdutoAvaliado Cloro() {
  return {"cloro.pdf", "Cloro", "7782-50-5", 2, {"H2"}, "", 50, 200, false, false};
}

// A avaliação registada de todos os casos: dois líquidos inflamáveis, não abrangido.
Situacao Registada() {
  // The second sum matches the two products: 100/2500 + 10/5000 = 0.042 for the lower threshold,
  // and 100/25000 + 10/50000 = 0.0042, kept as 0.004, for the upper. The cases rely on the
  // positions: Somas[1] is the physical group, Produtos[0] is Gasoleo and Produtos[1] is Tolueno.
  return {"Não abrangido",
          {{"Saúde (H1–H3)", 0, 0}, {"Físicos (P1–P8)", 0.042, 0.004}, {"Ambiente (E1–E2)", 0, 0}},
          {Gasoleo(), Tolueno()}};
}

TEST(Comparar, Casos) {
  struct Caso {
    std::string nome;
    // Edits a copy of the baseline in place to produce the current situation.
    std::function<void(Situacao&)> mudar;
    // The full list in the order Comparar gives it; an extra, missing or displaced line fails the
    // case.
    std::vector<std::string> esperado;
  };
  // Percentages are relative to the old quantity and show three significant digits: from 10 t to
  // 1234.6 t is +12 246 %, written as 12 200. The tonnage itself appears as 1 235, with a no-break
  // space between thousands, while 80.5 keeps its decimal. A product whose file name changed is
  // still paired when CAS and trade name agree.
  const Caso casos[] = {
      {"sem alterações", [](Situacao&) {}, {}},
      {"produto acrescentado com categoria nova",
       [](Situacao& s) { s.Produtos.push_back(Cloro()); },
       {"· Produto acrescentado: «Cloro» (cloro.pdf), CAS 7782-50-5: 2 t, categorias H2.",
        "! Categoria: Categoria nova no estabelecimento: H2 (Toxicidade aguda, categoria 2 (todas "
        "as vias) ou categoria 3 (via inalatória; ver nota 7)), de «Cloro» (cloro.pdf)."}},
      {"produto retirado sem perder a categoria",
       [](Situacao& s) { s.Produtos.pop_back(); },
       {"· Produto retirado: «Tolueno» (tolueno.pdf), CAS 108-88-3: tinha 10 t, categorias P5c."}},
      // Os mesmos números, mas o nível de agora assenta no que falta.
      {"cálculo atual incompleto",
       [](Situacao& s) { s.Incompleta = true; },
       {"· Avaliação incompleta: A avaliação registada estava completa; o cálculo atual é "
        "incompleto."}},
      {"quantidade sobe",
       [](Situacao& s) { s.Produtos[0].QuantidadeTon = 125; },
       {"· Quantidade: «Gasóleo» (gasoleo.pdf): 100 t → 125 t (+25 %)."}},
      {"quantidade com milhares em português",
       [](Situacao& s) { s.Produtos[1].QuantidadeTon = 1234.6; },
       {"· Quantidade: «Tolueno» (tolueno.pdf): 10 t → 1\u00A0235 t (+12\u00A0200 %)."}},
      {"quantidade desce",
       [](Situacao& s) { s.Produtos[0].QuantidadeTon = 80.5; },
       {"· Quantidade: «Gasóleo» (gasoleo.pdf): 100 t → 80,5 t (-19,5 %)."}},
      {"categoria do produto muda",
       [](Situacao& s) { s.Produtos[1].Categorias = {"H2"}; },
       {"· Classificação do produto: «Tolueno» (tolueno.pdf): categorias P5c → categorias H2.",
        "! Categoria: Categoria nova no estabelecimento: H2 (Toxicidade aguda, categoria 2 (todas "
        "as vias) ou categoria 3 (via inalatória; ver nota 7)), de «Tolueno» (tolueno.pdf)."}},
      {"entrada da parte 2 perdida é informação",
       [](Situacao& s) { s.Produtos[0].Parte2 = ""; },
       {"· Classificação do produto: «Gasóleo» (gasoleo.pdf): categorias P5c; entrada 34c da "
        "parte 2 → categorias P5c.",
        "· Entrada da parte 2: Entrada da parte 2 que deixou de constar do estabelecimento: 34c "
        "(Produtos petrolíferos — gasóleos (incluindo motores diesel, fuelóleos domésticos e "
        "gasóleos de mistura))."}},
      {"nível muda com um produto que passa o limiar",
       [](Situacao& s) {
         // Comparar takes the level, flags and sums as given: the case that only raises 100 t to
         // 125 t expects no line about sums. A consistent change of level therefore has to set
         // each of these fields by hand.
         s.Nivel = "Nível inferior";
         s.Produtos[0].QuantidadeTon = 3000;
         s.Produtos[0].ExcedeInf = true;
         // 3000/2500 + 10/5000 = 1.202 crosses 1 and is marked; 3000/25000 = 0.12 stays below 1,
         // so the upper sum is only information.
         s.Somas[1] = {"Físicos (P1–P8)", 1.202, 0.12};
       },
       {"! Nível: O nível passou de «Não abrangido» para «Nível inferior».",
        "! Regra da adição: Σ q/Q do grupo Físicos (P1–P8), limiar inferior: 0,042 → 1,202 (atinge "
        "agora 1).",
        "· Regra da adição: Σ q/Q do grupo Físicos (P1–P8), limiar superior: 0,004 → 0,120.",
        "· Quantidade: «Gasóleo» (gasoleo.pdf): 100 t → 3\u00A0000 t (+2\u00A0900 %).",
        "! Limiar: «Gasóleo» (gasoleo.pdf) atinge agora o limiar inferior: 3\u00A0000 t para um "
        "limiar "
        "de 2\u00A0500 t."}},
      {"soma atinge 1 sem mudar o nível",
       [](Situacao& s) {
         // The level stays the same, yet the lower sum is marked because it goes from 0 to 1.5.
         // The upper one changes too, but 0.4 does not reach 1.
         s.Somas[0] = {"Saúde (H1–H3)", 1.5, 0.4};
       },
       {"! Regra da adição: Σ q/Q do grupo Saúde (H1–H3), limiar inferior: 0,000 → 1,500 (atinge "
        "agora 1).",
        "· Regra da adição: Σ q/Q do grupo Saúde (H1–H3), limiar superior: 0,000 → 0,400."}},
      {"a mesma ficha com outro nome de ficheiro",
       [](Situacao& s) { s.Produtos[0].Ficheiro = "gasoleo-2026.pdf"; },
       {"· Ficha renomeada: «Gasóleo» (CAS 68334-30-5) casado pelo CAS e nome comercial: a ficha "
        "era gasoleo.pdf e agora é gasoleo-2026.pdf."}},
      {"outro nome de ficheiro e outro CAS não é a mesma ficha",
       [](Situacao& s) {
         // The trade name is still the same, which is not enough to pair the two: with file and
         // CAS both different, the result is one product added and one removed.
         s.Produtos[1].Ficheiro = "tolueno-v2.pdf";
         s.Produtos[1].CAS = "108-88-4";
       },
       {"· Produto acrescentado: «Tolueno» (tolueno-v2.pdf), CAS 108-88-4: 10 t, categorias P5c.",
        "· Produto retirado: «Tolueno» (tolueno.pdf), CAS 108-88-3: tinha 10 t, categorias P5c."}},
      {"produto retirado que levou a última entrada da parte 2",
       [](Situacao& s) { s.Produtos.erase(s.Produtos.begin()); },
       {"· Produto retirado: «Gasóleo» (gasoleo.pdf), CAS 68334-30-5: tinha 100 t, categorias "
        "P5c; entrada 34c da parte 2.",
        "! Entrada da parte 2: Entrada da parte 2 que deixou de constar do estabelecimento: 34c "
        "(Produtos petrolíferos — gasóleos (incluindo motores diesel, fuelóleos domésticos e "
        "gasóleos de mistura)). Saiu com «Gasóleo» (gasoleo.pdf)."}},
      {"produto retirado que levou a última categoria",
       [](Situacao& s) {
         // Tolueno must change category before the erase, which shifts it to index 0. With Tolueno
         // now in H2, Gasoleo is the last holder of both P5c and 34c. Its removal reports both
         // losses, but only the part 2 entry is marked; in the earlier case where the product
         // stays and merely loses 34c, that loss is information.
         s.Produtos[1].Categorias = {"H2"};
         s.Produtos.erase(s.Produtos.begin());
       },
       {"· Produto retirado: «Gasóleo» (gasoleo.pdf), CAS 68334-30-5: tinha 100 t, categorias "
        "P5c; entrada 34c da parte 2.",
        "· Classificação do produto: «Tolueno» (tolueno.pdf): categorias P5c → categorias H2.",
        "! Categoria: Categoria nova no estabelecimento: H2 (Toxicidade aguda, categoria 2 (todas "
        "as vias) ou categoria 3 (via inalatória; ver nota 7)), de «Tolueno» (tolueno.pdf).",
        "· Categoria: Categoria que deixou de constar do estabelecimento: P5c (Líquidos "
        "inflamáveis cat. 2 ou 3, não classificados em P5a e P5b).",
        "! Entrada da parte 2: Entrada da parte 2 que deixou de constar do estabelecimento: 34c "
        "(Produtos petrolíferos — gasóleos (incluindo motores diesel, fuelóleos domésticos e "
        "gasóleos de mistura)). Saiu com «Gasóleo» (gasoleo.pdf)."}},
      {"produto novo que passa o limiar superior",
       [](Situacao& s) {
         ProdutoAvaliado cloro = Cloro();
         cloro.QuantidadeTon = 250;
         // 250 t is above both 50 and 200, so both flags are set, yet a single threshold line is
         // expected, for the upper one.
         cloro.ExcedeInf = cloro.ExcedeSup = true;
         s.Produtos.push_back(cloro);
       },
       {"· Produto acrescentado: «Cloro» (cloro.pdf), CAS 7782-50-5: 250 t, categorias H2.",
        "! Limiar: «Cloro» (cloro.pdf) atinge agora o limiar superior: 250 t para um limiar de "
        "200 t.",
        "! Categoria: Categoria nova no estabelecimento: H2 (Toxicidade aguda, categoria 2 (todas "
        "as vias) ou categoria 3 (via inalatória; ver nota 7)), de «Cloro» (cloro.pdf)."}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // A fresh baseline for each case, so that edits do not carry over to the next.
    Situacao agora = Registada();
    caso.mudar(agora);
    EXPECT_EQ(Linhas(Comparar(Registada(), agora)), caso.esperado);
  }
}

TEST(Comparar, SomasDeCadaGrupoAntesEAgora) {
  Situacao agora = Registada();
  // The sum rises but stays below 1, which is why no change is marked at the end.
  agora.Somas[1].Inf = 0.5;
  Comparacao c = Comparar(Registada(), agora);
  // All three groups come back, including the two that did not change; the size is asserted before
  // indexing.
  ASSERT_EQ(c.Somas.size(), 3u);
  EXPECT_EQ(c.Somas[1].Grupo, "Físicos (P1–P8)");
  EXPECT_DOUBLE_EQ(c.Somas[1].InfAntes, 0.042);
  EXPECT_DOUBLE_EQ(c.Somas[1].InfAgora, 0.5);
  EXPECT_EQ(c.NivelAntes, "Não abrangido");
  EXPECT_EQ(Marcadas(c), 0u);
}

// No sentido contrário: deixar de atingir um limiar é informação, uma soma que
// desce abaixo de 1 fica marcada.
TEST(Comparar, DeixarDeAtingir) {
  Situacao antes = Registada();
  antes.Produtos[0].QuantidadeTon = 3000;
  antes.Produtos[0].ExcedeInf = true;
  // The upper sum is the same on both sides, so only the lower one yields a line. The level is
  // also equal, which keeps a level change out of the expected list.
  antes.Somas[1] = {"Físicos (P1–P8)", 1.2, 0.004};
  Situacao agora = Registada();
  // Just under 1: the three decimals of the text show 0,999 and not a rounded 1,000.
  agora.Somas[1] = {"Físicos (P1–P8)", 0.999, 0.004};
  Comparacao c = Comparar(antes, agora);
  EXPECT_EQ(Linhas(c), (std::vector<std::string>{
                           "! Regra da adição: Σ q/Q do grupo Físicos (P1–P8), limiar inferior: "
                           "1,200 → 0,999 (deixou de atingir 1).",
                           "· Quantidade: «Gasóleo» (gasoleo.pdf): 3\u00A0000 t → 100 t (-96,7 %).",
                           "· Limiar: «Gasóleo» (gasoleo.pdf) deixou de atingir o limiar inferior: "
                           "100 t para um limiar de 2\u00A0500 t."}));
}

// Um produto retirado segue a regra de um acrescentado: marcado se atingia
// sozinho um limiar, como o novo que passa a atingi-lo. Antes, a retirada era só
// informação, embora mude as contas tanto como uma chegada.
TEST(Comparar, RetiradoQueAtingiaUmLimiar) {
  for (bool superior : {false, true}) {
    SCOPED_TRACE(superior ? "superior" : "inferior");
    Situacao antes = Registada();
    ProdutoAvaliado cloro = Cloro();
    // 250 t passes the upper threshold of 200, while 60 t lies between 50 and 200 and passes only
    // the lower.
    cloro.QuantidadeTon = superior ? 250 : 60;
    cloro.ExcedeInf = true;
    cloro.ExcedeSup = superior;
    antes.Produtos.push_back(cloro);
    antes.Nivel = superior ? "Nível superior" : "Nível inferior";
    Situacao agora = Registada();
    // Equal levels on both sides prevent a level line, leaving the removal as the only possible
    // source of a mark.
    agora.Nivel = antes.Nivel;
    // The replacement keeps H2 but differs in file, name and CAS, so it cannot be paired with the
    // removed product. Its 2 t reach no threshold.
    agora.Produtos.push_back(Cloro());
    agora.Produtos.back().Ficheiro = "cloro-2.pdf";
    agora.Produtos.back().Nome = "Cloro Líquido";
    agora.Produtos.back().CAS = "";
    agora.Produtos.back().Categorias = {"H2"};
    Comparacao c = Comparar(antes, agora);
    std::vector<std::string> linhas = Linhas(c);
    const std::string limiar = superior ? "superior (250 t para um limiar de 200 t)"
                                        : "inferior (60 t para um limiar de 50 t)";
    EXPECT_EQ(linhas, (std::vector<std::string>{
                          "· Produto acrescentado: «Cloro Líquido» (cloro-2.pdf): 2 t, categorias "
                          "H2.",
                          "· Produto retirado: «Cloro» (cloro.pdf), CAS 7782-50-5: tinha " +
                              std::string(superior ? "250" : "60") + " t, categorias H2.",
                          "! Limiar: «Cloro» (cloro.pdf), que atingia sozinho o limiar " + limiar +
                              ", foi retirado."}));
    // A categoria H2 ficou com o produto novo: não saiu do estabelecimento.
    EXPECT_EQ(Marcadas(c), 1u);
  }
}

}  // namespace
}  // namespace kaldro::historico
