// Ficheiros levados dentro do programa, embutidos pelo cmake/Embutir.cmake: as
// imagens da marca (geradas por tools/gerar_logos.py), o livro do formulário da
// APA e a página. Os bytes são só de leitura e vivem enquanto o programa corre.
// Cada função é definida pelo pacote que embute o ficheiro, e só esse pacote
// (ou quem liga a ele) a pode chamar.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace kaldro {

// Pacote comum. Logótipo de 987 × 162 px com a marca numa só cor: o do livro Excel.
std::span<const std::byte> LogoExcel();

// Pacote comum. Logótipo de 987 × 162 px com a marca a cores: o do rodapé dos
// documentos Word.
std::span<const std::byte> LogoRodape();

// Pacote formapa. O livro do formulário de comunicação da APA (assets/formulario_apa.xlsx).
std::span<const std::byte> FormularioAPA();

// Pacote web. A página do serviço, já com as fontes e os scripts dentro.
std::span<const std::byte> PaginaHTML();

// Os mesmos bytes vistos como texto, para as interfaces que levam bytes em strings.
inline std::string_view BytesComoTexto(std::span<const std::byte> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace kaldro
