// /api/exportar: guarda a sessão, escreve o livro de inventário e copia os PDF
// dos produtos relevantes para Seveso para <pasta>/kaldro_output.
#include <ctime>
#include <expected>
#include <string>
#include <vector>

#include "classify/calculo.h"
#include "comum/erro.h"
#include "plataforma/ficheiros.h"
#include "plataforma/sistema.h"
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

// "2025-03-07 14:05" na hora local.
std::string DataHoraLocal() {
  std::time_t agora = std::time(nullptr);
  std::tm local = plataforma::HoraLocal(agora);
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
    if (plataforma::CopiarFicheiro(JuntarCaminho(pasta, nome), JuntarCaminho(pasta_fds, nome))) {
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
  if (auto criada = plataforma::CriarPastas(pasta_fds); !criada) {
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
  folhas.push_back(
      ComLogoExcel(FolhaInventario(pedido->Produtos, resultado, definicoes.email_contacto)));
  folhas.push_back(
      ComLogoExcel(FolhaResumo(resultado, definicoes.email_contacto, DataHoraLocal())));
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
