#include "fds/identidade.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "fds/extracao.h"

namespace kaldro::fds {
namespace {

TEST(LerData, Formatos) {
  struct Caso {
    std::string_view valor;
    OrdemDatas ordem;
    std::optional<std::string> esperado;
  };
  constexpr OrdemDatas kDia = OrdemDatas::kDiaPrimeiro;
  constexpr OrdemDatas kMes = OrdemDatas::kMesPrimeiro;
  const Caso casos[] = {
      {"01.03.2022", kDia, "2022-03-01"},
      {"2022-03-01", kDia, "2022-03-01"},
      {"2022-03-01", kMes, "2022-03-01"},
      {"1 de marco de 2022", kDia, "2022-03-01"},
      {"march 1, 2022", kDia, "2022-03-01"},
      {"01/03/2022", kDia, "2022-03-01"},
      {"01/03/2022", kMes, "2022-01-03"},
      // Uma data que só existe numa das ordens lê-se nessa, seja qual for a da ficha.
      {"13/10/2014.", kMes, "2014-10-13"},
      {"03/29/2017", kDia, "2017-03-29"},
      {"27-may-2016", kDia, "2016-05-27"},
      {"20 jul 2018", kDia, "2018-07-20"},
      {"1. marz 2022", kDia, "2022-03-01"},
      {"12 fevrier 2021", kDia, "2021-02-12"},
      {"5 de diciembre de 2019", kDia, "2019-12-05"},
      {"1/13/06", kMes, "2006-01-13"},
      {"29.02.2024 versao 3", kDia, "2024-02-29"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.valor);
    EXPECT_EQ(LerData(caso.valor, caso.ordem), caso.esperado);
  }
  const std::string_view recusadas[] = {
      "-",
      "",
      "29.02.2023",
      "32.01.2020",
      "13.13.2020",
      "1.20",
      "12.12.1890",
      "abc 2020",
      "3 / gb",
      "1 de fevereirinho de 2020",
      "300000000016",
  };
  for (std::string_view valor : recusadas) {
    SCOPED_TRACE(valor);
    EXPECT_EQ(LerData(valor, kDia), std::nullopt);
  }
}

TEST(OrdemDasDatas, PelasDatasDaFichaOuPelaOrigem) {
  struct Caso {
    std::string_view texto;
    OrdemDatas esperada;
  };
  const Caso casos[] = {
      {"Revision date 01/08/2024\nLast issue 07/22/2021\n", OrdemDatas::kMesPrimeiro},
      {"Date of issue 13/10/2014\nOSHA 29 CFR 1910.1200\n", OrdemDatas::kDiaPrimeiro},
      {"Revision Date 08/06/2018\nOSHA Hazard Communication Standard\n", OrdemDatas::kMesPrimeiro},
      // A ficha europeia: o REACH manda, mesmo citando a OSHA.
      {"Revision Date 08/06/2018\nOSHA\nRegulation (EC) No 1907/2006\n", OrdemDatas::kDiaPrimeiro},
      {"Data de revisão 01/03/2022\n", OrdemDatas::kDiaPrimeiro},
      // Números de secção não são datas.
      {"9.1.10 OSHA\n14.10.3\n", OrdemDatas::kMesPrimeiro},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.texto);
    EXPECT_EQ(OrdemDasDatas(caso.texto), caso.esperada);
  }
}

TEST(LerIdentidade, CabecalhosPorLingua) {
  struct Caso {
    std::string_view texto;
    std::string_view revisao, versao, data_substituida, versao_substituida;
  };
  const Caso casos[] = {
      {"FICHA DE DADOS DE SEGURANÇA\n"
       "Versão  2.3                                  Número da FDS 1234\n"
       "Data de revisão 15.06.2021                   Data de Impressão 02.02.2023\n"
       "Substitui a versão: 2.2\n",
       "2021-06-15", "2.3", "", "2.2"},
      {"Data da revisão: 1 de março de 2022   Versão: 4\n", "2022-03-01", "4", "", ""},
      {"Versión  1.20                                Numero de FDS 300\n"
       "Fecha de revisión 01.03.2022                 Fecha 05.03.2022\n"
       "Sustituye a la versión: 1.19\n",
       "2022-03-01", "1.20", "", "1.19"},
      {"Version 3 / GB                               Revision Date: 12.12.2024\n"
       "102000034231                                 Print Date: 18.03.2025\n",
       "2024-12-12", "3", "", ""},
      {"Version:  1.1    Date of issue/Date of revision:  March 1, 2022    Date of previous "
       "issue:  11.03.2016\n",
       "2022-03-01", "1.1", "2016-03-11", ""},
      // Rótulos numa linha, valores na seguinte, na mesma coluna; o mês primeiro,
      // como a data da edição anterior mostra.
      {"Version      Date de révision:     Numéro de la FDS:     Date de dernière parution: "
       "07-28-2021\n"
       "5.2          01-25-2024            10000001223           Date de la première "
       "parution: 01-25-2024\n",
       "2024-01-25", "5.2", "2021-07-28", ""},
      {"Überarbeitet am: 01.03.2022   Version 7.0   Ersetzt Version: 6.1\n", "2022-03-01", "7.0",
       "", "6.1"},
      {"Überarbeitet am 2022-03-01\nDruckdatum 2022-04-01\n", "2022-03-01", "", "", ""},
      // A data da impressão nunca é a da revisão; sem esta, vale a da edição.
      {"Date of printing : 17-MAY-2007\n", "", "", "", ""},
      {"Data de impressão 05.03.2022\nData de emissão 01/03/2022\n", "2022-03-01", "", "", ""},
      // Um rótulo sem data ("-") não esconde a que vem mais abaixo.
      {"Revision date                     -\nSupersedes date   -\n"
       "Product code: F1   Document version: 1   Revision date: 07-May-2014\n",
       "2014-05-07", "1", "", ""},
      // Uma data "anterior" que não é anterior não diz o que a ficha substitui.
      {"Fecha de revisión: 01/08/2024\nFecha de la última emisión: 02/08/2024\n", "2024-08-01", "",
       "", ""},
      // Escolhida só depois de lida a revisão, que pode vir mais abaixo: a
      // primeira anterior a ela.
      {"Substitui a edição de 01.03.2023\nData de revisão: 01.02.2023\n"
       "Versão anterior: 01.01.2022\n",
       "2023-02-01", "", "2022-01-01", ""},
      {"This version replaces all previous versions.\nRevision Number 9\n", "", "9", "", ""},
      // A data sem mais nome na linha da versão é a dessa versão.
      {"Detergente Teste — Versão 1.4 — Data: 12/01/2024\n", "2024-01-12", "1.4", "", ""},
      {"Safety Data Sheet  Version 2\n", "", "2", "", ""},
      // O rótulo logo depois de um espaço Unicode que abre a célula (e que a
      // célula apara), ou depois de letras acentuadas na mesma linha.
      {"Produto Ácido Exemplo   \u00A0Versão: 5\n"
       "Ficha revista — Data de revisão: 03.04.2024\n",
       "2024-04-03", "5", "", ""},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.texto);
    const IdentidadeLida id = LerIdentidade(caso.texto, "");
    EXPECT_EQ(id.data_revisao.valor, caso.revisao);
    EXPECT_EQ(id.versao.valor, caso.versao);
    EXPECT_EQ(id.data_substituida.valor, caso.data_substituida);
    EXPECT_EQ(id.versao_substituida.valor, caso.versao_substituida);
  }
}

TEST(LerIdentidade, OrigemDoValorPorBaixoDoRotulo) {
  constexpr std::string_view kTexto =
      "Versión      Fecha de revisión:    Número de HDS:\n"
      "4.1          22/01/2024            10000001219\n";
  const IdentidadeLida id = LerIdentidade(kTexto, "");
  EXPECT_EQ(id.data_revisao.valor, "2024-01-22");
  EXPECT_EQ(id.data_revisao.origem.linha, kTexto.substr(0, kTexto.find('\n')));
  EXPECT_EQ(id.data_revisao.origem.ate.substr(0, 3), "4.1");
}

TEST(LerIdentidade, Fornecedor) {
  struct Caso {
    std::string_view inicio, esperado;
  };
  const Caso casos[] = {
      {"SECÇÃO 1: Identificação da substância/mistura e da sociedade/empresa\n"
       "1.1. Identificador do produto  : Solvente Azul\n"
       "1.3. Identificação do fornecedor da ficha de dados de segurança  : Química Exemplo, Lda\n"
       "                                     Rua das Flores, 10\n",
       "Química Exemplo, Lda"},
      {"1.3 Details of the supplier of the safety data sheet\n"
       "Supplier                      Invented Chemicals Limited\n"
       "                              1 Park Road\n",
       "Invented Chemicals Limited"},
      {"1.3 Details of the supplier of the safety data sheet\n"
       "\n"
       "  Fictícia Aromas & Sabores Ltd\n"
       "  Regulatory Department\n",
       "Fictícia Aromas & Sabores Ltd"},
      {"Company                      :  Acme-Test\n"
       "                                 3050 Long Street\n",
       "Acme-Test"},
      {"1.3 Details Of The Supplier Of The Safety Data Sheet\n"
       "Inventado and Company\n"
       "4 Bridge Lane\n",
       "Inventado and Company"},
      {"     Informaciones sobre el fabricante o el proveedor\n"
       "     Nombre del proveedor          : Química Ficticia S.L.\n",
       "Química Ficticia S.L."},
      {"Détails concernant le fabricant ou le fournisseur\n"
       "Nom de société du fournisseur  : Chimie Inventée SAS\n",
       "Chimie Inventée SAS"},
      {"1.3 Einzelheiten zum Lieferanten, der das Sicherheitsdatenblatt bereitstellt\n"
       "Firma:   Erfunden Chemie GmbH\n",
       "Erfunden Chemie GmbH"},
      {"COMPANY IDENTIFICATION\n"
       "        Supplier:              TESTOIL - CHEMICAL CANADA\n",
       "TESTOIL - CHEMICAL CANADA"},
      // Duas colunas lado a lado: o nome está na coluna do rótulo, depois do resto
      // do rótulo partido.
      {"1.1 Identificador do produto            1.3 Identificação do fornecedor da ficha de\n"
       "Nome comercial                          dados de segurança\n"
       "Diluente X                              Química Exemplo, Lda.\n",
       "Química Exemplo, Lda."},
      // Um rótulo cujas linhas seguintes são só contactos não tem nome.
      {"1.3  Details of the supplier of the safety data sheet\n"
       "For further information, please contact:\n"
       "E-mail Address                       sds@example.com\n"
       "1.4 Emergency telephone number\n",
       ""},
      {"Telefone do fornecedor: +351 210 000 000\n", ""},
      // A morada junta ao nome na mesma linha fica de fora; o que não é morada fica.
      {"1.3 Fornecedor: Clorotest — Química, Lda. — Estrada Nacional 10, 2910-000 Setúbal\n",
       "Clorotest — Química, Lda."},
      {"Nombre del proveedor : Inventada Corporation (INVC)\n", "Inventada Corporation (INVC)"},
      {"1.3. Fornecedor: Química Teste, Lda., Rua das Fábricas 10, 4000-000 Porto\n",
       "Química Teste, Lda."},
      {"Manufacturer: Inventada Plastics Corporation, Texas\n",
       "Inventada Plastics Corporation, Texas"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.inicio);
    EXPECT_EQ(LerIdentidade("", caso.inicio).fornecedor.valor, caso.esperado);
  }
}

// Uma ficha inteira: a identidade chega ao registo com a página e a linha, e
// o pré-CLP só se marca numa ficha sem frases H.
std::string Ficha(std::string_view cabecalho, std::string_view seccao2, std::string_view seccao3) {
  std::string t = "FICHA DE DADOS DE SEGURANÇA\n";
  t += cabecalho;
  t += "\nSECÇÃO 1: Identificação da substância/mistura e da sociedade/empresa\n"
       "1.1 Nome comercial: Limpa Tudo Teste\n"
       "1.3 Fornecedor: Produtos Inventados, S.A.\n"
       "\fSECÇÃO 2: Identificação dos perigos\n";
  t += seccao2;
  t += "\nSECÇÃO 3: Composição/informação sobre os componentes\n";
  t += seccao3;
  t += "\nSECÇÃO 9: Propriedades físicas e químicas\nEstado físico: Líquido\n"
       "SECÇÃO 15: Informação sobre regulamentação\nRegulamento (CE) n.º 1907/2006\n";
  return t;
}

TEST(ExtrairDeTexto, IdentidadeComFonte) {
  const Extracao r = ExtrairDeTexto(
      "a.pdf", Ficha("Versão 2.0   Data de revisão 10.01.2023   Substitui a versão: 1.9",
                     "Flam. Liq. 2, H225", "Etanol  64-17-5  50-100 %  H225"));
  EXPECT_EQ(r.DataRevisao, "2023-01-10");
  EXPECT_EQ(r.Versao, "2.0");
  EXPECT_EQ(r.VersaoSubstituida, "1.9");
  EXPECT_EQ(r.Fornecedor, "Produtos Inventados, S.A.");
  EXPECT_FALSE(r.AnteriorCLP);
  ASSERT_TRUE(r.Fontes.DataRevisao);
  EXPECT_EQ(r.Fontes.DataRevisao->Pagina, 1);
  EXPECT_EQ(r.Fontes.DataRevisao->Linha,
            "Versão 2.0 Data de revisão 10.01.2023 Substitui a versão: 1.9");
  ASSERT_TRUE(r.Fontes.Fornecedor);
  EXPECT_EQ(r.Fontes.Fornecedor->Seccao, 1);

  // As chaves novas só se escrevem com valor, e um registo de antes delas lê-se vazio.
  Json j = r;
  EXPECT_EQ(j["dataRevisao"], "2023-01-10");
  EXPECT_FALSE(j.contains("anteriorCLP"));
  EXPECT_FALSE(j.contains("dataSubstituida"));
  for (const char* chave : {"dataRevisao", "versao", "versaoSubstituida", "fornecedor"}) {
    j.erase(chave);
  }
  j["fontes"].erase("dataRevisao");
  const Extracao antiga = j.get<Extracao>();
  EXPECT_EQ(antiga.DataRevisao, "");
  EXPECT_EQ(antiga.Fornecedor, "");
  EXPECT_FALSE(antiga.Fontes.DataRevisao);
  EXPECT_EQ(Json(Json(r).get<Extracao>()), Json(r));
}

TEST(ExtrairDeTexto, AnteriorAoCLP) {
  struct Caso {
    std::string_view seccao2, seccao3;
    bool anterior;
  };
  const Caso casos[] = {
      {"Classificação segundo a Directiva 67/548/CEE: F; R11", "", true},
      {"Classification according to Directive 1999/45/EC: Xn; R65", "", true},
      {"Xi; R36/38", "", true},
      {"Frases R: R10 Inflamável.", "", true},
      // Do tempo da transição: cita a diretiva, mas já traz frases H.
      {"Classificação 67/548/CEE: F; R11\nClassificação CLP: Flam. Liq. 2, H225", "", false},
      {"Não classificado.", "Acetona  67-64-1  10-20 %  F; R11  Flam. Liq. 2 H225", false},
      // Um fluido frigorigéneo R22 não é uma frase R.
      {"Press. Gas, H280", "Monoclorodifluormetano (R22)  75-45-6  100 %", false},
      {"Não classificado como perigoso.", "", false},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.seccao2);
    const Extracao r = ExtrairDeTexto("a.pdf", Ficha("Versão 1", caso.seccao2, caso.seccao3));
    EXPECT_EQ(r.AnteriorCLP, caso.anterior);
    EXPECT_EQ(r.Fontes.AnteriorCLP.has_value(), caso.anterior);
  }
}

TEST(ExtrairDeTexto, DocumentoQueNaoEFichaNaoTemIdentidade) {
  const Extracao r = ExtrairDeTexto(
      "fatura.pdf",
      "FATURA N.º 2024/0457\nFornecedor: Papelaria Exemplo, Lda\nData de emissão: 03.04.2024\n"
      "Artigo                 Quantidade        Preço\nPapel A4               10                "
      "35,00\nTotal a pagar com IVA incluído: 43,05 euros, para pagamento em 30 dias.\n");
  ASSERT_EQ(r.TipoDocumento, TipoDeDocumento::kOutro);
  EXPECT_EQ(r.DataRevisao, "");
  EXPECT_EQ(r.Fornecedor, "");
}

}  // namespace
}  // namespace kaldro::fds
