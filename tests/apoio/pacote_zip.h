// As partes de um pacote ZIP que o programa escreveu (xlsx, docx), lidas de
// volta pelo leitor de comum/zip.h; um pacote que não abre falha o teste.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "comum/zip.h"

namespace kaldro::teste {

// As entradas pela ordem em que estão escritas.
inline std::vector<EntradaZip> EntradasZip(std::string_view pacote) {
  auto entradas = LerZip(pacote);
  EXPECT_TRUE(entradas) << entradas.error().mensagem;
  return entradas.value_or(std::vector<EntradaZip>{});
}

// Os nomes das entradas, pela ordem.
inline std::vector<std::string> NomesZip(const std::vector<EntradaZip>& entradas) {
  std::vector<std::string> nomes;
  for (const EntradaZip& e : entradas) {
    nomes.push_back(e.nome);
  }
  return nomes;
}

// O conteúdo de cada parte, pelo nome.
inline std::map<std::string, std::string> PartesZip(std::string_view pacote) {
  std::map<std::string, std::string> partes;
  for (EntradaZip& e : EntradasZip(pacote)) {
    partes[e.nome] = std::move(e.conteudo);
  }
  return partes;
}

// O conteúdo da parte `nome`; falha o teste quando não existe.
inline std::string ParteZip(std::string_view pacote, std::string_view nome) {
  for (EntradaZip& e : EntradasZip(pacote)) {
    if (e.nome == nome) {
      return std::move(e.conteudo);
    }
  }
  ADD_FAILURE() << "sem " << nome;
  return {};
}

}  // namespace kaldro::teste
