// /api/escolher-pasta: o seletor de pastas do sistema, um de cada vez.
#include <atomic>
#include <string>
#include <string_view>

#include "comum/texto.h"
#include "plataforma/registo.h"
#include "plataforma/sistema.h"
#include "web/handlers.h"
#include "web/respostas.h"

namespace kaldro::web {

namespace {

// Um seletor de pastas de cada vez: cada pedido abre uma janela e prende um
// trabalhador até ela fechar, e uma página alheia podia pedi-los às dezenas.
std::atomic<bool> seletor_aberto{false};

constexpr std::string_view kSemSeletor =
    "Não foi possível abrir o seletor de pastas neste computador. Escreva ou cole o caminho da "
    "pasta no campo «Caminho da pasta» e carregue em «Analisar FDS».";

}  // namespace

void handleEscolherPasta(const Definicoes&, const httplib::Request&, httplib::Response& res) {
  bool fechado = false;
  if (!seletor_aberto.compare_exchange_strong(fechado, true)) {
    EscreverErro(res, Erro::Conflito("Já está aberto um seletor de pastas: escolha a pasta nessa "
                                     "janela ou feche-a antes de abrir outra."));
    return;
  }
  struct Fechar {
    ~Fechar() { seletor_aberto = false; }
  } fechar;
  auto pasta = plataforma::EscolherPasta("Escolha a pasta com as FDS (PDF)");
  if (!pasta) {
    // O que o programa do seletor diz (o zenity sem ecrã, o powershell) vem em
    // inglês e não ajuda quem só quer escolher a pasta: fica no registo.
    plataforma::Registar("seletor de pastas: " + pasta.error().mensagem);
    EscreverErro(res, Erro::Sistema(std::string(kSemSeletor)), NaPagina::kFalhasDoSistema);
    return;
  }
  Json j = Json::object();
  j["pasta"] = std::string(Aparar(*pasta));
  EscreverJSON(res, j);
}

}  // namespace kaldro::web
