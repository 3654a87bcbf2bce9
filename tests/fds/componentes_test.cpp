#include "fds/componentes.h"

#include <gtest/gtest.h>

namespace kaldro::fds {
namespace {

using Lista = std::vector<std::string>;

TEST(ExtrairFrasesH, Casos) {
  struct Caso {
    std::string_view texto;
    Lista esperado;
  };
  const Caso casos[] = {
      {"H225, H319, H336, EUH066, H225", {"H225", "H319", "H336", "EUH066"}},
      {"h225 e H360Fd e H350i", {"H360FD", "H350I"}},
      {"AH225 H2250 H22 xH301", {}},
      {"Frases: H302+H312+H332", {"H302", "H312", "H332"}},
      // O prefixo separado dos algarismos por um espaço, só com algarismos verdadeiros.
      {"H 225, EUH 066, H 3l9, H  226", {"H225", "EUH066"}},
      // Confusões do OCR dentro das posições dos algarismos.
      {"EUHO66 H3l9 HZ25 H3I9 H41O H3|9", {"EUH066", "H319", "H225", "H410"}},
      {"HS00 e H22S", {"H225"}},  // S→5 dá H500 (não existe) e H225
      // Palavras e fórmulas não passam por códigos.
      {"HISS HOLD H2O2 H2SO4 HOOK", {}},
      // Números de catálogo com a forma de código: séries e letras que não existem.
      {"Refrigerante R-452B H452B", {}},
      {"H299 H453 H225A H319 EUH209A H360Df H361fd", {"H319", "EUH209A", "H360DF", "H361FD"}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.texto);
    EXPECT_EQ(extrairFrasesH(caso.texto), caso.esperado);
  }
}

TEST(ExtrairClasses, Casos) {
  struct Caso {
    std::string_view texto;
    Lista esperado;
  };
  const Caso casos[] = {
      {"Flam. Liq. 2, H225\nFlam.  Liq.   2", {"Flam. Liq. 2"}},
      {"Acute Tox 4; flam. liq. 2; Flam. Liq. 2", {"Acute Tox 4", "flam. liq. 2", "Flam. Liq. 2"}},
      {"Aquatic Acute 1 Aquatic Chronic 1 STOT SE 3 Press. Gas Aerosol 1",
       {"Aquatic Acute 1", "Aquatic Chronic 1", "STOT SE 3", "Press. Gas", "Aerosol 1"}},
      // A forma do gás sob pressão escrita a seguir.
      {"Press. Gas (Ref. liq.) H281; Press. Gas (Comp.) H280",
       {"Press. Gas (Ref. Liq.)", "Press. Gas (Comp.)"}},
      {"Flam. Aerosol 1 Ox. Liq. 2 Org. Perox. CD Self-react. B Expl. 1.3 Unst. Expl.",
       {"Flam. Aerosol 1", "Ox. Liq. 2", "Org. Perox. CD", "Self-react. B", "Expl. 1.3",
        "Unst. Expl"}},
      {"Skin Irrit. 2 Eye Dam. 1", {}},
      // A via da toxicidade aguda: a frase ao lado ou a via escrita, até ao ";" seguinte.
      {"Acute Tox. 2 (Inhalation) H330; Acute Tox. 1 (Dermal) H310; Acute Tox. 3   H301",
       {"Acute Tox. 2 (inalação)", "Acute Tox. 1 (cutânea)", "Acute Tox. 3 (oral)"}},
      {"Acute Tox. 4 (Inhalation)\nH332", {"Acute Tox. 4 (inalação)"}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.texto);
    EXPECT_EQ(extrairClasses(caso.texto), caso.esperado);
  }
}

// Classes escritas por extenso, também ao lado de abreviaturas.
TEST(ExtrairClasses, PorExtenso) {
  struct Caso {
    std::string_view texto;
    Lista esperado;
  };
  const Caso casos[] = {
      {"Toxicidade aguda (cutânea), categoria 1\nToxicidade aguda (oral), categoria 2",
       {"Acute Tox. 1 (cutânea)", "Acute Tox. 2 (oral)"}},
      {"Líquido inflamável, categoria 2; Toxicidade para órgãos-alvo específicos — exposição "
       "única, categoria 1",
       {"Flam. Liq. 2", "STOT SE 1"}},
      {"Perigoso para o ambiente aquático — perigo crónico, categoria 2", {"Aquatic Chronic 2"}},
      {"Gases inflamáveis, categoria 1\nGases sob pressão: gás liquefeito",
       {"Flam. Gas 1", "Press. Gas (Liq.)"}},
      {"Gases a presión -   Gas licuado refrigerado. H281\nGases a presión",
       {"Press. Gas (Ref. Liq.)"}},
      {"Gases sob pressão - Gás comprimido.", {"Press. Gas"}},
      {"Toxicidad aguda (inhalación), categoría 3", {"Acute Tox. 3 (inalação)"}},
      {"Toxicidade aguda - Inalação Categoria 2 H330", {"Acute Tox. 2 (inalação)"}},
      {"Toxicidade aguda, categoria 4", {"Acute Tox. 4"}},
      // A classe por extenso que repete uma abreviatura não se junta; as outras sim.
      {"Acute Tox. 4, H302\nToxicidade aguda, categoria 4", {"Acute Tox. 4 (oral)"}},
      {"Press. Gas (Liq.) H280\nToxicidade aguda - Inalação Categoria 2 H330",
       {"Press. Gas (Liq.)", "Acute Tox. 2 (inalação)"}},
      {"Toxicidade aguda: não classificado", {}},
      // Uma classe dentro de outra maior é a maior: o carboneto não é um gás inflamável.
      {"Sustancias que en contacto con el agua desprenden gases inflamables. - Categoría 1 H260",
       {"Water-react. 1"}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.texto);
    EXPECT_EQ(extrairClasses(caso.texto), caso.esperado);
  }
}

// Fichas dos EUA e da UE em inglês, francês, alemão e neerlandês, com a
// categoria na coluna da direita, longe do nome da classe.
TEST(ExtrairClasses, PorExtensoNoutrasLinguas) {
  const std::string coluna(70, ' ');
  struct Caso {
    std::string texto;
    Lista esperado;
  };
  const Caso casos[] = {
      {"Oxidizing liquids" + coluna + "Category 3\nCorrosive to metals" + coluna +
           "Category 1\nAcute Inhalation Toxicity - Dusts and Mists" + coluna + "Category 3",
       {"Ox. Liq. 3", "Acute Tox. 3 (inalação)"}},
      {"Classification of the          : FLAMMABLE AEROSOLS - Category 2", {"Aerosol 2"}},
      {"Aerosols, Category 1", {"Aerosol 1"}},
      {"Acute aquatic toxicity" + coluna + "Category 1\nChronic aquatic toxicity" + coluna +
           "Category 2\nFlammable liquids" + coluna + "Category 4\nAcute oral toxicity" + coluna +
           "Category 5",
       {"Aquatic Acute 1", "Aquatic Chronic 2"}},
      {"Acute toxicity - Oral Category 3\nHazardous to the aquatic environment, long-term "
       "hazard Category 1",
       {"Acute Tox. 3 (oral)", "Aquatic Chronic 1"}},
      {"Specific target organ toxicity (single exposure) Category 1\nFlammable gases "
       "Category 1\nGases under pressure: Liquefied gas",
       {"STOT SE 1", "Flam. Gas 1", "Press. Gas (Liq.)"}},
      {"Substances and mixtures which, in contact with water, emit flammable gases Category 1",
       {"Water-react. 1"}},
      {"Liquides inflammables, catégorie 2\nToxicité aiguë (par inhalation), catégorie 2",
       {"Flam. Liq. 2", "Acute Tox. 2 (inalação)"}},
      {"Entzündbare Flüssigkeiten Kategorie 3\nAkute Toxizität (oral) Kategorie 4",
       {"Flam. Liq. 3", "Acute Tox. 4 (oral)"}},
      {"Ontvlambare vloeistoffen, categorie 1\nGevaarlijk voor het aquatisch milieu - "
       "chronisch, categorie 2",
       {"Flam. Liq. 1", "Aquatic Chronic 2"}},
      {"Oxidizing solids Category 2\nOrganic peroxides Type D\nPyrophoric solids Category 1",
       {"Ox. Sol. 2", "Org. Perox. D", "Pyr. Sol. 1"}},
      {"Non-flammable aerosol Category 3\nSkin corrosion/irritation Category 1 A", {}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.texto);
    EXPECT_EQ(extrairClasses(caso.texto), caso.esperado);
  }
}

TEST(NormalizarClasse, EspacosCanonicos) {
  EXPECT_EQ(normalizarClasse("Acute Tox . 4"), "Acute Tox. 4");
  EXPECT_EQ(normalizarClasse(" Flam.\t Liq.\u00A0 2 "), "Flam. Liq. 2");
}

TEST(ValidarCAS, AlgarismoDeControlo) {
  struct Caso {
    std::string_view texto;
    bool valido;
  };
  const Caso casos[] = {
      {"7732-18-5", true},
      {"7732-18-4", false},
      {"CAS 64-17-5 e 7732-18-4", true},
      {"67-56-1", true},
      {"67-64-1", true},
      {"7681-52-9", true},
      {"68334-30-5", true},
      {"74-98-6", true},
      {"106-97-8", true},
      {"64 - 17 - 5", true},
      {"64-17-6", false},
      {"sem número", false},
      {"1-17-5", false},       // o primeiro grupo precisa de dois algarismos
      {"0000928-96-1", true},  // zeros à esquerda de uma base de dados
      // Números índice e CE: um pedaço com a forma de CAS não é um CAS.
      {"605-010-00-4", false},
      {"200-001-8", false},
      // Os tamanhos extremos do primeiro grupo (2 e 7 algarismos) e um de 8.
      {"12-34-0", true},
      {"12-34-5", false},
      {"1234567-89-5", true},
      {"12345678-90-1", false},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.texto);
    EXPECT_EQ(ValidarCAS(caso.texto), caso.valido);
  }
}

TEST(PrimeiroCAS, FormaCanonicaSemZerosNemIdentificadoresAlheios) {
  EXPECT_EQ(PrimeiroCAS("CAS 0000928-96-1"), "928-96-1");
  EXPECT_EQ(PrimeiroCAS("N.º CAS: 0000064-17-5"), "64-17-5");
  EXPECT_EQ(PrimeiroCAS("Índice 603-002-00-5  CAS 64-17-5"), "64-17-5");
  EXPECT_EQ(PrimeiroCAS("Índice 605-010-00-4"), "");
  EXPECT_EQ(PrimeiroCAS("0000002-00-5"), "");  // sobra um só algarismo
}

TEST(ParseNum, Casos) {
  EXPECT_DOUBLE_EQ(parseNum("1,5"), 1.5);
  EXPECT_DOUBLE_EQ(parseNum("≥ 10"), 10);
  EXPECT_DOUBLE_EQ(parseNum(" <0.5 "), 0.5);
  EXPECT_DOUBLE_EQ(parseNum("-42"), -42);
  EXPECT_DOUBLE_EQ(parseNum("abc"), 0);
  EXPECT_DOUBLE_EQ(parseNum(""), 0);
}

TEST(ExtrairPercentagem, Casos) {
  struct Caso {
    std::string_view texto;
    bool encontrada;
    double minimo, maximo;
  };
  const Caso casos[] = {
      {"≥10 - <20 %", true, 10, 20},
      {"< 5 %", true, 0, 5},
      {"≤ 5%", true, 0, 5},
      {">90%", true, 90, 100},
      {"≥ 99,5 %", true, 99.5, 100},
      {"25 %", true, 25, 25},
      {"1,5 a 3%", true, 1.5, 3},
      {"10 to 20 %", true, 10, 20},
      {"30 – 50 %", true, 30, 50},
      {"60 - 40 %", true, 40, 60},  // intervalo ao contrário posto por ordem
      {"≥20 – 5,5 %", true, 5.5, 20},
      {"10-20", false, 0, 0},
      {"CAS 64-17-5  10-20%", true, 10, 20},
      // Fora de 0–100 %: número mal lido, não uma concentração.
      // Sinais escritos com dois caracteres e limites por extenso.
      {">= 99,5%", true, 99.5, 100},
      {">= 99.0 - <= 100.0%", true, 99, 100},
      {">= 10.0 < 15.0%", true, 10, 15},
      {"=> 5 %", true, 5, 100},
      {"less than 1 %", true, 0, 1},
      {"menos de 0,5 %", true, 0, 0.5},
      // O último algarismo do CAS não é o limite de baixo de um intervalo.
      {"Acetona 67-64-1 ≥ 99 %", true, 99, 100},
      {"Álcool 68439-50-9 <5%", true, 0, 5},
      // Limite de concentração específico da classificação, não o teor.
      {"Skin Corr. 1B; H314: C ≥ 5 %", false, 0, 0},
      {"Eye Irrit. 2; H319: C >= 10 %   20 - 30 %", true, 20, 30},
      {"≥ 920 %", false, 0, 0},
      {"150 %", false, 0, 0},
      {"10 - 120 %", false, 0, 0},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.texto);
    Percentagem p = extrairPercentagem(caso.texto);
    EXPECT_EQ(p.encontrada, caso.encontrada);
    EXPECT_DOUBLE_EQ(p.minimo, caso.minimo);
    EXPECT_DOUBLE_EQ(p.maximo, caso.maximo);
  }
}

TEST(ExtrairNomeComponente, Casos) {
  struct Caso {
    std::string_view linha, cas, esperado;
  };
  const Caso casos[] = {
      {"Etanol  N.º CAS: 64-17-5  N.º CE: 200-578-6  10-20%", "64-17-5", "Etanol"},
      {"Metanol [CAS] 67-56-1 5 %", "67-56-1", "Metanol"},
      {"Hidrocarbonetos, C9-C11 | CE: 919-857-5 | ≥ 50 %", "", "Hidrocarbonetos, C9-C11"},
      {"Xi  64-17-5", "64-17-5", ""},  // nome de dois caracteres descartado
      {"  - Acetona [ ] ; ", "", "Acetona"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.linha);
    EXPECT_EQ(extrairNomeComponente(caso.linha, caso.cas), caso.esperado);
  }
}

TEST(ExtrairComponentes, JanelaNomesEPercentagens) {
  const std::string seccao3 =
      "Nome químico            N.º CAS      Concentração   Classificação\n"
      "Etanol  N.º CAS: 64-17-5  N.º CE: 200-578-6  10-20%\n"
      "Flam. Liq. 2, H225\n"
      "Propan-2-ol\n"
      "67-63-0   < 5 %   H225, H319, H336\n"
      "Água 7732-18-4 50 %\n";
  auto lista = extrairComponentes(seccao3);
  ASSERT_EQ(lista.size(), 2u);  // o CAS com algarismo errado não conta

  EXPECT_EQ(lista[0].CAS, "64-17-5");
  EXPECT_EQ(lista[0].Nome, "Etanol");
  EXPECT_TRUE(lista[0].TemPerc);
  EXPECT_EQ(lista[0].PercMin, 10);
  EXPECT_EQ(lista[0].PercMax, 20);
  EXPECT_EQ(lista[0].FrasesH, Lista{"H225"});
  EXPECT_EQ(lista[0].LinhaBruta, "Etanol  N.º CAS: 64-17-5  N.º CE: 200-578-6  10-20%");

  // Linha que começa pelo CAS: o nome vem da linha anterior.
  EXPECT_EQ(lista[1].CAS, "67-63-0");
  EXPECT_EQ(lista[1].Nome, "Propan-2-ol");
  EXPECT_EQ(lista[1].PercMax, 5);
  // A janela inclui a linha anterior e a seguinte.
  EXPECT_EQ(lista[1].FrasesH, (Lista{"H225", "H319", "H336"}));
}

TEST(ExtrairComponentes, PercentagemDaPropriaLinhaGanhaEMesmoCASJunta) {
  const std::string seccao3 =
      "Componente A 30 %\n"
      "Acetona 67-64-1 60 %\n"
      "\n"
      "\n"
      "acetona 67 - 64 - 1 H225 H319\n"
      "\n"
      "\n"
      "Butano 106-97-8  Butano 106-97-8\n";
  auto lista = extrairComponentes(seccao3);
  ASSERT_EQ(lista.size(), 2u);
  EXPECT_EQ(lista[0].CAS, "67-64-1");
  EXPECT_EQ(lista[0].PercMin, 60);  // a da própria linha, não a da linha de cima
  EXPECT_EQ(lista[0].FrasesH, (Lista{"H225", "H319"}));
  EXPECT_EQ(lista[0].LinhaBruta, "Acetona 67-64-1 60 %");
  EXPECT_EQ(lista[1].CAS, "106-97-8");
  EXPECT_FALSE(lista[1].TemPerc);
  EXPECT_EQ(lista[1].PercMax, 0);
}

TEST(ExtrairComponentes, TabelaDeUmaLinhaPorComponente) {
  // As linhas vizinhas com CAS próprio são de outro componente e não lhe emprestam
  // percentagens nem frases H; as vizinhas sem CAS completam o componente.
  const std::string seccao3 =
      "Acetona     67-64-1    40 - 60 %   H225, H319\n"
      "Tolueno     108-88-3   10 - 20 %   H225, H304\n"
      "Nafta leve  25 %\n"
      "64742-49-0  H304\n";
  auto lista = extrairComponentes(seccao3);
  ASSERT_EQ(lista.size(), 3u);
  struct Esperado {
    std::string cas;
    double min, max;
    Lista h;
  };
  const Esperado esperados[] = {
      {"67-64-1", 40, 60, {"H225", "H319"}},
      {"108-88-3", 10, 20, {"H225", "H304"}},
      {"64742-49-0", 25, 25, {"H304"}},
  };
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(esperados[i].cas);
    EXPECT_EQ(lista[i].CAS, esperados[i].cas);
    EXPECT_TRUE(lista[i].TemPerc);
    EXPECT_EQ(lista[i].PercMin, esperados[i].min);
    EXPECT_EQ(lista[i].PercMax, esperados[i].max);
    EXPECT_EQ(lista[i].FrasesH, esperados[i].h);
  }
}

// CAS válidos distintos (algarismo de controlo calculado) para encher secções.
std::string CASValido(int n) {
  std::string digitos = std::to_string(100000 + n) + "00";
  int soma = 0;
  int posicao = 1;
  for (auto it = digitos.rbegin(); it != digitos.rend(); ++it, ++posicao) {
    soma += (*it - '0') * posicao;
  }
  return digitos.substr(0, 6) + "-" + digitos.substr(6) + "-" + std::to_string(soma % 10);
}

// Uma substância dá o CAS na sua linha e o teor na tabela dos componentes
// perigosos que a nomeia sem repetir o CAS; sem a declarar, uma linha com teor
// e sem CAS é outro componente (segredo industrial) e a ficha é uma mistura.
TEST(LerComposicao, SubstanciaComOTeorNoutraTabela) {
  const std::string substancia =
      "3.1 Substâncias\n"
      "    Fórmula                 :  ZnO\n"
      "    N.º CAS                 :  1314-13-2\n"
      "  Componentes perigosos\n"
      "    Componente                          Classificação            Concentração\n"
      "    Óxido de zinco\n"
      "                                        Aquatic Acute 1          90 - 100 %\n";
  ComposicaoLida s = lerComposicao(substancia);
  ASSERT_EQ(s.componentes.size(), 1u);
  EXPECT_FALSE(s.mistura);
  EXPECT_TRUE(s.componentes[0].TemPerc);
  EXPECT_EQ(s.componentes[0].PercMin, 90);
  EXPECT_EQ(s.componentes[0].PercMax, 100);

  // Duas linhas dessas: não se sabe qual é a da substância.
  ComposicaoLida duas =
      lerComposicao(substancia + "    Impureza X          Acute Tox. 4      < 1 %\n");
  ASSERT_EQ(duas.componentes.size(), 1u);
  EXPECT_FALSE(duas.componentes[0].TemPerc);

  ComposicaoLida mistura = lerComposicao(
      "Cloreto de polivinilo   9002-86-2                 ≥ 94 %\n"
      "Tensioativo (segredo industrial)       Eye Irrit. 2      ≤ 3 %\n");
  ASSERT_EQ(mistura.componentes.size(), 1u);
  EXPECT_TRUE(mistura.mistura);
  EXPECT_EQ(mistura.componentes[0].PercMin, 94);
}

TEST(LerComposicao, VariosCASNumaLinhaPartilhamJanelaENome) {
  const std::string seccao3 =
      "Mistura de isómeros\n"
      "Xileno 1330-20-7 106-42-3 95-47-6 10 - 30 % H226 H312\n"
      "H332\n";
  ComposicaoLida lida = lerComposicao(seccao3);
  EXPECT_FALSE(lida.cortada);
  ASSERT_EQ(lida.componentes.size(), 3u);
  for (const Componente& c : lida.componentes) {
    SCOPED_TRACE(c.CAS);
    EXPECT_EQ(c.Nome, "Xileno");
    EXPECT_EQ(c.PercMin, 10);
    EXPECT_EQ(c.PercMax, 30);
    EXPECT_EQ(c.FrasesH, (Lista{"H226", "H312", "H332"}));
    EXPECT_EQ(c.LinhaBruta, "Xileno 1330-20-7 106-42-3 95-47-6 10 - 30 % H226 H312");
  }
  EXPECT_EQ(lida.componentes[2].CAS, "95-47-6");
}

TEST(LerComposicao, LimitesCortamEAvisam) {
  // Numa só linha: componentes além do máximo, a linha bruta cortada num carácter.
  std::string linha = "Ésteres ";
  for (std::size_t k = 0; k < kMaximoComponentes + 50; ++k) {
    linha += CASValido(static_cast<int>(k)) + " ";
  }
  ComposicaoLida lida = lerComposicao(linha + "5 %\n");
  EXPECT_TRUE(lida.cortada);
  ASSERT_EQ(lida.componentes.size(), kMaximoComponentes);
  EXPECT_EQ(lida.componentes.back().CAS, CASValido(static_cast<int>(kMaximoComponentes) - 1));
  EXPECT_EQ(lida.componentes.front().LinhaBruta.size(),
            kMaximoLinhaBruta + std::string("…").size());
  EXPECT_TRUE(lida.componentes.front().LinhaBruta.ends_with("…"));
  EXPECT_EQ(lida.componentes.front().PercMax, 5);

  // O mesmo CAS repetido não conta como componente novo: nada é cortado.
  std::string repetido;
  for (std::size_t k = 0; k < 3 * kMaximoComponentes; ++k) {
    repetido += "Etanol 64-17-5 H225\n";
  }
  ComposicaoLida um = lerComposicao(repetido);
  EXPECT_FALSE(um.cortada);
  EXPECT_EQ(um.componentes.size(), 1u);

  // Frases H de um componente além do máximo, numa linha ou juntas de várias
  // (códigos EUH, cuja série não se verifica, para passar do máximo).
  std::string frases;
  for (std::size_t k = 0; k < kMaximoFrasesComponente + 10; ++k) {
    frases += "EUH" + std::to_string(100 + k) + " ";
  }
  const std::string metade1 = frases.substr(0, frases.size() / 2);
  const std::string metade2 = frases.substr(frases.size() / 2);
  for (const std::string& texto :
       {"Etanol 64-17-5 " + frases + "\n",
        "Etanol 64-17-5 " + metade1 + "\n\n\nEtanol 64-17-5 " + metade2}) {
    ComposicaoLida muitas = lerComposicao(texto);
    EXPECT_TRUE(muitas.cortada);
    ASSERT_EQ(muitas.componentes.size(), 1u);
    EXPECT_EQ(muitas.componentes[0].FrasesH.size(), kMaximoFrasesComponente);
    EXPECT_EQ(muitas.componentes[0].FrasesH.front(), "EUH100");
  }
}

// O que um leitor cuidadoso tira de tabelas da secção 3 impressas de várias
// formas: percentagens sem "%" numa coluna "%", intervalos partidos por uma
// coluna estreita, o resto sem percentagem, nomes em várias linhas.
TEST(ExtrairComponentes, TabelasReais) {
  struct Esperado {
    std::string cas, nome;
    std::optional<std::pair<double, double>> perc;
  };
  struct Caso {
    const char* nome;
    std::string seccao3;
    std::vector<Esperado> esperados;
  };
  const Caso casos[] = {
      {"coluna % sem sinal",
       "Nome                 N.º CAS      N.º CE       %           Classificação\n"
       "Etanol               64-17-5      200-578-6    20 – < 25   Flam. Liq. 2, H225\n"
       "Acetona              67-64-1      200-662-2    30-50       Flam. Liq. 2, H225\n"
       "Tolueno              108-88-3     203-625-9    < 1         Flam. Liq. 2, H225\n",
       {{"64-17-5", "Etanol", std::make_pair(20.0, 25.0)},
        {"67-64-1", "Acetona", std::make_pair(30.0, 50.0)},
        {"108-88-3", "Tolueno", std::make_pair(0.0, 1.0)}}},
      {"sem coluna %, números sem sinal não são percentagens",
       "Etanol               64-17-5      200-578-6    20-25\n",
       {{"64-17-5", "Etanol", std::nullopt}}},
      {"% na linha seguinte",
       "Etanol               64-17-5      ≥ 90 - < 95     Flam. Liq. 2, H225\n"
       "                                  %\n"
       "Água                 7732-18-5    resto\n",
       {{"64-17-5", "Etanol", std::make_pair(90.0, 95.0)}, {"7732-18-5", "Água", std::nullopt}}},
      {"limite superior na linha seguinte",
       "Propan-2-ol          67-63-0      13,5 –\n"
       "                                  14,5 %\n",
       {{"67-63-0", "Propan-2-ol", std::make_pair(13.5, 14.5)}}},
      {"o resto não pede emprestado à vizinha",
       "Álcool etoxilado     68439-50-9   1 -\n"
       "                                  > 5 %\n"
       "Água                 7732-18-5    resto\n",
       {{"68439-50-9", "Álcool etoxilado", std::make_pair(1.0, 5.0)},
        {"7732-18-5", "Água", std::nullopt}}},
      {"nome em três linhas",
       "Hidrocarbonetos, C9-C11, n-alcanos,     64742-48-9    30 - 50 %    Asp. Tox. 1, H304\n"
       "isoalcanos, cíclicos, < 2 %\n"
       "aromáticos\n"
       "Propano                                 74-98-6       1 - 5 %      Flam. Gas 1, H220\n",
       {{"64742-48-9", "Hidrocarbonetos, C9-C11, n-alcanos, isoalcanos, cíclicos, aromáticos",
         std::make_pair(30.0, 50.0)},
        {"74-98-6", "Propano", std::make_pair(1.0, 5.0)}}},
      {"coluna de teor sem \"%\" nas células: número, intervalo com sinais, intervalo partido",
       "Nome                      N.º CAS /        Classificação              Conc. [%]\n"
       "                          N.º CE\n"
       "Pirazol-X                 581809-46-3      Aquatic Acute 1, H400      9.8\n"
       "                          619-797-7        Aquatic Chronic 1, H410\n"
       "Nafta solvente            64742-94-5       Asp. Tox. 1, H304          > 10 – < 25\n"
       "Ácidos gordos, sais de    67701-09-1       Skin Irrit. 2, H315        >= 40 – <=\n"
       "potássio                                   Eye Irrit. 2, H319         50\n"
       "Carbonato de propileno    108-32-7         Eye Irrit. 2, H319         >= 1 -<= 2,5\n",
       {{"581809-46-3", "Pirazol-X", std::make_pair(9.8, 9.8)},
        {"64742-94-5", "Nafta solvente", std::make_pair(10.0, 25.0)},
        {"67701-09-1", "Ácidos gordos, sais de potássio", std::make_pair(40.0, 50.0)},
        {"108-32-7", "Carbonato de propileno", std::make_pair(1.0, 2.5)}}},
      {"coluna \"%\" antes da coluna do CAS",
       " Ingredient name                          %                CAS number\n"
       " sodium hydroxide                         2.5 - 5          1310-73-2\n"
       " 2-aminoethanol                           1              141-43-5\n",
       {{"1310-73-2", "sodium hydroxide", std::make_pair(2.5, 5.0)},
        {"141-43-5", "2-aminoethanol", std::make_pair(1.0, 1.0)}}},
      {"teor na linha de baixo, a meio do nome em duas linhas, com chamada",
       "Nom chimique           Nom commun          No. CAS          Concentration (% w/w)\n"
       "Chlorite de zinc       Chlorite de         7758-19-2\n"
       "                                                                >= 7 - <= 13 *\n"
       "                       zinc\n"
       "Eau                    Eau                 7732-18-5            >= 80 - <= 100 *\n",
       {{"7758-19-2", "Chlorite de zinc", std::make_pair(7.0, 13.0)},
        {"7732-18-5", "Eau", std::make_pair(80.0, 100.0)}}},
      {"CAS na linha de baixo do nome, teor na linha do nome; o número índice não é CAS",
       "   Product/ingredient name       Identifiers            %            Classification\n"
       " butanol                      EC : 200-751-6       >= 10 - 25      Flam. Liq. 3, H226\n"
       "                              CAS : 71-36-3                        Eye Dam. 1, H318\n"
       "                              Index : 603-004-00-6\n"
       " water                        EC : 231-791-2       40 - 60\n"
       "                              CAS : 7732-18-5\n",
       {{"71-36-3", "butanol", std::make_pair(10.0, 25.0)},
        {"7732-18-5", "water", std::make_pair(40.0, 60.0)}}},
      {"texto do OCR sem colunas, \"[%]\" no cabeçalho e sinais de dois caracteres",
       "Chemical name CAS-No. Classification Concentration\n"
       "EC-No. (REGULATION (EC) No [%]\n"
       "Furfural-X 98-01-1 Carc.: 2; H351 >=1-<5\n"
       "202-627-7 Acute Tox.: 2 (Inhalation);\n"
       "Pentanodiona 600-14-6 Flam. Liq.: 2; H225 >=0,1-<1\n",
       {{"98-01-1", "Furfural-X", std::make_pair(1.0, 5.0)},
        {"600-14-6", "Pentanodiona", std::make_pair(0.1, 1.0)}}},
      {"frase seguinte à tabela não é nome",
       "Butano                         106-97-8   30 - 50 %\n"
       "Os gases propulsores são gases inflamáveis liquefeitos sob pressão.\n",
       {{"106-97-8", "Butano", std::make_pair(30.0, 50.0)}}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    auto lista = extrairComponentes(caso.seccao3);
    ASSERT_EQ(lista.size(), caso.esperados.size());
    for (std::size_t i = 0; i < lista.size(); ++i) {
      SCOPED_TRACE(caso.esperados[i].cas);
      EXPECT_EQ(lista[i].CAS, caso.esperados[i].cas);
      EXPECT_EQ(lista[i].Nome, caso.esperados[i].nome);
      EXPECT_EQ(lista[i].TemPerc, caso.esperados[i].perc.has_value());
      if (caso.esperados[i].perc) {
        EXPECT_EQ(lista[i].PercMin, caso.esperados[i].perc->first);
        EXPECT_EQ(lista[i].PercMax, caso.esperados[i].perc->second);
      }
    }
  }
}

// Uma distribuição dentro do nome ("C12 70 %, C14 30 %") não é o teor do
// componente, esteja o teor na linha ou falte.
// A composição escrita componente a componente, um campo por linha com o
// valor na coluna ao lado do rótulo: o nome, o teor e as frases H são os
// valores dos campos do registo de cada CAS, nunca o rótulo nem o registo do
// vizinho, com ou sem dois pontos, e com o valor que continua por baixo.
TEST(LerComposicao, UmRegistoPorComponente) {
  struct Caso {
    std::string_view nome;
    std::string texto;
  };
  const Caso casos[] = {
      {"português, sem dois pontos",
       "Nome químico      Etanol\n"
       "N.º CAS           64-17-5\n"
       "N.º CE            200-578-6\n"
       "Concentração      10 - 20 %\n"
       "Classificação     Flam. Liq. 2, H225\n"
       "\n"
       "Nome químico      Acetona\n"
       "N.º CAS           67-64-1\n"
       "Concentração      < 5\n"
       "Classificação     Flam. Liq. 2, H225; Eye Irrit. 2, H319\n"},
      {"inglês, com dois pontos e sem linha em branco entre registos",
       "Chemical name:    Etanol\n"
       "CAS No.:          64-17-5\n"
       "Concentration:    10 - 20 %\n"
       "Classification:   Flam. Liq. 2, H225\n"
       "Chemical name:    Acetona\n"
       "CAS No.:          67-64-1\n"
       "Weight %:         < 5\n"
       "Classification:   Flam. Liq. 2, H225;\n"
       "                  Eye Irrit. 2, H319\n"},
      {"espanhol, o CAS antes do nome",
       "N.º CAS           64-17-5\n"
       "Nombre            Etanol\n"
       "Concentración     10 - 20 %\n"
       "Clasificación     Flam. Liq. 2, H225\n"
       "\n"
       "N.º CAS           67-64-1\n"
       "Nombre            Acetona\n"
       "Contenido         < 5 %\n"
       "Clasificación     Flam. Liq. 2, H225; Eye Irrit. 2, H319\n"},
      {"os dois pontos à frente do valor",
       "Substância        : Etanol\n"
       "N.º CAS           : 64-17-5\n"
       "Teor              : 10 - 20 %\n"
       "Classificação     : Flam. Liq. 2, H225\n"
       "Substância        : Acetona\n"
       "N.º CAS           : 67-64-1\n"
       "Teor              : < 5 %\n"
       "Classificação     : Flam. Liq. 2, H225; Eye Irrit. 2, H319\n"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const std::vector<Componente> c = extrairComponentes(caso.texto);
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0].Nome, "Etanol");
    EXPECT_EQ(c[0].CAS, "64-17-5");
    EXPECT_TRUE(c[0].TemPerc);
    EXPECT_EQ(c[0].PercMin, 10);
    EXPECT_EQ(c[0].PercMax, 20);
    EXPECT_EQ(c[0].FrasesH, (Lista{"H225"}));
    EXPECT_EQ(c[1].Nome, "Acetona");
    EXPECT_TRUE(c[1].TemPerc);
    EXPECT_EQ(c[1].PercMin, 0);
    EXPECT_EQ(c[1].PercMax, 5);
    EXPECT_EQ(c[1].FrasesH, (Lista{"H225", "H319"}));
  }
}

TEST(ExtrairComponentes, DistribuicaoNoNomeNaoETeor) {
  auto lista = extrairComponentes(
      "Álcoois C12-14 (C12 70 %, C14 30 %)   68439-50-9     15 %\n"
      "Álcoois C16-18 (C16 60 %, C18 40 %)   67762-27-0     Aquatic Chronic 3, H412\n");
  ASSERT_EQ(lista.size(), 2u);
  EXPECT_TRUE(lista[0].TemPerc);
  EXPECT_EQ(lista[0].PercMin, 15);
  EXPECT_EQ(lista[0].PercMax, 15);
  EXPECT_FALSE(lista[1].TemPerc);
}

// A classificação que vem por baixo de um componente é dele, não do seguinte.
TEST(ExtrairComponentes, FrasesDaLinhaDeCimaSaoDoComponenteAnterior) {
  auto lista = extrairComponentes(
      "Hipoclorito de sódio   7681-52-9   12,5 - 15 %\n"
      "Skin Corr. 1B H314; Aquatic Acute 1 H400\n"
      "Hidróxido de sódio     1310-73-2   < 1 %\n"
      "Skin Corr. 1A H314; Met. Corr. 1 H290\n");
  ASSERT_EQ(lista.size(), 2u);
  EXPECT_EQ(lista[0].FrasesH, (Lista{"H314", "H400"}));
  EXPECT_EQ(lista[1].FrasesH, (Lista{"H314", "H290"}));
}

TEST(DedupComponentes, RegrasDeJuncao) {
  auto comp = [](std::string nome, bool tem, double mn, double mx, Lista h) {
    Componente c;
    c.CAS = "64-17-5";
    c.Nome = std::move(nome);
    c.TemPerc = tem;
    c.PercMin = mn;
    c.PercMax = mx;
    c.FrasesH = std::move(h);
    c.LinhaBruta = c.Nome;
    return c;
  };
  auto a = dedupComponentes(
      {comp("", false, 0, 0, {"H225"}), comp("Etanol", true, 30, 50, {"H319", "H225"})});
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0].Nome, "Etanol");
  EXPECT_EQ(a[0].PercMin, 30);
  EXPECT_EQ(a[0].PercMax, 50);
  EXPECT_EQ(a[0].FrasesH, (Lista{"H225", "H319"}));
  EXPECT_EQ(a[0].LinhaBruta, "");

  auto b = dedupComponentes({comp("Etanol", true, 10, 10, {}), comp("Outro", true, 30, 50, {})});
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0].Nome, "Etanol");
  EXPECT_EQ(b[0].PercMin, 10);
  EXPECT_EQ(b[0].PercMax, 10);
}

}  // namespace
}  // namespace kaldro::fds
