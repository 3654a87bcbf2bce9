/*
 * Whole-file reads and writes that delegate to the platform layer. The bounded read also
 * translates the platform's error into one that separates an oversized file from a system failure.
 */
#include "comum/ficheiros.h"

#include "comum/numeros.h"
#include "plataforma/ficheiros.h"

namespace kaldro {

std::expected<std::string, Erro> LerFicheiro(const Caminho& caminho) {
  return plataforma::LerFicheiro(caminho);
}

std::expected<std::string, ErroLeitura> LerFicheiroAte(const Caminho& caminho, std::size_t maximo) {
  auto lido = plataforma::LerFicheiroAte(caminho, maximo);
  if (lido) {
    return std::move(*lido);
  }
  // Without a reported size the failure came from the system, so its error is kept. This test must
  // precede the dereference below.
  if (!lido.error().tamanho_excessivo) {
    return std::unexpected(ErroLeitura(lido.error(), false));
  }
  return std::unexpected(
      ErroLeitura(Erro("ficheiro grande demais: " +
                       InteiroPT(static_cast<long long>(*lido.error().tamanho_excessivo)) +
                       " bytes (máximo " + InteiroPT(static_cast<long long>(maximo)) + ")"),
                  true));
}

std::expected<void, Erro> EscreverFicheiroAtomico(const Caminho& caminho, std::string_view conteudo,
                                                  std::filesystem::perms modo) {
  return plataforma::EscreverFicheiroAtomico(caminho, conteudo, modo);
}

}  // namespace kaldro
