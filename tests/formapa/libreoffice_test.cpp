// O teste decisivo do formulário: o LibreOffice recalcula as fórmulas do livro
// preenchido e os valores que calcula têm de ser os que a emulação guardou,
// célula a célula. Os valores guardados são retirados antes de o LibreOffice
// abrir o livro e o perfil privado manda recalcular sempre ao carregar, para que
// o que se lê de volta seja mesmo calculado por ele.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <re2/re2.h>

#include <gtest/gtest.h>

#include "apoio/pasta_temporaria.h"
#include "formapa/celulas.h"
#include "formapa/preencher.h"
#include "plataforma/ficheiros.h"
#include "plataforma/processo.h"

namespace kaldro::formapa {
namespace {

namespace fs = std::filesystem;

// The name comes first here because it is looked up again in the recalculated sheet and in the
// printed pages. State, storage and classification are fixed text that the tests do not look at.
Linha Produto(std::string nome, double q, std::string h, std::string p = "", std::string e = "",
              std::string o = "", std::string parte2 = "") {
  Linha l;
  l.Produto = std::move(nome);
  l.EstadoFisico = "Líquido";
  l.Armazenagem = "Armazém";
  l.QuantidadeTon = q;
  l.Classificacao = "classificação de teste";
  l.SecH = std::move(h);
  l.SecP = std::move(p);
  l.SecE = std::move(e);
  l.SecO = std::move(o);
  l.Parte2Numero = std::move(parte2);
  return l;
}

// nome is also the file name of the book, both when written and when read back from the output
// folder, so it must be unique within the list.
struct Livro {
  const char* nome;
  std::vector<Linha> linhas;
  std::string observacao = {};
};

// The print test searches for the opening words of this text on the first inventory page; change
// both together.
constexpr const char* kObservacao =
    "⚠ Nota do KALDRO — Avaliação incompleta: 1 produto Seveso sem quantidade (sem quantidade: "
    "Sem quantidade). Com o que é conhecido, o nível seria «Nível inferior».";

// The order matters: the recalculation test checks books 1, 2 and 3 by index, and the print test
// takes the lines of book 0. In that book the first and last products also serve to recognise
// pages.
std::vector<Livro> Livros() {
  LinhaPrograma sem_fracoes;  // produto excluído pela regra dos 2 % no serviço
  sem_fracoes.QInfGrupo = {{"H", 5}};
  sem_fracoes.QSupGrupo = {{"H", 20}};
  sem_fracoes.QInfAplicavel = 5;
  sem_fracoes.QSupAplicavel = 20;
  // For H1, with thresholds of 5 and 20 t, 0.05 t is 1 % of the lower one. The form still
  // calculates that ratio while the service has none, so this line also brings differences into
  // the filled book.
  Linha excluido = Produto("Excluído pelos 2 %", 0.05, "H1");
  excluido.Programa = sem_fracoes;
  // In «superior», 300 t of H2 passes the upper threshold of 200 on its own, while 4999.9 t of P5c
  // stays just below its lower threshold of 5000.
  return {
      {"misto",
       {
           Produto("Ácido H2", 100, "H2"),
           Produto("Solvente A", 3000, "", "P5c"),
           Produto("Solvente B", 2500, "", "P5c"),
           Produto("Metanol", 100, "H3", "P5c", "", "", "22"),
           Produto("Gasóleo", 1000, "", "", "", "", "34c"),
           Produto("Só O", 150, "", "", "", "O1"),
           excluido,
           Produto("Sem quantidade", 0, "", "", "E2"),
           Produto("Código desconhecido", 10, "", "P9"),
           Produto("Gasolina", 30, "", "P5c", "E2", "", "34A"),
           Produto("A & <B> \"c\"", 1e-5, "H3"),
           Produto("Grande", 1.5e6, "", "", "E1"),
       }},
      {"h2", {Produto("Ácido H2", 100, "H2")}, kObservacao},
      {"adicao", {Produto("Solvente A", 3000, "", "P5c"), Produto("Solvente B", 2500, "", "P5c")}},
      {"superior", {Produto("Tóxico", 300, "H2"), Produto("Inflamável", 4999.9, "", "P5c")}},
  };
}

// Tira os valores guardados das células de fórmula.
std::string SemCaches(std::string folha) {
  // The first group is lazy so that a trailing t attribute falls outside it and is dropped
  // together with the value; a greedy one would swallow it and keep the old type. Only cells with
  // a plain <f> followed by a value match. The "re" delimiter is needed because the pattern itself
  // contains a closing parenthesis followed by a quote.
  static const RE2 kCache(
      R"re((<c r="[A-Z]+\d+"[^>]*?)(?: t="(?:str|b)")?>(<f>[^<]*</f>)<v[^>]*>[^<]*</v></c>)re");
  RE2::GlobalReplace(&folha, kCache, R"(\1>\2</c>)");
  return folha;
}

// Both texts must be numbers from start to end, otherwise the answer is false and only exact
// equality can make the cells match. The empty check is needed because strtod stops at once on "",
// at the final zero, and would pass it as 0. The tolerance is 1e-9 absolute up to 1 and relative
// above it, so 1.1 and 1.1000000000000001 are equal.
bool IguaisNumericamente(const std::string& a, const std::string& b) {
  char* fim_a = nullptr;
  char* fim_b = nullptr;
  const double x = std::strtod(a.c_str(), &fim_a);
  const double y = std::strtod(b.c_str(), &fim_b);
  if (a.empty() || b.empty() || *fim_a != '\0' || *fim_b != '\0') {
    return false;
  }
  return std::abs(x - y) <= 1e-9 * std::max({1.0, std::abs(x), std::abs(y)});
}

std::vector<std::string> CelulasDeFormula(std::size_t n_linhas) {
  std::vector<std::string> refs = {"E12", "E16", "E17", "E18", "F16", "F17", "F18"};
  const char* colunas[] = {"L", "M", "N", "O", "P", "Q", "R", "S",
                           "T", "U", "V", "W", "X", "Y", "Z", "AA"};
  // At least two rows are covered, because the template's row 23 brings an example whose formulas
  // have to be recalculated even with one product. One product gives rows 22 and 23, so 7 + 2 × 16
  // = 39 references; twelve give rows 22 to 33 and 199.
  const std::size_t ultima = 22 + std::max<std::size_t>(n_linhas, 2) - 1;
  for (std::size_t r = 22; r <= ultima; ++r) {
    for (const char* c : colunas) {
      refs.push_back(c + std::to_string(r));
    }
  }
  return refs;
}

// These are the Backoffice cells that the emulation returns in cachesBackoffice. The list is kept
// by hand, so a formula added there is only checked against LibreOffice once it is added here too.
const std::vector<std::string> kCelulasBackoffice = {"T6",  "T7",  "U7",  "X7",  "T8",  "U8",
                                                     "T11", "T12", "T13", "T15", "X11", "X12",
                                                     "X13", "Y11", "Y12", "Y13"};

TEST(FormularioNoLibreOffice, RecalculaOsMesmosValores) {
  auto soffice = plataforma::ProcurarNoPath("soffice");
  // A missing soffice fails the test instead of skipping it, so the comparison cannot drop out
  // unnoticed.
  ASSERT_TRUE(soffice) << "soffice (libreoffice-calc) não está instalado";
  teste::PastaTemporaria temporaria;
  const fs::path& pasta = temporaria.caminho();

  // Perfil privado que recalcula sempre os livros OOXML ao carregar.
  fs::create_directories(pasta / "perfil" / "user");
  ASSERT_TRUE(
      plataforma::EscreverFicheiroAtomico(pasta / "perfil" / "user" / "registrymodifications.xcu",
                                          R"(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="OOXMLRecalcMode" oor:op="fuse"><value>0</value></prop></item>
</oor:items>
)"));

  const std::vector<Livro> livros = Livros();
  std::vector<Pacote> preenchidos;
  // One soffice run converts all the books, since each start is slow; the input files are appended
  // after the options. UserInstallation takes a file URL, not a path, and keeps the run apart from
  // the user's own profile and from any LibreOffice already open.
  std::vector<std::string> argv = {soffice->string(),
                                   "-env:UserInstallation=file://" + (pasta / "perfil").string(),
                                   "--headless",
                                   "--convert-to",
                                   "xlsx",
                                   "--outdir",
                                   (pasta / "lo").string()};
  for (const Livro& livro : livros) {
    std::string bytes;
    // The summary says «Não abrangido» while h2, for one, comes out as «nível inferior». The
    // comparison with the service therefore finds differences, and the books are recalculated with
    // their highlights in place.
    auto r = Preencher(bytes, livro.linhas, ResumoPrograma{"Não abrangido", {}, {}}, {},
                       livro.observacao);
    ASSERT_TRUE(r) << livro.nome << ": " << r.error().mensagem;
    auto pacote = PacoteAberto::Abrir(std::as_bytes(std::span(bytes.data(), bytes.size())));
    ASSERT_TRUE(pacote);
    // This copy has to be taken before the values are stripped: it is the side that holds the
    // emulated values in the comparison further down.
    preenchidos.push_back(pacote->Conteudos());
    std::set<std::string> alteradas;
    // sheet2 is the inventory and sheet4 the Backoffice, the two sheets whose formula cells are
    // compared.
    for (const char* parte : {"xl/worksheets/sheet2.xml", "xl/worksheets/sheet4.xml"}) {
      std::string& xml = pacote->Conteudos()[parte];
      const std::string sem = SemCaches(xml);
      // If the pattern matched nothing, LibreOffice would receive our own values and the
      // comparison could pass without proving anything. A sheet that did not get shorter stops the
      // test here.
      ASSERT_LT(sem.size(), xml.size());
      xml = sem;
      alteradas.insert(parte);
    }
    std::string sem_caches;
    // The changed parts are passed by name, so a sheet stripped above but left out of the set
    // would not be announced as changed.
    ASSERT_TRUE(pacote->Escrever(alteradas, sem_caches));
    const fs::path ficheiro = pasta / (std::string(livro.nome) + ".xlsx");
    ASSERT_TRUE(plataforma::EscreverFicheiroAtomico(ficheiro, sem_caches));
    argv.push_back(ficheiro.string());
  }

  auto corrida = plataforma::Executar(argv, {.prazo = std::chrono::minutes(5)});
  ASSERT_TRUE(corrida) << corrida.error().mensagem;
  ASSERT_EQ(corrida->codigo, 0) << corrida->erros;

  for (std::size_t k = 0; k < livros.size(); ++k) {
    const Livro& livro = livros[k];
    SCOPED_TRACE(livro.nome);
    auto bytes = plataforma::LerFicheiro(pasta / "lo" / (std::string(livro.nome) + ".xlsx"));
    // A book that was not converted shows up here as a missing file even when soffice ended with
    // 0, so the output of the run goes into the message.
    ASSERT_TRUE(bytes) << bytes.error().mensagem << "\n" << corrida->saida << corrida->erros;
    const Pacote calculado = AbrirLivro(*bytes);
    const auto nosso_inv = CelulasDaFolha(preenchidos[k], "III. Inventário");
    const auto nosso_bo = CelulasDaFolha(preenchidos[k], "Backoffice");
    const auto lo_inv = CelulasDaFolha(calculado, "III. Inventário");
    const auto lo_bo = CelulasDaFolha(calculado, "Backoffice");

    // A observação fica onde foi escrita e não mexe em nenhuma fórmula (as
    // comparações abaixo são as de todos os livros).
    if (!livro.observacao.empty()) {
      EXPECT_EQ(lo_inv.at("B" + std::to_string(kLinhaObservacao)), livro.observacao);
    } else {
      // Without an observation the cell must be absent, not just empty.
      EXPECT_FALSE(lo_inv.contains("B" + std::to_string(kLinhaObservacao)));
    }
    // Os produtos entraram na folha.
    for (std::size_t i = 0; i < livro.linhas.size(); ++i) {
      const std::string ref = "B" + std::to_string(22 + i);
      ASSERT_TRUE(lo_inv.contains(ref)) << ref;
      EXPECT_EQ(lo_inv.at(ref), livro.linhas[i].Produto);
    }
    int comparadas = 0;
    // An ASSERT inside the lambda leaves only the lambda, so the remaining cells are still
    // compared. The counter goes up only when both sides have the cell.
    auto comparar = [&](const auto& nosso, const auto& lo, const std::string& ref) {
      SCOPED_TRACE(ref);
      ASSERT_TRUE(nosso.contains(ref));
      ASSERT_TRUE(lo.contains(ref));
      const std::string& a = nosso.at(ref);
      const std::string& b = lo.at(ref);
      // Text such as «nível inferior» has to be identical. Numbers may differ in their last
      // digits, because each side writes them in its own way.
      EXPECT_TRUE(a == b || IguaisNumericamente(a, b)) << "nosso " << a << ", LibreOffice " << b;
      ++comparadas;
    };
    for (const std::string& ref : CelulasDeFormula(livro.linhas.size())) {
      comparar(nosso_inv, lo_inv, ref);
    }
    for (const std::string& ref : kCelulasBackoffice) {
      comparar(nosso_bo, lo_bo, ref);
    }
    // Confirms that no cell was left out, for instance by an early return from the lambda.
    EXPECT_EQ(comparadas, static_cast<int>(CelulasDeFormula(livro.linhas.size()).size() +
                                           kCelulasBackoffice.size()));
  }
  // Cada livro tem o seu enquadramento.
  EXPECT_EQ(CelulasDaFolha(preenchidos[1], "III. Inventário").at("E12"), "nível inferior");
  EXPECT_EQ(CelulasDaFolha(preenchidos[2], "III. Inventário").at("E17"), "1.1");
  EXPECT_EQ(CelulasDaFolha(preenchidos[3], "III. Inventário").at("E12"), "nível superior");
}

// Impresso, o formulário preenchido dá as páginas das linhas preenchidas (o
// template formata 1 100 linhas e dava 178 páginas), e cada página do
// inventário traz a linha dos títulos e a coluna dos produtos.
TEST(FormularioNoLibreOffice, ImprimeSoAsLinhasPreenchidas) {
  auto soffice = plataforma::ProcurarNoPath("soffice");
  ASSERT_TRUE(soffice) << "soffice (libreoffice-calc) não está instalado";
  teste::PastaTemporaria temporaria;
  const fs::path& pasta = temporaria.caminho();
  // Livros() returns a temporary, so the lines are copied and not bound by reference to something
  // that is gone at the end of the statement.
  const std::vector<Linha> linhas = Livros()[0].linhas;
  std::string bytes;
  ASSERT_TRUE(Preencher(bytes, linhas, std::nullopt, {}, kObservacao));
  ASSERT_TRUE(plataforma::EscreverFicheiroAtomico(pasta / "formulario.xlsx", bytes));
  // The profile folder does not exist yet and soffice creates it. No recalculation setting is
  // written here, since this test looks at the page layout and not at the origin of the values.
  auto corrida = plataforma::Executar(
      {soffice->string(), "-env:UserInstallation=file://" + (pasta / "perfil").string(),
       "--headless", "--convert-to", "pdf", "--outdir", (pasta / "pdf").string(),
       (pasta / "formulario.xlsx").string()},
      {.prazo = std::chrono::minutes(5)});
  ASSERT_TRUE(corrida) << corrida.error().mensagem;
  ASSERT_EQ(corrida->codigo, 0) << corrida->erros;
  // The -layout option keeps the columns side by side as on paper, and the final "-" sends the
  // text to standard output.
  auto texto = plataforma::Executar(
      {"pdftotext", "-layout", (pasta / "pdf" / "formulario.pdf").string(), "-"},
      {.prazo = std::chrono::minutes(1)});
  ASSERT_TRUE(texto && texto->codigo == 0);
  std::vector<std::string> paginas;
  // pdftotext ends each page with a form feed, so "a\fb\f" gives the two pages "a" and "b". Text
  // after the last form feed would not count as a page.
  for (std::size_t inicio = 0, fim; (fim = texto->saida.find('\f', inicio)) != std::string::npos;
       inicio = fim + 1) {
    paginas.push_back(texto->saida.substr(inicio, fim - inicio));
  }
  // The limit is for the whole workbook, because the conversion prints the other sheets too.
  EXPECT_LE(paginas.size(), 8u);
  int do_inventario = 0;
  for (const std::string& pagina : paginas) {
    // A page belongs to the inventory if it has the first product's name. The product column
    // repeats on each of its pages, so the pages with the columns further right are recognised as
    // well.
    if (pagina.find(linhas.front().Produto) == std::string::npos) {
      continue;
    }
    // A observação é impressa com o cabeçalho da folha, na primeira página.
    if (do_inventario == 0) {
      EXPECT_NE(pagina.find("Nota do KALDRO — Avaliação incompleta"), std::string::npos) << pagina;
    }
    ++do_inventario;
    EXPECT_NE(pagina.find("Identificação"), std::string::npos) << pagina;
    // First and last product on the same page means that all the filled rows fit in one page's
    // height, and the sheet is split only by columns.
    EXPECT_NE(pagina.find(linhas.back().Produto), std::string::npos) << pagina;
  }
  // With a single inventory page the checks in the loop would say nothing about titles being
  // repeated, so at least two are required.
  EXPECT_GE(do_inventario, 2) << "as colunas seguintes numa página à parte";
}

}  // namespace
}  // namespace kaldro::formapa
