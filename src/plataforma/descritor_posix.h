// Peças comuns às implementações POSIX de plataforma: o descritor que se fecha
// sozinho e o erro no formato "operação caminho: razão" do sistema. Só os
// ficheiros *_posix.cpp o incluem.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "base/erro.h"
#include "plataforma/erros.h"
#include "plataforma/texto_sistema.h"

namespace kaldro::plataforma {

// Como o "open X: razão" das mensagens do sistema, com a razão em palavras portuguesas.
inline Erro ErroDeSistema(std::string_view operacao, const std::filesystem::path& p, int e) {
  return Erro::Sistema(DescreverOperacao(operacao) + " " + p.string() + ": " +
                       DescreverCodigoDoSistema(e));
}

// Fecha o descritor ao sair do âmbito, a menos que tenha sido largado.
struct Descritor {
  int fd = -1;
  ~Descritor() {
    if (fd >= 0) {
      ::close(fd);
    }
  }
  int Largar() {
    int r = fd;
    fd = -1;
    return r;
  }
};

}  // namespace kaldro::plataforma
