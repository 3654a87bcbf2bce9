// Erro que atravessa pacotes: a mensagem em português que chega ao utilizador
// tal como está. Quem embrulha uma causa põe o texto dela no fim da mensagem
// (como "%w") e guarda-a em `causa` para quem precise de a distinguir.
#pragma once

#include <memory>
#include <string>
#include <utility>

namespace kaldro {

struct Erro {
  std::string mensagem;
  std::shared_ptr<const Erro> causa;

  Erro() = default;
  explicit Erro(std::string m) : mensagem(std::move(m)) {}

  // "prefixo" + mensagem da causa, com a causa guardada.
  static Erro Embrulhar(std::string prefixo, const Erro& causa_original) {
    Erro e(std::move(prefixo) + causa_original.mensagem);
    e.causa = std::make_shared<const Erro>(causa_original);
    return e;
  }
};

}  // namespace kaldro
