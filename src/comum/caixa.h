// Maiúsculas, minúsculas e comparação sem distinguir maiúsculas de texto UTF-8,
// ponto de código a ponto de código, com as tabelas Unicode do utf8proc. Um
// byte inválido conta como U+FFFD. Nada aqui conhece o domínio.
#pragma once

#include <string>
#include <string_view>

namespace kaldro {

char32_t Minuscula(char32_t c);
char32_t Maiuscula(char32_t c);
// Forma dobrada de um ponto de código (dobragem simples): dois caracteres são
// iguais sem distinguir maiúsculas quando as formas dobradas coincidem, como
// «ſ», «s» e «S», ou «ς», «σ» e «Σ». Nunca muda o número de caracteres
// (ß continua ß).
char32_t DobrarCaixa(char32_t c);

std::string Minusculas(std::string_view s);
std::string Maiusculas(std::string_view s);
std::string DobrarCaixa(std::string_view s);

// Verdadeiro quando os textos só diferem em maiúsculas e minúsculas.
bool IguaisSemCaixa(std::string_view a, std::string_view b);

}  // namespace kaldro
