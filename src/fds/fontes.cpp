/*
 * Keeps the place in the sheet where a value was read and moves it to and from JSON. A Localizador
 * is built over the full text and the section copies; Localizar then turns an Origem into a Fonte
 * by comparing addresses, not contents, so its views must point into those same buffers. The doubt
 * functions share one walk over the sources, and the JSON functions share the field tables. A new
 * single-value field must therefore enter the struct, ParaCadaFonte and kCamposUnicos together.
 */
#include "fds/fontes.h"

#include <algorithm>
#include <functional>

#include "comum/texto.h"
#include "fds/recorte.h"

namespace kaldro::fds {

// The repeat check looks in the whole joined text: "a" then "b" gives "a; b", and adding "a" again
// changes nothing.
void JuntarDuvida(Fonte& fonte, std::string_view duvida) {
  if (duvida.empty() || Contem(fonte.Duvida, duvida)) {
    return;
  }
  fonte.Duvida += (fonte.Duvida.empty() ? "" : "; ") + std::string(duvida);
}

namespace {

// Chama `fn` com cada fonte que existe.
template <typename F, typename Fn>
void ParaCadaFonte(F& fontes, Fn fn) {
  // Taking addresses lets one template serve const and mutable callers: the pointers become
  // pointers to const when `fontes` is const.
  for (auto* f :
       {&fontes.TipoDocumento, &fontes.NomeComercial, &fontes.CASProduto, &fontes.EstadoFisico,
        &fontes.PontoEbulicao, &fontes.PontoInflamacao, &fontes.Densidade, &fontes.MencaoSeveso,
        &fontes.DataRevisao, &fontes.Versao, &fontes.DataSubstituida, &fontes.VersaoSubstituida,
        &fontes.Fornecedor, &fontes.AnteriorCLP}) {
    if (*f) {
      fn(**f);
    }
  }
  for (auto* lista : {&fontes.FrasesH, &fontes.Componentes}) {
    for (auto& f : *lista) {
      if (f) {
        fn(*f);
      }
    }
  }
  // These entries hold a Fonte directly, not an optional, so there is no presence test.
  for (auto& [numero, f] : fontes.Parte2) {
    fn(f);
  }
}

}  // namespace

void JuntarDuvida(FontesDosCampos& fontes, std::string_view duvida) {
  ParaCadaFonte(fontes, [&](Fonte& f) { JuntarDuvida(f, duvida); });
}

bool AlgumaComDuvida(const FontesDosCampos& fontes, std::string_view duvida) {
  bool alguma = false;
  ParaCadaFonte(fontes, [&](const Fonte& f) { alguma = alguma || Contem(f.Duvida, duvida); });
  return alguma;
}

namespace {

constexpr std::tuple kCamposFonte{
    CampoJSON{"pagina", &Fonte::Pagina},
    CampoJSON{"seccao", &Fonte::Seccao},
    CampoJSON{"linha", &Fonte::Linha},
    CampoJSON{"duvida", &Fonte::Duvida, SemValor::kOmitir},
};

// Os campos de um só valor, com a chave do campo no registo.
constexpr std::tuple kCamposUnicos{
    CampoJSON{"tipoDocumento", &FontesDosCampos::TipoDocumento, SemValor::kOmitir},
    CampoJSON{"nomeComercial", &FontesDosCampos::NomeComercial, SemValor::kOmitir},
    CampoJSON{"casProduto", &FontesDosCampos::CASProduto, SemValor::kOmitir},
    CampoJSON{"estadoFisico", &FontesDosCampos::EstadoFisico, SemValor::kOmitir},
    CampoJSON{"pontoEbulicao", &FontesDosCampos::PontoEbulicao, SemValor::kOmitir},
    CampoJSON{"pontoInflamacao", &FontesDosCampos::PontoInflamacao, SemValor::kOmitir},
    CampoJSON{"densidade", &FontesDosCampos::Densidade, SemValor::kOmitir},
    CampoJSON{"mencaoSeveso", &FontesDosCampos::MencaoSeveso, SemValor::kOmitir},
    CampoJSON{"dataRevisao", &FontesDosCampos::DataRevisao, SemValor::kOmitir},
    CampoJSON{"versao", &FontesDosCampos::Versao, SemValor::kOmitir},
    CampoJSON{"dataSubstituida", &FontesDosCampos::DataSubstituida, SemValor::kOmitir},
    CampoJSON{"versaoSubstituida", &FontesDosCampos::VersaoSubstituida, SemValor::kOmitir},
    CampoJSON{"fornecedor", &FontesDosCampos::Fornecedor, SemValor::kOmitir},
    CampoJSON{"anteriorCLP", &FontesDosCampos::AnteriorCLP, SemValor::kOmitir},
};

// Pairs a JSON key with a pointer to member, so that writing and reading run the same loop over
// both lists.
struct CampoLista {
  const char* chave;
  std::vector<std::optional<Fonte>> FontesDosCampos::*membro;
};
constexpr CampoLista kCamposLista[] = {
    {"frasesH", &FontesDosCampos::FrasesH},
    {"componentes", &FontesDosCampos::Componentes},
};

// O máximo de elementos de uma lista de fontes: o das listas que acompanham
// (os componentes são os mais; as frases H muito menos).
constexpr std::size_t kMaximoFontesLista = 1000;

}  // namespace

void to_json(Json& j, const Fonte& f) { EscreverCampos(j, f, kCamposFonte); }
void from_json(const Json& j, Fonte& f) { LerCampos(j, f, kCamposFonte); }

void to_json(Json& j, const FontesDosCampos& f) {
  EscreverCampos(j, f, kCamposUnicos);
  for (const CampoLista& c : kCamposLista) {
    const std::vector<std::optional<Fonte>>& lista = f.*c.membro;
    // A list without a single source is left out, so its length is not kept: two empty positions
    // read back into a new object as an empty list.
    if (std::none_of(lista.begin(), lista.end(), [](const auto& x) { return x.has_value(); })) {
      continue;
    }
    Json a = Json::array();
    // Nulls hold the place of elements without a source, because position i must still match
    // element i of the record's list.
    for (const std::optional<Fonte>& fonte : lista) {
      a.push_back(fonte ? Json(*fonte) : Json(nullptr));
    }
    j[c.chave] = std::move(a);
  }
  if (!f.Parte2.empty()) {
    Json p = Json::object();
    for (const auto& [numero, fonte] : f.Parte2) {
      p[numero] = fonte;
    }
    j["parte2"] = std::move(p);
  }
}

void from_json(const Json& j, FontesDosCampos& f) {
  LerCampos(j, f, kCamposUnicos);
  for (const CampoLista& c : kCamposLista) {
    auto it = j.find(c.chave);
    // An absent or null key leaves the list in `f` as it was; only a key with a value replaces it.
    if (it == j.end() || it->is_null()) {
      continue;
    }
    LimitarLista(j, c.chave, kMaximoFontesLista);
    if (!it->is_array()) {
      std::vector<Fonte> lista;
      LerMembro(j, c.chave, lista);  // falha com o nome do campo
    }
    std::vector<std::optional<Fonte>>& lista = f.*c.membro;
    lista.clear();
    for (std::size_t i = 0; i < it->size(); ++i) {
      const Json& e = (*it)[i];
      if (e.is_null()) {
        lista.emplace_back();
        continue;
      }
      Fonte fonte;
      try {
        LerValor(e, fonte);
      } catch (ErroDeCampo& erro) {
        // Puts the list position in front of the error, as in "frasesH[2]", and rethrows the same
        // exception object.
        erro.Prefixar(std::string(c.chave) + "[" + std::to_string(i) + "]");
        throw;
      }
      lista.push_back(std::move(fonte));
    }
  }
  LerMembro(j, "parte2", f.Parte2);
}

// A position past the end is clamped. The backward search starts one byte before `posicao`, so a
// "\n" belongs to the line it ends: in "ab\ncd", 2 gives "ab" and 3 gives "cd".
std::string_view LinhaEm(std::string_view texto, std::size_t posicao) {
  posicao = std::min(posicao, texto.size());
  std::size_t inicio = 0;
  if (posicao > 0) {
    if (std::size_t antes = texto.rfind('\n', posicao - 1); antes != std::string_view::npos) {
      inicio = antes + 1;
    }
  }
  std::size_t fim = texto.find('\n', posicao);
  if (fim == std::string_view::npos) {
    fim = texto.size();
  }
  return texto.substr(inicio, fim - inicio);
}

Localizador::Localizador(std::string_view texto, const std::map<int, std::string>& seccoes,
                         const std::map<int, std::size_t>& inicios, bool divididas)
    : texto_(texto), divididas_(divididas) {
  // The stored pieces are views of the strings in `seccoes`, so that map must also outlive this
  // object and stay unchanged.
  for (const auto& [numero, conteudo] : seccoes) {
    auto it = inicios.find(numero);
    trechos_.push_back({conteudo, it == inicios.end() ? 0 : it->second, numero});
  }
  // Positions are gathered in ascending order, which the binary search in Localizar relies on.
  for (std::size_t i = texto.find('\f'); i != std::string_view::npos; i = texto.find('\f', i + 1)) {
    fins_de_pagina_.push_back(i);
  }
}

namespace {

// std::less_equal orders pointers into unrelated buffers, where a plain <= has no specified
// result. The end address counts as inside, so the end of a range passes too.
bool Dentro(const char* p, std::string_view t) {
  const std::less_equal<const char*> ate;
  return ate(t.data(), p) && ate(p, t.data() + t.size());
}

}  // namespace

int Localizador::SeccaoDaPosicao(std::size_t posicao) const {
  if (!divididas_) {
    return 0;
  }
  for (const Trecho& t : trechos_) {
    if (posicao >= t.inicio && posicao < t.inicio + t.texto.size()) {
      return t.seccao;
    }
  }
  return 0;
}

const std::string_view* Localizador::Buffer(const char* p) const {
  if (Dentro(p, texto_)) {
    return &texto_;
  }
  for (const Trecho& t : trechos_) {
    if (Dentro(p, t.texto)) {
      return &t.texto;
    }
  }
  return nullptr;
}

// The full text is tried first. A byte in a section copy is shifted by that section's start: byte
// 35 of a section starting at 1200 becomes 1235.
std::optional<std::size_t> Localizador::Posicao(const char* p, int* seccao) const {
  if (Dentro(p, texto_)) {
    const std::size_t posicao = static_cast<std::size_t>(p - texto_.data());
    *seccao = SeccaoDaPosicao(posicao);
    return posicao;
  }
  for (const Trecho& t : trechos_) {
    if (Dentro(p, t.texto)) {
      *seccao = divididas_ ? t.seccao : 0;
      return t.inicio + static_cast<std::size_t>(p - t.texto.data());
    }
  }
  return std::nullopt;
}

std::optional<Fonte> Localizador::Localizar(const Origem& origem) const {
  if (!origem.Lida()) {
    return std::nullopt;
  }
  // Uma linha que abre uma página começa pelo "\f" da anterior.
  std::string_view linha = origem.linha;
  // Without this the position would be that of the "\f" itself, which counts as part of the page
  // before.
  while (!linha.empty() && linha.front() == '\f') {
    linha.remove_prefix(1);
  }
  Fonte f;
  std::optional<std::size_t> posicao = Posicao(linha.data(), &f.Seccao);
  if (!posicao) {
    return std::nullopt;
  }
  // Counts the page ends before the position: with "\f" at 100 and 250, position 180 has one
  // before it and is on page 2.
  f.Pagina = 1 + static_cast<int>(
                     std::lower_bound(fins_de_pagina_.begin(), fins_de_pagina_.end(), *posicao) -
                     fins_de_pagina_.begin());
  // As linhas de `linha` a `ate`, no mesmo texto, lêem-se seguidas.
  std::string_view troco = linha;
  if (!origem.ate.empty()) {
    const std::string_view* buffer = Buffer(linha.data());
    const char* fim = origem.ate.data() + origem.ate.size();
    // Both ends must lie in the buffer that holds `linha`, and the end must come after the start,
    // or the subtraction would be meaningless. Otherwise only the first line is shown.
    if (buffer != nullptr && Dentro(origem.ate.data(), *buffer) && Dentro(fim, *buffer) &&
        std::less<const char*>()(linha.data(), fim)) {
      troco = std::string_view(linha.data(), static_cast<std::size_t>(fim - linha.data()));
    }
  }
  std::string compacta = CompactarEspacos(troco);
  if (ContarCaracteres(compacta) > kMaximoLinhaFonte) {
    std::size_t i = 0;
    // Advances by whole characters, so the cut never splits a UTF-8 sequence; `i` ends as the byte
    // length of the first 300.
    for (std::size_t n = 0; n < kMaximoLinhaFonte && i < compacta.size(); ++n) {
      ProximoCodigo(compacta, i);
    }
    compacta = compacta.substr(0, i) + "…";
  }
  f.Linha = std::move(compacta);
  f.Duvida = origem.duvida;
  return f;
}

}  // namespace kaldro::fds
