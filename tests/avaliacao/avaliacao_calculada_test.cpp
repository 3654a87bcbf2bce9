#include "avaliacao/avaliacao_calculada.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "avaliacao/produtos_relevantes.h"

namespace kaldro::avaliacao {
namespace {

using teste::ProdutoH2;

// Cada linha fica com o item feito dela, também quando outra linha tem o mesmo
// nome e o mesmo ficheiro: as somas e a quantidade de cada uma são as suas.
TEST(Avaliar, CadaLinhaComOSeuItem) {
  Produto primeiro = ProdutoH2("Tóxico", 20);
  Produto excluido = ProdutoH2("Tóxico", 500);
  excluido.Incluir = false;
  Produto irrelevante = ProdutoH2("Água", 900);
  irrelevante.Classificacao.EhSeveso = false;
  Produto segundo = ProdutoH2("Tóxico", 40);
  const std::vector<Produto> produtos = {primeiro, excluido, irrelevante, segundo};

  const AvaliacaoCalculada a = Avaliar(produtos);
  ASSERT_EQ(a.Produtos.size(), produtos.size());
  for (std::size_t i = 0; i < produtos.size(); ++i) {
    EXPECT_EQ(a.Produtos[i].Linha, &produtos[i]) << i;
  }
  EXPECT_FALSE(a.Produtos[1].Item);
  EXPECT_FALSE(a.Produtos[2].Item);
  ASSERT_TRUE(a.Produtos[0].Item);
  ASSERT_TRUE(a.Produtos[3].Item);
  EXPECT_EQ(a.Produtos[0].Item->Entrada.QuantidadeTon, 20);
  EXPECT_EQ(a.Produtos[0].Item->Resultado.QuantidadeTon, 20);
  EXPECT_EQ(a.Produtos[3].Item->Entrada.QuantidadeTon, 40);
  EXPECT_EQ(a.Produtos[3].Item->Resultado.QuantidadeTon, 40);
  EXPECT_DOUBLE_EQ(a.Produtos[3].Item->Resultado.FracoesInf.at("H"), 40.0 / 50);

  // H2 tem limiares de 50 t e 200 t: 60 t somam 1,2 no inferior.
  ASSERT_EQ(a.Somas.size(), 3u);
  EXPECT_DOUBLE_EQ(a.Somas[0].Inf, 60.0 / 50);
  EXPECT_DOUBLE_EQ(a.Somas[0].Sup, 60.0 / 200);
  EXPECT_EQ(a.Nivel, classify::kNivelInferior);
  EXPECT_TRUE(a.DiretosInf.empty());
  ASSERT_FALSE(a.Motivos.empty());
  ASSERT_FALSE(a.Obrigacoes.empty());
  EXPECT_EQ(a.Obrigacoes.size(), classify::Obrigacoes(classify::kNivelInferior).size());
}

// O resultado mostrado tem um item por produto que participa, pela ordem, e as
// notas com os avisos da montagem à frente das do cálculo.
// Um nível que assenta em quantidades por indicar, numa densidade assumida ou
// numa ficha por ler não é um veredicto. O que falta só pode subir o nível,
// exceto a densidade: um «Nível superior» com quantidades em falta fica completo.
TEST(Avaliar, IncompletaQuandoONivelAssentaNoQueFalta) {
  Produto sem_quantidade = ProdutoH2("Sem quantidade", 0);
  Produto em_volume = ProdutoH2("Em volume", 10, "m3");
  Produto com_densidade = ProdutoH2("Com densidade", 10, "m3");
  com_densidade.Extracao.Densidade = 0.9;
  Produto por_ler;
  por_ler.Extracao.Ficheiro = "por_ler.pdf";
  por_ler.Extracao.FalhaLeitura = "PDF danificado";
  por_ler.Incluir = true;
  Produto desmarcado_sem_quantidade = ProdutoH2("Desmarcado", 0);
  desmarcado_sem_quantidade.Incluir = false;
  const Produto pouco = ProdutoH2("Pouco", 1);
  const Produto muito = ProdutoH2("Muito", 300);  // acima do superior da H2 (200 t)

  struct Caso {
    std::string nome;
    std::vector<Produto> produtos;
    std::string titulo;  // vazio: completa
  };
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
    EXPECT_EQ(a.Incompleta, !caso.titulo.empty());
    EXPECT_EQ(TituloIncompleta(a), caso.titulo);
    EXPECT_EQ(TextoIncompleta(a).empty(), caso.titulo.empty());
  }

  const std::vector<Produto> produtos = {sem_quantidade, em_volume, por_ler, pouco};
  const AvaliacaoCalculada a = Avaliar(produtos);
  EXPECT_EQ(a.Nivel, classify::kNaoAbrangido);
  EXPECT_EQ(TextoIncompleta(a),
            "Avaliação incompleta: 1 produto Seveso sem quantidade, 1 produto com a densidade "
            "assumida como 1,0, 1 ficha por ler (sem quantidade: Sem quantidade; densidade "
            "assumida: Em volume; por ler: por_ler.pdf). Com o que é conhecido, o nível seria "
            "«Não abrangido».");
}

TEST(ResultadoDe, ItensDosQueParticipamENotasComOsAvisosAFrente) {
  Produto sem_quantidade = ProdutoH2("Sem quantidade", 0);
  Produto fora = ProdutoH2("Fora", 10);
  fora.Incluir = false;
  Produto excede = ProdutoH2("Excede", 60);
  const std::vector<Produto> produtos = {sem_quantidade, fora, excede};

  const AvaliacaoCalculada a = Avaliar(produtos);
  const std::string aviso =
      "Sem quantidade: quantidade não preenchida — considerado 0 t no cálculo.";
  EXPECT_EQ(a.AvisosDaMontagem, std::vector<std::string>{aviso});
  ASSERT_EQ(a.NotasDoCalculo.size(), 2u);
  EXPECT_TRUE(a.NotasDoCalculo[0].starts_with("Quantidades a considerar")) << a.NotasDoCalculo[0];

  const classify::ResultadoEstabelecimento r = ResultadoDe(a);
  ASSERT_EQ(r.Itens.size(), 2u);
  EXPECT_EQ(r.Itens[0].Nome, "Sem quantidade");
  EXPECT_EQ(r.Itens[1].Nome, "Excede");
  EXPECT_EQ(r.Notas, (std::vector<std::string>{aviso, a.NotasDoCalculo[0], a.NotasDoCalculo[1]}));
  EXPECT_EQ(r.DiretosInf, std::vector<std::string>{"Excede"});
  EXPECT_EQ(r.Nivel, classify::kNivelInferior);
  EXPECT_EQ(Json(r.Somas), Json(a.Somas));
  EXPECT_EQ(r.Motivos, a.Motivos);
}

}  // namespace
}  // namespace kaldro::avaliacao
