// Uma página digitalizada em tons de cinzento, como o pdftoppm -gray a desenha
// (PGM binário de 8 bits a 300 ppp), e o que se vê nela antes de a ler: para
// onde correm as linhas de texto, quanta tinta tem e, numa folha deitada, a
// medianiz entre duas páginas lado a lado. Roda a imagem de quarto em quarto
// de volta e parte-a em colunas. Não lê o texto (isso é do tesseract) nem
// ficheiros: recebe e devolve bytes e imagens.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kaldro::fds {

// Invariante: pixeis.size() == largura × altura, linha a linha de cima para
// baixo, 0 = preto e 255 = branco.
struct ImagemCinzenta {
  int largura = 0;
  int altura = 0;
  std::vector<unsigned char> pixeis;
};

// A imagem de um PGM binário ("P5", valor máximo até 255), ou nada quando os
// bytes não o são ou estão cortados.
std::optional<ImagemCinzenta> LerPGM(std::string_view bytes);
std::string EscreverPGM(const ImagemCinzenta& imagem);

// A imagem rodada `graus` no sentido dos ponteiros do relógio (90, 180 ou 270,
// como o "Rotate:" do tesseract pede); outro valor devolve-a igual.
ImagemCinzenta Rodar(const ImagemCinzenta& imagem, int graus);

// As colunas [inicio, fim) da imagem, com a altura toda.
ImagemCinzenta RecortarColunas(const ImagemCinzenta& imagem, int inicio, int fim);

// A tinta de uma página: a fração de píxeis escuros e a variação dos perfis
// de tinta ao longo das linhas e das colunas da imagem, medidos em faixas
// estreitas para que uma página um pouco torta não os apague. As linhas de
// texto deixam a variação alta no sentido que as atravessa.
struct Tinta {
  double fracao = 0;
  double variacao_linhas = 0;   // perfil de cima para baixo (texto direito)
  double variacao_colunas = 0;  // perfil da esquerda para a direita (texto de lado)
};
Tinta MedirTinta(const ImagemCinzenta& imagem);

// Verdadeiro quando as linhas de texto correm de cima para baixo: a página foi
// digitalizada de lado. Uma página quase em branco nunca o é.
bool TemLinhasVerticais(const Tinta& tinta);

// A coluna onde partir uma folha deitada com duas páginas lado a lado: o meio
// da faixa sem texto mais larga perto do centro, quando é larga como a margem
// de duas páginas e há texto dos dois lados. Nada numa folha ao alto ou sem
// essa faixa. Uma sombra da lombada ou a borda escura do scanner não contam
// como texto.
std::optional<int> ColunaDaMedianiz(const ImagemCinzenta& imagem);

}  // namespace kaldro::fds
