// As partes de um pacote ZIP que o programa escreveu (xlsx, docx), lidas de
// volta pelo leitor de comum/zip.h; um pacote que não abre falha o teste.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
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

// A data de cada entrada ("AAAA-MM-DD HH:MM", hora e data MS-DOS), pela ordem
// do diretório central; falha o teste quando o diretório não se lê.
inline std::vector<std::string> DatasZip(std::string_view pacote) {
  auto numero = [&](std::size_t p, int bytes) {
    std::uint32_t n = 0;
    for (int k = bytes - 1; k >= 0; --k) {
      n = (n << 8) | static_cast<unsigned char>(pacote[p + static_cast<std::size_t>(k)]);
    }
    return n;
  };
  std::vector<std::string> datas;
  const std::size_t fim = pacote.rfind(std::string_view("PK\x05\x06", 4));
  if (fim == std::string_view::npos || fim + 22 > pacote.size()) {
    ADD_FAILURE() << "sem o fim do diretório central";
    return datas;
  }
  std::size_t p = numero(fim + 16, 4);
  for (std::uint32_t i = 0; i < numero(fim + 10, 2); ++i) {
    if (p + 46 > fim || pacote.substr(p, 4) != std::string_view("PK\x01\x02", 4)) {
      ADD_FAILURE() << "diretório central ilegível na entrada " << i;
      return datas;
    }
    const std::uint32_t hora = numero(p + 12, 2);
    const std::uint32_t data = numero(p + 14, 2);
    char texto[32];
    std::snprintf(texto, sizeof texto, "%04u-%02u-%02u %02u:%02u", 1980 + (data >> 9),
                  (data >> 5) & 15, data & 31, hora >> 11, (hora >> 5) & 63);
    datas.push_back(texto);
    p += 46 + numero(p + 28, 2) + numero(p + 30, 2) + numero(p + 32, 2);
  }
  return datas;
}

}  // namespace kaldro::teste
