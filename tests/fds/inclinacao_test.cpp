// As palavras de uma folha digitalizada torta postas direitas (inclinacao.h).
// A folha real, pelo tesseract, está em ocr_test.cpp.
#include "fds/inclinacao.h"

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

namespace kaldro::fds {
namespace {

// Uma tabela de `linhas` linhas, com o rótulo (duas palavras) à esquerda e o
// valor longe, à direita, numa folha inclinada `graus` (positivos a descer
// para a direita), em píxeis a 300 ppp: 40 de altura de letra, linhas a 55.
std::vector<Palavra> Tabela(int linhas, double graus) {
  const double inclinacao = std::tan(graus * std::numbers::pi / 180);
  std::vector<Palavra> palavras;
  for (int i = 0; i < linhas; ++i) {
    const double y = 300 + 55.0 * i;
    const std::string n = std::to_string(i);
    const std::pair<double, std::string> colocadas[] = {
        {200, "Rotulo"}, {700, "r" + n}, {1800, "valor"}, {2200, "v" + n}};
    for (std::size_t k = 0; k < 4; ++k) {
      const auto& [x, texto] = colocadas[k];
      // O rótulo e o valor são blocos diferentes do tesseract: linhas à parte.
      palavras.push_back({.pagina = 1,
                          .linha = i * 2 + (k < 2 ? 0 : 1),
                          .esquerda = x,
                          .topo = y + x * inclinacao,
                          .largura = 200,
                          .altura = 40,
                          .texto = texto});
    }
  }
  return palavras;
}

TEST(MedirInclinacao, MedianaDasLinhas) {
  struct Caso {
    std::string nome;
    std::vector<Palavra> palavras;
    std::optional<double> graus;
  };
  std::vector<Palavra> uma_torta = Tabela(9, 1.5);
  // Uma linha de outra inclinação (um carimbo) não desvia a mediana.
  for (Palavra& p : uma_torta) {
    if (p.linha == 0) {
      p.topo += p.esquerda * 0.2;
    }
  }
  const Caso casos[] = {
      {"direita", Tabela(9, 0), 0},
      {"a descer", Tabela(9, 1.5), 1.5},
      {"a subir", Tabela(9, -2), -2},
      {"uma linha torta", uma_torta, 1.5},
      {"poucas linhas", Tabela(1, 1.5), std::nullopt},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    std::optional<double> medida = MedirInclinacao(caso.palavras);
    ASSERT_EQ(medida.has_value(), caso.graus.has_value());
    if (medida) {
      EXPECT_NEAR(*medida * 180 / std::numbers::pi, *caso.graus, 0.01);
    }
  }
}

// A linha do texto disposto em que está a palavra, ou vazio.
std::string LinhaCom(const std::string& texto, const std::string& palavra) {
  const std::size_t onde = texto.find(" " + palavra);
  if (onde == std::string::npos) {
    return {};
  }
  const std::size_t inicio = texto.rfind('\n', onde) + 1;
  return texto.substr(inicio, texto.find('\n', onde) - inicio);
}

TEST(EndireitarPalavras, RotuloEValorNaMesmaLinha) {
  // A dois graus, o valor da direita desce 1600 × tan 2° ≈ 56 píxeis, uma linha
  // inteira: disposto como está, junta-se ao rótulo de baixo.
  const std::string torta = DisporTexto(Tabela(9, 2));
  EXPECT_EQ(LinhaCom(torta, "r3").find("v3"), std::string::npos) << torta;
  const std::string direita = DisporTexto(EndireitarPalavras(Tabela(9, 2)));
  for (int i = 0; i < 9; ++i) {
    const std::string n = std::to_string(i);
    EXPECT_NE(LinhaCom(direita, "r" + n).find("v" + n), std::string::npos) << direita;
  }
}

TEST(EndireitarPalavras, FicaComoEstaForaDoViesDeUmScanner) {
  // Direita, quase direita, de lado (a medida enganou-se) ou sem linhas que a meçam.
  for (const std::vector<Palavra>& palavras : {Tabela(9, 0.1), Tabela(9, 10), Tabela(1, 2)}) {
    const std::vector<Palavra> postas = EndireitarPalavras(palavras);
    ASSERT_EQ(postas.size(), palavras.size());
    for (std::size_t i = 0; i < postas.size(); ++i) {
      EXPECT_EQ(postas[i].topo, palavras[i].topo);
      EXPECT_EQ(postas[i].esquerda, palavras[i].esquerda);
    }
  }
}

}  // namespace
}  // namespace kaldro::fds
