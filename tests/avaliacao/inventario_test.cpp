/*
 * Checks the spreadsheet sheets built from a calculated assessment, comparing rows cell by cell
 * with expected ones. Products are made in memory and then follow one of two paths: hand-written
 * item results are attached to a bare assessment, so only the presentation is tested, or the
 * products go through Avaliar, so the sheet and the calculation are tested together. The bare
 * assessment holds pointers to the products, so each test keeps its product vector alive and
 * unchanged while the sheets are built. Further tests cover the marks that depend on row numbers,
 * namely filters, header rows and highlights, including after the logo pushes the content down
 * three rows.
 */
#include "avaliacao/inventario.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "avaliacao/produtos_relevantes.h"
#include "classify/obrigacoes.h"
#include "comum/recursos.h"

namespace kaldro::avaliacao {
namespace {

using xlsxw::Celula;
using xlsxw::LinhaFolha;
using xlsxw::Vazia;

// Builds a text cell that owns its string. Text, number and Vazia are different kinds of cell, so
// T("") and Vazia{} do not compare equal, and the expected rows below rely on that difference.
Celula T(std::string_view s) { return std::string(s); }

// Starts from a product that is an FDS and is included, with seveso as the caller chooses. Tests
// then change one field at a time to see its effect. It sets no quantity and no category, so a
// test that runs Avaliar on it has to add them.
Produto ProdutoFDS(std::string ficheiro, std::string nome, bool seveso) {
  Produto p;
  p.Extracao.Ficheiro = std::move(ficheiro);
  p.Extracao.NomeComercial = std::move(nome);
  p.Extracao.TipoDocumento = fds::TipoDeDocumento::kFDS;
  p.Extracao.TipoMotivo = "título de FDS";
  p.Classificacao.EhSeveso = seveso;
  p.Unidade = "ton";
  p.Incluir = true;
  return p;
}

// The limits and the two flags are given separately and nothing here ties them together. A test
// can mark 9.875 t as exceeding a limit of 5000 t and so see whether the sheet copies the flag or
// works it out again. The order of the flags is lower limit, then upper.
classify::ItemResultado Item(std::string nome, double ton, double qinf, double qsup, bool inf,
                             bool sup) {
  classify::ItemResultado i;
  i.Nome = std::move(nome);
  i.QuantidadeTon = ton;
  i.QInfAplicavel = qinf;
  i.QSupAplicavel = qsup;
  i.ExcedeInf = inf;
  i.ExcedeSup = sup;
  return i;
}

// A avaliação destes produtos sem nenhum item: cada teste dá os números do
// cálculo aos que participam, para ver a folha mostrá-los.
AvaliacaoCalculada SemItens(const std::vector<Produto>& produtos) {
  AvaliacaoCalculada a;
  // The loop variable must be a reference: the next line stores its address, and the address of a
  // copy would dangle at the end of each pass.
  for (const Produto& p : produtos) {
    // Entries keep the order of the products, which lets tests fill Produtos[0] for the first
    // product. Item stays unset until a test assigns it, which is how a product outside the
    // calculation looks.
    a.Produtos.push_back({.Linha = &p});
  }
  return a;
}

// Wraps a result as the calculated item, leaving the first member at its default value because
// these tests set only the result.
ItemCalculado Calculado(classify::ItemResultado resultado) { return {{}, std::move(resultado)}; }

// Both ends of a range move by n rows, each on its own: with n = 3, "A1x:B2" keeps "A1x" as it is
// malformed, while "B2" becomes "B5". Text without exactly one colon comes back unchanged. A
// negative n moves up, so AA10:AB20 with -5 gives AA5:AB15.
TEST(DeslocaRef, Casos) {
  struct Caso {
    std::string ref;
    std::int64_t n;
    std::string esperado;
  };
  const Caso casos[] = {
      {"A1:D7", 3, "A4:D10"},
      {"AA10:AB20", -5, "AA5:AB15"},
      {"A1:D", 3, "A4:D"},  // ponta sem número de linha fica igual
      {"1:2", 3, "4:5"},
      {"a1:b2", 3, "a1:b2"},  // só maiúsculas contam como letras de coluna
      {"A1x:B2", 3, "A1x:B5"},
      {"A1", 3, "A1"},
      {"A1:B2:C3", 3, "A1:B2:C3"},
      {"", 3, ""},
      {":", 3, ":"},
  };
  for (const Caso& caso : casos) {
    EXPECT_EQ(DeslocaRef(caso.ref, caso.n), caso.esperado) << caso.ref;
  }
}

// Seven products go in and five get a row. The one that is not Seveso and the one that is not an
// FDS are left out, while the two excluded by the user stay visible with zeros.
TEST(FolhaInventario, LinhasDosProdutosRelevantesEFecho) {
  Produto completo = ProdutoFDS("acetona.pdf", "Acetona", true);
  completo.Extracao.CASProduto = "67-64-1";
  completo.Extracao.FrasesH = {"H225", "H319"};
  completo.Extracao.ClassesPerigo = {"Flam. Liq. 2", "Eye Irrit. 2"};
  completo.Extracao.EstadoFisico = "Líquido";
  completo.Extracao.PontoEbulicao = 56;
  completo.Extracao.PontoInflamacao = -20;
  completo.Extracao.Densidade = 0.79;
  completo.DensidadeManual = 0.8;  // prevalece sobre a extraída
  completo.Extracao.MencaoSeveso = "Diretiva 2012/18/UE";
  completo.Extracao.Avisos = {"aviso 1", "aviso 2"};
  // Only active assignments reach the sheet. H2 must be missing both from the categories, "P5c,
  // E2", and from the reasons, "P5c: H225 | E2: H411 [manual]".
  completo.Classificacao.Atribuicoes = {
      {.Codigo = "P5c", .Grupo = "P", .Motivo = "H225", .Ativa = true},
      {.Codigo = "H2", .Grupo = "H", .Motivo = "não ativa", .Ativa = false},
      {.Codigo = "E2", .Grupo = "E", .Motivo = "H411 [manual]", .Ativa = true},
  };
  // The same rule holds for the part 2 entries: 18 is inactive, so the cell shows only entry 34
  // with its name and reason.
  completo.Classificacao.Parte2 = {
      {.Numero = "18", .Nome = "Gases liquefeitos", .Motivo = "CAS", .Ativa = false},
      {.Numero = "34", .Nome = "Produtos petrolíferos", .Motivo = "nome", .Ativa = true},
  };
  completo.TipoArmazenagem = "Tanque";
  // The quantity and unit are shown as entered, while the tonnes come from the item. 12.5 m3 at a
  // density of 0.8 would be 10 t, but the item says 9.875, so a sheet that converted by itself
  // would fail the comparison.
  completo.Quantidade = 12.5;
  completo.Unidade = "m3";
  completo.Notas = "nota do utilizador";

  Produto sem_fisicos = ProdutoFDS("b.pdf", "Produto B", true);
  Produto densidade_manual_zero = ProdutoFDS("c.pdf", "Produto C", true);
  // A manual density of zero counts as not given, so the extracted 1.2 must appear. A check for
  // mere presence would show 0 instead.
  densidade_manual_zero.DensidadeManual = 0;
  densidade_manual_zero.Extracao.Densidade = 1.2;
  Produto nao_seveso = ProdutoFDS("d.pdf", "Produto D", false);
  Produto outro = ProdutoFDS("e.pdf", "Produto E", true);
  // This product is still marked as Seveso, so only its document type keeps it out of the sheet.
  outro.Extracao.TipoDocumento = fds::TipoDeDocumento::kOutro;
  Produto excluido = ProdutoFDS("f.pdf", "Acetona", true);  // mesmo nome, outra ficha
  excluido.Incluir = false;
  Produto sem_item = ProdutoFDS("g.pdf", "Sem item", true);
  sem_item.Incluir = false;

  // The vector holds copies, so every change to the products above has to come before this line.
  const std::vector<Produto> produtos = {
      completo, sem_fisicos, densidade_manual_zero, nao_seveso, outro, excluido, sem_item};
  AvaliacaoCalculada avaliacao = SemItens(produtos);
  // Os que participam são a, b e c.
  avaliacao.Produtos[0].Item = Calculado(Item("Acetona", 9.875, 5000, 50000, true, false));
  avaliacao.Produtos[1].Item = Calculado(Item("Produto B", 0, 0, 0, false, false));
  // Indices 3 to 6 get no item. Of those, only the two excluded products appear in the sheet, as
  // rows 4 and 5.
  avaliacao.Produtos[2].Item = Calculado(Item("Produto C", 1, 2, 3, false, false));

  const auto folha = FolhaInventario(avaliacao, "apoio@exemplo.pt");

  EXPECT_EQ(folha.Nome, "Inventário");
  EXPECT_EQ(folha.AutoFiltro, "");
  EXPECT_TRUE(folha.Logo.empty());
  // One header, five products and three closing rows: a blank one at index 6 and two lines of text
  // at 7 and 8. The assertion stops the test here if rows are missing, since the checks below
  // index them directly.
  ASSERT_EQ(folha.Linhas.size(), 1u + 5u + 3u);
  const LinhaFolha cabecalho = {T("Produto"),
                                T("Categorias Seveso"),
                                T("Entrada parte 2"),
                                T("Quantidade"),
                                T("Unidade"),
                                T("Quantidade (ton)"),
                                T("Q limiar inferior (t)"),
                                T("Q limiar superior (t)"),
                                T("Excede inferior"),
                                T("Excede superior"),
                                T("Conta no cálculo"),
                                T("CAS"),
                                T("Ficheiro"),
                                T("Estado físico"),
                                T("Tipo de armazenagem"),
                                T("Frases H (secção 2)"),
                                T("Classes de perigo"),
                                T("Motivo da classificação"),
                                T("Ponto ebulição (°C)"),
                                T("Ponto inflamação (°C)"),
                                T("Densidade (g/cm³)"),
                                T("Menção Seveso (secção 15)"),
                                T("Notas/justificação"),
                                T("Avisos"),
                                T("Correções à leitura")};
  EXPECT_EQ(folha.Linhas[0], cabecalho);

  // The 25 cells follow the header order. Lists are joined with a comma, and reasons and warnings
  // with " | ". The last cell is empty text and not Vazia.
  const LinhaFolha esperada_completo = {T("Acetona"),
                                        T("P5c, E2"),
                                        T("34 — Produtos petrolíferos (nome)"),
                                        Celula{12.5},
                                        T("m3"),
                                        Celula{9.875},
                                        Celula{5000.0},
                                        Celula{50000.0},
                                        T("Sim"),
                                        T("Não"),
                                        T("Sim"),
                                        T("67-64-1"),
                                        T("acetona.pdf"),
                                        T("Líquido"),
                                        T("Tanque"),
                                        T("H225, H319"),
                                        T("Flam. Liq. 2, Eye Irrit. 2"),
                                        T("P5c: H225 | E2: H411 [manual]"),
                                        Celula{56.0},
                                        Celula{-20.0},
                                        Celula{0.8},
                                        T("Diretiva 2012/18/UE"),
                                        T("nota do utilizador"),
                                        T("aviso 1 | aviso 2"),
                                        T("")};
  EXPECT_EQ(folha.Linhas[1], esperada_completo);

  // Sem dados físicos: as três células ficam vazias e as seguintes mantêm a coluna.
  const LinhaFolha& b = folha.Linhas[2];
  // Guards the indexing of columns 18 to 20 below and shows that missing physical data leaves
  // empty cells instead of shortening the row.
  ASSERT_EQ(b.size(), 25u);
  EXPECT_EQ(b[18], Celula{Vazia{}});
  EXPECT_EQ(b[19], Celula{Vazia{}});
  EXPECT_EQ(b[20], Celula{Vazia{}});
  EXPECT_EQ(b[4], T("ton"));
  EXPECT_EQ(folha.Linhas[3][20], Celula{1.2}) << "densidade manual 0 usa a extraída";

  EXPECT_EQ(folha.Linhas[3][5], Celula{1.0});
  // As fichas fora do cálculo mostram os seus próprios números, zero, mesmo a
  // que tem o nome comercial de uma incluída.
  for (std::size_t linha : {4u, 5u}) {
    const LinhaFolha& g = folha.Linhas[linha];
    EXPECT_EQ(g[12], T(linha == 4 ? "f.pdf" : "g.pdf"));
    // The slice is half-open, so it covers columns 5 to 10: tonnes, both limits, both exceeded
    // flags and the column that says whether the product counts.
    EXPECT_EQ((LinhaFolha{g.begin() + 5, g.begin() + 11}),
              (LinhaFolha{Celula{0.0}, Celula{0.0}, Celula{0.0}, T("Não"), T("Não"),
                          T("Não — excluído pelo utilizador")}));
  }

  EXPECT_EQ(folha.Linhas[6], LinhaFolha{});
  EXPECT_EQ(folha.Linhas[7],
            LinhaFolha{T("Gerado por KALDRO — Avaliação de abrangência DL 150/2015 (Seveso III)")});
  EXPECT_EQ(folha.Linhas[8], LinhaFolha{T("Saber mais informações: apoio@exemplo.pt")});
}

// Duas fichas com o mesmo nome de ficheiro (um pedido pode trazê-las) mostram
// cada uma a sua tonelagem; emparelhadas pelo nome, a segunda mostrava a da primeira.
TEST(FolhaInventario, MesmoFicheiroEmDuasLinhas) {
  Produto primeira = ProdutoFDS("igual.pdf", "Tóxico", true);
  primeira.Classificacao.Atribuicoes = {teste::CategoriaDoAnexo("H2")};
  primeira.Quantidade = 20;
  // The copy shares file name, trade name and category, so the quantity is the only thing that
  // tells the two rows apart.
  Produto segunda = primeira;
  segunda.Quantidade = 40;
  const std::vector<Produto> produtos = {primeira, segunda};

  const auto folha = FolhaInventario(Avaliar(produtos), "e");
  ASSERT_GE(folha.Linhas.size(), 3u);
  EXPECT_EQ(folha.Linhas[1][5], Celula{20.0});
  EXPECT_EQ(folha.Linhas[2][5], Celula{40.0});
}

// A coluna «Conta no cálculo» diz por que razão uma linha mostra 0 t e «Não»,
// tirada da avaliação dos próprios produtos.
TEST(FolhaInventario, ContaNoCalculoDizPorQue) {
  // With a lower limit of 50 t, 2 % is 1 t. The calls with 10 t are therefore well above it, and
  // those with 0.5 t fall within it.
  auto seveso = [](std::string ficheiro, double toneladas) {
    Produto p = ProdutoFDS(std::move(ficheiro), "P", true);
    p.Classificacao.Atribuicoes = {teste::CategoriaDoAnexo("H2")};  // 50 / 200 t
    p.Quantidade = toneladas;
    return p;
  };
  Produto conta = seveso("conta.pdf", 10);
  Produto desmarcado = seveso("desmarcado.pdf", 10);
  desmarcado.Incluir = false;
  Produto nota3 = seveso("nota3.pdf", 0.5);
  // Exclusion under note 3 needs both a quantity within the 2 % and this request. The next product
  // has the same 0.5 t without the request, and it counts.
  nota3.ExcluirNota3 = true;
  Produto elegivel = seveso("elegivel.pdf", 0.5);  // elegível, mas não pedida a exclusão
  Produto sem_categoria = seveso("sem_categoria.pdf", 10);
  // Only the code changes; the assignment itself stays in the list. Having an assignment is thus
  // not enough to count when its code is not a known category.
  sem_categoria.Classificacao.Atribuicoes[0].Codigo = "X9";
  const std::vector<Produto> produtos = {conta, desmarcado, nota3, elegivel, sem_categoria};
  const auto avaliacao = Avaliar(produtos);

  struct Caso {
    std::size_t indice;
    // An empty optional means that the product counts, and the sheet then shows "Sim". Otherwise
    // the cell is "Não — " followed by the reason.
    std::optional<std::string> razao;
  };
  const Caso casos[] = {{0, std::nullopt},
                        {1, "excluído pelo utilizador"},
                        {2, "nota 3 (2 %)"},
                        {3, std::nullopt},
                        {4, "sem categoria ativa"}};
  const auto folha = FolhaInventario(avaliacao, "e");
  for (const Caso& caso : casos) {
    SCOPED_TRACE(produtos[caso.indice].Extracao.Ficheiro);
    EXPECT_EQ(RazaoDeNaoContar(avaliacao.Produtos[caso.indice]), caso.razao);
    // Row 0 is the header, so product i is in row i + 1. This holds because all five products are
    // Seveso FDS and none is dropped from the sheet, not even the unticked one.
    EXPECT_EQ(folha.Linhas.at(caso.indice + 1)[10],
              T(caso.razao ? "Não — " + *caso.razao : std::string("Sim")));
  }

  // As linhas que o inventário não mostra também têm a sua razão.
  Produto por_ler = ProdutoFDS("por_ler.pdf", "", false);  // sem texto, sem classificação
  // This product is also not Seveso, yet the expected reason is the failed reading, so that reason
  // has to be tested before the classification.
  por_ler.Extracao.FalhaLeitura = "OCR falhou";
  Produto outro = seveso("outro.pdf", 10);
  outro.Extracao.TipoDocumento = fds::TipoDeDocumento::kOutro;
  Produto nao_seveso = seveso("nao.pdf", 10);
  nao_seveso.Classificacao.EhSeveso = false;
  const std::vector<Produto> fora = {por_ler, outro, nao_seveso};
  const auto avaliacao_fora = Avaliar(fora);
  EXPECT_EQ(RazaoDeNaoContar(avaliacao_fora.Produtos[0]), "ficha por ler");
  EXPECT_EQ(RazaoDeNaoContar(avaliacao_fora.Produtos[1]), "não é uma FDS");
  EXPECT_EQ(RazaoDeNaoContar(avaliacao_fora.Produtos[2]), "não é Seveso");
}

// Índice da primeira linha cuja primeira célula é `rotulo`.
std::size_t Procurar(const std::vector<LinhaFolha>& linhas, std::string_view rotulo) {
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    // Blank rows are skipped before the first cell is read. A row that starts with Vazia never
    // matches, because the comparison is with a text cell.
    if (!linhas[i].empty() && linhas[i][0] == T(rotulo)) {
      return i;
    }
  }
  // The failure is recorded without stopping the test, and the index returned is one past the last
  // row.
  ADD_FAILURE() << "sem linha " << rotulo;
  return linhas.size();
}

// Os locais de cada produto do Inventário, com o que a avaliação decidiu; um
// produto de um só local mostra a quantidade do produto, e sem locais não há
// folha. H2: 50 t, 2 % = 1 t.
TEST(FolhaLocais, UmaLinhaPorLocal) {
  Produto repartido = teste::ProdutoH2("Repartido", 0);
  // Each location has name, quantity, unit, storage type, exclusion request and justification. The
  // first has no unit and comes out in ton; the second has no name and is called "local 2" after
  // its position. 2000 kg is 2 t, above the 1 t limit, so its request is refused, while 500 kg is
  // 0.5 t and is excluded.
  repartido.Locais = {{"Tanque T-2", 40, "", "Reservatório", false, ""},
                      {"", 2000, "kg", "", true, "longe"},
                      {"Cave", 500, "kg", "", true, "bacia"}};
  Produto um = teste::ProdutoH2("Um local", 7, "kg");
  um.TipoArmazenagem = "Armazém";
  // With a single location only its name is used. The quantity, unit and storage type come from
  // the product, so 7 kg in "Armazém" must win over 999 ton and "ignorado", giving 0.007 t.
  um.Locais = {{"Armazém B", 999, "ton", "ignorado", false, ""}};
  // Only the trade name changes in this copy, so its rows still show "Repartido.pdf" as the file.
  Produto fora = repartido;
  fora.Extracao.NomeComercial = "Fora";
  fora.Incluir = false;
  fora.Locais.pop_back();
  const std::vector<Produto> produtos = {repartido, um, fora, teste::ProdutoH2("Sem locais", 3)};
  const auto folha = FolhaLocais(Avaliar(produtos));
  ASSERT_TRUE(folha);
  // For the product outside the calculation, the tonnes and the 2 % cell are Vazia because nothing
  // was calculated. The request is still shown, with a note that the product does not take part.
  const std::vector<LinhaFolha> esperadas = {
      {T("Repartido"), T("Tanque T-2"), T("Reservatório"), 40.0, T("ton"), 40.0, T("Não"), T("Não"),
       T(""), T("Repartido.pdf")},
      {T("Repartido"), T("local 2"), T(""), 2000.0, T("kg"), 2.0, T("Não"),
       T("Pedida, mas acima dos 2 %"), T("longe"), T("Repartido.pdf")},
      {T("Repartido"), T("Cave"), T(""), 500.0, T("kg"), 0.5, T("Sim"), T("Sim"), T("bacia"),
       T("Repartido.pdf")},
      {T("Um local"), T("Armazém B"), T("Armazém"), 7.0, T("kg"), 0.007, T("Sim"), T("Não"), T(""),
       T("Um local.pdf")},
      {T("Fora"), T("Tanque T-2"), T("Reservatório"), 40.0, T("ton"), Vazia{}, Vazia{}, T("Não"),
       T(""), T("Repartido.pdf")},
      {T("Fora"), T("local 2"), T(""), 2000.0, T("kg"), Vazia{}, Vazia{},
       T("Pedida (produto fora do cálculo)"), T("longe"), T("Repartido.pdf")},
  };
  ASSERT_EQ(folha->Linhas.size(), esperadas.size() + 1);
  for (std::size_t i = 0; i < esperadas.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(folha->Linhas[i + 1], esperadas[i]);
  }
  // Ten columns end at J. The header plus three, one and two location rows end at row 7; the
  // product without locations adds none.
  EXPECT_EQ(folha->AutoFiltro, "A1:J7");

  // No Inventário, o repartido mostra o total de todos os locais em toneladas.
  const xlsxw::Folha inventario = FolhaInventario(Avaliar(produtos), "a@b.pt");
  // The two totals differ on purpose of the rule: 40 + 2 + 0.5 = 42.5 t is everything on site,
  // while the tonnes that count are 42, without the 0.5 t excluded under note 3.
  EXPECT_EQ(inventario.Linhas[1][3], Celula{42.5});
  EXPECT_EQ(inventario.Linhas[1][4], T("ton (3 locais, folha «Locais»)"));
  EXPECT_EQ(inventario.Linhas[1][5], Celula{42.0});

  const std::vector<Produto> sem = {teste::ProdutoH2("Sem locais", 3)};
  EXPECT_FALSE(FolhaLocais(Avaliar(sem)));
}

TEST(FolhaResumo, BlocosPelaOrdem) {
  const std::vector<Produto> produtos = {ProdutoFDS("a.pdf", "Acetona", true)};
  AvaliacaoCalculada r = SemItens(produtos);
  r.Nivel = "Não abrangido";
  r.Obrigacoes = classify::Obrigacoes(r.Nivel);
  // The last column of this table is "Sim" from a sum of exactly 1. The 0.999 in the second row
  // checks that a value just below is not rounded up to it.
  r.Somas = {
      {"Saúde (H1–H3)", 1.0, 0.2}, {"Físicos (P1–P8)", 0.5, 0.999}, {"Ambiente (E1–E2)", 0, 0}};
  r.DiretosInf = {"A", "B"};
  // Os avisos da montagem não entram no livro.
  r.AvisosDaMontagem = {"Acetona: aviso"};
  r.NotasDoCalculo = {"nota 1"};
  classify::ItemResultado item = Item("Acetona", 2, 5000, 50000, false, false);
  item.Origem = "Parte 1";
  // Groups without a fraction must show 0 in the detail row. The six cells are the three lower
  // fractions followed by the three upper ones, so these values give 0, 0.0004, 0 and then 0.5,
  // 0.00004, 0.
  item.FracoesInf = {{"P", 0.0004}};
  item.FracoesSup = {{"P", 0.00004}, {"H", 0.5}};
  item.Regra2pc = true;
  item.Avisos = {"x", "y"};
  r.Produtos[0].Item = Calculado(item);

  const Identificacao estabelecimento{.Nome = "Armazém Central",
                                      .Operador = "Químicos do Sorraia, Lda.",
                                      .Concelho = "Coruche",
                                      .NIPC = "503000000"};
  const auto folha = FolhaResumo(r, "apoio@exemplo.pt", "2025-03-07 14:05", estabelecimento);
  EXPECT_EQ(folha.Nome, "Resumo");
  const auto& l = folha.Linhas;
  // Motivos was left empty, so the sheet prints the sentence about no limit being exceeded, even
  // though this data has a sum of 1 and direct exceedances: the text follows the list of reasons
  // and not the figures.
  const std::vector<LinhaFolha> inicio = {
      {T("KALDRO — Avaliação de abrangência — DL 150/2015 (Seveso III)")},
      {T("Data"), T("2025-03-07 14:05")},
      {T("Saber mais informações"), T("apoio@exemplo.pt")},
      {},
      {T("Estabelecimento")},
      {T("Designação"), T("Armazém Central")},
      {T("Operador"), T("Químicos do Sorraia, Lda.")},
      {T("NIPC"), T("503000000")},
      {T("Morada"), T("")},  // por preencher: em branco
      {T("Concelho"), T("Coruche")},
      {T("Pessoa de contacto"), T("")},
      {T("Correio eletrónico"), T("")},
      {T("Telefone"), T("")},
      {},
      {T("NÍVEL DE ENQUADRAMENTO"), T("Não abrangido")},
      {},
      {T("Motivos")},
      {Vazia{}, T("Nenhum limiar excedido e regra da adição < 1 em todos os grupos.")},
      {},
      {T("Regra da adição (nota 4 do Anexo I)")},
      {T("Grupo de perigo"), T("Σ q/Q (limiar inferior)"), T("Σ q/Q (limiar superior)"),
       T("Abrangido se ≥ 1")},
      {T("Saúde (H1–H3)"), Celula{1.0}, Celula{0.2}, T("Sim")},  // soma igual a 1 conta
      {T("Físicos (P1–P8)"), Celula{0.5}, Celula{0.999}, T("Não")},
      {T("Ambiente (E1–E2)"), Celula{0.0}, Celula{0.0}, T("Não")},
      {},
      {T("Excedências diretas")},
      {T("Limiar superior"), T("")},
      {T("Limiar inferior"), T("A, B")},
      {},
      {T("Obrigações do operador")},
  };
  ASSERT_GE(l.size(), inicio.size());
  for (std::size_t i = 0; i < inicio.size(); ++i) {
    EXPECT_EQ(l[i], inicio[i]) << "linha " << i + 1;
  }

  // The position is searched for because the number of obligation rows before it depends on the
  // level.
  const std::size_t notas = Procurar(l, "Notas");
  EXPECT_EQ(l[notas - 1], LinhaFolha{});
  EXPECT_EQ(l[notas + 1], (LinhaFolha{Vazia{}, T("nota 1")}));
  EXPECT_EQ(l[notas + 2], LinhaFolha{});
  EXPECT_EQ(l[notas + 3], LinhaFolha{T("Detalhe por produto")});
  // Fixes the end of the sheet: after the notes title come one note, a blank row, the detail
  // title, its header and one product. A warning from the assembly slipped in here would change
  // the count.
  ASSERT_EQ(l.size(), notas + 6);
  EXPECT_EQ(l[notas + 4].size(), 15u);
  EXPECT_EQ(l[notas + 4][13], T("≤2% do limiar (nota 3)"));
  const LinhaFolha detalhe = {T("Acetona"),    Celula{2.0}, T("Parte 1"), Celula{5000.0},
                              Celula{50000.0}, T("Não"),    T("Não"),     Celula{0.0},
                              Celula{0.0004},  Celula{0.0}, Celula{0.5},  Celula{0.00004},
                              Celula{0.0},     T("Sim"),    T("x | y")};
  EXPECT_EQ(l[notas + 5], detalhe);
}

TEST(FolhaResumo, ObrigacoesComUmaLinhaDeGrupoPorMudancaDeGrupo) {
  AvaliacaoCalculada r;
  r.Nivel = "Nível superior";
  r.Obrigacoes = classify::Obrigacoes(r.Nivel);
  r.Motivos = {"motivo 1", "motivo 2"};
  const auto folha = FolhaResumo(r, "e", "d", {});
  const auto& l = folha.Linhas;
  const std::size_t motivos = Procurar(l, "Motivos");
  EXPECT_EQ(l[motivos + 1], (LinhaFolha{Vazia{}, T("motivo 1")}));
  EXPECT_EQ(l[motivos + 2], (LinhaFolha{Vazia{}, T("motivo 2")}));
  EXPECT_EQ(l[motivos + 3], LinhaFolha{});

  const auto obrigacoes = classify::Obrigacoes("Nível superior");
  std::vector<LinhaFolha> esperadas;
  // Starts empty so that the first obligation always opens a group, provided its group has a name.
  // A new group row appears only when the name differs from the previous one.
  std::string grupo;
  std::size_t linhas_de_grupo = 0;
  for (const auto& o : obrigacoes) {
    if (o.Grupo != grupo) {
      esperadas.push_back({T(o.Grupo)});
      grupo = o.Grupo;
      ++linhas_de_grupo;
    }
    esperadas.push_back({Vazia{}, T(o.Texto)});
  }
  // These two assertions keep the test meaningful. With a single group, or with one obligation per
  // group, a sheet that wrote the group once or on every row would also pass.
  ASSERT_GT(linhas_de_grupo, 1u);
  ASSERT_LT(linhas_de_grupo, obrigacoes.size()) << "há grupos com várias obrigações";
  const std::size_t inicio = Procurar(l, "Obrigações do operador") + 1;
  // Must come before the slice below, since forming iterators past the end of the rows is
  // undefined behaviour.
  ASSERT_LE(inicio + esperadas.size(), l.size());
  EXPECT_EQ((std::vector<LinhaFolha>{l.begin() + inicio, l.begin() + inicio + esperadas.size()}),
            esperadas);
  EXPECT_EQ(l[inicio + esperadas.size()], LinhaFolha{});
}

// As marcas da apresentação apontam para as linhas e colunas certas, também
// depois de o logótipo descer tudo três linhas: os cabeçalhos são as linhas de
// títulos de tabela, os realces caem nas colunas "Excede…" e "Abrangido…".
TEST(Folhas, ApresentacaoNasLinhasEColunasCertas) {
  const std::vector<Produto> produtos = {ProdutoFDS("a.pdf", "Acetona", true)};
  AvaliacaoCalculada r = SemItens(produtos);
  r.Nivel = "Nível inferior";
  r.Obrigacoes = classify::Obrigacoes(r.Nivel);
  r.Somas = {{"Saúde (H1–H3)", 1.0, 0.2}};
  r.Produtos[0].Item = Calculado(Item("Acetona", 2, 5000, 50000, false, false));
  for (bool logo : {false, true}) {
    SCOPED_TRACE(logo ? "com logótipo" : "sem logótipo");
    // The elements of an initializer list are const, so the loop takes each sheet by value; that
    // copy can then be replaced by the version with the logo.
    for (xlsxw::Folha folha :
         {FolhaInventario(r, "e"), FolhaResumo(r, "e", "d", {}), FolhaDocumentos(produtos)}) {
      SCOPED_TRACE(folha.Nome);
      if (logo) {
        folha = ComLogoExcel(folha);
      }
      ASSERT_TRUE(folha.Formato);
      const xlsxw::Apresentacao& f = *folha.Formato;
      EXPECT_TRUE(f.Paisagem);
      ASSERT_FALSE(f.LinhasCabecalho.empty());
      // Header rows are numbered from 1, as in the spreadsheet, hence the c - 1. Requiring four
      // cells tells a table header from the titles and label rows, which have one or two.
      for (std::int64_t c : f.LinhasCabecalho) {
        const LinhaFolha& linha = folha.Linhas.at(static_cast<std::size_t>(c - 1));
        EXPECT_GE(linha.size(), 4u) << "linha " << c;
      }
      // In the other sheets the frozen rows end at the single header, row 1 or row 4 with the
      // logo. The summary has several tables further down, so the rule does not apply to it.
      if (folha.Nome != "Resumo") {
        EXPECT_EQ(f.LinhasFixas, f.LinhasCabecalho[0]);
      }
      for (const xlsxw::RealceColuna& realce : f.Realces) {
        const LinhaFolha* cabecalho = nullptr;
        for (std::int64_t c : f.LinhasCabecalho) {
          const LinhaFolha& linha = folha.Linhas[static_cast<std::size_t>(c - 1)];
          // Highlight columns are numbered from 0 and apply to the whole sheet, so one column can
          // cross several tables. In the summary, the sums header has 4 cells and the detail
          // header 15; a header too short for the column is skipped.
          if (realce.Coluna < static_cast<std::int64_t>(linha.size())) {
            const auto& titulo =
                std::get<std::string>(linha[static_cast<std::size_t>(realce.Coluna)]);
            // Column 3 of the summary is "Abrangido se ≥ 1" in the sums table but a limit in the
            // product detail, which is why titles other than the exceeded ones are accepted here.
            EXPECT_TRUE(titulo.starts_with("Excede") || titulo.starts_with("Abrangido") ||
                        titulo.starts_with("Q ") || titulo.starts_with("Σ"))
                << titulo;
            cabecalho = &linha;
          }
        }
        // Without this check, a highlight beyond the width of every header would pass unnoticed,
        // because the loop above would have compared nothing.
        ASSERT_NE(cabecalho, nullptr) << realce.Coluna;
      }
      for (std::int64_t t : f.LinhasTitulo) {
        EXPECT_FALSE(folha.Linhas.at(static_cast<std::size_t>(t - 1)).empty()) << "linha " << t;
      }
    }
  }
  // As colunas de excedência do Inventário são as dos títulos "Excede".
  const auto inventario = FolhaInventario(r, "e");
  for (const auto& realce : inventario.Formato->Realces) {
    EXPECT_TRUE(std::get<std::string>(inventario.Linhas[0][static_cast<std::size_t>(realce.Coluna)])
                    .starts_with("Excede"));
  }
}

TEST(FolhaPedidos, UmaLinhaPorFichaAPedir) {
  // With nothing to request there is no sheet at all, rather than one with only a header.
  EXPECT_EQ(FolhaPedidos({}), std::nullopt);
  // Several reasons for the same document share one cell, joined with "; ". The revision date
  // arrives as 2008-05-14 and is shown as 14/05/2008, and an empty supplier name is replaced by a
  // fixed text.
  const std::vector<PedidoAoFornecedor> pedidos = {
      {"Química Exemplo, Lda.",
       {{"a.pdf",
         "Acetona",
         "1.2",
         "2008-05-14",
         {{RazaoDePedido::kAntiga, "revista há mais de 3 anos (14/05/2008)"},
          {RazaoDePedido::kAnteriorCLP, "anterior ao CLP"}}}}},
      {"", {{"b.pdf", "", "", "", {{RazaoDePedido::kSemDataRevisao, "sem data de revisão"}}}}},
  };
  const std::optional<xlsxw::Folha> folha = FolhaPedidos(pedidos);
  ASSERT_TRUE(folha);
  EXPECT_EQ(folha->Nome, "Pedidos de FDS");
  EXPECT_EQ(folha->AutoFiltro, "A1:F3");
  const std::vector<LinhaFolha> esperadas = {
      {T("Fornecedor"), T("Documento"), T("Nome comercial"), T("Versão"), T("Data de revisão"),
       T("Porque pedir de novo")},
      {T("Química Exemplo, Lda."), T("a.pdf"), T("Acetona"), T("1.2"), T("14/05/2008"),
       T("revista há mais de 3 anos (14/05/2008); anterior ao CLP")},
      {T("(não identificado na ficha)"), T("b.pdf"), T(""), T(""), T(""), T("sem data de revisão")},
  };
  EXPECT_EQ(folha->Linhas, esperadas);
}

TEST(FolhaDocumentos, TodosOsProdutosComFiltroQueDesceComOLogo) {
  Produto fds = ProdutoFDS("a.pdf", "Acetona", true);
  Produto outro = ProdutoFDS("b.pdf", "Fatura", false);
  outro.Extracao.TipoDocumento = fds::TipoDeDocumento::kOutro;
  outro.Extracao.TipoMotivo = "sem secções";
  // Left at the default document type, which the sheet shows as "Outro". Its trade name is set but
  // must not appear, since the last four columns are filled only for an FDS.
  Produto falhado;
  falhado.Extracao.Ficheiro = "c.pdf";
  falhado.Extracao.NomeComercial = "c";

  fds.Extracao.DataRevisao = "2021-03-02";
  fds.Extracao.Versao = "4.1";
  fds.Extracao.Fornecedor = "Química Exemplo, Lda.";
  const auto folha = FolhaDocumentos({fds, outro, falhado});
  EXPECT_EQ(folha.Nome, "Documentos");
  EXPECT_EQ(folha.AutoFiltro, "A1:G4");
  const std::vector<LinhaFolha> esperadas = {
      {T("Documento"), T("Tipo de documento"), T("Indícios"), T("Nome comercial (se FDS)"),
       T("Data de revisão"), T("Versão"), T("Fornecedor")},
      {T("a.pdf"), T("FDS"), T("título de FDS"), T("Acetona"), T("02/03/2021"), T("4.1"),
       T("Química Exemplo, Lda.")},
      {T("b.pdf"), T("Outro"), T("sem secções"), Vazia{}, Vazia{}, Vazia{}, Vazia{}},
      {T("c.pdf"), T("Outro"), T(""), Vazia{}, Vazia{}, Vazia{}, Vazia{}},
  };
  EXPECT_EQ(folha.Linhas, esperadas);

  const auto com_logo = ComLogoExcel(folha);
  // The filter moves with the table: three rows are added above it, so A1:G4 becomes A4:G7 and
  // still starts at the header.
  EXPECT_EQ(com_logo.AutoFiltro, "A4:G7");
  ASSERT_EQ(com_logo.Linhas.size(), 7u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(com_logo.Linhas[i].empty());
  }
  EXPECT_EQ(com_logo.Linhas[3], esperadas[0]);
  // Compares addresses and not contents: the sheet must refer to the same logo bytes instead of
  // carrying its own copy.
  EXPECT_EQ(com_logo.Logo.data(), LogoExcel().data());
  EXPECT_EQ(com_logo.Logo.size(), LogoExcel().size());
  EXPECT_EQ(com_logo.LogoLargPx, 250);
  EXPECT_EQ(com_logo.LogoAltPx, 41);

  // Sem filtro, fica sem filtro.
  EXPECT_EQ(ComLogoExcel(xlsxw::Folha{.Nome = "x"}).AutoFiltro, "");
}

}  // namespace
}  // namespace kaldro::avaliacao
