// Arranque do serviço: flags e ambiente, pasta por omissão, linha de registo,
// browser 400 ms depois e escuta até o processo ser terminado.
#include <chrono>
#include <iostream>
#include <thread>

#include "avaliacao/configuracao.h"
#include "kaldro-web/linha_comandos.h"
#include "plataforma/rede.h"
#include "plataforma/registo.h"
#include "plataforma/sistema.h"
#include "web/servidor.h"

namespace {

std::string Ambiente(const char* nome) { return kaldro::plataforma::LerVariavel(nome); }

}  // namespace

int main(int argc, char** argv) {
  using namespace kaldro;
  std::string addr_padrao = Ambiente("KALDRO_ADDR");
  // Settled before parsing, because this value is also the default shown in the usage text; -addr
  // overrides it.
  if (addr_padrao.empty()) {
    addr_padrao = web::kEnderecoPadrao;
  }
  std::vector<std::string> args = plataforma::ArgumentosDoPrograma(argc, argv);
  auto linha = LerLinhaComandos(args, argc > 0 ? argv[0] : "kaldro-web", addr_padrao);
  // Help and usage errors both end here, before anything is logged or opened.
  if (!linha.opcoes) {
    std::cerr << linha.mensagem;
    return linha.codigo_saida;
  }
  const OpcoesServico& o = *linha.opcoes;

  web::Definicoes definicoes;
  definicoes.endereco = o.addr;
  definicoes.nome_maquina = plataforma::NomeDaMaquina();
  if (o.pasta.empty()) {
    // With the error code, an unreadable current directory does not throw; it is passed on as
    // nullopt.
    std::error_code ec;
    std::filesystem::path atual = std::filesystem::current_path(ec);
    definicoes.pasta_default = avaliacao::ResolverPastaDefault(
        plataforma::CaminhoExecutavel(), ec ? std::nullopt : std::optional(atual),
        plataforma::PastaDosDocumentos());
  } else {
    definicoes.pasta_default = o.pasta;
  }
  // An empty variable leaves the contact already held in the settings.
  if (const std::string email = Ambiente("KALDRO_EMAIL"); !email.empty()) {
    definicoes.email_contacto = email;
  }

  std::string url = web::UrlDaPagina(o.addr);
  plataforma::Registar("KALDRO — avaliação DL 150/2015 em " + url +
                       " (pasta por omissão: " + definicoes.pasta_default + ")");
  // This only warns; the service still starts on that address.
  if (!web::EscutaSoNoLoopback(o.addr)) {
    plataforma::Registar(
        "aviso: o serviço fica acessível a partir da rede em " + o.addr +
        ", sem autenticação: qualquer pessoa que o alcance lê e escreve nas pastas deste "
        "computador");
  }

  // Either setting is enough to suppress the browser: -nobrowser=false does not undo
  // KALDRO_NO_BROWSER=1, and values other than "1" have no effect.
  if (!o.nobrowser && Ambiente("KALDRO_NO_BROWSER") != "1") {
    // Started before Escutar, which holds the main thread while serving. The URL is captured by
    // copy because a detached thread must not depend on main's locals. The delay is a fixed wait,
    // not a check that the port is already open.
    std::thread([url] {
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
      plataforma::AbrirBrowser(url);
    }).detach();
  }

  return web::Escutar(definicoes) ? 0 : 1;
}
