/*
 * Runs lists of products through Avaliar and checks which lines count, with what quantity, the
 * resulting sums and level, what leaves the evaluation incomplete, and the exact wording of the
 * notes. The products that count are of category H2, with thresholds of 50 t and 200 t, so an
 * expected sum is tonnes divided by one of them. The larger tests are tables of cases run in a
 * loop, with SCOPED_TRACE naming the one that failed. The evaluation points back at the input
 * lines, so the product vector has to outlive it.
 */
#include "avaliacao/avaliacao_calculada.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "avaliacao/produtos_relevantes.h"

namespace kaldro::avaliacao {
namespace {

using teste::ProdutoH2;

// Cada linha fica com o item feito dela, também quando outra linha tem o mesmo
// nome e o mesmo ficheiro: as somas e a quantidade de cada uma são as suas.
TEST(Avaliar, CadaLinhaComOSeuItem) {
  // The two lines that count share a name but not a quantity, so an item matched by name would
  // show 20 where 40 belongs.
  Produto primeiro = ProdutoH2("Tóxico", 20);
  Produto excluido = ProdutoH2("Tóxico", 500);
  // Counted by mistake, these 500 t would pass the upper threshold on their own (500 / 200 = 2.5)
  // and change the level checked below.
  excluido.Incluir = false;
  Produto irrelevante = ProdutoH2("Água", 900);
  // Ticked, but not Seveso: this line is left out by its classification, not by the user.
  irrelevante.Classificacao.EhSeveso = false;
  Produto segundo = ProdutoH2("Tóxico", 40);
  const std::vector<Produto> produtos = {primeiro, excluido, irrelevante, segundo};

  const AvaliacaoCalculada a = Avaliar(produtos);
  ASSERT_EQ(a.Produtos.size(), produtos.size());
  for (std::size_t i = 0; i < produtos.size(); ++i) {
    // Compares addresses, not contents: the evaluation has to refer to the caller's own lines, in
    // the same order.
    EXPECT_EQ(a.Produtos[i].Linha, &produtos[i]) << i;
  }
  // Lines left out keep their place in the list and just have no item, so the indexes still match
  // the input.
  EXPECT_FALSE(a.Produtos[1].Item);
  EXPECT_FALSE(a.Produtos[2].Item);
  ASSERT_TRUE(a.Produtos[0].Item);
  ASSERT_TRUE(a.Produtos[3].Item);
  EXPECT_EQ(a.Produtos[0].Item->Entrada.QuantidadeTon, 20);
  EXPECT_EQ(a.Produtos[0].Item->Resultado.QuantidadeTon, 20);
  EXPECT_EQ(a.Produtos[3].Item->Entrada.QuantidadeTon, 40);
  EXPECT_EQ(a.Produtos[3].Item->Resultado.QuantidadeTon, 40);
  // The fraction is this line's own, 40 / 50 = 0.8, not that of the 60 t both lines add up to.
  EXPECT_DOUBLE_EQ(a.Produtos[3].Item->Resultado.FracoesInf.at("H"), 40.0 / 50);

  // H2 tem limiares de 50 t e 200 t: 60 t somam 1,2 no inferior.
  ASSERT_EQ(a.Somas.size(), 3u);
  // The H group is the first of the three sums.
  EXPECT_DOUBLE_EQ(a.Somas[0].Inf, 60.0 / 50);
  // 60 / 200 = 0.3 stays under 1, so the level stops at the lower one.
  EXPECT_DOUBLE_EQ(a.Somas[0].Sup, 60.0 / 200);
  EXPECT_EQ(a.Nivel, classify::kNivelInferior);
  // Neither 20 t nor 40 t reaches 50 t alone, so the level comes from the sum and no product is
  // listed as exceeding it directly.
  EXPECT_TRUE(a.DiretosInf.empty());
  ASSERT_FALSE(a.Motivos.empty());
  ASSERT_FALSE(a.Obrigacoes.empty());
  // Compared with the list for that level rather than a fixed number, so editing the obligations
  // does not break this test.
  EXPECT_EQ(a.Obrigacoes.size(), classify::Obrigacoes(classify::kNivelInferior).size());
}

// O resultado mostrado tem um item por produto que participa, pela ordem, e as
// notas com os avisos da montagem à frente das do cálculo.
// Um nível que assenta em quantidades por indicar, numa densidade assumida ou
// numa ficha por ler não é um veredicto. O que falta só pode subir o nível,
// exceto a densidade: um «Nível superior» com quantidades em falta fica completo.
TEST(Avaliar, IncompletaQuandoONivelAssentaNoQueFalta) {
  // A quantity of 0 stands for one not filled in.
  Produto sem_quantidade = ProdutoH2("Sem quantidade", 0);
  Produto em_volume = ProdutoH2("Em volume", 10, "m3");
  // With a density given nothing has to be assumed, so a volume alone does not leave the
  // evaluation incomplete.
  Produto com_densidade = ProdutoH2("Com densidade", 10, "m3");
  com_densidade.Extracao.Densidade = 0.9;
  // Only the file name, the reading error and the tick are set: the failed reading by itself has
  // to make it pending.
  Produto por_ler;
  por_ler.Extracao.Ficheiro = "por_ler.pdf";
  por_ler.Extracao.FalhaLeitura = "PDF danificado";
  por_ler.Incluir = true;
  // An unticked line without a quantity is not pending, as the first case shows.
  Produto desmarcado_sem_quantidade = ProdutoH2("Desmarcado", 0);
  desmarcado_sem_quantidade.Incluir = false;
  const Produto pouco = ProdutoH2("Pouco", 1);
  const Produto muito = ProdutoH2("Muito", 300);  // acima do superior da H2 (200 t)

  struct Caso {
    std::string nome;
    std::vector<Produto> produtos;
    std::string titulo;  // vazio: completa
  };
  // 300 t alone give 300 / 200 = 1.5 at the upper threshold, so missing quantities and unread
  // sheets no longer matter in the fifth case. The assumed density still does in the sixth,
  // because it is the one gap that could bring the level down. The titles also fix the singular
  // and plural forms and the order of the reasons.
  const Caso casos[] = {
      {"tudo preenchido", {pouco, com_densidade, desmarcado_sem_quantidade}, ""},
      {"sem quantidade, verde",
       {pouco, sem_quantidade},
       "Avaliação incompleta: 1 produto Seveso sem quantidade"},
      {"dois sem quantidade e uma ficha por ler",
       {sem_quantidade, sem_quantidade, por_ler},
       "Avaliação incompleta: 2 produtos Seveso sem quantidade, 1 ficha por ler"},
      {"densidade assumida",
       {pouco, em_volume},
       "Avaliação incompleta: 1 produto com a densidade assumida como 1,0"},
      {"nível superior com quantidades em falta", {muito, sem_quantidade, por_ler}, ""},
      {"nível superior com densidade assumida",
       {muito, em_volume},
       "Avaliação incompleta: 1 produto com a densidade assumida como 1,0"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const AvaliacaoCalculada a = Avaliar(caso.produtos);
    // The flag, the title and the text have to agree: a complete evaluation has the flag off and
    // both strings empty.
    EXPECT_EQ(a.Incompleta, !caso.titulo.empty());
    EXPECT_EQ(TituloIncompleta(a), caso.titulo);
    EXPECT_EQ(TextoIncompleta(a).empty(), caso.titulo.empty());
  }

  // One gap of each kind. Only 10 m³ at the assumed 1.0 and 1 t are known, so 11 / 50 = 0.22 and
  // the provisional level is the lowest. The text names products by their name, but the unread
  // sheet by its file.
  const std::vector<Produto> produtos = {sem_quantidade, em_volume, por_ler, pouco};
  const AvaliacaoCalculada a = Avaliar(produtos);
  EXPECT_EQ(a.Nivel, classify::kNaoAbrangido);
  EXPECT_EQ(TextoIncompleta(a),
            "Avaliação incompleta: 1 produto Seveso sem quantidade, 1 produto com a densidade "
            "assumida como 1,0, 1 ficha por ler (sem quantidade: Sem quantidade; densidade "
            "assumida: Em volume; por ler: por_ler.pdf). Com o que é conhecido, o nível seria "
            "«Não abrangido».");
}

// The quantity is optional because a location can be left unfilled.
LocalArmazenagem Local(std::string nome, std::optional<double> quantidade,
                       std::string unidade = "ton", bool excluir = false,
                       std::string justificacao = "") {
  return {std::move(nome), quantidade, std::move(unidade), "", excluir, std::move(justificacao)};
}

// Um produto em vários locais conta com a soma deles, cada um na sua unidade; a
// regra dos 2 % decide-se em cada local contra o limiar do produto (H2: 50 t,
// 2 % = 1 t), e só os locais que ficam somam. Com um só local, a quantidade do
// produto continua a ser a verdade.
TEST(Avaliar, QuantidadesPorLocal) {
  // `regra2pc` says the location is within the 2 %, `excluido` that it was really left out. They
  // differ when nobody asked for the exclusion.
  struct LocalEsperado {
    std::string nome;
    double toneladas;
    bool regra2pc;
    bool excluido;
  };
  struct Caso {
    std::string nome;
    std::vector<LocalArmazenagem> locais;
    bool excluir_produto;
    // The counted quantity leaves out excluded locations and the total keeps them: 60 and 60.5 in
    // the second case.
    double contada;  // a QuantidadeTon do item
    double total;
    std::vector<LocalEsperado> esperados;    // vazio: o resultado não tem locais
    std::vector<std::string> avisos_locais;  // os do item, depois dos do cálculo
    std::optional<std::string> razao;
  };
  const std::string excluido_b =
      "Armazém B: excluído do cálculo ao abrigo da nota 3: 0,5 t ≤ 2 % do limiar inferior "
      "aplicável (50 t) — justificação: bacia própria, longe do tanque";
  // The 1200 kg of the first case are 1.2 t, just over the 1 t limit, so no eligibility notice
  // appears. The 500 kg of the second are within it and leave the sum. In the third, 3 t are over
  // it: the request is refused with a notice and all 13 t count. A location without a name is
  // reported by its position, as "local 1". In the fifth both locations are eligible, but without
  // a request their 0.7 t still count.
  const Caso casos[] = {
      {"soma de unidades diferentes",
       {Local("Tanque T-2", 40), Local("Armazém B", 1200, "kg")},
       false,
       41.2,
       41.2,
       {{"Tanque T-2", 40, false, false}, {"Armazém B", 1.2, false, false}},
       {},
       std::nullopt},
      {"um local dentro dos 2 % excluído com justificação",
       {Local("Tanque T-2", 60),
        Local("Armazém B", 500, "kg", true, "bacia própria, longe do tanque")},
       false,
       60,
       60.5,
       {{"Tanque T-2", 60, false, false}, {"Armazém B", 0.5, true, true}},
       {excluido_b},
       std::nullopt},
      {"exclusão pedida acima dos 2 % ignorada",
       {Local("Tanque T-2", 10), Local("Armazém B", 3, "ton", true)},
       false,
       13,
       13,
       {{"Tanque T-2", 10, false, false}, {"Armazém B", 3, false, false}},
       {"Armazém B: exclusão pela nota 3 ignorada: 3 t excede 2 % do limiar inferior aplicável "
        "(50 t)"},
       std::nullopt},
      // 1,6 t no total passa dos 2 % (1 t); cada local, não. A exclusão do
      // produto inteiro, pedida ao lado, não conta num produto repartido.
      {"todos os locais excluídos, cada um dentro dos 2 %",
       {Local("", 0.8, "ton", true, "armário corta-fogo"), Local("Cave", 800, "kg", true)},
       true,
       0,
       1.6,
       {{"local 1", 0.8, true, true}, {"Cave", 0.8, true, true}},
       {"local 1: excluído do cálculo ao abrigo da nota 3: 0,8 t ≤ 2 % do limiar inferior "
        "aplicável (50 t) — justificação: armário corta-fogo",
        "Cave: excluído do cálculo ao abrigo da nota 3: 0,8 t ≤ 2 % do limiar inferior "
        "aplicável (50 t) — sem justificação registada (indicar por que razão a localização "
        "não pode desencadear um acidente grave noutro local)"},
       "nota 3 (2 %) em todos os locais"},
      {"elegível sem pedido: assinala-se no local",
       {Local("Tanque T-2", 0.4), Local("Armazém B", 0.3)},
       false,
       0.7,
       0.7,
       {{"Tanque T-2", 0.4, true, false}, {"Armazém B", 0.3, true, false}},
       {"Tanque T-2: elegível para exclusão pela nota 3 (quantidade ≤ 2 % do limiar inferior) "
        "— assinalar no local, com justificação, se aplicável",
        "Armazém B: elegível para exclusão pela nota 3 (quantidade ≤ 2 % do limiar inferior) "
        "— assinalar no local, com justificação, se aplicável"},
       std::nullopt},
      {"um só local: vale a quantidade do produto",
       {Local("Tanque T-2", 5)},
       false,
       70,
       70,
       {},
       {},
       std::nullopt},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // The product says 70 t in every case. Two or more locations replace that figure with their
    // own sum; only the single location leaves it standing.
    Produto p = ProdutoH2("Tóxico", 70);
    p.Locais = caso.locais;
    p.ExcluirNota3 = caso.excluir_produto;
    const std::vector<Produto> produtos = {p};
    const AvaliacaoCalculada a = Avaliar(produtos);
    // The item exists even when every location is excluded and 0 t count.
    ASSERT_TRUE(a.Produtos[0].Item);
    const classify::ItemResultado& r = a.Produtos[0].Item->Resultado;
    EXPECT_DOUBLE_EQ(a.Produtos[0].Item->Entrada.QuantidadeTon, caso.contada);
    EXPECT_DOUBLE_EQ(r.QuantidadeTon, caso.contada);
    EXPECT_DOUBLE_EQ(QuantidadeTotalTon(a.Produtos[0]), caso.total);
    // Excluded tonnes must not reach the sum either: the second case gives 60 / 50 = 1.2, not 60.5
    // / 50 = 1.21.
    EXPECT_DOUBLE_EQ(a.Somas[0].Inf, caso.contada / 50);
    // Stops here on a mismatch, because the loop below indexes both lists together.
    ASSERT_EQ(r.Locais.size(), caso.esperados.size());
    for (std::size_t i = 0; i < r.Locais.size(); ++i) {
      EXPECT_EQ(r.Locais[i].Nome, caso.esperados[i].nome);
      EXPECT_DOUBLE_EQ(r.Locais[i].QuantidadeTon, caso.esperados[i].toneladas);
      EXPECT_EQ(r.Locais[i].Regra2pc, caso.esperados[i].regra2pc);
      EXPECT_EQ(r.Locais[i].Excluido, caso.esperados[i].excluido);
    }
    if (!caso.esperados.empty()) {
      // Os avisos dos locais; nenhum manda assinalar o produto inteiro.
      EXPECT_EQ(r.Avisos, caso.avisos_locais);
    }
    // A reason appears only when all the locations are out; one excluded among others leaves the
    // product counting.
    EXPECT_EQ(RazaoDeNaoContar(a.Produtos[0]), caso.razao);
    // The [0] is evaluated only when the check fails, and then the list is not empty.
    EXPECT_TRUE(a.AvisosDaMontagem.empty()) << a.AvisosDaMontagem[0];
  }
}

// Um local sem quantidade é um produto por completar; um local em volume sem
// densidade assume-a, com um só aviso por produto.
TEST(Avaliar, LocaisPorCompletar) {
  // The 0 of the product itself is not what is reported here: the notice names the location left
  // unfilled.
  Produto sem = ProdutoH2("Repartido", 0);
  sem.Locais = {Local("Tanque T-2", 40), Local("Armazém B", std::nullopt)};
  Produto volume = ProdutoH2("Em volume", 0);
  // Two units of volume and no density, to see that the product gets one notice and not one per
  // location.
  volume.Locais = {Local("Tanque T-1", 10, "m3"), Local("Tanque T-3", 5000, "l")};
  const std::vector<Produto> produtos = {sem, volume};
  const AvaliacaoCalculada a = Avaliar(produtos);
  // The pending lists carry the product's name, once, without the location.
  EXPECT_EQ(a.Pendencias.SemQuantidade, std::vector<std::string>{"Repartido"});
  EXPECT_EQ(a.Pendencias.DensidadeAssumida, std::vector<std::string>{"Em volume"});
  EXPECT_EQ(a.AvisosDaMontagem,
            (std::vector<std::string>{
                "Repartido (Armazém B): quantidade não preenchida — considerado 0 t no cálculo.",
                "Em volume: densidade em falta — assumida 1,0 (corrigir para cálculo em massa "
                "fiável)"}));
  // 10 m³ and 5000 l are 15 m³, which at the assumed 1.0 make 15 t.
  EXPECT_DOUBLE_EQ(a.Produtos[1].Item->Resultado.QuantidadeTon, 15);
  // 40 + 15 = 55 t pass the lower threshold but not the upper, so what is missing could still
  // raise the level.
  EXPECT_TRUE(a.Incompleta);
}

// The file is set because it is what one sheet uses to refer to another; the commercial name may
// be repeated.
Produto Linha(std::string ficheiro, std::string nome, double toneladas) {
  Produto p = ProdutoH2(std::move(nome), toneladas);
  p.Extracao.Ficheiro = std::move(ficheiro);
  return p;
}

// Takes a copy, as the next two helpers do, so the same sheet can appear undecided in one case and
// decided in another.
Produto MesmaQue(Produto p, std::string ficheiro) {
  p.MesmaExistenciaQue = std::move(ficheiro);
  return p;
}

// Records the opposite decision: this sheet has its own stock and is added to the others.
Produto Propria(Produto p) {
  p.ExistenciaPropria = true;
  return p;
}

Produto Desmarcada(Produto p) {
  p.Incluir = false;
  return p;
}

// Duas fichas da mesma substância: a mesma existência conta uma vez, existências
// diferentes contam ambas, e por decidir contam ambas com um ponto em aberto
// (e a avaliação incompleta, se decidir pode baixar o nível). Uma indicação que
// faria perder uma quantidade é ignorada com uma nota.
TEST(Avaliar, MesmaExistenciaContaUmaVez) {
  // Same name and 30 t each, so the decision matters: one counted gives 30 / 50 = 0.6, two give
  // 1.2 and pass the lower threshold, three give 1.8.
  const Produto a = Linha("a.pdf", "Acetona", 30);
  const Produto b = Linha("b.pdf", "Acetona", 30);
  const Produto c = Linha("c.pdf", "Acetona", 30);
  const std::string por_decidir =
      "Ponto em aberto: «Acetona»: 2 fichas com o mesmo nome comercial (a.pdf, b.pdf) — possível "
      "duplicado: as quantidades somam-se até dizer se são a mesma existência ou existências "
      "diferentes.";
  const std::string b_em_a =
      "«Acetona» (b.pdf): a mesma existência que «Acetona» (a.pdf) — conta uma só vez, com a "
      "quantidade de «Acetona» (a.pdf); a desta (30 t) não é somada.";
  const std::string mesma_que_a = "mesma existência que «Acetona» (a.pdf)";
  // A sheet that does not count needs no quantity: it must not become pending, and its note drops
  // the part about the tonnes not added.
  Produto b_sem_quantidade = MesmaQue(b, "a.pdf");
  b_sem_quantidade.Quantidade = 0;

  struct Caso {
    std::string nome;
    std::vector<Produto> produtos;
    std::vector<std::string> contam;  // "Sim" ou a razão de cada linha
    double soma_h;                    // Σ q/Qinf do grupo H (H2: 50 t)
    std::string titulo;               // vazio: completa
    std::vector<std::string> notas;
  };
  // Undecided sheets all count. With 300 t each the sum is 600 / 50 = 12, but one alone already
  // passes 200 t, so the point stays open without making the evaluation incomplete. A new sheet
  // reopens a group already decided, now with all three. A reference to a file that is gone is
  // ignored and its group is undecided again. In a circle the first sheet counts. A chain is
  // followed through an unticked link, so c.pdf ends at a.pdf. When the sheet referred to does not
  // count, the one referring to it does.
  const Caso casos[] = {
      {"a mesma existência", {a, MesmaQue(b, "a.pdf")}, {"Sim", mesma_que_a}, 0.6, "", {b_em_a}},
      {"existências diferentes", {Propria(a), Propria(b)}, {"Sim", "Sim"}, 1.2, "", {}},
      {"por decidir",
       {a, b},
       {"Sim", "Sim"},
       1.2,
       "Avaliação incompleta: 2 fichas que podem ser a mesma existência",
       {por_decidir}},
      {"por decidir sem poder mudar o nível",
       {Linha("a.pdf", "Acetona", 300), Linha("b.pdf", "Acetona", 300)},
       {"Sim", "Sim"},
       12,
       "",
       {por_decidir}},
      {"uma ficha nova parecida com duas decididas",
       {Propria(a), Propria(b), c},
       {"Sim", "Sim", "Sim"},
       1.8,
       "Avaliação incompleta: 3 fichas que podem ser a mesma existência",
       {"Ponto em aberto: «Acetona»: 3 fichas com o mesmo nome comercial (a.pdf, b.pdf, c.pdf) — "
        "possível duplicado: as quantidades somam-se até dizer se são a mesma existência ou "
        "existências diferentes."}},
      {"a outra já não está na pasta",
       {a, MesmaQue(b, "x.pdf")},
       {"Sim", "Sim"},
       1.2,
       "Avaliação incompleta: 2 fichas que podem ser a mesma existência",
       {"«Acetona» (b.pdf): indicada como a mesma existência que «x.pdf», que já não está na "
        "pasta — a indicação foi ignorada e a sua quantidade conta.",
        por_decidir}},
      {"em círculo",
       {MesmaQue(a, "b.pdf"), MesmaQue(b, "a.pdf")},
       {"Sim", mesma_que_a},
       0.6,
       "",
       {"«Acetona» (a.pdf): as fichas «Acetona» (a.pdf), «Acetona» (b.pdf) indicavam-se como a "
        "mesma existência umas das outras, em círculo — conta a quantidade desta, uma só vez.",
        b_em_a}},
      {"em cadeia, com a do meio desmarcada",
       {a, Desmarcada(MesmaQue(b, "a.pdf")), MesmaQue(c, "b.pdf")},
       {"Sim", "excluído pelo utilizador", mesma_que_a},
       0.6,
       "",
       {"«Acetona» (c.pdf): a mesma existência que «Acetona» (a.pdf) — conta uma só vez, com a "
        "quantidade de «Acetona» (a.pdf); a desta (30 t) não é somada."}},
      {"a outra fora do cálculo",
       {Desmarcada(a), MesmaQue(b, "a.pdf")},
       {"excluído pelo utilizador", "Sim"},
       0.6,
       "",
       {"«Acetona» (b.pdf): indicada como a mesma existência que «Acetona» (a.pdf), que não "
        "entra no cálculo — a sua quantidade conta."}},
      {"sem quantidade na que não conta",
       {a, b_sem_quantidade},
       {"Sim", mesma_que_a},
       0.6,
       "",
       {"«Acetona» (b.pdf): a mesma existência que «Acetona» (a.pdf) — conta uma só vez, com a "
        "quantidade de «Acetona» (a.pdf)."}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // Inside the loop `a` is the evaluation and hides the product of the same name.
    const AvaliacaoCalculada a = Avaliar(caso.produtos);
    std::vector<std::string> contam;
    for (const ProdutoCalculado& p : a.Produtos) {
      // Gives one entry per line, in input order, so the comparison also shows which of the sheets
      // was kept.
      contam.push_back(RazaoDeNaoContar(p).value_or("Sim"));
    }
    EXPECT_EQ(contam, caso.contam);
    EXPECT_DOUBLE_EQ(a.Somas[0].Inf, caso.soma_h);
    EXPECT_EQ(TituloIncompleta(a), caso.titulo);
    EXPECT_EQ(a.NotasDaExistencia, caso.notas);
    // Holds for the last case too, where the sheet without a quantity is covered by the other one.
    EXPECT_TRUE(a.Pendencias.SemQuantidade.empty());
  }

  // As notas da existência seguem os avisos da montagem para a página e o histórico.
  const std::vector<Produto> produtos = {a, MesmaQue(b, "a.pdf"), ProdutoH2("Vazio", 0)};
  const AvaliacaoCalculada avaliacao = Avaliar(produtos);
  const std::vector<std::string> notas = Notas(avaliacao);
  // A minimum, since the notes of the calculation may follow; it also guards the two indexes
  // below.
  ASSERT_GE(notas.size(), 2u);
  EXPECT_EQ(notas[0], "Vazio: quantidade não preenchida — considerado 0 t no cálculo.");
  EXPECT_EQ(notas[1], b_em_a);
  // The link is the address of the line that counts, within the vector passed in.
  EXPECT_EQ(avaliacao.Produtos[1].MesmaExistenciaQue, &produtos[0]);
  // Acetona from a.pdf and the product with 0 t have items; the sheet counted through another has
  // none.
  EXPECT_EQ(ResultadoDe(avaliacao).Itens.size(), 2u);
}

// O relatório imprime cada grupo de possíveis duplicados com a decisão tomada.
TEST(Avaliar, PontoDoPossivelDuplicado) {
  const Produto a = Linha("a.pdf", "Acetona", 30);
  const Produto b = Linha("b.pdf", "Acetona", 30);
  const Produto c = Linha("c.pdf", "Acetona", 30);
  // Only the start is common: an undecided group goes on with a colon and what is left to decide,
  // a decided one ends in a full stop and adds the decision as a detail.
  const std::string grupo_ab =
      "«Acetona»: 2 fichas com o mesmo nome comercial (a.pdf, b.pdf) — possível duplicado";
  struct Caso {
    std::string nome;
    std::vector<Produto> produtos;
    std::string ponto;  // resolução | texto | detalhe
  };
  // In the last case both decisions meet in one group: two sheets count, and the third is tied to
  // the first of them by name and file.
  const Caso casos[] = {
      {"por decidir",
       {a, b},
       "por resolver | " + grupo_ab +
           ": as quantidades somam-se até dizer se são a mesma existência ou existências "
           "diferentes."},
      {"a mesma existência",
       {a, MesmaQue(b, "a.pdf")},
       "confirmado | " + grupo_ab +
           ". | a mesma existência: conta a quantidade de «Acetona» (a.pdf)"},
      {"existências diferentes",
       {Propria(a), Propria(b)},
       "confirmado | " + grupo_ab +
           ". | existências diferentes: contam «Acetona» (a.pdf), «Acetona» (b.pdf)"},
      {"duas diferentes e uma a mesma que outra",
       {Propria(a), Propria(b), MesmaQue(c, "a.pdf")},
       "confirmado | «Acetona»: 3 fichas com o mesmo nome comercial (a.pdf, b.pdf, c.pdf) — "
       "possível duplicado. | existências diferentes: contam «Acetona» (a.pdf), «Acetona» "
       "(b.pdf); «Acetona» (c.pdf) é a mesma existência que «Acetona» (a.pdf)"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const AvaliacaoCalculada avaliacao = Avaliar(caso.produtos);
    std::vector<std::string> pontos;
    for (const PontoEmAberto& p : avaliacao.PontosEmAberto) {
      // Filters by key, because the evaluation can carry open points of other kinds.
      if (p.Chave == "possível duplicado") {
        // The point is filed under the first sheet of the group.
        EXPECT_EQ(p.Ficheiro, "a.pdf");
        // The detail is joined only when there is one, so an undecided point has two parts and a
        // decided one three.
        pontos.push_back(std::string(TextoDaResolucao(p.Estado)) + " | " + p.Texto +
                         (p.Detalhe.empty() ? "" : " | " + p.Detalhe));
      }
    }
    // Comparing the whole list also proves that a group gives a single point, however many sheets
    // it has.
    EXPECT_EQ(pontos, std::vector<std::string>{caso.ponto});
  }
}

// Covers the step from the evaluation to the result: lines without an item disappear, and the two
// lists of notes become one.
TEST(ResultadoDe, ItensDosQueParticipamENotasComOsAvisosAFrente) {
  Produto sem_quantidade = ProdutoH2("Sem quantidade", 0);
  Produto fora = ProdutoH2("Fora", 10);
  fora.Incluir = false;
  // 60 t pass 50 t alone, so unlike two smaller quantities that only do so together, this product
  // is listed by name in DiretosInf.
  Produto excede = ProdutoH2("Excede", 60);
  const std::vector<Produto> produtos = {sem_quantidade, fora, excede};

  const AvaliacaoCalculada a = Avaliar(produtos);
  const std::string aviso =
      "Sem quantidade: quantidade não preenchida — considerado 0 t no cálculo.";
  EXPECT_EQ(a.AvisosDaMontagem, std::vector<std::string>{aviso});
  // Guards the indexes used here and in the joined list further down.
  ASSERT_EQ(a.NotasDoCalculo.size(), 2u);
  EXPECT_TRUE(a.NotasDoCalculo[0].starts_with("Quantidades a considerar")) << a.NotasDoCalculo[0];

  const classify::ResultadoEstabelecimento r = ResultadoDe(a);
  // The unticked line leaves no gap: the third product becomes the second item.
  ASSERT_EQ(r.Itens.size(), 2u);
  EXPECT_EQ(r.Itens[0].Nome, "Sem quantidade");
  EXPECT_EQ(r.Itens[1].Nome, "Excede");
  // The order is part of the check: the notice about the missing quantity comes before both notes
  // of the calculation.
  EXPECT_EQ(r.Notas, (std::vector<std::string>{aviso, a.NotasDoCalculo[0], a.NotasDoCalculo[1]}));
  EXPECT_EQ(r.DiretosInf, std::vector<std::string>{"Excede"});
  EXPECT_EQ(r.Nivel, classify::kNivelInferior);
  // Comparing the JSON checks all the serialised fields of the sums at once.
  EXPECT_EQ(Json(r.Somas), Json(a.Somas));
  EXPECT_EQ(r.Motivos, a.Motivos);
}

// As somas por entrada e categoria chegam ao resultado que a página mostra
// (perdiam-se entre o cálculo e a avaliação, e a tabela nunca aparecia).
TEST(ResultadoDe, SomasDaMesmaCategoria) {
  // Neither 30 t reaches 50 t alone; only the 60 t of the category do, which is what ExcedeInf has
  // to show.
  const std::vector<Produto> produtos = {ProdutoH2("A", 30), ProdutoH2("B", 30)};
  const classify::ResultadoEstabelecimento r = ResultadoDe(Avaliar(produtos));
  ASSERT_EQ(r.Agregados.size(), 1u);
  EXPECT_EQ(r.Agregados[0].Chave, "categoria H2");
  EXPECT_EQ(r.Agregados[0].Produtos, (std::vector<std::string>{"A", "B"}));
  EXPECT_TRUE(r.Agregados[0].ExcedeInf);
  // Read from the JSON, so the test also fails if the sums are lost or renamed when the result is
  // serialised.
  EXPECT_EQ(Json(r)["agregados"][0]["quantidadeTon"], 60);
}

}  // namespace
}  // namespace kaldro::avaliacao
