// /api/fds: um PDF da pasta, servido para o visualizador do browser, com
// Last-Modified e intervalos.
#include <chrono>
#include <ctime>
#include <filesystem>
#include <iomanip>
#include <locale>
#include <sstream>

#include "avaliacao/pasta.h"
#include "comum/caminho.h"
#include "comum/datas.h"
#include "comum/ficheiros.h"
#include "plataforma/ficheiros.h"
#include "plataforma/sistema.h"
#include "web/handlers.h"
#include "web/respostas.h"

namespace kaldro::web {

namespace {

namespace fs = std::filesystem;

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
  auto texto_pasta = avaliacao::LerTextoCaminho(req.get_param_value("pasta"), "pasta");
  auto texto_ficheiro = avaliacao::LerTextoCaminho(req.get_param_value("ficheiro"), "ficheiro");
  if (!texto_pasta || !texto_ficheiro) {
    EscreverErroTexto(res, 400, (!texto_pasta ? texto_pasta : texto_ficheiro).error().mensagem);
    return;
  }
  std::string nome = avaliacao::UltimoElemento(*texto_ficheiro);
  if (texto_pasta->empty() || nome.empty() || !avaliacao::TemExtensaoPDF(nome)) {
    EscreverErroTexto(res, 400, "pedido inválido");
    return;
  }
  auto pasta = avaliacao::VerificarPasta(*texto_pasta);
  if (!pasta) {
    EscreverErroTexto(res, 400, pasta.error().mensagem);
    return;
  }
  std::string caminho = avaliacao::JuntarCaminho(*pasta, nome);
  std::error_code ec;
  fs::file_status estado = fs::status(Caminho(caminho), ec);
  if (ec || !fs::exists(estado) || fs::is_directory(estado)) {
    EscreverErroTexto(res, 404, "FDS não encontrada: " + caminho);
    return;
  }
  // Um FIFO ou um dispositivo com nome de PDF prenderia o pedido à espera de
  // bytes; a leitura volta a recusá-los, se o ficheiro mudar entretanto.
  if (!fs::is_regular_file(estado)) {
    EscreverErroTexto(res, 400, "FDS não é um ficheiro normal: " + caminho);
    return;
  }
  std::time_t mtime = plataforma::DataModificacao(Caminho(caminho)).value_or(0);
  if (mtime > 0) {
    res.set_header("Last-Modified", DataHTTP(mtime));
    if (auto ims = LerDataHTTP(req.get_header_value("If-Modified-Since")); ims && mtime <= *ims) {
      res.status = 304;
      return;
    }
  }
  auto conteudo = LerFicheiro(Caminho(caminho));
  if (!conteudo) {
    EscreverErroTexto(res, 500, conteudo.error().mensagem);
    return;
  }
  res.set_header("Accept-Ranges", "bytes");
  res.set_header("Content-Disposition", "inline; filename=\"" + NomeParaCabecalho(nome) + "\"");
  res.set_content(std::move(*conteudo), "application/pdf");
}

}  // namespace kaldro::web
