// Formatos de números, todos independentes da localização. Os Formatar* seguem
// as regras de "%g"/"%v", "%.Ng" e "%.Nf" com ponto decimal: são os do XML e do
// JSON. Os Numero*PT são os de um número dentro de um texto em português
// (motivos, notas, documentos, células de texto): vírgula decimal, os milhares
// separados por um espaço rígido (U+00A0, para que o número nunca se parta ao
// fim de uma linha) a partir de quatro algarismos na parte inteira, e nunca
// notação científica: 1500000 → "1 500 000", 0,00001 → "0,00001".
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

// Espaço rígido que separa os milhares nos números em português.
inline constexpr std::string_view kSeparadorMilhares = "\u00A0";

// A forma decimal mais curta que relê o mesmo double, em português.
std::string NumeroPT(double v);

// No máximo `algarismos` algarismos significativos (como "%.Ng"), zeros finais
// da parte decimal retirados, em português: 12345,6 com 4 → "12 350".
std::string NumeroSignificativosPT(double v, int algarismos);

// Exatamente `casas` casas decimais (como "%.Nf"), em português: 12 com 3 →
// "12,000". Um valor que arredonda para zero não leva sinal.
std::string NumeroFixoPT(double v, int casas);

// Um inteiro em português (contagens, limites, posições): 1100 → "1 100".
std::string InteiroPT(long long v);

// Lê um double em notação C ("1.5", "-2e3") sem depender da localização; o texto
// inteiro tem de ser o número.
std::optional<double> LerDouble(std::string_view texto);

// Lê um número escrito à portuguesa num campo, com as regras da página: vírgula
// decimal, milhares separados por pontos ou espaços em grupos de três ("40.000",
// "1 234,5"), um sinal "-" ou "−" à frente quando `sinal` o deixa. As pontas
// aparadas; nullopt quando o texto não é só o número (também "0.5", um decimal
// escrito à inglesa que se leria 5, e "1.5", que não é um milhar).
enum class ComSinal { kSim, kNao };
std::optional<double> LerNumeroPT(std::string_view texto, ComSinal sinal = ComSinal::kNao);

}  // namespace kaldro
