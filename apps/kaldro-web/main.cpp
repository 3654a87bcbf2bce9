// Arranque do serviço: flags e ambiente, pasta por omissão, linha de registo,
// browser 400 ms depois e escuta até o processo ser terminado.
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <netdb.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include <httplib.h>

#include "comum/registo.h"
#include "plataforma/sistema.h"
#include "web/linha_comandos.h"
#include "web/pastas.h"
#include "web/servidor.h"

namespace {

std::string Ambiente(const char* nome) {
  const char* v = std::getenv(nome);
  return v ? v : "";
}

// O texto da falha de escuta, como "listen tcp 127.0.0.1:9150: bind: address already in use".
std::string ErroDeEscuta(const std::string& endereco, const std::string& anfitriao, int porta) {
  addrinfo dicas{};
  dicas.ai_socktype = SOCK_STREAM;
  dicas.ai_flags = AI_PASSIVE;
  addrinfo* lista = nullptr;
  std::string servico = std::to_string(porta);
  int r = ::getaddrinfo(anfitriao.empty() ? nullptr : anfitriao.c_str(), servico.c_str(), &dicas, &lista);
  if (r != 0) {
    return "listen tcp " + endereco + ": lookup " + anfitriao + ": " + ::gai_strerror(r);
  }
  std::string razao = "bind: unknown error";
  for (addrinfo* a = lista; a != nullptr; a = a->ai_next) {
    int s = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
    if (s < 0) {
      razao = std::string("socket: ") + std::strerror(errno);
      continue;
    }
    int sim = 1;
    ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &sim, sizeof sim);
    if (::bind(s, a->ai_addr, a->ai_addrlen) != 0) {
      razao = std::string("bind: ") + std::strerror(errno);
    } else if (::listen(s, 1) != 0) {
      razao = std::string("listen: ") + std::strerror(errno);
    }
    ::close(s);
  }
  ::freeaddrinfo(lista);
  return "listen tcp " + endereco + ": " + razao;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kaldro;
  std::string addr_padrao = Ambiente("KALDRO_ADDR");
  if (addr_padrao.empty()) {
    addr_padrao = web::kEnderecoPadrao;
  }
  std::vector<std::string> args(argv + 1, argv + argc);
  auto linha = web::LerLinhaComandos(args, argc > 0 ? argv[0] : "kaldro-web", addr_padrao);
  if (!linha.opcoes) {
    std::cerr << linha.mensagem;
    return linha.codigo_saida;
  }
  const web::OpcoesServico& o = *linha.opcoes;

  web::Definicoes definicoes;
  definicoes.endereco = o.addr;
  if (o.pasta.empty()) {
    std::error_code ec;
    std::filesystem::path atual = std::filesystem::current_path(ec);
    definicoes.pasta_default = web::ResolverPastaDefault(
        plataforma::CaminhoExecutavel(), ec ? std::nullopt : std::optional(atual));
  } else {
    definicoes.pasta_default = o.pasta;
  }
  if (const std::string email = Ambiente("KALDRO_EMAIL"); !email.empty()) {
    definicoes.email_contacto = email;
  }

  httplib::Server servidor;
  web::Configurar(servidor, definicoes);

  std::string url = web::UrlDaPagina(o.addr);
  Registar("KALDRO — avaliação DL 150/2015 em " + url + " (pasta por omissão: " +
           definicoes.pasta_default + ")");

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
    Registar(ErroDeEscuta(o.addr, anfitriao, porta));
    return 1;
  }
  servidor.listen_after_bind();
  return 0;
}
