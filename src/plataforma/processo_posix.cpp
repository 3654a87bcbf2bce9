#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "plataforma/processo.h"

extern char** environ;

namespace kaldro::plataforma {

namespace fs = std::filesystem;
using Relogio = std::chrono::steady_clock;

namespace {

bool EhExecutavel(const fs::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
}

Erro ErroNaoEncontrado(const std::string& nome) {
  return Erro("exec: \"" + nome + "\": executable file not found in $PATH");
}

// Resolve argv[0] como o faria uma shell, para distinguir "não existe" de outras falhas.
std::expected<std::string, Erro> Resolver(const std::string& nome) {
  if (nome.find('/') != std::string::npos) {
    return nome;
  }
  auto p = ProcurarNoPath(nome);
  if (!p) {
    return std::unexpected(ErroNaoEncontrado(nome));
  }
  return p->string();
}

struct Tubo {
  int le = -1, escreve = -1;
  ~Tubo() {
    if (le >= 0) ::close(le);
    if (escreve >= 0) ::close(escreve);
  }
};

std::vector<char*> VetorC(const std::vector<std::string>& argv) {
  std::vector<char*> v;
  for (const std::string& a : argv) {
    v.push_back(const_cast<char*>(a.c_str()));
  }
  v.push_back(nullptr);
  return v;
}

// O ambiente herdado com as variáveis pedidas por cima (mesmo nome, novo valor).
std::vector<std::string> AmbienteCom(const std::vector<std::string>& extra) {
  std::vector<std::string> r;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string_view atual(*e);
    std::string_view nome = atual.substr(0, atual.find('='));
    bool substituida = false;
    for (const std::string& x : extra) {
      if (std::string_view(x).substr(0, x.find('=')) == nome) {
        substituida = true;
      }
    }
    if (!substituida) {
      r.emplace_back(atual);
    }
  }
  r.insert(r.end(), extra.begin(), extra.end());
  return r;
}

int CodigoDeEstado(int estado) {
  if (WIFEXITED(estado)) {
    return WEXITSTATUS(estado);
  }
  if (WIFSIGNALED(estado)) {
    return 128 + WTERMSIG(estado);
  }
  return -1;
}

}  // namespace

std::optional<fs::path> ProcurarNoPath(const std::string& nome) {
  if (nome.empty()) {
    return std::nullopt;
  }
  const char* path = std::getenv("PATH");
  std::string_view resto = path ? path : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    std::size_t dp = resto.find(':');
    std::string_view pasta = resto.substr(0, dp);
    fs::path candidato = fs::path(pasta.empty() ? "." : std::string(pasta)) / nome;
    if (EhExecutavel(candidato)) {
      std::error_code ec;
      fs::path abs = fs::absolute(candidato, ec);
      return ec ? candidato : abs;
    }
    if (dp == std::string_view::npos) {
      break;
    }
    resto.remove_prefix(dp + 1);
  }
  return std::nullopt;
}

std::expected<ResultadoProcesso, Erro> Executar(const std::vector<std::string>& argv,
                                                const OpcoesProcesso& opcoes) {
  if (argv.empty()) {
    return std::unexpected(Erro("exec: no command"));
  }
  auto programa = Resolver(argv[0]);
  if (!programa) {
    return std::unexpected(programa.error());
  }
  Tubo saida, erros;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    return std::unexpected(Erro(std::string("pipe: ") + std::strerror(errno)));
  }
  saida.le = fds[0], saida.escreve = fds[1];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    return std::unexpected(Erro(std::string("pipe: ") + std::strerror(errno)));
  }
  erros.le = fds[0], erros.escreve = fds[1];

  posix_spawn_file_actions_t acoes;
  posix_spawn_file_actions_init(&acoes);
  posix_spawn_file_actions_addopen(&acoes, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&acoes, saida.escreve, 1);
  posix_spawn_file_actions_adddup2(&acoes, erros.escreve, 2);
  if (!opcoes.pasta_trabalho.empty()) {
    posix_spawn_file_actions_addchdir_np(&acoes, opcoes.pasta_trabalho.c_str());
  }
  posix_spawnattr_t atributos;
  posix_spawnattr_init(&atributos);
  // Grupo próprio: ao exceder o prazo morre o filho e tudo o que ele lançou.
  posix_spawnattr_setflags(&atributos,
                           POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  posix_spawnattr_setpgroup(&atributos, 0);
  sigset_t vazio, todos;
  sigemptyset(&vazio);
  sigfillset(&todos);
  posix_spawnattr_setsigmask(&atributos, &vazio);
  posix_spawnattr_setsigdefault(&atributos, &todos);

  std::vector<char*> args = VetorC(argv);
  std::vector<std::string> ambiente;
  std::vector<char*> env;
  if (!opcoes.ambiente.empty()) {
    ambiente = AmbienteCom(opcoes.ambiente);
    env = VetorC(ambiente);
  }
  pid_t pid = 0;
  int r = ::posix_spawn(&pid, programa->c_str(), &acoes, &atributos, args.data(),
                        env.empty() ? environ : env.data());
  posix_spawn_file_actions_destroy(&acoes);
  posix_spawnattr_destroy(&atributos);
  if (r != 0) {
    return std::unexpected(Erro("fork/exec " + *programa + ": " + std::strerror(r)));
  }
  ::close(saida.escreve), saida.escreve = -1;
  ::close(erros.escreve), erros.escreve = -1;

  std::optional<Relogio::time_point> limite;
  if (opcoes.prazo) {
    limite = Relogio::now() + *opcoes.prazo;
  }
  ResultadoProcesso resultado;
  auto restante_ms = [&]() -> int {
    if (!limite) {
      return -1;
    }
    auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(*limite - Relogio::now()).count();
    return ms < 0 ? 0 : static_cast<int>(ms);
  };

  bool abertos[2] = {true, true};
  char buf[65536];
  while ((abertos[0] || abertos[1]) && !resultado.excedeu_prazo) {
    pollfd p[2] = {{saida.le, POLLIN, 0}, {erros.le, POLLIN, 0}};
    if (!abertos[0]) p[0].fd = -1;
    if (!abertos[1]) p[1].fd = -1;
    int espera = restante_ms();
    int n = ::poll(p, 2, espera);
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (n == 0) {
      resultado.excedeu_prazo = true;
      break;
    }
    for (int k = 0; k < 2; ++k) {
      if (p[k].fd < 0 || p[k].revents == 0) continue;
      ssize_t lidos = ::read(p[k].fd, buf, sizeof buf);
      if (lidos > 0) {
        (k == 0 ? resultado.saida : resultado.erros).append(buf, static_cast<std::size_t>(lidos));
      } else if (lidos == 0 || errno != EINTR) {
        abertos[k] = false;
      }
    }
  }

  // As saídas fecharam (ou o prazo acabou); o filho pode ainda não ter terminado.
  int estado = 0;
  while (!resultado.excedeu_prazo) {
    pid_t w = ::waitpid(pid, &estado, WNOHANG);
    if (w == pid || (w < 0 && errno != EINTR)) {
      break;
    }
    if (limite && Relogio::now() >= *limite) {
      resultado.excedeu_prazo = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (resultado.excedeu_prazo) {
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, &estado, 0) < 0 && errno == EINTR) {
    }
    resultado.codigo = -1;
    return resultado;
  }
  resultado.codigo = CodigoDeEstado(estado);
  return resultado;
}

std::expected<void, Erro> ArrancarDesligado(const std::vector<std::string>& argv,
                                            const fs::path& pasta_trabalho) {
  if (argv.empty()) {
    return std::unexpected(Erro("exec: no command"));
  }
  auto programa = Resolver(argv[0]);
  if (!programa) {
    return std::unexpected(programa.error());
  }
  posix_spawn_file_actions_t acoes;
  posix_spawn_file_actions_init(&acoes);
  posix_spawn_file_actions_addopen(&acoes, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&acoes, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&acoes, 2, "/dev/null", O_WRONLY, 0);
  if (!pasta_trabalho.empty()) {
    posix_spawn_file_actions_addchdir_np(&acoes, pasta_trabalho.c_str());
  }
  posix_spawnattr_t atributos;
  posix_spawnattr_init(&atributos);
  // Sessão nova: o filho não morre com o terminal nem com este processo.
  posix_spawnattr_setflags(&atributos, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK);
  sigset_t vazio;
  sigemptyset(&vazio);
  posix_spawnattr_setsigmask(&atributos, &vazio);
  std::vector<char*> args = VetorC(argv);
  pid_t pid = 0;
  int r = ::posix_spawn(&pid, programa->c_str(), &acoes, &atributos, args.data(), environ);
  posix_spawn_file_actions_destroy(&acoes);
  posix_spawnattr_destroy(&atributos);
  if (r != 0) {
    return std::unexpected(Erro("fork/exec " + *programa + ": " + std::strerror(r)));
  }
  // Recolhe o filho em segundo plano para não deixar zombies num serviço longo.
  std::thread([pid] {
    int estado = 0;
    while (::waitpid(pid, &estado, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return {};
}

}  // namespace kaldro::plataforma
