// Peças comuns das medições sem Google Benchmark: relógio, mediana, a carga da
// máquina ao lado de cada razão, e o programa de referência corrido "nu"
// (posix_spawn, pipe lido até ao fim, waitpid bloqueante), sem passar pelo
// nosso plataforma::Executar, para que o custo deste conte do nosso lado.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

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

// Corre argv (procurado no PATH) com a saída num pipe lido até ao fim e os
// erros em /dev/null; devolve o código de saída (-1 se não arrancou).
inline int CorrerNu(const std::vector<std::string>& argv, std::string* saida = nullptr,
                    const std::filesystem::path& pasta = {}) {
  int tubo[2];
  if (::pipe2(tubo, O_CLOEXEC) != 0) {
    return -1;
  }
  posix_spawn_file_actions_t acoes;
  posix_spawn_file_actions_init(&acoes);
  posix_spawn_file_actions_addopen(&acoes, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&acoes, tubo[1], 1);
  posix_spawn_file_actions_addopen(&acoes, 2, "/dev/null", O_WRONLY, 0);
  if (!pasta.empty()) {
    posix_spawn_file_actions_addchdir_np(&acoes, pasta.c_str());
  }
  std::vector<char*> args;
  for (const std::string& a : argv) {
    args.push_back(const_cast<char*>(a.c_str()));
  }
  args.push_back(nullptr);
  pid_t pid = 0;
  const int r = ::posix_spawnp(&pid, args[0], &acoes, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&acoes);
  ::close(tubo[1]);
  if (r != 0) {
    ::close(tubo[0]);
    return -1;
  }
  char buf[65536];
  for (ssize_t n; (n = ::read(tubo[0], buf, sizeof buf)) != 0;) {
    if (n > 0 && saida != nullptr) {
      saida->append(buf, static_cast<std::size_t>(n));
    }
    if (n < 0 && errno != EINTR) {
      break;
    }
  }
  ::close(tubo[0]);
  int estado = 0;
  while (::waitpid(pid, &estado, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
}

}  // namespace kaldro::bench
