/*
 * Turns the doubts recorded beside the values read from a sheet into sentences that ask the user
 * to confirm them. PontosDaLeitura filters the rows and PontosDoProduto walks the fields of one
 * row in a fixed order, passing each to JuntarPonto, which drops those without a source or without
 * a doubt of their own. A field the user corrected is skipped, and corrections due for another
 * look are added last. PontosDaLinha uses the finished sentence as the key of the point too, so a
 * change of wording here stops matching the confirmations already stored in PontosConfirmados.
 */
#include "avaliacao/pontos_leitura.h"

#include <optional>
#include <string_view>

#include "avaliacao/correcoes.h"
#include "avaliacao/produto.h"
#include "comum/numeros.h"
#include "comum/texto.h"
#include "fds/fontes.h"

namespace kaldro::avaliacao {

namespace {

// A dúvida sem as que valem para a ficha inteira (ditas à parte).
std::string DuvidaPropria(std::string_view duvida) {
  std::vector<std::string> ficam;
  std::size_t inicio = 0;
  // The bound is <= so that inicio may equal the size: substr accepts that position and gives an
  // empty part, which is dropped. An empty doubt therefore ends after one turn with nothing kept.
  while (inicio <= duvida.size()) {
    std::size_t fim = duvida.find("; ", inicio);
    if (fim == std::string_view::npos) {
      fim = duvida.size();
    }
    const std::string_view parte = duvida.substr(inicio, fim - inicio);
    if (!parte.empty() && parte != fds::kDuvidaOCR && parte != fds::kDuvidaSemSeccoes) {
      ficam.emplace_back(parte);
    }
    // Skips the two characters of the separator. On the last part fim is the size, so this goes
    // past the end and stops the loop.
    inicio = fim + 2;
  }
  return Juntar(ficam, "; ");
}

// "confirmar a densidade: 0,58 lida em «…» (página 2); a ficha também indica …"
struct Campo {
  std::string nome;   // com o artigo: "a densidade"
  std::string valor;  // como a página o mostra, com a unidade
  bool feminino = false;
};

void JuntarPonto(std::vector<std::string>& pontos, std::string_view produto, const Campo& campo,
                 const std::optional<fds::Fonte>& fonte) {
  if (!fonte) {
    return;
  }
  const std::string duvida = DuvidaPropria(fonte->Duvida);
  if (duvida.empty()) {
    return;
  }
  std::string p = std::string(produto) + ": confirmar " + campo.nome;
  if (!campo.valor.empty()) {
    p += ": " + campo.valor;
  }
  // With a value the sentence runs "confirmar a densidade: 0,58 g/cm³ lida em «…»"; without one a
  // comma takes its place, as in "confirmar a frase H225, lida em «…»".
  p += std::string(campo.valor.empty() ? "," : "") + (campo.feminino ? " lida" : " lido") +
       " em «" + fonte->Linha + "» (página " + InteiroPT(fonte->Pagina) + "); " + duvida + ".";
  pontos.push_back(std::move(p));
}

template <typename T>
const std::optional<fds::Fonte>& Elemento(const std::vector<std::optional<fds::Fonte>>& fontes,
                                          const std::vector<T>& valores, std::size_t k) {
  // Static because the function returns a reference, which must outlive the call. With three
  // phrases and two sources, k = 2 yields this empty source and JuntarPonto adds nothing.
  static const std::optional<fds::Fonte> kNenhuma;
  return k < fontes.size() && k < valores.size() ? fontes[k] : kNenhuma;
}

std::string Graus(const std::optional<double>& v) {
  return v ? NumeroPT(*v) + " °C" : std::string();
}

void PontosDoProduto(std::vector<std::string>& pontos, const Produto& p) {
  const fds::Extracao& e = p.Extracao;
  const fds::FontesDosCampos& f = e.Fontes;
  const std::string nome = "«" + (e.NomeComercial.empty() ? e.Ficheiro : e.NomeComercial) + "»";
  // Said once per sheet. DuvidaPropria removes the same mark from each field, so a field whose
  // sole doubt is the OCR gives no sentence of its own.
  if (fds::AlgumaComDuvida(f, fds::kDuvidaOCR)) {
    pontos.push_back(nome + ": ficha digitalizada, lida por OCR — confirme na ficha as frases H, " +
                     "a composição e a secção 9 (estado, pontos de ebulição e de inflamação, " +
                     "densidade), que decidem as categorias e as toneladas.");
  }
  // Um campo corrigido foi confirmado pelo utilizador: a dúvida da leitura já não conta.
  auto lido = [&p](CampoCorrigivel campo) { return CorrecaoDe(p, campo) == nullptr; };
  if (lido(CampoCorrigivel::kNomeComercial)) {
    JuntarPonto(pontos, nome, {"o nome comercial", e.NomeComercial}, f.NomeComercial);
  }
  JuntarPonto(pontos, nome, {"o CAS do produto", e.CASProduto}, f.CASProduto);
  // One correction covers the whole list of phrases, so it silences them all and the loop never
  // starts. The value stays empty because the phrase is already in the name.
  for (std::size_t k = 0; lido(CampoCorrigivel::kFrasesH) && k < e.FrasesH.size(); ++k) {
    JuntarPonto(pontos, nome, {"a frase " + e.FrasesH[k], "", true},
                Elemento(f.FrasesH, e.FrasesH, k));
  }
  for (std::size_t k = 0; lido(CampoCorrigivel::kComponentes) && k < e.Componentes.size(); ++k) {
    const fds::Componente& c = e.Componentes[k];
    JuntarPonto(pontos, nome,
                {"o componente " + (c.Nome.empty() ? "" : c.Nome + " ") + "CAS " + c.CAS, ""},
                Elemento(f.Componentes, e.Componentes, k));
  }
  if (lido(CampoCorrigivel::kEstadoFisico)) {
    JuntarPonto(pontos, nome, {"o estado físico", e.EstadoFisico}, f.EstadoFisico);
  }
  if (lido(CampoCorrigivel::kPontoEbulicao)) {
    JuntarPonto(pontos, nome, {"o ponto de ebulição", Graus(e.PontoEbulicao)}, f.PontoEbulicao);
  }
  if (lido(CampoCorrigivel::kPontoInflamacao)) {
    JuntarPonto(pontos, nome, {"o ponto de inflamação", Graus(e.PontoInflamacao)},
                f.PontoInflamacao);
  }
  if (lido(CampoCorrigivel::kDensidade)) {
    JuntarPonto(pontos, nome,
                {"a densidade", e.Densidade ? NumeroPT(*e.Densidade) + " g/cm³" : "", true},
                f.Densidade);
  }
  // A correção de uma ficha que mudou pode já não valer: o utilizador confirma-a ou retira-a.
  for (const Correcao& c : p.Correcoes) {
    if (c.ARever) {
      pontos.push_back(nome + ": " + DescreverCorrecao(c) +
                       "; confirme a correção ou retire-a na ficha do produto.");
    }
  }
}

}  // namespace

std::vector<std::string> PontosDaLeitura(const std::vector<Produto>& produtos) {
  std::vector<std::string> pontos;
  for (const Produto& p : produtos) {
    if (p.Incluir && p.Extracao.TipoDocumento == fds::TipoDeDocumento::kFDS) {
      PontosDoProduto(pontos, p);
    }
  }
  return pontos;
}

std::vector<std::string> PontosDaLeitura(const Produto& p) {
  std::vector<std::string> pontos;
  // PontosDaLinha calls this without testing the row first, so the filter has to stay here.
  if (p.Incluir && p.Extracao.TipoDocumento == fds::TipoDeDocumento::kFDS) {
    PontosDoProduto(pontos, p);
  }
  return pontos;
}

}  // namespace kaldro::avaliacao
