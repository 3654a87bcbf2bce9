#include "avaliacao/estabelecimento.h"

#include <filesystem>
#include <system_error>

#include "comum/caminho.h"
#include "comum/ficheiros.h"
#include "comum/json.h"

namespace kaldro::avaliacao {

namespace fs = std::filesystem;

namespace {

// Caminho do ficheiro dentro de `pasta`.
fs::path CaminhoEstabelecimento(const std::string& pasta) {
  return Caminho(pasta) / kFicheiroEstabelecimento;
}

}  // namespace

std::expected<void, Erro> GuardarEstabelecimento(const std::string& pasta,
                                                 const Identificacao& identificacao) {
  std::error_code ec;
  if (pasta.empty() || !fs::is_directory(Caminho(pasta), ec)) {
    return std::unexpected(Erro("Pasta não encontrada: " + pasta));
  }
  auto escrito =
      EscreverFicheiroAtomico(CaminhoEstabelecimento(pasta), SerializarFicheiro(identificacao));
  if (!escrito) {
    return std::unexpected(Erro::Embrulhar(
        "não foi possível guardar a identificação do estabelecimento: ", escrito.error()));
  }
  return {};
}

Identificacao CarregarEstabelecimento(const std::string& pasta) {
  if (pasta.empty()) {
    return {};
  }
  auto texto = LerFicheiro(CaminhoEstabelecimento(pasta));
  if (!texto) {
    return {};
  }
  auto json = DescodificarJSON(*texto);
  if (!json) {
    return {};
  }
  return LerIdentificacao(*json).value_or(Identificacao{});
}

}  // namespace kaldro::avaliacao
