/*
 * Turns a calculated evaluation into one HTML string. GerarRelatorio gathers the inputs from the
 * folder (session products, stored identification, today's date, the reference phrase) and hands
 * them to RelatorioHTML, which passes a single string h through one function per section, each
 * appending to its end. Those calls must keep their order, because the section numbers are written
 * into the headings. Text from the sheets or the user goes through E on its way in, while fixed
 * markup is appended raw. RazaoDeNaoContar keeps a product out of section 3 and lists it in
 * section 6.
 */
#include "avaliacao/relatorio.h"

#include <ctime>
#include <utility>
#include <vector>

#include "avaliacao/correcoes.h"
#include "avaliacao/estabelecimento.h"
#include "avaliacao/historico.h"
#include "avaliacao/modelo.h"
#include "avaliacao/sessao.h"
#include "comum/datas.h"
#include "comum/numeros.h"
#include "comum/texto.h"
#include "comum/xml.h"
#include "plataforma/sistema.h"

namespace kaldro::avaliacao {

namespace {

// Impresso em A4: o cabeçalho de cada tabela repete-se em cada página e
// nenhuma linha, ponto ou bloco de assinaturas se parte entre duas páginas;
// a indicação de como imprimir só aparece no ecrã.
constexpr std::string_view kEstilos = R"(
@page { size: A4; margin: 16mm 14mm 18mm; }
* { box-sizing: border-box; }
body { font-family: "DejaVu Sans", Arial, Helvetica, sans-serif; font-size: 10pt; color: #111;
  line-height: 1.35; margin: 0 auto; max-width: 190mm; padding: 8mm 4mm; }
h1 { font-size: 16pt; margin: 0 0 1mm; }
.subtitulo { margin: 0 0 4mm; color: #333; }
h2 { font-size: 12pt; margin: 7mm 0 2mm; padding-bottom: 1mm; border-bottom: 1px solid #888;
  break-after: avoid; page-break-after: avoid; }
table { width: 100%; border-collapse: collapse; margin: 2mm 0; }
thead { display: table-header-group; }
th, td { border: 1px solid #888; padding: 1.2mm 1.6mm; text-align: left; vertical-align: top; }
th { background: #eceff3; font-weight: bold; }
tr, li, .bloco, .nivel { break-inside: avoid; page-break-inside: avoid; }
.num { text-align: right; white-space: nowrap; }
table.fixa { table-layout: fixed; }
#produtos, #agregados { font-size: 9pt; }
/* Numa coluna estreita da folha A4, um título ou um nome de ficheiro sem espaços
   saía da célula e tapava a do lado; a última coluna ficava fora da folha. */
#produtos th { font-size: 8pt; padding: 1.2mm 1mm; }
#produtos th.num { white-space: normal; }
td { overflow-wrap: anywhere; }
.quebra { white-space: normal; }
.pequeno { font-size: 8.5pt; color: #444; }
.identificacao th { width: 32%; background: none; font-weight: normal; color: #333; }
.nivel { font-size: 13pt; font-weight: bold; border: 2px solid #111; padding: 2mm 3mm; margin: 2mm 0; }
.nivel.incompleta { border-style: dashed; }
.resolucao { font-weight: bold; }
.assinaturas { display: flex; gap: 10mm; margin-top: 6mm; break-inside: avoid; page-break-inside: avoid; }
.assinatura { flex: 1; }
.assinatura div { margin-top: 5mm; border-bottom: 1px solid #111; padding-bottom: 1mm; min-height: 6mm; }
.rodape { margin-top: 8mm; font-size: 8.5pt; color: #444; }
.ecra { background: #eef3f8; border: 1px solid #b8c6d6; padding: 3mm 4mm; margin-bottom: 5mm; }
@media print { .ecra { display: none; } body { padding: 0; max-width: none; } }
)";

std::string E(std::string_view texto) { return EscaparXML(texto); }

// Um campo da identificação; um vazio fica para preencher à mão.
std::string OuPorPreencher(const std::string& v) {
  // The placeholder is markup and the value is text, so only the value is escaped; callers must
  // not pass the result through E again.
  return v.empty() ? "<span class=\"pequeno\">(por preencher)</span>" : E(v);
}

std::string SimNao(bool v) { return v ? "<b>Sim</b>" : "Não"; }

// Titles go in unescaped so that they can carry markup such as Q<sub>inf</sub>; pass only fixed
// text here, not text from a sheet. The bool marks a numeric column, whose title gets the same
// right alignment as its cells.
std::string Cabecalho(std::initializer_list<std::pair<std::string_view, bool>> colunas) {
  std::string h = "<thead><tr>";
  for (const auto& [titulo, numero] : colunas) {
    h += numero ? "<th class=\"num\">" : "<th>";
    h += titulo;
    h += "</th>";
  }
  return h + "</tr></thead>";
}

void BlocoIdentificacao(std::string& h, const AvaliacaoCalculada&, const DadosRelatorio& d) {
  const Identificacao& id = d.Estabelecimento;
  // The array holds pointers into d, so nothing is copied, and its order is the order of the rows.
  const std::pair<std::string_view, const std::string*> campos[] = {
      {"Designação do estabelecimento", &id.Nome},
      {"Operador", &id.Operador},
      {"Morada", &id.Morada},
      {"Concelho", &id.Concelho},
      {"NIPC", &id.NIPC},
      {"Pessoa de contacto", &id.Contacto},
      {"Telefone", &id.Telefone},
      {"Correio eletrónico", &id.Email},
  };
  h += "<h2>1. Estabelecimento e avaliação</h2><table class=\"identificacao\"><tbody>";
  for (const auto& [rotulo, valor] : campos) {
    h += "<tr><th>" + std::string(rotulo) + "</th><td>" + OuPorPreencher(*valor) + "</td></tr>";
  }
  h += "<tr><th>Data do relatório</th><td>" + OuPorPreencher(d.Data) + "</td></tr>";
  // A pessoa de contacto é quem a identificação dá como responsável pelo
  // processo; sem ela, o autor escreve-se à mão, como nas assinaturas.
  h += "<tr><th>Elaborado por</th><td>" + OuPorPreencher(id.Contacto) + "</td></tr>";
  // Unlike the fields above, an empty reference drops the whole row: it isn't something to fill in
  // by hand.
  if (!d.Referencia.empty()) {
    h += "<tr><th>Avaliação de referência</th><td>" + E(d.Referencia) + "</td></tr>";
  }
  h += "</tbody></table>";
}

// The level for an establishment not covered gets its own phrase; other levels are appended as
// they come, and the caller escapes the result.
std::string FraseDoNivel(const std::string& nivel) {
  if (nivel == classify::kNaoAbrangido) {
    return "Estabelecimento não abrangido";
  }
  return "Estabelecimento abrangido — " + nivel;
}

// An incomplete evaluation must not look like a verdict: it gets a dashed box with
// TituloIncompleta, what is missing, and the level only inside a sentence that says it is
// provisional. A complete one gets the level itself. The reasons follow in both cases.
void Resultado(std::string& h, const AvaliacaoCalculada& a) {
  h += "<h2>2. Resultado</h2>";
  if (a.Incompleta) {
    h += "<div class=\"nivel incompleta\" id=\"nivel\">" + E(TituloIncompleta(a)) + "</div><ul>";
    const std::pair<std::string_view, const std::vector<std::string>*> listas[] = {
        {"Sem quantidade", &a.Pendencias.SemQuantidade},
        {"Densidade assumida como 1,0", &a.Pendencias.DensidadeAssumida},
        {"Fichas por ler", &a.Pendencias.PorLer},
    };
    for (const auto& [rotulo, nomes] : listas) {
      // A list with no names gives no item, so the reader sees only the kinds of gap that exist.
      if (!nomes->empty()) {
        h += "<li>" + std::string(rotulo) + ": " + E(Juntar(*nomes, ", ")) + "</li>";
      }
    }
    h += "</ul><p>Com o que é conhecido, o nível seria «" + E(a.Nivel) +
         "». Não é um veredicto: indique o que falta e calcule de novo antes de assinar.</p>";
  } else {
    h += "<div class=\"nivel\" id=\"nivel\">" + E(FraseDoNivel(a.Nivel)) + "</div>";
  }
  if (!a.Motivos.empty()) {
    h += "<p>Motivos:</p><ul>";
    for (const std::string& m : a.Motivos) {
      h += "<li>" + E(m) + "</li>";
    }
    h += "</ul>";
  }
}

// Os locais de que a quantidade de um produto é feita, quando conta por eles
// («Tanque T-2: 40 t; Armazém B: 1,2 t (nota 3)»); vazio com um só local.
std::string LocaisDe(const classify::ItemResultado& item) {
  // With fewer than two places the quantity column already says it all, so no line is added.
  if (item.Locais.size() < 2) {
    return "";
  }
  std::vector<std::string> partes;
  for (const classify::LocalResultado& l : item.Locais) {
    // An excluded place is still listed, with the note 3 remark, so that the reader can see which
    // part of the stock stays out of the sums. E is applied once, to the joined text, because
    // place names come from the user.
    partes.push_back((l.Nome.empty() ? std::string("(sem nome)") : l.Nome) + ": " +
                     NumeroSignificativosPT(l.QuantidadeTon, 6) + " t" +
                     (l.Excluido ? " (nota 3, fora das somas)" : ""));
  }
  return "<div class=\"pequeno\">Locais: " + E(Juntar(partes, "; ")) + "</div>";
}

// Os valores da ficha que o utilizador corrigiu, com o lido: quem assina vê em que assenta a linha.
std::string CorrecoesDe(const Produto& p) {
  if (p.Correcoes.empty()) {
    return "";
  }
  // DescreverCorrecoes gives plain text, one entry per correction; they are joined first and
  // escaped together.
  return "<div class=\"pequeno\">Leitura corrigida: " + E(Juntar(DescreverCorrecoes(p), "; ")) +
         "</div>";
}

void ProdutosQueContam(std::string& h, const AvaliacaoCalculada& a) {
  h += "<h2>3. Produtos que contam e comparação direta</h2>";
  std::string linhas;
  for (const ProdutoCalculado& p : a.Produtos) {
    // The test on Item comes first and also guards the dereference of p.Item below.
    if (!p.Item || RazaoDeNaoContar(p)) {
      continue;
    }
    const modelos::ProdutoResumo r = Resumir(p);
    const classify::ItemResultado& item = p.Item->Resultado;
    // The quantity has three cases: the text from Resumir when there is one; "0 t" when that text
    // is empty but the user did indicate a quantity; "sem quantidade" when none was indicated. The
    // difference matters to the person signing, since a stated zero is an answer and a missing
    // quantity is a gap. Empty categories or part 2 entries show a dash, so no cell looks
    // forgotten.
    linhas += "<tr><td>" + E(r.Nome) + "<div class=\"pequeno\">" + E(r.Ficheiro) + "</div>" +
              LocaisDe(item) + CorrecoesDe(*p.Linha) + "</td><td>" +
              E(r.Categorias.empty() ? "—" : r.Categorias) + "</td><td>" +
              E(r.Parte2.empty() ? "—" : r.Parte2) + "</td><td class=\"num quebra\">" +
              E(!r.Quantidade.empty()         ? r.Quantidade
                : p.Linha->QuantidadeIndicada ? "0 t"
                                              : "sem quantidade") +
              "</td><td>" + E(item.Origem) + "</td><td class=\"num\">" +
              E(NumeroPT(item.QInfAplicavel)) + "</td><td class=\"num\">" +
              E(NumeroPT(item.QSupAplicavel)) + "</td><td>" + SimNao(item.ExcedeInf) + "</td><td>" +
              SimNao(item.ExcedeSup) + "</td></tr>";
  }
  // Rows are only known after the loop, so the choice between the sentence and the table is made
  // here.
  if (linhas.empty()) {
    h += "<p>Nenhum produto conta para o nível.</p>";
    return;
  }
  // Larguras fixas: sem elas, os números (que não se partem) estreitam a
  // coluna do produto até o nome ocupar uma palavra por linha.
  h += "<table id=\"produtos\" class=\"fixa\"><colgroup><col style=\"width:21%\"><col "
       "style=\"width:12%\"><col style=\"width:8%\"><col style=\"width:12%\"><col "
       "style=\"width:12%\"><col style=\"width:9%\"><col style=\"width:9%\"><col "
       "style=\"width:8.5%\"><col style=\"width:8.5%\"></colgroup>" +
       Cabecalho({{"Produto", false},
                  {"Categorias (parte 1)", false},
                  {"Entrada (parte 2)", false},
                  {"Quantidade", true},
                  {"Limiares aplicados", false},
                  {"Q<sub>inf</sub> (t)", true},
                  {"Q<sub>sup</sub> (t)", true},
                  {"Atinge Q<sub>inf</sub>", false},
                  {"Atinge Q<sub>sup</sub>", false}}) +
       "<tbody>" + linhas + "</tbody></table>";
}

// The heading is written even with nothing to add up, which keeps the section numbering whole and
// tells the reader that the check was made. The cells of each row follow the seven titles in
// order.
void Agregados(std::string& h, const AvaliacaoCalculada& a) {
  h += "<h2>4. Quantidades somadas por entrada e categoria</h2>";
  if (a.Agregados.empty()) {
    h += "<p>Nenhuma entrada da parte 2 nem categoria da parte 1 junta dois ou mais produtos.</p>";
    return;
  }
  h += "<table id=\"agregados\">" +
       Cabecalho({{"Entrada ou categoria", false},
                  {"Produtos", false},
                  {"Quantidade (t)", true},
                  {"Q<sub>inf</sub> (t)", true},
                  {"Q<sub>sup</sub> (t)", true},
                  {"Atinge Q<sub>inf</sub>", false},
                  {"Atinge Q<sub>sup</sub>", false}}) +
       "<tbody>";
  // The thresholds and the Sim/Não flags are taken from the aggregate as calculated; nothing is
  // compared again here.
  for (const classify::Agregado& g : a.Agregados) {
    h += "<tr><td>" + E(g.Chave) + "</td><td>" + E(Juntar(g.Produtos, ", ")) +
         "</td><td class=\"num\">" + E(NumeroPT(g.QuantidadeTon)) + "</td><td class=\"num\">" +
         E(NumeroPT(g.QInf)) + "</td><td class=\"num\">" + E(NumeroPT(g.QSup)) + "</td><td>" +
         SimNao(g.ExcedeInf) + "</td><td>" + SimNao(g.ExcedeSup) + "</td></tr>";
  }
  h += "</tbody></table>";
}

// One row per hazard group in a.Somas, with no sentence for an empty list: the table would then
// have only its header.
void Somas(std::string& h, const AvaliacaoCalculada& a) {
  h += "<h2>5. Regra da adição (nota 4 do anexo I)</h2><table id=\"somas\">" +
       Cabecalho({{"Grupo de perigo", false},
                  {"Σ q/Q<sub>inf</sub>", true},
                  {"Σ q/Q<sub>sup</sub>", true},
                  {"Situação", false}}) +
       "<tbody>";
  for (const classify::SomaGrupo& s : a.Somas) {
    // The upper sum is tested first, because a group that reaches it must not be shown as lower
    // tier: Sup 1.2 with Inf 4 reads "nível superior", Sup 0.3 with Inf 1.5 reads "nível
    // inferior", and Inf 0.8 with Sup 0.1 reads "< 1". A sum of exactly 1 counts as reached. The
    // test uses the sum itself, not the text printed beside it. The result is already HTML, with
    // entities and bold, so it is appended without E.
    const std::string situacao = s.Sup >= 1   ? "<b>≥ 1 — nível superior</b>"
                                 : s.Inf >= 1 ? "<b>≥ 1 — nível inferior</b>"
                                              : "&lt; 1";
    h += "<tr><td>" + E(s.Grupo) + "</td><td class=\"num\">" + E(NumeroFixoPT(s.Inf, 3)) +
         "</td><td class=\"num\">" + E(NumeroFixoPT(s.Sup, 3)) + "</td><td>" + situacao +
         "</td></tr>";
  }
  h += "</tbody></table>";
}

void ProdutosQueNaoContam(std::string& h, const AvaliacaoCalculada& a) {
  std::string linhas;
  for (const ProdutoCalculado& p : a.Produtos) {
    // The same function that filters section 3 supplies the explanation here, so the reason shown
    // is the one that kept the product out.
    if (auto razao = RazaoDeNaoContar(p)) {
      const Produto& l = *p.Linha;
      linhas += "<tr><td>" + E(l.Extracao.NomeComercial) + "</td><td>" + E(l.Extracao.Ficheiro) +
                "</td><td>" + E(*razao) + "</td></tr>";
    }
  }
  h += "<h2>6. Documentos que não contam</h2>";
  if (linhas.empty()) {
    h += "<p>Todos os documentos da pasta contam para o nível.</p>";
    return;
  }
  h += "<table id=\"naoContam\">" +
       Cabecalho({{"Produto", false}, {"Ficheiro", false}, {"Porque não conta", false}}) +
       "<tbody>" + linhas + "</tbody></table>";
}

// Each open point is shown with its state, and with the detail below it when there is one. With no
// points the section says so in words instead of vanishing, so the signer doesn't have to wonder
// whether it was left out.
void Pontos(std::string& h, const AvaliacaoCalculada& a) {
  h += "<h2>7. Pontos em aberto e como ficaram</h2>";
  if (a.PontosEmAberto.empty()) {
    h += "<p>Sem pontos em aberto: todos os documentos foram lidos e nenhuma escolha ativa ficou "
         "por confirmar.</p>";
    return;
  }
  h += "<table id=\"pontos\" class=\"fixa\"><colgroup><col style=\"width:68%\"><col "
       "style=\"width:32%\"></colgroup>" +
       Cabecalho({{"Ponto", false}, {"Como ficou", false}}) + "<tbody>";
  for (const PontoEmAberto& p : a.PontosEmAberto) {
    h += "<tr><td>" + E(p.Texto) + "</td><td><span class=\"resolucao\">" +
         E(TextoDaResolucao(p.Estado)) + "</span>" +
         (p.Detalhe.empty() ? "" : "<div>" + E(p.Detalhe) + "</div>") + "</td></tr>";
  }
  h += "</tbody></table>";
}

void Obrigacoes(std::string& h, const AvaliacaoCalculada& a) {
  // As obrigações de um nível que não é um veredicto são só as desse mínimo.
  h += a.Incompleta ? "<h2>8. Obrigações do operador com o nível conhecido (avaliação "
                      "incompleta)</h2>"
                    : "<h2>8. Obrigações do operador</h2>";
  // Points at the group whose list is open, null before the first one. It refers to strings inside
  // a.Obrigacoes, which doesn't change during the loop.
  const std::string* grupo = nullptr;
  for (const classify::Obrigacao& o : a.Obrigacoes) {
    // A new title starts whenever the group differs from that of the previous obligation, so
    // obligations of one group must be adjacent. The groups A, A, B give two lists; A, B, A would
    // give three, with the title A twice.
    if (!grupo || *grupo != o.Grupo) {
      // Closes the previous list before opening the next; for the first group there is none to
      // close.
      h += std::string(grupo ? "</ul>" : "") + "<p><b>" + E(o.Grupo) + "</b></p><ul>";
      grupo = &o.Grupo;
    }
    h += "<li>" + E(o.Texto) + "</li>";
  }
  // The last list is still open after the loop, unless there were no obligations at all.
  if (grupo) {
    h += "</ul>";
  }
  const std::vector<std::string> notas = Notas(a);
  // The notes are the last numbered section, so leaving out the heading when there are none makes
  // no gap in the numbering.
  if (!notas.empty()) {
    h += "<h2>9. Notas do cálculo</h2><ul>";
    for (const std::string& n : notas) {
      h += "<li>" + E(n) + "</li>";
    }
    h += "</ul>";
  }
}

void Assinaturas(std::string& h, const DadosRelatorio& d) {
  // Only the name can come filled in; function, date and signature are left as ruled lines for
  // handwriting. An empty name leaves its line blank too.
  auto bloco = [&](std::string_view titulo, const std::string& nome) {
    h += "<div class=\"assinatura\"><b>" + std::string(titulo) + "</b><div>Nome: " + E(nome) +
         "</div><div>Função:</div><div>Data:</div><div>Assinatura:</div></div>";
  };
  h += "<h2>Linhas para assinar</h2><div class=\"assinaturas bloco\" id=\"assinaturas\">";
  bloco("Elaborado por", d.Estabelecimento.Contacto);
  bloco("Verificado pelo operador", "");
  h += "</div>";
}

// Words the reference according to what the base knows. No date gives an empty string, which makes
// BlocoIdentificacao leave out the row. With a date and a record it names the registered
// evaluation; with a date alone it names a calculation not yet registered, adding the last
// registered one when there is such a date. The text is plain and is escaped by the caller.
std::string Referencia(const modelos::AvaliacaoDeBase& base) {
  if (base.Data.empty()) {
    return "";
  }
  if (!base.Registo.empty()) {
    return "a avaliação registada em " + DataISOPorExtenso(base.Data) + " (" + base.Registo + ")";
  }
  std::string r = "o cálculo de " + DataISOPorExtenso(base.Data) + ", ainda não registado";
  if (!base.UltimoRegisto.empty()) {
    r += " (difere da avaliação registada em " + DataISOPorExtenso(base.UltimoRegisto) + ")";
  }
  return r;
}

}  // namespace

// The establishment's name goes only into the title element, which browsers usually offer as the
// file name when saving as PDF; the visible heading stays fixed, since section 1 already has the
// name.
std::string RelatorioHTML(const AvaliacaoCalculada& a, const DadosRelatorio& d) {
  std::string titulo = "Relatório da avaliação de abrangência";
  if (!d.Estabelecimento.Nome.empty()) {
    titulo += " — " + d.Estabelecimento.Nome;
  }
  std::string h = "<!DOCTYPE html>\n<html lang=\"pt-PT\"><head><meta charset=\"utf-8\"><title>" +
                  E(titulo) + "</title><style>" + std::string(kEstilos) + "</style></head><body>";
  h += "<div class=\"ecra\">Para imprimir ou guardar em PDF, use «Imprimir» do browser (Ctrl+P) "
       "e escolha o papel A4. Esta indicação não sai impressa.</div>";
  h += "<h1>Relatório da avaliação de abrangência</h1><p class=\"subtitulo\">Decreto-Lei n.º "
       "150/2015 (Seveso III) — prevenção de acidentes graves que envolvem substâncias "
       "perigosas</p>";
  BlocoIdentificacao(h, a, d);
  Resultado(h, a);
  ProdutosQueContam(h, a);
  Agregados(h, a);
  Somas(h, a);
  ProdutosQueNaoContam(h, a);
  Pontos(h, a);
  Obrigacoes(h, a);
  Assinaturas(h, d);
  h += "<p class=\"rodape\">Relatório feito pelo KALDRO " + E(d.Versao) +
       ", ferramenta de apoio à decisão: confirme os resultados com as FDS originais e o "
       "diploma. Não substitui a avaliação da APA, I.P.</p></body></html>\n";
  return h;
}

// Fails only when SessaoParaGerar does, and passes that error on unchanged.
std::expected<std::string, Erro> GerarRelatorio(const std::string& pasta, std::string_view versao) {
  auto produtos = SessaoParaGerar(pasta, "o relatório");
  if (!produtos) {
    return std::unexpected(produtos.error());
  }
  // This one evaluation feeds both the reference and the page, so the report can't cite a base
  // that was worked out from different products.
  const AvaliacaoCalculada avaliacao = Avaliar(*produtos);
  DadosRelatorio dados;
  dados.Estabelecimento = CarregarEstabelecimento(pasta);
  dados.Data = DataPorExtenso(plataforma::HoraLocal(std::time(nullptr)));
  dados.Referencia = Referencia(BaseDaComunicacao(pasta, avaliacao));
  dados.Versao = std::string(versao);
  return RelatorioHTML(avaliacao, dados);
}

}  // namespace kaldro::avaliacao
