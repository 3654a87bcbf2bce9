#include "comum/resumo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace kaldro {
namespace {

// Os valores de referência da NIST (FIPS 180-4, exemplos) e os comprimentos à
// volta do enchimento: 55 bytes cabem num bloco com o comprimento, 56 já não.
TEST(ResumirSHA256, ValoresConhecidos) {
  struct Caso {
    std::string bytes;
    std::string esperado;
  };
  const Caso casos[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
      {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.bytes.size());
    EXPECT_EQ(ResumirSHA256(caso.bytes), caso.esperado);
    ResumoSHA256 portavel(ResumoSHA256::Calculo::kPortavel);
    portavel.Acrescentar(caso.bytes);
    EXPECT_EQ(portavel.Terminar(), caso.esperado);
  }
}

// As instruções do processador e o C++ dão o mesmo resumo em bytes que não se
// repetem, de comprimentos à volta de cada bloco e de vários blocos seguidos.
TEST(ResumoSHA256, InstrucoesDoProcessadorComoOCpp) {
  std::string bytes;
  for (std::uint32_t x = 1; bytes.size() < 5000; x = x * 1103515245u + 12345u) {
    bytes.push_back(static_cast<char>(x >> 24));
  }
  for (std::size_t n : {1u, 63u, 64u, 65u, 127u, 128u, 129u, 1000u, 4096u, 5000u}) {
    SCOPED_TRACE(n);
    ResumoSHA256 rapido, portavel(ResumoSHA256::Calculo::kPortavel);
    rapido.Acrescentar(std::string_view(bytes).substr(0, n));
    portavel.Acrescentar(std::string_view(bytes).substr(0, n));
    EXPECT_EQ(rapido.Terminar(), portavel.Terminar());
  }
}

// Quem lê um ficheiro aos bocados tem de obter o resumo do ficheiro inteiro,
// seja qual for o tamanho de cada bocado.
TEST(ResumoSHA256, AosBocadosDaOMesmo) {
  std::string bytes;
  for (int i = 0; i < 1000; ++i) {
    bytes.push_back(static_cast<char>(i * 37));
  }
  const std::string inteiro = ResumirSHA256(bytes);
  for (std::size_t bocado : {1u, 7u, 63u, 64u, 65u, 999u}) {
    SCOPED_TRACE(bocado);
    ResumoSHA256 resumo;
    for (std::size_t i = 0; i < bytes.size(); i += bocado) {
      resumo.Acrescentar(std::string_view(bytes).substr(i, bocado));
    }
    EXPECT_EQ(resumo.Terminar(), inteiro);
  }
}

}  // namespace
}  // namespace kaldro
