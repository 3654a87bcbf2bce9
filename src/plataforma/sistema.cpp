#include "plataforma/sistema.h"

#include <unistd.h>

#include "comum/texto.h"
#include "plataforma/processo.h"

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

void AbrirBrowser(const std::string& url) {
  (void)ArrancarDesligado({"xdg-open", url});
}

std::expected<std::string, Erro> EscolherPasta(const std::string& titulo) {
  auto r = Executar({"zenity", "--file-selection", "--directory", "--title=" + titulo});
  if (!r) {
    return std::unexpected(r.error());
  }
  std::string escolhida(Aparar(r->saida));
  // O zenity sai com 1 tanto ao cancelar como quando não consegue abrir o ecrã;
  // só no segundo caso escreve uma razão.
  if (r->codigo == 0) {
    return escolhida;
  }
  std::string razao(Aparar(r->erros));
  if (r->codigo == 1 && razao.empty()) {
    return std::string();
  }
  if (razao.empty()) {
    razao = "exit status " + std::to_string(r->codigo);
  }
  return std::unexpected(Erro(razao));
}

}  // namespace kaldro::plataforma
