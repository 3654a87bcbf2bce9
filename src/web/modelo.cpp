// /api/modelo: um dos seis modelos de documentos pré-preenchido com os
// produtos do último cálculo da pasta (lidos do ficheiro de sessão e
// recalculados), enviado como descarga.
#include "web/modelo.h"

#include <ctime>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "classify/calculo.h"
#include "comum/numeros.h"
#include "comum/registo.h"
#include "comum/texto.h"
#include "modelos/modelos.h"
#include "plataforma/sistema.h"
#include "web/handlers.h"
#include "avaliacao/estabelecimento.h"
#include "avaliacao/itens.h"
#include "avaliacao/pasta.h"
#include "web/respostas.h"
#include "avaliacao/sessao.h"

namespace kaldro::web {

namespace {

constexpr const char* kTipoDocx =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document";
constexpr const char* kSemSessao =
    "Sessão não encontrada — analise as FDS e calcule a abrangência antes de gerar os modelos.";

std::string Juntar(const std::vector<std::string>& textos) {
  std::string r;
  for (const std::string& t : textos) {
    if (!r.empty()) {
      r += ", ";
    }
    r += t;
  }
  return r;
}

// Data local aaaa-mm-dd.
std::string DataDeHoje() {
  std::time_t agora = std::time(nullptr);
  std::tm local = plataforma::HoraLocal(agora);
  char texto[16];
  std::strftime(texto, sizeof texto, "%Y-%m-%d", &local);
  return texto;
}

modelos::ProdutoResumo Resumir(const Produto& p) {
  modelos::ProdutoResumo r;
  r.Nome = p.Extracao.NomeComercial;
  r.Ficheiro = p.Extracao.Ficheiro;
  r.CAS = p.Extracao.CASProduto;
  r.FrasesH = Juntar(p.Extracao.FrasesH);
  std::vector<std::string> categorias;
  for (const classify::Atribuicao& a : p.Classificacao.Atribuicoes) {
    if (a.Ativa) {
      categorias.push_back(a.Codigo);
    }
  }
  r.Categorias = Juntar(categorias);
  // Todas as entradas ativas, embora o cálculo use só a de menor limiar: o
  // documento mostra o que o utilizador confirmou.
  std::vector<std::string> parte2;
  for (const classify::CandidatoParte2& c : p.Classificacao.Parte2) {
    if (c.Ativa) {
      parte2.push_back(c.Numero);
    }
  }
  r.Parte2 = Juntar(parte2);
  if (p.Quantidade > 0) {
    r.Quantidade = NumeroPT(p.Quantidade) + " " + p.Unidade;
  }
  r.Armazenagem = p.TipoArmazenagem;
  r.EstadoFisico = p.Extracao.EstadoFisico;
  return r;
}

modelos::DadosModelo MontarDados(const Definicoes& definicoes, const std::string& pasta,
                                 const std::vector<Produto>& produtos) {
  const classify::ResultadoEstabelecimento resultado =
      classify::Calcular(MontarItens(produtos).itens);
  modelos::DadosModelo dados;
  dados.Estabelecimento = CarregarEstabelecimento(pasta);
  dados.Data = DataDeHoje();
  dados.Versao = kVersao;
  dados.Contacto = definicoes.email_contacto;
  dados.Nivel = resultado.Nivel;
  dados.Motivos = resultado.Motivos;
  dados.Somas = resultado.Somas;
  for (const Produto& p : produtos) {
    if (ParticipaNoCalculo(p)) {
      dados.Produtos.push_back(Resumir(p));
    }
  }
  return dados;
}

// Fluxo sobre a resposta em curso: uma escrita recusada põe o ostream em
// falha, que Doc::Escrever devolve como erro.
class FluxoResposta : public std::streambuf {
 public:
  explicit FluxoResposta(const std::function<bool(const char*, std::size_t)>& escrever)
      : escrever_(escrever) {}

 protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    return escrever_(s, static_cast<std::size_t>(n)) ? n : 0;
  }
  int overflow(int c) override {
    if (c == traits_type::eof()) {
      return traits_type::not_eof(c);
    }
    const char ch = static_cast<char>(c);
    return escrever_(&ch, 1) ? c : traits_type::eof();
  }

 private:
  const std::function<bool(const char*, std::size_t)>& escrever_;
};

}  // namespace

bool EnviarModelo(const docxw::Doc& doc, std::string_view tipo,
                  const std::function<bool(const char*, std::size_t)>& escrever) {
  FluxoResposta fluxo(escrever);
  std::ostream saida(&fluxo);
  auto escrito = doc.Escrever(saida);
  if (!escrito) {
    Registar("erro a escrever modelo " + std::string(tipo) + ": " + escrito.error().mensagem);
    return false;
  }
  return true;
}

void handleModelo(const Definicoes& definicoes, const httplib::Request& req,
                  httplib::Response& res) {
  const std::string tipo = req.get_param_value("tipo");
  // O tipo decide antes de qualquer leitura: um valor fora da tabela nunca toca no disco.
  const std::string nome = modelos::NomeFicheiro(tipo);
  if (nome.empty()) {
    EscreverErroTexto(res, 400, "modelo desconhecido");
    return;
  }
  auto pasta = VerificarPasta(req.get_param_value("pasta"));
  if (!pasta) {
    EscreverErroTexto(res, 400, pasta.error().mensagem);
    return;
  }
  auto produtos = carregarSessao(*pasta);
  if (!produtos) {
    EscreverErroTexto(res, 400,
                      produtos.error().tipo == ErroSessao::Tipo::kDanificada
                          ? MensagemSessaoDanificada(produtos.error().erro, "os modelos")
                          : kSemSessao);
    return;
  }
  auto doc = modelos::Gerar(tipo, MontarDados(definicoes, *pasta, *produtos));
  if (!doc) {
    EscreverErroTexto(res, 400, doc.error().mensagem);
    return;
  }
  res.set_header("Content-Disposition", "attachment; filename=\"" + nome + "\"");
  res.set_chunked_content_provider(
      kTipoDocx, [doc = std::move(*doc), tipo](std::size_t, httplib::DataSink& sink) {
        if (!EnviarModelo(doc, tipo, sink.write)) {
          return false;
        }
        sink.done();
        return true;
      });
}

}  // namespace kaldro::web
