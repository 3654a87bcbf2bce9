// Forma normalizada do texto, usada em todas as comparações com palavras-chave
// da extração e da classificação: minúsculas Unicode, acentos latinos dobrados
// para a letra simples, «, » e hífen condicional (U+00AD) retirados. Nenhum
// outro carácter muda (î, û, ª, º, dígitos e pontuação ficam).
#pragma once

#include <string>
#include <string_view>

namespace kaldro::fds {

std::string Normalizar(std::string_view texto);

}  // namespace kaldro::fds
