/*
 * Tests the import of a stock list in its two stages. The preview reads the list, matches its rows
 * with products by CAS and then by normalised name, and separates what can be applied from rows
 * that disagree and products without a row. The second stage writes quantities into the saved
 * session of a folder, all of them or none. Both stages work on the product list built by Pasta,
 * and the numeric indexes in the tests follow its order: 0 is acetona.pdf, 1 is metanol-a.pdf, 4
 * is gasoleo.pdf. The second stage needs a saved session, which the fixture creates before each of
 * its tests.
 */
#include "avaliacao/importacao.h"

#include <gtest/gtest.h>

#include "apoio/pasta_temporaria.h"
#include "avaliacao/sessao.h"
#include "comum/numeros.h"

namespace kaldro::avaliacao {
namespace {

// Sets no quantity, so products start at 0 and not indicated, which the session tests rely on.
Produto Ficha(std::string ficheiro, std::string nome, std::string cas = "") {
  Produto p;
  p.Extracao.Ficheiro = std::move(ficheiro);
  p.Extracao.NomeComercial = std::move(nome);
  p.Extracao.CASProduto = std::move(cas);
  p.Extracao.TipoDocumento = fds::TipoDeDocumento::kFDS;
  p.Incluir = true;
  p.Unidade = "ton";
  return p;
}

// The entries collide on purpose: two products share the CAS 67-56-1, two names differ only in
// case, and one name has a double space. Adding or moving an entry shifts the indexes used below
// and in the tests.
std::vector<Produto> Pasta() {
  std::vector<Produto> p = {
      Ficha("acetona.pdf", "Acetona Técnica", "67-64-1"),
      Ficha("metanol-a.pdf", "Metanol Puro", "67-56-1"),
      Ficha("metanol-b.pdf", "Metanol Industrial", "67-56-1"),
      Ficha("lixivia.pdf", "Lixívia  Industrial 15 %"),
      Ficha("gasoleo.pdf", "Gasóleo"),
      Ficha("gasoleo-2.pdf", "GASÓLEO"),
      Ficha("sem-nome.pdf", "sem-nome"),
      Ficha("fatura.pdf", "Tinta Azul"),
  };
  // Um componente único identifica a mistura pelo seu CAS.
  p[3].Extracao.Componentes.push_back(fds::Componente{.Nome = "hipoclorito", .CAS = "7681-52-9"});
  // Without this flag and the document type set on the next line, the rows "sem-nome" and "Tinta
  // Azul" would match these two products by name.
  p[6].Extracao.NomeComercialDoFicheiro = true;
  p[7].Extracao.TipoDocumento = fds::TipoDeDocumento::kOutro;
  return p;
}

// No column mapping is passed, so the columns have to be worked out from the titles in the list.
std::expected<PrevisaoImportacao, Erro> Prever(std::string_view csv) {
  return PreverImportacao(Pasta(), "lista.csv", csv, "", std::nullopt);
}

TEST(Corresponder, CASPrimeiroDepoisNomeNormalizado) {
  struct Caso {
    std::string linha;  // nome;CAS
    std::string ficheiro;
    std::string por;
    std::string duvida;
  };
  // Names match regardless of case, accents and repeated spaces, but must match in full: "Metanol"
  // is neither "Metanol Puro" nor "Metanol Industrial", so that row stays in doubt. When the name
  // only settles a tie between products with the same CAS, the match still counts as made by CAS.
  const Caso casos[] = {
      {"qualquer nome;67-64-1", "acetona.pdf", "cas", ""},
      {"Acetona Técnica;", "acetona.pdf", "nome", ""},
      {"  acetona   TECNICA ;", "acetona.pdf", "nome", ""},
      {"lixivia industrial 15 %;", "lixivia.pdf", "nome", ""},
      {"outro nome;7681-52-9", "lixivia.pdf", "cas", ""},
      // O CAS manda, mesmo quando o nome é o de outro produto.
      {"Acetona Técnica;7681-52-9", "lixivia.pdf", "cas", ""},
      // Um CAS que nenhum produto tem deixa o nome decidir.
      {"Acetona Técnica;7732-18-5", "acetona.pdf", "nome", ""},
      // Dois produtos com o mesmo CAS: o nome desfaz a dúvida, ou a linha fica sem produto.
      {"METANOL INDUSTRIAL;67-56-1", "metanol-b.pdf", "cas", ""},
      {"Metanol;67-56-1", "", "",
       "o CAS 67-56-1 é de 2 produtos («Metanol Puro» (metanol-a.pdf), «Metanol Industrial» "
       "(metanol-b.pdf)) e o nome não diz qual"},
      {"gasóleo;", "", "",
       "o nome é de 2 produtos («Gasóleo» (gasoleo.pdf), «GASÓLEO» (gasoleo-2.pdf))"},
      // Nem o nome tirado do ficheiro nem um documento que não é FDS servem.
      {"sem-nome;", "", "", ""},
      {"Tinta Azul;", "", "", ""},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.linha);
    // The case text fills the first two columns; the quantity cell carries its own unit, so no
    // unit column is needed.
    auto p = Prever("Produto;CAS;Qtd\n" + caso.linha + ";1 kg\n");
    ASSERT_TRUE(p) << p.error().mensagem;
    ASSERT_EQ(p->linhas.size(), 1u);
    const LinhaImportada& l = p->linhas[0];
    EXPECT_EQ(l.ficheiro, caso.ficheiro);
    // The preview writes a row without a match as a JSON null, not as an empty string.
    EXPECT_EQ(Json(*p)["linhas"][0]["por"], caso.por.empty() ? Json(nullptr) : Json(caso.por));
    EXPECT_EQ(l.duvida, caso.duvida);
  }
}

TEST(Corresponder, SomasDesacordosEProdutosSemLinha) {
  auto p = Prever(
      "Produto;CAS;Qtd;Un;Local;Armazenagem\n"
      "Acetona;67-64-1;1.200;kg;Armazém B;contentor/tambor\n"
      "Acetona;67-64-1;300;kg;Armazém C;Contentor/Tambor\n"
      "Lixívia Industrial 15 %;;2;t;Tanque;\n"
      "Lixívia Industrial 15 %;;500;l;Armazém;\n"
      "Metanol Puro;;;kg;Armazém;\n"
      "Papel;;3;kg;;\n");
  ASSERT_TRUE(p) << p.error().mensagem;
  ASSERT_EQ(p->aplicar.size(), 1u);
  const QuantidadeImportada& a = p->aplicar[0];
  EXPECT_EQ(a.ficheiro, "acetona.pdf");
  // The point in "1.200" separates thousands: 1200 kg + 300 kg = 1500 kg.
  EXPECT_EQ(a.quantidade, 1500);
  EXPECT_EQ(a.unidade, "kg");
  // The two rows spell the type with different case; they count as the same type, and the result
  // has the capitalised spelling.
  EXPECT_EQ(a.tipo_armazenagem, "Contentor/Tambor");
  ASSERT_EQ(a.locais.size(), 2u);
  EXPECT_EQ(a.locais[1].local, "Armazém C");
  EXPECT_EQ(a.locais[1].quantidade, 300);

  ASSERT_EQ(p->desacordos.size(), 2u);
  // Disagreements come in product order, not list order: metanol-a.pdf precedes lixivia.pdf
  // although its row is further down.
  EXPECT_EQ(p->desacordos[0].ficheiro, "metanol-a.pdf");
  EXPECT_EQ(p->desacordos[0].razao, "a linha 6 não tem uma quantidade que se use");
  EXPECT_EQ(p->desacordos[1].ficheiro, "lixivia.pdf");
  EXPECT_EQ(p->desacordos[1].linhas, (std::vector<std::size_t>{4, 5}));
  // The "t" in the list is read as ton. Litres and tonnes are not added together, so neither row
  // is applied.
  EXPECT_EQ(p->desacordos[1].razao,
            "unidades diferentes (l, ton): a soma não se faz sem converter");

  EXPECT_FALSE(p->linhas.back().produto);  // «Papel»: nenhum produto
  std::vector<std::string> sem_linha;
  // Products whose rows ended in a disagreement did have a row, so metanol-a.pdf and lixivia.pdf
  // are absent from this list.
  for (const ProdutoSemLinha& s : p->sem_linha) {
    sem_linha.push_back(s.ficheiro);
  }
  // O documento que não é FDS não conta como produto por importar.
  EXPECT_EQ(sem_linha, (std::vector<std::string>{"metanol-b.pdf", "gasoleo.pdf", "gasoleo-2.pdf",
                                                 "sem-nome.pdf"}));
}

// A ficha e a sua cópia digitalizada (sem nome lido, o mesmo CAS) servem à
// mesma linha: a linha fica ambígua com as duas, e a escolha de quem importa
// põe-lhe a quantidade; a outra fica sem linha.
TEST(Corresponder, LinhaAmbiguaEscolhida) {
  std::vector<Produto> produtos = {Ficha("acetona.pdf", "Acetona Técnica", "67-64-1"),
                                   Ficha("acetona-scan.pdf", "acetona-scan", "67-64-1")};
  produtos[1].Extracao.NomeComercialDoFicheiro = true;
  const std::string csv = "Produto;CAS;Qtd\nAcetona;67-64-1;1.200 kg\n";
  // Repeats the same preview with only the choices changing. Each choice maps a line number of the
  // list to a file name.
  auto prever = [&](const EscolhasDeLinhas& escolhas) {
    return PreverImportacao(produtos, "lista.csv", csv, "", std::nullopt, escolhas);
  };
  auto ambigua = prever({});
  ASSERT_TRUE(ambigua) << ambigua.error().mensagem;
  EXPECT_EQ(Json(*ambigua)["linhas"][0]["candidatos"],
            Json::parse(R"([{"ficheiro":"acetona.pdf","nomeComercial":"Acetona Técnica"},)"
                        R"({"ficheiro":"acetona-scan.pdf","nomeComercial":"acetona-scan"}])"));
  EXPECT_TRUE(ambigua->aplicar.empty());
  EXPECT_EQ(ambigua->sem_linha.size(), 2u);

  auto escolhida = prever({{2, "acetona-scan.pdf"}});
  ASSERT_TRUE(escolhida) << escolhida.error().mensagem;
  const Json linha = Json(*escolhida)["linhas"][0];
  EXPECT_EQ(linha["ficheiro"], "acetona-scan.pdf");
  EXPECT_EQ(linha["por"], "escolha");
  // Choosing clears the doubt, but both candidates stay listed on the row.
  EXPECT_FALSE(linha.contains("duvida"));
  EXPECT_EQ(linha["candidatos"].size(), 2u);
  ASSERT_EQ(escolhida->aplicar.size(), 1u);
  EXPECT_EQ(escolhida->aplicar[0].ficheiro, "acetona-scan.pdf");
  EXPECT_EQ(escolhida->aplicar[0].quantidade, 1200);
  ASSERT_EQ(escolhida->sem_linha.size(), 1u);
  EXPECT_EQ(escolhida->sem_linha[0].ficheiro, "acetona.pdf");

  // Within this test the local name hides the Erro type used elsewhere in the file.
  struct Erro {
    EscolhasDeLinhas escolhas;
    std::string mensagem;
  };
  const Erro erros[] = {
      {{{2, "outra.pdf"}},
       "a escolha da linha 2 não serve: «outra.pdf» não é uma das fichas que a linha pode ser"},
      {{{9, "acetona.pdf"}}, "a escolha da linha 9 não serve: a lista não tem essa linha"},
  };
  for (const Erro& e : erros) {
    SCOPED_TRACE(e.mensagem);
    auto p = prever(e.escolhas);
    ASSERT_FALSE(p);
    EXPECT_EQ(p.error().mensagem, e.mensagem);
  }
  // Uma linha que só serve a um produto não se escolhe.
  auto unica = PreverImportacao(Pasta(), "lista.csv", "Produto;CAS;Qtd\nAcetona;67-64-1;1 kg\n", "",
                                std::nullopt, {{2, "acetona.pdf"}});
  ASSERT_FALSE(unica);
  EXPECT_EQ(unica.error().mensagem,
            "a escolha da linha 2 não serve: a linha não tem várias fichas por onde escolher");
}

TEST(PreverImportacao, SemTitulosDevolveAAmostraEOMapeamentoCorrigeOs) {
  const std::string csv = "x;y\nAcetona Técnica;12\n";
  auto sem = Prever(csv);
  ASSERT_TRUE(sem);
  // Titles that are not recognised are not an error: the preview succeeds with no mapping and no
  // rows, and still returns the sample.
  EXPECT_FALSE(sem->mapeamento);
  EXPECT_TRUE(sem->linhas.empty());
  // The sample includes the title row at index 0, so the data row is at 1.
  EXPECT_EQ(sem->amostra[1], (std::vector<std::string>{"Acetona Técnica", "12"}));

  // Columns are counted from 0, while cabecalho = 1 marks "x;y" as the titles, leaving a single
  // data row.
  auto com = PreverImportacao(Pasta(), "lista.csv", csv, "",
                              existencias::Mapeamento{.cabecalho = 1, .nome = 0, .quantidade = 1});
  ASSERT_TRUE(com);
  EXPECT_FALSE(com->mapeamento_proposto);
  ASSERT_EQ(com->linhas.size(), 1u);
  EXPECT_EQ(com->linhas[0].ficheiro, "acetona.pdf");
  // The cell "12" has no unit and no unit column is mapped. The row is still matched to its
  // product and carries the problem with it.
  EXPECT_EQ(com->linhas[0].lida.problema, "sem unidade");

  auto errado = PreverImportacao(Pasta(), "lista.csv", csv, "",
                                 existencias::Mapeamento{.cabecalho = 1, .quantidade = 1});
  ASSERT_FALSE(errado);
  EXPECT_EQ(errado.error().mensagem,
            "o mapeamento das colunas não serve: falta indicar a coluna do nome do produto ou do "
            "CAS");
}

TEST(PreverImportacao, FicheiroQueNaoSeLe) {
  // The .xlsx name makes the content be read as a workbook, which this text is not. Only the start
  // of the message is compared, as the detail after it is not fixed here.
  auto p = PreverImportacao(Pasta(), "lista.xlsx", "isto não é um livro", "", std::nullopt);
  ASSERT_FALSE(p);
  EXPECT_EQ(p.error().tipo, Erro::Tipo::kInvalido);
  EXPECT_TRUE(p.error().mensagem.starts_with("a lista não se lê: não é um livro XLSX: "))
      << p.error().mensagem;
}

class AplicarImportacaoTest : public testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so no test runs without its session.
  void SetUp() override { ASSERT_TRUE(guardarSessao(pasta_, Pasta(), FormaLista::kLista)); }
  // Must stay declared before pasta_: members are initialised in declaration order and pasta_
  // takes its path from this one.
  teste::PastaTemporaria temporaria_;
  std::string pasta_ = temporaria_.caminho().string();
};

TEST_F(AplicarImportacaoTest, PoeAsQuantidadesNaSessao) {
  auto r = AplicarImportacao(
      {pasta_, {{"acetona.pdf", 1500, "kg", "Contentor/Tambor"}, {"gasoleo.pdf", 0, "ton", ""}}});
  ASSERT_TRUE(r) << r.error().mensagem;
  ASSERT_EQ(r->size(), 2u);
  auto sessao = carregarSessao(pasta_);
  ASSERT_TRUE(sessao);
  EXPECT_EQ((*sessao)[0].Quantidade, 1500);
  EXPECT_EQ((*sessao)[0].Unidade, "kg");
  EXPECT_EQ((*sessao)[0].TipoArmazenagem, "Contentor/Tambor");
  // Um 0 importado é uma quantidade indicada, não uma por indicar.
  EXPECT_TRUE((*sessao)[4].QuantidadeIndicada);
  // metanol-a.pdf was not in the import, so its 0 still means that no quantity was given.
  EXPECT_EQ((*sessao)[1].Quantidade, 0);
  EXPECT_FALSE((*sessao)[1].QuantidadeIndicada);
  EXPECT_TRUE((*sessao)[0].Locais.empty());
}

TEST_F(AplicarImportacaoTest, LocaisNomeadosPassamASerOsDoProduto) {
  auto sessao = carregarSessao(pasta_);
  ASSERT_TRUE(sessao);
  (*sessao)[4].Locais = {{.Nome = "Tanque T-2", .Excluir2pc = true, .Justificacao = "bacia"},
                         {.Nome = "Tanque velho"}};
  ASSERT_TRUE(guardarSessao(pasta_, *sessao, FormaLista::kLista));
  // The total equals the sum of its two locations, 40 + 25 = 65 ton.
  QuantidadeAAplicar q{"gasoleo.pdf", 65, "ton", ""};
  q.locais = {{.Nome = "Tanque T-1", .Quantidade = 40, .Unidade = "ton"},
              {.Nome = "Tanque T-2", .Quantidade = 25, .Unidade = "ton"}};
  ASSERT_TRUE(AplicarImportacao({pasta_, {q}}));
  sessao = carregarSessao(pasta_);
  ASSERT_TRUE(sessao);
  const Produto& p = (*sessao)[4];
  ASSERT_EQ(p.Locais.size(), 2u);
  EXPECT_TRUE(ContaPorLocais(p));
  EXPECT_EQ(p.Locais[0].Quantidade, 40);
  EXPECT_FALSE(p.Locais[0].Excluir2pc);
  // A exclusão decidida para o T-2 fica; o tanque que a lista já não tem sai.
  EXPECT_TRUE(p.Locais[1].Excluir2pc);
  // T-2 was at index 0 before the import and is now at 1, so its exclusion and justification
  // follow the location's name, not its position.
  EXPECT_EQ(p.Locais[1].Justificacao, "bacia");
}

TEST_F(AplicarImportacaoTest, TudoOuNada) {
  struct Caso {
    QuantidadeAAplicar q;
    std::string mensagem;
  };
  // The faulty item is always the second one, hence aplicar[1] in each message. The last two cases
  // fall on either side of the accepted range: -1 kg is below 0, and 2e7 ton is above 10 000 000
  // t.
  const Caso casos[] = {
      {{"outro.pdf", 1, "kg", ""},
       "aplicar[1]: a sessão da pasta não tem o ficheiro \"outro.pdf\""},
      {{"gasoleo.pdf", 1, "cx", ""}, "aplicar[1]: unidade desconhecida \"cx\""},
      {{"gasoleo.pdf", 1, "kg", "Cisterna"},
       "aplicar[1]: tipo de armazenagem desconhecido \"Cisterna\""},
      {{"gasoleo.pdf", -1, "kg", ""},
       "aplicar[1]: quantidade fora do intervalo (de 0 a " + InteiroPT(10'000'000) + " t)"},
      {{"gasoleo.pdf", 2e7, "ton", ""},
       "aplicar[1]: quantidade fora do intervalo (de 0 a " + InteiroPT(10'000'000) + " t)"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.mensagem);
    auto r = AplicarImportacao({pasta_, {{"acetona.pdf", 5, "kg", ""}, caso.q}});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), Erro::Invalido(caso.mensagem));
    auto sessao = carregarSessao(pasta_);
    ASSERT_TRUE(sessao);
    // The first item was valid on its own, yet acetona.pdf keeps 0 instead of 5: one bad item
    // stops the whole import.
    EXPECT_EQ((*sessao)[0].Quantidade, 0);
  }
}

// With no saved session there are no products to receive quantities, so the import is refused with
// a message saying what to do first.
TEST(AplicarImportacao, SemSessao) {
  teste::PastaTemporaria pasta;
  auto r = AplicarImportacao({pasta.caminho().string(), {{"a.pdf", 1, "kg", ""}}});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), Erro::Invalido("Ainda não há produtos guardados nesta pasta: analise as "
                                      "fichas e calcule antes de importar a lista"));
}

}  // namespace
}  // namespace kaldro::avaliacao
