// Leitura de um documento XML por um analisador real (expat), para os testes
// que provam que os ficheiros produzidos são XML 1.0 bem formado.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kaldro::teste {

// Vazio quando o expat lê o documento inteiro; senão a mensagem do expat com a
// linha e a coluna do primeiro erro.
std::optional<std::string> ErroXML(std::string_view documento);

}  // namespace kaldro::teste
