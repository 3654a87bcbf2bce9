#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

#include "plataforma/processo.h"
#include "plataforma/sistema.h"
#include "plataforma/texto_sistema.h"

namespace kaldro::plataforma {

namespace fs = std::filesystem;

std::optional<fs::path> CaminhoExecutavel() {
  std::error_code ec;
  fs::path p = fs::read_symlink("/proc/self/exe", ec);
  if (ec || p.empty()) {
    return std::nullopt;
  }
  return p;
}

std::vector<std::string> ArgumentosDoPrograma(int argc, char** argv) {
  if (argc <= 1) {
    return {};
  }
  return std::vector<std::string>(argv + 1, argv + argc);
}

std::string LerVariavel(const std::string& nome) {
  const char* v = std::getenv(nome.c_str());
  return v ? v : "";
}

void AbrirBrowser(const std::string& url) { (void)ArrancarDesligado({"xdg-open", url}); }

std::expected<void, Erro> AbrirNoGestorDeFicheiros(const Caminho& pasta) {
  // A barra no fim faz do nome uma pasta: se entretanto ali estiver um ficheiro,
  // o xdg-open recusa em vez de o abrir com o programa dele.
  std::string caminho = TextoDoCaminho(pasta);
  if (!caminho.ends_with('/')) {
    caminho += '/';
  }
  auto r = ArrancarEVigiar({"xdg-open", caminho}, std::chrono::seconds(5));
  if (!r) {
    return std::unexpected(r.error());
  }
  if (r->has_value() && **r != 0) {
    return std::unexpected(Erro::Sistema("xdg-open terminou com código " + std::to_string(**r)));
  }
  return {};
}

std::expected<std::string, Erro> EscolherPasta(const std::string& titulo) {
  auto r = Executar({"zenity", "--file-selection", "--directory", "--title=" + titulo});
  if (!r) {
    return std::unexpected(r.error());
  }
  // O zenity sai com 1 tanto ao cancelar como quando não consegue abrir o ecrã;
  // só no segundo caso escreve uma razão.
  if (r->codigo == 0) {
    return r->saida;
  }
  std::string razao = SemEspacosNasPontas(r->erros);
  if (r->codigo == 1 && razao.empty()) {
    return std::string();
  }
  if (razao.empty()) {
    razao = "exit status " + std::to_string(r->codigo);
  }
  return std::unexpected(Erro::Sistema(razao));
}

std::string NomeDePrograma(const std::string& nome) { return nome; }

std::vector<fs::path> TesseractInstalado() { return {}; }

std::optional<fs::path> PastaDosDocumentos() { return std::nullopt; }

std::uint64_t IdDesteProcesso() { return static_cast<std::uint64_t>(::getpid()); }

bool ProcessoExiste(std::uint64_t processo) {
  if (processo == 0 || processo > static_cast<std::uint64_t>(INT32_MAX)) {
    return false;
  }
  // EPERM: existe, mas é de outro utilizador.
  return ::kill(static_cast<pid_t>(processo), 0) == 0 || errno == EPERM;
}

std::tm HoraLocal(std::time_t t) {
  std::tm r{};
  ::localtime_r(&t, &r);
  return r;
}

std::tm HoraUTC(std::time_t t) {
  std::tm r{};
  ::gmtime_r(&t, &r);
  return r;
}

}  // namespace kaldro::plataforma
