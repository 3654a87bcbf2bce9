// Auxiliares de texto internos da plataforma (não a incluir fora dela): o
// corte de espaços sem depender de `comum`, e em Windows a conversão entre o
// UTF-8 do programa e o UTF-16 das funções largas do sistema.
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/caminho.h"
#include "base/erro.h"

namespace kaldro::plataforma {

inline std::string SemEspacosNasPontas(std::string_view s) {
  constexpr std::string_view kEspacos = " \t\r\n\v\f";
  std::size_t inicio = s.find_first_not_of(kEspacos);
  if (inicio == std::string_view::npos) {
    return {};
  }
  std::size_t fim = s.find_last_not_of(kEspacos);
  return std::string(s.substr(inicio, fim - inicio + 1));
}

// Um código do sistema (errno em POSIX, GetLastError em Windows) em palavras
// portuguesas (erros.h).
std::string DescreverCodigoDoSistema(int codigo);

// Só existem na compilação para Windows (texto_windows.cpp).
std::wstring Largo(std::string_view utf8);
std::string Estreito(std::wstring_view utf16);
// Um código de GetLastError/WSAGetLastError em palavras portuguesas (erros.h);
// um código sem palavras próprias dá o texto do sistema, sem o ponto final.
std::string MensagemDoSistema(unsigned long codigo);
// "operação caminho: razão", com a razão do código de GetLastError: a forma dos
// erros de ficheiros (a de descritor_posix.h, com o errno, em POSIX).
Erro ErroDeSistema(std::string_view operacao, const std::filesystem::path& p, unsigned long codigo);
// O caminho como as funções largas do sistema o devem receber: o próprio, ou,
// quando passa do que elas aceitam sem prefixo (MAX_PATH, e menos para criar
// pastas), a forma estendida "\\?\C:\…" ou "\\?\UNC\servidor\…", que não tem
// esse limite mas também não resolve "." nem "..", e por isso vai limpa.
std::wstring CaminhoLongo(const std::filesystem::path& caminho);
// O erro de substituir `destino` por um temporário já escrito na mesma pasta,
// com o código de MoveFileExW (ficheiros_windows.cpp).
Erro ErroAoSubstituir(const std::filesystem::path& destino, unsigned long codigo);
// A escrita de EscreverFicheiroAtomico sem a limpeza dos temporários
// abandonados da pasta (ficheiros_windows.cpp): a de PastaSegura, como em POSIX.
std::expected<void, Erro> SubstituirPorTemporario(const std::filesystem::path& caminho,
                                                  std::string_view conteudo);

}  // namespace kaldro::plataforma
