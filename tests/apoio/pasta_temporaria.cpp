#include "apoio/pasta_temporaria.h"

#include <stdlib.h>
#include <stdexcept>

namespace kaldro::teste {

namespace fs = std::filesystem;

PastaTemporaria::PastaTemporaria() {
  std::string modelo = (fs::temp_directory_path() / "kaldro-teste-XXXXXX").string();
  if (::mkdtemp(modelo.data()) == nullptr) {
    throw std::runtime_error("mkdtemp falhou: " + modelo);
  }
  caminho_ = modelo;
}

PastaTemporaria::~PastaTemporaria() {
  std::error_code ec;
  fs::remove_all(caminho_, ec);
}

}  // namespace kaldro::teste
