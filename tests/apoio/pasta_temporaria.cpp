/*
 * Ties a fresh directory to an object's lifetime: the constructor throws when creation fails, and
 * the destructor ignores removal errors by using an error_code.
 */
#include "apoio/pasta_temporaria.h"

#include <stdexcept>

#include "plataforma/ficheiros.h"

namespace kaldro::teste {

namespace fs = std::filesystem;

PastaTemporaria::PastaTemporaria() {
  auto pasta = plataforma::CriarPastaTemporaria("kaldro-teste-");
  if (!pasta) {
    throw std::runtime_error(pasta.error().mensagem);
  }
  caminho_ = std::move(*pasta);
}

PastaTemporaria::~PastaTemporaria() {
  std::error_code ec;
  fs::remove_all(caminho_, ec);
}

}  // namespace kaldro::teste
