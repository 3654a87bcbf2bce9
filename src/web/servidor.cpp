#include "web/servidor.h"

#include <charconv>

#include "comum/texto.h"
#include "plataforma/ligacao.h"
#include "plataforma/rede.h"
#include "plataforma/registo.h"
#include "web/guarda.h"
#include "web/handlers.h"
#include "web/ligacao.h"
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
    {"/api/corrigir", handleCorrigir},
    {"/api/reabrir", handleReabrir},
    {"/api/calcular", handleCalcular},
    {"/api/simular", handleSimular},
    {"/api/exportar", handleExportar},
    {"/api/abrir-saida", handleAbrirSaida},
    {"/api/modelo", handleModelo},
    {"/api/formulario-apa", handleFormularioAPA},
    {"/api/relatorio", handleRelatorio},
    {"/api/estabelecimento", handleEstabelecimento},
    {"/api/registar", handleRegistar},
    {"/api/avaliacoes", handleAvaliacoes},
    {"/api/avaliacao", handleAvaliacao},
    {"/api/comparar", handleComparar},
    {"/api/importar", handleImportar},
    {"/api/importar-aplicar", handleImportarAplicar},
    {"/api/editar-em-bloco", handleEditarEmBloco},
    {"/api/pedidos-fds", handlePedidosFDS},
};

bool EhAnfitriaoLoopback(std::string_view anfitriao) {
  std::string a = MinusculasASCII(anfitriao);
  return a == "localhost" || a == "::1" || a == "[::1]" || a.starts_with("127.");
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
  if (tipo.starts_with("application/x-www-form-urlencoded") ||
      tipo.starts_with("multipart/form-data")) {
    it->second = "application/octet-stream";
  }
}

// Um pedido sem Content-Length nem Transfer-Encoding não tem corpo; sem esta
// marca o cpp-httplib leria até o cliente fechar a ligação.
void MarcarCorpoVazio(httplib::Request& req) {
  if (!req.has_header("Content-Length") && !req.has_header("Transfer-Encoding")) {
    req.headers.emplace("Content-Length", "0");
  }
}

// Vários intervalos num Range pedem o mesmo ficheiro inteiro várias vezes numa
// só resposta (milhares de intervalos, gigabytes de resposta). Um visualizador
// de PDF pede um intervalo de cada vez; com mais, a resposta é o ficheiro
// inteiro, que o pedido também admite.
void LimitarIntervalos(httplib::Request& req) {
  if (req.ranges.size() > 1) {
    req.ranges.clear();
  }
}

constexpr const char* kCorpoGrandeDemais = "pedido grande demais: o corpo passa de 64 MiB";

// Fecha a ligação depois da resposta: o resto de um corpo recusado não é lido.
void FecharLigacao(const httplib::Request& req) {
  const_cast<httplib::Request&>(req).headers.emplace("Connection", "close");
}

// Lê o corpo até ao limite, também quando vem aos bocados (chunked) e sem
// tamanho anunciado: passado o limite pára de ler e responde 413. Falso quando
// já respondeu.
bool LerCorpoLimitado(const httplib::Request& req, httplib::Response& res,
                      const httplib::ContentReader& leitor) {
  std::string corpo;
  bool grande_demais = false;
  bool lido = leitor([&](const char* dados, std::size_t n) {
    if (corpo.size() + n > kLimiteCorpoJSON) {
      grande_demais = true;
      return false;
    }
    corpo.append(dados, n);
    return true;
  });
  if (grande_demais || res.status == 413) {
    FecharLigacao(req);
    EscreverErroTexto(res, 413, kCorpoGrandeDemais);
    return false;
  }
  if (!lido) {
    FecharLigacao(req);
    EscreverErroTexto(res, 400, "corpo do pedido incompleto ou mal formado");
    return false;
  }
  // O pedido é do servidor e só este tratador o usa; o corpo entra nele como
  // entraria se o próprio servidor o tivesse lido.
  const_cast<httplib::Request&>(req).body = std::move(corpo);
  return true;
}

// Antes de qualquer rota: a guarda de origem, o limite do tamanho anunciado e
// os ajustes à leitura do corpo e aos intervalos pedidos.
void ProtegerEntrada(httplib::Server& servidor, const Definicoes& definicoes) {
  servidor.set_pre_routing_handler(
      [definicoes](const httplib::Request& req, httplib::Response& res) {
        if (!PedidoAutorizado(definicoes, req)) {
          EscreverErroTexto(res, 403, "pedido recusado: origem não autorizada");
          return httplib::Server::HandlerResponse::Handled;
        }
        // Um tamanho anunciado acima do limite é recusado antes de ler um byte do corpo.
        if (req.has_header("Content-Length") &&
            req.get_header_value<std::uint64_t>("Content-Length") > kLimiteCorpoJSON) {
          FecharLigacao(req);
          EscreverErroTexto(res, 413, kCorpoGrandeDemais);
          return httplib::Server::HandlerResponse::Handled;
        }
        // O servidor passa o pedido como const, mas é seu e ainda não foi lido:
        // estes ajustes valem para a leitura do corpo e para a resposta.
        auto& pedido = const_cast<httplib::Request&>(req);
        LerCorpoEmBruto(pedido);
        MarcarCorpoVazio(pedido);
        LimitarIntervalos(pedido);
        return httplib::Server::HandlerResponse::Unhandled;
      });
}

// As rotas de kRotas em qualquer método, e 404 para os outros caminhos. Os
// métodos com corpo leem-no aos bocados, com limite; os outros não o leem.
void RegistarRotas(httplib::Server& servidor, const Definicoes& definicoes) {
  auto registar = [&servidor](const std::string& padrao, httplib::Server::Handler h) {
    servidor.Get(padrao, h);
    servidor.Options(padrao, h);
    auto com_corpo = [h](const httplib::Request& req, httplib::Response& res,
                         const httplib::ContentReader& leitor) {
      if (LerCorpoLimitado(req, res, leitor)) {
        h(req, res);
      }
    };
    servidor.Post(padrao, com_corpo);
    servidor.Put(padrao, com_corpo);
    servidor.Patch(padrao, com_corpo);
    servidor.Delete(padrao, com_corpo);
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

bool EscutaSoNoLoopback(const std::string& endereco) {
  std::string anfitriao;
  int porta = 0;
  return SepararEndereco(endereco, anfitriao, porta) && EhAnfitriaoLoopback(anfitriao);
}

// Como o do cpp-httplib, com a ligação lida por LigacaoComPrazo: vários pedidos
// na mesma ligação, cada um esperado no máximo o prazo de uma ligação parada.
bool Servidor::process_and_close_socket(socket_t sock) {
  using std::chrono::microseconds;
  using std::chrono::seconds;
  const auto s = static_cast<plataforma::SocketNativo>(sock);
  const microseconds leitura = seconds(read_timeout_sec_) + microseconds(read_timeout_usec_);
  const microseconds escrita = seconds(write_timeout_sec_) + microseconds(write_timeout_usec_);
  bool ok = false;
  for (std::size_t restantes = keep_alive_max_count_;
       restantes > 0 && svr_sock_ != INVALID_SOCKET &&
       plataforma::EsperarSocket(s, plataforma::Sentido::kLeitura,
                                 seconds(keep_alive_timeout_sec_));
       --restantes) {
    LigacaoComPrazo ligacao(s, leitura, escrita);
    ligacao.JaLegivel();
    bool fechada = false;
    ok = process_request(ligacao, restantes == 1, fechada,
                         [&ligacao](httplib::Request&) { ligacao.CabecaLida(); });
    if (!ok || fechada || ligacao.CabecaAtrasada()) {
      break;
    }
  }
  plataforma::FecharSocket(s);
  return ok;
}

void Configurar(httplib::Server& servidor, const Definicoes& definicoes) {
  servidor.new_task_queue = [] { return new httplib::ThreadPool(kTrabalhadores); };
  servidor.set_read_timeout(definicoes.segundos_leitura, 0);
  servidor.set_write_timeout(kSegundosEscrita, 0);
  servidor.set_payload_max_length(kLimiteCorpoJSON);
  // O cabeçalho e o corpo de cada resposta saem em escritas separadas: com o
  // Nagle ligado, o corpo esperava pelo ACK atrasado do cliente (~40 ms) em
  // cada pedido de uma ligação mantida, como a do browser.
  servidor.set_tcp_nodelay(true);
  // A escuta espera por uma ligação no máximo este tempo antes de voltar a ver
  // se o servidor parou. No Windows o cpp-httplib acordava a cada 10 ms: cem
  // voltas por segundo ao wineserver, que é o mesmo fio que serve o pdftotext
  // de cada análise; parar o servidor fecha o socket da escuta e não espera por isto.
  servidor.set_idle_interval(1, 0);
  ProtegerEntrada(servidor, definicoes);
  servidor.set_exception_handler(
      [](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        EscreverErroTexto(res, 500, "erro interno");
      });
  RegistarRotas(servidor, definicoes);
}

bool Escutar(const Definicoes& definicoes) {
  const std::string& endereco = definicoes.endereco;
  std::string anfitriao;
  int porta = 0;
  if (!SepararEndereco(endereco, anfitriao, porta)) {
    plataforma::Registar("listen tcp " + endereco + ": address " + endereco +
                         ": missing port in address");
    return false;
  }
  Servidor servidor;
  Configurar(servidor, definicoes);
  // A porta só para este serviço: um segundo KALDRO na mesma porta falha e diz
  // que já há um a correr, em vez de ficar com metade dos pedidos.
  servidor.set_socket_options(
      [](socket_t s) { plataforma::ReservarPorta(static_cast<std::intptr_t>(s)); });
  std::string escuta = anfitriao.empty() ? "0.0.0.0" : anfitriao;
  if (!servidor.bind_to_port(escuta, porta)) {
    plataforma::Registar(plataforma::DescreverFalhaDeEscuta(endereco, anfitriao, porta));
    return false;
  }
  servidor.listen_after_bind();
  return true;
}

}  // namespace kaldro::web
