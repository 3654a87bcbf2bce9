// Caminhos a partir do texto do programa e de volta. Todo o texto do programa
// é UTF-8 (pedidos, JSON, ficheiros de sessão); o construtor de
// std::filesystem::path a partir de std::string usaria a codificação estreita
// do sistema, que em Windows não é UTF-8 (e a libstdc++ do MinGW alarga-a byte
// a byte), e "João" chegaria ao disco como "JoÃ£o". Por isso a passagem faz-se
// sempre por char8_t. Em Linux as conversões não mudam nenhum byte.
//
// Do rés-do-chão (`base`): a plataforma recebe os caminhos neste tipo, e tudo o
// que está acima dela também.
#pragma once

#include <concepts>
#include <filesystem>
#include <string>
#include <string_view>
#include <type_traits>

namespace kaldro {

// Um caminho do sistema que só nasce de texto UTF-8 (explicitamente) ou de
// outro caminho do sistema (um elemento de uma listagem, uma junção). Não há
// conversão a partir de std::string nem de const char*: o tipo não sabe se o
// texto é UTF-8 ou da página de código ANSI, e é por isso que as funções de
// plataforma o pedem, para que o compilador recuse quem lhes passe texto. Um
// Caminho é um std::filesystem::path e usa-se como tal.
class Caminho : public std::filesystem::path {
 public:
  Caminho() = default;

  // O caminho escrito em `utf8`.
  explicit Caminho(std::string_view utf8)
      : std::filesystem::path(
            std::u8string_view(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size())) {}

  // Um caminho que já é do sistema. Só o próprio std::filesystem::path: um
  // construtor que aceitasse o que o path aceita traria de volta o texto.
  template <typename P>
  requires std::same_as<std::remove_cvref_t<P>, std::filesystem::path> Caminho(P&& nativo)
      : std::filesystem::path(std::forward<P>(nativo)) {}

  // Junta um elemento escrito em UTF-8: sem isto, o operator/ do path
  // converteria o texto pela página de código.
  friend Caminho operator/(const Caminho& pasta, std::string_view utf8) {
    return Caminho(static_cast<const std::filesystem::path&>(pasta) / Caminho(utf8));
  }
};

// O caminho sem "." nem ".." resolúveis nem separadores repetidos, como o
// lexically_normal, mas sem tocar no início de uma partilha de rede ou de um
// caminho estendido do Windows ("\\servidor", "\\?", "\\."): o MinGW não os
// reconhece como raiz e juntaria as duas barras numa só, que é outro caminho.
inline std::filesystem::path LimparCaminho(const std::filesystem::path& caminho) {
  const std::filesystem::path::string_type& s = caminho.native();
  auto separador = [](auto c) {
    return c == '/' || c == std::filesystem::path::preferred_separator;
  };
  if (s.size() < 3 || !separador(s[0]) || !separador(s[1]) || separador(s[2])) {
    return caminho.lexically_normal();
  }
  std::size_t fim = 2;
  while (fim < s.size() && !separador(s[fim])) {
    ++fim;
  }
  std::filesystem::path::string_type limpo = s.substr(0, fim);
  limpo += std::filesystem::path(s.substr(fim)).lexically_normal().native();
  return std::filesystem::path(std::move(limpo));
}

// O texto UTF-16 `utf16` (unidades de 16 bits: o wchar_t do Windows, char16_t)
// em UTF-8. Um substituto sem par, que os nomes de ficheiros do Windows admitem,
// fica U+FFFD, como na conversão do próprio sistema: o nome chega estragado a
// uma mensagem, mas não a faz falhar (o u8string do MinGW lançaria uma exceção).
template <typename Unidade>
std::string Utf8DoUtf16(std::basic_string_view<Unidade> utf16) {
  auto unidade = [&](std::size_t i) { return static_cast<char32_t>(utf16[i]) & 0xFFFF; };
  auto alto = [](char32_t u) { return u >= 0xD800 && u <= 0xDBFF; };
  auto baixo = [](char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; };
  std::string r;
  r.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    char32_t c = unidade(i);
    if (alto(c) && i + 1 < utf16.size() && baixo(unidade(i + 1))) {
      c = 0x10000 + ((c - 0xD800) << 10) + (unidade(i + 1) - 0xDC00);
      ++i;
    } else if (alto(c) || baixo(c)) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      r += static_cast<char>(c);
    } else if (c < 0x800) {
      r += static_cast<char>(0xC0 | (c >> 6));
      r += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      r += static_cast<char>(0xE0 | (c >> 12));
      r += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      r += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      r += static_cast<char>(0xF0 | (c >> 18));
      r += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      r += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      r += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return r;
}

// O caminho em UTF-8, para mensagens e para o JSON. Em Linux são os próprios
// bytes do caminho; em Windows, o texto largo convertido por Utf8DoUtf16.
inline std::string TextoDoCaminho(const std::filesystem::path& caminho) {
  // Genérica para que só o ramo do sistema em que se compila seja instanciado.
  auto utf8 = [](const auto& nativo) -> std::string {
    using Unidade = typename std::remove_cvref_t<decltype(nativo)>::value_type;
    if constexpr (std::is_same_v<Unidade, char>) {
      return nativo;
    } else {
      return Utf8DoUtf16(std::basic_string_view<Unidade>(nativo));
    }
  };
  return utf8(caminho.native());
}

}  // namespace kaldro
