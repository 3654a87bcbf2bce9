#include "plataforma/erros.h"
#include "plataforma/texto_sistema.h"

namespace kaldro::plataforma {

// Em POSIX os valores de std::errc são os próprios valores de errno.
std::string DescreverCodigoDoSistema(int codigo) {
  return DescreverErro(static_cast<std::errc>(codigo));
}

}  // namespace kaldro::plataforma
