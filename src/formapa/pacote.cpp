/*
 * Reads a ZIP package into memory and writes it back with some entries changed. Abrir keeps the
 * source archive beside the contents, since Escrever copies unchanged entries from it; an edit
 * made through Conteudos must therefore be named in alteradas, or it can be lost.
 */
#include "formapa/pacote.h"

#include <optional>

#include "comum/zip.h"

namespace kaldro::formapa {

namespace {

// Nível de compressão das entradas alteradas. O inventário tem ~4 MB de XML muito
// repetitivo: o nível 1 comprime-o ~3 vezes mais depressa que o 6, por um pacote
// pouco maior (o custo dominante do preenchimento é esta compressão).
constexpr int kNivelDeflate = 1;

}  // namespace

struct PacoteAberto::Estado {
  std::optional<PacoteZip> origem;
};

PacoteAberto::PacoteAberto() : estado_(std::make_unique<Estado>()) {}
// Defined here because unique_ptr needs the complete Estado to destroy it.
PacoteAberto::~PacoteAberto() = default;
PacoteAberto::PacoteAberto(PacoteAberto&&) noexcept = default;
PacoteAberto& PacoteAberto::operator=(PacoteAberto&&) noexcept = default;

std::expected<PacoteAberto, Erro> PacoteAberto::Abrir(std::span<const std::byte> bytes) {
  auto origem =
      PacoteZip::Abrir(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (!origem) {
    return std::unexpected(origem.error());
  }
  PacoteAberto p;
  for (std::size_t i = 0; i < origem->Entradas(); ++i) {
    auto entrada = origem->Ler(i);
    if (!entrada) {
      return std::unexpected(entrada.error());
    }
    // Position k here is also entry k of the source archive; Escrever relies on that.
    p.ordem_.push_back(entrada->nome);
    p.conteudos_[entrada->nome] = std::move(entrada->conteudo);
  }
  p.estado_->origem = std::move(*origem);
  return p;
}

std::expected<void, Erro> PacoteAberto::Escrever(const std::set<std::string>& alteradas,
                                                 std::string& destino) const {
  EscritorZip escritor(kNivelDeflate);
  for (std::size_t k = 0; k < ordem_.size(); ++k) {
    const std::string& nome = ordem_[k];
    std::expected<void, Erro> r;
    // Entries the source did not hold as Deflate are compressed anew even when unchanged.
    if (alteradas.contains(nome) || !estado_->origem->ComprimidaComDeflate(k)) {
      r = escritor.Acrescentar(nome, std::string_view(conteudos_.find(nome)->second));
    } else {
      r = escritor.Copiar(nome, *estado_->origem, k);
    }
    if (!r) {
      return std::unexpected(r.error());
    }
  }
  auto bytes = escritor.Fechar();
  if (!bytes) {
    return std::unexpected(bytes.error());
  }
  // Bytes already in destino are kept and the package goes after them.
  if (destino.empty()) {
    destino = std::move(*bytes);
  } else {
    destino.append(*bytes);
  }
  return {};
}

}  // namespace kaldro::formapa
