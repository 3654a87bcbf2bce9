// O lançador: se o serviço já responde em 127.0.0.1:9150 abre o browser; senão
// arranca o serviço que está ao seu lado (que abre o browser quando estiver a
// escutar). Não mostra nenhuma falha: no pior caso o browser mostra a sua
// própria página de erro de ligação.
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>

#include "plataforma/processo.h"
#include "plataforma/sistema.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kUrl = "http://localhost:9150";
constexpr int kPorta = 9150;
constexpr int kPrazoSondaMs = 500;

bool ServicoResponde() {
  int s = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (s < 0) {
    return false;
  }
  sockaddr_in destino{};
  destino.sin_family = AF_INET;
  destino.sin_port = htons(kPorta);
  destino.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool ligado = false;
  if (::connect(s, reinterpret_cast<sockaddr*>(&destino), sizeof destino) == 0) {
    ligado = true;
  } else if (errno == EINPROGRESS) {
    pollfd p{s, POLLOUT, 0};
    if (::poll(&p, 1, kPrazoSondaMs) == 1) {
      int erro = 0;
      socklen_t n = sizeof erro;
      ligado = ::getsockopt(s, SOL_SOCKET, SO_ERROR, &erro, &n) == 0 && erro == 0;
    }
  }
  ::close(s);
  return ligado;
}

}  // namespace

int main() {
  using namespace kaldro::plataforma;
  if (ServicoResponde()) {
    AbrirBrowser(kUrl);
    return 0;
  }
  auto executavel = CaminhoExecutavel();
  fs::path pasta = executavel ? executavel->parent_path() : fs::path(".");
  for (const fs::path& candidato : {pasta / "third_party" / "kaldro-web", pasta / "kaldro-web"}) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(candidato, ec))) {
      (void)ArrancarDesligado({candidato.string()}, pasta);
      return 0;
    }
  }
  AbrirBrowser(kUrl);
  return 0;
}
