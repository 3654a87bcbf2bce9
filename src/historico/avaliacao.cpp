/*
 * Converts an evaluation to the JSON text of a record and back, with a cheaper path that reads
 * only the summary. Writing and reading share the same field tables, so both use the same keys.
 * Ler checks the size, parses the text, checks the top-level members and only then converts the
 * parts it needs, reporting bad input as an Erro. LerResumo runs a streaming parser over the first
 * bytes, stops once the summary closes, and turns to Ler when it needs the exact error. An empty
 * result from it tells the caller to read the whole record.
 */
#include "historico/avaliacao.h"

#include <optional>
#include <utility>

#include "comum/datas.h"
#include "comum/numeros.h"

namespace kaldro::historico {

namespace {

// Um instantâneo tem os produtos de uma pasta real com a extração de cada um
// (10 000 no máximo, uns 900 000 valores): os limites só travam um ficheiro que
// custaria gigabytes em memória.
constexpr LimitesJSON kLimitesInstantaneo{.valores = 2'000'000, .bytes_texto = 4 * 1024 * 1024};

// Um membro obrigatório do documento: sem ele o ficheiro não é um instantâneo.
const Json& Membro(const Json& documento, const char* chave) {
  // Returns a reference into documento, which must outlive it. On a value that is not an object,
  // find also gives end(), so the member counts as absent. Ler catches the exception.
  auto it = documento.find(chave);
  if (it == documento.end()) {
    throw ErroDeCampo(chave, "em falta");
  }
  return *it;
}

void VerificarFormato(const Json& documento) {
  const Json& formato = Membro(documento, "formato");
  // Signed and unsigned integers both pass is_number_integer, but 1.0 is a float and is refused.
  // The replace handler keeps dump from throwing on invalid UTF-8 while the message is built.
  if (!formato.is_number_integer() || formato.get<long long>() != kFormato) {
    throw ErroDeCampo("formato", "esperado " + std::to_string(kFormato) + ", recebido " +
                                     formato.dump(-1, ' ', false, Json::error_handler_t::replace));
  }
}

// Null passes for a list because Serializar writes null when Produtos is not an array. Null is not
// the same as absent: a missing key already throws in Membro.
void VerificarTipo(const Json& documento, const char* chave, bool lista) {
  const Json& v = Membro(documento, chave);
  bool ok = lista ? (v.is_array() || v.is_null()) : v.is_object();
  if (!ok) {
    throw ErroDeCampo(chave, std::string("esperado ") + (lista ? "uma lista" : "um objeto") +
                                 ", recebido " + detalhe_json::TipoRecebido(v));
  }
}

// Lê o início de um documento sem o construir inteiro: guarda "formato" e o
// objeto "resumo" do topo e para logo que o resumo fecha.
class LeitorDoResumo {
 public:
  bool null() {
    return Valor([](auto& d) { return d.null(); });
  }
  bool boolean(bool v) {
    return Valor([v](auto& d) { return d.boolean(v); });
  }
  bool number_integer(Json::number_integer_t v) {
    if (profundidade_ == 1 && chave_ == "formato") {
      formato_ = v;
    }
    return Valor([v](auto& d) { return d.number_integer(v); });
  }
  bool number_unsigned(Json::number_unsigned_t v) {
    // The parser sends non-negative integers here and only negative ones to number_integer, so
    // "formato": 1 arrives by this route. Depth 1 means directly inside the top object: in
    // "formato": [1] the array raises the depth to 2 and the 1 is ignored.
    if (profundidade_ == 1 && chave_ == "formato") {
      formato_ = static_cast<long long>(v);
    }
    return Valor([v](auto& d) { return d.number_unsigned(v); });
  }
  bool number_float(Json::number_float_t v, const Json::string_t& s) {
    return Valor([v, &s](auto& d) { return d.number_float(v, s); });
  }
  bool string(Json::string_t& v) {
    return Valor([&v](auto& d) { return d.string(v); });
  }
  bool binary(Json::binary_t& v) {
    return Valor([&v](auto& d) { return d.binary(v); });
  }
  bool key(Json::string_t& v) {
    if (capturando()) {
      return dom_->key(v);
    }
    if (profundidade_ == 1) {
      chave_ = v;
    }
    return true;
  }
  bool start_object(std::size_t n) {
    if (profundidade_ == 0) {
      topo_objeto_ = true;
    }
    // Only an object held directly by the top object starts a capture. The DOM builder writes into
    // *resumo_, so resumo_ must be filled first and must not be replaced while dom_ is in use.
    if (profundidade_ == 1 && chave_ == "resumo" && !resumo_) {
      resumo_.emplace();
      dom_.emplace(*resumo_, false);
      inicio_captura_ = profundidade_ + 1;
    }
    if (++profundidade_ > kProfundidadeMaximaJSON) {
      return false;
    }
    return !capturando() || dom_->start_object(n);
  }
  bool start_array(std::size_t n) {
    // Fundo demais: para sem o construir; a leitura inteira (Ler) diz porquê.
    if (++profundidade_ > kProfundidadeMaximaJSON) {
      return false;
    }
    return !capturando() || dom_->start_array(n);
  }
  bool end_object() {
    return Fechar([](auto& d) { return d.end_object(); });
  }
  bool end_array() {
    return Fechar([](auto& d) { return d.end_array(); });
  }
  bool parse_error(std::size_t posicao, const std::string&, const nlohmann::detail::exception&) {
    // At the end of the input the parser counts one character past the last, so text cut at 16384
    // bytes gives 16385. LerResumo relies on this to tell a cut from a syntax error.
    posicao_erro_ = posicao;
    return false;
  }

  bool TopoObjeto() const { return topo_objeto_; }
  bool ResumoCompleto() const { return completo_; }
  const std::optional<Json>& ResumoJSON() const { return resumo_; }
  std::optional<long long> Formato() const { return formato_; }
  std::optional<std::size_t> PosicaoErro() const { return posicao_erro_; }

 private:
  bool capturando() const { return dom_.has_value() && !completo_; }

  template <typename F>
  bool Valor(F f) {
    return !capturando() || f(*dom_);
  }
  template <typename F>
  bool Fechar(F f) {
    --profundidade_;
    if (!capturando()) {
      return true;
    }
    if (!f(*dom_)) {
      return false;
    }
    // The depth has already been lowered here. Closing a list inside the summary goes from 3 to 2,
    // and 2 + 1 is not 2; closing the summary goes from 2 to 1, and 1 + 1 matches. The builder
    // must receive the closing event before completo_ turns capturing off.
    if (profundidade_ + 1 == inicio_captura_) {
      completo_ = true;
      return false;  // o resto do ficheiro não interessa à lista
    }
    return true;
  }

  std::size_t profundidade_ = 0;
  std::string chave_;
  bool topo_objeto_ = false;
  std::optional<long long> formato_;
  std::optional<Json> resumo_;
  std::optional<nlohmann::detail::json_sax_dom_parser<Json>> dom_;
  // Depth just inside the summary object, 2 once a capture has begun.
  std::size_t inicio_captura_ = 0;
  bool completo_ = false;
  std::optional<std::size_t> posicao_erro_;
};

template <typename T>
std::expected<T, Erro> Converter(const Json& j) {
  // Gives any conversion failure the Danificado kind and keeps its message.
  auto r = ConverterRegisto<T>(j);
  if (!r) {
    return std::unexpected(Erro::Danificado(r.error().mensagem));
  }
  return std::move(*r);
}

}  // namespace

namespace {

// These keys are the stored format: records are never rewritten, so a renamed key would no longer
// match those already on disk.
constexpr std::tuple kCamposProdutoAvaliado{
    CampoJSON{"ficheiro", &ProdutoAvaliado::Ficheiro},
    CampoJSON{"nomeComercial", &ProdutoAvaliado::Nome},
    CampoJSON{"cas", &ProdutoAvaliado::CAS},
    CampoJSON{"quantidadeTon", &ProdutoAvaliado::QuantidadeTon},
    CampoJSON{"categorias", &ProdutoAvaliado::Categorias},
    CampoJSON{"parte2", &ProdutoAvaliado::Parte2},
    CampoJSON{"qInf", &ProdutoAvaliado::QInf},
    CampoJSON{"qSup", &ProdutoAvaliado::QSup},
    CampoJSON{"excedeInf", &ProdutoAvaliado::ExcedeInf},
    CampoJSON{"excedeSup", &ProdutoAvaliado::ExcedeSup},
    CampoJSON{"correcoes", &ProdutoAvaliado::Correcoes, SemValor::kOmitir},
};

constexpr std::tuple kCamposResumoAvaliacao{
    CampoJSON{"data", &ResumoAvaliacao::Data},
    CampoJSON{"versao", &ResumoAvaliacao::Versao},
    CampoJSON{"nota", &ResumoAvaliacao::Nota},
    CampoJSON{"nivel", &ResumoAvaliacao::Nivel},
    CampoJSON{"produtosSeveso", &ResumoAvaliacao::ProdutosSeveso},
    CampoJSON{"somas", &ResumoAvaliacao::Somas},
    CampoJSON{"incompleta", &ResumoAvaliacao::Incompleta, SemValor::kOmitir},
};

}  // namespace

void to_json(Json& j, const ProdutoAvaliado& p) { EscreverCampos(j, p, kCamposProdutoAvaliado); }
void from_json(const Json& j, ProdutoAvaliado& p) { LerCampos(j, p, kCamposProdutoAvaliado); }
void to_json(Json& j, const ResumoAvaliacao& r) { EscreverCampos(j, r, kCamposResumoAvaliacao); }

void from_json(const Json& j, ResumoAvaliacao& r) {
  LerCampos(j, r, kCamposResumoAvaliacao);
  // An empty date is refused like an absent one, with the same message.
  if (r.Data.empty()) {
    throw ErroDeCampo("data", "em falta");
  }
  if (r.ProdutosSeveso < 0) {
    throw ErroDeCampo("produtosSeveso", "número negativo");
  }
}

std::string Serializar(const Avaliacao& a) {
  // Initialised by position, so the order must follow the declaration of ResumoAvaliacao; two
  // swapped strings would still compile. Level, sums and count are taken from the result and
  // inventory, so the summary agrees with them: 12 products give produtosSeveso 12.
  ResumoAvaliacao resumo{a.Data,
                         a.Versao,
                         a.Nota,
                         a.Resultado.Nivel,
                         static_cast<int>(a.Inventario.size()),
                         a.Resultado.Somas,
                         a.Incompleta};
  Json j = Json::object();
  // Must come before "resumo" in the file, because LerResumo stops reading when the summary
  // closes.
  j["formato"] = kFormato;
  j["resumo"] = resumo;
  j["estabelecimento"] = a.Estabelecimento;
  j["inventario"] = ListaOuNull(a.Inventario);
  j["resultado"] = a.Resultado;
  j["obrigacoes"] = ListaOuNull(a.Obrigacoes);
  j["produtos"] = a.Produtos.is_array() ? a.Produtos : Json(nullptr);
  if (a.IdentidadeDasFichas) {
    j["identidadeDasFichas"] = true;
  }
  return SerializarFicheiro(j);
}

std::expected<AvaliacaoLida, Erro> Ler(std::string_view texto) {
  // Checked before parsing, so an oversized text costs no document tree. A text of exactly the
  // maximum is accepted.
  if (texto.size() > kMaximoBytesRegisto) {
    return std::unexpected(Erro::Danificado(
        "registo grande demais: " + InteiroPT(static_cast<long long>(texto.size())) +
        " bytes (máximo " + InteiroPT(static_cast<long long>(kMaximoBytesRegisto)) + ")"));
  }
  auto documento = DescodificarFicheiroJSON(texto, kLimitesInstantaneo);
  if (!documento) {
    return std::unexpected(Erro::Danificado(documento.error().mensagem));
  }
  if (!documento->is_object()) {
    return std::unexpected(Erro::Danificado("o conteúdo não é um objeto JSON"));
  }
  try {
    // These checks guarantee that the lookups by key below find existing members. For "resultado",
    // "obrigacoes" and "produtos" only the outer type is checked; their contents travel in
    // Documento as read.
    VerificarFormato(*documento);
    VerificarTipo(*documento, "resumo", false);
    VerificarTipo(*documento, "estabelecimento", false);
    VerificarTipo(*documento, "inventario", true);
    VerificarTipo(*documento, "resultado", false);
    VerificarTipo(*documento, "obrigacoes", true);
    VerificarTipo(*documento, "produtos", true);
  } catch (const ErroDeCampo& e) {
    return std::unexpected(Erro::Danificado(e.what()));
  }
  AvaliacaoLida lida;
  auto resumo = Converter<ResumoAvaliacao>((*documento)["resumo"]);
  if (!resumo) {
    return std::unexpected(Erro::Embrulhar("resumo: ", resumo.error()));
  }
  auto inventario = Converter<std::vector<ProdutoAvaliado>>((*documento)["inventario"]);
  if (!inventario) {
    return std::unexpected(Erro::Embrulhar("inventario: ", inventario.error()));
  }
  // Parsed only to validate it; the value is dropped and callers find the establishment in
  // Documento.
  if (auto id = LerIdentificacao((*documento)["estabelecimento"]); !id) {
    return std::unexpected(Erro::Embrulhar("estabelecimento: ", id.error()));
  }
  lida.Resumo = std::move(*resumo);
  lida.Inventario = std::move(*inventario);
  // Moved last, since the conversions above read from the document.
  lida.Documento = std::move(*documento);
  return lida;
}

std::expected<std::optional<ResumoAvaliacao>, Erro> LerResumo(std::string_view inicio,
                                                              bool completo) {
  LeitorDoResumo leitor;
  Json::sax_parse(inicio.begin(), inicio.end(), &leitor, nlohmann::json::input_format_t::json,
                  /*strict=*/false);
  if (!leitor.ResumoCompleto()) {
    // O texto acabou antes do fim do resumo por ter sido cortado: ler o resto.
    bool cortado = !completo && (!leitor.PosicaoErro() || *leitor.PosicaoErro() > inicio.size());
    // Cut text is worth rereading only if it can still be a record: an object has opened, or there
    // is nothing but whitespace so far.
    if (cortado &&
        (leitor.TopoObjeto() || inicio.find_first_not_of(" \t\r\n") == std::string_view::npos)) {
      return std::nullopt;
    }
    // O problema está no texto lido: a leitura inteira diz qual, com as
    // mesmas palavras (linha e coluna, membro em falta ou de outro tipo).
    auto lida = Ler(inicio);
    return std::unexpected(lida ? Erro::Danificado("campo \"resumo\": em falta") : lida.error());
  }
  // An empty optional also differs from kFormato, so a format not seen by the end of the summary
  // gives this error too.
  if (leitor.Formato() != kFormato) {
    return std::unexpected(
        Erro::Danificado("campo \"formato\": esperado " + std::to_string(kFormato)));
  }
  const Json& j = *leitor.ResumoJSON();
  auto resumo = Converter<ResumoAvaliacao>(j);
  if (!resumo) {
    return std::unexpected(Erro::Embrulhar("resumo: ", resumo.error()));
  }
  return std::optional<ResumoAvaliacao>(std::move(*resumo));
}

Json ResumoParaMostrar(const ResumoAvaliacao& r) {
  Json j = r;
  // Added only to this copy for display; Serializar does not write it.
  j["dataExtenso"] = DataISOPorExtenso(r.Data);
  return j;
}

Situacao SituacaoDe(const AvaliacaoLida& a) {
  // MesmasExistencias is not initialised here and stays empty.
  return Situacao{a.Resumo.Nivel, a.Resumo.Somas, a.Inventario, a.Resumo.Incompleta};
}

}  // namespace kaldro::historico
