#include "comum/registo.h"

#include <cstdio>
#include <ctime>
#include <string>

#include "plataforma/sistema.h"

namespace kaldro {

void Registar(std::string_view mensagem) {
  std::time_t agora = std::time(nullptr);
  std::tm local = plataforma::HoraLocal(agora);
  char prefixo[32];
  std::strftime(prefixo, sizeof prefixo, "%Y/%m/%d %H:%M:%S ", &local);
  std::string linha = prefixo;
  linha += mensagem;
  if (linha.empty() || linha.back() != '\n') {
    linha += '\n';
  }
  // Uma só escrita para que linhas de pedidos paralelos não se intercalem.
  std::fwrite(linha.data(), 1, linha.size(), stderr);
  std::fflush(stderr);
}

}  // namespace kaldro
