#include "fds/vocabulario.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "fds/normalizar.h"

namespace kaldro::fds {
namespace {

// Os extratores comparam as tabelas com o texto normalizado: um termo com
// maiúscula ou acento nunca seria encontrado.
TEST(Vocabulario, TermosNaFormaNormalizada) {
  auto verificar = [](std::span<const Termo> termos) {
    for (const Termo& t : termos) {
      SCOPED_TRACE(std::string(t.lingua) + ": " + std::string(t.texto));
      EXPECT_EQ(Normalizar(t.texto), t.texto);
      EXPECT_FALSE(t.texto.empty());
    }
  };
  for (int n = 1; n <= 16; ++n) {
    verificar(PalavrasTituloSeccao(n));
  }
  for (Campo c : {Campo::kNomeComercial, Campo::kEstadoFisico, Campo::kPontoEbulicao,
                  Campo::kPontoInflamacao, Campo::kDensidade}) {
    verificar(RotulosCampo(c));
    verificar(ExclusoesCampo(c));
  }
  verificar(FrasesSemValor());
  verificar(TermosGasComprimido());
  for (const TermoEstado& t : TermosEstadoFisico()) {
    EXPECT_EQ(Normalizar(t.texto), t.texto);
  }
}

// Os títulos de todas as secções em português, espanhol e inglês, e os das
// secções de que se lê algum campo também em francês, alemão e neerlandês.
TEST(Vocabulario, TitulosPorLingua) {
  for (int n = 1; n <= 16; ++n) {
    SCOPED_TRACE(n);
    std::set<std::string_view> linguas;
    for (const Termo& t : PalavrasTituloSeccao(n)) {
      linguas.insert(t.lingua);
    }
    EXPECT_TRUE(linguas.contains("pt"));
    EXPECT_TRUE(linguas.contains("en"));
    if (n == 1 || n == 2 || n == 3 || n == 9 || n == 15) {
      EXPECT_TRUE(linguas.contains("fr") && linguas.contains("de") && linguas.contains("nl"));
    }
  }
  EXPECT_TRUE(PalavrasTituloSeccao(0).empty());
  EXPECT_TRUE(PalavrasTituloSeccao(17).empty());
}

}  // namespace
}  // namespace kaldro::fds
