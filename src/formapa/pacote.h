// O pacote ZIP do template lido em memória e a escrita do pacote preenchido,
// sobre comum/zip. As entradas que não mudam são copiadas tal como estão
// comprimidas (sem descomprimir e recomprimir), o que lhes guarda os bytes
// exatos; as que mudam são comprimidas com Deflate.
#pragma once

#include <cstddef>
#include <expected>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "base/erro.h"
#include "formapa/template.h"

namespace kaldro::formapa {

// Um pacote aberto: as entradas pela ordem do diretório central e o seu
// conteúdo. Mantém o arquivo de origem aberto para a cópia em bruto.
class PacoteAberto {
 public:
  PacoteAberto();
  ~PacoteAberto();
  PacoteAberto(PacoteAberto&&) noexcept;
  PacoteAberto& operator=(PacoteAberto&&) noexcept;

  const std::vector<std::string>& Ordem() const { return ordem_; }
  Pacote& Conteudos() { return conteudos_; }
  const Pacote& Conteudos() const { return conteudos_; }

  // Abre os bytes como pacote (erro se não forem um ZIP) e lê todas as entradas
  // para memória (erro de uma entrada que não se lê). Os bytes não são copiados:
  // têm de viver tanto como o pacote aberto.
  static std::expected<PacoteAberto, Erro> Abrir(std::span<const std::byte> bytes);

  // Escreve em `destino` um pacote com as mesmas entradas pela mesma ordem; as
  // de `alteradas` levam o conteúdo atual, as outras são copiadas em bruto. Sem
  // datas, comentários nem campos extra da origem. Nada é acrescentado ao
  // destino antes de o pacote estar completo.
  std::expected<void, Erro> Escrever(const std::set<std::string>& alteradas,
                                     std::string& destino) const;

 private:
  struct Estado;
  std::unique_ptr<Estado> estado_;
  std::vector<std::string> ordem_;
  Pacote conteudos_;
};

}  // namespace kaldro::formapa
