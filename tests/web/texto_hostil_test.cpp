// Os nove ficheiros de Office que o serviço produz (livro do inventário,
// formulário da APA, sete modelos) com texto hostil em todos os campos de
// produto e da identificação: cada parte XML tem de ser lida pelo expat, e o
// LibreOffice tem de os abrir sem perder linhas. Um só carácter de controlo
// num nome bastava para o Word recusar um modelo e para o LibreOffice largar,
// em silêncio, a linha do formulário e todas as seguintes.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "apoio/csv.h"
#include "apoio/pasta_temporaria.h"
#include "apoio/xml_valido.h"
#include "avaliacao/produto.h"
#include "comum/json.h"
#include "comum/zip.h"
#include "modelos/modelos.h"
#include "plataforma/ficheiros.h"
#include "plataforma/processo.h"
#include "web/servidor_em_processo.h"

namespace kaldro::web {
namespace {

using namespace avaliacao;

namespace fs = std::filesystem;

// Uma amostra de cada classe: os 32 controlos C0 (tabulação, mudança de linha
// e retorno incluídos), os não-caracteres U+FFFE e U+FFFF, DEL e um C1, os
// cinco caracteres especiais do XML e um carácter fora do plano básico. (O
// UTF-8 inválido não passa do JSON dos pedidos; o escape comum trata-o à parte.)
std::vector<std::string> TextosHostis() {
  std::vector<std::string> t;
  for (int c = 0; c < 0x20; ++c) {
    t.push_back("Metanol" + std::string(1, static_cast<char>(c)) + "Puro");
  }
  t.push_back("Metanol\uFFFEPuro");
  t.push_back("Metanol\uFFFFPuro");
  t.push_back("Metanol\x7F\u0085Puro");
  t.push_back("A & <B> \"c\" 'd' ]]> \U0001D11E");
  return t;
}

// Marca que identifica o produto i em qualquer dos ficheiros convertidos.
std::string Marca(std::size_t i) {
  return "Produto " + std::string(i < 10 ? "0" : "") + std::to_string(i) + " ";
}

std::vector<Produto> Produtos() {
  std::vector<Produto> produtos;
  const std::vector<std::string> hostis = TextosHostis();
  for (std::size_t i = 0; i <= hostis.size(); ++i) {
    // O último é limpo: prova que nada se perde depois das linhas hostis.
    const std::string h = i < hostis.size() ? hostis[i] : "limpo";
    Produto p;
    p.Extracao.Ficheiro = "ficha" + std::to_string(i) + h + ".pdf";
    p.Extracao.TipoDocumento = fds::TipoDeDocumento::kFDS;
    p.Extracao.TipoMotivo = h;
    p.Extracao.NomeComercial = Marca(i) + h;
    p.Extracao.CASProduto = h;
    p.Extracao.FrasesH = {"H300", h};
    p.Extracao.ClassesPerigo = {h};
    p.Extracao.EstadoFisico = h;
    p.Extracao.MencaoSeveso = h;
    // Sem data de revisão, todas vão na carta aos fornecedores.
    p.Extracao.Fornecedor = h;
    p.Extracao.Versao = h;
    p.Extracao.Avisos = {h};
    p.Classificacao.EhSeveso = true;
    p.Classificacao.Atribuicoes = {{.Codigo = "H2",
                                    .Grupo = "H",
                                    .Descricao = h,
                                    .QInf = 50,
                                    .QSup = 200,
                                    .Motivo = h,
                                    .Ativa = true}};
    p.TipoArmazenagem = h;
    p.Quantidade = 1.5;
    p.Unidade = "ton";
    p.Incluir = true;
    p.Notas = h;
    produtos.push_back(std::move(p));
  }
  return produtos;
}

Identificacao IdentificacaoHostil() {
  const std::string h = "\x01\uFFFE<&>";
  return {.Nome = "Fábrica" + h + "Sul",
          .Operador = "Química" + h + "Sado",
          .Morada = "Rua" + h,
          .Concelho = "Setúbal" + h,
          .NIPC = "500" + h,
          .Contacto = "Ana" + h,
          .Email = "a@b.pt" + h,
          .Telefone = "265" + h};
}

// Cada parte XML do pacote lida pelo expat.
void ExpectXMLValido(std::string_view nome, const std::string& pacote) {
  SCOPED_TRACE(std::string(nome));
  auto entradas = LerZip(pacote);
  ASSERT_TRUE(entradas) << entradas.error().mensagem;
  int partes = 0;
  for (const EntradaZip& e : *entradas) {
    if (e.nome.ends_with(".xml") || e.nome.ends_with(".rels")) {
      ++partes;
      EXPECT_EQ(teste::ErroXML(e.conteudo), std::nullopt) << e.nome;
    }
  }
  EXPECT_GE(partes, 3);
}

void Converter(const fs::path& perfil, std::string_view formato, const fs::path& saida,
               const std::vector<fs::path>& ficheiros) {
  std::vector<std::string> argv = {"soffice",
                                   "-env:UserInstallation=file://" + perfil.string(),
                                   "--headless",
                                   "--convert-to",
                                   std::string(formato),
                                   "--outdir",
                                   saida.string()};
  for (const fs::path& f : ficheiros) {
    argv.push_back(f.string());
  }
  auto r = plataforma::Executar(argv, {.prazo = std::chrono::minutes(5)});
  ASSERT_TRUE(r.has_value()) << r.error().mensagem;
  ASSERT_FALSE(r->excedeu_prazo);
  ASSERT_EQ(r->codigo, 0) << r->erros;
}

std::string Ler(const fs::path& caminho) {
  auto texto = plataforma::LerFicheiro(caminho);
  EXPECT_TRUE(texto) << texto.error().mensagem;
  return texto.value_or("");
}

TEST(TextoHostil, NoveFicheirosLegiveis) {
  teste::PastaTemporaria tmp;
  const fs::path pasta = tmp.caminho() / "fds";
  fs::create_directories(pasta);
  const std::vector<Produto> produtos = Produtos();
  ServidorTeste servidor;
  httplib::Client cliente = servidor.Cliente();

  const Json pedido = PedidoCalculo{
      .Pasta = pasta.string(), .Produtos = produtos, .Estabelecimento = IdentificacaoHostil()};
  auto calculo = cliente.Post("/api/calcular", pedido.dump(), "application/json");
  ASSERT_TRUE(calculo);
  ASSERT_EQ(calculo->status, 200) << calculo->body;
  auto exportacao = cliente.Post("/api/exportar", pedido.dump(), "application/json");
  ASSERT_TRUE(exportacao);
  auto resposta = DescodificarJSON(exportacao->body);
  ASSERT_TRUE(resposta && resposta->contains("excel")) << exportacao->body;
  const fs::path inventario = (*resposta)["excel"].get<std::string>();

  const std::string pasta_url = httplib::detail::encode_query_param(pasta.string());
  std::vector<fs::path> ficheiros = {inventario};
  auto guardar = [&](const std::string& rota, const std::string& nome) {
    auto r = cliente.Get(rota + "pasta=" + pasta_url);
    EXPECT_TRUE(r && r->status == 200) << rota << (r ? r->body : "");
    std::ofstream(tmp.caminho() / nome, std::ios::binary) << (r ? r->body : "");
    ficheiros.push_back(tmp.caminho() / nome);
  };
  guardar("/api/formulario-apa?", "Formulario.xlsx");
  for (const modelos::TipoModelo& t : modelos::kTiposModelo) {
    guardar("/api/modelo?tipo=" + std::string(t.tipo) + "&", std::string(t.ficheiro));
  }
  ASSERT_EQ(ficheiros.size(), 9u);
  for (const fs::path& f : ficheiros) {
    ExpectXMLValido(f.filename().string(), Ler(f));
  }

  // O LibreOffice lê todas as linhas dos dois livros, dos modelos com inventário
  // e da carta aos fornecedores.
  const fs::path perfil = tmp.caminho() / "perfil";
  const fs::path csv = tmp.caminho() / "csv";
  const fs::path txt = tmp.caminho() / "txt";
  const std::string todas_as_folhas =
      "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1";
  Converter(perfil, todas_as_folhas, csv, {ficheiros[0], ficheiros[1]});
  Converter(perfil, "txt:Text (encoded):UTF8", txt,
            {tmp.caminho() / "Comunicacao_art14_pre-preenchida.docx",
             tmp.caminho() / "Guia_Relatorio_Acidente_art28_pre-preenchido.docx",
             tmp.caminho() / "Pedido_FDS_atualizada_fornecedores.docx"});
  const std::string lidos[] = {
      Ler(csv / "Inventario_Seveso-Inventário.csv"),
      Ler(csv / "Formulario-III. Inventário.csv"),
      Ler(txt / "Comunicacao_art14_pre-preenchida.txt"),
      Ler(txt / "Guia_Relatorio_Acidente_art28_pre-preenchido.txt"),
      Ler(txt / "Pedido_FDS_atualizada_fornecedores.txt"),
  };
  for (const std::string& lido : lidos) {
    ASSERT_FALSE(lido.empty());
    for (std::size_t i = 0; i < produtos.size(); ++i) {
      EXPECT_NE(lido.find(Marca(i)), std::string::npos) << Marca(i) << "\n" << lido;
    }
  }
  const std::string dados = Ler(csv / "Formulario-I. e II. Formulário - dados.csv");
  EXPECT_NE(dados.find("Fábrica\uFFFD<&>Sul"), std::string::npos) << dados;
  EXPECT_NE(lidos[2].find("Química\uFFFD<&>Sado"), std::string::npos);
}

}  // namespace
}  // namespace kaldro::web
