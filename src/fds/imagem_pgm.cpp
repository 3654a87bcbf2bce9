#include "fds/imagem_pgm.h"

#include <algorithm>
#include <cstdlib>

namespace kaldro::fds {

namespace {

// Abaixo deste cinzento, um píxel é tinta (o papel de uma digitalização é
// claro mesmo quando não é branco).
constexpr unsigned char kLimiarTinta = 128;

bool EhTinta(unsigned char p) { return p < kLimiarTinta; }

// Salta espaços e comentários ("# …" até ao fim da linha) do cabeçalho.
void SaltarSeparadores(std::string_view bytes, std::size_t& i) {
  while (i < bytes.size()) {
    if (bytes[i] == '#') {
      while (i < bytes.size() && bytes[i] != '\n') {
        ++i;
      }
    } else if (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n') {
      ++i;
    } else {
      return;
    }
  }
}

// Um número decimal do cabeçalho (até 100 000), ou nada.
std::optional<int> LerNumero(std::string_view bytes, std::size_t& i) {
  SaltarSeparadores(bytes, i);
  int n = 0;
  std::size_t inicio = i;
  while (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9' && n <= 100000) {
    n = n * 10 + (bytes[i] - '0');
    ++i;
  }
  if (i == inicio || n > 100000) {
    return std::nullopt;
  }
  return n;
}

}  // namespace

std::optional<ImagemCinzenta> LerPGM(std::string_view bytes) {
  if (!bytes.starts_with("P5")) {
    return std::nullopt;
  }
  std::size_t i = 2;
  std::optional<int> largura = LerNumero(bytes, i);
  std::optional<int> altura = LerNumero(bytes, i);
  std::optional<int> maximo = LerNumero(bytes, i);
  // Um só separador entre o cabeçalho e os píxeis.
  if (!largura || !altura || !maximo || *maximo < 1 || *maximo > 255 || i >= bytes.size()) {
    return std::nullopt;
  }
  ++i;
  const std::size_t n = static_cast<std::size_t>(*largura) * static_cast<std::size_t>(*altura);
  if (bytes.size() - i < n) {
    return std::nullopt;
  }
  ImagemCinzenta imagem{*largura, *altura, {}};
  imagem.pixeis.assign(bytes.begin() + static_cast<std::ptrdiff_t>(i),
                       bytes.begin() + static_cast<std::ptrdiff_t>(i + n));
  if (*maximo != 255) {
    for (unsigned char& p : imagem.pixeis) {
      p = static_cast<unsigned char>(std::min(255, p * 255 / *maximo));
    }
  }
  return imagem;
}

std::string EscreverPGM(const ImagemCinzenta& imagem) {
  std::string bytes =
      "P5\n" + std::to_string(imagem.largura) + " " + std::to_string(imagem.altura) + "\n255\n";
  bytes.append(imagem.pixeis.begin(), imagem.pixeis.end());
  return bytes;
}

ImagemCinzenta Rodar(const ImagemCinzenta& imagem, int graus) {
  const int w = imagem.largura;
  const int h = imagem.altura;
  if (graus != 90 && graus != 180 && graus != 270) {
    return imagem;
  }
  ImagemCinzenta rodada;
  rodada.largura = graus == 180 ? w : h;
  rodada.altura = graus == 180 ? h : w;
  rodada.pixeis.resize(imagem.pixeis.size());
  const int W = rodada.largura;
  for (int y = 0; y < h; ++y) {
    const unsigned char* linha = imagem.pixeis.data() + static_cast<std::size_t>(y) * w;
    for (int x = 0; x < w; ++x) {
      // O píxel (x, y) vai para (X, Y) da imagem rodada.
      int X = x, Y = y;
      if (graus == 90) {
        X = h - 1 - y;
        Y = x;
      } else if (graus == 180) {
        X = w - 1 - x;
        Y = h - 1 - y;
      } else {
        X = y;
        Y = w - 1 - x;
      }
      rodada.pixeis[static_cast<std::size_t>(Y) * W + X] = linha[x];
    }
  }
  return rodada;
}

ImagemCinzenta RecortarColunas(const ImagemCinzenta& imagem, int inicio, int fim) {
  inicio = std::clamp(inicio, 0, imagem.largura);
  fim = std::clamp(fim, inicio, imagem.largura);
  ImagemCinzenta parte{fim - inicio, imagem.altura, {}};
  parte.pixeis.reserve(static_cast<std::size_t>(parte.largura) * parte.altura);
  for (int y = 0; y < imagem.altura; ++y) {
    auto linha = imagem.pixeis.begin() + static_cast<std::ptrdiff_t>(y) * imagem.largura;
    parte.pixeis.insert(parte.pixeis.end(), linha + inicio, linha + fim);
  }
  return parte;
}

Tinta MedirTinta(const ImagemCinzenta& imagem) {
  // Um píxel em cada dois, nos dois sentidos: a 300 ppp os traços das letras
  // têm vários píxeis. Faixas de 2,5 cm: numa página torta 2°, uma linha de
  // texto sobe menos de 1 mm dentro de uma faixa. Intervalos de 8 píxeis nos
  // perfis: finos ao lado da distância entre linhas (≈ 50 píxeis).
  constexpr int kPasso = 2;
  constexpr int kFaixa = 300 / kPasso;
  constexpr int kIntervalo = 8 / kPasso;
  const int w = imagem.largura / kPasso;
  const int h = imagem.altura / kPasso;
  Tinta tinta;
  if (w == 0 || h == 0) {
    return tinta;
  }
  const int faixas_x = (w + kFaixa - 1) / kFaixa;
  const int faixas_y = (h + kFaixa - 1) / kFaixa;
  const int intervalos_y = (h + kIntervalo - 1) / kIntervalo;
  const int intervalos_x = (w + kIntervalo - 1) / kIntervalo;
  // perfil_linhas[faixa vertical][intervalo de y], perfil_colunas[faixa horizontal][intervalo de
  // x].
  std::vector<long long> perfil_linhas(static_cast<std::size_t>(faixas_x) * intervalos_y, 0);
  std::vector<long long> perfil_colunas(static_cast<std::size_t>(faixas_y) * intervalos_x, 0);
  long long escuros = 0;
  for (int y = 0; y < h; ++y) {
    const unsigned char* linha =
        imagem.pixeis.data() + static_cast<std::size_t>(y) * kPasso * imagem.largura;
    long long* colunas =
        perfil_colunas.data() + static_cast<std::size_t>(y / kFaixa) * intervalos_x;
    for (int x = 0; x < w; ++x) {
      if (EhTinta(linha[x * kPasso])) {
        ++escuros;
        ++perfil_linhas[static_cast<std::size_t>(x / kFaixa) * intervalos_y + y / kIntervalo];
        ++colunas[x / kIntervalo];
      }
    }
  }
  auto variacao = [](const std::vector<long long>& perfis, int faixas, int intervalos) {
    long long soma = 0;
    for (int f = 0; f < faixas; ++f) {
      const long long* p = perfis.data() + static_cast<std::size_t>(f) * intervalos;
      for (int i = 0; i + 1 < intervalos; ++i) {
        soma += std::llabs(p[i + 1] - p[i]);
      }
    }
    return static_cast<double>(soma);
  };
  tinta.fracao = static_cast<double>(escuros) / (static_cast<double>(w) * h);
  if (escuros > 0) {
    tinta.variacao_linhas =
        variacao(perfil_linhas, faixas_x, intervalos_y) / static_cast<double>(escuros);
    tinta.variacao_colunas =
        variacao(perfil_colunas, faixas_y, intervalos_x) / static_cast<double>(escuros);
  }
  return tinta;
}

bool TemLinhasVerticais(const Tinta& tinta) {
  // Em páginas de texto direitas a variação das linhas é 1,5 a 2,5 vezes a das
  // colunas, e o inverso nas de lado: a margem deixa as páginas de tabelas e as
  // quase vazias (razão perto de 1) como direitas.
  constexpr double kFracaoMinima = 0.002;
  constexpr double kRazao = 1.25;
  return tinta.fracao >= kFracaoMinima && tinta.variacao_colunas > kRazao * tinta.variacao_linhas;
}

std::optional<int> ColunaDaMedianiz(const ImagemCinzenta& imagem) {
  const int w = imagem.largura;
  const int h = imagem.altura;
  // Duas páginas ao alto lado a lado fazem uma folha 1,4 vezes mais larga do que alta.
  if (w < 100 || static_cast<long long>(w) * 5 < static_cast<long long>(h) * 6) {
    return std::nullopt;
  }
  // Passagens de papel a tinta em cada coluna (uma linha em cada duas): uma
  // coluna que atravessa texto tem dezenas; a margem, nenhuma; uma sombra, um
  // filete ou a borda do scanner, poucas.
  std::vector<int> passagens(static_cast<std::size_t>(w), 0);
  std::vector<char> antes(static_cast<std::size_t>(w), 0);
  for (int y = 0; y < h; y += 2) {
    const unsigned char* linha = imagem.pixeis.data() + static_cast<std::size_t>(y) * w;
    for (int x = 0; x < w; ++x) {
      const char tinta = EhTinta(linha[x]) ? 1 : 0;
      passagens[x] += tinta & ~antes[x];
      antes[x] = tinta;
    }
  }
  const int limiar = std::max(3, h / 300);
  auto sem_texto = [&](int x) { return passagens[x] <= limiar; };
  // A faixa sem texto mais larga entre 30 % e 70 % da largura.
  const int de = w * 3 / 10;
  const int ate = w * 7 / 10;
  int melhor_inicio = 0, melhor_largura = 0;
  for (int x = de; x < ate;) {
    if (!sem_texto(x)) {
      ++x;
      continue;
    }
    int fim = x;
    while (fim < ate && sem_texto(fim)) {
      ++fim;
    }
    if (fim - x > melhor_largura) {
      melhor_inicio = x;
      melhor_largura = fim - x;
    }
    x = fim;
  }
  // As margens de duas páginas juntas passam de 4 % da folha; o espaço entre
  // as colunas de uma tabela que desce a página inteira raramente.
  if (melhor_largura * 25 < w) {
    return std::nullopt;
  }
  auto tem_texto = [&](int inicio, int fim) {
    for (int x = inicio; x < fim; ++x) {
      if (!sem_texto(x)) {
        return true;
      }
    }
    return false;
  };
  if (!tem_texto(0, melhor_inicio) || !tem_texto(melhor_inicio + melhor_largura, w)) {
    return std::nullopt;
  }
  return melhor_inicio + melhor_largura / 2;
}

}  // namespace kaldro::fds
