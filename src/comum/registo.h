// Linhas de registo do serviço: no erro padrão, cada uma precedida da data e
// hora locais "aaaa/mm/dd hh:mm:ss ". Sem níveis.
#pragma once

#include <string_view>

namespace kaldro {

void Registar(std::string_view mensagem);

}  // namespace kaldro
