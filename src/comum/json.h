// Convenções JSON do serviço: respostas compactas com "<", ">" e "&" escapados,
// ficheiros com um espaço de indentação e sem quebra final, listas nunca
// preenchidas escritas como null. Os registos guardam a ordem dos seus membros
// (ordered_json); mapas construídos como std::map saem por ordem de bytes.
#pragma once

#include <concepts>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/erro.h"

namespace kaldro {

using Json = nlohmann::ordered_json;

// Limite de leitura de um corpo de pedido; o que passa daqui é cortado e falha a descodificação.
inline constexpr std::size_t kLimiteCorpoJSON = 64ull * 1024 * 1024;

// Níveis de listas e objetos uns dentro dos outros. O que o KALDRO escreve não
// passa de uma dezena; a biblioteca copia, compara e escreve um valor por
// recursão, e umas dezenas de milhar de níveis esgotam a pilha de um pedido.
inline constexpr std::size_t kProfundidadeMaximaJSON = 64;

// O que um valor descodificado pode ocupar. Um valor JSON custa em memória
// dezenas de vezes os bytes que o escrevem ("[]" são 2 bytes e um vector), por
// isso o número de valores é contado enquanto se lê, antes de ocupar memória.
// A profundidade é sempre limitada, também para quem não pede outros limites.
struct LimitesJSON {
  std::size_t valores = SIZE_MAX;      // números, textos, listas, objetos…, chaves excluídas
  std::size_t bytes_texto = SIZE_MAX;  // de cada texto ou chave
  std::size_t profundidade = kProfundidadeMaximaJSON;
};

// Os limites de um corpo de pedido: folgados para milhares de produtos reais.
inline constexpr LimitesJSON kLimitesPedido{.valores = 1'000'000, .bytes_texto = 1024 * 1024};

// JSON compacto seguido de "\n", com <, >, & dentro de textos como \u003c, \u003e, \u0026.
// Texto inválido em UTF-8 é substituído por U+FFFD em vez de falhar.
std::string SerializarResposta(const Json& valor);

// Indentação de um espaço por nível, sem quebra de linha final (ficheiros do serviço).
std::string SerializarFicheiro(const Json& valor);

// Descodifica o primeiro valor JSON do texto (o resto é ignorado), lendo no máximo
// `limite` bytes. Corpo vazio (ou só espaços) → erro kInvalido "EOF"; texto
// inválido → kInvalido "JSON inválido na linha L, coluna C …"; valor além de
// `limites.valores` ou `limites.bytes_texto` → kGrandeDemais; níveis além de
// `limites.profundidade` → kInvalido (a forma do valor é que está errada, não o
// seu tamanho), antes de o nível ser construído.
std::expected<Json, Erro> DescodificarJSON(std::string_view texto,
                                           std::size_t limite = kLimiteCorpoJSON,
                                           const LimitesJSON& limites = {});

// DescodificarJSON de um ficheiro inteiro: o texto é um só valor, e o que vier
// depois dele além de espaços é um erro ("JSON com texto a mais depois do valor
// (linha L, coluna C)"): um ficheiro com restos de outra escrita está danificado.
// Todos os erros são kDanificado: o que não se lê num ficheiro guardado é o
// ficheiro que está mal, não um pedido.
std::expected<Json, Erro> DescodificarFicheiroJSON(std::string_view texto,
                                                   const LimitesJSON& limites = {});

// Um membro que não se converte no tipo do registo. what() dá a mensagem em
// português com o caminho até ao membro: campo "produtos[2].quantidade":
// esperado um número, recebido um texto. Deriva da exceção da biblioteca para
// que quem já a apanha apanhe também esta.
class ErroDeCampo : public nlohmann::json::exception {
 public:
  ErroDeCampo(std::string caminho, std::string problema, bool excede_limite = false);
  // Acrescenta o membro ou a posição que contém o caminho atual ("produtos", "[2]").
  void Prefixar(std::string_view prefixo);
  bool ExcedeLimite() const { return excede_limite_; }
  const char* what() const noexcept override { return mensagem_.c_str(); }

 private:
  void Compor();
  std::string caminho_;
  std::string problema_;
  bool excede_limite_;
  std::string mensagem_;
};

namespace detalhe_json {

template <typename T>
struct EhVector : std::false_type {};
template <typename T, typename A>
struct EhVector<std::vector<T, A>> : std::true_type {};

// Um registo (struct com o seu from_json, achado pelo tipo) lê-se de um objeto;
// o resto (textos, números, …) pela biblioteca.
template <typename T>
concept Registo = std::is_class_v<T> && requires(const Json& j, T& t) {
  from_json(j, t);
};

// "um número", "um texto"… do tipo C++ esperado.
template <typename T>
std::string TipoEsperado() {
  if constexpr (std::is_same_v<T, bool>) {
    return "um valor true ou false";
  } else if constexpr (std::is_arithmetic_v<T>) {
    return "um número";
  } else if constexpr (std::is_same_v<T, std::string>) {
    return "um texto";
  } else if constexpr (EhVector<T>::value) {
    return "uma lista";
  } else {
    return "um objeto";
  }
}

// "um texto", "uma lista"… do valor recebido.
std::string TipoRecebido(const Json& j);

[[noreturn]] void FalharTipo(const Json& j, std::string esperado);

}  // namespace detalhe_json

// Converte um valor no destino; um tipo errado lança ErroDeCampo (com caminho
// vazio), e um erro dentro de uma lista leva a posição ("[3].nome").
template <typename T>
void LerValor(const Json& j, T& destino) {
  if constexpr (detalhe_json::EhVector<T>::value) {
    if (!j.is_array()) {
      detalhe_json::FalharTipo(j, detalhe_json::TipoEsperado<T>());
    }
    T lista;
    lista.resize(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
      try {
        LerValor(j[i], lista[i]);
      } catch (ErroDeCampo& e) {
        e.Prefixar("[" + std::to_string(i) + "]");
        throw;
      }
    }
    destino = std::move(lista);
  } else if constexpr (detalhe_json::Registo<T>) {
    if (!j.is_object()) {
      detalhe_json::FalharTipo(j, detalhe_json::TipoEsperado<T>());
    }
    from_json(j, destino);
  } else {
    // Os números aceitam-se como a biblioteca os aceita; texto, número e
    // booleano não se trocam entre si.
    if constexpr (std::is_same_v<T, bool>) {
      if (!j.is_boolean()) {
        detalhe_json::FalharTipo(j, detalhe_json::TipoEsperado<T>());
      }
    } else if constexpr (std::is_arithmetic_v<T>) {
      if (!j.is_number()) {
        detalhe_json::FalharTipo(j, detalhe_json::TipoEsperado<T>());
      }
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (!j.is_string()) {
        detalhe_json::FalharTipo(j, detalhe_json::TipoEsperado<T>());
      }
    }
    try {
      j.get_to(destino);
    } catch (const ErroDeCampo&) {
      throw;
    } catch (const nlohmann::json::exception&) {
      detalhe_json::FalharTipo(j, detalhe_json::TipoEsperado<T>());
    }
  }
}

// Lista → array, ou null quando vazia (lista "nunca preenchida").
template <typename T>
Json ListaOuNull(const std::vector<T>& lista) {
  if (lista.empty()) {
    return nullptr;
  }
  Json a = Json::array();
  for (const T& v : lista) {
    a.push_back(v);
  }
  return a;
}

// Número opcional → número ou null.
inline Json NumeroOuNull(const std::optional<double>& v) { return v ? Json(*v) : Json(nullptr); }

// Leitores tolerantes: membro ausente ou null deixa o valor por omissão; tipo
// errado lança ErroDeCampo com o nome do membro, que ConverterRegisto
// transforma em erro.
template <typename T>
void LerMembro(const Json& j, const char* chave, T& destino) {
  auto it = j.find(chave);
  if (it == j.end() || it->is_null()) {
    return;
  }
  try {
    LerValor(*it, destino);
  } catch (ErroDeCampo& e) {
    e.Prefixar(chave);
    throw;
  }
}

// Um opcional ausente ou null fica vazio.
template <typename T>
void LerMembro(const Json& j, const char* chave, std::optional<T>& destino) {
  auto it = j.find(chave);
  if (it == j.end() || it->is_null()) {
    destino.reset();
    return;
  }
  T v{};
  try {
    LerValor(*it, v);
  } catch (ErroDeCampo& e) {
    e.Prefixar(chave);
    throw;
  }
  destino = std::move(v);
}

// Os campos de um registo, escritos uma só vez: cada um é a chave JSON e o
// membro que ela guarda. To_json e from_json de um registo percorrem a mesma
// tabela, pela ordem em que os membros saem no objeto:
//
//   constexpr std::tuple kCamposSomaGrupo{
//       CampoJSON{"grupo", &SomaGrupo::Grupo},
//       CampoJSON{"inf", &SomaGrupo::Inf},
//   };
//   void to_json(Json& j, const SomaGrupo& v) { EscreverCampos(j, v, kCamposSomaGrupo); }
//   void from_json(const Json& j, SomaGrupo& v) { LerCampos(j, v, kCamposSomaGrupo); }
//
// Escrita: uma lista vazia sai como null e um opcional ausente como null;
// com SemValor::kOmitir, um membro sem valor (texto vazio, falso, lista vazia,
// opcional ausente) fica fora do objeto. Leitura: a de LerMembro (ausente ou
// null deixa o valor por omissão).
enum class SemValor { kEscrever, kOmitir };

template <typename R, typename M>
struct CampoJSON {
  const char* chave;
  M R::*membro;
  SemValor sem_valor = SemValor::kEscrever;
};

template <typename R, typename M>
CampoJSON(const char*, M R::*, SemValor = SemValor::kEscrever) -> CampoJSON<R, M>;

namespace detalhe_json {

template <typename T>
struct EhOpcional : std::false_type {};
template <typename T>
struct EhOpcional<std::optional<T>> : std::true_type {};

template <typename T>
Json ValorDoCampo(const T& v) {
  if constexpr (EhVector<T>::value) {
    return ListaOuNull(v);
  } else if constexpr (EhOpcional<T>::value) {
    return v ? Json(*v) : Json(nullptr);
  } else {
    return Json(v);
  }
}

template <typename T>
bool TemValor(const T& v) {
  if constexpr (EhOpcional<T>::value) {
    return v.has_value();
  } else if constexpr (EhVector<T>::value) {
    return !v.empty();
  } else if constexpr (std::equality_comparable<T>) {
    return !(v == T{});
  } else {
    return true;  // um registo sem comparação escreve-se sempre
  }
}

}  // namespace detalhe_json

// Acrescenta ao objeto `j` os campos da tabela (os que já lá estão mantêm-se,
// para que um registo escreva outro no seu topo antes dos seus).
template <typename R, typename... M>
void EscreverCampos(Json& j, const R& registo, const std::tuple<CampoJSON<R, M>...>& campos) {
  if (!j.is_object()) {
    j = Json::object();
  }
  auto escrever = [&](const auto& campo) {
    const auto& valor = registo.*campo.membro;
    if (campo.sem_valor == SemValor::kOmitir && !detalhe_json::TemValor(valor)) {
      return;
    }
    j[campo.chave] = detalhe_json::ValorDoCampo(valor);
  };
  std::apply([&](const auto&... campo) { (escrever(campo), ...); }, campos);
}

// Lê cada campo da tabela por LerMembro, pela ordem da tabela.
template <typename R, typename... M>
void LerCampos(const Json& j, R& registo, const std::tuple<CampoJSON<R, M>...>& campos) {
  std::apply([&](const auto&... campo) { (LerMembro(j, campo.chave, registo.*campo.membro), ...); },
             campos);
}

// Recusa (ErroDeCampo que excede um limite) uma lista `chave` com mais de
// `maximo` elementos, antes de a converter: cada elemento pode custar muito
// mais memória convertido do que escrito.
void LimitarLista(const Json& j, const char* chave, std::size_t maximo);

// Converte um valor já descodificado num registo (null dá o registo vazio). O
// erro diz em português que campo falhou, com o seu caminho: kGrandeDemais
// quando passa um limite (LimitarLista, comprimentos), kInvalido no resto.
template <typename T>
std::expected<T, Erro> ConverterRegisto(const Json& j) {
  try {
    T registo{};
    if (!j.is_null()) {
      LerValor(j, registo);
    }
    return registo;
  } catch (const ErroDeCampo& e) {
    return std::unexpected(e.ExcedeLimite() ? Erro::GrandeDemais(e.what())
                                            : Erro::Invalido(e.what()));
  } catch (const nlohmann::json::exception&) {
    return std::unexpected(Erro::Invalido("JSON com um valor que não se converte"));
  }
}

template <typename T>
std::expected<T, Erro> DescodificarRegisto(std::string_view texto,
                                           const LimitesJSON& limites = {}) {
  auto j = DescodificarJSON(texto, kLimiteCorpoJSON, limites);
  if (!j) {
    return std::unexpected(j.error());
  }
  return ConverterRegisto<T>(*j);
}

}  // namespace kaldro
