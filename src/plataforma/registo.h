// Linhas de registo do serviço: no erro padrão, cada uma precedida da data e
// hora locais "aaaa/mm/dd hh:mm:ss ". Sem níveis. Vive na plataforma porque a
// hora local e o erro padrão do processo são dela.
#pragma once

#include <string_view>

namespace kaldro::plataforma {

void Registar(std::string_view mensagem);

}  // namespace kaldro::plataforma
