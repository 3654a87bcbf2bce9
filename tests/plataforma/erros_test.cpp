/*
 * Checks the Portuguese wording that DescreverErro gives to system error conditions and
 * DescreverOperacao gives to operation names. Conditions arrive as std::errc, as a made error_code
 * and from a real failing filesystem call, and the same condition must read the same each way.
 * Input without a wording falls back to a raw form.
 */
#include "plataforma/erros.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kaldro::plataforma {
namespace {

TEST(DescreverErro, CondicoesEmPalavras) {
  struct Caso {
    std::errc condicao;
    const char* palavras;
  };
  const Caso casos[] = {
      {std::errc::no_such_file_or_directory, "não encontrado"},
      {std::errc::not_a_directory, "não é uma pasta"},
      {std::errc::permission_denied, "sem permissão"},
      {std::errc::no_space_on_device, "disco cheio"},
      {std::errc::device_or_resource_busy, "em uso por outro programa"},
      {std::errc::file_exists, "já existe"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.palavras);
    EXPECT_EQ(DescreverErro(caso.condicao), caso.palavras);
    // O mesmo código chega por std::filesystem (genérico) e pelo errno do sistema.
    EXPECT_EQ(DescreverErro(std::make_error_code(caso.condicao)), caso.palavras);
  }
  // No wording exists for this condition, so the text carries its number, taken from errc because
  // the value depends on the platform.
  EXPECT_EQ(DescreverErro(std::errc::protocol_error),
            "erro do sistema n.º " + std::to_string(static_cast<int>(std::errc::protocol_error)));
}

TEST(DescreverErro, ErroDeStdFilesystem) {
  std::error_code ec;
  // With ec passed in, the constructor reports the failure there and does not throw.
  std::filesystem::directory_iterator it("/nao/existe/de/todo", ec);
  ASSERT_TRUE(ec);
  EXPECT_EQ(DescreverErro(ec), "não encontrado");
}

// A operação que falhou também chega ao utilizador, à cabeça da mensagem.
TEST(DescreverOperacao, OperacoesEmPalavras) {
  EXPECT_EQ(DescreverOperacao("open"), "abrir");
  EXPECT_EQ(DescreverOperacao("mkdir"), "criar a pasta");
  EXPECT_EQ(DescreverOperacao("rename"), "substituir");
  EXPECT_EQ(DescreverOperacao("write"), "escrever");
  // fsync has no translation and comes back unchanged.
  EXPECT_EQ(DescreverOperacao("fsync"), "fsync");
}

}  // namespace
}  // namespace kaldro::plataforma
