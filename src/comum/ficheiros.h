// Ficheiros lidos e escritos por inteiro. A escrita passa por um temporário na
// mesma pasta e um rename, para que um leitor concorrente nunca veja um
// ficheiro a meio nem duas escritas misturem bytes.
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "base/caminho.h"
#include "base/erro.h"

namespace kaldro {

// Conteúdo inteiro do ficheiro. Erro com o texto do sistema se não abrir ou ler.
std::expected<std::string, Erro> LerFicheiro(const Caminho& caminho);

// Erro de LerFicheiroAte; `grande_demais` distingue um ficheiro maior do que o
// máximo (que não foi lido) de um que o sistema não deixou abrir ou ler.
struct ErroLeitura : Erro {
  bool grande_demais = false;
  ErroLeitura() = default;
  ErroLeitura(Erro erro, bool grande) : Erro(std::move(erro)), grande_demais(grande) {}
};

// Conteúdo inteiro de um ficheiro de no máximo `maximo` bytes. Um maior é
// recusado pelo tamanho, sem ser lido: "ficheiro grande demais: N bytes (máximo M)".
std::expected<std::string, ErroLeitura> LerFicheiroAte(const Caminho& caminho, std::size_t maximo);

// Substitui o ficheiro por `conteudo` (permissões `modo`, por omissão 0644).
// Em falha o ficheiro antigo fica intacto e o temporário é apagado.
std::expected<void, Erro> EscreverFicheiroAtomico(
    const Caminho& caminho, std::string_view conteudo,
    std::filesystem::perms modo = std::filesystem::perms(0644));

}  // namespace kaldro
