/*
 * Exercises the user's corrections to values read from a data sheet. Each case builds a reading
 * with Lida, passes written or withdrawn fields to Corrigir, and checks the new product, whose
 * classification is worked out again from the corrected values. Every correction keeps the value
 * originally read, so withdrawing it can restore the reading. ReporCorrecoes then carries stored
 * corrections over to a later reading, comparing ResumoFicheiro to tell whether the sheet changed,
 * and the last case takes them through JSON and back.
 */
#include "avaliacao/correcoes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "avaliacao/produto.h"
#include "avaliacao/sessao.h"

namespace kaldro::avaliacao {
namespace {

// Uma linha acabada de ler, classificada como a análise a classifica.
Produto Lida(fds::Extracao e) {
  Produto p;
  // An empty file name gets a default, so cases only fill in the fields they are about.
  e.Ficheiro = e.Ficheiro.empty() ? "solvente.pdf" : e.Ficheiro;
  e.TipoDocumento = fds::TipoDeDocumento::kFDS;
  p.Extracao = std::move(e);
  p.Incluir = true;
  p.Unidade = "ton";
  // Every reading starts with the same summary and so counts as the same sheet; a case that needs
  // a changed sheet overwrites it.
  p.ResumoFicheiro = "aaaa";
  // Classification comes last because it works from the fields filled in above.
  ClassificarLinha(p);
  return p;
}

// Gives the category codes in stored order with the switched-off ones marked, so one comparison
// covers code, order and state.
std::vector<std::string> Codigos(const Produto& p) {
  std::vector<std::string> r;
  for (const classify::Atribuicao& a : p.Classificacao.Atribuicoes) {
    r.push_back(a.Codigo + (a.Ativa ? "" : "(desligada)"));
  }
  return r;
}

CampoEscrito Escrito(CampoCorrigivel campo, std::string texto) {
  CampoEscrito c;
  c.Campo = campo;
  c.Texto = std::move(texto);
  return c;
}

// A withdrawal is told apart by its flag, not by empty text: a blank commercial name sent as a
// written value is refused, as the Recusados cases show.
CampoEscrito Retirar(CampoCorrigivel campo) {
  CampoEscrito c;
  c.Campo = campo;
  c.Retirar = true;
  return c;
}

const QuemCorrige kAna{"Ana Sousa", "2026-12-19 22:30"};

// Sem frases H, os pontos de inflamação e de ebulição decidem a categoria de
// líquido inflamável: corrigi-los muda-a, e a leitura fica na correção.
TEST(Corrigir, PontoDeInflamacaoMudaACategoria) {
  fds::Extracao e;
  e.NomeComercial = "Diluente Alfa";
  e.EstadoFisico = "Líquido";
  e.PontoInflamacao = 61;
  // A flash point of 61 °C gives no category; the steps below cross the limits from there. The
  // reading is const, and each Corrigir call returns a separate product.
  const Produto lida = Lida(e);
  ASSERT_EQ(Codigos(lida), std::vector<std::string>{});

  auto p3 = Corrigir(lida, {Escrito(CampoCorrigivel::kPontoInflamacao, "40")}, kAna);
  ASSERT_TRUE(p3);
  EXPECT_EQ(Codigos(*p3), std::vector<std::string>{"P5c"});
  EXPECT_EQ(p3->Extracao.PontoInflamacao, 40);

  // Starts from the already corrected product. The text uses the typographic minus sign and a
  // decimal comma, and must still be read as -20.5; together with a boiling point of 30 °C it
  // moves the liquid from P5c to P5a.
  auto p1 = Corrigir(*p3,
                     {Escrito(CampoCorrigivel::kPontoInflamacao, "−20,5"),
                      Escrito(CampoCorrigivel::kPontoEbulicao, "30")},
                     kAna);
  ASSERT_TRUE(p1);
  EXPECT_EQ(Codigos(*p1), std::vector<std::string>{"P5a"});
  // Two, not three: correcting the flash point again replaces its earlier correction of 40 instead
  // of adding another.
  ASSERT_EQ(p1->Correcoes.size(), 2u);
  const Correcao* c = CorrecaoDe(*p1, CampoCorrigivel::kPontoInflamacao);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->Valor, Json(-20.5));
  EXPECT_EQ(c->Lido, Json(61));  // a leitura, não a correção anterior
  EXPECT_EQ(c->Autor, "Ana Sousa");
  EXPECT_EQ(DescreverCorrecoes(*p1),
            (std::vector<std::string>{
                "ponto de inflamação corrigido: -20,5 °C (lido: 61 °C), por Ana Sousa, "
                "2026-12-19 22:30",
                "ponto de ebulição corrigido: 30 °C (lido: sem valor), por Ana Sousa, "
                "2026-12-19 22:30"}));

  // Retirar, ou escrever o valor lido, volta à leitura e à sua classificação.
  auto reposta = Corrigir(
      *p1,
      {Retirar(CampoCorrigivel::kPontoEbulicao), Escrito(CampoCorrigivel::kPontoInflamacao, "61")},
      kAna);
  ASSERT_TRUE(reposta);
  EXPECT_TRUE(reposta->Correcoes.empty());
  EXPECT_EQ(reposta->Extracao.PontoInflamacao, 61);
  // No boiling point was read, so going back to the reading means no value at all, not zero.
  EXPECT_EQ(reposta->Extracao.PontoEbulicao, std::nullopt);
  EXPECT_EQ(Codigos(*reposta), std::vector<std::string>{});
}

// Uma frase H acrescentada acrescenta a sua categoria; as escolhas do
// utilizador sobre as categorias que ficam (desligada, acrescentada à mão) ficam.
TEST(Corrigir, FraseAcrescentadaAcrescentaCategoriaEGuardaEscolhas) {
  fds::Extracao e;
  e.NomeComercial = "Limpa Tudo";
  e.FrasesH = {"H225"};
  Produto lida = Lida(e);
  ASSERT_EQ(Codigos(lida), std::vector<std::string>{"P5c"});
  // Stands for two choices made by the user after the reading: the derived P5c switched off, and
  // O2 added by hand under kMarcaManual. Reclassifying must not lose either.
  lida.Classificacao.Atribuicoes[0].Ativa = false;
  lida.Classificacao.Atribuicoes.push_back(
      {"O2", "O", "manual", 100, 500, std::string(kMarcaManual), false, true});

  // The list accepts lower case, and semicolon, space and plus sign as separators; codes are
  // stored in capitals.
  auto p = Corrigir(lida, {Escrito(CampoCorrigivel::kFrasesH, "h225; H400 + h410")}, kAna);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->Extracao.FrasesH, (std::vector<std::string>{"H225", "H400", "H410"}));
  // H400 and H410 lead to the same category, so E1 appears once. The derived categories come
  // first, P5c still switched off, and the manual O2 follows them.
  EXPECT_EQ(Codigos(*p), (std::vector<std::string>{"P5c(desligada)", "E1", "O2"}));
  EXPECT_TRUE(classify::EhSeveso(p->Classificacao));
}

// Um componente corrigido com o CAS de uma substância designada propõe a sua
// entrada da parte 2; o nome corrigido também conta (e deixa de ser o do ficheiro).
TEST(Corrigir, ComponentesENome) {
  fds::Extracao e;
  e.NomeComercial = "ficha-17";
  // The name was taken from the file name because none was read in the sheet; correcting the name
  // has to clear this flag.
  e.NomeComercialDoFicheiro = true;
  e.Componentes = {{"Água", "7732-18-5", 80, 90, true, {}, "Água 7732-18-5 80-90 %"}};
  const Produto lida = Lida(e);

  CampoEscrito comp;
  comp.Campo = CampoCorrigivel::kComponentes;
  // Water is sent back as it was read and Metanol is new. The CAS has spaces around its hyphens,
  // and \"< 10 %\" gives only a maximum, so it becomes the range 0 to 10.
  comp.Componentes = {{"Água", "7732-18-5", "80–90"}, {"Metanol", "67 - 56 - 1", "< 10 %"}};
  auto p = Corrigir(lida, {comp, Escrito(CampoCorrigivel::kNomeComercial, " Solução M ")}, kAna);
  ASSERT_TRUE(p);
  ASSERT_EQ(p->Extracao.Componentes.size(), 2u);
  // A row that matches a component already read keeps the raw line it came from, even though the
  // form does not send that line.
  EXPECT_EQ(p->Extracao.Componentes[0].LinhaBruta, "Água 7732-18-5 80-90 %");
  EXPECT_EQ(p->Extracao.Componentes[1].CAS, "67-56-1");
  EXPECT_EQ(p->Extracao.Componentes[1].PercMin, 0);
  EXPECT_EQ(p->Extracao.Componentes[1].PercMax, 10);
  EXPECT_EQ(p->Extracao.NomeComercial, "Solução M");
  EXPECT_FALSE(p->Extracao.NomeComercialDoFicheiro);
  // Searches the whole list, since the case is about entry 22 being proposed, not about its
  // position or what else is there.
  const bool tem_metanol =
      std::any_of(p->Classificacao.Parte2.begin(), p->Classificacao.Parte2.end(),
                  [](const classify::CandidatoParte2& c) { return c.Numero == "22"; });
  EXPECT_TRUE(tem_metanol);

  auto reposta = Corrigir(*p, {Retirar(CampoCorrigivel::kNomeComercial)}, kAna);
  ASSERT_TRUE(reposta);
  EXPECT_EQ(reposta->Extracao.NomeComercial, "ficha-17");
  // Withdrawing the name brings back the flag as well as the text; otherwise a name taken from the
  // file would pass for one read in the sheet.
  EXPECT_TRUE(reposta->Extracao.NomeComercialDoFicheiro);
  // Index 1 is the name, after the components correction. A name that came from the file is
  // described as not read, and ficha-17 is not shown as the reading.
  EXPECT_EQ(DescreverCorrecoes(*p)[1],
            "nome comercial corrigido: Solução M (lido: não lido), por Ana Sousa, "
            "2026-12-19 22:30");
}

// Cada valor recusado com a mensagem para o seu campo; nada muda.
TEST(Corrigir, Recusados) {
  fds::Extracao e;
  e.NomeComercial = "Diluente Alfa";
  e.PontoInflamacao = 61;
  const Produto lida = Lida(e);
  struct Caso {
    CampoEscrito escrito;
    std::string campo;
    std::string mensagem;
  };
  // Builds a one-row components correction, so the expected field path always points at row 0 and
  // at the cell in error.
  auto componente = [](std::string cas, std::string perc) {
    CampoEscrito c;
    c.Campo = CampoCorrigivel::kComponentes;
    c.Componentes = {{"X", std::move(cas), std::move(perc)}};
    return c;
  };
  const std::string numero =
      "Escreva um número à portuguesa, com vírgula decimal (por exemplo 23,5 ou 1.200).";
  // Neighbouring cases separate refusals that look alike: H22 has the wrong shape while H299 has
  // the right one but is not in CLP, and density 0 is out of range while -1 is not accepted as a
  // number. For the CAS, the digits before the last are weighted from the right: 64-17 gives 7×1 +
  // 1×2 + 4×3 + 6×4 = 45, so the check digit is 5 and 64-17-6 fails.
  const Caso casos[] = {
      {Escrito(CampoCorrigivel::kPontoInflamacao, "23.5"), "pontoInflamacao", numero},
      {Escrito(CampoCorrigivel::kPontoInflamacao, "-300"), "pontoInflamacao",
       "Temperatura fora do que uma ficha pode indicar: entre -273,15 °C (zero absoluto) e "
       "5\u00A0000 °C."},
      {Escrito(CampoCorrigivel::kDensidade, "0"), "densidade",
       "Densidade fora do intervalo: maior do que 0 e até 23 g/cm³ (nenhum material conhecido "
       "é mais denso)."},
      {Escrito(CampoCorrigivel::kDensidade, "-1"), "densidade", numero},
      {Escrito(CampoCorrigivel::kFrasesH, "H225, H22"), "frasesH",
       "«H22» não é uma frase de perigo: escreva os códigos como H225 ou EUH066, separados por "
       "vírgulas."},
      {Escrito(CampoCorrigivel::kFrasesH, "H299"), "frasesH",
       "«H299» não é uma frase de perigo do CLP."},
      {Escrito(CampoCorrigivel::kEstadoFisico, "Plasma"), "estadoFisico",
       "Escolha o estado: sólido, líquido, gasoso ou gás liquefeito."},
      {Escrito(CampoCorrigivel::kNomeComercial, "  "), "nomeComercial",
       "Escreva o nome comercial como está na secção 1 da ficha."},
      {componente("64-17-6", ""), "componentes[0].cas",
       "CAS 64-17-6 não existe: o último algarismo (de controlo) não confere com os outros. "
       "Verifique-o na secção 3 da ficha."},
      {componente("64175", ""), "componentes[0].cas",
       "Escreva o CAS com a forma 64-17-5 (dois a sete algarismos, dois e um)."},
      {componente("64-17-5", "30–20"), "componentes[0].percentagem",
       "Teor impossível: entre 0 e 100 %, com o mínimo antes do máximo."},
      {componente("64-17-5", "muito"), "componentes[0].percentagem",
       "Escreva o teor em %: um valor (12,5), um intervalo (10–20) ou um máximo (< 5)."},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.campo + ": " + caso.escrito.Texto);
    // A valid boiling point goes along with each bad value. The call must still fail as a whole,
    // with exactly one error, so a good field is neither applied on its own nor reported.
    auto r = Corrigir(lida, {Escrito(CampoCorrigivel::kPontoEbulicao, "80"), caso.escrito}, kAna);
    ASSERT_FALSE(r);
    ASSERT_EQ(r.error().size(), 1u);
    EXPECT_EQ(r.error()[0].campo, caso.campo);
    EXPECT_EQ(r.error()[0].mensagem, caso.mensagem);
  }

  Produto falhada = lida;
  // A sheet that could not be read takes no corrections, even valid ones; the error names the
  // sheet instead of a field.
  falhada.Erro = "ler \"x.pdf\": danificado";
  auto r = Corrigir(falhada, {Escrito(CampoCorrigivel::kPontoInflamacao, "20")}, kAna);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error()[0].campo, "ficha");
}

// Uma nova leitura da ficha recebe as correções guardadas: da mesma ficha sem
// mais, de uma ficha que mudou assinaladas para rever; em ambos os casos com a
// leitura de agora e a classificação refeita a partir das correções.
TEST(ReporCorrecoes, MesmaFichaEFichaMudada) {
  fds::Extracao e;
  e.NomeComercial = "Diluente Alfa";
  e.EstadoFisico = "Líquido";
  e.PontoInflamacao = 61;
  auto guardado = Corrigir(Lida(e), {Escrito(CampoCorrigivel::kPontoInflamacao, "40")}, kAna);
  ASSERT_TRUE(guardado);

  // Same values and same summary as when the correction was made, so it is applied with no mark.
  Produto mesma = Lida(e);
  ReporCorrecoes(*guardado, mesma);
  EXPECT_EQ(mesma.Extracao.PontoInflamacao, 40);
  EXPECT_EQ(Codigos(mesma), std::vector<std::string>{"P5c"});
  ASSERT_EQ(mesma.Correcoes.size(), 1u);
  EXPECT_FALSE(mesma.Correcoes[0].ARever);

  fds::Extracao nova = e;
  nova.PontoInflamacao = 65;
  Produto mudada = Lida(nova);
  // The different summary is what marks the sheet as changed. The user's 40 still wins over the
  // new reading, but the stored reading moves from 61 to 65, so a later withdrawal would not bring
  // back an outdated value.
  mudada.ResumoFicheiro = "bbbb";
  ReporCorrecoes(*guardado, mudada);
  EXPECT_EQ(mudada.Extracao.PontoInflamacao, 40);
  ASSERT_EQ(mudada.Correcoes.size(), 1u);
  EXPECT_TRUE(mudada.Correcoes[0].ARever);
  EXPECT_EQ(mudada.Correcoes[0].Lido, Json(65));
  EXPECT_EQ(DescreverCorrecoes(mudada)[0],
            "ponto de inflamação corrigido: 40 °C (lido: 65 °C), por Ana Sousa, 2026-12-19 "
            "22:30 — a rever: a ficha mudou depois da correção");

  // A assinalada continua assim até o utilizador a rever, mesmo que a ficha fique igual.
  mudada.ResumoFicheiro = "bbbb";
  Produto outra_vez = Lida(nova);
  outra_vez.ResumoFicheiro = "bbbb";
  // Both summaries are now equal, so a comparison alone would find nothing to review; the mark has
  // to be carried over from the stored correction.
  ReporCorrecoes(mudada, outra_vez);
  EXPECT_TRUE(outra_vez.Correcoes[0].ARever);
  // Writing the same 40 again counts as the review: the value stays and the mark goes.
  auto revista = Corrigir(outra_vez, {Escrito(CampoCorrigivel::kPontoInflamacao, "40")}, kAna);
  ASSERT_TRUE(revista);
  EXPECT_FALSE(revista->Correcoes[0].ARever);
}

// A correção guarda-se na linha do produto e relê-se igual; uma sessão de antes
// (sem as chaves) lê-se sem correções; um valor sem a forma do campo não entra.
TEST(Correcao, JSON) {
  fds::Extracao e;
  e.NomeComercial = "Diluente Alfa";
  e.FrasesH = {"H319"};
  auto p = Corrigir(Lida(e), {Escrito(CampoCorrigivel::kFrasesH, "H319, H400")}, kAna);
  ASSERT_TRUE(p);
  const Json j = *p;
  // The full object is compared, so a correction that needs no review must not write any key about
  // it. The value and the reading take the shape of their field, here lists of codes.
  EXPECT_EQ(j["correcoes"],
            Json::parse(R"([{"campo":"frasesH","valor":["H319","H400"],"lido":["H319"],)"
                        R"("autor":"Ana Sousa","data":"2026-12-19 22:30"}])"));
  EXPECT_EQ(j["resumoFicheiro"], "aaaa");
  const Produto relido = j.get<Produto>();
  // Compared as JSON, which covers every field that is saved without needing equality on Produto.
  EXPECT_EQ(Json(relido), j);

  Json antiga = j;
  antiga.erase("correcoes");
  antiga.erase("resumoFicheiro");
  EXPECT_TRUE(antiga.get<Produto>().Correcoes.empty());

  Json errada = j;
  // H400 alone is a valid code, but this field holds a list, so text is refused when loading.
  errada["correcoes"][0]["valor"] = "H400";
  EXPECT_THROW(errada.get<Produto>(), ErroDeCampo);
  // Starts again from the good copy, so the unknown field name is the only fault in this second
  // case.
  errada = j;
  errada["correcoes"][0]["campo"] = "quantidade";
  EXPECT_THROW(errada.get<Produto>(), ErroDeCampo);
}

}  // namespace
}  // namespace kaldro::avaliacao
