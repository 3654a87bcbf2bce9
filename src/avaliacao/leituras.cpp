#include "avaliacao/leituras.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <set>
#include <shared_mutex>

#include "avaliacao/fontes_do_leitor.h"
#include "avaliacao/resumo_ficheiro.h"
#include "comum/json.h"
#include "comum/nomes_ficheiros.h"
#include "comum/resumo.h"
#include "fds/campos.h"
#include "fds/ocr.h"
#include "plataforma/ficheiro_aberto.h"
#include "plataforma/ficheiros.h"
#include "plataforma/pasta_segura.h"

namespace kaldro::avaliacao {

namespace {

// Muda quando a forma do ficheiro muda; um de outra forma não serve.
constexpr int kFormato = 1;

// Uma leitura é um produto acabado de analisar: uns KB, umas centenas de KB numa
// ficha com milhares de componentes. Acima disto o ficheiro não é uma leitura.
constexpr std::size_t kMaximoBytesLeitura = 16ull * 1024 * 1024;
constexpr LimitesJSON kLimitesLeitura{.valores = 500'000,
                                      .bytes_texto = kLimitesPedido.bytes_texto};

// O nome do ficheiro de uma chave: o mesmo conteúdo com dois nomes são duas
// leituras (o nome pode entrar no produto); o leitor não entra, para que uma
// leitura nova substitua a do leitor anterior em vez de se juntar a ela.
std::string NomeDaLeitura(const ChaveLeitura& chave) {
  return ResumirSHA256(chave.conteudo + "\n" + chave.ficheiro) + ".json";
}

Caminho PastaDasLeituras(const std::string& pasta) {
  return Caminho(pasta) / kPastaSaida / kPastaLeituras;
}

// As leituras lidas e escritas por uns pedidos enquanto outro poda: quem lê ou
// escreve partilha-o, a poda tem-no só para si. Um só para todas as pastas: a
// poda é rara e curta.
std::shared_mutex& TrincoDasLeituras() {
  static std::shared_mutex trinco;
  return trinco;
}

// O nome que NomeDaLeitura dá: 64 algarismos hexadecimais minúsculos e ".json".
bool TemNomeDeLeitura(std::string_view nome) {
  constexpr std::string_view kExtensao = ".json";
  if (nome.size() != 64 + kExtensao.size() || !nome.ends_with(kExtensao)) {
    return false;
  }
  return std::all_of(nome.begin(), nome.end() - kExtensao.size(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// O ficheiro de uma leitura como objeto JSON, ou nada se não se lê como um.
std::optional<Json> LerFicheiroDeLeitura(const Caminho& caminho) {
  auto bytes = plataforma::LerFicheiroAte(caminho, kMaximoBytesLeitura);
  if (!bytes) {
    return std::nullopt;
  }
  auto j = DescodificarFicheiroJSON(*bytes, kLimitesLeitura);
  if (!j || !j->is_object()) {
    return std::nullopt;
  }
  return std::move(*j);
}

// A que PDF e a que bytes é uma leitura guardada: o que ela diz de si.
struct DonoDaLeitura {
  std::string ficheiro;
  std::string conteudo;
};

// O que uma leitura diz de si vem antes do produto, que é o grosso do ficheiro:
// lê-se só o começo, até ao membro "produto" (a poda de uma pasta de centenas
// de fichas lia e descodificava cada produto inteiro).
constexpr std::size_t kBytesDoDono = 4096;

class SaxDoDono : public nlohmann::json_sax<Json> {
 public:
  std::optional<DonoDaLeitura> Dono() const {
    if (!ficheiro_ || !conteudo_ || formato_ != kFormato) {
      return std::nullopt;
    }
    return DonoDaLeitura{*ficheiro_, *conteudo_};
  }

  bool null() override { return Valor(); }
  bool boolean(bool) override { return Valor(); }
  bool number_integer(number_integer_t v) override { return Numero(v); }
  bool number_unsigned(number_unsigned_t v) override {
    return Numero(v > 1000 ? -1 : static_cast<number_integer_t>(v));
  }
  bool number_float(number_float_t, const string_t&) override { return Valor(); }
  bool string(string_t& s) override {
    if (nivel_ == 1 && chave_ == "ficheiro") {
      ficheiro_ = s;
    } else if (nivel_ == 1 && chave_ == "conteudo") {
      conteudo_ = s;
    }
    return Valor();
  }
  bool binary(binary_t&) override { return Valor(); }
  bool start_object(std::size_t) override {
    ++nivel_;
    return true;
  }
  bool key(string_t& k) override {
    if (nivel_ == 1) {
      chave_ = k;
    }
    // Depois do produto não há nada que diga de quem é a leitura.
    return !(nivel_ == 1 && k == "produto");
  }
  bool end_object() override {
    --nivel_;
    return true;
  }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  bool Numero(number_integer_t v) {
    if (nivel_ == 1 && chave_ == "formato") {
      formato_ = v;
    }
    return Valor();
  }
  bool Valor() {
    chave_.clear();
    return true;
  }

  int nivel_ = 0;
  std::string chave_;
  std::optional<std::string> ficheiro_;
  std::optional<std::string> conteudo_;
  std::optional<number_integer_t> formato_;
};

std::optional<DonoDaLeitura> LerDono(const Caminho& caminho) {
  auto aberto = plataforma::FicheiroAberto::Abrir(caminho);
  if (!aberto) {
    return std::nullopt;
  }
  std::string inicio(kBytesDoDono, '\0');
  auto lidos = aberto->Ler(0, inicio.data(), inicio.size());
  if (!lidos) {
    return std::nullopt;
  }
  inicio.resize(*lidos);
  SaxDoDono sax;
  // Falha sempre: pára no produto, ou no fim do começo lido.
  (void)Json::sax_parse(inicio, &sax);
  return sax.Dono();
}

// A leitura dos bytes da chave, com as entradas do utilizador como Analisar as deixa
// antes da sessão, e sem erro: um ficheiro com outras não foi escrito por uma leitura.
bool EhLeituraAcabada(const Produto& p, const ChaveLeitura& chave) {
  const std::optional<double>& d = p.Extracao.Densidade;
  return p.Extracao.Ficheiro == chave.ficheiro && p.ResumoFicheiro == chave.conteudo &&
         p.Erro.empty() && p.Incluir && p.Unidade == "ton" && p.TipoArmazenagem.empty() &&
         p.Quantidade == 0 && !p.QuantidadeIndicada && !p.DensidadeManual && !p.ExcluirNota3 &&
         p.Notas.empty() && p.Locais.empty() && p.PontosConfirmados.empty() &&
         p.Correcoes.empty() && (!d || (*d > 0 && *d <= fds::kDensidadeMaxima));
}

}  // namespace

std::string IdentidadeDoLeitor() {
  return ResumirSHA256(std::string(kFontesDoLeitor) + "\n" + fds::IdentidadeDasFerramentas());
}

std::optional<Produto> LeituraGuardada(const std::string& pasta, const ChaveLeitura& chave) {
  std::optional<Json> j;
  {
    std::shared_lock trinco(TrincoDasLeituras());
    j = LerFicheiroDeLeitura(PastaDasLeituras(pasta) / NomeDaLeitura(chave));
  }
  if (!j) {
    return std::nullopt;
  }
  auto igual = [&j](const char* membro, const auto& valor) {
    auto it = j->find(membro);
    return it != j->end() && *it == valor;
  };
  if (!igual("formato", kFormato) || !igual("leitor", chave.leitor) ||
      !igual("conteudo", chave.conteudo) || !igual("ficheiro", chave.ficheiro)) {
    return std::nullopt;
  }
  auto produto = ConverterRegisto<Produto>(j->contains("produto") ? (*j)["produto"] : Json());
  if (!produto || !EhLeituraAcabada(*produto, chave)) {
    return std::nullopt;
  }
  return std::move(*produto);
}

std::expected<void, Erro> GuardarLeitura(const std::string& pasta, const ChaveLeitura& chave,
                                         const Produto& produto) {
  if (!EhLeituraAcabada(produto, chave)) {
    return std::unexpected(Erro::Invalido("não é uma leitura acabada de " + chave.ficheiro));
  }
  Json j = Json::object();
  j["formato"] = kFormato;
  j["leitor"] = chave.leitor;
  j["conteudo"] = chave.conteudo;
  j["ficheiro"] = chave.ficheiro;
  j["produto"] = produto;
  const std::string bytes = SerializarFicheiro(j);
  if (bytes.size() > kMaximoBytesLeitura) {
    return std::unexpected(Erro::GrandeDemais("leitura de " + chave.ficheiro + " grande demais"));
  }
  auto leituras =
      plataforma::PastaSegura::AbrirSubpastas(Caminho(pasta), {kPastaSaida, kPastaLeituras});
  if (!leituras) {
    return std::unexpected(leituras.error());
  }
  std::shared_lock trinco(TrincoDasLeituras());
  return leituras->EscreverFicheiro(NomeDaLeitura(chave), bytes, std::filesystem::perms(0644));
}

std::size_t PodarLeituras(const std::string& pasta, const PdfsDaPasta& pdfs) {
  // Sem a pasta das leituras não há nada a podar, e abri-la criá-la-ia.
  auto tipo = plataforma::TipoDoCaminho(PastaDasLeituras(pasta));
  if (!tipo || *tipo != plataforma::TipoDeEntrada::kPasta) {
    return 0;
  }
  auto leituras =
      plataforma::PastaSegura::AbrirSubpastas(Caminho(pasta), {kPastaSaida, kPastaLeituras});
  if (!leituras) {
    return 0;
  }
  std::set<std::string> servem;
  for (const auto& [nome, conteudo] : pdfs) {
    if (conteudo) {
      servem.insert(NomeDaLeitura({*conteudo, nome, ""}));
    }
  }
  std::unique_lock trinco(TrincoDasLeituras());
  auto nomes = leituras->ListarFicheiros();
  if (!nomes) {
    return 0;
  }
  // As que sobram depois das que servem, com o dono que dizem ter.
  std::vector<std::pair<std::string, DonoDaLeitura>> outras;
  std::map<std::string, int> leituras_do_pdf;
  for (const std::string& nome : *nomes) {
    if (!TemNomeDeLeitura(nome) || servem.contains(nome)) {
      continue;
    }
    auto dono = LerDono(PastaDasLeituras(pasta) / nome);
    if (!dono || NomeDaLeitura({dono->conteudo, dono->ficheiro, ""}) != nome) {
      continue;  // não é uma leitura escrita pelo KALDRO
    }
    ++leituras_do_pdf[dono->ficheiro];
    outras.emplace_back(nome, std::move(*dono));
  }
  std::map<std::string, std::optional<std::string>> resumidos;
  auto conteudo_agora = [&](const std::string& ficheiro) -> std::optional<std::string> {
    if (auto dado = pdfs.at(ficheiro)) {
      return dado;
    }
    auto [it, novo] = resumidos.try_emplace(ficheiro);
    if (novo) {
      auto r = ResumirFicheiro(Caminho(pasta) / ficheiro);
      it->second = r ? std::optional<std::string>(*r) : std::nullopt;
    }
    return it->second;
  };
  std::size_t apagadas = 0;
  for (const auto& [nome, dono] : outras) {
    bool sobra = !pdfs.contains(dono.ficheiro);
    if (!sobra && (pdfs.at(dono.ficheiro) || leituras_do_pdf[dono.ficheiro] > 1)) {
      // Um resumo que falhou não diz que os bytes mudaram: a leitura fica.
      std::optional<std::string> agora = conteudo_agora(dono.ficheiro);
      sobra = agora && *agora != dono.conteudo;
    }
    if (sobra && leituras->RemoverFicheiro(nome)) {
      ++apagadas;
    }
  }
  return apagadas;
}

std::size_t PodarLeituras(const std::string& pasta, const std::vector<std::string>& nomes) {
  PdfsDaPasta pdfs;
  for (const std::string& nome : nomes) {
    pdfs.emplace(nome, std::nullopt);
  }
  return PodarLeituras(pasta, pdfs);
}

}  // namespace kaldro::avaliacao
