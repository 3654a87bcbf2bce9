// Apoio comum aos testes do formulário: o template já aberto e a leitura das
// células de um livro escrito.
#pragma once

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "formapa/pacote.h"
#include "formapa/template.h"

namespace kaldro::formapa {

inline Pacote AbrirLivro(std::string_view bytes) {
  auto p = PacoteAberto::Abrir(std::as_bytes(std::span(bytes.data(), bytes.size())));
  EXPECT_TRUE(p) << p.error().mensagem;
  return p ? p->Conteudos() : Pacote{};
}

inline Pacote Template() {
  auto p = PacoteAberto::Abrir(FormularioAPA());
  EXPECT_TRUE(p) << p.error().mensagem;
  return p ? p->Conteudos() : Pacote{};
}

// Células (valor em texto) da folha `nome` de um pacote.
inline std::map<std::string, std::string, std::less<>> CelulasDaFolha(const Pacote& p,
                                                                      std::string_view nome) {
  auto parte = CaminhoFolha(p, nome);
  EXPECT_TRUE(parte) << parte.error().mensagem;
  if (!parte) {
    return {};
  }
  auto ss = p.find("xl/sharedStrings.xml");
  return LerCelulas(p.at(*parte),
                    ss == p.end() ? std::vector<std::string>{} : LerSharedStrings(ss->second));
}

}  // namespace kaldro::formapa
