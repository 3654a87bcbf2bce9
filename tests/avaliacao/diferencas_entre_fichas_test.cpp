/*
 * Checks the list of sentences that tells a user what changed between two readings of a data
 * sheet. Every row of the table takes the same base product, lets a function alter one copy, and
 * compares the resulting sentences with the expected ones, including their order. The rows cover
 * real changes as well as differences of writing, order or rounding that must give an empty list.
 */
#include "avaliacao/diferencas_entre_fichas.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "avaliacao/produtos_relevantes.h"

namespace kaldro::avaliacao {
namespace {

using teste::CategoriaDoAnexo;

// Um diluente com o que uma revisão costuma mudar: frases H, uma categoria, uma
// entrada da parte 2, dois componentes (um sem CAS), os números e o estado.
Produto Base() {
  // Every compared field is filled in, so a row can make any of them change or disappear. The
  // second component has no CAS, which forces matching by name.
  Produto p;
  p.Extracao.Ficheiro = "diluente.pdf";
  p.Extracao.TipoDocumento = fds::TipoDeDocumento::kFDS;
  p.Extracao.NomeComercial = "Diluente Teste";
  p.Extracao.FrasesH = {"H225", "H336"};
  p.Extracao.Componentes = {
      {.Nome = "Tolueno", .CAS = "108-88-3", .PercMin = 40, .PercMax = 60, .TemPerc = true},
      {.Nome = "Aditivo A", .PercMin = 1, .PercMax = 1, .TemPerc = true}};
  p.Extracao.PontoInflamacao = 4;
  p.Extracao.Densidade = 0.87;
  p.Extracao.EstadoFisico = "Líquido";
  p.Classificacao.Atribuicoes = {CategoriaDoAnexo("P5c")};
  // Active from the start, so a row can make the entry vanish just by switching it off.
  p.Classificacao.Parte2 = {{.Numero = "34", .QInf = 2500, .QSup = 25000, .Ativa = true}};
  return p;
}

TEST(DiferencasEntreFichas, Casos) {
  struct Caso {
    const char* nome;
    // Changes the copy in place; what it leaves alone stays equal to the base and must not appear
    // in the result.
    std::function<void(Produto&)> rever;  // o que a ficha nova diz de outra forma
    std::vector<std::string> esperado;
  };
  const Caso casos[] = {
      {"a mesma leitura", [](Produto&) {}, {}},
      {"frases H que entram e saem, por qualquer ordem",
       [](Produto& p) {
         // H225 is in both sheets, and its repetition is not reported as an addition. The added
         // codes come out sorted, H319 before H331, although they were written the other way
         // round.
         p.Extracao.FrasesH = {"H331", "H225", "H225", "H319"};
       },
       {"frases H: acrescentadas H319, H331; retiradas H336"}},
      {"as mesmas frases por outra ordem",
       [](Produto& p) {
         p.Extracao.FrasesH = {"H336", "H225"};
       },
       {}},
      {"categoria e entrada da parte 2, com as duas listas inteiras",
       [](Produto& p) {
         p.Classificacao.Atribuicoes.push_back(CategoriaDoAnexo("H2"));
         // The entry stays in the list but is inactive, so the new side reads as none.
         p.Classificacao.Parte2[0].Ativa = false;
       },
       {"categorias: P5c → P5c, H2", "entradas da parte 2: 34 → nenhuma"}},
      // Uma categoria proposta mas não confirmada não conta.
      {"categoria inativa",
       [](Produto& p) {
         p.Classificacao.Atribuicoes.push_back(CategoriaDoAnexo("H2"));
         p.Classificacao.Atribuicoes.back().Ativa = false;
       },
       {}},
      {"componente acrescentado, sem teor e sem nome",
       [](Produto& p) {
         p.Extracao.Componentes.push_back(
             {.Nome = "Metanol", .CAS = "67-56-1", .PercMin = 10, .PercMax = 20, .TemPerc = true});
         // With no name the CAS alone identifies the component, and with no percentages the
         // sentence says so instead of showing 0 %.
         p.Extracao.Componentes.push_back({.CAS = "1330-20-7"});
       },
       {"componente acrescentado: Metanol, CAS 67-56-1 (10–20 %)",
        "componente acrescentado: CAS 1330-20-7 (sem teor)"}},
      {"teor mudado e componente sem CAS retirado",
       [](Produto& p) {
         // Tolueno is paired by its CAS, so its new range is reported as a change of content and
         // not as one component removed and another added. Aditivo A has equal minimum and
         // maximum, shown as the single value 1 %.
         p.Extracao.Componentes = {
             {.Nome = "Tolueno", .CAS = "108-88-3", .PercMin = 50, .PercMax = 70, .TemPerc = true}};
       },
       {"teor do componente Tolueno, CAS 108-88-3: 40–60 % → 50–70 %",
        "componente retirado: «Aditivo A» (tinha 1 %)"}},
      // Sem CAS, o componente é o mesmo pelo nome escrito de outra forma.
      {"componente sem CAS com o nome noutra escrita",
       [](Produto& p) { p.Extracao.Componentes[1].Nome = "  ADITIVO A "; },
       {}},
      {"números que faltam ou aparecem",
       [](Produto& p) {
         // A missing value is described in words and never as 0 °C, which would be a real flash
         // point.
         p.Extracao.PontoInflamacao.reset();
         p.Extracao.Densidade = 0.9;
       },
       {"ponto de inflamação: 4 °C → não indicado", "densidade: 0,87 g/cm³ → 0,9 g/cm³"}},
      // Além do quarto algarismo é outra escrita do mesmo valor, não uma revisão.
      {"números iguais em quatro algarismos",
       [](Produto& p) {
         // To four significant digits 4.00001 is 4.000 and 0.870004 is 0.8700, the same as the
         // base values, so neither is reported.
         p.Extracao.PontoInflamacao = 4.00001;
         p.Extracao.Densidade = 0.870004;
       },
       {}},
      {"estado físico noutra escrita", [](Produto& p) { p.Extracao.EstadoFisico = "liquido"; }, {}},
      {"estado físico em falta",
       [](Produto& p) { p.Extracao.EstadoFisico.clear(); },
       {"estado físico: Líquido → não indicado"}},
      // O que não é um campo comparado (o nome, a revisão, o fornecedor) não conta.
      {"só a identidade e o nome",
       [](Produto& p) {
         p.Extracao.NomeComercial = "DILUENTE TESTE";
         p.Extracao.DataRevisao = "2025-01-01";
         p.Extracao.Fornecedor = "Outro";
       },
       {}},
      {"tudo de uma vez, pela ordem dos campos",
       [](Produto& p) {
         // The fields are altered in the reverse of the order expected below, which shows that the
         // sentences follow a fixed field order.
         p.Extracao.EstadoFisico = "Gás";
         p.Extracao.Densidade.reset();
         p.Extracao.PontoInflamacao = 2;
         p.Extracao.Componentes.clear();
         p.Classificacao.Parte2.clear();
         p.Classificacao.Atribuicoes = {CategoriaDoAnexo("P2")};
         p.Extracao.FrasesH = {"H220"};
       },
       {"frases H: acrescentadas H220; retiradas H225, H336", "categorias: P5c → P2",
        "entradas da parte 2: 34 → nenhuma",
        "componente retirado: Tolueno, CAS 108-88-3 (tinha 40–60 %)",
        "componente retirado: «Aditivo A» (tinha 1 %)", "ponto de inflamação: 4 °C → 2 °C",
        "densidade: 0,87 g/cm³ → não indicado", "estado físico: Líquido → Gás"}},
  };
  for (const Caso& caso : casos) {
    // Names the row in any failure message, since all rows share the same check.
    SCOPED_TRACE(caso.nome);
    const Produto antes = Base();
    // A second call to Base gives an independent product, so no row can affect the older side or
    // the rows after it.
    Produto depois = Base();
    caso.rever(depois);
    EXPECT_EQ(DiferencasEntreFichas(antes, depois), caso.esperado);
  }
}

}  // namespace
}  // namespace kaldro::avaliacao
