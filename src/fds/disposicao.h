// Disposição de uma página a partir das palavras com posição (as linhas "tsv"
// do pdftotext para a camada de texto e do tesseract para o OCR têm as mesmas
// colunas): as palavras voltam a linhas de texto, em colunas de largura fixa,
// com as células separadas por dois ou mais espaços, como a disposição física
// do pdftotext, para que as regras de linha e de célula (CelulasDaLinha) as
// leiam. Lê-se como uma pessoa lê: um rótulo que quebra dentro da sua coluna
// enquanto o valor está ao lado ("1.1. Identificador do" / "produto" ao lado
// de ": Cloro") volta a uma só linha com o valor; uma célula de tabela ou um
// valor que continua nas linhas de baixo da sua coluna volta a uma célula, e
// as colunas à direita afastam-se para que cada célula fique por baixo do seu
// cabeçalho; duas colunas de texto independentes lado a lado leem-se uma
// depois da outra. Não decide o que os valores são: isso é dos extratores.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kaldro::fds {

// Uma palavra da página. `linha` identifica a linha de texto a que o conversor
// a juntou (o mesmo valor, na mesma página, é a mesma linha); as coordenadas
// estão nas unidades do conversor (pontos ou píxeis), com y a crescer para baixo.
struct Palavra {
  int pagina = 0;
  long long linha = 0;
  double esquerda = 0;
  double topo = 0;
  double largura = 0;
  double altura = 0;
  std::string texto;
};

// Palavras das linhas de nível 5 de um "tsv" (cabeçalho "level page_num par_num
// block_num line_num word_num left top width height conf text"), pela ordem do
// texto. Linhas mal formadas, números ilegíveis e palavras vazias ficam de fora.
// `paginas` recebe o maior número de página visto em qualquer nível (as páginas
// sem palavras também contam), ou 0.
std::vector<Palavra> LerPalavrasTSV(std::string_view tsv, int* paginas = nullptr);

// Texto das páginas 1..`paginas` (ou até à última com palavras, se for maior),
// cada uma terminada por "\f" como no pdftotext. Linhas sem espaços à direita.
std::string DisporTexto(const std::vector<Palavra>& palavras, int paginas = 0);

}  // namespace kaldro::fds
