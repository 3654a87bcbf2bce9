/*
 * Turns the text of safety data sheets into Extracao records and compares each result with what a
 * reader would expect. The text goes straight to ExtrairDeTexto, so no PDF or external program is
 * involved. Ficha supplies a complete sheet of 16 sections, and several tests edit that string
 * before extracting: a page break, a removed line, a misread code. Values are checked together
 * with their source and doubt in Fontes and with the warnings in Avisos. classificarDocumento and
 * textoLegivel are called directly on tables of cases, and the last tests take records through
 * JSON and back.
 */
#include "fds/extracao.h"

#include <gtest/gtest.h>

namespace kaldro::fds {
namespace {

using Lista = std::vector<std::string>;

// Ficha de 16 secções; `seccao1` e `seccao3` substituem o conteúdo dessas secções.
std::string Ficha(std::string_view seccao1, std::string_view seccao3) {
  // The title and the REACH reference stand before the heading of section 1 and so belong to no
  // section: FonteDeCadaCampo expects section 0 as the source of the title. Both also count as
  // evidence in the motive that FichaCompleta checks.
  std::string t =
      "FICHA DE DADOS DE SEGURANÇA\n"
      "de acordo com o Regulamento (CE) n.º 1907/2006 (REACH)\n"
      "SECÇÃO 1: Identificação da substância/mistura e da sociedade/empresa\n";
  // The replacement text is inserted as it is, so it has to be empty or end in a newline. Without
  // the newline the next heading would be glued to the end of a content line instead of starting a
  // line.
  t += seccao1;
  // Three H phrases share one line and EUH066 has a line of its own, so the source tests can tell
  // a shared line from a separate one.
  t += "SECÇÃO 2: Identificação dos perigos\n"
       "Flam. Liq. 2, H225  Eye Irrit. 2, H319  STOT SE 3, H336\n"
       "EUH066\n"
       "SECÇÃO 3: Composição/informação sobre os componentes\n";
  t += seccao3;
  // Section 9 exercises a negative number (-20) and a decimal comma (0,79 becomes 0.79). Section
  // 15 has two lines followed by a blank one, which lets the tests check that a Seveso mention
  // spanning two lines is read whole.
  t += "SECÇÃO 4: Primeiros socorros\nAr fresco.\n"
       "SECÇÃO 5: Medidas de combate a incêndios\nEspuma.\n"
       "SECÇÃO 6: Medidas em caso de fuga acidental\nConter.\n"
       "SECÇÃO 7: Manuseamento e armazenagem\nLocal fresco.\n"
       "SECÇÃO 8: Controlo da exposição/proteção individual\nLuvas.\n"
       "SECÇÃO 9: Propriedades físicas e químicas\n"
       "Estado físico: Líquido\n"
       "Ponto de ebulição: 56 °C\n"
       "Ponto de inflamação: -20 °C\n"
       "Densidade: 0,79 g/cm³ a 20 °C\n"
       "SECÇÃO 10: Estabilidade e reatividade\nEstável.\n"
       "SECÇÃO 11: Informação toxicológica\nDL50 > 5000 mg/kg.\n"
       "SECÇÃO 12: Informação ecológica\nBiodegradável.\n"
       "SECÇÃO 13: Considerações relativas à eliminação\nIncinerar.\n"
       "SECÇÃO 14: Informações relativas ao transporte\nUN 1090.\n"
       "SECÇÃO 15: Informação sobre regulamentação\n"
       "Diretiva 2012/18/UE (Seveso III): P5c\n"
       "Anexo I, parte 1\n"
       "\n"
       "SECÇÃO 16: Outras informações\nNada a acrescentar.\n";
  return t;
}

TEST(ExtrairDeTexto, FichaCompleta) {
  Extracao e =
      ExtrairDeTexto("acetona.pdf", Ficha("1.1 Nome comercial: Acetona Técnica\nN.º CAS: 67-64-1\n",
                                          "Acetona  67-64-1  ≥ 99 %  H225 H319 H336\n"));
  EXPECT_EQ(e.Ficheiro, "acetona.pdf");
  EXPECT_EQ(e.TipoDocumento, TipoDeDocumento::kFDS);
  // The motive lists the evidence found, joined by ` + `, in a fixed order: title, legislation,
  // sections, H phrases, CAS numbers. The table in Pontuacao uses the same wording, so a change
  // there has to be made in both places.
  EXPECT_EQ(e.TipoMotivo,
            "título de FDS + referência ao REACH + 16 secções regulamentares + frases H + "
            "números CAS");
  EXPECT_EQ(e.NomeComercial, "Acetona Técnica");
  // Phrases keep the order in which the sheet gives them. H225, H319 and H336 appear again in
  // section 3 and are still listed once.
  EXPECT_EQ(e.FrasesH, (Lista{"H225", "H319", "H336", "EUH066"}));
  // Section 2 also has `Eye Irrit. 2`, which is expected to stay out of the list: not every class
  // written on the sheet is kept.
  EXPECT_EQ(e.ClassesPerigo, (Lista{"Flam. Liq. 2", "STOT SE 3"}));
  ASSERT_EQ(e.Componentes.size(), 1u);
  EXPECT_EQ(e.Componentes[0].Nome, "Acetona");
  EXPECT_EQ(e.CASProduto, "67-64-1");
  EXPECT_EQ(e.EstadoFisico, "Líquido");
  EXPECT_EQ(e.PontoEbulicao, 56);
  EXPECT_EQ(e.PontoInflamacao, -20);
  EXPECT_EQ(e.Densidade, 0.79);
  // The two lines of the mention are joined by ` | ` in the value. The source of the same field
  // joins them with a single space, as FonteDeCadaCampo shows.
  EXPECT_EQ(e.MencaoSeveso, "Diretiva 2012/18/UE (Seveso III): P5c | Anexo I, parte 1");
  EXPECT_TRUE(e.Avisos.empty());
  EXPECT_EQ(e.FalhaLeitura, "");
  EXPECT_EQ(e.Seccoes.size(), 16u);
}

TEST(ExtrairDeTexto, CASDoProduto) {
  struct Caso {
    std::string_view seccao1, seccao3, esperado;
  };
  // The last digit of a CAS number is a checksum: the other digits are multiplied by 1, 2, 3 and
  // so on from the right, and the sum is taken modulo 10. For 67-64-1 that is 4 + 12 + 21 + 24 =
  // 61, which gives 1, so 67-64-2 in the first case is invalid and the valid number after it is
  // not tried. When section 1 gives nothing, a sole component can supply the number, unless its
  // range is as low as 10 - 20 % or the section points to a mixture.
  const Caso casos[] = {
      // Só o primeiro número da secção 1 é tentado.
      {"N.º CAS: 67-64-2\nCAS: 67-56-1\n", "", ""},
      {"CAS 67-56-1\n", "Etanol 64-17-5 10 - 20 %\n", "67-56-1"},
      {"", "Acetona 67-64-1 ≥ 99 %\n", "67-64-1"},
      {"", "Acetona 67-64-1\n", "67-64-1"},
      {"", "Acetona 67-64-1 10 - 20 %\n", ""},
      {"", "Acetona 67-64-1\n\n\nEtanol 64-17-5\n", ""},
      // Uma mistura que só lista o componente perigoso não é essa substância.
      {"", "3.2 Misturas : Mistura\nEtanol  64-17-5  >= 80 - 100 %\n", ""},
      {"", "Substância/mistura : Mistura\nEtanol  64-17-5  >= 90 %\n", ""},
      {"", "3.2 Misturas\nNatureza química: solução\nEtanol  64-17-5  >= 80 - 100 %\n", ""},
      {"",
       "Cloreto de polivinilo  9002-86-2          ≥ 94 %\n"
       "Tensioativo (segredo industrial)         ≤ 3 %\n",
       ""},
      // Uma substância declarada, ou a subsecção das misturas «não aplicável».
      {"", "Substância/mistura : Substância\nEtanol  64-17-5  >= 99 %\n", "64-17-5"},
      {"", "3.1 Substâncias\nEtanol  64-17-5  >= 99,5 %\n3.2 Misturas : Não aplicável\n",
       "64-17-5"},
  };
  for (const Caso& caso : casos) {
    // Both sections go into the trace because the cases have no name; a failure then shows which
    // input produced it.
    SCOPED_TRACE(std::string(caso.seccao1) + "|" + std::string(caso.seccao3));
    Extracao e = ExtrairDeTexto("x.pdf", Ficha(caso.seccao1, caso.seccao3));
    EXPECT_EQ(e.CASProduto, caso.esperado);
  }
}

// MSDS americanas antigas: a composição vem na secção 2 (ou numa secção de
// numeração romana) e é procurada pelo título quando a secção 3 não a tem.
TEST(ExtrairDeTexto, ComposicaoDaMSDSAntigaPeloTitulo) {
  // The `95%` in the product name is bait: it stands in section 1 and must not become the
  // percentage of the component found in section 2.
  const std::string comum =
      "MATERIAL SAFETY DATA SHEET\n"
      "Section 1.   Chemical Identification\n"
      "             LIMONENE FLAVOR 95%\n";
  const std::string arabe = comum +
                            "Section 2.   Composition/Information of Ingredients\n"
                            " CAS#:        5989-27-5\n"
                            " Chemical Name: d-Limonene\n"
                            "Section 3.   First-Aid Measures\n"
                            " Eye Contact: flush with water. Call 1-800-555-0100.\n"
                            "Section 8.   Physical and Chemical Properties\n"
                            " Flash Point: 48 C\n";
  // Section 3 holds first aid here, so the composition has to be found by its title. The telephone
  // number in that section has digits and hyphens like a CAS number, and the single expected
  // component shows that it is not taken for one.
  Extracao a = ExtrairDeTexto("msds.pdf", arabe);
  ASSERT_EQ(a.Componentes.size(), 1u);
  EXPECT_EQ(a.Componentes[0].CAS, "5989-27-5");
  EXPECT_FALSE(a.Componentes[0].TemPerc);  // o "95%" do nome é da secção 1
  EXPECT_EQ(a.TipoDocumento, TipoDeDocumento::kFDS);

  // The ingredient lines start with `1.` and `2.`, like numbered headings, and must still be read
  // as rows of section II. Methanol, under heading X, lies outside the composition and would be a
  // third component if the search ran on to the end of the text.
  const std::string romano =
      "MATERIAL SAFETY DATA SHEET\n"
      "I. PRODUCT IDENTIFICATION\n"
      "Trade name: CLEANER X\n"
      "II. HAZARDOUS INGREDIENTS\n"
      "Ingredient              CAS No.       %\n"
      "1. Ethyl alcohol        64-17-5       40-60\n"
      "2. Water                7732-18-5     40-60\n"
      "III. PHYSICAL DATA\n"
      "Boiling point: 80 C\n"
      "X. SARA TITLE III\n"
      "Methanol 67-56-1 0.1 %\n";
  Extracao r = ExtrairDeTexto("msds.pdf", romano);
  ASSERT_EQ(r.Componentes.size(), 2u);
  EXPECT_EQ(r.Componentes[0].CAS, "64-17-5");
  // The range `40-60` is split into its two limits, 40 and 60.
  EXPECT_EQ(r.Componentes[0].PercMin, 40);
  EXPECT_EQ(r.Componentes[0].PercMax, 60);
  EXPECT_EQ(r.Componentes[1].CAS, "7732-18-5");
}

TEST(ExtrairDeTexto, SemSeccoesNemNome) {
  const std::string fatura =
      "FATURA N.º 2024/118\n"
      "Cliente: Tintas do Norte, Lda.\n"
      "Descrição            Quantidade     Preço\n"
      "Acetona técnica 200 L     2          310,00 €\n"
      "Total a pagar: 620,00 €\n";
  Extracao e = ExtrairDeTexto("Acetona.final.pdf", fatura);
  EXPECT_EQ(e.TipoDocumento, TipoDeDocumento::kOutro);
  EXPECT_EQ(e.TipoMotivo, "sem indícios de FDS (título, secções, frases H ou CAS)");
  // Sem secções, a secção 1 não existe: o nome vem do ficheiro, marcado como
  // não lido (não serve para classificar) também no registo relido.
  EXPECT_EQ(e.NomeComercial, "Acetona.final");
  EXPECT_TRUE(e.NomeComercialDoFicheiro);
  auto relido = ConverterRegisto<Extracao>(Json(e));
  ASSERT_TRUE(relido);
  EXPECT_TRUE(relido->NomeComercialDoFicheiro);
  EXPECT_EQ(e.Avisos,
            (Lista{"Não foi possível dividir o documento em secções — extração feita sobre o "
                   "texto integral (rever manualmente).",
                   "Nome comercial não identificado na secção 1 — usado o nome do ficheiro."}));
  // As secções 2, 3 e 9 leem o texto inteiro (e não há aviso de secção 2).
  EXPECT_EQ(e.Seccoes.size(), 3u);
  EXPECT_EQ(e.Seccoes.at(9), fatura);
}

// A mesma ficha em duas páginas (a secção 9 na segunda): cada valor lido diz a
// página, a secção e a linha; o que não se leu não tem fonte.
TEST(ExtrairDeTexto, FonteDeCadaCampo) {
  std::string texto = Ficha("1.1 Nome comercial:   Acetona Técnica\nN.º CAS: 67-64-1\n",
                            "Acetona  67-64-1  ≥ 99 %  H225 H319 H336\n");
  // The form feed marks a page break, as in the output of pdftotext. Placed just before the
  // heading, it puts section 9 and everything after it on page 2.
  texto.insert(texto.find("SECÇÃO 9"), "\f");
  const Extracao e = ExtrairDeTexto("acetona.pdf", texto);
  const FontesDosCampos& f = e.Fontes;
  struct Caso {
    const char* campo;
    std::optional<Fonte> obtida;
    Fonte esperada;
  };
  // The expected source holds page, section, line and doubt, in that order. Runs of spaces in the
  // line are reduced to one: `Nome comercial:   Acetona Técnica` is written with three spaces in
  // the sheet and expected with one.
  const Caso casos[] = {
      {"tipo", f.TipoDocumento, {1, 0, "FICHA DE DADOS DE SEGURANÇA", ""}},
      {"nome", f.NomeComercial, {1, 1, "1.1 Nome comercial: Acetona Técnica", ""}},
      {"cas", f.CASProduto, {1, 1, "N.º CAS: 67-64-1", ""}},
      {"estado", f.EstadoFisico, {2, 9, "Estado físico: Líquido", ""}},
      {"ebulição", f.PontoEbulicao, {2, 9, "Ponto de ebulição: 56 °C", ""}},
      {"inflamação", f.PontoInflamacao, {2, 9, "Ponto de inflamação: -20 °C", ""}},
      {"densidade", f.Densidade, {2, 9, "Densidade: 0,79 g/cm³ a 20 °C", ""}},
      {"menção",
       f.MencaoSeveso,
       {2, 15, "Diretiva 2012/18/UE (Seveso III): P5c Anexo I, parte 1", ""}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.campo);
    EXPECT_EQ(caso.obtida, caso.esperada);
  }
  // Fontes.FrasesH runs parallel to FrasesH, so index 1 is the source of H319 and index 3 that of
  // EUH066. The equal sizes are asserted first because the lines below index the list directly.
  ASSERT_EQ(f.FrasesH.size(), e.FrasesH.size());
  EXPECT_EQ(f.FrasesH[1],
            (Fonte{1, 2, "Flam. Liq. 2, H225 Eye Irrit. 2, H319 STOT SE 3, H336", ""}));
  EXPECT_EQ(f.FrasesH[3], (Fonte{1, 2, "EUH066", ""}));
  ASSERT_EQ(f.Componentes.size(), 1u);
  EXPECT_EQ(f.Componentes[0], (Fonte{1, 3, "Acetona 67-64-1 ≥ 99 % H225 H319 H336", ""}));

  // Sem CAS na secção 1, o do único componente vem da linha dele.
  const Extracao so_componente =
      ExtrairDeTexto("a.pdf", Ficha("Nome comercial: Acetona\n", "Acetona  67-64-1  ≥ 99 %\n"));
  // The comparison is with the component's own source, so it fails if the product number is given
  // the line of section 1 or no source.
  EXPECT_EQ(so_componente.Fontes.CASProduto, so_componente.Fontes.Componentes.at(0));
  // Sem nome lido, o do ficheiro não tem fonte; sem ponto de inflamação, também não.
  std::string sem = Ficha("Utilizações: solvente\n", "");
  // Both positions are searched before erase changes the string. The cut goes from the start of
  // one label to the start of the next, which removes exactly one line.
  sem.erase(sem.find("Ponto de inflamação"),
            sem.find("Densidade") - sem.find("Ponto de inflamação"));
  const Extracao sem_nome = ExtrairDeTexto("x.pdf", sem);
  EXPECT_TRUE(sem_nome.NomeComercialDoFicheiro);
  EXPECT_FALSE(sem_nome.Fontes.NomeComercial);
  EXPECT_FALSE(sem_nome.Fontes.PontoInflamacao);
  EXPECT_TRUE(sem_nome.Fontes.Componentes.empty());
}

// Um valor lido com dúvida diz porquê: dois valores que não batem certo, uma
// regra de recurso, um código corrigido do OCR, uma ficha sem secções.
TEST(ExtrairDeTexto, DuvidasDaLeitura) {
  // Replaces the body of section 9, from its first label up to the heading of section 10, and
  // keeps the heading and the other sections. Each call starts from a new sheet, so the cases do
  // not affect one another.
  auto com_seccao9 = [](std::string_view seccao9) {
    std::string t = Ficha("Nome comercial: Gás X\n", "");
    const std::size_t inicio = t.find("Estado físico");
    t.replace(inicio, t.find("SECÇÃO 10") - inicio, seccao9);
    return ExtrairDeTexto("x.pdf", t);
  };
  // The first density is that of the vapour, as its note says. The value kept is 0.58, relative to
  // water, and the other is reported in the doubt instead of being dropped silently.
  const Extracao liquefeito = com_seccao9(
      "(a/b) Aspeto        : Gás liquefeito. Incolor\n"
      "(d) Densidade       : 0,0019 g/cm3 a 21 °C\n"
      "                      Nota: (como o vapor)\n"
      "(e) Densidade relativa : 0,58 (água = 1)\n");
  EXPECT_EQ(liquefeito.Densidade, 0.58);
  EXPECT_EQ(liquefeito.Fontes.Densidade, (Fonte{1, 9, "(e) Densidade relativa : 0,58 (água = 1)",
                                                "a ficha também indica 0,0019 g/cm³ (vapor)"}));

  // With two different flash points the first, 23, is kept and the doubt quotes the line of the
  // second. The two densities agree at 0,87, so they raise no doubt.
  const Extracao dois_pontos = com_seccao9(
      "Ponto de inflamação: 23 °C (vaso fechado)\n"
      "Ponto de inflamação: 30 °C (vaso aberto)\n"
      "Ponto de ebulição: 76\n"
      "Densidade: 0,87 g/cm³\nDensidade relativa: 0,87\n");
  EXPECT_EQ(dois_pontos.PontoInflamacao, 23);
  EXPECT_EQ(dois_pontos.Fontes.PontoInflamacao->Duvida,
            "a ficha também indica 30 °C («Ponto de inflamação: 30 °C (vaso aberto)»)");
  EXPECT_EQ(dois_pontos.Fontes.PontoEbulicao->Duvida, "a ficha não diz a unidade: lido em °C");
  EXPECT_EQ(dois_pontos.Fontes.Densidade->Duvida, "");  // o mesmo valor duas vezes

  std::string ocr = Ficha("Solvente Azul\nUtilizações: limpeza\n", "");
  // Section 3 is empty in this sheet, so the only H319 is the one in section 2. The letter l
  // replaces the digit 1, a common OCR slip; the phrase must be read as H319 with the original
  // spelling kept in the doubt.
  ocr.replace(ocr.find("H319"), 4, "H3l9");
  const Extracao recurso = ExtrairDeTexto("x.pdf", ocr);
  EXPECT_EQ(recurso.NomeComercial, "Solvente Azul");
  EXPECT_EQ(recurso.Fontes.NomeComercial->Duvida,
            "sem rótulo de nome na secção 1: lido da primeira linha que não é rótulo");
  ASSERT_EQ(recurso.FrasesH.at(1), "H319");
  EXPECT_EQ(recurso.Fontes.FrasesH.at(1)->Duvida, "escrito «H3l9» na ficha e lido como H319");
  EXPECT_EQ(recurso.Fontes.FrasesH.at(0)->Duvida, "");

  const Extracao sem_seccoes =
      ExtrairDeTexto("x.pdf",
                     "Produto de limpeza industrial, uso profissional apenas.\nH225 H319\n"
                     "Estado físico: Líquido\nDensidade: 0,9 g/cm³\n");
  // Asserted before the arrow accesses below, since reading through an empty optional is undefined
  // behaviour.
  ASSERT_TRUE(sem_seccoes.Fontes.Densidade);
  EXPECT_EQ(sem_seccoes.Fontes.Densidade->Seccao, 0);
  EXPECT_EQ(sem_seccoes.Fontes.Densidade->Duvida,
            "a ficha não se dividiu em secções: lido no texto inteiro");
  EXPECT_EQ(sem_seccoes.Fontes.FrasesH.at(0)->Linha, "H225 H319");
}

TEST(ExtrairDeTexto, TextoCurtoNaoExtraiNada) {
  // The text has a valid CAS number and an H phrase, yet nothing is extracted: text this short is
  // treated as an unreadable document, not as a small sheet.
  Extracao e = ExtrairDeTexto("d.pdf", "  \f  H225  67-64-1\n");
  const std::string sem_texto =
      "PDF sem camada de texto (digitalizado) e OCR sem resultados — verificar se o Tesseract "
      "está instalado e se o documento é legível";
  EXPECT_EQ(e.FalhaLeitura, sem_texto);
  EXPECT_EQ(e.TipoDocumento, TipoDeDocumento::kOutro);
  EXPECT_EQ(e.TipoMotivo, "não foi possível ler o documento");
  EXPECT_TRUE(e.FrasesH.empty());
  EXPECT_EQ(e.NomeComercial, "");
  ASSERT_EQ(e.Avisos.size(), 2u);
  EXPECT_EQ(e.Avisos[1], sem_texto);
}

TEST(ExtrairDeTexto, SemSeccao2) {
  Extracao e =
      ExtrairDeTexto("x.pdf",
                     "SECÇÃO 1: Identificação\nNome comercial: Produto Y\nSECÇÃO 3: Composição\n"
                     "Nada a declarar neste produto de limpeza para uso geral.\n");
  // The whole list is compared, so the test also shows that the missing sections 4 to 16 bring no
  // warning of their own.
  EXPECT_EQ(e.Avisos, Lista{"Secção 2 não encontrada — classificação CLP em falta."});
  EXPECT_EQ(e.NomeComercial, "Produto Y");
  EXPECT_FALSE(e.NomeComercialDoFicheiro);
  // The key is written only when the name came from the file, so its absence in JSON means that
  // the name was read from the sheet.
  EXPECT_FALSE(Json(e).contains("nomeComercialDoFicheiro"));
}

TEST(ExtrairDeTexto, LimitesDaFichaAvisam) {
  // Secção 3 com mais componentes do que o máximo: lidos os primeiros, com aviso.
  std::string seccao3;
  // Builds 250 distinct CAS numbers with valid check digits, because an invalid number might not
  // count as a component. For k = 1 the digits are 10000100, the sum is 1 x 3 + 1 x 8 = 11 and the
  // number is 100001-00-1.
  for (int k = 0; k < 250; ++k) {
    std::string digitos = std::to_string(100000 + k) + "00";
    int soma = 0;
    for (int p = 0; p < 8; ++p) {
      soma += (digitos[7 - p] - '0') * (p + 1);
    }
    seccao3 += "Éster " + digitos.substr(0, 6) + "-00-" + std::to_string(soma % 10) + " 1 %\n";
  }
  Extracao muitos = ExtrairDeTexto("x.pdf", Ficha("Nome comercial: X\n", seccao3));
  EXPECT_EQ(muitos.Componentes.size(), 200u);
  EXPECT_EQ(muitos.Avisos,
            (Lista{"Secção 3 além dos limites de leitura (200 componentes, 100 frases H por "
                   "componente) — composição lida só em parte; rever manualmente."}));

  // Texto acima do limite por ficha: cortado no fim de uma linha, aviso no fim.
  std::string enorme = Ficha("Nome comercial: X\n", "Etanol 64-17-5 10 %\n");
  const std::string linha = "Texto de anexo sem interesse para a classificação.\n";
  // The loop ends just above the limit, so the section 17 appended afterwards lies wholly in the
  // part that is cut. If it were read, styrene would show up as a second component or inside
  // section 16.
  while (enorme.size() <= kMaximoTextoFicha) {
    enorme += linha;
  }
  enorme += "SECÇÃO 17: Anexo\nEstireno 100-42-5 H226\n";
  Extracao grande = ExtrairDeTexto("x.pdf", enorme);
  EXPECT_EQ(grande.TipoDocumento, TipoDeDocumento::kFDS);
  ASSERT_EQ(grande.Componentes.size(), 1u);
  ASSERT_FALSE(grande.Avisos.empty());
  EXPECT_EQ(grande.Avisos.back(),
            "Texto do documento com mais de 4 MiB — lidos só os primeiros 4 MiB; rever o resto "
            "manualmente.");
  EXPECT_EQ(grande.Seccoes.at(16).find("Estireno"), std::string::npos);
  // Finding the whole filler line at the end shows that the cut fell between lines and not in the
  // middle of one.
  EXPECT_TRUE(grande.Seccoes.at(16).ends_with(linha + "\n"));
}

TEST(ClassificarDocumento, Pontuacao) {
  // Gives sections 1 to n with empty bodies, so just their numbers can influence the score.
  auto mapa = [](int n) {
    std::map<int, std::string> m;
    for (int i = 1; i <= n; ++i) {
      m[i] = "";
    }
    return m;
  };
  struct Caso {
    std::string_view texto;
    int seccoes;
    bool frases_h, cas;
    std::string_view tipo, motivo;
  };
  // The cases sit on both sides of the thresholds: a reference to REACH is enough with 4 sections
  // but not with 3, and a title needs other evidence beside it. Six sections alone are not enough
  // either. When both REACH and the older 1999/45 are mentioned, the motive names REACH alone, so
  // one document is not credited twice for legislation.
  const Caso casos[] = {
      {"Ficha de Dados de Segurança", 0, false, false, "Outro",
       "indícios insuficientes: título de FDS"},
      {"Safety Data Sheet", 0, true, false, "FDS", "título de FDS + frases H"},
      {"nos termos da Diretiva 1999/45/CE", 4, false, false, "FDS",
       "referência à legislação de FDS anterior ao REACH + 4 secções regulamentares"},
      {"Regulamento REACH e 1999/45", 4, false, false, "FDS",
       "referência ao REACH + 4 secções regulamentares"},
      {"Regulamento REACH", 3, false, false, "Outro",
       "indícios insuficientes: referência ao REACH + 3 secções"},
      {"texto", 6, false, false, "Outro", "indícios insuficientes: 6 secções regulamentares"},
      {"texto", 2, true, true, "Outro",
       "indícios insuficientes: 2 secções + frases H + números CAS"},
      {"texto", 5, false, true, "Outro",
       "indícios insuficientes: 5 secções regulamentares + números CAS"},
      {"FICHE DE DONNÉES DE SÉCURITÉ", 1, false, true, "FDS", "título de FDS + números CAS"},
      {"texto", 1, false, false, "Outro", "sem indícios de FDS (título, secções, frases H ou CAS)"},
      // A MSDS americana antiga: título, a norma da OSHA e as secções do seu
      // formulário, sem frases H e sem as 16 secções do REACH.
      {"MSDS\nprepared to U.S. OSHA Hazard Communication Standard 29 CFR 1910.1200\n"
       "I. IDENTIFICATION\nII. HAZARDOUS INGREDIENTS\nIII. PHYSICAL DATA\n"
       "IV. FIRE AND EXPLOSION HAZARD DATA\nV. HEALTH HAZARD DATA\nVI. SPILL OR LEAK PROCEDURES",
       1, false, false, "FDS",
       "título de FDS + referência à legislação de FDS dos EUA ou do Canadá + 5 secções de MSDS"},
      {"HOJA DE DATOS DE SEGURIDAD", 2, false, true, "FDS",
       "título de FDS + 2 secções + números CAS"},
      {"Sicherheitsdatenblatt", 0, true, false, "FDS", "título de FDS + frases H"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.texto);
    auto [tipo, motivo] = classificarDocumento(caso.texto, mapa(caso.seccoes),
                                               caso.frases_h ? Lista{"H225"} : Lista{}, caso.cas);
    EXPECT_EQ(TextoDoTipo(tipo), caso.tipo);
    EXPECT_EQ(motivo, caso.motivo);
  }
}

TEST(TextoLegivel, Casos) {
  const std::string frase = "Ficha de dados de segurança para o produto com solvente e resina ";
  struct Caso {
    std::string texto;
    bool legivel;
  };
  // Each rejected text fails for a different reason. The first is too short; 150 `#` signs
  // outweigh two common words; 200 letters with a single common word do not look like language;
  // and a few accented letters do not make up for 120 symbols.
  const Caso casos[] = {
      {frase + frase, true},
      {"Safety data sheet of the product and the solvent for industrial use only, kept cool "
       "and dry, away from heat and sources of ignition",
       true},
      // Menos de 100 caracteres contados (os espaços não contam).
      {frase.substr(0, 60), false},
      // Símbolos de uma camada de texto estragada.
      {std::string(150, '#') + " de da ", false},
      // Letras sem palavras comuns.
      {std::string(200, 'x') + " de ", false},
      {"ÇÃÕÉÍ " + std::string(120, '$') + " de da ", false},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.texto);
    EXPECT_EQ(textoLegivel(caso.texto), caso.legivel);
  }
}

TEST(ExtracaoJSON, ChavesListasNulasESemSeccoes) {
  Extracao vazia;
  vazia.Ficheiro = "a<b>.pdf";
  vazia.Seccoes[1] = "texto";
  // The whole string is compared to pin the order of the keys, null for empty lists and missing
  // numbers, the escaping of `<` and `>`, and the final newline. The text put in Seccoes must not
  // appear.
  EXPECT_EQ(SerializarResposta(Json(vazia)),
            "{\"ficheiro\":\"a\\u003cb\\u003e.pdf\",\"tipoDocumento\":\"\",\"tipoMotivo\":\"\","
            "\"nomeComercial\":\"\",\"frasesH\":null,\"classesPerigo\":null,\"componentes\":null,"
            "\"casProduto\":\"\",\"estadoFisico\":\"\",\"pontoEbulicao\":null,"
            "\"pontoInflamacao\":null,\"densidade\":null,\"mencaoSeveso\":\"\",\"avisos\":null}\n");

  Extracao e =
      ExtrairDeTexto("acetona.pdf", Ficha("Nome comercial: Acetona\n", "Acetona 67-64-1 ≥ 99 %\n"));
  e.FalhaLeitura = "falha";
  Json j = e;
  EXPECT_EQ(j["falhaLeitura"], "falha");
  // `≥ 99 %` gives no upper limit, so the maximum becomes 100. The component keeps its own line in
  // linhaBruta.
  EXPECT_EQ(j["componentes"][0].dump(),
            "{\"nome\":\"Acetona\",\"cas\":\"67-64-1\",\"percMin\":99.0,\"percMax\":100.0,"
            "\"temPerc\":true,\"frasesH\":null,\"linhaBruta\":\"Acetona 67-64-1 ≥ 99 %\"}");
  EXPECT_FALSE(j.contains("seccoes"));

  auto relido = ConverterRegisto<Extracao>(j);
  ASSERT_TRUE(relido);
  EXPECT_TRUE(relido->Seccoes.empty());
  e.Seccoes.clear();
  // The comparison is made on the JSON form, which covers every field that is written out.
  EXPECT_EQ(Json(*relido), Json(e));
}

TEST(ExtracaoJSON, LeitoresAceitamNullEListasVazias) {
  // Missing keys, null and empty lists are all accepted and leave the default value, so partial
  // records can still be read.
  auto a = DescodificarRegisto<Extracao>(
      R"({"ficheiro":"x.pdf","frasesH":[],"componentes":[{"cas":"67-64-1","frasesH":null}],)"
      R"("densidade":null,"pontoEbulicao":56.5,"avisos":null})");
  ASSERT_TRUE(a) << a.error().mensagem;
  EXPECT_EQ(a->Ficheiro, "x.pdf");
  EXPECT_TRUE(a->FrasesH.empty());
  ASSERT_EQ(a->Componentes.size(), 1u);
  EXPECT_EQ(a->Componentes[0].CAS, "67-64-1");
  EXPECT_FALSE(a->Densidade);
  EXPECT_EQ(a->PontoEbulicao, 56.5);
  EXPECT_TRUE(a->Fontes.Vazias());  // um registo de antes das fontes
  // Tolerance stops at the wrong type: a string where a list is expected makes the whole record
  // fail.
  EXPECT_FALSE(DescodificarRegisto<Extracao>(R"({"frasesH":"H225"})"));
}

}  // namespace
}  // namespace kaldro::fds
