// Pasta temporária de um teste: criada nova (prefixo "kaldro-teste-") e apagada
// com tudo o que tiver quando o objeto acaba.
#pragma once

#include <filesystem>
#include <string>

namespace kaldro::teste {

// Pasta temporária nova (prefixo "kaldro-teste-"), apagada com tudo no fim.
class PastaTemporaria {
 public:
  PastaTemporaria();
  ~PastaTemporaria();
  PastaTemporaria(const PastaTemporaria&) = delete;
  PastaTemporaria& operator=(const PastaTemporaria&) = delete;
  const std::filesystem::path& caminho() const { return caminho_; }
  std::filesystem::path operator/(const std::string& nome) const { return caminho_ / nome; }

 private:
  std::filesystem::path caminho_;
};

}  // namespace kaldro::teste
