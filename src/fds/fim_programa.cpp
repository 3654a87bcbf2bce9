/*
 * Words how an external program ended, for use inside a longer message, and logs the start of its
 * error output.
 */
#include "fds/fim_programa.h"

#include "comum/texto.h"
#include "fds/ocr.h"
#include "plataforma/registo.h"

namespace kaldro::fds {

std::string DescreverFim(const plataforma::ResultadoProcesso& corrida) {
  // The deadline is tested first, so a stopped program's code is not reported.
  if (corrida.excedeu_prazo) {
    return "foi parado ao fim do prazo";
  }
  return "terminou com o código " + std::to_string(corrida.codigo);
}

void RegistarErrosDoPrograma(std::string_view contexto,
                             const plataforma::ResultadoProcesso& corrida) {
  // The cut precedes the trim: if the first kLimiteErros bytes are blank, nothing is logged.
  const std::string_view erros = Aparar(std::string_view(corrida.erros).substr(0, kLimiteErros));
  if (erros.empty()) {
    return;
  }
  plataforma::Registar(std::string(contexto) + ": " + std::string(erros));
}

}  // namespace kaldro::fds
