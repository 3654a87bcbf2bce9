// /api/analisar: um PDF da pasta → uma linha de produto, já com as escolhas
// que o utilizador guardou para o mesmo ficheiro na sessão da pasta.
#include <filesystem>

#include "classify/classificacao.h"
#include "comum/texto.h"
#include "fds/extracao.h"
#include "web/handlers.h"
#include "avaliacao/pasta.h"
#include "avaliacao/produto.h"
#include "web/respostas.h"
#include "avaliacao/sessao.h"

namespace kaldro::web {

namespace {

struct PedidoAnalise {
  std::string Pasta;
  std::string Ficheiro;
};

void from_json(const Json& j, PedidoAnalise& p) {
  LerMembro(j, "pasta", p.Pasta);
  LerMembro(j, "ficheiro", p.Ficheiro);
}

// Um FIFO ou um dispositivo com nome de PDF prenderia a análise à espera de
// bytes, e uma pasta não se lê: falham como um PDF ilegível, com a razão.
std::optional<fds::ResultadoExtracao> RecusarSeNaoForFicheiro(const std::filesystem::path& pdf) {
  std::error_code ec;
  const std::filesystem::file_status estado = std::filesystem::status(pdf, ec);
  if (ec || !std::filesystem::exists(estado) || std::filesystem::is_regular_file(estado)) {
    return std::nullopt;
  }
  fds::ResultadoExtracao r;
  r.extracao.Ficheiro = pdf.filename().string();
  r.erro = Erro("ler \"" + pdf.string() + "\": não é um ficheiro normal");
  r.extracao.FalhaLeitura = r.erro->mensagem;
  return r;
}

// Produto acabado de analisar, com as entradas do utilizador nos valores de partida.
Produto AnalisarFicheiro(const std::filesystem::path& pdf) {
  auto recusa = RecusarSeNaoForFicheiro(pdf);
  fds::ResultadoExtracao r = recusa ? std::move(*recusa) : fds::Extrair(pdf);
  Produto p;
  p.Extracao = std::move(r.extracao);
  p.Incluir = true;
  p.Unidade = "ton";
  if (r.erro) {
    p.Erro = r.erro->mensagem;
  } else {
    p.Classificacao = classify::Classificar(p.Extracao);
  }
  return p;
}

}  // namespace

void handleAnalisar(const Definicoes&, const httplib::Request& req, httplib::Response& res) {
  auto pedido = LerJSONOu400<PedidoAnalise>(req, res);
  if (!pedido) {
    return;
  }
  auto pasta = VerificarPasta(pedido->Pasta);
  auto ficheiro = LerTextoCaminho(pedido->Ficheiro, "ficheiro");
  if (!pasta || !ficheiro) {
    EscreverErroTexto(res, 400, (!pasta ? pasta : ficheiro).error().mensagem);
    return;
  }
  // O nome fica reduzido ao último elemento: um pedido nunca lê fora da pasta.
  std::string nome = UltimoElemento(*ficheiro);
  std::vector<Produto> produtos = {AnalisarFicheiro(std::filesystem::path(*pasta) / nome)};
  aplicarSessao(*pasta, produtos);
  Json resposta = Json::object();
  resposta["produto"] = produtos[0];
  EscreverJSON(res, resposta);
}

}  // namespace kaldro::web
