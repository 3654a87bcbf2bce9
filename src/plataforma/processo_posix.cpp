#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "plataforma/descritor_posix.h"
#include "plataforma/processo.h"

extern char** environ;

namespace kaldro::plataforma {

namespace fs = std::filesystem;
using Relogio = std::chrono::steady_clock;
using Limite = std::optional<Relogio::time_point>;

namespace {

bool EhExecutavel(const fs::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
}

Erro ErroNaoEncontrado(const std::string& nome) {
  return Erro::Sistema("exec: \"" + nome + "\": executable file not found in $PATH");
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

// Milissegundos até `limite` para o poll: -1 sem limite, 0 se já passou.
int RestanteMs(const Limite& limite) {
  if (!limite) {
    return -1;
  }
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(*limite - Relogio::now()).count();
  return ms < 0 ? 0 : static_cast<int>(ms);
}

// Um tubo para uma saída do filho: o pai lê de `le`; `escreve` vai para o
// filho e o pai fecha-o depois do arranque, para ver o fim quando o filho sai.
struct Tubo {
  Descritor le, escreve;
};

std::expected<void, Erro> AbrirTubo(Tubo& tubo, const std::string& programa) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    return std::unexpected(ErroDeSistema("criar os tubos de", programa, errno));
  }
  tubo.le.fd = fds[0];
  tubo.escreve.fd = fds[1];
  return {};
}

// O que o posix_spawn faz no filho antes do exec: descritores, pasta, grupo ou
// sessão e sinais. Cada passo verifica a sua chamada; o primeiro que falha
// fica guardado, os seguintes já não chamam nada e Lancar devolve-o. As estruturas
// do posix_spawn libertam-se ao sair de âmbito.
class Arranque {
 public:
  explicit Arranque(const std::string& programa) : programa_(programa) {
    Passo("preparar os descritores", [&] { return posix_spawn_file_actions_init(&acoes_); });
    acoes_prontas_ = !erro_;
    Passo("preparar os atributos", [&] { return posix_spawnattr_init(&atributos_); });
    atributos_prontos_ = !erro_;
  }
  ~Arranque() {
    if (acoes_prontas_) {
      posix_spawn_file_actions_destroy(&acoes_);
    }
    if (atributos_prontos_) {
      posix_spawnattr_destroy(&atributos_);
    }
  }
  Arranque(const Arranque&) = delete;
  Arranque& operator=(const Arranque&) = delete;

  // O descritor `fd` do filho aberto sobre `caminho`.
  void Abrir(int fd, const char* caminho, int modo) {
    Passo("abrir " + std::string(caminho),
          [&] { return posix_spawn_file_actions_addopen(&acoes_, fd, caminho, modo, 0); });
  }

  // O descritor `fd` do filho ligado ao descritor `do_pai`.
  void Ligar(int fd, int do_pai) {
    Passo("ligar as saídas", [&] { return posix_spawn_file_actions_adddup2(&acoes_, do_pai, fd); });
  }

  // Vazia: a pasta de trabalho deste processo.
  void MudarDePasta(const fs::path& pasta) {
    if (!pasta.empty()) {
      Passo("mudar para a pasta " + pasta.string(),
            [&] { return posix_spawn_file_actions_addchdir_np(&acoes_, pasta.c_str()); });
    }
  }

  // Um grupo de processos novo, chefiado pelo filho, com todos os sinais no
  // estado por omissão: o que este processo ignora não passa para o filho.
  void GrupoProprio() {
    sigset_t todos;
    sigfillset(&todos);
    Atributos(POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    Passo("pôr num grupo próprio", [&] { return posix_spawnattr_setpgroup(&atributos_, 0); });
    Passo("repor os sinais", [&] { return posix_spawnattr_setsigdefault(&atributos_, &todos); });
  }

  // Uma sessão nova: o filho não morre com o terminal nem com este processo.
  void SessaoPropria() { Atributos(POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK); }

  // O pid do filho, ou o erro do primeiro passo que falhou ou do próprio arranque.
  std::expected<pid_t, Erro> Lancar(const std::vector<std::string>& argv, char* const* ambiente) {
    if (erro_) {
      return std::unexpected(*erro_);
    }
    std::vector<char*> args = VetorC(argv);
    pid_t pid = 0;
    if (int r = ::posix_spawn(&pid, programa_.c_str(), &acoes_, &atributos_, args.data(), ambiente);
        r != 0) {
      return std::unexpected(
          Erro::Sistema("fork/exec " + programa_ + ": " + DescreverCodigoDoSistema(r)));
    }
    return pid;
  }

 private:
  // As flags pedidas, com a máscara de sinais vazia no filho (as threads deste
  // processo podem ter sinais bloqueados que o programa lançado não espera).
  void Atributos(short flags) {
    sigset_t vazio;
    sigemptyset(&vazio);
    Passo("escolher os atributos", [&] { return posix_spawnattr_setflags(&atributos_, flags); });
    Passo("limpar a máscara de sinais",
          [&] { return posix_spawnattr_setsigmask(&atributos_, &vazio); });
  }

  // Faz a chamada se nenhum passo anterior falhou, e guarda o erro dela (as
  // posix_spawn_* devolvem o código errno em vez de o pôr em errno).
  template <typename Chamada>
  void Passo(const std::string& passo, Chamada chamada) {
    if (erro_) {
      return;
    }
    if (const int r = chamada(); r != 0) {
      erro_ = Erro::Sistema("arrancar " + programa_ + ": " + passo + ": " +
                            DescreverCodigoDoSistema(r));
    }
  }

  const std::string programa_;
  posix_spawn_file_actions_t acoes_;
  posix_spawnattr_t atributos_;
  bool acoes_prontas_ = false;
  bool atributos_prontos_ = false;
  std::optional<Erro> erro_;
};

// O filho de Executar: entrada vazia, saídas nos tubos, a pasta pedida, um
// grupo próprio (o prazo mata o filho e tudo o que ele lançar) e o ambiente
// herdado com as variáveis pedidas por cima.
std::expected<pid_t, Erro> ArrancarComTubos(const std::string& programa,
                                            const std::vector<std::string>& argv,
                                            const OpcoesProcesso& opcoes, const Tubo& saida,
                                            const Tubo& erros) {
  Arranque arranque(programa);
  arranque.Abrir(0, "/dev/null", O_RDONLY);
  arranque.Ligar(1, saida.escreve.fd);
  arranque.Ligar(2, erros.escreve.fd);
  arranque.MudarDePasta(opcoes.pasta_trabalho);
  arranque.GrupoProprio();
  if (opcoes.ambiente.empty()) {
    return arranque.Lancar(argv, environ);
  }
  const std::vector<std::string> ambiente = AmbienteCom(opcoes.ambiente);
  const std::vector<char*> ambiente_c = VetorC(ambiente);
  return arranque.Lancar(argv, ambiente_c.data());
}

// Lê as duas saídas até fecharem ambas ou o prazo acabar. Verdadeiro se o prazo
// acabou primeiro (um neto pode manter a saída aberta depois de o filho sair).
std::expected<bool, Erro> LerSaidas(const Tubo& saida, const Tubo& erros, const Limite& limite,
                                    ResultadoProcesso& resultado, const std::string& programa) {
  pollfd tubos[2] = {{saida.le.fd, POLLIN, 0}, {erros.le.fd, POLLIN, 0}};
  std::string* destinos[2] = {&resultado.saida, &resultado.erros};
  char buf[65536];
  while (tubos[0].fd >= 0 || tubos[1].fd >= 0) {
    const int n = ::poll(tubos, 2, RestanteMs(limite));
    if (n == 0) {
      return true;
    }
    if (n < 0 && errno != EINTR) {
      return std::unexpected(ErroDeSistema("ler as saídas de", programa, errno));
    }
    for (int k = 0; n > 0 && k < 2; ++k) {
      if (tubos[k].fd < 0 || tubos[k].revents == 0) {
        continue;
      }
      const ssize_t lidos = ::read(tubos[k].fd, buf, sizeof buf);
      if (lidos > 0) {
        destinos[k]->append(buf, static_cast<std::size_t>(lidos));
      } else if (lidos == 0 || errno != EINTR) {
        tubos[k].fd = -1;  // fim (ou erro de leitura): o poll passa a ignorá-lo
      }
    }
  }
  return false;
}

// Um filho arrancado e ainda não recolhido. Se sair de âmbito sem ter sido
// recolhido (uma falha a meio, ou o prazo), o grupo dele morre e é recolhido:
// nunca fica a correr nem como zombie.
class Filho {
 public:
  Filho(pid_t pid, std::string programa) : pid_(pid), programa_(std::move(programa)) {}
  ~Filho() { Matar(); }
  Filho(const Filho&) = delete;
  Filho& operator=(const Filho&) = delete;

  // O estado do waitpid quando termina antes de `limite`; vazio se o prazo
  // acabou primeiro (e o filho continua por recolher).
  std::expected<std::optional<int>, Erro> Esperar(const Limite& limite) {
    if (limite) {
      auto terminou = TerminouAte(*limite);
      if (!terminou) {
        return std::unexpected(terminou.error());
      }
      if (!*terminou) {
        return std::optional<int>();
      }
    }
    int estado = 0;
    while (::waitpid(pid_, &estado, 0) < 0) {
      if (errno != EINTR) {
        return std::unexpected(Perdido(errno));
      }
    }
    pid_ = 0;
    return estado;
  }

  // Mata o grupo do filho (e o filho, se já tiver saído dele) e recolhe-o.
  void Matar() {
    if (pid_ <= 0) {
      return;
    }
    ::kill(-pid_, SIGKILL);
    ::kill(pid_, SIGKILL);
    int estado = 0;
    while (::waitpid(pid_, &estado, 0) < 0 && errno == EINTR) {
    }
    pid_ = 0;
  }

 private:
  // Verdadeiro se o filho termina antes de `limite`, sem o recolher. Espera no
  // descritor do processo: acorda no instante em que ele termina, em vez de
  // voltas de espera que somam milissegundos a cada programa lançado.
  std::expected<bool, Erro> TerminouAte(Relogio::time_point limite) {
    Descritor processo;
    // Pela chamada direta: o <sys/pidfd.h> do glibc 2.36 não se liga em C++.
    processo.fd = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
    if (processo.fd < 0) {
      return TerminouAteSemDescritor(limite);
    }
    pollfd espera = {processo.fd, POLLIN, 0};
    while (true) {
      const int n = ::poll(&espera, 1, RestanteMs(limite));
      if (n >= 0) {
        return n > 0;
      }
      if (errno != EINTR) {
        return std::unexpected(ErroDeSistema("esperar por", programa_, errno));
      }
    }
  }

  // Núcleos sem pidfd_open (anteriores ao Linux 5.3): pergunta de milissegundo
  // em milissegundo, sem recolher (WNOWAIT), até o filho terminar ou o prazo acabar.
  std::expected<bool, Erro> TerminouAteSemDescritor(Relogio::time_point limite) {
    while (true) {
      siginfo_t info{};
      if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
        if (errno == EINTR) {
          continue;
        }
        return std::unexpected(Perdido(errno));
      }
      if (info.si_pid == pid_) {
        return true;
      }
      if (Relogio::now() >= limite) {
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  // Erro de espera `e`. Com ECHILD o filho já foi recolhido por outrem (SIGCHLD
  // ignorado): o pid pode ser de outro processo, não se mata nem se espera mais.
  Erro Perdido(int e) {
    if (e == ECHILD) {
      pid_ = 0;
    }
    return ErroDeSistema("esperar por", programa_, e);
  }

  pid_t pid_;
  const std::string programa_;
};

// O resultado de um filho que excedeu o prazo: o grupo dele morto e recolhido,
// código -1, e o que as saídas deram até aí.
ResultadoProcesso PrazoExcedido(Filho& filho, ResultadoProcesso resultado) {
  filho.Matar();
  resultado.excedeu_prazo = true;
  resultado.codigo = -1;
  return resultado;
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
    return std::unexpected(Erro::Sistema("exec: no command"));
  }
  auto programa = Resolver(argv[0]);
  if (!programa) {
    return std::unexpected(programa.error());
  }
  Tubo saida, erros;
  if (auto r = AbrirTubo(saida, *programa); !r) {
    return std::unexpected(r.error());
  }
  if (auto r = AbrirTubo(erros, *programa); !r) {
    return std::unexpected(r.error());
  }
  auto pid = ArrancarComTubos(*programa, argv, opcoes, saida, erros);
  if (!pid) {
    return std::unexpected(pid.error());
  }
  Filho filho(*pid, *programa);
  // Só o filho fica com as pontas de escrita: o fim delas é o fim das saídas.
  ::close(saida.escreve.Largar());
  ::close(erros.escreve.Largar());

  const Limite limite =
      opcoes.prazo ? Limite(Relogio::now() + *opcoes.prazo) : Limite(std::nullopt);
  ResultadoProcesso resultado;
  auto excedeu = LerSaidas(saida, erros, limite, resultado, *programa);
  if (!excedeu) {
    return std::unexpected(excedeu.error());
  }
  if (*excedeu) {
    return PrazoExcedido(filho, std::move(resultado));
  }
  auto estado = filho.Esperar(limite);
  if (!estado) {
    return std::unexpected(estado.error());
  }
  if (!*estado) {
    return PrazoExcedido(filho, std::move(resultado));
  }
  resultado.codigo = CodigoDeEstado(**estado);
  return resultado;
}

std::expected<void, Erro> ArrancarDesligado(const std::vector<std::string>& argv,
                                            const Caminho& pasta_trabalho) {
  if (argv.empty()) {
    return std::unexpected(Erro::Sistema("exec: no command"));
  }
  auto programa = Resolver(argv[0]);
  if (!programa) {
    return std::unexpected(programa.error());
  }
  Arranque arranque(*programa);
  arranque.Abrir(0, "/dev/null", O_RDONLY);
  arranque.Abrir(1, "/dev/null", O_WRONLY);
  arranque.Abrir(2, "/dev/null", O_WRONLY);
  arranque.MudarDePasta(pasta_trabalho);
  arranque.SessaoPropria();
  auto pid = arranque.Lancar(argv, environ);
  if (!pid) {
    return std::unexpected(pid.error());
  }
  // Recolhe o filho em segundo plano para não deixar zombies num serviço longo.
  std::thread([pid = *pid] {
    int estado = 0;
    while (::waitpid(pid, &estado, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return {};
}

std::expected<std::optional<int>, Erro> ArrancarEVigiar(const std::vector<std::string>& argv,
                                                        std::chrono::milliseconds espera) {
  if (argv.empty()) {
    return std::unexpected(Erro::Sistema("exec: no command"));
  }
  auto programa = Resolver(argv[0]);
  if (!programa) {
    return std::unexpected(programa.error());
  }
  Arranque arranque(*programa);
  arranque.Abrir(0, "/dev/null", O_RDONLY);
  arranque.Abrir(1, "/dev/null", O_WRONLY);
  arranque.Abrir(2, "/dev/null", O_WRONLY);
  arranque.SessaoPropria();
  auto pid = arranque.Lancar(argv, environ);
  if (!pid) {
    return std::unexpected(pid.error());
  }
  const auto limite = std::chrono::steady_clock::now() + espera;
  for (;;) {
    int estado = 0;
    pid_t r = ::waitpid(*pid, &estado, WNOHANG);
    if (r == *pid) {
      return WIFEXITED(estado) ? WEXITSTATUS(estado) : 128 + WTERMSIG(estado);
    }
    if (r < 0 && errno != EINTR) {
      return std::unexpected(ErroDeSistema("esperar por", *programa, errno));
    }
    if (std::chrono::steady_clock::now() >= limite) {
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Continua a correr: recolhido em segundo plano, como os desligados.
  std::thread([pid = *pid] {
    int estado = 0;
    while (::waitpid(pid, &estado, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return std::nullopt;
}

int TerminarProcessosDe(const Caminho& executavel) {
  std::error_code ec;
  const fs::path alvo = fs::weakly_canonical(executavel, ec);
  std::vector<pid_t> terminados;
  for (fs::directory_iterator it("/proc", ec), fim; !ec && it != fim; it.increment(ec)) {
    const std::string pid = it->path().filename().string();
    if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) {
      continue;
    }
    std::error_code ec_exe;
    if (fs::read_symlink(it->path() / "exe", ec_exe) == alvo && !ec_exe &&
        ::kill(static_cast<pid_t>(std::stol(pid)), SIGTERM) == 0) {
      terminados.push_back(static_cast<pid_t>(std::stol(pid)));
    }
  }
  // Até 5 s para saírem (o sinal 0 só pergunta se o processo ainda existe).
  for (int i = 0; i < 50; ++i) {
    if (std::none_of(terminados.begin(), terminados.end(),
                     [](pid_t p) { return ::kill(p, 0) == 0; })) {
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return static_cast<int>(terminados.size());
}

bool PassaPelaPaginaDeCodigo(std::string_view) { return true; }

std::optional<Caminho> NomeCurto(const Caminho&) { return std::nullopt; }

}  // namespace kaldro::plataforma
