// /api/exportar: guarda a sessão, escreve o livro de inventário e copia os PDF
// dos produtos relevantes para Seveso para <pasta>/kaldro_output.
//
// As pastas de saída são criadas e abertas uma a uma a partir da pasta
// escolhida, sem seguir ligações, e cada ficheiro é escrito num temporário e
// renomeado: nada é escrito fora da pasta, nenhuma FDS do utilizador é
// truncada, e uma cópia ou um livro anteriores só são substituídos por outros
// inteiros. O que falhar fica dito na resposta.
#include <ctime>
#include <expected>
#include <string>
#include <vector>

#include "classify/calculo.h"
#include "comum/erro.h"
#include "comum/numeros.h"
#include "plataforma/pasta_segura.h"
#include "plataforma/sistema.h"
#include "avaliacao/inventario.h"
#include "web/handlers.h"
#include "avaliacao/estabelecimento.h"
#include "avaliacao/itens.h"
#include "avaliacao/pasta.h"
#include "avaliacao/produto.h"
#include "web/respostas.h"
#include "avaliacao/sessao.h"
#include "xlsxw/xlsx.h"

namespace kaldro::web {

namespace {

constexpr const char* kPastaSaida = "kaldro_output";
constexpr const char* kPastaFDS = "fds_seveso";
constexpr const char* kNomeLivro = "Inventario_Seveso.xlsx";

// "2025-03-07 14:05" na hora local.
std::string DataHoraLocal() {
  std::tm local = plataforma::HoraLocal(std::time(nullptr));
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &local);
  return buf;
}

struct Copias {
  std::vector<std::string> copiados;  // nomes, pela ordem dos produtos
  std::vector<std::string> falhas;    // "nome: razão", pela ordem dos produtos
};

// Copia os PDF dos produtos relevantes (incluídos ou não no cálculo).
Copias CopiarPDFsSeveso(const std::vector<Produto>& produtos, const std::string& pasta,
                        const plataforma::PastaSegura& pasta_fds) {
  Copias r;
  for (const Produto& p : produtos) {
    if (!p.Classificacao.EhSeveso) {
      continue;
    }
    // Só o último elemento do nome: nada é lido nem escrito fora das pastas.
    std::string nome = UltimoElemento(p.Extracao.Ficheiro);
    if (nome.empty() || nome == "." || nome == "..") {
      r.falhas.push_back(p.Extracao.Ficheiro + ": nome de ficheiro inválido");
      continue;
    }
    auto copia = pasta_fds.Copiar(JuntarCaminho(pasta, nome), nome);
    if (copia) {
      r.copiados.push_back(nome);
    } else {
      r.falhas.push_back(nome + ": " + copia.error().mensagem);
    }
  }
  return r;
}

// O que a exportação deixou feito quando o livro não pôde ser escrito.
std::string EstadoDeixado(const Copias& copias, const std::string& pasta_fds,
                          bool sessao_guardada) {
  std::string r;
  if (!copias.copiados.empty()) {
    r += " As cópias das FDS (" + InteiroPT(static_cast<long long>(copias.copiados.size())) +
         ") ficaram em " + pasta_fds + ".";
  }
  if (sessao_guardada) {
    r += " A sessão foi guardada.";
  }
  return r;
}

}  // namespace

void handleExportar(const Definicoes& definicoes, const httplib::Request& req,
                    httplib::Response& res) {
  auto pedido = LerJSONOu400<PedidoCalculo>(req, res);
  if (!pedido) {
    return;
  }
  // Só uma pasta que já existe: a exportação nunca cria a pasta das FDS.
  auto verificada = VerificarPasta(pedido->Pasta);
  if (!verificada) {
    EscreverErroTexto(res, 400, verificada.error().mensagem);
    return;
  }
  pedido->Pasta = *verificada;
  const std::string& pasta = pedido->Pasta;
  auto guardada = guardarSessao(pasta, pedido->Produtos, pedido->FormaProdutos);
  // A identificação enviada com o pedido é guardada como pela sua rota; o
  // cálculo não depende dela, por isso uma falha ao guardá-la não o impede.
  if (pedido->Estabelecimento) {
    (void)GuardarEstabelecimento(pasta, *pedido->Estabelecimento);
  }
  // O que não ficou feito vai em todas as respostas, de sucesso ou de erro.
  std::vector<std::string> falhas;
  auto acrescentar_faltas = [&](Json& resposta) {
    if (!falhas.empty()) {
      resposta["falhas"] = falhas;
    }
    if (!guardada) {
      resposta["avisoSessao"] = AvisoSessaoNaoGuardada(guardada.error());
    }
  };
  Json copiados = nullptr;
  auto responder_erro = [&](const std::string& mensagem) {
    Json resposta = Json::object();
    resposta["erro"] = mensagem;
    if (!copiados.is_null()) {
      resposta["copiados"] = copiados;
    }
    acrescentar_faltas(resposta);
    EscreverJSON(res, resposta);
  };

  auto base = plataforma::PastaSegura::Abrir(pasta);
  if (!base) {
    responder_erro(base.error().mensagem);
    return;
  }
  auto saida = base->Subpasta(kPastaSaida);
  if (!saida) {
    responder_erro(saida.error().mensagem);
    return;
  }
  auto pasta_fds = saida->Subpasta(kPastaFDS);
  if (!pasta_fds) {
    responder_erro(pasta_fds.error().mensagem);
    return;
  }
  // Restos de uma exportação morta a meio (temporários de cópias e do livro).
  saida->RemoverTemporariosAbandonados();
  pasta_fds->RemoverTemporariosAbandonados();

  // Os avisos da montagem não entram no livro.
  const auto montagem = MontarItens(pedido->Produtos);
  const classify::ResultadoEstabelecimento resultado = classify::Calcular(montagem.itens);

  const Copias copias = CopiarPDFsSeveso(pedido->Produtos, pasta, *pasta_fds);
  const std::string livro = JuntarCaminho(JuntarCaminho(pasta, kPastaSaida), kNomeLivro);
  const std::string caminho_fds = JuntarCaminho(JuntarCaminho(pasta, kPastaSaida), kPastaFDS);
  copiados = ListaOuNull(copias.copiados);
  falhas = copias.falhas;

  // push_back e não uma lista {…}: a lista copiaria cada folha inteira.
  std::vector<xlsxw::Folha> folhas;
  folhas.reserve(3);
  folhas.push_back(
      ComLogoExcel(FolhaInventario(pedido->Produtos, resultado, definicoes.email_contacto)));
  folhas.push_back(
      ComLogoExcel(FolhaResumo(resultado, definicoes.email_contacto, DataHoraLocal())));
  folhas.push_back(ComLogoExcel(FolhaDocumentos(pedido->Produtos)));
  auto pacote = xlsxw::Empacotar(folhas);
  std::expected<void, Erro> escrito =
      pacote ? saida->EscreverFicheiro(kNomeLivro, *pacote, std::filesystem::perms(0644))
             : std::unexpected(pacote.error());
  if (!escrito) {
    responder_erro("falha ao escrever Excel: " + escrito.error().mensagem + "." +
                   EstadoDeixado(copias, caminho_fds, guardada.has_value()));
    return;
  }

  Json resposta = Json::object();
  resposta["excel"] = livro;
  resposta["pastaFDS"] = caminho_fds;
  resposta["copiados"] = copiados;
  acrescentar_faltas(resposta);
  EscreverJSON(res, resposta);
}

}  // namespace kaldro::web
