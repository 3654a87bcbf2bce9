// Texto para dentro de um documento XML 1.0 (conteúdo de elementos e valores de
// atributos entre aspas duplas ou plicas). É a única regra de escape de todos
// os escritores de Office (livro do inventário, formulário, modelos): um
// carácter que o XML 1.0 não admite torna o ficheiro ilegível (o Word recusa-o,
// o LibreOffice descarta em silêncio a linha e tudo o que vem depois).
//
// Regras, numa só passagem da esquerda para a direita (o texto substituído não
// volta a ser lido): " & ' < > viram &quot; &amp; &apos; &lt; &gt;; os
// caracteres de controlo abaixo de U+0020, exceto tabulação, mudança de linha e
// retorno, são retirados; os não-caracteres U+FFFE e U+FFFF e cada byte que não
// forme UTF-8 válido (metades de pares substitutos incluídas) viram U+FFFD;
// tudo o resto passa tal como está.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kaldro {

// Pior caso de crescimento por byte de entrada ("\"" → "&quot;").
inline constexpr std::size_t kExpansaoMaximaXML = 6;

// Escreve o texto escapado a partir de `destino` e devolve o fim do que escreveu.
// REQUER: espaço para texto.size() * kExpansaoMaximaXML bytes.
char* EscreverXML(char* destino, std::string_view texto);

// Acrescenta o texto escapado ao fim de `destino`.
void AcrescentarXML(std::string& destino, std::string_view texto);

// O texto escapado.
std::string EscaparXML(std::string_view texto);

}  // namespace kaldro
