// Envio de um modelo de documento já construído pela resposta HTTP em curso
// (/api/modelo). Separado do tratador para que a falha a meio da escrita se
// possa provocar num teste.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "docxw/docx.h"

namespace kaldro::web {

// Escreve o pacote de `doc` por `escrever` (que devolve falso quando o destino
// recusa os bytes, tipicamente porque o navegador fechou a ligação). Em falha
// regista "erro a escrever modelo <tipo>: <erro>" e devolve falso; nada mais
// há a fazer, porque os cabeçalhos e parte do corpo podem já ter seguido.
bool EnviarModelo(const docxw::Doc& doc, std::string_view tipo,
                  const std::function<bool(const char*, std::size_t)>& escrever);

}  // namespace kaldro::web
