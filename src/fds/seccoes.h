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
// primeiro perde-se. Sem cabeçalhos: mapa vazio.
std::map<int, std::string> DividirSeccoes(std::string_view texto);

// Texto da secção, ou vazio quando ausente.
std::string_view Seccao(const std::map<int, std::string>& seccoes, int numero);

}  // namespace kaldro::fds
