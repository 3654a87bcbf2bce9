// /api/modelo: um dos modelos de documentos pré-preenchido com os
// produtos do último cálculo da pasta, enviado como descarga.
#include "web/modelo.h"

#include <ostream>
#include <streambuf>
#include <string>

#include "avaliacao/modelo.h"
#include "avaliacao/pasta.h"
#include "comum/versao.h"
#include "modelos/modelos.h"
#include "plataforma/registo.h"
#include "web/handlers.h"
#include "web/respostas.h"

namespace kaldro::web {

namespace {

constexpr const char* kTipoDocx =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document";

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
    plataforma::Registar("erro a escrever modelo " + std::string(tipo) + ": " +
                         escrito.error().mensagem);
    return false;
  }
  return true;
}

void handleModelo(const Definicoes& definicoes, const httplib::Request& req,
                  httplib::Response& res) {
  const std::string tipo = req.get_param_value("tipo");
  // O tipo decide antes de qualquer leitura: um valor fora da tabela nunca toca no disco.
  const modelos::TipoModelo* modelo = modelos::ProcurarModelo(tipo);
  if (!modelo) {
    EscreverErro(res, Erro::Invalido("modelo desconhecido"));
    return;
  }
  auto pasta = avaliacao::VerificarPasta(req.get_param_value("pasta"));
  if (!pasta) {
    EscreverErro(res, pasta.error());
    return;
  }
  auto doc = avaliacao::GerarModelo(*modelo, *pasta, {kVersao, definicoes.email_contacto});
  if (!doc) {
    EscreverErro(res, doc.error());
    return;
  }
  res.set_header("Content-Disposition",
                 "attachment; filename=\"" + std::string(modelo->ficheiro) + "\"");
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
