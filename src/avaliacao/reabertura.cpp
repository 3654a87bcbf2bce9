/*
 * Rebuilds what a folder shows from what is stored about it. Each listed PDF is hashed, and the
 * hash, file name and reader identity together look up its stored reading; a PDF with no match
 * goes to por_ler. Pruning comes after the lookups, and the session's choices are then laid over
 * the products that were found.
 */
#include "avaliacao/reabertura.h"

#include "avaliacao/leituras.h"
#include "avaliacao/pasta.h"
#include "avaliacao/resumo_ficheiro.h"
#include "avaliacao/sessao.h"
#include "base/caminho.h"

namespace kaldro::avaliacao {

void to_json(Json& j, const Reabertura& r) {
  j = Json::object();
  j["pasta"] = r.pasta;
  j["produtos"] = ListaOuNull(r.produtos);
  j["porLer"] = ListaOuNull(r.por_ler);
  j["ultimoCalculo"] = r.ultimo_calculo ? Json(*r.ultimo_calculo) : Json(nullptr);
}

std::expected<Reabertura, Erro> Reabrir(const std::string& pasta) {
  auto nomes = ListarPDF(pasta);
  if (!nomes) {
    return std::unexpected(nomes.error());
  }
  Reabertura r{.pasta = pasta};
  const std::string leitor = IdentidadeDoLeitor();
  PdfsDaPasta pdfs;
  for (const std::string& nome : *nomes) {
    std::optional<Produto> guardada;
    // The entry is created before the hash is tried, so a PDF that can't be hashed still reaches
    // PodarLeituras, with no value.
    std::optional<std::string>& conteudo = pdfs[nome];
    if (auto resumo = ResumirFicheiro(Caminho(pasta) / nome)) {
      conteudo = *resumo;
      guardada = LeituraGuardada(pasta, {*resumo, nome, leitor});
    }
    if (guardada) {
      r.produtos.push_back(std::move(*guardada));
    } else {
      r.por_ler.push_back(nome);
    }
  }
  // As leituras das fichas que saíram da pasta ou mudaram já não servem a ninguém.
  PodarLeituras(pasta, pdfs);
  aplicarSessao(pasta, r.produtos);
  if (auto sessao = carregarSessao(pasta)) {
    r.ultimo_calculo = Calcular(*sessao);
  }
  return r;
}

}  // namespace kaldro::avaliacao
