// Alvo de fuzzing da cadeia de texto: o texto de uma ficha (como sai do
// pdftotext, já com UTF-8 corrigido) passa pela extração, pela classificação,
// pelo cálculo do estabelecimento e pelas obrigações. Além dos sanitizadores,
// verifica os invariantes de que o resto do programa depende; uma violação
// aborta com a razão.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "classify/calculo.h"
#include "classify/classificacao.h"
#include "classify/obrigacoes.h"
#include "comum/texto.h"
#include "fds/componentes.h"
#include "fds/extracao.h"

using namespace kaldro;

namespace {

void Exigir(bool condicao, const char* razao) {
  if (!condicao) {
    std::fprintf(stderr, "invariante violado: %s\n", razao);
    std::abort();
  }
}

void VerificarExtracao(const fds::Extracao& e) {
  Exigir(e.TipoDocumento == fds::TipoDeDocumento::kFDS ||
             e.TipoDocumento == fds::TipoDeDocumento::kOutro,
         "tipo de documento");
  Exigir(!e.TipoMotivo.empty(), "motivo do tipo");
  Exigir(e.Componentes.size() <= fds::kMaximoComponentes, "limite de componentes");
  for (const fds::Componente& c : e.Componentes) {
    Exigir(fds::ValidarCAS(c.CAS), "CAS com algarismo de controlo errado");
    Exigir(c.TemPerc || (c.PercMin == 0 && c.PercMax == 0), "percentagem sem valor não nula");
    Exigir(!c.TemPerc || c.PercMin <= c.PercMax, "intervalo de percentagem ao contrário");
    Exigir(c.FrasesH.size() <= fds::kMaximoFrasesComponente, "limite de frases H");
    Exigir(c.LinhaBruta.size() <= fds::kMaximoLinhaBruta + 3, "limite da linha bruta");
  }
  if (!e.CASProduto.empty()) {
    Exigir(fds::ValidarCAS(e.CASProduto), "CAS do produto inválido");
  }
  // O registo vai para JSON em todas as respostas: tem de se escrever e reler.
  Json j = e;
  const std::string texto = j.dump();
  fds::Extracao relida = Json::parse(texto).get<fds::Extracao>();
  Exigir(relida.Componentes.size() == e.Componentes.size(), "ida e volta em JSON");
}

// Itens do cálculo como os monta o serviço: categorias ativas, a primeira
// entrada ativa da parte 2, uma quantidade tirada dos próprios bytes.
classify::ItemEntrada Item(const fds::Extracao& e, const classify::Classificacao& c,
                           double quantidade) {
  classify::ItemEntrada item;
  item.Nome = e.NomeComercial;
  item.Ficheiro = e.Ficheiro;
  item.QuantidadeTon = classify::QuantidadeTon("m3", e.Densidade, quantidade).Toneladas;
  for (const classify::Atribuicao& a : c.Atribuicoes) {
    if (a.Ativa) {
      item.Categorias.push_back(a.Codigo);
    }
  }
  for (const classify::CandidatoParte2& p : c.Parte2) {
    if (p.Ativa) {
      item.Parte2Numero = p.Numero;
      item.Parte2QInf = p.QInf;
      item.Parte2QSup = p.QSup;
      break;
    }
  }
  return item;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
  const std::string texto =
      CorrigirUTF8(std::string_view(reinterpret_cast<const char*>(dados), tamanho));
  fds::Extracao e = fds::ExtrairDeTexto("ficha.pdf", texto);
  VerificarExtracao(e);

  classify::Classificacao c = classify::Classificar(e);
  Exigir(c.EhSeveso == classify::EhSeveso(c), "EhSeveso coerente");
  const double quantidade = tamanho > 0 ? static_cast<double>(dados[0]) * 37.5 : 0;
  std::vector<classify::ItemEntrada> itens = {Item(e, c, quantidade), Item(e, c, 0.01)};
  classify::ResultadoEstabelecimento r = classify::Calcular(itens);
  Exigir(r.Itens.size() == itens.size(), "um resultado por item");
  Exigir(r.Somas.size() == 3, "três somas");
  for (const classify::SomaGrupo& s : r.Somas) {
    Exigir(std::isfinite(s.Inf) && std::isfinite(s.Sup) && s.Inf >= 0 && s.Sup >= 0,
           "somas finitas e não negativas");
  }
  Exigir(r.Nivel == classify::kNivelSuperior || r.Nivel == classify::kNivelInferior ||
             r.Nivel == classify::kNaoAbrangido,
         "nível conhecido");
  (void)classify::Obrigacoes(r.Nivel);
  return 0;
}
