#include "avaliacao/fichas_revistas.h"

#include <map>
#include <optional>
#include <set>

#include "avaliacao/diferencas_entre_fichas.h"
#include "avaliacao/historico.h"
#include "avaliacao/produto.h"
#include "comum/datas.h"
#include "comum/texto.h"
#include "fds/normalizar.h"

namespace kaldro::avaliacao {

namespace {

// Os produtos do registo como foram calculados; uma linha que já não se lê
// (escrita por outra versão com outra forma) fica de fora em vez de estragar a
// comparação das outras.
std::vector<Produto> ProdutosRegistados(const historico::AvaliacaoLida& registada) {
  std::vector<Produto> r;
  auto it = registada.Documento.find("produtos");
  if (it == registada.Documento.end() || !it->is_array()) {
    return r;
  }
  for (const Json& linha : *it) {
    if (auto p = ConverterRegisto<Produto>(linha)) {
      r.push_back(std::move(*p));
    }
  }
  return r;
}

bool TemIdentidade(const historico::AvaliacaoLida& registada) {
  auto it = registada.Documento.find("identidadeDasFichas");
  return it != registada.Documento.end() && it->is_boolean() && it->get<bool>();
}

std::string Revisao(const fds::Extracao& e, bool com_identidade) {
  if (!com_identidade) {
    return "(data não registada)";
  }
  if (e.DataRevisao.empty()) {
    return e.Versao.empty() ? "(sem data)" : "versão " + e.Versao;
  }
  std::string r = DataISOPorExtenso(e.DataRevisao);
  return e.Versao.empty() ? r : r + " (versão " + e.Versao + ")";
}

// Uma revisão reescreve o nome com outras maiúsculas ou outros espaços.
std::string NomeNormalizado(const fds::Extracao& e) {
  if (e.NomeComercialDoFicheiro) {
    return "";
  }
  std::string r;
  for (char c : fds::Normalizar(Aparar(e.NomeComercial))) {
    const bool espaco = c == ' ' || c == '\t';
    if (!espaco) {
      r += c;
    } else if (!r.empty() && r.back() != ' ') {
      r += ' ';
    }
  }
  return r;
}

// O mesmo produto do mesmo fornecedor noutro ficheiro. Sem o fornecedor de um
// dos lados (um registo de antes, uma ficha que não o diz), bastam o nome ou o
// CAS: é o que a comparação também usa para uma ficha renomeada.
bool MesmoProduto(const fds::Extracao& a, const fds::Extracao& b) {
  if (!a.Fornecedor.empty() && !b.Fornecedor.empty() &&
      fds::Normalizar(a.Fornecedor) != fds::Normalizar(b.Fornecedor)) {
    return false;
  }
  std::string na = NomeNormalizado(a);
  if (!na.empty() && na == NomeNormalizado(b)) {
    return true;
  }
  return !a.CASProduto.empty() && a.CASProduto == b.CASProduto;
}

// O produto de agora com o que a ficha registada dizia: a leitura e a
// classificação do registo, com a quantidade, os locais e as escolhas de agora
// (que não vêm da ficha).
Produto ComFichaRegistada(const Produto& registado, const Produto& atual) {
  Produto p = registado;
  p.Extracao.Ficheiro = atual.Extracao.Ficheiro;
  p.TipoArmazenagem = atual.TipoArmazenagem;
  p.Quantidade = atual.Quantidade;
  p.QuantidadeIndicada = atual.QuantidadeIndicada;
  p.Unidade = atual.Unidade;
  p.DensidadeManual = atual.DensidadeManual;
  p.Incluir = atual.Incluir;
  p.ExcluirNota3 = atual.ExcluirNota3;
  p.MesmaExistenciaQue = atual.MesmaExistenciaQue;
  p.ExistenciaPropria = atual.ExistenciaPropria;
  p.SubstituidaPor = atual.SubstituidaPor;
  p.NaoSubstituidaPor = atual.NaoSubstituidaPor;
  p.Locais = atual.Locais;
  p.Notas = atual.Notas;
  p.PontosConfirmados = atual.PontosConfirmados;
  return p;
}

std::vector<historico::Alteracao> Efeitos(std::vector<Produto> produtos, std::size_t i,
                                          const Produto& registado,
                                          const historico::Situacao& atual) {
  produtos[i] = ComFichaRegistada(registado, produtos[i]);
  const AvaliacaoCalculada antes = Avaliar(produtos);
  return historico::Comparar(SituacaoDe(antes), atual).Alteracoes;
}

}  // namespace

std::vector<FichaRevista> FichasRevistas(const historico::AvaliacaoLida& registada,
                                         const AvaliacaoCalculada& atual) {
  std::vector<Produto> antes = ProdutosRegistados(registada);
  std::vector<Produto> agora;
  agora.reserve(atual.Produtos.size());
  for (const ProdutoCalculado& p : atual.Produtos) {
    agora.push_back(*p.Linha);
  }
  const bool com_identidade = TemIdentidade(registada);
  std::set<std::string> ficheiros_antes;
  std::set<std::string> ficheiros_agora;
  for (const Produto& p : antes) {
    ficheiros_antes.insert(p.Extracao.Ficheiro);
  }
  // A versão que o utilizador aceitou como substituída fica na pasta, fora do
  // cálculo: a que a substitui toma o lugar dela como se tivesse saído.
  std::map<std::string, std::string> substituta;
  for (const Produto& p : agora) {
    ficheiros_agora.insert(p.Extracao.Ficheiro);
    if (!p.Incluir && !p.SubstituidaPor.empty()) {
      substituta[p.Extracao.Ficheiro] = p.SubstituidaPor;
    }
  }

  std::vector<bool> usado(antes.size(), false);
  std::vector<FichaRevista> r;
  std::optional<historico::Situacao> situacao_atual;
  for (std::size_t i = 0; i < agora.size(); ++i) {
    const fds::Extracao& e = agora[i].Extracao;
    // A versão aceite como substituída não é a revista: a que a substitui é.
    if (!e.FalhaLeitura.empty() || substituta.contains(e.Ficheiro)) {
      continue;
    }
    // Primeiro o mesmo ficheiro; depois uma ficha do mesmo produto que saiu da
    // pasta para esta chegar.
    std::optional<std::size_t> par;
    for (std::size_t k = 0; k < antes.size() && !par; ++k) {
      if (!usado[k] && antes[k].Extracao.Ficheiro == e.Ficheiro) {
        par = k;
      }
    }
    if (!par && !ficheiros_antes.contains(e.Ficheiro)) {
      for (std::size_t k = 0; k < antes.size() && !par; ++k) {
        const fds::Extracao& a = antes[k].Extracao;
        const auto s = substituta.find(a.Ficheiro);
        const bool saiu = !ficheiros_agora.contains(a.Ficheiro) ||
                          (s != substituta.end() && s->second == e.Ficheiro);
        if (!usado[k] && saiu && MesmoProduto(a, e)) {
          par = k;
        }
      }
    }
    if (!par) {
      continue;
    }
    usado[*par] = true;
    const Produto& registado = antes[*par];
    const fds::Extracao& a = registado.Extracao;
    if (!a.FalhaLeitura.empty()) {
      continue;
    }
    std::vector<std::string> diferencas = DiferencasEntreFichas(registado, agora[i]);
    const bool bytes_conhecidos =
        !registado.ResumoFicheiro.empty() && !agora[i].ResumoFicheiro.empty();
    const bool outros_bytes =
        bytes_conhecidos && registado.ResumoFicheiro != agora[i].ResumoFicheiro;
    const bool outra_revisao =
        com_identidade && (a.DataRevisao != e.DataRevisao || a.Versao != e.Versao);
    // Os mesmos bytes são a mesma ficha, mesmo lida de outra forma (um valor
    // corrigido, outra versão do KALDRO); sem eles, conta a revisão que a ficha
    // diz, e sem a revisão no registo, só o que a ficha diz de outra forma.
    bool revista = outros_bytes || outra_revisao;
    if (!bytes_conhecidos && !com_identidade) {
      revista = !diferencas.empty();
    }
    if (bytes_conhecidos && !outros_bytes) {
      revista = false;
    }
    if (!revista) {
      continue;
    }
    FichaRevista f;
    f.Ficheiro = e.Ficheiro;
    f.FicheiroAntes = a.Ficheiro;
    f.Nome = e.NomeComercial;
    f.RevisaoAntes = Revisao(a, com_identidade);
    f.RevisaoAgora = Revisao(e, true);
    if (com_identidade && f.RevisaoAntes == f.RevisaoAgora) {
      f.RevisaoAgora += ", noutro ficheiro com a mesma revisão indicada";
    }
    f.Diferencas = std::move(diferencas);
    if (!com_identidade) {
      f.NaoComparado.push_back(
          std::string("a data da revisão, a versão e o fornecedor (o registo é de uma versão do "
                      "KALDRO que não os guardava") +
          (bytes_conhecidos ? ")"
                            : ": a diferença pode vir também de outra leitura da mesma ficha)"));
    }
    if (!situacao_atual) {
      situacao_atual = SituacaoDe(atual);
    }
    f.Efeitos = Efeitos(agora, i, registado, *situacao_atual);
    r.push_back(std::move(f));
  }
  return r;
}

historico::Alteracao AlteracaoDaFicha(const FichaRevista& f) {
  historico::Alteracao a;
  a.Tipo = "Ficha revista";
  std::string nome = Aparar(f.Nome).empty() ? std::string("(sem nome comercial)") : f.Nome;
  a.Texto = "Ficha revista: «" + nome + "» (" + f.Ficheiro + "), revisão de " + f.RevisaoAntes +
            " para " + f.RevisaoAgora + ".";
  if (f.FicheiroAntes != f.Ficheiro) {
    a.Texto += " Toma o lugar de " + f.FicheiroAntes + ", a ficha da avaliação registada.";
  }
  if (!f.Diferencas.empty()) {
    a.Texto += " Mudou: " + Juntar(f.Diferencas, "; ") + ".";
  }
  if (f.Efeitos.empty()) {
    a.Texto += " Sem alterações que contem.";
  } else {
    std::vector<std::string> textos;
    for (const historico::Alteracao& e : f.Efeitos) {
      textos.push_back(e.Texto);
      if (e.PedeComunicacao && !a.PedeComunicacao) {
        a.PedeComunicacao = true;
        a.Razao = "Só esta revisão da ficha já faz esta alteração: " + e.Razao;
      }
    }
    a.Texto += " O que a revisão muda nas contas: " + Juntar(textos, " ");
  }
  if (!f.NaoComparado.empty()) {
    a.Texto += " Não comparado: " + Juntar(f.NaoComparado, "; ") + ".";
  }
  return a;
}

historico::Comparacao CompararComRegistada(const historico::AvaliacaoLida& registada,
                                           const AvaliacaoCalculada& atual) {
  historico::Situacao antes = historico::SituacaoDe(registada);
  // As fichas que no registo contavam como a mesma existência que outra, das
  // linhas de produto que ele guarda: a que agora conta por si não é nova.
  const std::vector<Produto> linhas = ProdutosRegistados(registada);
  antes.MesmasExistencias = SituacaoDe(Avaliar(linhas)).MesmasExistencias;
  historico::Comparacao c = historico::Comparar(antes, SituacaoDe(atual));
  for (const FichaRevista& f : FichasRevistas(registada, atual)) {
    c.Alteracoes.push_back(AlteracaoDaFicha(f));
  }
  return c;
}

}  // namespace kaldro::avaliacao
