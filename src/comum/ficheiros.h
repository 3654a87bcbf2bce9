// Ficheiros lidos e escritos por inteiro. A escrita passa por um temporário na
// mesma pasta e um rename, para que um leitor concorrente nunca veja um
// ficheiro a meio nem duas escritas misturem bytes.
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "comum/erro.h"

namespace kaldro {

// Conteúdo inteiro do ficheiro. Erro com o texto do sistema se não abrir ou ler.
std::expected<std::string, Erro> LerFicheiro(const std::filesystem::path& caminho);

// Substitui o ficheiro por `conteudo` (permissões `modo`, por omissão 0644).
// Em falha o ficheiro antigo fica intacto e o temporário é apagado.
std::expected<void, Erro> EscreverFicheiroAtomico(
    const std::filesystem::path& caminho, std::string_view conteudo,
    std::filesystem::perms modo = std::filesystem::perms(0644));

}  // namespace kaldro
