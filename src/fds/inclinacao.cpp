#include "fds/inclinacao.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

namespace kaldro::fds {

namespace {

// Abaixo disto a página conta como direita: as linhas descem menos de meia
// altura de letra numa A4 inteira. Acima do máximo, não é um viés de scanner.
constexpr double kInclinacaoMinima = 0.2 * std::numbers::pi / 180;
constexpr double kInclinacaoMaxima = 6 * std::numbers::pi / 180;
// Linhas precisas para uma mediana que uma linha torta não desvia.
constexpr std::size_t kLinhasMinimas = 3;
// Entre a primeira e a última palavra de uma linha medida, pelo menos esta
// largura em alturas de letra: perto, a diferença das letras (maiúsculas,
// descendentes) pesaria mais do que a inclinação.
constexpr double kAlturasMinimas = 8;

double CentroY(const Palavra& p) { return p.topo + p.altura / 2; }
double CentroX(const Palavra& p) { return p.esquerda + p.largura / 2; }

}  // namespace

std::optional<double> MedirInclinacao(const std::vector<Palavra>& palavras) {
  std::map<std::pair<int, long long>, std::vector<const Palavra*>> linhas;
  for (const Palavra& p : palavras) {
    if (p.altura > 0) {
      linhas[{p.pagina, p.linha}].push_back(&p);
    }
  }
  std::vector<double> inclinacoes;
  for (auto& [chave, linha] : linhas) {
    if (linha.size() < 2) {
      continue;
    }
    const auto [primeira, ultima] = std::minmax_element(
        linha.begin(), linha.end(),
        [](const Palavra* a, const Palavra* b) { return a->esquerda < b->esquerda; });
    const double dx = CentroX(**ultima) - CentroX(**primeira);
    const double altura = std::min((*primeira)->altura, (*ultima)->altura);
    if (dx < kAlturasMinimas * altura) {
      continue;
    }
    inclinacoes.push_back(std::atan((CentroY(**ultima) - CentroY(**primeira)) / dx));
  }
  if (inclinacoes.size() < kLinhasMinimas) {
    return std::nullopt;
  }
  auto meio = inclinacoes.begin() + static_cast<std::ptrdiff_t>(inclinacoes.size() / 2);
  std::nth_element(inclinacoes.begin(), meio, inclinacoes.end());
  return *meio;
}

std::vector<Palavra> EndireitarPalavras(std::vector<Palavra> palavras) {
  const std::optional<double> inclinacao = MedirInclinacao(palavras);
  if (!inclinacao || std::abs(*inclinacao) < kInclinacaoMinima ||
      std::abs(*inclinacao) > kInclinacaoMaxima) {
    return palavras;
  }
  // Rodar de -inclinação: o sentido da linha, (1, tan θ), fica (1/cos θ, 0).
  const double c = std::cos(*inclinacao);
  const double s = std::sin(*inclinacao);
  for (Palavra& p : palavras) {
    const double x = CentroX(p);
    const double y = CentroY(p);
    p.esquerda = x * c + y * s - p.largura / 2;
    p.topo = -x * s + y * c - p.altura / 2;
  }
  return palavras;
}

}  // namespace kaldro::fds
