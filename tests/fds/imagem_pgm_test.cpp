// As imagens das páginas digitalizadas (imagem_pgm.h): PGM lido e escrito,
// rodado e partido, e o que a tinta mostra de uma página desenhada aqui com
// "letras" de traços, como uma página de texto a 300 ppp.
#include "fds/imagem_pgm.h"

#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

namespace kaldro::fds {
namespace {

// Um bloco de texto da página: as colunas [x0, x1) e as linhas de y0 a y1.
struct Bloco {
  int x0, x1, y0, y1;
};

// Uma página a 300 ppp com linhas de "palavras" (traços de 3 píxeis, letras de
// 22 píxeis de altura, linhas de 50 em 50) nos blocos, inclinada `graus`.
ImagemCinzenta PaginaDeTexto(int largura, int altura, const std::vector<Bloco>& blocos,
                             double graus = 0) {
  ImagemCinzenta imagem{
      largura, altura, std::vector<unsigned char>(static_cast<std::size_t>(largura) * altura, 255)};
  std::uint32_t semente = 12345;
  auto aleatorio = [&semente](int n) {
    semente = semente * 1103515245u + 12345u;
    return static_cast<int>((semente >> 16) % static_cast<std::uint32_t>(n));
  };
  const double inclinacao = std::tan(graus * 3.14159265358979 / 180);
  auto pintar = [&](int x, int y) {
    const int yi = y + static_cast<int>(std::lround(x * inclinacao));
    if (x >= 0 && x < largura && yi >= 0 && yi < altura) {
      imagem.pixeis[static_cast<std::size_t>(yi) * largura + x] = 20;
    }
  };
  for (const Bloco& b : blocos) {
    for (int base = b.y0 + 22; base < b.y1; base += 50) {
      int x = b.x0;
      while (x < b.x1 - 40) {
        const int letras = 2 + aleatorio(8);
        for (int l = 0; l < letras && x < b.x1; ++l) {
          // Uma letra de 14 píxeis: as hastes dos lados (a da esquerda às vezes
          // mais alta, como num "d" ou num "h") e, quase sempre, os traços de
          // cima e de baixo, como num "o" ou num "e".
          const int topo = aleatorio(3) == 0 ? base - 32 : base - 22;
          for (int dx = 0; dx < 3; ++dx) {
            for (int y = topo; y < base; ++y) {
              pintar(x + dx, y);
            }
            for (int y = base - 22; y < base && aleatorio(4) != 0; ++y) {
              pintar(x + 11 + dx, y);
            }
          }
          for (int dx = 0; dx < 14; ++dx) {
            for (int dy = 0; dy < 3; ++dy) {
              if (l % 4 != 3) {
                pintar(x + dx, base - 22 + dy);
                pintar(x + dx, base - 3 + dy);
              }
            }
          }
          x += 17 + aleatorio(4);
        }
        x += 25;
      }
    }
  }
  return imagem;
}

constexpr int kA4Largura = 2480;
constexpr int kA4Altura = 3508;
const Bloco kTextoA4 = {200, 2280, 250, 3250};

TEST(LerPGM, VoltaComoFoiEscrita) {
  ImagemCinzenta imagem{3, 2, {0, 10, 20, 200, 254, 255}};
  std::optional<ImagemCinzenta> lida = LerPGM(EscreverPGM(imagem));
  ASSERT_TRUE(lida);
  EXPECT_EQ(lida->largura, 3);
  EXPECT_EQ(lida->altura, 2);
  EXPECT_EQ(lida->pixeis, imagem.pixeis);
  EXPECT_EQ(EscreverPGM(imagem), std::string("P5\n3 2\n255\n\x00\x0A\x14\xC8\xFE\xFF", 17));
}

TEST(LerPGM, Cabecalhos) {
  struct Caso {
    std::string bytes;
    std::optional<std::vector<unsigned char>> pixeis;
  };
  const Caso casos[] = {
      // Comentários e espaços variados entre os campos do cabeçalho.
      {"P5 # do scanner\n2\t1\r\n255\n\x01\x02", {{1, 2}}},
      // Valor máximo 15: esticado para 0–255.
      {"P5\n2 1\n15\n\x0F\x05", {{255, 85}}},
      // Píxeis a mais no fim ficam de fora.
      {"P5\n1 1\n255\n\x07\x08", {{7}}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.bytes);
    std::optional<ImagemCinzenta> lida = LerPGM(caso.bytes);
    ASSERT_TRUE(lida);
    EXPECT_EQ(lida->pixeis, *caso.pixeis);
  }
  const std::string recusados[] = {
      "",
      "P6\n1 1\n255\n\x01\x02\x03",  // a cores
      "P2\n1 1\n255\n7",             // em texto
      "P5\n2 2\n255\n\x01\x02\x03",  // cortado
      "P5\n1 1\n65535\n\x01\x01",    // 16 bits
      "P5\n1 1\n255",                // sem píxeis
      "P5\nx 1\n255\n\x01",
      "P5\n999999 1\n255\n\x01",
  };
  for (const std::string& bytes : recusados) {
    SCOPED_TRACE(bytes);
    EXPECT_FALSE(LerPGM(bytes));
  }
}

TEST(Rodar, QuartosDeVolta) {
  // 1 2 3
  // 4 5 6
  const ImagemCinzenta imagem{3, 2, {1, 2, 3, 4, 5, 6}};
  struct Caso {
    int graus, largura, altura;
    std::vector<unsigned char> pixeis;
  };
  const Caso casos[] = {
      {90, 2, 3, {4, 1, 5, 2, 6, 3}},  {180, 3, 2, {6, 5, 4, 3, 2, 1}},
      {270, 2, 3, {3, 6, 2, 5, 1, 4}}, {0, 3, 2, {1, 2, 3, 4, 5, 6}},
      {45, 3, 2, {1, 2, 3, 4, 5, 6}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.graus);
    ImagemCinzenta r = Rodar(imagem, caso.graus);
    EXPECT_EQ(r.largura, caso.largura);
    EXPECT_EQ(r.altura, caso.altura);
    EXPECT_EQ(r.pixeis, caso.pixeis);
  }
  EXPECT_EQ(Rodar(Rodar(imagem, 90), 270).pixeis, imagem.pixeis);
}

TEST(RecortarColunas, ColunasComAAlturaToda) {
  const ImagemCinzenta imagem{3, 2, {1, 2, 3, 4, 5, 6}};
  ImagemCinzenta parte = RecortarColunas(imagem, 1, 3);
  EXPECT_EQ(parte.largura, 2);
  EXPECT_EQ(parte.altura, 2);
  EXPECT_EQ(parte.pixeis, (std::vector<unsigned char>{2, 3, 5, 6}));
  // Limites fora da imagem ficam nela.
  EXPECT_EQ(RecortarColunas(imagem, -4, 1).pixeis, (std::vector<unsigned char>{1, 4}));
  EXPECT_EQ(RecortarColunas(imagem, 2, 9).pixeis, (std::vector<unsigned char>{3, 6}));
  EXPECT_EQ(RecortarColunas(imagem, 2, 1).largura, 0);
}

TEST(TemLinhasVerticais, PaginasDireitasEDeLado) {
  const ImagemCinzenta direita = PaginaDeTexto(kA4Largura, kA4Altura, {kTextoA4});
  struct Caso {
    std::string nome;
    ImagemCinzenta imagem;
    bool verticais;
  };
  const Caso casos[] = {
      {"direita", direita, false},
      {"de pernas para o ar", Rodar(direita, 180), false},
      {"de lado, 90°", Rodar(direita, 90), true},
      {"de lado, 270°", Rodar(direita, 270), true},
      {"torta 2°", PaginaDeTexto(kA4Largura, kA4Altura, {kTextoA4}, 2), false},
      {"torta 2° e de lado", Rodar(PaginaDeTexto(kA4Largura, kA4Altura, {kTextoA4}, 2), 90), true},
      // Duas páginas lado a lado numa folha deitada: as linhas continuam deitadas.
      {"duas por folha",
       PaginaDeTexto(2 * kA4Largura, kA4Altura, {kTextoA4, {2680, 4760, 250, 3250}}), false},
      // Uma linha só: pouca tinta para decidir.
      {"quase em branco, de lado",
       Rodar(PaginaDeTexto(kA4Largura, kA4Altura, {{200, 600, 250, 300}}), 90), false},
      {"em branco", PaginaDeTexto(kA4Largura, kA4Altura, {}), false},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const Tinta tinta = MedirTinta(caso.imagem);
    EXPECT_EQ(TemLinhasVerticais(tinta), caso.verticais)
        << tinta.fracao << " " << tinta.variacao_linhas << " " << tinta.variacao_colunas;
  }
}

TEST(MedirTinta, FracaoDePixeisEscuros) {
  ImagemCinzenta imagem{100, 100, std::vector<unsigned char>(10000, 255)};
  EXPECT_EQ(MedirTinta(imagem).fracao, 0);
  // A metade de cima escura (cinzento abaixo de 128).
  std::fill(imagem.pixeis.begin(), imagem.pixeis.begin() + 5000, 127);
  EXPECT_DOUBLE_EQ(MedirTinta(imagem).fracao, 0.5);
  EXPECT_EQ(MedirTinta(ImagemCinzenta{}).fracao, 0);
}

TEST(ColunaDaMedianiz, FolhasDeDuasPaginas) {
  // Duas A4 lado a lado numa A3 deitada, cada uma com margens de 200 píxeis:
  // a medianiz vai de 2280 a 2680.
  const int largura = 2 * kA4Largura;
  const Bloco esquerda = kTextoA4;
  const Bloco direita = {2680, 4760, 250, 3250};
  ImagemCinzenta com_sombra = PaginaDeTexto(largura, kA4Altura, {esquerda, direita});
  // A sombra da lombada: uma faixa escura de alto a baixo.
  for (int y = 0; y < kA4Altura; ++y) {
    for (int x = 2450; x < 2510; ++x) {
      com_sombra.pixeis[static_cast<std::size_t>(y) * largura + x] = 40;
    }
  }
  struct Caso {
    std::string nome;
    ImagemCinzenta imagem;
    bool partida;
  };
  const Caso casos[] = {
      {"duas páginas", PaginaDeTexto(largura, kA4Altura, {esquerda, direita}), true},
      {"com a sombra da lombada", com_sombra, true},
      {"duas páginas tortas 1°",
       PaginaDeTexto(largura, kA4Altura, {{200, 2280, 300, 3200}, {2680, 4760, 300, 3200}}, 1),
       true},
      // Texto de margem a margem: uma página deitada.
      {"página deitada", PaginaDeTexto(largura, kA4Altura, {{200, 4760, 250, 3250}}), false},
      // O espaço entre as colunas de uma tabela: estreito.
      {"colunas juntas",
       PaginaDeTexto(largura, kA4Altura, {{200, 2420, 250, 3250}, {2540, 4760, 250, 3250}}), false},
      // Só há texto de um lado.
      {"uma página à esquerda", PaginaDeTexto(largura, kA4Altura, {esquerda}), false},
      // Uma página ao alto com duas colunas não é uma folha de duas páginas.
      {"página ao alto em duas colunas",
       PaginaDeTexto(kA4Largura, kA4Altura, {{200, 1100, 250, 3250}, {1380, 2280, 250, 3250}}),
       false},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    std::optional<int> corte = ColunaDaMedianiz(caso.imagem);
    ASSERT_EQ(corte.has_value(), caso.partida) << (corte ? *corte : -1);
    if (corte) {
      EXPECT_GT(*corte, esquerda.x1);
      EXPECT_LT(*corte, direita.x0);
    }
  }
}

}  // namespace
}  // namespace kaldro::fds
