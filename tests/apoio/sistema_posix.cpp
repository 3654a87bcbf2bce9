/*
 * Wraps raw Linux calls behind small functions and objects that hold a system resource for their
 * own lifetime. Constructors take the resource (a size limit, a folder flag, a socket, a child
 * process) and destructors give it back. System errors mostly go through Falhar, which turns errno
 * into an exception, while a port that cannot be bound, a refused connection or a program that
 * does not start leaves a state or value the caller has to check. The two launchers share the argv
 * conversion and reap their child through Recolher.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include "apoio/sistema.h"

extern char** environ;

namespace kaldro::teste {

namespace {

// errno is read here, so it must still hold the failed call's value when this runs.
[[noreturn]] void Falhar(const std::string& operacao) {
  throw std::runtime_error(operacao + ": " + std::system_category().message(errno));
}

sockaddr_in Loopback(int porta) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  // Port and address go in network byte order; port 0 lets bind choose.
  a.sin_port = htons(static_cast<std::uint16_t>(porta));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

// O argv em C, com os ponteiros para dentro de `argv` e o nulo do fim.
std::vector<char*> ArgvC(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) {
    // The cast only satisfies posix_spawn's signature, which does not modify the strings; `argv`
    // has to outlive the spawn.
    args.push_back(const_cast<char*>(a.c_str()));
  }
  args.push_back(nullptr);
  return args;
}

// Espera pelo fim do filho; o código de saída, ou -1 se acabou por um sinal.
int Recolher(pid_t filho) {
  int estado = 0;
  // A signal can interrupt the wait before the child ends, so EINTR alone is retried.
  while (::waitpid(filho, &estado, 0) < 0) {
    if (errno != EINTR) {
      return -1;
    }
  }
  return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
}

}  // namespace

bool CriarFifo(const std::filesystem::path& caminho) {
  // An existing path makes mkfifo fail, so that gives false too.
  return ::mkfifo(caminho.c_str(), 0644) == 0;
}

std::filesystem::perms MascaraDeCriacao() {
  // Não há leitura sem escrita: lê-se pondo uma e repõe-se a de antes.
  const mode_t mascara = ::umask(022);
  ::umask(mascara);
  // Both types use the POSIX bits: 0022 becomes group_write | others_write.
  return static_cast<std::filesystem::perms>(mascara);
}

LimiteDeTamanho::LimiteDeTamanho(std::uintmax_t bytes) {
  // Sem isto o SIGXFSZ mataria o teste em vez de a escrita falhar com EFBIG.
  if (::signal(SIGXFSZ, SIG_IGN) == SIG_ERR) {
    Falhar("signal");
  }
  rlimit atual{};
  if (::getrlimit(RLIMIT_FSIZE, &atual) != 0) {
    Falhar("getrlimit");
  }
  antes_ = atual.rlim_cur;
  antes_maximo_ = atual.rlim_max;
  rlimit novo = atual;
  // Only the soft limit drops. The hard one stays, because an unprivileged process could not raise
  // it again in the destructor.
  novo.rlim_cur = static_cast<rlim_t>(bytes);
  if (::setrlimit(RLIMIT_FSIZE, &novo) != 0) {
    Falhar("setrlimit");
  }
}

LimiteDeTamanho::~LimiteDeTamanho() {
  rlimit antes{static_cast<rlim_t>(antes_), static_cast<rlim_t>(antes_maximo_)};
  (void)::setrlimit(RLIMIT_FSIZE, &antes);
}

namespace {

// Põe ou tira o atributo imutável de `pasta`; errno em falha.
bool MudarImutavel(const std::filesystem::path& pasta, bool imutavel) {
  const int fd = ::open(pasta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  int atributos = 0;
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &atributos) == 0;
  if (ok) {
    // The other attributes of the folder are kept: one bit changes in the flags just read.
    atributos = imutavel ? (atributos | FS_IMMUTABLE_FL) : (atributos & ~FS_IMMUTABLE_FL);
    ok = ::ioctl(fd, FS_IOC_SETFLAGS, &atributos) == 0;
  }
  // close may overwrite errno, and the PastaImutavel constructor reports it through Falhar.
  const int e = errno;
  ::close(fd);
  errno = e;
  return ok;
}

}  // namespace

PastaImutavel::PastaImutavel(const std::filesystem::path& pasta) : pasta_(pasta) {
  if (!MudarImutavel(pasta_, true)) {
    Falhar("chattr +i " + pasta_.string());
  }
}

// Until this runs, entries can be neither added to the folder nor removed, so the object has to go
// before whatever deletes the folder.
PastaImutavel::~PastaImutavel() { MudarImutavel(pasta_, false); }

std::uint64_t ProcessoTerminado() {
  const pid_t filho = ::fork();
  if (filho < 0) {
    Falhar("fork");
  }
  // _exit skips the exit handlers and stream buffers the child copied from its parent, which would
  // otherwise run or be written twice.
  if (filho == 0) {
    ::_exit(0);
  }
  int estado = 0;
  // Reaping the child removes the zombie, which would still count as an existing process.
  if (::waitpid(filho, &estado, 0) != filho) {
    Falhar("waitpid");
  }
  return static_cast<std::uint64_t>(filho);
}

long MemoriaMaximaKiB() {
  rusage u{};
  if (::getrusage(RUSAGE_SELF, &u) != 0) {
    Falhar("getrusage");
  }
  // Linux already gives ru_maxrss in KiB.
  return u.ru_maxrss;
}

double SegundosCPUFilhos() {
  rusage u{};
  if (::getrusage(RUSAGE_CHILDREN, &u) != 0) {
    Falhar("getrusage");
  }
  // 2 s and 500000 µs become 2.5.
  auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return s(u.ru_utime) + s(u.ru_stime);
}

EscutaTcp::EscutaTcp(int porta) {
  pega_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (pega_ < 0) {
    Falhar("socket");
  }
  // Uma porta fixa (a do lançador) fica livre logo que o teste anterior a largou.
  int sim = 1;
  (void)::setsockopt(pega_, SOL_SOCKET, SO_REUSEADDR, &sim, sizeof sim);
  sockaddr_in a = Loopback(porta);
  socklen_t n = sizeof a;
  // getsockname overwrites `a` with the bound address, the way to learn which port was chosen when
  // 0 was asked for.
  if (::bind(pega_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(pega_, 4) != 0 ||
      ::getsockname(pega_, reinterpret_cast<sockaddr*>(&a), &n) != 0) {
    ::close(pega_);
    // Makes Aberta() false and keeps the destructor from closing the descriptor again.
    pega_ = -1;
    return;
  }
  porta_ = ntohs(a.sin_port);
}

EscutaTcp::~EscutaTcp() {
  if (pega_ >= 0) {
    ::close(pega_);
  }
}

int PortaLivre() {
  EscutaTcp escuta;
  if (!escuta.Aberta()) {
    Falhar("nenhuma porta livre");
  }
  // The port is read while the listener still holds it; it is released on return, not reserved.
  return escuta.Porta();
}

LigacaoTcp::LigacaoTcp(int porta) {
  pega_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (pega_ < 0) {
    Falhar("socket");
  }
  sockaddr_in a = Loopback(porta);
  // Nobody listening is not an exception: the object stays unconnected and Ligada() says so.
  if (::connect(pega_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(pega_);
    pega_ = -1;
  }
}

// The source gives up the descriptor, so only one of the two closes it.
LigacaoTcp::LigacaoTcp(LigacaoTcp&& outra) noexcept : pega_(outra.pega_) { outra.pega_ = -1; }

LigacaoTcp::~LigacaoTcp() {
  if (pega_ >= 0) {
    ::close(pega_);
  }
}

bool LigacaoTcp::Enviar(std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a closed peer into an error here, even without IgnorarTuboFechado.
    const ssize_t n = ::send(pega_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return false;
    }
    // send may take only part of the bytes; the rest goes in the next round.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::optional<std::string> LigacaoTcp::Receber(std::chrono::milliseconds espera) {
  pollfd p{pega_, POLLIN, 0};
  // A failed poll gives the same answer as a timeout.
  if (::poll(&p, 1, static_cast<int>(espera.count())) <= 0) {
    return std::nullopt;
  }
  char buf[4096];
  const ssize_t n = ::recv(pega_, buf, sizeof buf, 0);
  // A reset connection is reported like a closed one, as empty text.
  if (n <= 0) {
    return std::string();
  }
  return std::string(buf, static_cast<std::size_t>(n));
}

void IgnorarTuboFechado() {
  if (::signal(SIGPIPE, SIG_IGN) == SIG_ERR) {
    Falhar("signal");
  }
}

int CorrerNu(const std::vector<std::string>& argv, std::string* saida,
             const std::filesystem::path& pasta) {
  int tubo[2];
  if (::pipe2(tubo, O_CLOEXEC) != 0) {
    return -1;
  }
  posix_spawn_file_actions_t acoes;
  if (::posix_spawn_file_actions_init(&acoes) != 0) {
    ::close(tubo[0]);
    ::close(tubo[1]);
    return -1;
  }
  // dup2 clears close-on-exec on the copy, so the child keeps the pipe only as its standard
  // output.
  bool preparado = ::posix_spawn_file_actions_addopen(&acoes, 0, "/dev/null", O_RDONLY, 0) == 0 &&
                   ::posix_spawn_file_actions_adddup2(&acoes, tubo[1], 1) == 0 &&
                   ::posix_spawn_file_actions_addopen(&acoes, 2, "/dev/null", O_WRONLY, 0) == 0;
  if (preparado && !pasta.empty()) {
    preparado = ::posix_spawn_file_actions_addchdir_np(&acoes, pasta.c_str()) == 0;
  }
  std::vector<char*> args = ArgvC(argv);
  pid_t filho = 0;
  const int r =
      preparado ? ::posix_spawnp(&filho, args[0], &acoes, nullptr, args.data(), environ) : -1;
  ::posix_spawn_file_actions_destroy(&acoes);
  ::close(tubo[1]);
  if (r != 0) {
    ::close(tubo[0]);
    return -1;
  }
  char buf[65536];
  // End of file comes only when no write end is left open, which is why the parent closed its own
  // first.
  for (ssize_t n; (n = ::read(tubo[0], buf, sizeof buf)) != 0;) {
    if (n > 0 && saida != nullptr) {
      saida->append(buf, static_cast<std::size_t>(n));
    }
    if (n < 0 && errno != EINTR) {
      break;
    }
  }
  ::close(tubo[0]);
  // Waiting comes after draining: a child blocked on a full pipe would never end.
  return Recolher(filho);
}

ProcessoNu::ProcessoNu(const std::vector<std::string>& argv) {
  posix_spawn_file_actions_t acoes;
  if (::posix_spawn_file_actions_init(&acoes) != 0) {
    return;
  }
  std::vector<char*> args = ArgvC(argv);
  pid_t filho = 0;
  if (::posix_spawn_file_actions_addopen(&acoes, 0, "/dev/null", O_RDONLY, 0) == 0 &&
      ::posix_spawn_file_actions_addopen(&acoes, 1, "/dev/null", O_WRONLY, 0) == 0 &&
      ::posix_spawn_file_actions_addopen(&acoes, 2, "/dev/null", O_WRONLY, 0) == 0 &&
      ::posix_spawnp(&filho, args[0], &acoes, nullptr, args.data(), environ) == 0) {
    id_ = filho;
  }
  ::posix_spawn_file_actions_destroy(&acoes);
}

ProcessoNu::~ProcessoNu() {
  // An id of 0 must not reach kill, which would signal this process's whole group.
  if (id_ > 0) {
    (void)::kill(static_cast<pid_t>(id_), SIGTERM);
    (void)Recolher(static_cast<pid_t>(id_));
  }
}

double ProcessoNu::SegundosCPU() const {
  if (id_ <= 0) {
    return 0;
  }
  std::ifstream f("/proc/" + std::to_string(id_) + "/stat");
  std::string linha;
  std::getline(f, linha);
  // The last parenthesis is the one that counts, since the name may contain others.
  const std::size_t fim_do_nome = linha.rfind(')');
  if (fim_do_nome == std::string::npos || fim_do_nome + 2 > linha.size()) {
    return 0;
  }
  // Os campos contam-se depois do fim do nome, que pode ter espaços.
  std::istringstream campos(linha.substr(fim_do_nome + 2));
  std::string campo;
  double ticks = 0;
  // Counting starts at 3 because the pid and the name are fields 1 and 2.
  for (int i = 3; campos >> campo && i <= 17; ++i) {
    if (i >= 14) {
      ticks += std::stod(campo);  // utime, stime, cutime, cstime
    }
  }
  const long por_segundo = ::sysconf(_SC_CLK_TCK);
  // 250 ticks at 100 per second give 2.5 s.
  return por_segundo > 0 ? ticks / static_cast<double>(por_segundo) : 0;
}

}  // namespace kaldro::teste
