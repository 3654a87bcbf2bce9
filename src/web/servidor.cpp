#include "web/servidor.h"

#include <charconv>

#include "comum/texto.h"
#include "web/handlers.h"
#include "web/respostas.h"

namespace kaldro::web {

namespace {

struct Rota {
  const char* caminho;
  Tratador tratador;
};

// Caminhos exatos; tudo o resto cai na página, que responde 404.
constexpr Rota kRotas[] = {
    {"/", handlePagina},
    {"/api/config", handleConfig},
    {"/api/escolher-pasta", handleEscolherPasta},
    {"/api/listar", handleListar},
    {"/api/fds", handleFDS},
    {"/api/analisar", handleAnalisar},
    {"/api/calcular", handleCalcular},
    {"/api/simular", handleSimular},
    {"/api/exportar", handleExportar},
    {"/api/modelo", handleModelo},
    {"/api/formulario-apa", handleFormularioAPA},
    {"/api/estabelecimento", handleEstabelecimento},
};

constexpr std::size_t kThreads = 16;

bool EhAnfitriaoLoopback(std::string_view anfitriao) {
  std::string a = MinusculasASCII(anfitriao);
  return a == "localhost" || a == "::1" || a == "[::1]" || a.starts_with("127.");
}

// Nome do anfitrião de um cabeçalho Host ("localhost:9150", "[::1]:9150").
std::string AnfitriaoDoHost(std::string_view host) {
  if (host.starts_with("[")) {
    std::size_t f = host.find(']');
    return std::string(host.substr(0, f == std::string_view::npos ? host.size() : f + 1));
  }
  return std::string(host.substr(0, host.find(':')));
}

// Um serviço local sem autenticação que lê pastas e escreve ficheiros: recusa
// pedidos de outras páginas (Origin alheio) e nomes DNS que apontem para o
// loopback sem o serem (religação de DNS).
bool PedidoAutorizado(const Definicoes& d, const httplib::Request& req) {
  std::string escuta;
  int porta = 0;
  SepararEndereco(d.endereco, escuta, porta);
  std::string host = req.get_header_value("Host");
  if (EhAnfitriaoLoopback(escuta) && !host.empty()) {
    std::string a = MinusculasASCII(AnfitriaoDoHost(host));
    if (a != "localhost" && a != "127.0.0.1" && a != "[::1]" && a != MinusculasASCII(escuta)) {
      return false;
    }
  }
  if (req.has_header("Origin")) {
    if (req.get_header_value("Origin") != "http://" + host) {
      return false;
    }
  }
  return true;
}

// Todos os corpos são JSON lido em bruto, seja qual for o tipo anunciado. O
// cpp-httplib trata à parte os formulários (8 KB no máximo para urlencoded,
// partes para multipart), o que recusaria com 413 um `curl -d` com um pedido de
// cálculo normal; o tipo é trocado antes de o corpo ser lido.
void LerCorpoEmBruto(httplib::Request& req) {
  auto it = req.headers.find("Content-Type");
  if (it == req.headers.end()) {
    return;
  }
  std::string tipo = MinusculasASCII(it->second);
  if (tipo.starts_with("application/x-www-form-urlencoded") || tipo.starts_with("multipart/form-data")) {
    it->second = "application/octet-stream";
  }
}

}  // namespace

std::string UrlDaPagina(const std::string& endereco) {
  std::string e = endereco;
  std::size_t i = e.find("127.0.0.1");
  if (i != std::string::npos) {
    e.replace(i, 9, "localhost");
  }
  return "http://" + e;
}

bool SepararEndereco(const std::string& endereco, std::string& anfitriao, int& porta) {
  std::size_t dp = endereco.rfind(':');
  if (dp == std::string::npos) {
    return false;
  }
  anfitriao = endereco.substr(0, dp);
  if (anfitriao.size() >= 2 && anfitriao.front() == '[' && anfitriao.back() == ']') {
    anfitriao = anfitriao.substr(1, anfitriao.size() - 2);
  }
  std::string_view p = std::string_view(endereco).substr(dp + 1);
  auto [fim, ec] = std::from_chars(p.data(), p.data() + p.size(), porta);
  return ec == std::errc() && fim == p.data() + p.size() && porta >= 0 && porta <= 65535;
}

void Configurar(httplib::Server& servidor, const Definicoes& definicoes) {
  servidor.new_task_queue = [] { return new httplib::ThreadPool(kThreads); };
  // Análises por OCR e o seletor de pastas mantêm o pedido aberto o tempo que precisarem.
  servidor.set_read_timeout(3600, 0);
  servidor.set_write_timeout(3600, 0);
  servidor.set_payload_max_length(kLimiteCorpoJSON + 1);

  servidor.set_pre_routing_handler(
      [definicoes](const httplib::Request& req, httplib::Response& res) {
        if (PedidoAutorizado(definicoes, req)) {
          LerCorpoEmBruto(const_cast<httplib::Request&>(req));
          return httplib::Server::HandlerResponse::Unhandled;
        }
        EscreverErroTexto(res, 403, "pedido recusado: origem não autorizada");
        return httplib::Server::HandlerResponse::Handled;
      });
  servidor.set_exception_handler(
      [](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        EscreverErroTexto(res, 500, "erro interno");
      });

  auto registar = [&servidor](const std::string& padrao, httplib::Server::Handler h) {
    servidor.Get(padrao, h);
    servidor.Post(padrao, h);
    servidor.Put(padrao, h);
    servidor.Patch(padrao, h);
    servidor.Delete(padrao, h);
    servidor.Options(padrao, h);
  };
  for (const Rota& rota : kRotas) {
    Tratador t = rota.tratador;
    registar(rota.caminho, [definicoes, t](const httplib::Request& req, httplib::Response& res) {
      t(definicoes, req, res);
    });
  }
  registar(".*", [](const httplib::Request&, httplib::Response& res) {
    EscreverErroTexto(res, 404, "404 page not found");
  });
}

}  // namespace kaldro::web
