#include "avaliacao/exportacao.h"

#include <ctime>
#include <expected>
#include <optional>

#include "avaliacao/avaliacao_calculada.h"
#include "avaliacao/calculo.h"
#include "avaliacao/configuracao.h"
#include "avaliacao/estabelecimento.h"
#include "avaliacao/fichas_revistas.h"
#include "avaliacao/historico.h"
#include "avaliacao/inventario.h"
#include "avaliacao/pasta.h"
#include "avaliacao/sessao.h"
#include "base/caminho.h"
#include "comum/datas.h"
#include "comum/nomes_ficheiros.h"
#include "comum/numeros.h"
#include "plataforma/ficheiros.h"
#include "plataforma/pasta_segura.h"
#include "plataforma/sistema.h"
#include "xlsxw/xlsx.h"

namespace kaldro::avaliacao {

namespace {

struct Copias {
  std::vector<std::string> copiados;  // nomes, pela ordem dos produtos
  std::vector<std::string> falhas;    // "nome: razão", pela ordem dos produtos
};

// Copia os PDF dos produtos relevantes (incluídos ou não no cálculo).
Copias CopiarPDFsSeveso(const std::vector<Produto>& produtos, const std::string& pasta,
                        const plataforma::PastaSegura& pasta_fds) {
  Copias r;
  for (const Produto& p : produtos) {
    if (!p.Classificacao.EhSeveso) {
      continue;
    }
    // Só o último elemento do nome: nada é lido nem escrito fora das pastas.
    std::string nome = UltimoElemento(p.Extracao.Ficheiro);
    if (nome.empty() || nome == "." || nome == "..") {
      r.falhas.push_back(p.Extracao.Ficheiro + ": nome de ficheiro inválido");
      continue;
    }
    auto copia = pasta_fds.Copiar(Caminho(JuntarCaminho(pasta, nome)), nome);
    if (copia) {
      r.copiados.push_back(nome);
    } else {
      r.falhas.push_back(nome + ": " + copia.error().mensagem);
    }
  }
  return r;
}

// O que a exportação deixou feito quando o livro não pôde ser escrito.
std::string EstadoDeixado(const Copias& copias, const std::string& pasta_fds,
                          bool sessao_guardada) {
  std::string r;
  if (!copias.copiados.empty()) {
    r += " As cópias das FDS (" + InteiroPT(static_cast<long long>(copias.copiados.size())) +
         ") ficaram em " + pasta_fds + ".";
  }
  if (sessao_guardada) {
    r += " A sessão foi guardada.";
  }
  return r;
}

// A exportação que não pôde abrir a pasta de saída `criada`. Se ela nem existe,
// a pasta das FDS não se pode escrever (só de leitura, sem permissão): diz-se
// isso, e onde a sessão deste cálculo (que os modelos e o formulário leem) não
// ficou, se também falhou. Uma que existe e não serve (um ficheiro, uma
// ligação) fica com a sua razão.
Erro ErroDaPastaDeSaida(const std::string& pasta, const std::string& criada, const Erro& erro,
                        bool sessao_guardada) {
  if (plataforma::TipoDoCaminho(Caminho(criada)) != plataforma::TipoDeEntrada::kNenhuma) {
    return erro;
  }
  std::string r = "Não é possível escrever na pasta " + pasta + " (" + erro.mensagem +
                  "): o livro e as cópias das FDS não foram feitos.";
  if (!sessao_guardada) {
    r += " A sessão deste cálculo também não foi guardada em " +
         TextoDoCaminho(CaminhoSessao(pasta)) + ".";
  }
  return Erro(erro.tipo, std::move(r));
}

// A comparação com a avaliação registada mais recente, quando há alguma; a
// mensagem, quando esse registo não pôde ser lido.
std::optional<xlsxw::Folha> FolhaDeAlteracoes(const std::string& pasta,
                                              const AvaliacaoCalculada& avaliacao) {
  auto recente = historico::MaisRecente(pasta);
  if (!recente) {
    return FolhaAlteracoesIndisponivel(recente.error().mensagem);
  }
  if (!*recente) {
    return std::nullopt;
  }
  const historico::Registado& registo = **recente;
  return FolhaAlteracoes(registo.Nome, registo.Avaliacao.Resumo,
                         CompararComRegistada(registo.Avaliacao, avaliacao));
}

// O livro com as três folhas (a dos locais, quando há produtos com locais, a
// das alterações, quando há registos, e a dos pedidos de FDS, quando há fichas
// a pedir),
// escrito na pasta de saída.
std::expected<void, Erro> EscreverLivro(const plataforma::PastaSegura& saida,
                                        const std::string& pasta,
                                        const std::vector<Produto>& produtos,
                                        const Identificacao& estabelecimento,
                                        std::string_view email) {
  const AvaliacaoCalculada avaliacao = Avaliar(produtos);
  // push_back e não uma lista {…}: a lista copiaria cada folha inteira.
  std::vector<xlsxw::Folha> folhas;
  folhas.reserve(6);
  folhas.push_back(ComLogoExcel(FolhaInventario(avaliacao, email)));
  folhas.push_back(ComLogoExcel(FolhaResumo(
      avaliacao, email,
      DataISOPorExtenso(FormatarHora(plataforma::HoraLocal(std::time(nullptr)), kFormatoDataHora)),
      estabelecimento)));
  folhas.push_back(ComLogoExcel(FolhaDocumentos(produtos)));
  if (auto locais = FolhaLocais(avaliacao)) {
    folhas.push_back(ComLogoExcel(std::move(*locais)));
  }
  if (auto alteracoes = FolhaDeAlteracoes(pasta, avaliacao)) {
    folhas.push_back(ComLogoExcel(std::move(*alteracoes)));
  }
  // Por último, para que as folhas de antes guardem o seu lugar no livro.
  const std::string hoje = FormatarHora(plataforma::HoraLocal(std::time(nullptr)), kFormatoData);
  if (auto pedidos = FolhaPedidos(PedidosAosFornecedores(produtos, hoje, AnosFichaAntiga()))) {
    folhas.push_back(ComLogoExcel(std::move(*pedidos)));
  }
  auto pacote = xlsxw::Empacotar(folhas);
  if (!pacote) {
    return std::unexpected(pacote.error());
  }
  return saida.EscreverFicheiro(kNomeLivro, *pacote, std::filesystem::perms(0644));
}

}  // namespace

void to_json(Json& j, const Exportacao& e) {
  j = Json::object();
  if (e.erro) {
    j["erro"] = e.erro->mensagem;
    if (!e.copiados.empty()) {
      j["copiados"] = e.copiados;
    }
  } else {
    j["excel"] = e.excel;
    j["pastaFDS"] = e.pasta_fds;
    j["copiados"] = ListaOuNull(e.copiados);
  }
  if (!e.falhas.empty()) {
    j["falhas"] = e.falhas;
  }
  if (e.aviso_sessao) {
    j["avisoSessao"] = *e.aviso_sessao;
  }
}

Exportacao Exportar(const PedidoCalculo& pedido, std::string_view email) {
  const std::string& pasta = pedido.Pasta;
  Exportacao r;
  auto guardada = GuardarPedido(pedido);
  if (!guardada) {
    r.aviso_sessao = AvisoSessaoNaoGuardada(guardada.error());
  }

  auto base = plataforma::PastaSegura::Abrir(Caminho(pasta));
  if (!base) {
    r.erro = base.error();
    return r;
  }
  auto saida = base->Subpasta(kPastaSaida);
  if (!saida) {
    r.erro = ErroDaPastaDeSaida(pasta, JuntarCaminho(pasta, kPastaSaida), saida.error(),
                                guardada.has_value());
    return r;
  }
  auto pasta_fds = saida->Subpasta(kPastaFDS);
  if (!pasta_fds) {
    r.erro = ErroDaPastaDeSaida(pasta, JuntarCaminho(JuntarCaminho(pasta, kPastaSaida), kPastaFDS),
                                pasta_fds.error(), guardada.has_value());
    return r;
  }
  // Restos de uma exportação morta a meio (temporários de cópias e do livro).
  saida->RemoverTemporariosAbandonados();
  pasta_fds->RemoverTemporariosAbandonados();

  Copias copias = CopiarPDFsSeveso(pedido.Produtos, pasta, *pasta_fds);
  r.excel = JuntarCaminho(JuntarCaminho(pasta, kPastaSaida), kNomeLivro);
  r.pasta_fds = JuntarCaminho(JuntarCaminho(pasta, kPastaSaida), kPastaFDS);
  // A identificação que o pedido traz acabou de ser guardada; sem ela, a da pasta.
  const Identificacao estabelecimento =
      pedido.Estabelecimento ? *pedido.Estabelecimento : CarregarEstabelecimento(pasta);
  auto escrito = EscreverLivro(*saida, pasta, pedido.Produtos, estabelecimento, email);
  if (!escrito) {
    r.erro =
        Erro(escrito.error().tipo, "falha ao escrever Excel: " + escrito.error().mensagem + "." +
                                       EstadoDeixado(copias, r.pasta_fds, guardada.has_value()));
  }
  r.copiados = std::move(copias.copiados);
  r.falhas = std::move(copias.falhas);
  return r;
}

std::expected<std::string, Erro> PastaDeSaida(const std::string& pasta) {
  std::string saida = JuntarCaminho(pasta, kPastaSaida);
  auto tipo = plataforma::TipoDoCaminho(Caminho(saida));
  if (!tipo) {
    return std::unexpected(tipo.error());
  }
  if (*tipo != plataforma::TipoDeEntrada::kPasta) {
    return std::unexpected(
        Erro::Ausente("A pasta " + saida + " ainda não existe: exporte primeiro o Excel."));
  }
  return saida;
}

}  // namespace kaldro::avaliacao
