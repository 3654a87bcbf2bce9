// Datas e horas escritas como texto: a formatação de uma hora decomposta, e a
// do instante atual na hora local do sistema (o registo, o resumo do livro, os
// modelos, o histórico). As datas do HTTP decompõem-se em UTC no pacote web.
#pragma once

#include <ctime>
#include <string>

namespace kaldro {

// Formatos usados: o do registo, o do resumo do livro e o dos modelos.
inline constexpr const char* kFormatoRegisto = "%Y/%m/%d %H:%M:%S";
inline constexpr const char* kFormatoDataHora = "%Y-%m-%d %H:%M";
inline constexpr const char* kFormatoData = "%Y-%m-%d";

// A hora decomposta escrita com `formato` (o do strftime; o resultado tem no
// máximo 63 bytes).
std::string FormatarHora(const std::tm& hora, const char* formato);

// O instante `t` na hora local, escrito com `formato` como em FormatarHora.
std::string HoraLocalComo(std::time_t t, const char* formato);

}  // namespace kaldro
