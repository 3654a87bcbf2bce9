// Como terminou um programa externo da leitura (pdftotext, pdftoppm,
// tesseract), dito em português para o utilizador. O que o programa escreveu
// nos erros vem em inglês e com termos do programa: fica no registo do serviço,
// para quem der apoio, e nunca nas mensagens que a página mostra.
#pragma once

#include <string>
#include <string_view>

#include "plataforma/processo.h"

namespace kaldro::fds {

// "terminou com o código 3" ou "foi parado ao fim do prazo".
std::string DescreverFim(const plataforma::ResultadoProcesso& corrida);

// Escreve no registo do serviço a saída de erros de uma corrida que falhou
// (cortada a kLimiteErros bytes), precedida de `contexto` (o programa e o
// ficheiro). Nada quando o programa não escreveu erros.
void RegistarErrosDoPrograma(std::string_view contexto,
                             const plataforma::ResultadoProcesso& corrida);

}  // namespace kaldro::fds
