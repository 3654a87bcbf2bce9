#include "base/caminho.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <type_traits>

#include "plataforma/ficheiro_aberto.h"
#include "plataforma/ficheiros.h"
#include "plataforma/pasta_segura.h"
#include "plataforma/processo.h"

namespace kaldro {
namespace {

namespace fs = std::filesystem;

// O que cada função aceitaria como caminho: um std::string ou um const char*
// que passasse seria lido, em Windows, na página de código ANSI.
template <typename T>
constexpr bool kAbrePasta = requires(const T& t) {
  plataforma::PastaSegura::Abrir(t);
};
template <typename T>
constexpr bool kCopiaDe = requires(const plataforma::PastaSegura& p, const T& t) {
  p.Copiar(t, "nome");
};
template <typename T>
constexpr bool kAbreFicheiro = requires(const T& t) {
  plataforma::FicheiroAberto::Abrir(t);
};
template <typename T>
constexpr bool kLe = requires(const T& t) {
  plataforma::LerFicheiro(t);
};
template <typename T>
constexpr bool kLeAte = requires(const T& t) {
  plataforma::LerFicheiroAte(t, 1);
};
template <typename T>
constexpr bool kEscreve = requires(const T& t) {
  plataforma::EscreverFicheiroAtomico(t, "", fs::perms(0644));
};
template <typename T>
constexpr bool kCriaPastas = requires(const T& t) {
  plataforma::CriarPastas(t);
};
template <typename T>
constexpr bool kDataDe = requires(const T& t) {
  plataforma::DataModificacao(t);
};
template <typename T>
constexpr bool kArrancaEm = requires(const T& t) {
  plataforma::ArrancarDesligado({}, t);
};
template <typename T>
constexpr bool kTrabalhaEm = requires(const T& t) {
  plataforma::OpcoesProcesso{.pasta_trabalho = t};
};

template <typename T>
constexpr bool kTodasAceitam = kAbrePasta<T>&& kCopiaDe<T>&& kLe<T>&& kEscreve<T>&& kCriaPastas<T>&&
    kDataDe<T>&& kArrancaEm<T>&& kTrabalhaEm<T>;
template <typename T>
constexpr bool kNenhumaAceita =
    !kAbrePasta<T> && !kCopiaDe<T> && !kAbreFicheiro<T> && !kLe<T> && !kLeAte<T> && !kEscreve<T> &&
    !kCriaPastas<T> && !kDataDe<T> && !kArrancaEm<T> && !kTrabalhaEm<T>;

static_assert(kTodasAceitam<Caminho> && kTodasAceitam<fs::path>);
static_assert(kNenhumaAceita<std::string> && kNenhumaAceita<const char*> &&
              kNenhumaAceita<std::string_view>);
static_assert(!std::is_convertible_v<std::string, Caminho> &&
              std::is_constructible_v<Caminho, std::string>);

TEST(Caminho, TextoUTF8AteAoSistemaEDeVolta) {
  struct Caso {
    Caminho caminho;
    std::string esperado;
  };
  const Caso casos[] = {
      {Caminho("/FDS/João Conceição"), "/FDS/João Conceição"},
      {Caminho("/FDS") / "Lixívia 15% 🧪.pdf", "/FDS/Lixívia 15% 🧪.pdf"},
      {Caminho("Fichas de Segurança") / std::string("Ácido.PDF"), "Fichas de Segurança/Ácido.PDF"},
      {Caminho(fs::path(u8"Ação")), "Ação"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(TextoDoCaminho(caso.caminho));
    EXPECT_EQ(TextoDoCaminho(caso.caminho), caso.esperado);
    EXPECT_EQ(Caminho(TextoDoCaminho(caso.caminho)), caso.caminho);
  }
}

// As unidades de 16 bits de um nome do Windows, aqui em char16_t: o wchar_t do
// Linux tem 32 bits e o caminho do Linux já é UTF-8.
TEST(Utf8DoUtf16, ParesSubstitutosEOsQueFicamSemPar) {
  struct Caso {
    std::u16string utf16;
    std::string esperado;
  };
  const Caso casos[] = {
      {u"FDS\\Ácido €.pdf", "FDS\\Ácido €.pdf"},
      {u"\U0001F9EA.pdf", "\U0001F9EA.pdf"},
      {u"", ""},
      // Sem par: um alto no fim, um alto antes de outra coisa, um baixo sozinho,
      // dois altos seguidos; cada unidade perdida é um U+FFFD.
      {std::u16string(u"a") + char16_t(0xD83E), "a\uFFFD"},
      {std::u16string(1, char16_t(0xD83E)) + u"x", "\uFFFDx"},
      {std::u16string(1, char16_t(0xDDEA)) + u"x", "\uFFFDx"},
      {std::u16string{char16_t(0xD83E), char16_t(0xD83E), char16_t(0xDDEA)}, "\uFFFD\U0001F9EA"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.esperado);
    EXPECT_EQ(Utf8DoUtf16(std::u16string_view(caso.utf16)), caso.esperado);
  }
}

TEST(LimparCaminho, GuardaAsDuasBarrasDoInicio) {
  struct Caso {
    std::string caminho, esperado;
  };
  const Caso casos[] = {
      {"/FDS//2026/./fichas/../Ácido.pdf", "/FDS/2026/Ácido.pdf"},
      {"FDS/", "FDS/"},
      // Em Windows "\\\\servidor\\partilha" e "\\\\?\\C:": a raiz não se toca.
      {"//servidor/partilha//FDS/./x.pdf", "//servidor/partilha/FDS/x.pdf"},
      {"//?/C:/FDS/../x.pdf", "//?/C:/x.pdf"},
      {"//./C:/FDS", "//./C:/FDS"},
      {"//servidor", "//servidor"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.caminho);
    EXPECT_EQ(TextoDoCaminho(LimparCaminho(Caminho(caso.caminho))), caso.esperado);
  }
}

}  // namespace
}  // namespace kaldro
