// Leitura de uma lista de existências num livro XLSX (Office Open XML): a
// folha escolhida como tabela de células, com os textos partilhados, os textos
// escritos na própria célula, os números e os resultados guardados das
// fórmulas. As células fundidas de um título ficam só na primeira célula, como
// o Excel as guarda. O XML é lido pelo expat sobre o pacote ZIP de
// comum/zip.h; nada do livro é executado nem seguido para fora dele.
//
// Um livro vem de fora e é tratado como hostil: cada parte tem um tamanho
// máximo descomprimido, o XML não pode trazer DTD (nem entidades declaradas,
// que é como se faz uma bomba de entidades ou se lê um ficheiro do sistema),
// os elementos não passam de kProfundidadeMaximaXML níveis e a tabela fica
// dentro dos limites de tabela.h. Qualquer falha recusa o livro inteiro.
#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "base/erro.h"
#include "existencias/tabela.h"

namespace kaldro::existencias {

// Uma folha de listagem não passa de uma dezena de níveis de elementos.
inline constexpr std::size_t kProfundidadeMaximaXML = 64;
// Bytes descomprimidos de cada parte do livro que se lê (a folha, os textos
// partilhados): folgado para o máximo de linhas, e nada além disso.
inline constexpr std::size_t kMaximoBytesParte = 64ull * 1024 * 1024;

struct LivroLido {
  std::vector<std::string> folhas;  // os nomes, pela ordem do livro
  std::string folha;                // a que foi lida
  Tabela tabela;
};

// Verdadeiro quando os bytes começam como um pacote ZIP.
bool PareceZip(std::string_view bytes);

// A folha `folha` do livro, ou a primeira quando `folha` é vazia. Erro
// kInvalido quando os bytes não são um livro, a folha não existe (a mensagem
// diz as que há) ou o XML está mal formado ou traz DTD; kGrandeDemais além dos
// limites.
std::expected<LivroLido, Erro> LerXLSX(std::string_view bytes, std::string_view folha = {});

}  // namespace kaldro::existencias
