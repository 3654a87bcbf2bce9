// Prova com um leitor real: as FDS de exemplo passam pela análise e pela
// exportação do serviço, e o LibreOffice abre o livro produzido. Cada folha
// convertida em CSV tem de trazer as células que as folhas construídas pelo
// serviço mandam escrever; a conversão em ODS mostra o logótipo e o filtro.
// Precisa do soffice e do pdftotext instalados (scripts/install-deps.sh).
#include <gtest/gtest.h>
#include <re2/re2.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "apoio/csv.h"
#include "apoio/pasta_temporaria.h"
#include "apoio/xml_valido.h"
#include "avaliacao/avaliacao_calculada.h"
#include "avaliacao/inventario.h"
#include "avaliacao/itens.h"
#include "avaliacao/produto.h"
#include "comum/json.h"
#include "comum/numeros.h"
#include "comum/zip.h"
#include "plataforma/ficheiros.h"
#include "plataforma/processo.h"
#include "web/servidor_em_processo.h"

namespace kaldro::web {
namespace {

namespace fs = std::filesystem;
using teste::LerCSV;
using teste::Tabela;
using xlsxw::Folha;
using xlsxw::LinhaFolha;
using xlsxw::NomeColuna;

std::string Celula(const Tabela& t, std::size_t i, std::size_t j) {
  return i < t.size() && j < t[i].size() ? t[i][j] : "";
}

// Compara o que o LibreOffice leu com o que a folha mandava escrever.
void CompararFolha(const Folha& folha, const Tabela& lida) {
  SCOPED_TRACE(folha.Nome);
  std::size_t colunas = 0;
  for (std::size_t i = 0; i < folha.Linhas.size(); ++i) {
    const LinhaFolha& linha = folha.Linhas[i];
    colunas = std::max(colunas, linha.size());
    for (std::size_t j = 0; j < linha.size(); ++j) {
      SCOPED_TRACE("linha " + std::to_string(i + 1) + ", coluna " + NomeColuna(j));
      const std::string obtido = Celula(lida, i, j);
      if (const auto* texto = std::get_if<std::string>(&linha[j])) {
        EXPECT_EQ(obtido, *texto);
      } else if (const auto* real = std::get_if<double>(&linha[j])) {
        auto lido = LerDouble(obtido);
        ASSERT_TRUE(lido) << obtido;
        EXPECT_NEAR(*lido, *real, 1e-12 * std::max(1.0, std::fabs(*real)));
      } else {
        EXPECT_EQ(obtido, "");
      }
    }
    for (std::size_t j = linha.size(); i < lida.size() && j < lida[i].size(); ++j) {
      EXPECT_EQ(lida[i][j], "") << "célula a mais na linha " << i + 1;
    }
  }
  EXPECT_EQ(lida.size(), folha.Linhas.size());
}

std::vector<std::string> ArgumentosSoffice(const fs::path& perfil, std::string_view formato,
                                           const fs::path& saida, const fs::path& livro) {
  return {"soffice",
          "-env:UserInstallation=file://" + perfil.string(),
          "--headless",
          "--convert-to",
          std::string(formato),
          "--outdir",
          saida.string(),
          livro.string()};
}

void Converter(const std::vector<std::string>& argv) {
  auto r = plataforma::Executar(argv, {.prazo = std::chrono::minutes(5)});
  ASSERT_TRUE(r.has_value()) << r.error().mensagem;
  ASSERT_FALSE(r->excedeu_prazo);
  ASSERT_EQ(r->codigo, 0) << r->erros;
}

// A saída de uma ferramenta de linha de comandos que tem de correr bem.
std::string Saida(const std::vector<std::string>& argv) {
  auto r = plataforma::Executar(argv, {.prazo = std::chrono::minutes(1)});
  EXPECT_TRUE(r && r->codigo == 0) << (r ? r->erros : r.error().mensagem);
  return r ? r->saida : "";
}

// O texto de cada página do PDF (o pdftotext separa-as com form feed).
std::vector<std::string> Paginas(const fs::path& pdf) {
  std::vector<std::string> paginas;
  const std::string texto = Saida({"pdftotext", "-layout", pdf.string(), "-"});
  std::size_t inicio = 0;
  for (std::size_t i = texto.find('\f'); i != std::string::npos; i = texto.find('\f', inicio)) {
    paginas.push_back(texto.substr(inicio, i - inicio));
    inicio = i + 1;
  }
  return paginas;
}

TEST(LivroNoLibreOffice, ExportacaoDasFDSDeExemplo) {
  teste::PastaTemporaria tmp;
  ASSERT_FALSE(tmp.caminho().empty());
  const fs::path pasta = tmp.caminho() / "fds";
  fs::create_directories(pasta);
  // As fichas com camada de texto: a cópia digitalizada só acrescentaria OCR.
  std::vector<std::string> nomes;
  for (const auto& e : fs::directory_iterator(fs::path(KALDRO_BUILD) / "exemplos")) {
    const std::string nome = e.path().filename().string();
    if (e.path().extension() == ".pdf" && nome.find("digitalizada") == std::string::npos) {
      fs::copy_file(e.path(), pasta / nome);
      nomes.push_back(nome);
    }
  }
  std::sort(nomes.begin(), nomes.end());
  ASSERT_GE(nomes.size(), 5u) << "falta o alvo exemplos";

  ServidorTeste servidor;
  auto cliente = servidor.Cliente();
  std::vector<avaliacao::Produto> produtos;
  for (const std::string& nome : nomes) {
    Json pedido = {{"pasta", pasta.string()}, {"ficheiro", nome}};
    auto res = cliente.Post("/api/analisar", pedido.dump(), "application/json");
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200) << res->body;
    auto resposta = DescodificarJSON(res->body);
    ASSERT_TRUE(resposta) << res->body;
    avaliacao::Produto p = (*resposta)["produto"].get<avaliacao::Produto>();
    // Quantidades variadas, uma em volume, para haver números em todas as colunas.
    p.Quantidade = 1234.5 * static_cast<double>(produtos.size() + 1);
    p.Unidade = produtos.size() % 2 == 0 ? "ton" : "m3";
    produtos.push_back(std::move(p));
  }
  produtos.back().Incluir = false;
  // Uma ficha dita a mesma existência que outra fica no livro, sem contar.
  std::vector<std::size_t> seveso;
  for (std::size_t i = 0; i + 1 < produtos.size(); ++i) {
    if (avaliacao::ParticipaNoCalculo(produtos[i])) {
      seveso.push_back(i);
    }
  }
  ASSERT_GE(seveso.size(), 3u) << "faltam fichas Seveso nos exemplos";
  avaliacao::Produto& mesma = produtos[seveso[2]];
  const avaliacao::Produto& contada = produtos[seveso[1]];
  mesma.MesmaExistenciaQue = contada.Extracao.Ficheiro;
  // Uma correção à leitura, pela rota da página, numa ficha Seveso que fica como era: o livro
  // mostra o valor corrigido e o lido.
  std::size_t corrigida = 0;
  while (corrigida + 1 < produtos.size() && !produtos[corrigida].Classificacao.EhSeveso) {
    ++corrigida;
  }
  ASSERT_LT(corrigida + 1, produtos.size());
  {
    Json pedido = {{"pasta", pasta.string()},
                   {"produto", produtos[corrigida]},
                   {"campos", {{"pontoInflamacao", "-12,5"}}}};
    auto res = cliente.Post("/api/corrigir", pedido.dump(), "application/json");
    ASSERT_TRUE(res && res->status == 200);
    auto resposta = DescodificarJSON(res->body);
    ASSERT_TRUE(resposta && resposta->contains("produto")) << res->body;
    produtos[corrigida] = (*resposta)["produto"].get<avaliacao::Produto>();
  }
  // A densidade de um gás, num produto em toneladas (não muda o cálculo).
  ASSERT_EQ(produtos.front().Unidade, "ton");
  produtos.front().DensidadeManual = 0.00135;
  // Um produto repartido por dois locais, um deles fora das somas pela nota 3.
  auto repartido = std::find_if(produtos.begin(), produtos.end() - 1, [](const auto& p) {
    return p.Classificacao.EhSeveso && p.Extracao.TipoDocumento == fds::TipoDeDocumento::kFDS;
  });
  ASSERT_NE(repartido, produtos.end() - 1) << "sem ficha Seveso incluída";
  repartido->Locais = {
      {"Tanque T-2", 40, "ton", "Reservatório atmosférico", false, ""},
      {"Armário <B> & C", 1, "kg", "", true, "armário corta-fogo, longe do tanque"}};

  const Identificacao estabelecimento{.Nome = "Armazém de Exemplo",
                                      .Operador = "Exemplo Químicos, S.A.",
                                      .Concelho = "Coruche",
                                      .NIPC = "503000000"};
  Json pedido = avaliacao::PedidoCalculo{
      .Pasta = pasta.string(), .Produtos = produtos, .Estabelecimento = estabelecimento};
  auto res = cliente.Post("/api/exportar", pedido.dump(), "application/json");
  ASSERT_TRUE(res);
  auto resposta = DescodificarJSON(res->body);
  ASSERT_TRUE(resposta && resposta->contains("excel")) << res->body;
  const fs::path livro = (*resposta)["excel"].get<std::string>();

  const fs::path perfil = tmp.caminho() / "perfil";
  const fs::path csv = tmp.caminho() / "csv";
  Converter(ArgumentosSoffice(
      perfil, "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1", csv,
      livro));
  Converter(ArgumentosSoffice(perfil, "ods", tmp.caminho() / "ods", livro));
  Converter(ArgumentosSoffice(perfil, "pdf", tmp.caminho() / "pdf", livro));

  auto ler = [&](const std::string& folha) {
    auto texto = plataforma::LerFicheiro(csv / ("Inventario_Seveso-" + folha + ".csv"));
    EXPECT_TRUE(texto) << texto.error().mensagem;
    return LerCSV(texto.value_or(""));
  };
  const Tabela inventario = ler("Inventário");
  const Tabela resumo = ler("Resumo");
  const Tabela documentos = ler("Documentos");
  const Tabela locais = ler("Locais");

  // A data e hora da exportação é a única coisa que não se reconstrói.
  const std::string data_hora = Celula(resumo, 4, 1);
  EXPECT_TRUE(RE2::FullMatch(data_hora, R"(\d{1,2} de [a-zç]+ de \d{4}, \d{2}:\d{2})"))
      << data_hora;

  const auto calculada = avaliacao::Avaliar(produtos);
  ASSERT_FALSE(avaliacao::ResultadoDe(calculada).Itens.empty());
  const std::string email = Definicoes{}.email_contacto;
  CompararFolha(avaliacao::ComLogoExcel(avaliacao::FolhaInventario(calculada, email)), inventario);
  CompararFolha(
      avaliacao::ComLogoExcel(avaliacao::FolhaResumo(calculada, email, data_hora, estabelecimento)),
      resumo);
  CompararFolha(avaliacao::ComLogoExcel(avaliacao::FolhaDocumentos(produtos)), documentos);
  const auto folha_locais = avaliacao::FolhaLocais(calculada);
  ASSERT_TRUE(folha_locais);
  CompararFolha(avaliacao::ComLogoExcel(*folha_locais), locais);
  // Como o LibreOffice a lê: o local excluído, com as suas toneladas e a sua razão.
  ASSERT_EQ(locais.size(), 6u);
  EXPECT_EQ(Celula(locais, 4, 1), "Tanque T-2");
  EXPECT_EQ(Celula(locais, 5, 1), "Armário <B> & C");
  EXPECT_EQ(LerDouble(Celula(locais, 5, 5)), 0.001);
  EXPECT_EQ(Celula(locais, 5, 7), "Sim");
  EXPECT_EQ(Celula(locais, 5, 8), "armário corta-fogo, longe do tanque");

  // A ficha desmarcada e a da mesma existência dizem no livro, como o LibreOffice o lê, por que
  // razão não contam.
  std::size_t coluna = 0;
  std::size_t linha_cabecalho = 0;
  for (std::size_t i = 0; i < inventario.size() && coluna == 0; ++i) {
    auto c = std::find(inventario[i].begin(), inventario[i].end(), "Conta no cálculo");
    if (c != inventario[i].end()) {
      coluna = static_cast<std::size_t>(c - inventario[i].begin());
      linha_cabecalho = i;
    }
  }
  ASSERT_GT(coluna, 0u) << "sem a coluna «Conta no cálculo»";
  const auto ficheiro =
      std::find(inventario[linha_cabecalho].begin(), inventario[linha_cabecalho].end(), "Ficheiro");
  ASSERT_NE(ficheiro, inventario[linha_cabecalho].end());
  const auto coluna_ficheiro =
      static_cast<std::size_t>(ficheiro - inventario[linha_cabecalho].begin());
  std::map<std::string, std::string> conta;
  for (std::size_t i = linha_cabecalho + 1; i < inventario.size(); ++i) {
    if (inventario[i].size() > std::max(coluna, coluna_ficheiro)) {
      conta[inventario[i][coluna_ficheiro]] = inventario[i][coluna];
    }
  }
  for (const avaliacao::Produto& p : produtos) {
    if (p.Classificacao.EhSeveso && p.Extracao.TipoDocumento != fds::TipoDeDocumento::kOutro) {
      SCOPED_TRACE(p.Extracao.Ficheiro);
      const std::string esperado = !p.Incluir     ? "Não — excluído pelo utilizador"
                                   : &p == &mesma ? "Não — mesma existência que «" +
                                                        contada.Extracao.NomeComercial + "» (" +
                                                        contada.Extracao.Ficheiro + ")"
                                                  : "Sim";
      EXPECT_EQ(conta[p.Extracao.Ficheiro], esperado);
    }
  }
  ASSERT_TRUE(produtos.back().Classificacao.EhSeveso) << "a ficha desmarcada tem de ser Seveso";

  // A coluna das correções, como o LibreOffice a lê, na linha da ficha corrigida.
  const auto correcoes = std::find(inventario[linha_cabecalho].begin(),
                                   inventario[linha_cabecalho].end(), "Correções à leitura");
  ASSERT_NE(correcoes, inventario[linha_cabecalho].end());
  const auto coluna_correcoes =
      static_cast<std::size_t>(correcoes - inventario[linha_cabecalho].begin());
  std::size_t corrigidas = 0;
  for (std::size_t i = linha_cabecalho + 1; i < inventario.size(); ++i) {
    const std::string texto = Celula(inventario, i, coluna_correcoes);
    if (!texto.empty()) {
      ++corrigidas;
      EXPECT_EQ(Celula(inventario, i, coluna_ficheiro), produtos[corrigida].Extracao.Ficheiro);
      EXPECT_TRUE(texto.starts_with("ponto de inflamação corrigido: -12,5 °C (lido: ")) << texto;
    }
  }
  EXPECT_EQ(corrigidas, 1u);

  // O LibreOffice carregou a imagem (partilhada) e o filtro automático da tabela.
  auto ods = plataforma::LerFicheiro(tmp.caminho() / "ods" / "Inventario_Seveso.ods");
  ASSERT_TRUE(ods) << ods.error().mensagem;
  auto entradas = LerZip(*ods);
  ASSERT_TRUE(entradas) << entradas.error().mensagem;
  std::string conteudo;
  int imagens = 0;
  for (const EntradaZip& e : *entradas) {
    imagens += e.nome.starts_with("Pictures/") ? 1 : 0;
    if (e.nome == "content.xml") {
      conteudo = e.conteudo;
    }
  }
  EXPECT_GE(imagens, 1);
  int molduras = 0;
  for (std::size_t i = conteudo.find("<draw:frame"); i != std::string::npos;
       i = conteudo.find("<draw:frame", i + 1)) {
    ++molduras;
  }
  // Inventário, Resumo, Documentos, Locais e Pedidos de FDS (a ficha antiga dos exemplos).
  EXPECT_EQ(molduras, 5) << "um logótipo por folha";
  const std::string fim = std::to_string(4 + produtos.size());
  const std::string filtro = "table:target-range-address=\"Documentos.A4:Documentos.G" + fim +
                             "\" table:display-filter-buttons=\"true\"";
  EXPECT_NE(conteudo.find(filtro), std::string::npos) << filtro;

  // Todas as partes do pacote são XML bem formado.
  auto pacote = plataforma::LerFicheiro(livro);
  ASSERT_TRUE(pacote);
  auto partes = LerZip(*pacote);
  ASSERT_TRUE(partes) << partes.error().mensagem;
  bool tem_estilos = false;
  for (const EntradaZip& e : *partes) {
    if (e.nome.ends_with(".xml") || e.nome.ends_with(".rels")) {
      EXPECT_EQ(teste::ErroXML(e.conteudo), std::nullopt) << e.nome;
    }
    tem_estilos = tem_estilos || e.nome == "xl/styles.xml";
  }
  EXPECT_TRUE(tem_estilos);

  // O LibreOffice leu a apresentação: negrito com fundo, realces, quebras e a
  // impressão. (Os painéis fixos não sobrevivem a uma conversão sem janela.)
  auto estilos = LerZip(*ods);
  ASSERT_TRUE(estilos);
  std::string todos;
  for (const EntradaZip& e : *estilos) {
    if (e.nome == "content.xml" || e.nome == "styles.xml" || e.nome == "settings.xml") {
      todos += e.conteudo;
    }
  }
  EXPECT_NE(todos.find(R"(fo:font-weight="bold")"), std::string::npos);
  EXPECT_NE(todos.find(R"(fo:background-color="#d9e2f3")"), std::string::npos);
  EXPECT_NE(todos.find(R"(fo:background-color="#ffc7ce")"), std::string::npos);
  EXPECT_NE(todos.find(R"(fo:wrap-option="wrap")"), std::string::npos);
  EXPECT_NE(todos.find(R"(style:print-orientation="landscape")"), std::string::npos);
  EXPECT_NE(todos.find(R"(style:scale-to-X="1")"), std::string::npos);

  // O Inventário, largo demais para uma página legível, imprime-se a uma escala
  // fixa em várias páginas de largura; as outras folhas, numa.
  EXPECT_NE(todos.find(R"(style:scale-to="60%")"), std::string::npos);

  const fs::path pdf = tmp.caminho() / "pdf" / "Inventario_Seveso.pdf";
  const std::string info = Saida({"pdfinfo", pdf.string()});
  double largura = 0, altura = 0;
  ASSERT_TRUE(RE2::PartialMatch(info, R"(Page size:\s+([\d.]+) x ([\d.]+))", &largura, &altura))
      << info;
  EXPECT_GT(largura, altura) << "paisagem";
  const std::vector<std::string> paginas = Paginas(pdf);
  ASSERT_FALSE(paginas.empty());
  auto pagina_com = [&](std::string_view a) {
    for (std::size_t k = 0; k < paginas.size(); ++k) {
      if (paginas[k].find(a) != std::string::npos) {
        return static_cast<int>(k);
      }
    }
    return -1;
  };
  // As páginas antes da do Resumo são as do Inventário.
  const int resumo_pagina = pagina_com("NÍVEL DE ENQUADRAMENTO");
  ASSERT_GE(resumo_pagina, 2) << "o Inventário numa só página de largura";
  EXPECT_LE(resumo_pagina, 4);
  // A primeira página traz o que decide o nível, com todos os títulos inteiros;
  // todas repetem a linha de títulos e o produto à esquerda.
  for (std::string_view titulo : {"Categorias", "Entrada parte 2", "Quantidade", "(ton)",
                                  "inferior (t)", "superior (t)", "Excede", "Conta no cálculo"}) {
    EXPECT_NE(paginas[0].find(titulo), std::string::npos) << titulo << "\n" << paginas[0];
  }
  EXPECT_NE(paginas[0].find("Não — excluído pelo utilizador"), std::string::npos);
  EXPECT_GT(pagina_com("Avisos"), 0);
  EXPECT_LT(pagina_com("Avisos"), resumo_pagina);
  for (int k = 0; k < resumo_pagina; ++k) {
    SCOPED_TRACE("página " + std::to_string(k + 1));
    EXPECT_TRUE(paginas[k].starts_with("Produto")) << paginas[k];
    for (const avaliacao::Produto& p : produtos) {
      if (p.Classificacao.EhSeveso && p.Extracao.TipoDocumento != fds::TipoDeDocumento::kOutro) {
        EXPECT_NE(paginas[k].find(p.Extracao.NomeComercial), std::string::npos)
            << p.Extracao.NomeComercial;
      }
    }
  }
  ASSERT_GE(pagina_com("Densidade"), 0);
  EXPECT_TRUE(RE2::PartialMatch(paginas[pagina_com("Densidade")], R"(0[.,]00135\b)"))
      << paginas[pagina_com("Densidade")];
  EXPECT_NE(paginas[resumo_pagina].find("Armazém de Exemplo"), std::string::npos);
  EXPECT_NE(paginas[resumo_pagina].find("Exemplo Químicos, S.A."), std::string::npos);
  // Nas outras folhas, a primeira e a última coluna de cada tabela na mesma página.
  const std::pair<std::string_view, std::string_view> pares[] = {
      {"Grupo de perigo", "Abrangido"},
      {"Detalhe por produto", "q/Qsup E"},
      {"Documento", "Nome comercial"},
  };
  for (const auto& [primeira, ultima] : pares) {
    SCOPED_TRACE(std::string(primeira) + " … " + std::string(ultima));
    EXPECT_GE(pagina_com(primeira), 0);
    EXPECT_EQ(pagina_com(primeira), pagina_com(ultima))
        << paginas[std::max(0, pagina_com(primeira))];
  }
  EXPECT_LE(paginas.size(), static_cast<std::size_t>(resumo_pagina) + 4) << paginas.size();
  // Números com no máximo três casas decimais, ou três algarismos significativos
  // abaixo de 0,1 (o separador é o da língua do LibreOffice), nunca com a
  // precisão inteira do double.
  for (const std::string& p : paginas) {
    EXPECT_FALSE(RE2::PartialMatch(p, R"(\d[.,]\d{7,}|[1-9][.,]\d{4,}|\b0[.,][1-9]\d{3,})")) << p;
  }
}

}  // namespace
}  // namespace kaldro::web
