#include "avaliacao/sessao.h"

#include <map>
#include <mutex>
#include <optional>
#include <system_error>

#include "base/caminho.h"
#include "comum/json.h"
#include "comum/nomes_ficheiros.h"
#include "plataforma/erros.h"
#include "plataforma/ficheiros.h"

namespace kaldro::avaliacao {

namespace fs = std::filesystem;

namespace {

bool TemCodigo(const std::vector<classify::Atribuicao>& lista, const std::string& codigo) {
  for (const classify::Atribuicao& a : lista) {
    if (a.Codigo == codigo) {
      return true;
    }
  }
  return false;
}

bool TemNumero(const std::vector<classify::CandidatoParte2>& lista, const std::string& numero) {
  for (const classify::CandidatoParte2& c : lista) {
    if (c.Numero == numero) {
      return true;
    }
  }
  return false;
}

void Fundir(const Produto& guardado, Produto& p) {
  p.TipoArmazenagem = guardado.TipoArmazenagem;
  p.Quantidade = guardado.Quantidade;
  p.QuantidadeIndicada = guardado.QuantidadeIndicada;
  p.DensidadeManual = guardado.DensidadeManual;
  p.Incluir = guardado.Incluir;
  p.ExcluirNota3 = guardado.ExcluirNota3;
  p.Notas = guardado.Notas;
  p.MesmaExistenciaQue = guardado.MesmaExistenciaQue;
  p.ExistenciaPropria = guardado.ExistenciaPropria;
  p.SubstituidaPor = guardado.SubstituidaPor;
  p.NaoSubstituidaPor = guardado.NaoSubstituidaPor;
  p.Locais = guardado.Locais;
  // Uma chave que a nova leitura já não dá não confirma nada: fica, inerte.
  p.PontosConfirmados = guardado.PontosConfirmados;
  if (!guardado.Unidade.empty()) {
    p.Unidade = guardado.Unidade;
  }

  ReporCorrecoes(guardado, p);
  FundirClassificacao(guardado.Classificacao, p.Classificacao);
}

}  // namespace

void FundirClassificacao(const classify::Classificacao& antes, classify::Classificacao& nova) {
  const auto& atribuicoes_guardadas = antes.Atribuicoes;
  auto& atribuicoes = nova.Atribuicoes;
  for (classify::Atribuicao& a : atribuicoes) {
    for (const classify::Atribuicao& g : atribuicoes_guardadas) {
      if (g.Codigo == a.Codigo) {
        a.Ativa = g.Ativa;
      }
    }
  }
  // Uma categoria que o utilizador escolheu à mão sobrevive a uma nova análise
  // que já não a propõe; as propostas antigas do classificador não.
  for (const classify::Atribuicao& g : atribuicoes_guardadas) {
    if (!TemCodigo(atribuicoes, g.Codigo) && g.Motivo.find(kMarcaManual) != std::string::npos) {
      atribuicoes.push_back(g);
    }
  }

  auto& candidatos = nova.Parte2;
  for (classify::CandidatoParte2& c : candidatos) {
    for (const classify::CandidatoParte2& g : antes.Parte2) {
      if (g.Numero == c.Numero) {
        c.Ativa = g.Ativa;
      }
    }
  }
  // Uma entrada da parte 2 acrescentada à mão decide os limiares do produto:
  // perdê-la numa nova análise baixaria o nível sem aviso. Fica, como as
  // categorias manuais.
  for (const classify::CandidatoParte2& g : antes.Parte2) {
    if (!TemNumero(candidatos, g.Numero) && g.Motivo.find(kMarcaManual) != std::string::npos) {
      candidatos.push_back(g);
    }
  }
}

fs::path CaminhoSessao(const std::string& pasta) { return Caminho(pasta) / kFicheiroSessao; }

namespace {

// A última falha a guardar a sessão de cada pasta, neste processo. Numa pasta
// que não se pode escrever não fica sessão nenhuma, e o formulário, os modelos
// e o registo diriam «Sessão não encontrada — analise as FDS e calcule…» logo
// a seguir a um cálculo; com isto dizem porque não a há.
class FalhasAoGuardar {
 public:
  static FalhasAoGuardar& Global() {
    static FalhasAoGuardar falhas;
    return falhas;
  }
  void Registar(const std::string& pasta, const std::expected<void, Erro>& guardada) {
    std::lock_guard<std::mutex> trinco(mutex_);
    if (guardada) {
      por_pasta_.erase(pasta);
    } else {
      por_pasta_.insert_or_assign(pasta, guardada.error());
    }
  }
  std::optional<Erro> Ultima(const std::string& pasta) {
    std::lock_guard<std::mutex> trinco(mutex_);
    auto it = por_pasta_.find(pasta);
    return it == por_pasta_.end() ? std::nullopt : std::optional<Erro>(it->second);
  }

 private:
  std::mutex mutex_;
  std::map<std::string, Erro> por_pasta_;
};

}  // namespace

std::expected<void, Erro> guardarSessao(const std::string& pasta,
                                        const std::vector<Produto>& produtos, FormaLista forma) {
  if (pasta.empty() ||
      plataforma::TipoDoCaminho(Caminho(pasta)) != plataforma::TipoDeEntrada::kPasta) {
    return {};
  }
  Json lista = forma == FormaLista::kLista ? Json(produtos) : ListaOuNull(produtos);
  auto guardada =
      plataforma::EscreverFicheiroAtomico(CaminhoSessao(pasta), SerializarFicheiro(lista));
  FalhasAoGuardar::Global().Registar(pasta, guardada);
  return guardada;
}

std::string AvisoSessaoNaoGuardada(const Erro& erro) {
  return "A sessão não foi guardada (" + erro.mensagem +
         "). Os modelos Word e o formulário da APA continuam a usar a última sessão guardada "
         "nesta pasta, não este cálculo.";
}

namespace {

// Texto para o utilizador quando a sessão existe mas não descodifica; `gerar`
// diz o que ia ser gerado ("os modelos", "o formulário").
std::string MensagemSessaoDanificada(const Erro& erro, std::string_view gerar) {
  return "Sessão danificada — o ficheiro " + std::string(kFicheiroSessao) +
         " desta pasta existe mas não pôde ser lido (" + erro.mensagem +
         "). Calcule de novo a abrangência para o substituir antes de gerar " + std::string(gerar) +
         ".";
}

}  // namespace

namespace {

// Uma sessão de 10 000 produtos como os que a análise devolve (o máximo de um
// pedido) ocupa uns 25 MB e 900 000 valores; um pedido no limite de 64 MiB,
// reescrito com indentação e com os membros em falta, fica abaixo de 100 MiB.
// Acima disto o ficheiro não foi escrito pelo KALDRO e não se lê.
constexpr std::size_t kMaximoBytesSessao = 128ull * 1024 * 1024;
constexpr LimitesJSON kLimitesSessao{.valores = 2'000'000,
                                     .bytes_texto = kLimitesPedido.bytes_texto};

// A lista de produtos do ficheiro, ou porque não o é. Os erros dizem o campo
// como num pedido, a partir da lista ("produtos[3].quantidade").
std::expected<std::vector<Produto>, Erro> LerProdutos(const Json& j) {
  if (j.is_null()) {
    return std::vector<Produto>{};
  }
  try {
    std::vector<Produto> produtos;
    LerValor(j, produtos);
    return produtos;
  } catch (ErroDeCampo& e) {
    if (j.is_array()) {
      e.Prefixar("produtos");
    }
    return std::unexpected(Erro::Danificado(e.what()));
  } catch (const nlohmann::json::exception&) {
    return std::unexpected(Erro::Danificado("JSON com um valor que não se converte"));
  }
}

}  // namespace

std::expected<std::vector<Produto>, Erro> carregarSessao(const std::string& pasta) {
  // Sem pasta não há sessão; ler "kaldro_sessao.json" da pasta de trabalho do
  // serviço seria ler a sessão de outra coisa qualquer.
  if (pasta.empty()) {
    return std::unexpected(Erro::Ausente(plataforma::DescreverOperacao("open") + " " +
                                         std::string(kFicheiroSessao) + ": pasta vazia"));
  }
  auto bytes = plataforma::LerFicheiroAte(CaminhoSessao(pasta), kMaximoBytesSessao);
  if (!bytes) {
    // Um ficheiro que não se pôde ler é, para quem pede a sessão, uma sessão
    // que não há; um maior do que qualquer sessão escrita está danificado.
    const bool grande = bytes.error().tipo == Erro::Tipo::kGrandeDemais;
    return std::unexpected(
        Erro(grande ? Erro::Tipo::kDanificado : Erro::Tipo::kAusente, bytes.error().mensagem));
  }
  auto j = DescodificarFicheiroJSON(*bytes, kLimitesSessao);
  if (!j) {
    return std::unexpected(j.error());
  }
  auto produtos = LerProdutos(*j);
  if (!produtos) {
    return std::unexpected(produtos.error());
  }
  return std::move(*produtos);
}

std::expected<std::vector<Produto>, Erro> SessaoParaGerar(const std::string& pasta,
                                                          std::string_view gerar) {
  auto produtos = carregarSessao(pasta);
  if (produtos) {
    return std::move(*produtos);
  }
  if (produtos.error().tipo == Erro::Tipo::kDanificado) {
    return std::unexpected(Erro::Danificado(MensagemSessaoDanificada(produtos.error(), gerar)));
  }
  // Gerar sem sessão é um pedido que ainda não se pode fazer, não um registo em
  // falta; também quando a falta vem de um cálculo que não a pôde guardar.
  if (std::optional<Erro> falha = FalhasAoGuardar::Global().Ultima(pasta)) {
    return std::unexpected(
        Erro::Invalido("Sessão não guardada — o último cálculo desta pasta não pôde ser "
                       "guardado em " +
                       TextoDoCaminho(CaminhoSessao(pasta)) + " (" + falha->mensagem +
                       "). Escolha uma pasta onde o KALDRO possa escrever e calcule "
                       "de novo antes de gerar " +
                       std::string(gerar) + "."));
  }
  return std::unexpected(
      Erro::Invalido("Sessão não encontrada — analise as FDS e calcule a abrangência "
                     "antes de gerar " +
                     std::string(gerar) + "."));
}

void aplicarSessao(const std::string& pasta, std::vector<Produto>& produtos) {
  auto guardados = carregarSessao(pasta);
  if (!guardados) {
    return;
  }
  // O último produto guardado com o mesmo nome de ficheiro prevalece.
  std::map<std::string, const Produto*> por_ficheiro;
  for (const Produto& g : *guardados) {
    por_ficheiro[g.Extracao.Ficheiro] = &g;
  }
  for (Produto& p : produtos) {
    auto it = por_ficheiro.find(p.Extracao.Ficheiro);
    if (it != por_ficheiro.end()) {
      Fundir(*it->second, p);
    }
  }
}

}  // namespace kaldro::avaliacao
