// Texto de um PDF através de programas externos: a camada de texto pelo
// pdftotext (as palavras com posição, dispostas em linhas por DisporTexto)
// e, quando falta ou quase falta, OCR das primeiras páginas
// (pdftoppm para imagens, tesseract para texto). Os programas são procurados
// por uma ordem fixa; o sistema não traz código deles. Problemas do OCR nunca
// são erro: viram uma nota para o utilizador.
#pragma once

#include <chrono>
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

#include "base/erro.h"

namespace kaldro::fds {

// Prazos dos programas externos. Os valores por omissão são os do produto; os
// testes encurtam-nos para não esperarem minutos por um programa parado.
struct OpcoesFerramentas {
  std::chrono::milliseconds prazo_texto{std::chrono::seconds(120)};      // pdftotext
  std::chrono::milliseconds prazo_conversao{std::chrono::seconds(120)};  // pdftoppm inteiro
  std::chrono::milliseconds prazo_ocr{std::chrono::seconds(45)};         // tesseract por página
};

// Mínimo de bytes (sem espaços nas pontas) para aceitar a camada de texto e o texto de OCR.
inline constexpr std::size_t kMinimoCamadaTexto = 200;
inline constexpr std::size_t kMinimoTextoOCR = 50;
// Páginas lidas por OCR (da 1 à 15).
inline constexpr int kPaginasOCR = 15;
// Lado máximo, em píxeis, de uma página desenhada para OCR (um pouco mais do que
// A3 a 300 ppp); o resto de uma página maior fica de fora, com aviso.
inline constexpr int kLadoMaximoOCR = 5100;
// Bytes guardados da saída de erros de um programa.
inline constexpr std::size_t kLimiteErros = 200;

// Localização do pdftotext. O valor de KALDRO_PDFTOTEXT é devolvido tal como
// está, sem verificar que existe.
std::expected<std::string, Erro> PdftotextPath();

struct TextoPDF {
  std::string texto;
  bool de_ocr = false;
  std::string nota;  // vazia quando não há nada a dizer
  // Um programa falhou ou passou o prazo a meio (o OCR, uma página): outra
  // leitura do mesmo ficheiro, com a máquina menos ocupada, pode dar mais.
  bool falha_passageira = false;
  // O OCR já correu (camada de texto curta): uma segunda tentativa sobre o mesmo
  // ficheiro daria o mesmo resultado, e custaria outra vez minutos.
  bool ocr_tentado = false;
  // Avisos do OCR por página (páginas perdidas ou cortadas), pela ordem das páginas.
  std::vector<std::string> avisos_ocr;
};

// Camada de texto com recurso a OCR. Erro só quando a camada de texto não pode
// ser obtida (pdftotext em falta, a falhar ou além do prazo, ou um caminho que
// existe mas não é um ficheiro regular); nesse caso não há OCR. As falhas
// habituais do pdftotext (palavra-passe, ficheiro vazio, não PDF, danificado)
// dizem a razão em português; o texto do programa fica só no registo do serviço.
std::expected<TextoPDF, Erro> ExtrairTextoOCR(const std::filesystem::path& caminho,
                                              const OpcoesFerramentas& opcoes = {});

struct TextoOCR {
  std::string texto;  // pode vir vazio: quem chama decide
  std::string nota;   // vazia ou a nota do limite de páginas
  // "Página N não lida por OCR: prazo excedido" / "…: o tesseract terminou com
  // o código N", e as
  // páginas maiores do que o limite de píxeis, pela ordem das páginas.
  std::vector<std::string> avisos;
  bool paginas_perdidas = false;  // alguma página não foi lida (falha ou prazo)
};

// OCR das primeiras 15 páginas numa pasta temporária própria (kaldro-ocr-*),
// apagada em todas as saídas. As páginas são desenhadas em PGM e reconhecidas
// à medida que ficam prontas, em paralelo até ao limite da agenda do processo
// (AgendaOCR), cada uma posta direita e partida se tiver duas páginas lado a
// lado (LerPagina); o texto junta-as pela ordem das páginas. Uma página que falha ou
// passa o prazo fica de fora e é nomeada em `avisos`; se nenhuma foi lida, é erro.
std::expected<TextoOCR, Erro> ocrPDF(const std::filesystem::path& caminho,
                                     const OpcoesFerramentas& opcoes = {});

// O que identifica os programas que a leitura corre e os dados que o
// tesseract usa: o caminho, o tamanho e a data de cada um, e a versão que o
// pdftotext e o tesseract dizem de si. Muda quando um deles é trocado ou
// atualizado. As versões perguntam-se uma vez por programa (pelo caminho,
// tamanho e data) em cada processo; um programa que não responde conta só
// pelo que se vê no disco.
std::string IdentidadeDasFerramentas();

// Ordenação crescente byte a byte (os nomes das páginas têm zeros à esquerda).
void sortStrings(std::vector<std::string>& lista);

}  // namespace kaldro::fds
