// /api/fds: um PDF da pasta (avaliacao::ProcurarFDS), servido para o
// visualizador do browser, com Last-Modified e intervalos.
#include <chrono>
#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>

#include "avaliacao/pasta.h"
#include "comum/caminho.h"
#include "comum/datas.h"
#include "comum/ficheiros.h"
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

}  // namespace

void handleFDS(const Definicoes&, const httplib::Request& req, httplib::Response& res) {
  auto fds = avaliacao::ProcurarFDS(req.get_param_value("pasta"), req.get_param_value("ficheiro"));
  if (!fds) {
    const int status = fds.error().tipo == avaliacao::ErroFDS::Tipo::kAusente ? 404 : 400;
    EscreverErroTexto(res, status, fds.error().erro.mensagem);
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
  auto conteudo = LerFicheiro(Caminho(fds->caminho));
  if (!conteudo) {
    EscreverErroTexto(res, 500, conteudo.error().mensagem);
    return;
  }
  res.set_header("Accept-Ranges", "bytes");
  res.set_header("Content-Disposition",
                 "inline; filename=\"" + NomeParaCabecalho(fds->nome) + "\"");
  res.set_content(std::move(*conteudo), "application/pdf");
}

}  // namespace kaldro::web
