// Fixtures de PDF para os testes de todos os pacotes: um escritor mínimo de PDF
// com camada de texto real (Helvetica em WinAnsiEncoding, mais a fonte Symbol
// para ≥ ≤ ±; o resto fora do cp1252 sai como "?"), e uma cópia
// "digitalizada" de um PDF, só com imagens das páginas (pdftoppm + JPEG
// embutido tal qual), como sai de um scanner: direita, de lado ou de pernas
// para o ar, e com duas páginas numa folha deitada.
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <vector>

#include "apoio/pasta_temporaria.h"
#include "base/erro.h"

namespace kaldro::teste {

// Tamanho de página em pontos (A4 por omissão). Páginas pequenas servem para
// testes que só precisam de muitas páginas rápidas de desenhar.
struct TamanhoPagina {
  double largura = 595;
  double altura = 842;
};

// Bytes de um PDF: cada elemento de `paginas` é uma página, cada texto uma
// linha (UTF-8), a partir do canto superior esquerdo. Cabem 64 linhas numa A4.
std::string GerarPDFTexto(const std::vector<std::vector<std::string>>& paginas,
                          TamanhoPagina tamanho = {});

// Um texto num lugar da página: `x` a contar da esquerda e `y` do cimo até ao
// topo da letra, em pontos, em Helvetica de `tamanho` pontos.
struct TextoEm {
  double x = 0;
  double y = 0;
  std::string texto;
  double tamanho = 10;
};

// Bytes de um PDF com cada texto no seu lugar (as fichas em colunas, os
// rótulos que quebram ao lado do valor); cada elemento de `paginas` é uma página.
std::string GerarPDFPosicionado(const std::vector<std::vector<TextoEm>>& paginas,
                                TamanhoPagina tamanho = {});
std::expected<void, Erro> EscreverPDFPosicionado(const std::filesystem::path& destino,
                                                 const std::vector<std::vector<TextoEm>>& paginas,
                                                 TamanhoPagina tamanho = {});

// Escreve o PDF de GerarPDFTexto, partindo `linhas` em páginas de 60 linhas.
std::expected<void, Erro> EscreverPDFTexto(const std::filesystem::path& destino,
                                           const std::vector<std::string>& linhas);
std::expected<void, Erro> EscreverPDFPaginas(const std::filesystem::path& destino,
                                             const std::vector<std::vector<std::string>>& paginas,
                                             TamanhoPagina tamanho = {});

// Como as páginas ficam na cópia digitalizada. `rotacao` roda cada folha no
// sentido dos ponteiros do relógio (0, 90, 180 ou 270 graus), como uma folha
// posta de lado no scanner; `duas_por_folha` põe duas páginas seguidas lado a
// lado, pela ordem de leitura, numa folha deitada (a última sozinha à esquerda
// quando são ímpares). `inclinacao` é o viés de uma folha que entrou torta:
// cada página rodada esses graus em volta do seu centro (positivos no sentido
// contrário ao dos ponteiros do relógio), com os cantos cortados pela folha.
struct Digitalizacao {
  int dpi = 150;
  int rotacao = 0;
  bool duas_por_folha = false;
  double inclinacao = 0;
};

// Cópia só com imagens: cada página de `origem` desenhada a `dpi` (cinzento,
// JPEG) e posta numa folha de `destino`. Erro se o pdftoppm faltar ou falhar,
// ou com uma rotação que não seja um múltiplo de 90 graus.
std::expected<void, Erro> DigitalizarPDF(const std::filesystem::path& origem,
                                         const std::filesystem::path& destino,
                                         const Digitalizacao& modo);
std::expected<void, Erro> DigitalizarPDF(const std::filesystem::path& origem,
                                         const std::filesystem::path& destino, int dpi = 150);

}  // namespace kaldro::teste
