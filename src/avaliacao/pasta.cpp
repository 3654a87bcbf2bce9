#include "avaliacao/pasta.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>
#include <vector>

#include "comum/ficheiros.h"
#include "comum/json.h"
#include "comum/texto.h"
#include "plataforma/ficheiros.h"
#include "plataforma/sistema.h"
#include "web/handlers.h"
#include "web/respostas.h"

namespace kaldro::web {

namespace fs = std::filesystem;

fs::path CaminhoConfig(const std::optional<fs::path>& executavel) {
  if (!executavel) {
    return kNomeConfig;
  }
  return executavel->parent_path() / kNomeConfig;
}

std::string LerUltimaPasta(const fs::path& config) {
  auto conteudo = LerFicheiro(config);
  if (!conteudo) {
    return "";
  }
  auto j = DescodificarJSON(*conteudo);
  if (!j || !j->is_object()) {
    return "";
  }
  auto it = j->find("ultimaPasta");
  if (it == j->end() || !it->is_string()) {
    return "";
  }
  return it->get<std::string>();
}

void GuardarUltimaPasta(const fs::path& config, const std::string& pasta) {
  Json j = Json::object();
  j["ultimaPasta"] = pasta;
  (void)EscreverFicheiroAtomico(config, SerializarFicheiro(j));
}

std::string ResolverPastaDefault(const std::optional<fs::path>& executavel,
                                 const std::optional<fs::path>& pasta_trabalho) {
  std::error_code ec;
  std::string lembrada = LerUltimaPasta(CaminhoConfig(executavel));
  if (!lembrada.empty() && fs::is_directory(lembrada, ec)) {
    return lembrada;
  }
  std::vector<fs::path> candidatos;
  if (executavel) {
    fs::path d = executavel->parent_path();
    if (MinusculasASCII(d.filename().string()) == "bin") {
      candidatos.push_back(d.parent_path() / kPastaPadrao);
    }
    candidatos.push_back(d / kPastaPadrao);
  }
  if (pasta_trabalho) {
    candidatos.push_back(*pasta_trabalho / kPastaPadrao);
  }
  for (const fs::path& c : candidatos) {
    if (fs::is_directory(c, ec)) {
      return c.string();
    }
  }
  if (candidatos.empty()) {
    return kPastaPadrao;
  }
  fs::create_directories(candidatos.front(), ec);
  return candidatos.front().string();
}

std::expected<std::string, Erro> LerTextoCaminho(std::string_view texto, std::string_view campo) {
  if (texto.find('\0') != std::string_view::npos) {
    return std::unexpected(
        Erro("campo \"" + std::string(campo) + "\": o caminho contém o carácter NUL"));
  }
  return std::string(Aparar(texto));
}

std::expected<std::string, Erro> VerificarPasta(std::string_view texto) {
  auto pasta = LerTextoCaminho(texto, "pasta");
  if (!pasta) {
    return pasta;
  }
  if (pasta->empty()) {
    return std::unexpected(Erro("Pasta não indicada."));
  }
  // Um caminho relativo seria lido a partir da pasta de trabalho do serviço,
  // que o utilizador não conhece.
  if (!fs::path(*pasta).is_absolute()) {
    return std::unexpected(
        Erro("Pasta não encontrada: " + *pasta + " (indique o caminho completo da pasta)"));
  }
  std::error_code ec;
  if (!fs::is_directory(*pasta, ec)) {
    return std::unexpected(Erro("Pasta não encontrada: " + *pasta));
  }
  return pasta;
}

std::string UltimoElemento(std::string_view nome) {
  std::size_t barra = nome.find_last_of("/\\");
  if (barra != std::string_view::npos) {
    nome.remove_prefix(barra + 1);
  }
  if (nome.size() >= 2 && nome[1] == ':' &&
      ((nome[0] >= 'A' && nome[0] <= 'Z') || (nome[0] >= 'a' && nome[0] <= 'z'))) {
    nome.remove_prefix(2);
  }
  return std::string(nome);
}

bool TemExtensaoPDF(std::string_view nome) {
  std::size_t ponto = nome.rfind('.');
  return ponto != std::string_view::npos && MinusculasASCII(nome.substr(ponto)) == ".pdf";
}

std::string JuntarCaminho(std::string_view pasta, std::string_view nome) {
  std::string s = (fs::path(pasta) / fs::path(nome)).lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') {
    s.pop_back();
  }
  return s;
}

namespace {

struct PedidoListar {
  std::string pasta;
};

void from_json(const Json& j, PedidoListar& p) { LerMembro(j, "pasta", p.pasta); }

// Data HTTP (RFC 7231) em UTC.
std::string DataHTTP(std::time_t t) {
  std::tm utc = plataforma::HoraUTC(t);
  char buf[64];
  std::strftime(buf, sizeof buf, "%a, %d %b %Y %H:%M:%S GMT", &utc);
  return buf;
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

// Um seletor de pastas de cada vez: cada pedido abre uma janela e prende um
// trabalhador até ela fechar, e uma página alheia podia pedi-los às dezenas.
std::atomic<bool> seletor_aberto{false};

}  // namespace

void handleEscolherPasta(const Definicoes&, const httplib::Request&, httplib::Response& res) {
  bool fechado = false;
  if (!seletor_aberto.compare_exchange_strong(fechado, true)) {
    EscreverErroTexto(res, 409,
                      "Já está aberto um seletor de pastas: escolha a pasta nessa janela ou "
                      "feche-a antes de abrir outra.");
    return;
  }
  struct Fechar {
    ~Fechar() { seletor_aberto = false; }
  } fechar;
  auto pasta = plataforma::EscolherPasta("Escolha a pasta com as FDS (PDF)");
  if (!pasta) {
    EscreverErroJSON(res, "não foi possível abrir o seletor de pastas: " + pasta.error().mensagem);
    return;
  }
  Json j = Json::object();
  j["pasta"] = std::string(Aparar(*pasta));
  EscreverJSON(res, j);
}

void handleListar(const Definicoes&, const httplib::Request& req, httplib::Response& res) {
  auto pedido = LerJSONOu400<PedidoListar>(req, res);
  if (!pedido) {
    return;
  }
  if (auto texto = LerTextoCaminho(pedido->pasta, "pasta"); !texto) {
    EscreverErroTexto(res, 400, texto.error().mensagem);
    return;
  }
  // Uma pasta que não serve é uma mensagem para a página, não um pedido mal feito.
  auto verificada = VerificarPasta(pedido->pasta);
  if (!verificada) {
    EscreverErroJSON(res, verificada.error().mensagem);
    return;
  }
  const std::string& pasta = *verificada;
  std::error_code ec;
  std::vector<std::string> nomes;
  fs::directory_iterator it(pasta, ec);
  if (ec) {
    EscreverErroJSON(res, "open " + pasta + ": " + ec.message());
    return;
  }
  for (const fs::directory_entry& entrada : it) {
    std::error_code ec_tipo;
    if (entrada.is_directory(ec_tipo)) {
      continue;
    }
    std::string nome = entrada.path().filename().string();
    if (TemExtensaoPDF(nome)) {
      nomes.push_back(std::move(nome));
    }
  }
  if (nomes.empty()) {
    EscreverErroJSON(res, "Nenhum PDF encontrado em " + pasta);
    return;
  }
  std::sort(nomes.begin(), nomes.end());
  GuardarUltimaPasta(CaminhoConfig(plataforma::CaminhoExecutavel()), pasta);
  Json j = Json::object();
  j["ficheiros"] = nomes;
  j["pasta"] = pasta;
  EscreverJSON(res, j);
}

void handleFDS(const Definicoes&, const httplib::Request& req, httplib::Response& res) {
  auto texto_pasta = LerTextoCaminho(req.get_param_value("pasta"), "pasta");
  auto texto_ficheiro = LerTextoCaminho(req.get_param_value("ficheiro"), "ficheiro");
  if (!texto_pasta || !texto_ficheiro) {
    EscreverErroTexto(res, 400, (!texto_pasta ? texto_pasta : texto_ficheiro).error().mensagem);
    return;
  }
  std::string nome = UltimoElemento(*texto_ficheiro);
  if (texto_pasta->empty() || nome.empty() || !TemExtensaoPDF(nome)) {
    EscreverErroTexto(res, 400, "pedido inválido");
    return;
  }
  auto pasta = VerificarPasta(*texto_pasta);
  if (!pasta) {
    EscreverErroTexto(res, 400, pasta.error().mensagem);
    return;
  }
  std::string caminho = JuntarCaminho(*pasta, nome);
  std::error_code ec;
  fs::file_status estado = fs::status(caminho, ec);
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
  std::time_t mtime = plataforma::DataModificacao(caminho).value_or(0);
  if (mtime > 0) {
    res.set_header("Last-Modified", DataHTTP(mtime));
    if (auto ims = LerDataHTTP(req.get_header_value("If-Modified-Since")); ims && mtime <= *ims) {
      res.status = 304;
      return;
    }
  }
  auto conteudo = LerFicheiro(caminho);
  if (!conteudo) {
    EscreverErroTexto(res, 500, conteudo.error().mensagem);
    return;
  }
  res.set_header("Accept-Ranges", "bytes");
  res.set_header("Content-Disposition", "inline; filename=\"" + NomeParaCabecalho(nome) + "\"");
  res.set_content(std::move(*conteudo), "application/pdf");
}

}  // namespace kaldro::web
