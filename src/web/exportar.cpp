// /api/exportar: guarda a sessão, escreve o livro de inventário e copia os PDF
// dos produtos relevantes para Seveso para <pasta>/kaldro_output.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <expected>
#include <string>
#include <vector>

#include "classify/calculo.h"
#include "comum/erro.h"
#include "web/folhas.h"
#include "web/handlers.h"
#include "web/itens.h"
#include "web/pastas.h"
#include "web/produto.h"
#include "web/respostas.h"
#include "web/sessao.h"
#include "xlsxw/xlsx.h"

namespace kaldro::web {

namespace {

constexpr const char* kPastaSaida = "kaldro_output";
constexpr const char* kPastaFDS = "fds_seveso";
constexpr const char* kNomeLivro = "Inventario_Seveso.xlsx";

Erro ErroDeSistema(std::string_view operacao, const std::string& caminho, int e) {
  return Erro(std::string(operacao) + " " + caminho + ": " + std::strerror(e));
}

// Fecha o descritor ao sair do âmbito; erros ao fechar não interessam a quem copia.
struct Descritor {
  int fd = -1;
  ~Descritor() {
    if (fd >= 0) {
      ::close(fd);
    }
  }
};

// Cria a pasta e as que lhe faltem acima, com 0755 (antes da máscara do sistema).
std::expected<void, Erro> CriarPastas(const std::string& caminho) {
  struct stat st;
  if (::stat(caminho.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      return {};
    }
    return std::unexpected(ErroDeSistema("mkdir", caminho, ENOTDIR));
  }
  std::string mae = std::filesystem::path(caminho).parent_path().string();
  if (!mae.empty() && mae != caminho) {
    if (auto r = CriarPastas(mae); !r) {
      return r;
    }
  }
  if (::mkdir(caminho.c_str(), 0755) != 0 && errno != EEXIST) {
    return std::unexpected(ErroDeSistema("mkdir", caminho, errno));
  }
  return {};
}

// Copia os bytes de `origem` para `destino`, criado ou truncado com 0666 (antes
// da máscara). Só copia ficheiros regulares, e nunca escreve através de uma
// ligação simbólica deixada no destino, que poderia apontar para fora da pasta.
std::expected<void, Erro> CopiarFicheiro(const std::string& origem, const std::string& destino) {
  Descritor in{::open(origem.c_str(), O_RDONLY | O_CLOEXEC)};
  if (in.fd < 0) {
    return std::unexpected(ErroDeSistema("open", origem, errno));
  }
  struct stat st;
  if (::fstat(in.fd, &st) != 0) {
    return std::unexpected(ErroDeSistema("stat", origem, errno));
  }
  if (!S_ISREG(st.st_mode)) {
    return std::unexpected(ErroDeSistema("open", origem, EISDIR));
  }
  Descritor out{::open(destino.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666)};
  if (out.fd < 0) {
    return std::unexpected(ErroDeSistema("open", destino, errno));
  }
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(in.fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return std::unexpected(ErroDeSistema("read", origem, errno));
    }
    if (n == 0) {
      return {};
    }
    for (ssize_t escrito = 0; escrito < n;) {
      ssize_t m = ::write(out.fd, buf + escrito, static_cast<std::size_t>(n - escrito));
      if (m < 0) {
        if (errno == EINTR) {
          continue;
        }
        return std::unexpected(ErroDeSistema("write", destino, errno));
      }
      escrito += m;
    }
  }
}

// "2025-03-07 14:05" na hora local.
std::string DataHoraLocal() {
  std::time_t agora = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&agora, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &local);
  return buf;
}

// Copia os PDF dos produtos relevantes (incluídos ou não no cálculo); devolve
// os nomes copiados pela ordem dos produtos. Falhas deixam o produto de fora.
std::vector<std::string> CopiarPDFsSeveso(const std::vector<Produto>& produtos,
                                          const std::string& pasta, const std::string& pasta_fds) {
  std::vector<std::string> copiados;
  for (const Produto& p : produtos) {
    if (!p.Classificacao.EhSeveso) {
      continue;
    }
    // Só o último elemento do nome: nada é lido nem escrito fora das pastas.
    std::string nome = UltimoElemento(p.Extracao.Ficheiro);
    if (nome.empty() || nome == "." || nome == "..") {
      continue;
    }
    if (CopiarFicheiro(JuntarCaminho(pasta, nome), JuntarCaminho(pasta_fds, nome))) {
      copiados.push_back(nome);
    }
  }
  return copiados;
}

}  // namespace

void handleExportar(const Definicoes& definicoes, const httplib::Request& req,
                    httplib::Response& res) {
  auto pedido = LerJSONOu400<PedidoCalculo>(req, res);
  if (!pedido) {
    return;
  }
  const std::string& pasta = pedido->Pasta;
  if (pasta.empty()) {
    EscreverErroJSON(res, "pasta não indicada");
    return;
  }
  guardarSessao(pasta, pedido->Produtos);

  const std::string saida = JuntarCaminho(pasta, kPastaSaida);
  const std::string pasta_fds = JuntarCaminho(saida, kPastaFDS);
  if (auto criada = CriarPastas(pasta_fds); !criada) {
    EscreverErroJSON(res, criada.error().mensagem);
    return;
  }

  // Os avisos da montagem não entram no livro.
  const auto montagem = MontarItens(pedido->Produtos);
  const classify::ResultadoEstabelecimento resultado = classify::Calcular(montagem.itens);

  const std::vector<std::string> copiados = CopiarPDFsSeveso(pedido->Produtos, pasta, pasta_fds);

  // push_back e não uma lista {…}: a lista copiaria cada folha inteira.
  std::vector<xlsxw::Folha> folhas;
  folhas.reserve(3);
  folhas.push_back(ComLogoExcel(FolhaInventario(pedido->Produtos, resultado, definicoes.email_contacto)));
  folhas.push_back(ComLogoExcel(FolhaResumo(resultado, definicoes.email_contacto, DataHoraLocal())));
  folhas.push_back(ComLogoExcel(FolhaDocumentos(pedido->Produtos)));
  const std::string livro = JuntarCaminho(saida, kNomeLivro);
  if (auto escrito = xlsxw::Escrever(livro, folhas); !escrito) {
    EscreverErroJSON(res, "falha ao escrever Excel: " + escrito.error().mensagem);
    return;
  }

  Json resposta = Json::object();
  resposta["excel"] = livro;
  resposta["pastaFDS"] = pasta_fds;
  resposta["copiados"] = ListaOuNull(copiados);
  EscreverJSON(res, resposta);
}

}  // namespace kaldro::web
