// Datas e horas escritas como texto, a partir de uma hora já decomposta (o
// resumo do livro, os modelos, o histórico). Quem escreve pede a hora ao
// sistema (plataforma::HoraLocal, plataforma::HoraUTC para as datas do HTTP).
#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace kaldro {

// Formatos usados: o do resumo do livro e o dos modelos.
inline constexpr const char* kFormatoDataHora = "%Y-%m-%d %H:%M";
inline constexpr const char* kFormatoData = "%Y-%m-%d";

// A hora decomposta escrita com `formato` (o do strftime; o resultado tem no
// máximo 63 bytes).
std::string FormatarHora(const std::tm& hora, const char* formato);

// O dia da hora decomposta como se escreve em português: "19 de dezembro de
// 2026", "1 de março de 2025" (o dia sem zero à esquerda, o mês em minúsculas).
std::string DataPorExtenso(const std::tm& hora);

// Uma data guardada como texto ISO ("2026-12-19", "2026-12-19 14:03" ou
// "2026-12-19 14:03:07", a forma dos registos e da sessão) escrita como a lê
// quem a vê: "19 de dezembro de 2026", "19 de dezembro de 2026, 14:03" (os
// segundos não interessam a ninguém). Um texto que não tem essa forma, ou uma
// data que não existe, volta como veio: mostra-se o que está guardado.
std::string DataISOPorExtenso(std::string_view iso);

}  // namespace kaldro
