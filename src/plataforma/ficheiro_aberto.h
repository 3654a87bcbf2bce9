// Um ficheiro aberto uma vez e lido aos bocados, em qualquer posição: para
// servir um ficheiro grande (um PDF digitalizado de centenas de megabytes) sem
// o ter inteiro em memória. A abertura recusa o que não é um ficheiro normal,
// como plataforma::LerFicheiro, e em Windows partilha o ficheiro para escrita
// e apagamento, para não impedir a substituição atómica de outro pedido.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <utility>

#include "base/caminho.h"
#include "base/erro.h"

namespace kaldro::plataforma {

class FicheiroAberto {
 public:
  // O ficheiro aberto para leitura, com o tamanho que tinha ao abrir. Erro se
  // não abrir ou não for um ficheiro normal.
  static std::expected<FicheiroAberto, Erro> Abrir(const Caminho& caminho);

  FicheiroAberto(FicheiroAberto&& outro) noexcept;
  FicheiroAberto& operator=(FicheiroAberto&&) = delete;
  FicheiroAberto(const FicheiroAberto&) = delete;
  ~FicheiroAberto();

  std::uint64_t Tamanho() const { return tamanho_; }

  // Até `n` bytes a partir de `posicao`; quantos leu, 0 no fim do ficheiro
  // (também se ele encolheu depois de aberto).
  std::expected<std::size_t, Erro> Ler(std::uint64_t posicao, char* destino, std::size_t n) const;

 private:
  FicheiroAberto(std::intptr_t pega, std::uint64_t tamanho, std::filesystem::path caminho)
      : pega_(pega), tamanho_(tamanho), caminho_(std::move(caminho)) {}

  std::intptr_t pega_;  // descritor POSIX ou HANDLE do Windows; -1 depois de movido
  std::uint64_t tamanho_;
  std::filesystem::path caminho_;  // para as mensagens
};

}  // namespace kaldro::plataforma
