// Caminhos a partir do texto do programa e de volta. Todo o texto do programa
// é UTF-8 (pedidos, JSON, ficheiros de sessão); o construtor de
// std::filesystem::path a partir de std::string usaria a codificação estreita
// do sistema, que em Windows não é UTF-8 (e a libstdc++ do MinGW alarga-a byte
// a byte), e "João" chegaria ao disco como "JoÃ£o". Por isso a passagem faz-se
// sempre por char8_t. Em Linux as duas funções não mudam nenhum byte.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kaldro {

// O caminho escrito em `utf8`.
std::filesystem::path Caminho(std::string_view utf8);

// O caminho em UTF-8.
std::string TextoDoCaminho(const std::filesystem::path& caminho);

}  // namespace kaldro
