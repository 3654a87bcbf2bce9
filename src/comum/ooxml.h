// Textos fixos do formato Office Open XML comuns ao livro (xlsx) e aos
// documentos (docx): a declaração das partes e os espaços de nomes do pacote.
#pragma once

#include <string_view>

namespace kaldro::ooxml {

inline constexpr std::string_view kDeclaracao =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
inline constexpr std::string_view kNsTipos =
    "http://schemas.openxmlformats.org/package/2006/content-types";
inline constexpr std::string_view kNsRelacoes =
    "http://schemas.openxmlformats.org/package/2006/relationships";
inline constexpr std::string_view kNsR =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr std::string_view kNsA = "http://schemas.openxmlformats.org/drawingml/2006/main";

}  // namespace kaldro::ooxml
