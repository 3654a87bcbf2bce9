#include "comum/registo.h"

#include <cstdio>
#include <ctime>
#include <string>

#include "comum/datas.h"

namespace kaldro {

void Registar(std::string_view mensagem) {
  std::string linha = HoraLocalComo(std::time(nullptr), kFormatoRegisto);
  linha += ' ';
  linha += mensagem;
  if (linha.empty() || linha.back() != '\n') {
    linha += '\n';
  }
  // Uma só escrita para que linhas de pedidos paralelos não se intercalem.
  std::fwrite(linha.data(), 1, linha.size(), stderr);
  std::fflush(stderr);
}

}  // namespace kaldro
