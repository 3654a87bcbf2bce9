#include "avaliacao/sessao.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "anexo1/anexo1.h"
#include "apoio/pasta_temporaria.h"
#include "avaliacao/itens.h"
#include "comum/nomes_ficheiros.h"
#include "plataforma/ficheiros.h"

namespace kaldro::avaliacao {
namespace {

namespace fs = std::filesystem;

class SessaoTest : public testing::Test {
 protected:
  void Escrever(std::string_view conteudo) {
    ASSERT_TRUE(plataforma::EscreverFicheiroAtomico(CaminhoSessao(pasta_), conteudo));
  }

  teste::PastaTemporaria temporaria_;
  std::string pasta_ = temporaria_.caminho().string();
};

classify::Atribuicao Atrib(std::string codigo, std::string motivo, bool ativa) {
  auto cat = anexo1::CategoriaPorCodigo(codigo);
  return {cat->Codigo, cat->Grupo,        cat->Descricao, cat->QInf,
          cat->QSup,   std::move(motivo), false,          ativa};
}

classify::CandidatoParte2 Cand(std::string numero, bool ativa) {
  classify::CandidatoParte2 c;
  c.Numero = std::move(numero);
  c.Nome = "entrada " + c.Numero;
  c.Motivo = "motivo novo";
  c.Ativa = ativa;
  c.Incerta = !ativa;
  return c;
}

// Produto tal como uma análise nova o devolve.
Produto Fresco(std::string ficheiro) {
  Produto p;
  p.Extracao.Ficheiro = std::move(ficheiro);
  p.Extracao.NomeComercial = "Produto " + p.Extracao.Ficheiro;
  p.Extracao.TipoDocumento = fds::TipoDeDocumento::kFDS;
  p.Incluir = true;
  p.Unidade = "ton";
  p.Classificacao.Atribuicoes = {Atrib("H2", "H331 novo", true), Atrib("P5c", "H225 novo", true)};
  p.Classificacao.Parte2 = {Cand("22", true), Cand("34c", false)};
  p.Classificacao.EhSeveso = true;
  p.Classificacao.Notas = {"nota nova"};
  return p;
}

TEST_F(SessaoTest, GuardarECarregar) {
  Produto p = Fresco("a.pdf");
  p.Quantidade = 12.5;
  p.DensidadeManual = 0.8;
  p.Notas = "<armazém & pátio>";
  p.Erro = "falhou";
  guardarSessao(pasta_, {p, Fresco("b.pdf")});

  auto bytes = plataforma::LerFicheiro(CaminhoSessao(pasta_));
  ASSERT_TRUE(bytes);
  // Indentação de um espaço, sem quebra final, sem escapes HTML (é um ficheiro).
  EXPECT_TRUE(bytes->starts_with("[\n {\n  \"ficheiro\": \"a.pdf\",\n  \"tipoDocumento\": "));
  EXPECT_NE(bytes->back(), '\n');
  EXPECT_NE(bytes->find("\"notas\": \"<armazém & pátio>\""), std::string::npos);
  EXPECT_EQ(fs::status(CaminhoSessao(pasta_)).permissions() & fs::perms::all, fs::perms(0644));

  auto lidos = carregarSessao(pasta_);
  ASSERT_TRUE(lidos) << lidos.error().mensagem;
  ASSERT_EQ(lidos->size(), 2u);
  EXPECT_EQ(Json((*lidos)[0]), Json(p));
  EXPECT_EQ((*lidos)[0].DensidadeManual, 0.8);
  EXPECT_EQ((*lidos)[1].Extracao.Ficheiro, "b.pdf");
}

TEST_F(SessaoTest, ListaVaziaEscritaComoNull) {
  guardarSessao(pasta_, {});
  EXPECT_EQ(plataforma::LerFicheiro(CaminhoSessao(pasta_)).value(), "null");
  auto lidos = carregarSessao(pasta_);
  ASSERT_TRUE(lidos);
  EXPECT_TRUE(lidos->empty());
}

TEST_F(SessaoTest, PastaInvalidaNaoEscreve) {
  guardarSessao(pasta_ + "/nao-existe", {Fresco("a.pdf")});
  EXPECT_FALSE(fs::exists(pasta_ + "/nao-existe"));
  const Caminho ficheiro(pasta_ + "/ficheiro");
  ASSERT_TRUE(plataforma::EscreverFicheiroAtomico(ficheiro, "x"));
  guardarSessao(TextoDoCaminho(ficheiro), {Fresco("a.pdf")});
  EXPECT_EQ(plataforma::LerFicheiro(ficheiro).value(), "x");
  // Pasta vazia não é a pasta de trabalho.
  guardarSessao("", {Fresco("a.pdf")});
  EXPECT_FALSE(fs::exists(kFicheiroSessao));
  EXPECT_FALSE(carregarSessao(""));
}

TEST_F(SessaoTest, CarregarErros) {
  auto r = carregarSessao(pasta_);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().tipo, Erro::Tipo::kAusente);
  EXPECT_EQ(r.error().mensagem, "abrir " + pasta_ + "/kaldro_sessao.json: não encontrado");
  // Uma sessão danificada nunca passa por uma lista sem produtos: o erro diz
  // porquê, com o caminho do campo a partir da lista.
  struct Caso {
    std::string conteudo;
    std::string mensagem;
  };
  const Caso casos[] = {
      {"[{\"ficheiro\": \"a.pdf\", \"incl",
       "JSON incompleto: o texto acaba antes do fim do valor (linha 1, coluna 29)"},
      {"", "EOF"},
      {"[1,2]", "campo \"produtos[0]\": esperado um objeto, recebido um número"},
      {"[null]", "campo \"produtos[0]\": esperado um objeto, recebido null"},
      {"[{}, {}, {}, {\"quantidade\": \"muito\"}]",
       "campo \"produtos[3].quantidade\": esperado um número, recebido um texto"},
      {"[] lixo", "JSON com texto a mais depois do valor (linha 1, coluna 4)"},
      {"null\n{}", "JSON com texto a mais depois do valor (linha 2, coluna 1)"},
      {"{\"ficheiro\": 1}", "JSON: esperado uma lista, recebido um objeto"},
      {"\"texto\"", "JSON: esperado uma lista, recebido um texto"},
      {"5", "JSON: esperado uma lista, recebido um número"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.conteudo);
    Escrever(caso.conteudo);
    auto lido = carregarSessao(pasta_);
    ASSERT_FALSE(lido);
    EXPECT_EQ(lido.error().tipo, Erro::Tipo::kDanificado);
    EXPECT_EQ(lido.error().mensagem, caso.mensagem);
  }
  // Espaços depois da lista não são texto a mais.
  Escrever("[{\"ficheiro\": \"a.pdf\"}]\n\t ");
  ASSERT_TRUE(carregarSessao(pasta_));
}

// Um ficheiro maior do que qualquer sessão escrita pelo KALDRO (esparso: não
// ocupa o disco) é dado como danificado sem ser lido.
TEST_F(SessaoTest, GrandeDemaisDanificada) {
  Escrever("[]");
  fs::resize_file(CaminhoSessao(pasta_), 128ull * 1024 * 1024 + 1);
  auto lido = carregarSessao(pasta_);
  ASSERT_FALSE(lido);
  EXPECT_EQ(lido.error().tipo, Erro::Tipo::kDanificado);
  EXPECT_EQ(lido.error().mensagem,
            "ficheiro grande demais: 134\u00A0217\u00A0729 bytes (máximo 134\u00A0217\u00A0728)");
}

TEST_F(SessaoTest, AplicarSessao) {
  Produto guardado = Fresco("a.pdf");
  guardado.TipoArmazenagem = "Armazém";
  guardado.Quantidade = 0;  // substitui o valor novo, mesmo sendo zero
  guardado.Unidade = "";    // vazia: fica a unidade nova
  guardado.DensidadeManual = 1.1;
  guardado.Incluir = false;
  guardado.ExcluirNota3 = true;
  guardado.Notas = "justificação";
  guardado.Locais = {{"Tanque T-2", 40, "ton", "", false, ""},
                     {"Armazém B", std::nullopt, "kg", "", true, "bacia própria"}};
  guardado.Extracao.NomeComercial = "Nome antigo";
  guardado.Classificacao.Notas = {"nota antiga"};
  guardado.Classificacao.EhSeveso = false;
  guardado.Classificacao.Atribuicoes = {
      Atrib("H2", "motivo antigo", true),
      Atrib("H2", "motivo antigo 2", false),  // o último decide
      Atrib("P2", "H220 antigo", true),       // sem marca: sai
      Atrib("P5a", "H225 [manual]", false),   // fica
      Atrib("P5a", "outra [manual]", true),   // mesmo código já acrescentado: não repete
      Atrib("P5c", "H225 [manual]", false),   // código que a análise propõe: só o ativa
  };
  classify::CandidatoParte2 antigo = Cand("22", false);
  antigo.Motivo = "motivo antigo";
  classify::CandidatoParte2 manual = Cand("18", true);
  manual.Motivo = "[manual] acrescentada pelo utilizador";
  classify::CandidatoParte2 manual_proposto = Cand("34c", true);
  manual_proposto.Motivo = "[manual] acrescentada pelo utilizador";
  guardado.Classificacao.Parte2 = {antigo, Cand("34c", true), Cand("10", true), manual,
                                   manual_proposto};

  Produto outro = Fresco("b.pdf");
  outro.Unidade = "kg";
  outro.Quantidade = 7;
  Produto mais_recente = outro;
  mais_recente.Quantidade = 8;
  guardarSessao(pasta_, {outro, guardado, mais_recente});

  std::vector<Produto> produtos = {Fresco("a.pdf"), Fresco("b.pdf"), Fresco("A.pdf")};
  produtos[0].Quantidade = 99;
  aplicarSessao(pasta_, produtos);

  const Produto& a = produtos[0];
  EXPECT_EQ(a.TipoArmazenagem, "Armazém");
  EXPECT_EQ(a.Quantidade, 0);
  EXPECT_EQ(a.Unidade, "ton");
  EXPECT_EQ(a.DensidadeManual, 1.1);
  EXPECT_FALSE(a.Incluir);
  EXPECT_TRUE(a.ExcluirNota3);
  EXPECT_EQ(a.Notas, "justificação");
  EXPECT_EQ(Json(a.Locais), Json(guardado.Locais));
  // O que a análise nova fez fica.
  EXPECT_EQ(a.Extracao.NomeComercial, "Produto a.pdf");
  EXPECT_EQ(a.Classificacao.Notas, std::vector<std::string>{"nota nova"});
  EXPECT_TRUE(a.Classificacao.EhSeveso);
  std::vector<std::string> atribuicoes;
  for (const classify::Atribuicao& at : a.Classificacao.Atribuicoes) {
    atribuicoes.push_back(at.Codigo + " " + at.Motivo + (at.Ativa ? " ativa" : " inativa"));
  }
  EXPECT_EQ(atribuicoes, (std::vector<std::string>{"H2 H331 novo inativa", "P5c H225 novo inativa",
                                                   "P5a H225 [manual] inativa"}));
  EXPECT_EQ(a.Classificacao.Atribuicoes[2].QInf, 10);  // acrescentada inteira
  // Das entradas guardadas que a análise já não propõe, só a manual volta, inteira.
  ASSERT_EQ(a.Classificacao.Parte2.size(), 3u);
  EXPECT_FALSE(a.Classificacao.Parte2[0].Ativa);
  EXPECT_EQ(a.Classificacao.Parte2[0].Motivo, "motivo novo");
  EXPECT_TRUE(a.Classificacao.Parte2[1].Ativa);
  EXPECT_EQ(a.Classificacao.Parte2[1].Motivo, "motivo novo");
  EXPECT_EQ(Json(a.Classificacao.Parte2[2]), Json(manual));

  EXPECT_EQ(produtos[1].Quantidade, 8);  // o último guardado com o mesmo nome ganha
  EXPECT_EQ(produtos[1].Unidade, "kg");
  // Nome noutra caixa: primeiro uso, valores de partida.
  EXPECT_EQ(Json(produtos[2]), Json(Fresco("A.pdf")));
}

// A decisão sobre fichas parecidas é do utilizador: volta numa nova análise, e
// só as linhas decididas têm as chaves no ficheiro.
TEST_F(SessaoTest, MesmaExistenciaVoltaNumaNovaAnalise) {
  Produto a = Fresco("a.pdf");
  a.ExistenciaPropria = true;
  Produto b = Fresco("b.pdf");
  b.MesmaExistenciaQue = "c.pdf";
  ASSERT_TRUE(guardarSessao(pasta_, {a, b, Fresco("c.pdf")}));
  const std::string bytes = plataforma::LerFicheiro(CaminhoSessao(pasta_)).value();
  EXPECT_NE(bytes.find("\"mesmaExistenciaQue\": \"c.pdf\""), std::string::npos);
  EXPECT_NE(bytes.find("\"existenciaPropria\": true"), std::string::npos);
  EXPECT_EQ(bytes.find("mesmaExistenciaQue"), bytes.rfind("mesmaExistenciaQue"));
  EXPECT_EQ(bytes.find("existenciaPropria"), bytes.rfind("existenciaPropria"));

  std::vector<Produto> produtos = {Fresco("c.pdf"), Fresco("b.pdf"), Fresco("a.pdf")};
  aplicarSessao(pasta_, produtos);
  EXPECT_EQ(produtos[0].MesmaExistenciaQue, "");
  EXPECT_FALSE(produtos[0].ExistenciaPropria);
  EXPECT_EQ(produtos[1].MesmaExistenciaQue, "c.pdf");
  EXPECT_FALSE(produtos[1].ExistenciaPropria);
  EXPECT_EQ(produtos[2].MesmaExistenciaQue, "");
  EXPECT_TRUE(produtos[2].ExistenciaPropria);
}

// A versão antiga que o utilizador deixou de fora por outra mais recente continua
// substituída ao reabrir a pasta: sem a chave ficava só fora do cálculo, sem razão,
// e o par deixava de se mostrar para a voltar a contar.
TEST_F(SessaoTest, VersaoSubstituidaVoltaNumaNovaAnalise) {
  Produto antiga = Fresco("v1.pdf");
  antiga.Incluir = false;
  antiga.SubstituidaPor = "v2.pdf";
  ASSERT_TRUE(guardarSessao(pasta_, {antiga, Fresco("v2.pdf")}));
  std::vector<Produto> produtos = {Fresco("v2.pdf"), Fresco("v1.pdf")};
  aplicarSessao(pasta_, produtos);
  EXPECT_EQ(produtos[0].SubstituidaPor, "");
  EXPECT_TRUE(produtos[0].Incluir);
  EXPECT_EQ(produtos[1].SubstituidaPor, "v2.pdf");
  EXPECT_FALSE(produtos[1].Incluir);

  // A substituição recusada (as duas ficam) volta também.
  Produto recusada = Fresco("v1.pdf");
  recusada.NaoSubstituidaPor = "v2.pdf";
  ASSERT_TRUE(guardarSessao(pasta_, {recusada, Fresco("v2.pdf")}));
  produtos = {Fresco("v2.pdf"), Fresco("v1.pdf")};
  aplicarSessao(pasta_, produtos);
  EXPECT_EQ(produtos[1].NaoSubstituidaPor, "v2.pdf");
  EXPECT_TRUE(produtos[1].Incluir);
}

// Os pontos confirmados voltam numa nova análise; sem nenhum, a chave não se escreve.
TEST_F(SessaoTest, PontosConfirmadosVoltamNumaNovaAnalise) {
  Produto a = Fresco("a.pdf");
  a.PontosConfirmados = {"categoria H2", "entrada 34 da parte 2"};
  ASSERT_TRUE(guardarSessao(pasta_, {a, Fresco("b.pdf")}));
  const std::string bytes = plataforma::LerFicheiro(CaminhoSessao(pasta_)).value();
  EXPECT_EQ(bytes.find("pontosConfirmados"), bytes.rfind("pontosConfirmados"));
  std::vector<Produto> produtos = {Fresco("b.pdf"), Fresco("a.pdf")};
  aplicarSessao(pasta_, produtos);
  EXPECT_TRUE(produtos[0].PontosConfirmados.empty());
  EXPECT_EQ(produtos[1].PontosConfirmados, a.PontosConfirmados);
}

TEST_F(SessaoTest, AplicarSemSessaoLegivelNaoMuda) {
  std::vector<Produto> produtos = {Fresco("a.pdf")};
  const Json antes = produtos[0];
  aplicarSessao(pasta_, produtos);                           // sem ficheiro
  Escrever("[{\"ficheiro\": \"a.pdf\", \"quantidade\": 5");  // cortado a meio
  aplicarSessao(pasta_, produtos);
  EXPECT_EQ(Json(produtos[0]), antes);
}

}  // namespace
}  // namespace kaldro::avaliacao
