// A folha «Alterações» do inventário exportado aberta por um leitor real: o
// serviço regista um cálculo, exporta outro, e o LibreOffice lê a folha com o
// registo, o nível, as somas como números e as alterações marcadas primeiro.
// Precisa do soffice instalado (scripts/install-deps.sh).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "apoio/csv.h"
#include "apoio/pasta_temporaria.h"
#include "avaliacao/produto.h"
#include "comum/json.h"
#include "comum/numeros.h"
#include "plataforma/ficheiros.h"
#include "plataforma/processo.h"
#include "web/servidor_em_processo.h"

namespace kaldro::web {
namespace {

namespace fs = std::filesystem;
using avaliacao::PedidoCalculo;

// Runs a whole assessment over HTTP and reads the exported files back through LibreOffice, so the
// checks rest on what another program sees in them. Each test calculates, registers that result
// with a note, and exports a changed set of products, in that order, because the export is
// compared with the registered assessment. The workbook becomes one CSV per sheet, of which the
// changes sheet is parsed; the second test also turns the Word letter into text. This helper
// builds the Seveso products both tests send, each with one active category and its lower and
// upper thresholds in tonnes.
avaliacao::Produto Produto(std::string nome, std::string codigo, double qinf, double qsup,
                           double t) {
  avaliacao::Produto p;
  p.Extracao.Ficheiro = nome + ".pdf";
  p.Extracao.TipoDocumento = fds::TipoDeDocumento::kFDS;
  p.Extracao.NomeComercial = nome;
  p.Classificacao.EhSeveso = true;
  p.Classificacao.Atribuicoes = {{.Codigo = codigo, .QInf = qinf, .QSup = qsup, .Ativa = true}};
  p.Incluir = true;
  p.Quantidade = t;
  p.Unidade = "ton";
  return p;
}

TEST(AlteracoesNoLibreOffice, FolhaLidaComoFoiEscrita) {
  // Declared before the server, so the folder is destroyed after it and outlives all the requests
  // that use it.
  teste::PastaTemporaria tmp;
  const std::string pasta = tmp.caminho().string();
  ServidorTeste servidor;
  auto cliente = servidor.Cliente();
  // Uses EXPECT because the ASSERT macros need a function returning void. On failure it hands back
  // a null or undecoded answer as an empty Json, and the checks further down fail in turn.
  auto enviar = [&](const std::string& rota, const Json& corpo) {
    auto r = cliente.Post(rota, corpo.dump(), "application/json");
    EXPECT_TRUE(r && r->status == 200) << (r ? r->body : "sem resposta");
    return r ? DescodificarJSON(r->body).value_or(Json()) : Json();
  };
  // Has to come before the registration: /api/registar receives only the folder and the note, and
  // takes the products from the last calculation saved there.
  enviar("/api/calcular",
         PedidoCalculo{.Pasta = pasta, .Produtos = {Produto("Acetona", "P5c", 5000, 50000, 1200)}});
  const Json registo = enviar("/api/registar", {{"pasta", pasta}, {"nota", "comunicada à APA"}});
  // Mais acetona e um produto novo, tóxico, que atinge sozinho o limiar inferior.
  const Json exportado = enviar(
      "/api/exportar", PedidoCalculo{.Pasta = pasta,
                                     .Produtos = {Produto("Acetona", "P5c", 5000, 50000, 1500),
                                                  Produto("Cloro", "H2", 50, 200, 60)}});
  // Stops here if the answer names no workbook, since its path is handed to soffice below.
  ASSERT_TRUE(exportado.contains("excel")) << exportado.dump();

  const fs::path csv = tmp.caminho() / "csv";
  // The profile lives in the temporary folder so that the run neither touches the user's own
  // profile nor collides with a LibreOffice already open on it. The final -1 of the CSV filter
  // writes every sheet to a file of its own, with the sheet name appended, hence the name read
  // below.
  auto r = plataforma::Executar(
      {"soffice", "-env:UserInstallation=file://" + (tmp.caminho() / "perfil").string(),
       "--headless", "--convert-to",
       "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1", "--outdir",
       csv.string(), exportado["excel"].get<std::string>()},
      {.prazo = std::chrono::minutes(5)});
  ASSERT_TRUE(r.has_value()) << r.error().mensagem;
  ASSERT_EQ(r->codigo, 0) << r->erros;
  auto texto = plataforma::LerFicheiro(csv / "Inventario_Seveso-Alterações.csv");
  ASSERT_TRUE(texto) << texto.error().mensagem;
  const teste::Tabela t = teste::LerCSV(*texto);

  // Três linhas vazias por baixo do logótipo; depois a folha como foi escrita.
  auto linha = [&](std::size_t i) { return i < t.size() ? t[i] : std::vector<std::string>{}; };
  // Positions count from zero. A row or column beyond the table gives an empty string, so a sheet
  // shorter than expected fails a comparison instead of reading out of bounds.
  auto celula = [&](std::size_t i, std::size_t j) {
    return j < linha(i).size() ? linha(i)[j] : std::string();
  };
  EXPECT_EQ(celula(3, 0), "Alterações desde a avaliação registada");
  EXPECT_EQ(celula(4, 1), "kaldro_output/historico/" + registo["avaliacao"].get<std::string>());
  EXPECT_EQ(celula(5, 1), registo["resumo"]["dataExtenso"]);
  EXPECT_EQ(celula(6, 1), "comunicada à APA");
  EXPECT_EQ(celula(9, 0) + " | " + celula(9, 1) + " | " + celula(9, 2),
            "Nível | Não abrangido | Nível inferior");
  // As somas são números, lidos como tal.
  EXPECT_EQ(celula(14, 0), "Físicos (P1–P8)");
  // Column 1 is the registered assessment and column 2 the exported one: 1200 t / 5000 t = 0.24
  // and 1500 t / 5000 t = 0.3.
  EXPECT_EQ(LerDouble(celula(14, 1)), 0.24);
  EXPECT_EQ(LerDouble(celula(14, 2)), 0.3);
  EXPECT_EQ(celula(13, 0), "Saúde (H1–H3)");
  // Chlorine alone: 60 t / 50 t = 1.2, which passes 1 and moves the establishment to the lower
  // tier.
  EXPECT_EQ(LerDouble(celula(13, 2)), 1.2);

  std::vector<std::string> alteracoes;
  // The list starts under the header row 18 and ends at the first row with an empty first column,
  // or at the end of the table. Column 0 says whether the change may call for a new communication
  // and column 2 holds its text.
  for (std::size_t i = 19; i < t.size() && !celula(i, 0).empty(); ++i) {
    alteracoes.push_back(celula(i, 0) + " | " + celula(i, 2));
  }
  EXPECT_EQ(celula(18, 0), "Pode pedir nova comunicação");
  // Order is part of the check: the "Sim" rows come before the "Não" rows. Chlorine crosses the
  // lower threshold (60 t against 50 t) but not the upper one (60 / 200 = 0.300), so that sum is
  // listed as "Não", as is acetone, whose +25 % leaves its group at 0.300.
  EXPECT_EQ(alteracoes,
            (std::vector<std::string>{
                "Sim | O nível passou de «Não abrangido» para «Nível inferior».",
                "Sim | Σ q/Q do grupo Saúde (H1–H3), limiar inferior: 0,000 → 1,200 (atinge "
                "agora 1).",
                "Sim | «Cloro» (Cloro.pdf) atinge agora o limiar inferior: 60 t para um limiar de "
                "50 t.",
                "Sim | Categoria nova no estabelecimento: H2 (Toxicidade aguda, categoria 2 (todas "
                "as vias) ou categoria 3 (via inalatória; ver nota 7)), de «Cloro» (Cloro.pdf).",
                "Não | Σ q/Q do grupo Saúde (H1–H3), limiar superior: 0,000 → 0,300.",
                "Não | Σ q/Q do grupo Físicos (P1–P8), limiar inferior: 0,240 → 0,300.",
                "Não | Σ q/Q do grupo Físicos (P1–P8), limiar superior: 0,024 → 0,030.",
                "Não | «Cloro» (Cloro.pdf): 60 t, categorias H2.",
                "Não | «Acetona» (Acetona.pdf): 1\u00A0200 t → 1\u00A0500 t (+25 %)."}));
}

// Uma ficha revista pelo fornecedor (outra frase H, outra categoria) entre o
// registo e a exportação: a folha «Alterações» e a comunicação, abertas pelo
// LibreOffice, nomeiam-na com as duas revisões e o que mudou.
TEST(AlteracoesNoLibreOffice, FichaRevistaNaFolhaENaComunicacao) {
  teste::PastaTemporaria tmp;
  const std::string pasta = tmp.caminho().string();
  ServidorTeste servidor;
  auto cliente = servidor.Cliente();
  auto enviar = [&](const std::string& rota, const Json& corpo) {
    auto r = cliente.Post(rota, corpo.dump(), "application/json");
    EXPECT_TRUE(r && r->status == 200) << (r ? r->body : "sem resposta");
    return r ? DescodificarJSON(r->body).value_or(Json()) : Json();
  };
  avaliacao::Produto antes = Produto("Diluente Alfa", "P5c", 5000, 50000, 120);
  antes.Extracao.FrasesH = {"H226"};
  antes.Extracao.DataRevisao = "2022-03-01";
  antes.Extracao.Fornecedor = "Tintas Invento, Lda.";
  // Copied from antes so that the two versions differ only in the fields set below; the file name,
  // trade name, supplier and quantity stay the same.
  avaliacao::Produto depois = antes;
  depois.Extracao.FrasesH = {"H225"};
  depois.Extracao.DataRevisao = "2025-05-05";
  // The quantity stays at 120 t and only the thresholds move: 120 / 5000 = 0.024 was below the
  // lower tier, while 120 / 50 = 2.4 is above it and 120 / 200 = 0.6 is still under the upper one.
  depois.Classificacao.Atribuicoes = {{.Codigo = "P5b", .QInf = 50, .QSup = 200, .Ativa = true}};
  enviar("/api/calcular", PedidoCalculo{.Pasta = pasta, .Produtos = {antes}});
  enviar("/api/registar", {{"pasta", pasta}, {"nota", "comunicada à APA"}});
  const Json exportado =
      enviar("/api/exportar", PedidoCalculo{.Pasta = pasta, .Produtos = {depois}});
  ASSERT_TRUE(exportado.contains("excel")) << exportado.dump();
  // Must follow the export: the request carries only the document type and the folder, so the
  // letter is built from the state the export left there.
  auto modelo =
      cliente.Get("/api/modelo", httplib::Params{{"tipo", "comunicacao"}, {"pasta", pasta}},
                  httplib::Headers{});
  ASSERT_TRUE(modelo && modelo->status == 200) << (modelo ? modelo->body : "sem resposta");
  const fs::path docx = tmp.caminho() / "Comunicacao.docx";
  ASSERT_TRUE(plataforma::EscreverFicheiroAtomico(docx, modelo->body).has_value());

  const fs::path saida = tmp.caminho() / "lido";
  const std::string perfil = "-env:UserInstallation=file://" + (tmp.caminho() / "perfil").string();
  // The two conversions run one after the other, sharing a profile and an output folder. The first
  // pair spells out its type because the second is a bare braced list, from which the compiler
  // could not deduce one.
  for (const auto& [filtro, ficheiro] :
       {std::pair<std::string, std::string>{
            "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1",
            exportado["excel"].get<std::string>()},
        {"txt:Text (encoded):UTF8", docx.string()}}) {
    auto r = plataforma::Executar({"soffice", perfil, "--headless", "--convert-to", filtro,
                                   "--outdir", saida.string(), ficheiro},
                                  {.prazo = std::chrono::minutes(5)});
    ASSERT_TRUE(r.has_value()) << r.error().mensagem;
    ASSERT_EQ(r->codigo, 0) << r->erros;
  }
  // One expected sentence for both documents, so the sheet and the letter have to describe the
  // revision in the same words.
  const std::string nomeada =
      "Ficha revista: «Diluente Alfa» (Diluente Alfa.pdf), revisão de 1 de março de 2022 para 5 "
      "de maio de 2025. Mudou: frases H: acrescentadas H225; retiradas H226; categorias: P5c → "
      "P5b. O que a revisão muda nas contas: O nível passou de «Não abrangido» para «Nível "
      "inferior».";

  auto folha = plataforma::LerFicheiro(saida / "Inventario_Seveso-Alterações.csv");
  ASSERT_TRUE(folha) << folha.error().mensagem;
  std::vector<std::string> revistas;
  for (const std::vector<std::string>& linha : teste::LerCSV(*folha)) {
    // The size check comes first because columns 1 and 2 are read, and blank or short rows occur
    // in the sheet.
    if (linha.size() > 2 && linha[1] == "Ficha revista") {
      // Cut to the length of the expected sentence: the cell may go on after it, but it has to
      // begin with exactly this text.
      revistas.push_back(linha[0] + " | " + linha[2].substr(0, nomeada.size()));
    }
  }
  EXPECT_EQ(revistas, std::vector<std::string>{"Sim | " + nomeada});

  auto carta = plataforma::LerFicheiro(saida / "Comunicacao.txt");
  ASSERT_TRUE(carta) << carta.error().mensagem;
  const std::size_t titulo =
      carta->find("Fichas de dados de segurança revistas desde a avaliação registada:");
  // Fatal, because the next search starts at this position. Starting there also demands that the
  // sentence come after the heading and not merely somewhere in the letter.
  ASSERT_NE(titulo, std::string::npos) << *carta;
  EXPECT_NE(carta->find(nomeada, titulo), std::string::npos) << *carta;
}

}  // namespace
}  // namespace kaldro::web
