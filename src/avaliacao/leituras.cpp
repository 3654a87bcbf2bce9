#include "avaliacao/leituras.h"

#include <filesystem>

#include "avaliacao/fontes_do_leitor.h"
#include "comum/json.h"
#include "comum/nomes_ficheiros.h"
#include "comum/resumo.h"
#include "fds/campos.h"
#include "fds/ocr.h"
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
  auto bytes = plataforma::LerFicheiroAte(PastaDasLeituras(pasta) / NomeDaLeitura(chave),
                                          kMaximoBytesLeitura);
  if (!bytes) {
    return std::nullopt;
  }
  auto j = DescodificarFicheiroJSON(*bytes, kLimitesLeitura);
  if (!j || !j->is_object()) {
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
  auto raiz = plataforma::PastaSegura::Abrir(Caminho(pasta));
  if (!raiz) {
    return std::unexpected(raiz.error());
  }
  auto saida = raiz->Subpasta(kPastaSaida);
  if (!saida) {
    return std::unexpected(saida.error());
  }
  auto leituras = saida->Subpasta(kPastaLeituras);
  if (!leituras) {
    return std::unexpected(leituras.error());
  }
  return leituras->EscreverFicheiro(NomeDaLeitura(chave), bytes, std::filesystem::perms(0644));
}

}  // namespace kaldro::avaliacao
