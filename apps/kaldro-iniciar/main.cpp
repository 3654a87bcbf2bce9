// O lançador: se o serviço já responde em 127.0.0.1:9150 abre o browser; senão
// arranca o serviço que está ao seu lado (que abre o browser quando estiver a
// escutar). Não mostra nenhuma falha: no pior caso o browser mostra a sua
// própria página de erro de ligação.
#include <filesystem>
#include <string>
#include <vector>

#include "plataforma/processo.h"
#include "plataforma/rede.h"
#include "plataforma/sistema.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kUrl = "http://localhost:9150";
constexpr int kPorta = 9150;
constexpr std::chrono::milliseconds kPrazoSonda{500};

}  // namespace

int main(int argc, char** argv) {
  using namespace kaldro::plataforma;
  auto executavel = CaminhoExecutavel();
  fs::path pasta = executavel ? executavel->parent_path() : fs::path(".");
  const std::string servico = NomeDePrograma("kaldro-web");
  const fs::path candidatos[] = {pasta / "third_party" / servico, pasta / servico};
  // O instalador e o desinstalador param o serviço desta instalação antes de
  // tocar nos ficheiros: um kaldro-web.exe a correr não se substitui nem apaga.
  const std::vector<std::string> argumentos = ArgumentosDoPrograma(argc, argv);
  if (argumentos.size() == 1 && argumentos[0] == "--parar") {
    for (const fs::path& candidato : candidatos) {
      (void)TerminarProcessosDe(candidato);
    }
    return 0;
  }
  if (SondarTcp(kPorta, kPrazoSonda)) {
    AbrirBrowser(kUrl);
    return 0;
  }
  for (const fs::path& candidato : candidatos) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(candidato, ec))) {
      (void)ArrancarDesligado({candidato.string()}, pasta);
      return 0;
    }
  }
  AbrirBrowser(kUrl);
  return 0;
}
