// Ficheiros levados dentro do executável (ver cmake/Embutir.cmake).
#pragma once

#include <cstddef>
#include <span>

namespace kaldro {

std::span<const std::byte> PaginaHTML();

}  // namespace kaldro
