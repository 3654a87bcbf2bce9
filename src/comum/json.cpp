#include "comum/json.h"

#include <algorithm>
#include <optional>

#include "comum/numeros.h"
#include "comum/texto.h"

namespace kaldro {

namespace {

// Fora dos textos, o JSON compacto nunca tem <, > ou &, por isso a troca pode
// ser feita sobre o texto inteiro.
std::string EscaparHTML(std::string s) {
  std::string r;
  r.reserve(s.size() + 16);
  for (char c : s) {
    switch (c) {
      case '<': r += "\\u003c"; break;
      case '>': r += "\\u003e"; break;
      case '&': r += "\\u0026"; break;
      default: r += c;
    }
  }
  return r;
}

}  // namespace

std::string SerializarResposta(const Json& valor) {
  std::string s = valor.dump(-1, ' ', false, Json::error_handler_t::replace);
  s = EscaparHTML(std::move(s));
  s += '\n';
  return s;
}

std::string SerializarFicheiro(const Json& valor) {
  return valor.dump(1, ' ', false, Json::error_handler_t::replace);
}

namespace {

// Constrói o valor como o construtor da biblioteca, mas conta os valores e
// mede os textos à medida que chegam, e para ao passar um limite: a memória
// nunca chega a ser ocupada. Os erros de sintaxe ficam guardados para serem
// descritos em português.
class ConstrutorLimitado {
 public:
  ConstrutorLimitado(Json& destino, const LimitesJSON& limites)
      : dom_(destino, /*allow_exceptions=*/false), limites_(limites) {}

  bool null() { return Acabar(Contar() && dom_.null()); }
  bool boolean(bool v) { return Acabar(Contar() && dom_.boolean(v)); }
  bool number_integer(Json::number_integer_t v) {
    return Acabar(Contar() && dom_.number_integer(v));
  }
  bool number_unsigned(Json::number_unsigned_t v) {
    return Acabar(Contar() && dom_.number_unsigned(v));
  }
  bool number_float(Json::number_float_t v, const Json::string_t& s) {
    return Acabar(Contar() && dom_.number_float(v, s));
  }
  bool string(Json::string_t& v) { return Acabar(Contar() && Medir(v) && dom_.string(v)); }
  bool binary(Json::binary_t& v) { return Acabar(Contar() && dom_.binary(v)); }
  bool start_object(std::size_t n) { return Contar() && Descer() && dom_.start_object(n); }
  bool key(Json::string_t& v) { return Medir(v) && dom_.key(v); }
  bool end_object() { return Acabar(Subir() && dom_.end_object()); }
  bool start_array(std::size_t n) { return Contar() && Descer() && dom_.start_array(n); }
  bool end_array() { return Acabar(Subir() && dom_.end_array()); }
  bool parse_error(std::size_t posicao, const std::string&, const nlohmann::detail::exception&) {
    posicao_ = posicao;
    return false;
  }

  std::optional<std::string> excesso() const { return excesso_; }
  std::optional<std::string> fundo_demais() const { return fundo_demais_; }
  std::size_t posicao() const { return posicao_; }
  // O primeiro valor chegou ao fim: um erro depois dele é texto a mais.
  bool completo() const { return completo_; }

 private:
  bool Acabar(bool ok) {
    if (ok && profundidade_ == 0) {
      completo_ = true;
    }
    return ok;
  }
  bool Contar() {
    if (++valores_ > limites_.valores) {
      excesso_ = "JSON grande demais: mais de " +
                 InteiroPT(static_cast<long long>(limites_.valores)) + " valores";
      return false;
    }
    return true;
  }
  bool Descer() {
    if (++profundidade_ > limites_.profundidade) {
      fundo_demais_ = "JSON com listas ou objetos encaixados demais: mais de " +
                      InteiroPT(static_cast<long long>(limites_.profundidade)) + " níveis";
      return false;
    }
    return true;
  }
  bool Subir() {
    --profundidade_;
    return true;
  }
  bool Medir(const Json::string_t& v) {
    if (v.size() > limites_.bytes_texto) {
      excesso_ = "JSON com um texto grande demais: " + InteiroPT(static_cast<long long>(v.size())) +
                 " bytes (máximo " + InteiroPT(static_cast<long long>(limites_.bytes_texto)) + ")";
      return false;
    }
    return true;
  }

  nlohmann::detail::json_sax_dom_parser<Json> dom_;
  LimitesJSON limites_;
  std::size_t valores_ = 0;
  std::size_t profundidade_ = 0;
  std::optional<std::string> excesso_;
  std::optional<std::string> fundo_demais_;
  bool completo_ = false;
  std::size_t posicao_ = 0;
};

constexpr std::size_t kMaximoContexto = 20;

// "JSON inválido na linha 1, coluna 2 (perto de '{p')", com o que a linha tem
// até ao erro (no máximo 20 bytes), ou, quando o texto acaba antes do valor,
// "JSON incompleto: …", ou "JSON com texto a mais …" quando o erro vem
// `depois_do_valor` completo. `posicao` conta bytes desde 1.
std::string DescreverErroSintaxe(std::string_view texto, std::size_t posicao,
                                 bool depois_do_valor) {
  std::size_t ate = std::min(posicao == 0 ? 0 : posicao - 1, texto.size());
  std::size_t linha = 1;
  std::size_t inicio_linha = 0;
  for (std::size_t i = 0; i < ate; ++i) {
    if (texto[i] == '\n') {
      ++linha;
      inicio_linha = i + 1;
    }
  }
  std::string onde = "linha " + InteiroPT(static_cast<long long>(linha)) + ", coluna " +
                     InteiroPT(static_cast<long long>(ate - inicio_linha + 1));
  if (depois_do_valor) {
    return "JSON com texto a mais depois do valor (" + onde + ")";
  }
  if (posicao > texto.size()) {
    return "JSON incompleto: o texto acaba antes do fim do valor (" + onde + ")";
  }
  // O byte do erro incluído; caracteres de controlo como espaços, para a mensagem ficar numa linha.
  std::size_t fim = std::min(ate + 1, texto.size());
  std::size_t de = std::max(inicio_linha, fim > kMaximoContexto ? fim - kMaximoContexto : 0);
  std::string perto = CorrigirUTF8(std::string(texto.substr(de, fim - de)));
  for (char& c : perto) {
    if (static_cast<unsigned char>(c) < 0x20) {
      c = ' ';
    }
  }
  return "JSON inválido na " + onde + " (perto de '" + perto + "')";
}

}  // namespace

namespace {

enum class Resto { kIgnorar, kRecusar };

std::expected<Json, Erro> Descodificar(std::string_view texto, const LimitesJSON& limites,
                                       Resto resto) {
  std::size_t i = texto.find_first_not_of(" \t\r\n");
  if (i == std::string_view::npos) {
    return std::unexpected(Erro::Invalido("EOF"));
  }
  // Sem copiar o texto. Na análise não estrita lê-se só o primeiro valor e
  // deixa-se o resto, como um descodificador de fluxo.
  Json j;
  ConstrutorLimitado construtor(j, limites);
  bool lido = false;
  try {
    lido = Json::sax_parse(texto.begin(), texto.end(), &construtor,
                           nlohmann::json::input_format_t::json,
                           /*strict=*/resto == Resto::kRecusar);
  } catch (const nlohmann::json::exception&) {
    lido = false;
  }
  if (lido) {
    return j;
  }
  if (auto excesso = construtor.excesso()) {
    return std::unexpected(Erro::GrandeDemais(*excesso));
  }
  if (auto fundo = construtor.fundo_demais()) {
    return std::unexpected(Erro::Invalido(*fundo));
  }
  return std::unexpected(
      Erro::Invalido(DescreverErroSintaxe(texto, construtor.posicao(), construtor.completo())));
}

}  // namespace

std::expected<Json, Erro> DescodificarJSON(std::string_view texto, std::size_t limite,
                                           const LimitesJSON& limites) {
  if (texto.size() > limite) {
    texto = texto.substr(0, limite);
  }
  return Descodificar(texto, limites, Resto::kIgnorar);
}

std::expected<Json, Erro> DescodificarFicheiroJSON(std::string_view texto,
                                                   const LimitesJSON& limites) {
  auto j = Descodificar(texto, limites, Resto::kRecusar);
  if (!j) {
    return std::unexpected(Erro::Danificado(std::move(j.error().mensagem)));
  }
  return j;
}

ErroDeCampo::ErroDeCampo(std::string caminho, std::string problema, bool excede_limite)
    : nlohmann::json::exception(0, ""),
      caminho_(std::move(caminho)),
      problema_(std::move(problema)),
      excede_limite_(excede_limite) {
  Compor();
}

void ErroDeCampo::Prefixar(std::string_view prefixo) {
  if (caminho_.empty() || caminho_.front() == '[') {
    caminho_ = std::string(prefixo) + caminho_;
  } else {
    caminho_ = std::string(prefixo) + "." + caminho_;
  }
  Compor();
}

void ErroDeCampo::Compor() {
  mensagem_ = caminho_.empty() ? "JSON: " + problema_ : "campo \"" + caminho_ + "\": " + problema_;
}

void LimitarLista(const Json& j, const char* chave, std::size_t maximo) {
  auto it = j.find(chave);
  if (it != j.end() && it->is_array() && it->size() > maximo) {
    throw ErroDeCampo(chave,
                      "a lista tem " + InteiroPT(static_cast<long long>(it->size())) +
                          " elementos; o máximo num pedido é " +
                          InteiroPT(static_cast<long long>(maximo)),
                      /*excede_limite=*/true);
  }
}

namespace detalhe_json {

std::string TipoRecebido(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "um valor true ou false";
    case Json::value_t::string: return "um texto";
    case Json::value_t::array: return "uma lista";
    case Json::value_t::object: return "um objeto";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return "um número";
    default: return "um valor de outro tipo";
  }
}

void FalharTipo(const Json& j, std::string esperado) {
  throw ErroDeCampo("", "esperado " + esperado + ", recebido " + TipoRecebido(j));
}

}  // namespace detalhe_json

}  // namespace kaldro
