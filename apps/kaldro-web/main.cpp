// Arranque do serviço: flags e ambiente, pasta por omissão, linha de registo,
// browser 400 ms depois e escuta até o processo ser terminado.
#include <httplib.h>

#include <chrono>
#include <iostream>
#include <thread>

#include "comum/registo.h"
#include "plataforma/rede.h"
#include "plataforma/sistema.h"
#include "kaldro-web/linha_comandos.h"
#include "avaliacao/pasta.h"
#include "web/servidor.h"

namespace {

std::string Ambiente(const char* nome) { return kaldro::plataforma::LerVariavel(nome); }

}  // namespace

int main(int argc, char** argv) {
  using namespace kaldro;
  std::string addr_padrao = Ambiente("KALDRO_ADDR");
  if (addr_padrao.empty()) {
    addr_padrao = web::kEnderecoPadrao;
  }
  std::vector<std::string> args = plataforma::ArgumentosDoPrograma(argc, argv);
  auto linha = web::LerLinhaComandos(args, argc > 0 ? argv[0] : "kaldro-web", addr_padrao);
  if (!linha.opcoes) {
    std::cerr << linha.mensagem;
    return linha.codigo_saida;
  }
  const web::OpcoesServico& o = *linha.opcoes;

  web::Definicoes definicoes;
  definicoes.endereco = o.addr;
  definicoes.nome_maquina = plataforma::NomeDaMaquina();
  if (o.pasta.empty()) {
    std::error_code ec;
    std::filesystem::path atual = std::filesystem::current_path(ec);
    definicoes.pasta_default = web::ResolverPastaDefault(plataforma::CaminhoExecutavel(),
                                                         ec ? std::nullopt : std::optional(atual));
  } else {
    definicoes.pasta_default = o.pasta;
  }
  if (const std::string email = Ambiente("KALDRO_EMAIL"); !email.empty()) {
    definicoes.email_contacto = email;
  }

  httplib::Server servidor;
  web::Configurar(servidor, definicoes);

  std::string url = web::UrlDaPagina(o.addr);
  Registar("KALDRO — avaliação DL 150/2015 em " + url +
           " (pasta por omissão: " + definicoes.pasta_default + ")");
  if (!web::EscutaSoNoLoopback(o.addr)) {
    Registar("aviso: o serviço fica acessível a partir da rede em " + o.addr +
             ", sem autenticação: qualquer pessoa que o alcance lê e escreve nas pastas deste "
             "computador");
  }

  if (!o.nobrowser && Ambiente("KALDRO_NO_BROWSER") != "1") {
    std::thread([url] {
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
      plataforma::AbrirBrowser(url);
    }).detach();
  }

  std::string anfitriao;
  int porta = 0;
  if (!web::SepararEndereco(o.addr, anfitriao, porta)) {
    Registar("listen tcp " + o.addr + ": address " + o.addr + ": missing port in address");
    return 1;
  }
  std::string escuta = anfitriao.empty() ? "0.0.0.0" : anfitriao;
  if (!servidor.bind_to_port(escuta, porta)) {
    Registar(plataforma::DescreverFalhaDeEscuta(o.addr, anfitriao, porta));
    return 1;
  }
  servidor.listen_after_bind();
  return 0;
}
