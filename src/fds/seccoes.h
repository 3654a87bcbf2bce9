// Divisão do texto de uma FDS nas suas 16 secções numeradas. Um cabeçalho é
// uma linha "SECÇÃO n: título" (ou SECCIÓN, SECTION, RUBRICA, ou só o número)
// cujo título normalizado contém uma palavra-chave da secção n, e cujo número
// é maior do que o da secção corrente: um índice, um cabeçalho de página
// repetido ou uma remissão para trás ficam no texto da secção corrente.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace kaldro::fds {

// Número da secção → texto (linhas seguidas de "\n", sem a linha do
// cabeçalho). Só há entrada para cabeçalhos reconhecidos; o texto antes do
// primeiro perde-se. Sem cabeçalhos: mapa vazio. Com `inicios`, também onde
// começa o texto de cada secção (em bytes de `texto`): o texto da secção é, byte
// a byte, o de `texto` a partir daí, para que um valor lido nela diga a página.
std::map<int, std::string> DividirSeccoes(std::string_view texto,
                                          std::map<int, std::size_t>* inicios = nullptr);

// Texto da secção, ou vazio quando ausente.
std::string_view Seccao(const std::map<int, std::string>& seccoes, int numero);

}  // namespace kaldro::fds
