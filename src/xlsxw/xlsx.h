// Livro Excel mínimo (SpreadsheetML de transição, .xlsx) a partir de folhas de
// células tipadas. Cada texto vai como cadeia inline (sem tabela partilhada),
// sem fórmulas nem propriedades do documento. Uma folha pode levar um filtro
// automático, uma imagem PNG ancorada junto ao canto de A1 (imagens com os
// mesmos bytes são guardadas uma só vez) e uma apresentação para ser lida e
// impressa (Apresentacao); sem ela, as células vão sem estilos nem larguras.
// O filtro vai também como nome definido _xlnm._FilterDatabase da folha, sem o
// qual o LibreOffice não mostra os botões do filtro.
// Nada aqui conhece o domínio: quem chama decide nomes, linhas e tamanhos.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/erro.h"

namespace kaldro::xlsxw {

// Célula sem conteúdo: não se escreve nada, mas a coluna conta.
struct Vazia {
  bool operator==(const Vazia&) const = default;
};

// Texto (UTF-8; vazio = como Vazia), inteiro, real ou booleano.
using Celula = std::variant<Vazia, std::string, std::int64_t, double, bool>;

using LinhaFolha = std::vector<Celula>;

// Cor de destaque de uma célula de texto.
enum class Realce { Alerta, Conforme };

// As células da coluna `Coluna` (a contar de 0) com exatamente o texto `Texto`
// levam o realce `Cor`, fora das linhas de cabeçalho.
struct RealceColuna {
  std::int64_t Coluna = 0;
  std::string Texto;
  Realce Cor = Realce::Alerta;
};

// Como a folha se lê no ecrã e se imprime. Com ela, cada coluna fica com a
// largura do seu conteúdo (até `LarguraMaxima` caracteres), os textos mais
// largos do que a coluna quebram em várias linhas, e os números mostram no
// máximo três casas decimais (abaixo de 0,1, as que dão três algarismos
// significativos, até seis), com os milhares agrupados (continuam números, com
// o valor inteiro). Um texto sozinho na sua linha (títulos, notas, rodapés) não
// alarga a coluna: passa por cima das células vazias à direita e, se nem assim
// couber na largura da tabela, ocupa-a toda, em várias linhas.
struct Apresentacao {
  // Linhas (a contar de 1) a negrito com fundo, com os títulos quebrados pelas
  // palavras; só a palavra mais longa conta para a largura da coluna.
  std::vector<std::int64_t> LinhasCabecalho;
  // Linhas (a contar de 1) a negrito.
  std::vector<std::int64_t> LinhasTitulo;
  // Linhas do topo que ficam à vista ao descer e se repetem em cada página impressa.
  std::int64_t LinhasFixas = 0;
  std::vector<RealceColuna> Realces;
  double LarguraMaxima = 50;
  // Impressão em A4 ao baixo, reduzida para caber numa página de largura.
  bool Paisagem = false;
  // Com Paisagem, a menor escala (em %) a que a folha ainda se lê impressa; 0:
  // cabe sempre numa página de largura, por pequena que fique a letra. Se a
  // largura das colunas pedir menos do que isto, a folha imprime-se a esta
  // escala em várias páginas de largura, cortadas entre colunas, cada uma com as
  // `ColunasRepetidas` primeiras colunas à esquerda: as colunas que se querem ler
  // primeiro vão à frente na tabela, e as outras seguem nas páginas seguintes.
  int EscalaMinima = 0;
  std::int64_t ColunasRepetidas = 0;
};

// Uma folha a escrever. A linha i de `Linhas` (a contar de 1) é a linha i da
// folha; a célula j (a contar de 0) é a coluna j.
struct Folha {
  // Vazio: "Folha%d" com a posição (a contar de 1) da folha na lista.
  std::string Nome;
  std::vector<LinhaFolha> Linhas;
  // Intervalo em notação A1; vazio: sem filtro automático.
  std::string AutoFiltro;
  // Bytes PNG, não copiados (quem chama garante que vivem até Escrever
  // terminar); vazio: a folha não tem imagem.
  std::span<const std::byte> Logo;
  std::int64_t LogoLargPx = 0;
  std::int64_t LogoAltPx = 0;
  // Sem valor: células sem estilos, larguras por omissão.
  std::optional<Apresentacao> Formato;
};

// Os bytes do pacote .xlsx com estas folhas, por esta ordem. Só falha se a
// biblioteca de ZIP falhar.
std::expected<std::string, Erro> Empacotar(std::span<const Folha> folhas);

// Escreve o livro em `caminho`. O ficheiro é substituído de uma vez (temporário
// na mesma pasta e rename): uma falha deixa intacto o que lá estivesse e o erro
// traz o texto do sistema, por exemplo quando o destino não pode ser substituído.
std::expected<void, Erro> Escrever(const std::filesystem::path& caminho,
                                   std::span<const Folha> folhas);

// Intervalo de uma tabela que começa em A1 com `linhas` linhas (cabeçalho
// incluído) e `colunas` colunas: 10 e 4 dão "A1:D10". Texto vazio se algum
// dos dois for menor do que 1.
std::string RefTabela(std::int64_t linhas, std::int64_t colunas);

// Peças internas, expostas para os testes.

// Letras da coluna de índice `indice` (a contar de 0), em base 26 bijetiva:
// 0 → A, 25 → Z, 26 → AA, 702 → AAA.
std::string NomeColuna(std::int64_t indice);

// A parte da folha (xl/worksheets/sheetN.xml).
std::string FolhaXML(const Folha& folha);

// A parte dos estilos (xl/styles.xml), escrita quando alguma folha tem Formato.
std::string EstilosXML();

// A parte do desenho que ancora a imagem da folha (xl/drawings/drawingN.xml).
std::string DesenhoXML(const Folha& folha);

}  // namespace kaldro::xlsxw
