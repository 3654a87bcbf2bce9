// Textos fixos do formato Office Open XML comuns ao livro (xlsx) e aos
// documentos (docx): a declaração das partes, os espaços de nomes do pacote e
// as partes de relações; e o limite de texto de uma célula de livro, comum ao
// inventário e ao formulário da APA.
#pragma once

#include <string>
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

// Um elemento <Relationship>; `tipo` é o URI inteiro do tipo de relação. Os
// argumentos são nomes fixos do programa, escritos sem escape.
std::string Relacao(std::string_view id, std::string_view tipo, std::string_view alvo);

// Uma parte de relações inteira (_rels/….rels) com estes elementos <Relationship>.
std::string Relacoes(std::string_view relacoes);

// O Excel não abre como está um livro com uma célula de mais de 32 767
// caracteres (contados em unidades UTF-16): repara-o, cortando ou apagando. Um
// texto maior sai cortado por nós, com esta marca no fim à vista de quem o lê.
inline constexpr std::size_t kMaximoCaracteresCelula = 32767;
inline constexpr std::string_view kMarcaCorte = "… [texto cortado]";

// Verdadeiro se `texto` (UTF-8) cabe numa célula sem corte.
bool CabeNumaCelula(std::string_view texto);

// `texto` cortado num carácter inteiro e com kMarcaCorte no fim, com
// kMaximoCaracteresCelula unidades UTF-16 ao todo; igual se já cabia.
std::string CortarParaCelula(std::string_view texto);

}  // namespace kaldro::ooxml
