#include "web/guarda.h"

#include <string>
#include <string_view>

#include "comum/texto.h"

namespace kaldro::web {

namespace {

// Nome do anfitrião de um cabeçalho Host ("localhost:9150", "[::1]:9150"), sem
// os parênteses retos de um IPv6 e em minúsculas.
std::string AnfitriaoDoHost(std::string_view host) {
  if (host.starts_with("[")) {
    std::size_t f = host.find(']');
    return MinusculasASCII(host.substr(1, f == std::string_view::npos ? host.size() - 1 : f - 1));
  }
  return MinusculasASCII(host.substr(0, host.find(':')));
}

// Um endereço IPv4 de uma ligação IPv6 vem como "::ffff:192.168.1.5".
std::string SemPrefixoIPv4(std::string endereco) {
  constexpr std::string_view kPrefixo = "::ffff:";
  if (endereco.starts_with(kPrefixo) && endereco.find('.') != std::string::npos) {
    endereco.erase(0, kPrefixo.size());
  }
  return endereco;
}

// O Host tem de ser um nome ou endereço desta máquina: os do loopback, o de
// escuta, o nome da máquina ou o endereço local em que a ligação chegou. Um
// nome DNS qualquer que aponte para cá (religação de DNS) fica de fora, esteja
// o serviço no loopback ou aberto à rede.
bool HostDestaMaquina(const Definicoes& d, const httplib::Request& req, std::string_view host) {
  std::string a = SemPrefixoIPv4(AnfitriaoDoHost(host));
  if (a == "localhost" || a == "127.0.0.1" || a == "::1") {
    return true;
  }
  std::string escuta;
  int porta = 0;
  SepararEndereco(d.endereco, escuta, porta);
  // "0.0.0.0" e "::" não são nomes desta máquina: um browser que os use chega
  // cá sem que a página seja nossa.
  if (!escuta.empty() && escuta != "0.0.0.0" && escuta != "::" && a == MinusculasASCII(escuta)) {
    return true;
  }
  if (!d.nome_maquina.empty() && a == MinusculasASCII(d.nome_maquina)) {
    return true;
  }
  return !req.local_addr.empty() && a == MinusculasASCII(SemPrefixoIPv4(req.local_addr));
}

}  // namespace

bool PedidoAutorizado(const Definicoes& d, const httplib::Request& req) {
  std::string host = req.get_header_value("Host");
  if (!host.empty() && !HostDestaMaquina(d, req, host)) {
    return false;
  }
  if (req.has_header("Origin")) {
    if (req.get_header_value("Origin") != "http://" + host) {
      return false;
    }
  }
  std::string site = MinusculasASCII(req.get_header_value("Sec-Fetch-Site"));
  return site != "cross-site" && site != "same-site";
}

}  // namespace kaldro::web
