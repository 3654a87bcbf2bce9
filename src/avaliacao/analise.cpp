#include "avaliacao/analise.h"

#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "avaliacao/pasta.h"
#include "avaliacao/resumo_ficheiro.h"
#include "avaliacao/sessao.h"
#include "base/caminho.h"
#include "fds/extracao.h"
#include "plataforma/erros.h"
#include "plataforma/ficheiros.h"

namespace kaldro::avaliacao {

namespace {

// Um FIFO ou um dispositivo com nome de PDF prenderia a análise à espera de
// bytes, e uma pasta não se lê: falham como um PDF ilegível, com a razão. Um
// ficheiro que não existe (apagado depois da listagem) também não chega ao
// pdftotext, cuja falha de abertura pareceria um PDF danificado.
std::optional<fds::ResultadoExtracao> RecusarSeNaoForFicheiro(const std::filesystem::path& pdf) {
  const auto tipo = plataforma::TipoDoCaminho(Caminho(pdf));
  std::string razao;
  Erro::Tipo tipo_erro = Erro::Tipo::kSistema;
  if (!tipo) {
    razao = tipo.error().mensagem;
  } else if (*tipo == plataforma::TipoDeEntrada::kNenhuma) {
    razao = plataforma::DescreverErro(std::errc::no_such_file_or_directory);
    tipo_erro = Erro::Tipo::kAusente;
  } else if (*tipo != plataforma::TipoDeEntrada::kFicheiro) {
    razao = "não é um ficheiro normal";
    tipo_erro = Erro::Tipo::kInvalido;
  } else {
    return std::nullopt;
  }
  fds::ResultadoExtracao r;
  r.extracao.Ficheiro = TextoDoCaminho(pdf.filename());
  r.erro = Erro(tipo_erro, "ler \"" + TextoDoCaminho(pdf) + "\": " + razao);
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
    // Sem tipo, a linha conta como «Outro»: a tabela dos documentos diz porquê.
    p.Extracao.TipoMotivo = "documento não lido — " + p.Erro;
  } else {
    ClassificarLinha(p);
  }
  // Sem resumo, uma correção guardada desta ficha fica por rever: não se sabe se
  // a ficha é a mesma.
  if (auto resumo = ResumirFicheiro(Caminho(pdf))) {
    p.ResumoFicheiro = std::move(*resumo);
  }
  return p;
}

}  // namespace

Produto Analisar(const std::string& pasta, std::string_view nome) {
  std::vector<Produto> produtos = {
      AnalisarFicheiro(Caminho(pasta) / Caminho(UltimoElemento(nome)))};
  aplicarSessao(pasta, produtos);
  return std::move(produtos[0]);
}

}  // namespace kaldro::avaliacao
