#include "fds/seccoes.h"

#include <array>
#include <vector>

#include <re2/re2.h>

#include "fds/normalizar.h"

namespace kaldro::fds {

namespace {

const std::array<std::vector<std::string_view>, 17>& PalavrasTitulo() {
  static const std::array<std::vector<std::string_view>, 17> kPalavras = {{
      {},
      {"identifica", "identification"},
      {"perigo", "hazard"},
      {"composi", "componente", "ingredient", "information on ingredients"},
      {"socorro", "first aid", "primeiros"},
      {"incendio", "fire"},
      {"fuga", "derrame", "accidental release", "libertacao acidental"},
      {"manuseamento", "armazenagem", "handling", "manuseio"},
      {"exposicao", "protecao individual", "exposure"},
      {"fisica", "quimica", "physical"},
      {"estabilidade", "reactividade", "reatividade", "stability"},
      {"toxicologica", "toxicological"},
      {"ecologica", "ecological", "ecotoxic"},
      {"eliminacao", "disposal", "residuo"},
      {"transporte", "transport"},
      {"regulament", "regulatory", "legislacao"},
      {"outras informa", "other information", "informacao adicional"},
  }};
  return kPalavras;
}

}  // namespace

bool correspondeTitulo(int seccao, std::string_view titulo_normalizado) {
  if (seccao < 1 || seccao > 16) {
    return false;
  }
  for (std::string_view palavra : PalavrasTitulo()[seccao]) {
    if (titulo_normalizado.find(palavra) != std::string_view::npos) {
      return true;
    }
  }
  return false;
}

std::string_view Seccao(const std::map<int, std::string>& seccoes, int numero) {
  auto it = seccoes.find(numero);
  return it == seccoes.end() ? std::string_view() : std::string_view(it->second);
}

std::map<int, std::string> DividirSeccoes(std::string_view texto) {
  static const RE2 kCabecalho(
      R"((?i)^\s*(?:SEC[ÇC][AÃ]O|SECCI[OÓ]N|SECTION|RUBRICA)?\s*(\d{1,2})\s*[.:)\-–—]?\s+(.*)$)");
  std::map<int, std::string> seccoes;
  int atual = 0;
  std::string buffer;
  auto fechar = [&] {
    if (atual > 0) {
      seccoes[atual] += buffer;
    }
    buffer.clear();
  };
  std::size_t inicio = 0;
  while (inicio <= texto.size()) {
    std::size_t fim = texto.find('\n', inicio);
    if (fim == std::string_view::npos) {
      fim = texto.size();
    }
    std::string_view linha = texto.substr(inicio, fim - inicio);
    int numero = 0;
    re2::StringPiece titulo;
    bool cabecalho = false;
    // Filtro barato antes do padrão: um cabeçalho tem sempre um algarismo.
    if (linha.find_first_of("0123456789") != std::string_view::npos &&
        RE2::FullMatch(linha, kCabecalho, &numero, &titulo)) {
      cabecalho = numero >= 1 && numero <= 16 && numero > atual &&
                  correspondeTitulo(numero, Normalizar(std::string_view(titulo.data(), titulo.size())));
    }
    if (cabecalho) {
      fechar();
      atual = numero;
    } else {
      buffer.append(linha);
      buffer.push_back('\n');
    }
    if (fim == texto.size()) {
      break;
    }
    inicio = fim + 1;
  }
  fechar();
  return seccoes;
}

}  // namespace kaldro::fds
