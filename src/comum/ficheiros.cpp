#include "comum/ficheiros.h"

#include "plataforma/ficheiros.h"

namespace kaldro {

std::expected<std::string, Erro> LerFicheiro(const std::filesystem::path& caminho) {
  return plataforma::LerFicheiro(caminho);
}

std::expected<void, Erro> EscreverFicheiroAtomico(const std::filesystem::path& caminho,
                                                  std::string_view conteudo,
                                                  std::filesystem::perms modo) {
  return plataforma::EscreverFicheiroAtomico(caminho, conteudo, modo);
}

}  // namespace kaldro
