#include "plataforma/registo.h"

#include <cstdio>
#include <ctime>
#include <string>

#include "plataforma/sistema.h"

namespace kaldro::plataforma {

void Registar(std::string_view mensagem) {
  const std::tm agora = HoraLocal(std::time(nullptr));
  char data[32];
  std::string linha(data, std::strftime(data, sizeof data, "%Y/%m/%d %H:%M:%S", &agora));
  linha += ' ';
  linha += mensagem;
  if (linha.back() != '\n') {
    linha += '\n';
  }
  // Uma só escrita para que linhas de pedidos paralelos não se intercalem.
  std::fwrite(linha.data(), 1, linha.size(), stderr);
  std::fflush(stderr);
}

}  // namespace kaldro::plataforma
