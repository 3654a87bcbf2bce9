// As imagens da marca levadas dentro do programa (geradas por
// tools/gerar_logos.py e embutidas pelo cmake/Embutir.cmake), e a leitura de
// bytes embutidos como texto. Os bytes são só de leitura e vivem enquanto o
// programa corre. Os outros pacotes declaram os ficheiros que eles próprios
// embutem: o livro do formulário da APA em formapa/template.h, a página em
// web/handlers.h.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace kaldro {

// Logótipo de 987 × 162 px com a marca numa só cor: o do livro Excel.
std::span<const std::byte> LogoExcel();

// Logótipo de 987 × 162 px com a marca a cores: o do rodapé dos
// documentos Word.
std::span<const std::byte> LogoRodape();

// Os mesmos bytes vistos como texto, para as interfaces que levam bytes em strings.
inline std::string_view BytesComoTexto(std::span<const std::byte> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace kaldro
