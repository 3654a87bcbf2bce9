// Só na compilação para Windows: a linha de comandos que CreateProcessW recebe,
// exposta para os testes da citação.
#pragma once

#include <string>
#include <vector>

namespace kaldro::plataforma {

// Junta os argumentos (UTF-8) numa linha de comandos UTF-16 que o C runtime do
// filho (CommandLineToArgvW) volta a partir exatamente nos mesmos argumentos:
// espaços e tabulações entre aspas, aspas escapadas, barras antes de uma aspa
// ou do fim duplicadas, argumento vazio como "".
std::wstring LinhaDeComando(const std::vector<std::string>& argv);

}  // namespace kaldro::plataforma
