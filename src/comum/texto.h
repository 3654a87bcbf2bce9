// Utilitários de texto UTF-8 partilhados: aparar, aspas ao estilo "%q",
// validação e descodificação de pontos de código. Nada aqui conhece o domínio.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kaldro {

// Retira espaço em branco Unicode (ASCII, U+0085, U+00A0, U+2000–U+200A, …) das pontas.
std::string_view Aparar(std::string_view s);

// Minúsculas só ASCII (comparações de extensões e nomes de ficheiro).
std::string MinusculasASCII(std::string_view s);

// Texto entre aspas com escapes ao estilo Go "%q": \" \\ \n \t \r, \xNN para bytes
// inválidos, \uNNNN para caracteres de controlo e não imprimíveis.
std::string Aspas(std::string_view s);

// As partes com o separador entre cada duas (uma parte vazia também leva separador).
std::string Juntar(const std::vector<std::string>& partes, std::string_view separador);

// Lista ao estilo "%v": "[a b c]".
std::string ListaV(const std::vector<std::string>& itens);

// Verdadeiro se o texto é UTF-8 válido.
bool EhUTF8Valido(std::string_view s);

// Cópia com cada sequência inválida substituída por U+FFFD.
std::string CorrigirUTF8(std::string_view s);

// Descodifica o ponto de código que começa em s[i] e avança i. Byte inválido →
// U+FFFD e avança um byte.
char32_t ProximoCodigo(std::string_view s, std::size_t& i);

// Acrescenta o ponto de código em UTF-8.
void AcrescentarUTF8(std::string& destino, char32_t c);

// Número de pontos de código (bytes inválidos contam um cada).
std::size_t ContarCaracteres(std::string_view s);

}  // namespace kaldro
