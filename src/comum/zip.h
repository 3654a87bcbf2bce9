// Pacotes ZIP montados e lidos em memória: o único sítio que fala com a libzip,
// partilhado pelos escritores de livros (xlsx), de documentos (docx) e pelo
// formulário (que reescreve um pacote existente). As entradas ficam pela ordem
// em que são acrescentadas, comprimidas com Deflate e com uma data fixa
// (1980-01-01 00:00, a mais antiga que o formato admite), para que a mesma
// entrada dê sempre os mesmos bytes. Os erros dizem em português o que se
// fazia, seguido do texto da libzip. Gravar o pacote num ficheiro é com quem chama.
#pragma once

#include <cstddef>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/erro.h"

namespace kaldro {

// Nível de compressão por omissão: o mesmo do zlib (Z_DEFAULT_COMPRESSION).
inline constexpr int kNivelZipPadrao = 6;

// Uma entrada lida ou a escrever: nome dentro do pacote e conteúdo em bytes.
struct EntradaZip {
  std::string nome;
  std::string conteudo;
};

// Um pacote aberto para leitura sobre bytes que não são copiados: têm de viver
// mais do que o PacoteZip. As entradas contam-se pela ordem do diretório central.
class PacoteZip {
 public:
  // Erro da libzip se os bytes não forem um pacote ZIP.
  static std::expected<PacoteZip, Erro> Abrir(std::string_view bytes);
  ~PacoteZip();
  PacoteZip(PacoteZip&&) noexcept;
  PacoteZip& operator=(PacoteZip&&) noexcept;

  std::size_t Entradas() const;
  // Nome e conteúdo descomprimido da entrada `indice` (< Entradas()).
  std::expected<EntradaZip, Erro> Ler(std::size_t indice) const;
  // Verdadeiro quando a entrada está guardada com Deflate.
  bool ComprimidaComDeflate(std::size_t indice) const;
  // Índice da entrada com este nome exato, quando existe.
  std::optional<std::size_t> Procurar(std::string_view nome) const;
  // Ler, para pacotes vindos de fora: uma entrada que descomprimida passaria
  // de `maximo` bytes é recusada (kGrandeDemais) sem ser descomprimida, pois o
  // tamanho anunciado no diretório é o que a libzip deixa sair (um pacote de
  // poucos KB pode anunciar gigabytes).
  std::expected<EntradaZip, Erro> LerAte(std::size_t indice, std::size_t maximo) const;

 private:
  friend class EscritorZip;
  struct Estado;
  PacoteZip();
  std::unique_ptr<Estado> estado_;
};

// Escritor incremental. Invariante: depois de Fechar() (com ou sem êxito) o
// escritor não aceita mais entradas.
class EscritorZip {
 public:
  explicit EscritorZip(int nivel = kNivelZipPadrao);
  ~EscritorZip();
  EscritorZip(const EscritorZip&) = delete;
  EscritorZip& operator=(const EscritorZip&) = delete;

  // Acrescenta uma entrada com o conteúdo dado, comprimido logo (o conteúdo não
  // tem de viver até Fechar()). Erro com o texto da libzip se a entrada não
  // puder ser criada (por exemplo um nome repetido).
  std::expected<void, Erro> Acrescentar(std::string_view nome, std::string_view conteudo);

  // Acrescenta a entrada `indice` de `origem` com os bytes comprimidos tal como
  // estão, sem descomprimir e recomprimir. `origem` tem de viver até Fechar().
  std::expected<void, Erro> Copiar(std::string_view nome, const PacoteZip& origem,
                                   std::size_t indice);

  // Comprime as entradas e devolve os bytes do pacote completo.
  std::expected<std::string, Erro> Fechar();

 private:
  struct Estado;
  std::unique_ptr<Estado> estado_;
};

// Atalho: o pacote com estas entradas, por esta ordem.
std::expected<std::string, Erro> EmpacotarZip(std::span<const EntradaZip> entradas,
                                              int nivel = kNivelZipPadrao);

// Todas as entradas de um pacote em memória, pela ordem do diretório central,
// já descomprimidas. Erro com o texto da libzip se o pacote não se ler.
std::expected<std::vector<EntradaZip>, Erro> LerZip(std::string_view pacote);

}  // namespace kaldro
