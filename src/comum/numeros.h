// Formatos de números, todos independentes da localização (sempre ponto decimal).
// Seguem as regras de "%g"/"%v", "%.Ng" e "%.Nf" das mensagens do sistema.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kaldro {

// A forma decimal mais curta que relê o mesmo double; notação simples quando o
// expoente decimal e cumpre -4 <= e < 6 (como "%v"); caso contrário
// "1e+06", "1.5e-07" (expoente com pelo menos dois algarismos).
std::string FormatarCurto(double v);

// "%.Ng": no máximo `algarismos` algarismos significativos, zeros finais retirados.
std::string FormatarG(double v, int algarismos);

// "%.Nf": vírgula fixa com `casas` casas decimais.
std::string FormatarF(double v, int casas);

// Lê um double em notação C ("1.5", "-2e3") sem depender da localização; o texto
// inteiro tem de ser o número.
std::optional<double> LerDouble(std::string_view texto);

}  // namespace kaldro
