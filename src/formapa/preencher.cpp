#include "formapa/preencher.h"

#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <set>

#include "comum/caixa.h"
#include "comum/numeros.h"
#include "comum/ooxml.h"
#include "comum/texto.h"
#include "comum/xml.h"
#include "formapa/destaques.h"
#include "formapa/pacote.h"
#include "formapa/template.h"
#include "formapa/xml.h"

namespace kaldro::formapa {

namespace {

constexpr const char* kColunasEntrada[] = {"B", "C", "D", "E", "F", "G", "H", "I", "J", "K"};

ValorCelula Texto(const std::string& t) {
  // Um texto vazio é uma célula vazia: as fórmulas do formulário tratam as duas
  // por igual (=""), e assim não ficam textos vazios no livro.
  if (t.empty()) {
    return std::monostate{};
  }
  // Cortado já aqui, e não só ao escrever a célula: as fórmulas emuladas leem
  // o mesmo texto que o Excel vai ler.
  return ooxml::CortarParaCelula(t);
}

// Posição (a contar de 0) da folha `nome` na lista de folhas do livro, que é a
// que os nomes definidos de uma folha levam em localSheetId.
std::optional<std::size_t> PosicaoDaFolha(std::string_view livro, std::string_view nome) {
  std::string procurado = " name=\"";
  AcrescentarXML(procurado, nome);
  procurado += '"';
  std::size_t posicao = 0;
  for (std::size_t i = livro.find("<sheet "); i != std::string_view::npos;
       i = livro.find("<sheet ", i + 1), ++posicao) {
    const std::size_t fim = livro.find('>', i);
    if (livro.substr(i, fim - i).find(procurado) != std::string_view::npos) {
      return posicao;
    }
  }
  return std::nullopt;
}

// O template formata as 1 100 linhas do inventário, e impresso assim dava 178
// páginas: a área de impressão fica nas linhas preenchidas, ao baixo, a uma
// escala que ainda se lê, com a linha dos títulos e a coluna do produto em
// cada página. Sem a folha na lista ou sem as margens na folha, fica como vem.
void PrepararImpressao(std::string& livro, std::string& folha, long ultima) {
  constexpr std::string_view kMargens = "<pageMargins ";
  const std::size_t margens = folha.find(kMargens);
  const auto posicao = PosicaoDaFolha(livro, kFolhaInventario);
  if (!posicao || margens == std::string::npos || folha.find("<pageSetup ") != std::string::npos) {
    return;
  }
  const std::size_t fim_margens = folha.find("/>", margens);
  if (fim_margens == std::string::npos) {
    return;
  }
  folha.insert(
      fim_margens + 2,
      R"(<pageSetup paperSize="9" scale="60" pageOrder="downThenOver" orientation="landscape"/>)");
  std::string folha_citada = "'";
  folha_citada += kFolhaInventario;
  folha_citada += "'!";
  const std::string id = std::to_string(*posicao);
  std::string nomes = R"(<definedName name="_xlnm.Print_Area" localSheetId=")" + id + "\">";
  AcrescentarXML(nomes, folha_citada + "$B$2:$AA$" + std::to_string(ultima));
  nomes += R"(</definedName><definedName name="_xlnm.Print_Titles" localSheetId=")" + id + "\">";
  AcrescentarXML(nomes, folha_citada + "$B:$B," + folha_citada + "$" +
                            std::to_string(kPrimeiraLinha - 1) + ":$" +
                            std::to_string(kPrimeiraLinha - 1));
  nomes += "</definedName>";
  if (const std::size_t vazio = livro.find("<definedNames/>"); vazio != std::string::npos) {
    livro.replace(vazio, 15, "<definedNames>" + nomes + "</definedNames>");
  } else if (const std::size_t lista = livro.find("<definedNames>"); lista != std::string::npos) {
    livro.insert(lista + 14, nomes);
  } else if (const std::size_t depois = livro.find("</sheets>"); depois != std::string::npos) {
    livro.insert(depois + 9, "<definedNames>" + nomes + "</definedNames>");
  }
}

// Marca o livro para recálculo total ao abrir. Um fullCalcOnLoad que já lá
// esteja é trocado, para não repetir o atributo (XML inválido).
void MarcarRecalculo(std::string& livro) {
  const std::size_t p = livro.find("<calcPr ");
  if (p == std::string::npos) {
    if (auto f = livro.find("</workbook>"); f != std::string::npos) {
      livro.replace(f, 11, "<calcPr fullCalcOnLoad=\"1\"/></workbook>");
    }
    return;
  }
  const std::size_t fim = livro.find('>', p);
  const std::size_t antigo = livro.find(" fullCalcOnLoad=\"", p);
  if (antigo != std::string::npos && antigo < fim) {
    const std::size_t fim_valor = livro.find('"', antigo + 17);
    livro.erase(antigo, fim_valor + 1 - antigo);
  }
  livro.replace(p, 8, "<calcPr fullCalcOnLoad=\"1\" ");
}

// Valor de texto da célula B (um texto partilhado ou inline), aparado e em minúsculas.
std::string RotuloNormalizado(const ElementoCelula& c,
                              const std::vector<std::string>& partilhados) {
  std::string texto;
  if (c.atributos.find("t=\"s\"") != std::string_view::npos) {
    auto v = ElementoValor(c.interior);
    std::size_t indice = 0;
    if (v && std::from_chars(v->data(), v->data() + v->size(), indice).ec == std::errc() &&
        indice < partilhados.size()) {
      texto = partilhados[indice];
    }
  }
  return DobrarCaixa(Aparar(texto));
}

// Realça a amarelo, na folha preenchida, as células `diferentes` (em que o
// formulário difere do serviço), com estilos clonados no xl/styles.xml do pacote.
std::expected<void, Erro> DestacarDiferencas(Pacote& partes, std::string& folha,
                                             const std::vector<std::string>& diferentes) {
  auto estilos = ClonarEstilosAmarelo(partes["xl/styles.xml"], folha, diferentes);
  if (!estilos) {
    return std::unexpected(estilos.error());
  }
  folha = AplicarDestaques(folha, estilos->clones);
  partes["xl/styles.xml"] = std::move(estilos->estilos);
  return {};
}

// A folha de identificação com o valor de cada campo não vazio na coluna C da
// linha cujo rótulo (coluna B, texto partilhado) lhe corresponde: designação do
// estabelecimento, morada, concelho, nome ou denominação social, NIPC, telefone
// e correio eletrónico. A pessoa de contacto não tem campo seu no formulário (o
// "Responsável pelo estabelecimento" é outra função) e fica de fora. Rótulos ou
// células em falta deixam o campo por preencher.
std::string PreencherIdentificacao(std::string_view xml,
                                   const std::vector<std::string>& partilhados,
                                   const Identificacao& id) {
  const std::map<std::string, const std::string*, std::less<>> campos = {
      {DobrarCaixa("Designação do estabelecimento"), &id.Nome},
      {DobrarCaixa("Morada"), &id.Morada},
      {DobrarCaixa("Concelho"), &id.Concelho},
      {DobrarCaixa("Nome ou denominação social"), &id.Operador},
      {DobrarCaixa("NIPC"), &id.NIPC},
      {DobrarCaixa("Telefone"), &id.Telefone},
      {DobrarCaixa("Correio eletrónico"), &id.Email},
  };
  // Linha → valor, pelos rótulos da coluna B.
  std::map<std::string, const std::string*, std::less<>> por_linha;
  std::size_t pos = 0;
  while (auto c = ProximaCelula(xml, pos)) {
    pos = c->inicio + c->texto.size();
    if (c->coluna != "B") {
      continue;
    }
    auto campo = campos.find(RotuloNormalizado(*c, partilhados));
    if (campo != campos.end() && !campo->second->empty()) {
      por_linha[std::string(c->linha)] = campo->second;
    }
  }
  std::string r;
  std::size_t copiado = 0;
  pos = 0;
  while (auto c = ProximaCelula(xml, pos)) {
    pos = c->inicio + c->texto.size();
    auto valor = por_linha.find(c->linha);
    if (c->coluna != "C" || valor == por_linha.end()) {
      continue;
    }
    r.append(xml.substr(copiado, c->inicio - copiado));
    r += "<c r=\"C" + std::string(c->linha) + "\"" + ParteEstilo(c->atributos) +
         " t=\"inlineStr\"><is><t xml:space=\"preserve\">" +
         EscaparXML(ooxml::CortarParaCelula(*valor->second)) + "</t></is></c>";
    copiado = pos;
  }
  r.append(xml.substr(copiado));
  return r;
}

// A observação numa linha própria do inventário, com o estilo das instruções de
// preenchimento (o da célula B4) para se ler como parte do cabeçalho da folha.
std::expected<std::string, Erro> EscreverObservacao(std::string_view xml,
                                                    std::string_view observacao) {
  const std::string linha = std::to_string(kLinhaObservacao);
  const std::string folha = "folha \"" + std::string(kFolhaInventario) + "\"";
  std::string estilo;
  for (std::size_t pos = 0; auto c = ProximaCelula(xml, pos);) {
    pos = c->inicio + c->texto.size();
    if (c->coluna == "B" && c->linha == "4") {
      estilo = ParteEstilo(c->atributos);
      break;
    }
  }
  std::optional<std::size_t> depois;
  for (std::size_t pos = 0; auto l = ProximaLinha(xml, pos);) {
    pos = l->inicio + l->texto.size();
    if (l->numero == kLinhaObservacao) {
      return std::unexpected(Erro::Sistema("a linha " + linha + " da " + folha + " está ocupada"));
    }
    if (l->numero > kLinhaObservacao) {
      depois = l->inicio;
      break;
    }
  }
  if (!depois) {
    return std::unexpected(Erro::Sistema(folha + " sem linhas depois da " + linha));
  }
  std::string r(xml.substr(0, *depois));
  r += "<row r=\"" + linha + "\"><c r=\"B" + linha + "\"" + estilo +
       " t=\"inlineStr\"><is><t xml:space=\"preserve\">" +
       EscaparXML(ooxml::CortarParaCelula(observacao)) + "</t></is></c></row>";
  r.append(xml.substr(*depois));
  return r;
}

}  // namespace

ValoresCelulas ValoresLinha(const Linha& linha, const Tabelas& tabelas) {
  ValoresCelulas v;
  v["B"] = Texto(linha.Produto);
  std::string estado = EscolherOpcao(tabelas.estados, linha.EstadoFisico);
  v["C"] = Texto(estado.empty() ? linha.EstadoFisico : estado);
  std::string armazenagem = EscolherOpcao(tabelas.armazenagens, linha.Armazenagem);
  if (armazenagem.empty() && !Aparar(linha.Armazenagem).empty()) {
    armazenagem = "Outro";
  }
  v["D"] = Texto(armazenagem);
  if (std::isfinite(linha.QuantidadeTon) && linha.QuantidadeTon > 0) {
    v["E"] = linha.QuantidadeTon;
  } else {
    v["E"] = std::monostate{};
  }
  std::string f = "não";
  if (!linha.Parte2Numero.empty()) {
    if (auto it = tabelas.designadas.find(ChaveParte2(linha.Parte2Numero));
        it != tabelas.designadas.end()) {
      f = it->second.Texto;
    }
  }
  v["F"] = f;
  v["G"] = Texto(linha.Classificacao);
  v["H"] = Texto(linha.SecH);
  v["I"] = Texto(linha.SecP);
  v["J"] = Texto(linha.SecE);
  v["K"] = Texto(linha.SecO);
  return v;
}

std::expected<std::string, Erro> SubstituirCelulas(std::string_view linha_xml, int numero,
                                                   const ValoresCelulas& valores,
                                                   const MapaCaches& caches) {
  std::set<std::string> por_escrever;
  for (const auto& [coluna, valor] : valores) {
    por_escrever.insert(coluna);
  }
  const std::string n = std::to_string(numero);
  std::string r;
  r.reserve(linha_xml.size() + 512);
  std::size_t copiado = 0;
  std::size_t pos = 0;
  while (auto c = ProximaCelula(linha_xml, pos)) {
    pos = c->inicio + c->texto.size();
    long digitos = -1;
    std::from_chars(c->linha.data(), c->linha.data() + c->linha.size(), digitos);
    if (digitos != numero) {
      continue;
    }
    const std::string coluna(c->coluna);
    const std::string ref = coluna + n;
    const std::string estilo = ParteEstilo(c->atributos);
    std::string nova;
    if (auto it = caches.find(ref); it != caches.end()) {
      nova = CelFormulaCache(ref, estilo, c->texto, it->second);
    } else if (auto v = valores.find(coluna); v != valores.end()) {
      por_escrever.erase(coluna);
      nova = "<c r=\"" + ref + "\"" + estilo;
      if (const double* num = std::get_if<double>(&v->second)) {
        nova += "><v>" + NumXML(*num) + "</v></c>";
      } else if (const std::string* t = std::get_if<std::string>(&v->second)) {
        nova +=
            " t=\"inlineStr\"><is><t xml:space=\"preserve\">" + EscaparXML(*t) + "</t></is></c>";
      } else {
        nova += "/>";
      }
    } else {
      continue;
    }
    r.append(linha_xml.substr(copiado, c->inicio - copiado));
    r += nova;
    copiado = pos;
  }
  r.append(linha_xml.substr(copiado));
  if (!por_escrever.empty()) {
    return std::unexpected(Erro::Sistema("linha " + n +
                                         " do template sem células para as colunas " +
                                         ListaV({por_escrever.begin(), por_escrever.end()})));
  }
  return r;
}

namespace {

// A folha do inventário com as linhas escritas (linhas 22 e 23 sem produto
// limpas) e todas as fórmulas da folha com o seu resultado.
std::expected<std::string, Erro> PreencherFolha(std::string_view xml,
                                                const std::vector<Linha>& linhas,
                                                const Tabelas& tabelas, const Calculo& calculo) {
  const long primeira = kPrimeiraLinha;
  const long ultima = primeira + static_cast<long>(linhas.size()) - 1;
  static const LinhaCalc kVazia;
  std::optional<Erro> primeiro_erro;
  std::string r;
  r.reserve(xml.size() + xml.size() / 8);
  std::size_t copiado = 0;
  std::size_t pos = 0;
  // Uma só passagem pelas linhas; só as dos produtos e as 22 e 23 são refeitas.
  while (auto l = ProximaLinha(xml, pos)) {
    pos = l->inicio + l->texto.size();
    ValoresCelulas valores;
    if (l->numero >= primeira && l->numero <= ultima) {
      valores = ValoresLinha(linhas[static_cast<std::size_t>(l->numero - primeira)], tabelas);
    } else if (l->numero == kPrimeiraLinha || l->numero == kPrimeiraLinha + 1) {
      // Sem produto para esta linha: o template traz aqui um exemplo, que se limpa.
      for (const char* coluna : kColunasEntrada) {
        valores[coluna] = std::monostate{};
      }
    } else {
      continue;
    }
    const int numero = static_cast<int>(l->numero);
    auto calc = calculo.porLinha.find(numero);
    const MapaCaches caches =
        Caches(calc == calculo.porLinha.end() ? kVazia : calc->second, numero);
    auto nova = SubstituirCelulas(l->texto, numero, valores, caches);
    if (!nova) {
      if (!primeiro_erro) {
        primeiro_erro = nova.error();
      }
      continue;
    }
    r.append(xml.substr(copiado, l->inicio - copiado));
    r += *nova;
    copiado = pos;
  }
  if (primeiro_erro) {
    return std::unexpected(*primeiro_erro);
  }
  r.append(xml.substr(copiado));
  return AplicarCaches(std::move(r), calculo.cachesFolha);
}

}  // namespace

std::expected<void, Erro> Preencher(std::string& destino, const std::vector<Linha>& linhas,
                                    const std::optional<ResumoPrograma>& resumo,
                                    const Identificacao& identificacao,
                                    std::string_view observacao) {
  if (linhas.empty()) {
    return std::unexpected(Erro::Sistema("sem produtos para preencher no formulário"));
  }
  if (linhas.size() > static_cast<std::size_t>(kMaximoLinhas)) {
    return std::unexpected(Erro::Sistema("demasiados produtos para o formulário (" +
                                         InteiroPT(static_cast<long long>(linhas.size())) +
                                         "; máximo " + InteiroPT(kMaximoLinhas) + ")"));
  }
  auto pacote = PacoteAberto::Abrir(FormularioAPA());
  if (!pacote) {
    return std::unexpected(Erro::Embrulhar("template inválido: ", pacote.error()));
  }
  Pacote& partes = pacote->Conteudos();
  auto parte_inventario = CaminhoFolha(partes, kFolhaInventario);
  if (!parte_inventario) {
    return std::unexpected(parte_inventario.error());
  }
  auto parte_backoffice = CaminhoFolha(partes, kFolhaBackoffice);
  if (!parte_backoffice) {
    return std::unexpected(parte_backoffice.error());
  }
  std::string& inventario = partes[*parte_inventario];
  std::string& backoffice = partes[*parte_backoffice];

  const std::vector<std::string> partilhados = LerSharedStrings(partes["xl/sharedStrings.xml"]);
  auto tabelas = LerTabelas(LerCelulas(backoffice, partilhados));
  if (!tabelas) {
    return std::unexpected(tabelas.error());
  }
  const Calculo calculo = Emular(linhas, *tabelas);
  const std::vector<std::string> diferentes = CompararComPrograma(linhas, calculo, resumo);

  auto nova_folha = PreencherFolha(inventario, linhas, *tabelas, calculo);
  if (!nova_folha) {
    return std::unexpected(nova_folha.error());
  }
  auto novo_backoffice = AplicarCaches(backoffice, calculo.cachesBackoffice);
  if (!novo_backoffice) {
    return std::unexpected(novo_backoffice.error());
  }
  std::set<std::string> alteradas = {*parte_inventario, *parte_backoffice, "xl/workbook.xml"};
  if (!diferentes.empty()) {
    if (auto r = DestacarDiferencas(partes, *nova_folha, diferentes); !r) {
      return std::unexpected(r.error());
    }
    alteradas.insert("xl/styles.xml");
  }
  if (!observacao.empty()) {
    auto com_observacao = EscreverObservacao(*nova_folha, observacao);
    if (!com_observacao) {
      return std::unexpected(com_observacao.error());
    }
    nova_folha = std::move(*com_observacao);
  }
  inventario = std::move(*nova_folha);
  backoffice = std::move(*novo_backoffice);
  // A folha de identificação só muda quando há o que lá escrever; um livro sem ela
  // fica com o inventário preenchido e a identificação por fazer.
  if (identificacao != Identificacao{}) {
    if (auto parte = CaminhoFolha(partes, kFolhaIdentificacao)) {
      partes[*parte] = PreencherIdentificacao(partes[*parte], partilhados, identificacao);
      alteradas.insert(*parte);
    }
  }
  PrepararImpressao(partes["xl/workbook.xml"], inventario,
                    kPrimeiraLinha + static_cast<long>(linhas.size()) - 1);
  MarcarRecalculo(partes["xl/workbook.xml"]);
  return pacote->Escrever(alteradas, destino);
}

}  // namespace kaldro::formapa
