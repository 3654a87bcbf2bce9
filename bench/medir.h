// Peças comuns das medições sem Google Benchmark: relógio, mediana, a carga da
// máquina ao lado de cada razão, e o programa de referência corrido "nu"
// (posix_spawn, pipe lido até ao fim, waitpid bloqueante: teste::CorrerNu),
// sem passar pelo nosso plataforma::Executar, para que o custo deste conte do
// nosso lado.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "apoio/sistema.h"

namespace kaldro::bench {

using Relogio = std::chrono::steady_clock;

inline double Segundos(Relogio::time_point desde) {
  return std::chrono::duration<double>(Relogio::now() - desde).count();
}

inline double Mediana(std::vector<double> v) {
  if (v.empty()) {
    return 0;
  }
  std::sort(v.begin(), v.end());
  const std::size_t m = v.size() / 2;
  return v.size() % 2 == 1 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// Carga média da máquina no último minuto (a primeira coluna do `uptime`).
inline std::string Carga() {
  std::ifstream f("/proc/loadavg");
  std::string um;
  f >> um;
  return um.empty() ? "?" : um;
}

// As saídas do stdout aparecem linha a linha mesmo num pipe (make bench | tee).
inline void SaidaPorLinha() { std::setvbuf(stdout, nullptr, _IOLBF, 0); }

using teste::CorrerNu;

}  // namespace kaldro::bench
