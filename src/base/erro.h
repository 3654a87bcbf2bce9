// O único erro que atravessa pacotes, como o Status do LevelDB: o tipo de falha
// e a mensagem em português que chega ao utilizador tal como está. O tipo diz a
// quem recebe o erro o que pode fazer com ele (o web escolhe por ele o estado
// HTTP, em web/respostas.h); a mensagem diz o que falhou, com o quê.
//
// Quem acrescenta contexto põe-no à frente da mensagem (Embrulhar), e o tipo
// fica o da causa. Quem sabe mais do que a causa (um ficheiro do sistema que não
// abre é, para quem o pediu, uma sessão que não existe) dá ao erro o seu tipo.
#pragma once

#include <string>
#include <utility>

namespace kaldro {

struct Erro {
  enum class Tipo {
    kInvalido,      // um pedido que não se pode fazer como vem: o utilizador corrige-o
    kGrandeDemais,  // um valor ou um ficheiro além do limite, recusado sem ser lido todo
    kAusente,       // o que foi pedido pelo nome não existe
    kConflito,      // o pedido choca com o estado atual (o que está guardado, o que está aberto)
    kDanificado,    // o que está guardado existe mas não se lê como devia
    kSistema,       // o sistema ou o próprio serviço falhou (escrever, arrancar um programa…)
  };

  Tipo tipo;
  std::string mensagem;

  Erro(Tipo t, std::string m) : tipo(t), mensagem(std::move(m)) {}

  static Erro Invalido(std::string m) { return {Tipo::kInvalido, std::move(m)}; }
  static Erro GrandeDemais(std::string m) { return {Tipo::kGrandeDemais, std::move(m)}; }
  static Erro Ausente(std::string m) { return {Tipo::kAusente, std::move(m)}; }
  static Erro Conflito(std::string m) { return {Tipo::kConflito, std::move(m)}; }
  static Erro Danificado(std::string m) { return {Tipo::kDanificado, std::move(m)}; }
  static Erro Sistema(std::string m) { return {Tipo::kSistema, std::move(m)}; }

  // "prefixo" + mensagem da causa, com o tipo da causa.
  static Erro Embrulhar(std::string prefixo, const Erro& causa) {
    return {causa.tipo, std::move(prefixo) + causa.mensagem};
  }

  bool operator==(const Erro&) const = default;
};

}  // namespace kaldro
