// Leitura dos CSV que o LibreOffice escreve ao converter um livro, para os
// testes que comparam o que ele leu com o que o serviço mandou escrever.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kaldro::teste {

using Tabela = std::vector<std::vector<std::string>>;

// CSV como o LibreOffice o escreve: vírgulas, aspas duplicadas dentro de
// campos entre aspas, mudanças de linha possíveis dentro desses campos.
inline Tabela LerCSV(std::string_view texto) {
  Tabela tabela;
  std::vector<std::string> linha;
  std::string campo;
  bool entre_aspas = false;
  for (std::size_t i = 0; i < texto.size(); ++i) {
    char c = texto[i];
    if (entre_aspas) {
      if (c == '"' && i + 1 < texto.size() && texto[i + 1] == '"') {
        campo += '"';
        ++i;
      } else if (c == '"') {
        entre_aspas = false;
      } else {
        campo += c;
      }
    } else if (c == '"') {
      entre_aspas = true;
    } else if (c == ',') {
      linha.push_back(std::move(campo));
      campo.clear();
    } else if (c == '\n') {
      linha.push_back(std::move(campo));
      campo.clear();
      tabela.push_back(std::move(linha));
      linha.clear();
    } else if (c != '\r') {
      campo += c;
    }
  }
  if (!campo.empty() || !linha.empty()) {
    linha.push_back(std::move(campo));
    tabela.push_back(std::move(linha));
  }
  return tabela;
}

}  // namespace kaldro::teste
