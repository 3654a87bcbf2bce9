#include "avaliacao/analise.h"

#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "avaliacao/leituras.h"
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

struct Analisado {
  Produto produto;
  bool falha_passageira = false;  // fds::ResultadoExtracao: não se guarda como a leitura
};

// Produto acabado de analisar, com as entradas do utilizador nos valores de partida.
Analisado AnalisarFicheiro(const std::filesystem::path& pdf) {
  auto recusa = RecusarSeNaoForFicheiro(pdf);
  fds::ResultadoExtracao r = recusa ? std::move(*recusa) : fds::Extrair(pdf);
  Analisado a{.falha_passageira = r.falha_passageira};
  Produto& p = a.produto;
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
  return a;
}

// A leitura guardada do ficheiro `nome` (um só elemento), ou uma nova, que fica guardada.
Produto LerOuLembrar(const std::string& pasta, const std::string& nome, const std::string& leitor) {
  const Caminho pdf = Caminho(pasta) / nome;
  // Sem resumo (o ficheiro não abre, não é normal) não há chave: lê-se e diz-se porquê.
  auto antes = ResumirFicheiro(pdf);
  if (antes) {
    if (auto guardada = LeituraGuardada(pasta, {*antes, nome, leitor})) {
      return std::move(*guardada);
    }
  }
  Analisado a = AnalisarFicheiro(pdf);
  // O resumo da análise é tirado depois de ler: outro que o de antes diz que o ficheiro
  // mudou a meio, e a leitura seria de uns bytes com a chave de outros.
  if (antes && !a.falha_passageira && a.produto.Erro.empty() &&
      a.produto.ResumoFicheiro == *antes) {
    (void)GuardarLeitura(pasta, {*antes, nome, leitor}, a.produto);
  }
  return std::move(a.produto);
}

}  // namespace

Produto Analisar(const std::string& pasta, std::string_view nome) {
  std::vector<Produto> produtos = {LerOuLembrar(pasta, UltimoElemento(nome), IdentidadeDoLeitor())};
  aplicarSessao(pasta, produtos);
  return std::move(produtos[0]);
}

}  // namespace kaldro::avaliacao
