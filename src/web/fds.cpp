// /api/fds: um PDF da pasta (avaliacao::ProcurarFDS), servido para o
// visualizador do browser, com Last-Modified e intervalos. O ficheiro é lido
// aos bocados enquanto a resposta sai: o visualizador pede muitos intervalos de
// um PDF digitalizado grande, e cada pedido que o lesse inteiro ocuparia a
// memória do tamanho do ficheiro.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <iomanip>
#include <locale>
#include <memory>
#include <sstream>

#include "avaliacao/pasta.h"
#include "base/caminho.h"
#include "comum/datas.h"
#include "plataforma/ficheiro_aberto.h"
#include "plataforma/sistema.h"
#include "web/handlers.h"
#include "web/respostas.h"

namespace kaldro::web {

namespace {

// Data HTTP (RFC 7231) em UTC. O serviço não muda a língua do C (setlocale),
// por isso os nomes de dias e meses saem em inglês.
std::string DataHTTP(std::time_t t) {
  return FormatarHora(plataforma::HoraUTC(t), "%a, %d %b %Y %H:%M:%S GMT");
}

std::optional<std::time_t> LerDataHTTP(const std::string& texto) {
  std::tm tm{};
  std::istringstream entrada(texto);
  // Nomes de dias e meses em inglês, seja qual for a língua do sistema.
  entrada.imbue(std::locale::classic());
  entrada >> std::get_time(&tm, "%a, %d %b %Y %H:%M:%S GMT");
  if (entrada.fail() || entrada.peek() != std::char_traits<char>::eof()) {
    return std::nullopt;
  }
  using namespace std::chrono;
  const year_month_day data{year{tm.tm_year + 1900}, month{static_cast<unsigned>(tm.tm_mon + 1)},
                            day{static_cast<unsigned>(tm.tm_mday)}};
  if (!data.ok()) {
    return std::nullopt;
  }
  return system_clock::to_time_t(sys_days{data} + hours{tm.tm_hour} + minutes{tm.tm_min} +
                                 seconds{tm.tm_sec});
}

// Um nome de ficheiro entre aspas num cabeçalho: sem quebras de linha nem controlo.
std::string NomeParaCabecalho(std::string_view nome) {
  std::string r;
  for (char c : nome) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      r += '_';
    } else if (c == '"' || c == '\\') {
      r += '\\';
      r += c;
    } else {
      r += c;
    }
  }
  return r;
}

// Quanto se lê do ficheiro de cada vez para a resposta.
constexpr std::size_t kPedaco = 64 * 1024;

// O intervalo pedido, dentro do ficheiro: o fim para lá do último byte fica no
// último byte (o cpp-httplib só o corta quando tem o corpo em memória). Falso
// quando nenhum byte do intervalo existe, que é um 416. Vários intervalos já
// foram trocados pelo ficheiro inteiro antes de chegar aqui (servidor.cpp).
bool AjustarIntervalo(httplib::Ranges& intervalos, std::uint64_t tamanho) {
  if (intervalos.size() != 1) {
    return true;
  }
  auto& [inicio, fim] = intervalos.front();
  const auto ultimo = static_cast<ssize_t>(tamanho) - 1;
  if (inicio == -1) {
    // "bytes=-N": os últimos N bytes.
    if (fim <= 0 || tamanho == 0) {
      return false;
    }
    inicio = std::max<ssize_t>(0, ultimo + 1 - fim);
    fim = ultimo;
    return true;
  }
  if (inicio > ultimo) {
    return false;
  }
  if (fim == -1 || fim > ultimo) {
    fim = ultimo;
  }
  return true;
}

// O corpo da resposta, lido do ficheiro aberto à medida que o cliente o recebe.
void ServirDoFicheiro(httplib::Response& res, plataforma::FicheiroAberto ficheiro) {
  const std::uint64_t tamanho = ficheiro.Tamanho();
  if (tamanho == 0) {
    res.set_content("", "application/pdf");
    return;
  }
  auto aberto = std::make_shared<plataforma::FicheiroAberto>(std::move(ficheiro));
  res.set_content_provider(static_cast<std::size_t>(tamanho), "application/pdf",
                           [aberto](std::size_t posicao, std::size_t n, httplib::DataSink& saida) {
                             std::string pedaco(std::min(n, kPedaco), '\0');
                             auto lidos = aberto->Ler(posicao, pedaco.data(), pedaco.size());
                             // Um ficheiro que encolheu ou deixou de se ler a meio: a resposta é
                             // cortada (a ligação fecha) em vez de completar o tamanho anunciado.
                             if (!lidos || *lidos == 0) {
                               return false;
                             }
                             return saida.write(pedaco.data(), *lidos);
                           });
}

}  // namespace

void handleFDS(const Definicoes&, const httplib::Request& req, httplib::Response& res) {
  // O pedido é do servidor, que só aplica o intervalo à resposta depois desta
  // função: fica de fora até o ficheiro ser servido, para que um erro ou um
  // 304 saiam inteiros, e entra já ajustado ao tamanho do ficheiro.
  auto& pedido = const_cast<httplib::Request&>(req);
  httplib::Ranges intervalos = std::move(pedido.ranges);
  pedido.ranges.clear();
  auto fds = avaliacao::ProcurarFDS(req.get_param_value("pasta"), req.get_param_value("ficheiro"));
  if (!fds) {
    EscreverErro(res, fds.error());
    return;
  }
  if (fds->modificada > 0) {
    res.set_header("Last-Modified", DataHTTP(fds->modificada));
    if (auto ims = LerDataHTTP(req.get_header_value("If-Modified-Since"));
        ims && fds->modificada <= *ims) {
      res.status = 304;
      return;
    }
  }
  auto ficheiro = plataforma::FicheiroAberto::Abrir(Caminho(fds->caminho));
  if (!ficheiro) {
    EscreverErro(res, ficheiro.error());
    return;
  }
  res.set_header("Accept-Ranges", "bytes");
  if (!AjustarIntervalo(intervalos, ficheiro->Tamanho())) {
    res.set_header("Content-Range", "bytes */" + std::to_string(ficheiro->Tamanho()));
    EscreverErroTexto(res, 416, "intervalo fora do ficheiro");
    return;
  }
  pedido.ranges = std::move(intervalos);
  res.set_header("Content-Disposition",
                 "inline; filename=\"" + NomeParaCabecalho(fds->nome) + "\"");
  ServirDoFicheiro(res, std::move(*ficheiro));
}

}  // namespace kaldro::web
