// As condições de erro do sistema em palavras portuguesas, ditas num só sítio:
// as mensagens que chegam ao utilizador dizem "não encontrado" ou "disco
// cheio", e nunca o texto inglês da biblioteca C nem o de um Windows noutra
// língua. Cada implementação de plataforma passa por aqui os seus códigos.
#pragma once

#include <string>
#include <string_view>
#include <system_error>

namespace kaldro::plataforma {

// A condição em palavras ("não encontrado", "sem permissão", …). Uma condição
// sem palavras próprias dá "erro do sistema n.º N", com o seu número.
std::string DescreverErro(std::errc condicao);

// Um código de erro de std::filesystem, de um errno ou do Windows, em palavras.
std::string DescreverErro(const std::error_code& codigo);

// A operação que falhou, em palavras, para o início das mensagens
// "operação caminho: razão" ("open" → "abrir", "mkdir" → "criar a pasta"). Uma
// operação sem palavras próprias fica como está.
std::string DescreverOperacao(std::string_view operacao);

}  // namespace kaldro::plataforma
