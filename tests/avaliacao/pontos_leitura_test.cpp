/*
 * Checks which readings the user is asked to confirm once sheets have been extracted. Sheet text
 * goes through the real extractor, which records sources and doubts, and PontosDaLeitura turns
 * those doubts into Portuguese sentences that are compared whole. The later tests then alter the
 * extracted product, by a correction or by changing a single field, and check which points go away
 * or change.
 */
#include "avaliacao/pontos_leitura.h"

#include <gtest/gtest.h>

#include "avaliacao/correcoes.h"
#include "avaliacao/produto.h"
#include "fds/extracao.h"

namespace kaldro::avaliacao {
namespace {

using Lista = std::vector<std::string>;

// Um produto incluído, lido de uma ficha com estas secções 1, 2 e 9.
Produto Lido(std::string_view s1, std::string_view s2, std::string_view s9) {
  std::string t = "FICHA DE DADOS DE SEGURANÇA (REACH)\nSECÇÃO 1: Identificação\n";
  t.append(s1).append("\nSECÇÃO 2: Identificação dos perigos\n").append(s2);
  // The form feed after section 3 ends the first page, so readings from section 9 are quoted as
  // page 2 and those from section 1 as page 1.
  t.append("\nSECÇÃO 3: Composição\nPropano  74-98-6  > 95 %\n\f");
  t.append("SECÇÃO 9: Propriedades físicas e químicas\n").append(s9).append("\n");
  Produto p;
  p.Extracao = fds::ExtrairDeTexto("f.pdf", t);
  p.Incluir = true;
  return p;
}

TEST(PontosDaLeitura, UmPorValorComDuvida) {
  // Two doubts are planted: a boiling point with no unit and two densities. The relative density
  // is kept, as 0,58 g/cm³, while the 0,0019 line, marked as vapour, appears only as the
  // alternative. The boiling point comes first in the result although the sheet gives it last.
  const Produto gas = Lido("Nome comercial: Propano Comercial", "Flam. Gas 1 H220; Press. Gas H280",
                           "(a/b) Aspeto : Gás liquefeito. Incolor\n"
                           "(d) Densidade : 0,0019 g/cm3 a 21 °C Nota: (como o vapor)\n"
                           "(e) Densidade relativa : 0,58 (água = 1)\n"
                           "Ponto de ebulição: -42\n");
  const Produto sem_duvida =
      Lido("Nome comercial: Butano", "H220 H280", "Estado físico: gás liquefeito\n");
  EXPECT_EQ(PontosDaLeitura({gas, sem_duvida}),
            (Lista{"«Propano Comercial»: confirmar o ponto de ebulição: -42 °C lido em «Ponto de "
                   "ebulição: -42» (página 2); a ficha não diz a unidade: lido em °C.",
                   "«Propano Comercial»: confirmar a densidade: 0,58 g/cm³ lida em «(e) Densidade "
                   "relativa : 0,58 (água = 1)» (página 2); a ficha também indica 0,0019 g/cm³ "
                   "(vapor)."}));
}

TEST(PontosDaLeitura, FichaDeOCRUmaVezEOsOutrosPontosDela) {
  Produto ocr = Lido("Solvente Azul\nUtilizações: limpeza", "Flam. Liq. 2 H225", "");
  // The doubt is added after extraction, so plain text can stand for a scanned sheet. It gives one
  // point for the whole sheet, while the name keeps its own point because its doubt has another
  // cause: no label in section 1.
  fds::JuntarDuvida(ocr.Extracao.Fontes, fds::kDuvidaOCR);
  EXPECT_EQ(PontosDaLeitura({ocr}),
            (Lista{"«Solvente Azul»: ficha digitalizada, lida por OCR — confirme na ficha as "
                   "frases H, a composição e a secção 9 (estado, pontos de ebulição e de "
                   "inflamação, densidade), que decidem as categorias e as toneladas.",
                   "«Solvente Azul»: confirmar o nome comercial: Solvente Azul lido em «Solvente "
                   "Azul» (página 1); sem rótulo de nome na secção 1: lido da primeira linha que "
                   "não é rótulo."}));
}

// Um valor corrigido já foi visto pelo utilizador: a dúvida da leitura sai dos
// pontos; uma correção de uma ficha que mudou entra, para a rever.
TEST(PontosDaLeitura, CorrecoesResolvemOuPedemRevisao) {
  Produto gas = Lido("Nome comercial: Propano Comercial", "H220 H280",
                     "Estado físico: gás liquefeito\nPonto de ebulição: -42\n");
  ASSERT_EQ(PontosDaLeitura({gas}).size(), 1u);
  CampoEscrito ebulicao;
  ebulicao.Campo = CampoCorrigivel::kPontoEbulicao;
  gas.Extracao.Ficheiro = "propano.pdf";
  gas.Extracao.TipoDocumento = fds::TipoDeDocumento::kFDS;
  ebulicao.Texto = "-44";
  auto corrigido = Corrigir(gas, {ebulicao}, {"", "2026-12-19 22:30"});
  ASSERT_TRUE(corrigido);
  EXPECT_EQ(PontosDaLeitura({*corrigido}), Lista{});

  // Setting the flag by hand stands for a sheet that changed after the correction. The point
  // quotes both -44 °C and -42 °C, so the value first read must survive the correction.
  corrigido->Correcoes[0].ARever = true;
  EXPECT_EQ(PontosDaLeitura({*corrigido}),
            Lista{"«Propano Comercial»: ponto de ebulição corrigido: -44 °C (lido: -42 °C), "
                  "2026-12-19 22:30 — a rever: a ficha mudou depois da correção; confirme a "
                  "correção ou retire-a na ficha do produto."});
}

TEST(PontosDaLeitura, SoDasFichasIncluidasComFontes) {
  Produto p = Lido("Nome comercial: Gás X", "H220", "Ponto de ebulição: -42\n");
  // Without this baseline of one point, the empty list at the end would prove nothing; each copy
  // below differs from p in one field.
  ASSERT_EQ(PontosDaLeitura({p}).size(), 1u);
  Produto excluido = p;
  excluido.Incluir = false;
  Produto outro = p;
  outro.Extracao.TipoDocumento = fds::TipoDeDocumento::kOutro;
  Produto antigo = p;  // de uma sessão de antes das fontes
  antigo.Extracao.Fontes = {};
  EXPECT_EQ(PontosDaLeitura({excluido, outro, antigo}), Lista{});
}

}  // namespace
}  // namespace kaldro::avaliacao
