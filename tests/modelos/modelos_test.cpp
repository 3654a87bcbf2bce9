/*
 * Tests the Word models at two depths: building blocks and single builders are read from the body
 * held in memory, while whole documents are written to a zip package and read back. Both paths end
 * in LerBlocos, so the tests compare typed blocks (kind of paragraph, text, table rows) instead of
 * XML. The data come from Exemplo(), and a test clears or replaces fields of its own copy to reach
 * the blank cases. Expected texts are literal, so rewording a model means changing them here too.
 * The tests keep no state between them.
 */
#include "modelos/modelos.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "apoio/pacote_zip.h"
#include "comum/recursos.h"
#include "comum/zip.h"
#include "modelos/blocos.h"
#include "modelos/dados_exemplo.h"

namespace kaldro::modelos {
namespace {

using teste::Bloco;
using teste::LerBlocos;
using teste::Textos;
using teste::Tipo;
using Linhas = std::vector<std::vector<std::string>>;

// LerBlocos returns nothing without an opening w:body, and corpo does not bring one, so the tag is
// put in front. The joined string lives until the call returns, and the blocks keep their own
// copies of the text.
std::vector<Bloco> Blocos(const docxw::Doc& doc) { return LerBlocos("<w:body>" + doc.corpo); }

// Tabelas do documento, pela ordem.
std::vector<Linhas> Tabelas(const std::vector<Bloco>& blocos) {
  std::vector<Linhas> r;
  for (const Bloco& b : blocos) {
    if (b.tipo == Tipo::kTabela) {
      r.push_back(b.linhas);
    }
  }
  return r;
}

// A tabela cuja primeira célula do cabeçalho é `primeira`.
Linhas TabelaPorCabecalho(const std::vector<Bloco>& blocos, std::string_view primeira) {
  for (const Bloco& b : blocos) {
    if (b.tipo == Tipo::kTabela && !b.linhas.empty() && b.linhas[0][0] == primeira) {
      return b.linhas;
    }
  }
  // ADD_FAILURE marks the test as failed but lets it go on, as the ASSERT macros cannot be used in
  // a function that returns a value. The caller gets an empty table.
  ADD_FAILURE() << "sem tabela " << primeira;
  return {};
}

bool TemParagrafo(const std::vector<Bloco>& blocos, std::string_view texto) {
  for (const Bloco& b : blocos) {
    if (b.tipo != Tipo::kTabela && b.texto == texto) {
      return true;
    }
  }
  return false;
}

// Two headers go into the same document, so blocks 0 to 3 come from the full establishment and 4
// to 7 from the empty one. Each has a title, a subtitle, the notice and a spacer, which gives the
// eight blocks.
TEST(Cabecalho, TituloEstabelecimentoEAviso) {
  DadosModelo d = teste::Exemplo();
  docxw::Doc doc;
  Cabecalho(doc, "Título", d);
  d.Estabelecimento = {};
  Cabecalho(doc, "Outro", d);
  const std::vector<Bloco> b = Blocos(doc);
  ASSERT_EQ(b.size(), 8u);
  EXPECT_EQ(b[0].tipo, Tipo::kTitulo);
  EXPECT_EQ(b[0].texto, "Título");
  EXPECT_EQ(b[1].tipo, Tipo::kSubtitulo);
  EXPECT_EQ(b[1].texto, "Estabelecimento: Química do Sado — Setúbal · Data: 2025-03-07");
  EXPECT_EQ(b[2].texto,
            "Documento de trabalho pré-preenchido, gerado pelo KALDRO v1.5.0 a partir das FDS "
            "analisadas. Rever, completar e validar antes de qualquer submissão. Apoio: "
            "apoio@kaldro.pt");
  EXPECT_EQ(b[3].tipo, Tipo::kEspaco);
  EXPECT_EQ(b[5].texto, "Estabelecimento: " + std::string(32, '_') + " · Data: 2025-03-07");
}

// The six blocks are the heading, the result, two reasons, the table and a spacer. Sums are
// rounded to three decimals and written with a comma: 0.0004 becomes 0,000 and 1.23456 becomes
// 1,235.
TEST(BlocoEnquadramento, NivelMotivosESomasComTresCasas) {
  DadosModelo d = teste::Exemplo();
  docxw::Doc doc;
  BlocoEnquadramento(doc, d);
  const std::vector<Bloco> b = Blocos(doc);
  ASSERT_EQ(b.size(), 6u);
  EXPECT_EQ(b[0].tipo, Tipo::kH1);
  EXPECT_EQ(b[0].texto, "Enquadramento no Decreto-Lei n.º 150/2015");
  EXPECT_EQ(b[1].texto, "Resultado da avaliação de abrangência: Nível inferior.");
  EXPECT_EQ(b[2].texto, "\u2014  Gasóleo atinge o limiar inferior (120 t ≥ 2500 t).");
  EXPECT_EQ(b[3].texto, "\u2014  Soma dos perigos físicos ≥ 1.");
  EXPECT_EQ(b[4].linhas,
            (Linhas{{"Grupo de perigo", "Σ q/Q (limiar inferior)", "Σ q/Q (limiar superior)"},
                    {"Saúde (H1–H3)", "0,500", "0,000"},
                    {"Físicos (P1–P8)", "1,235", "2,000"},
                    {"Ambiente (E1–E2)", "0,000", "0,000"}}));
  EXPECT_EQ(b[5].tipo, Tipo::kEspaco);
}

// Without sums the table and its spacer are left out, so four blocks remain. An empty level does
// not remove the result sentence, and the reasons still follow it.
TEST(BlocoEnquadramento, SemSomasNemNivel) {
  DadosModelo d = teste::Exemplo();
  d.Somas.clear();
  d.Nivel.clear();
  docxw::Doc doc;
  BlocoEnquadramento(doc, d);
  const std::vector<Bloco> b = Blocos(doc);
  ASSERT_EQ(b.size(), 4u);
  EXPECT_EQ(b[1].texto, "Resultado da avaliação de abrangência: .");
  EXPECT_EQ(b[3].texto, "\u2014  Soma dos perigos físicos ≥ 1.");
}

// Block 2 is the table and block 4 the instruction. Expected rows are added to a copy of the
// header, so the same constant serves as the whole table when there are no products.
TEST(BlocoInventario, UmaLinhaPorProdutoOuSoOCabecalho) {
  const Linhas cabecalho = {{"Produto", "N.º CAS", "Frases H", "Categorias (parte 1)",
                             "Entrada (parte 2)", "Quantidade máx.", "Armazenagem"}};
  DadosModelo d = teste::Exemplo();
  docxw::Doc doc;
  BlocoInventario(doc, d);
  std::vector<Bloco> b = Blocos(doc);
  ASSERT_EQ(b.size(), 5u);
  EXPECT_EQ(b[0].texto, "Inventário de substâncias perigosas");
  Linhas esperado = cabecalho;
  esperado.push_back(
      {"Gasóleo", "68334-30-5", "H226, H304", "P5c, E2", "34", "120 ton", "Tanque aéreo"});
  // A missing CAS or parte 2 stays as an empty cell, which keeps the later values under their own
  // headers. The product name is compared after LerBlocos has undone the entities.
  esperado.push_back({"Cloro & <derivados>", "", "H270", "H2", "", "2500 kg", "Tanque aéreo"});
  esperado.push_back({"", "7782-50-5", "", "P4", "", "", ""});
  EXPECT_EQ(b[2].linhas, esperado);
  EXPECT_EQ(b[4].tipo, Tipo::kInstrucao);
  EXPECT_TRUE(b[4].texto.starts_with("[A completar pelo operador] Confirmar o inventário:"));

  d.Produtos.clear();
  // A new document is used because the builder appends: in doc, block 2 would still be the first
  // table.
  docxw::Doc vazio;
  BlocoInventario(vazio, d);
  EXPECT_EQ(Blocos(vazio)[2].linhas, cabecalho);
}

// The options form a table of one column: the title is the header and each option has its own row,
// starting with the box and two spaces.
TEST(Opcoes, CaixaDoisEspacosETexto) {
  docxw::Doc doc;
  Opcoes(doc, "Tipo", {"Um", "Dois"});
  EXPECT_EQ(Tabelas(Blocos(doc)), (std::vector<Linhas>{{{"Tipo"}, {"☐  Um"}, {"☐  Dois"}}}));
}

// Each call adds three blocks, so block 3 is the table of the second call. Its rows count the
// header as 0, which puts NIPC at 3 and the e-mail at 8.
TEST(BlocoIdentificacao, OitoCamposEInstrucao) {
  DadosModelo d = teste::Exemplo();
  docxw::Doc doc;
  BlocoIdentificacao(doc, d.Estabelecimento, "Indicar o CAE.");
  d.Estabelecimento.NIPC.clear();
  d.Estabelecimento.Email.clear();
  BlocoIdentificacao(doc, d.Estabelecimento, "Indicar o CAE.");
  const std::vector<Bloco> b = Blocos(doc);
  ASSERT_EQ(b.size(), 6u);
  EXPECT_EQ(b[0].linhas, (Linhas{{"Campo", "Preenchimento"},
                                 {"Estabelecimento (designação)", "Química do Sado — Setúbal"},
                                 {"Operador (nome ou denominação social)", "Química do Sado, S.A."},
                                 {"NIPC", "500000000"},
                                 {"Morada", "Estrada da Mitrena, 2910-738 Setúbal"},
                                 {"Concelho", "Setúbal"},
                                 {"Pessoa de contacto", "Ana Marques"},
                                 {"Telefone", "265 000 000"},
                                 {"Correio eletrónico", "ana.marques@quimicasado.pt"}}));
  EXPECT_EQ(b[2].texto, "[A completar pelo operador] Indicar o CAE.");
  EXPECT_EQ(b[3].linhas[3], (std::vector<std::string>{"NIPC", ""}));
  EXPECT_EQ(b[3].linhas[8], (std::vector<std::string>{"Correio eletrónico", ""}));
  // With NIPC and e-mail empty, the instruction gains a first sentence about the blank fields;
  // with the eight fields filled, above, it has only the text passed in.
  EXPECT_EQ(b[5].texto,
            "[A completar pelo operador] Preencher os campos em branco da tabela. Indicar o CAE.");
}

// These helpers keep punctuation in step with the values: empty parts bring no separator, and an
// empty value removes its prefix too. SePreenchido adds no closing parenthesis, so " (CAS 64-17-5"
// is its complete result.
TEST(SePreenchido, Casos) {
  EXPECT_EQ(JuntarPreenchidos({"", "a", "", "b"}, ", "), "a, b");
  EXPECT_EQ(JuntarPreenchidos({"", ""}, ", "), "");
  EXPECT_EQ(OuEmBranco("x"), "x");
  EXPECT_EQ(OuEmBranco(""), std::string(32, '_'));
  EXPECT_EQ(SePreenchido(" (CAS ", "64-17-5"), " (CAS 64-17-5");
  EXPECT_EQ(SePreenchido(" (CAS ", ""), "");
  ProdutoResumo p;
  p.Categorias = "P5c";
  EXPECT_EQ(CategoriasEParte2(p), "P5c");
  p.Parte2 = "34, 18";
  EXPECT_EQ(CategoriasEParte2(p), "P5c · parte 2: 34, 18");
}

// Blocos de word/document.xml do pacote escrito.
std::vector<Bloco> BlocosDoPacote(const docxw::Doc& doc) {
  // Reads the document back from the zip bytes, unlike Blocos, so the writing and the packing are
  // covered too. A failed write is an EXPECT because ASSERT does not compile in a function with a
  // return value.
  std::ostringstream saida;
  auto escrito = doc.Escrever(saida);
  EXPECT_TRUE(escrito.has_value());
  return LerBlocos(kaldro::teste::ParteZip(saida.str(), "word/document.xml"));
}

// Compares the full list of first-level headings, so a missing, extra or swapped section fails.
// The two shared headings are the ones BlocoEnquadramento and BlocoInventario write, and show
// which models include those blocks and where. pedido-fds is not in the table and has its own
// tests further down.
TEST(Gerar, SeccoesDeCadaModeloPorOrdem) {
  struct Caso {
    std::string tipo;
    std::vector<std::string> h1;
  };
  const std::string enquadramento = "Enquadramento no Decreto-Lei n.º 150/2015";
  const std::string inventario = "Inventário de substâncias perigosas";
  const std::vector<std::string> pei_comum = {"1. Identificação",
                                              "2. Cenários de acidente que ativam o plano",
                                              "3. Fases de emergência",
                                              "4. Sistema de alerta e alarme",
                                              "5. Organização da resposta",
                                              "6. Procedimentos de atuação",
                                              "7. Evacuação",
                                              "8. Comunicações"};
  // Takes a by value, so pei_comum is not changed and can serve both pei, with 8 + 3 headings, and
  // peis, with 8 + 1.
  auto mais = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const Caso casos[] = {
      {"comunicacao",
       {"1. Identificação do operador e do estabelecimento", "2. Enquadramento", enquadramento,
        inventario, "3. Atividade exercida ou prevista", "4. Meio circundante do estabelecimento",
        "5. Submissão"}},
      {"ppag",
       {"1. Declaração de política", "2. Perigos de acidentes graves identificados", enquadramento,
        inventario, "3. Sistema de Gestão de Segurança (SGSPAG) — anexo III",
        "4. Aprovação e revisão"}},
      {"pei",
       mais(pei_comum, {"9. Meios e recursos", "10. Articulação com o plano de emergência externo",
                        "11. Exercícios e revisão"})},
      {"peis", mais(pei_comum, {"9. Anexos"})},
      {"rs",
       {"1. Introdução e objetivos", "2. Política de prevenção e sistema de gestão da segurança",
        "3. Descrição do estabelecimento e da sua envolvente", "4. Substâncias perigosas",
        enquadramento, inventario, "5. Identificação e análise dos riscos de acidente",
        "6. Medidas de prevenção, proteção e intervenção",
        "7. Organização da resposta à emergência", "8. Anexos"}},
      {"acidente",
       {"Informação geral do acidente", "A. Descrição do acidente", "B. Consequências do acidente",
        "C. Resposta à emergência", "D. Lições aprendidas", "E. Informação complementar"}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.tipo);
    auto doc = Gerar(caso.tipo, teste::Exemplo());
    ASSERT_TRUE(doc.has_value());
    const std::vector<Bloco> b = BlocosDoPacote(*doc);
    ASSERT_FALSE(b.empty());
    EXPECT_EQ(b[0].tipo, Tipo::kTitulo);
    EXPECT_EQ(b[0].texto, TituloModelo(caso.tipo));
    EXPECT_EQ(Textos(b, Tipo::kH1), caso.h1);
    // Um documento do operador não leva o logótipo do KALDRO.
    EXPECT_TRUE(doc->logoRodape.empty());
  }
}

// Nenhuma frase fica partida por falta de um campo da identificação: nenhum
// rótulo sem valor ("Estabelecimento:  · Data"), nenhum sujeito em falta ("A
// compromete-se"). Os campos vazios ficam em branco (traço ou célula vazia).
TEST(Gerar, FrasesInteirasComOuSemIdentificacao) {
  DadosModelo cheio = teste::Exemplo();
  DadosModelo vazio = teste::Exemplo();
  vazio.Estabelecimento = {};
  for (const DadosModelo& d : {cheio, vazio}) {
    for (const TipoModelo& t : kTiposModelo) {
      SCOPED_TRACE(std::string(t.tipo) + (d.Estabelecimento.Nome.empty() ? " vazio" : " cheio"));
      auto doc = Gerar(t.tipo, d);
      ASSERT_TRUE(doc.has_value());
      for (const Bloco& b : BlocosDoPacote(*doc)) {
        if (b.tipo == Tipo::kTabela) {
          continue;
        }
        EXPECT_FALSE(b.texto.ends_with(": ")) << b.texto;
        EXPECT_EQ(b.texto.find(": \u00B7"), std::string::npos) << b.texto;
        EXPECT_EQ(b.texto.find(":  "), std::string::npos) << b.texto;
        // In "A compromete-se" the verb is found at position 1, below 4, so the missing subject is
        // caught. If the verb is absent, find gives npos, which is far above 4.
        EXPECT_FALSE(b.texto.starts_with("A ") && b.texto.find(" compromete") < 4) << b.texto;
        // Going on from k + 1 and not k + 2 also finds overlapping pairs: three spaces in a row
        // are tested twice.
        for (std::size_t k = b.texto.find("  "); k != std::string::npos;
             k = b.texto.find("  ", k + 1)) {
          // Só os marcadores e as linhas de assinatura levam dois espaços, e
          // nunca antes de uma minúscula (o resto de uma frase sem sujeito).
          const char seguinte = k + 2 < b.texto.size() ? b.texto[k + 2] : 'X';
          // A double space at the end of the text is given an X as next character and passes.
          // Before an ASCII lowercase letter it fails, unless the paragraph starts with the dash
          // of a list item.
          EXPECT_FALSE(seguinte >= 'a' && seguinte <= 'z' && !b.texto.starts_with("\u2014"))
              << b.texto;
        }
      }
    }
  }
}

// Types are compared exactly: neither case nor spaces around the name are adjusted. Gerar reports
// the error with the type as it was given, while NomeFicheiro signals the same case with an empty
// string.
TEST(Gerar, TipoForaDaTabela) {
  for (const std::string tipo : {"PEI", " pei", "pei ", "", "modelo"}) {
    SCOPED_TRACE(tipo);
    auto doc = Gerar(tipo, teste::Exemplo());
    ASSERT_FALSE(doc.has_value());
    EXPECT_EQ(doc.error().mensagem, "modelo desconhecido: " + tipo);
    EXPECT_EQ(NomeFicheiro(tipo), "");
  }
}

TEST(NomeFicheiro, SeteTipos) {
  const std::pair<std::string_view, std::string_view> casos[] = {
      {"comunicacao", "Comunicacao_art14_pre-preenchida.docx"},
      {"ppag", "PPAG_art16_pre-preenchida.docx"},
      {"pei", "Plano_Emergencia_Interno_art22.docx"},
      {"peis", "Plano_Emergencia_Interno_Simplificado_art23.docx"},
      {"rs", "Relatorio_Seguranca_art17_estrutura.docx"},
      {"acidente", "Guia_Relatorio_Acidente_art28_pre-preenchido.docx"},
      {"pedido-fds", "Pedido_FDS_atualizada_fornecedores.docx"},
  };
  for (const auto& [tipo, nome] : casos) {
    EXPECT_EQ(NomeFicheiro(tipo), nome);
  }
}

// A carta de cada fornecedor na sua página, depois de uma primeira página para o
// operador; sem fichas a pedir, o documento di-lo e não traz carta nenhuma.
TEST(GerarPedidoFDS, UmaCartaPorFornecedorNaSuaPagina) {
  const FichaPedida antiga{"diluente.pdf", "Diluente D-5", "2.0", "23/03/2020",
                           "revista há mais de 3 anos (23/03/2020)"};
  const FichaPedida pre_clp{"tinta.pdf", "Tinta T", "1", "02/05/2008",
                            "classificação anterior ao CLP"};
  const FichaPedida digitalizada{"scan.pdf", "", "", "", "lida por OCR; sem data de revisão"};
  const std::vector<std::string> cabecalho = {"Produto", "Ficha que temos", "Versão",
                                              "Data de revisão", "Razão do pedido"};
  // Puts the fields in the order of the columns, with the product name before the file; the
  // records above give the file first.
  auto linha = [](const FichaPedida& f) {
    return std::vector<std::string>{f.Nome, f.Ficheiro, f.Versao, f.DataRevisao, f.Motivos};
  };
  struct Caso {
    const char* nome;
    std::vector<PedidoDeFichas> pedidos;
    Linhas resumo;                           // a tabela da primeira página
    std::vector<std::string> destinatarios;  // o «Ao cuidado de» de cada carta
    std::vector<Linhas> fichas;              // a tabela de cada carta
  };
  const std::string sem_nome = "Ao cuidado de: " + std::string(kEmBranco);
  // The first case needs the plural, 2 fichas, and the second the singular. An order without a
  // supplier gets a sentence in the summary and a blank line in its letter, hence sem_nome.
  const Caso casos[] = {
      {"um fornecedor",
       {{"Tintas do Norte, Lda.", {antiga, pre_clp}}},
       {{"Fornecedor", "Fichas a pedir"}, {"Tintas do Norte, Lda.", "2 fichas"}},
       {"Ao cuidado de: Tintas do Norte, Lda."},
       {{cabecalho, linha(antiga), linha(pre_clp)}}},
      {"dois fornecedores e uma ficha sem fornecedor",
       {{"Alfa Química", {antiga}}, {"Beta Solventes", {pre_clp}}, {"", {digitalizada}}},
       {{"Fornecedor", "Fichas a pedir"},
        {"Alfa Química", "1 ficha"},
        {"Beta Solventes", "1 ficha"},
        {"Fornecedor não identificado na ficha", "1 ficha"}},
       {"Ao cuidado de: Alfa Química", "Ao cuidado de: Beta Solventes", sem_nome},
       {{cabecalho, linha(antiga)}, {cabecalho, linha(pre_clp)}, {cabecalho, linha(digitalizada)}}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    DadosModelo d = teste::Exemplo();
    d.Pedidos = caso.pedidos;
    // Passing the table row instead of a string gives the document itself, with no result to test.
    // ProcurarModelo returns nullptr for an unknown type, so the dereference relies on pedido-fds
    // being in the table.
    const std::vector<std::vector<Bloco>> paginas =
        teste::Paginas(BlocosDoPacote(Gerar(*ProcurarModelo("pedido-fds"), d)));
    ASSERT_EQ(paginas.size(), 1 + caso.pedidos.size());
    EXPECT_EQ(paginas[0][0].texto, "Pedido de FDS atualizada");
    EXPECT_EQ(Tabelas(paginas[0]), std::vector<Linhas>{caso.resumo});
    for (std::size_t k = 0; k < caso.destinatarios.size(); ++k) {
      SCOPED_TRACE(caso.destinatarios[k]);
      // Page 0 is the operator's, so letter k lies on page k + 1, in the order of the suppliers.
      const std::vector<Bloco>& carta = paginas[k + 1];
      // O remetente é o operador do estabelecimento, e a carta fala dele.
      EXPECT_EQ(carta[0].texto, "Química do Sado, S.A.");
      EXPECT_EQ(carta[1].texto, "Estrada da Mitrena, 2910-738 Setúbal");
      EXPECT_EQ(carta[2].texto, "NIPC 500000000");
      EXPECT_TRUE(TemParagrafo(carta, caso.destinatarios[k]));
      EXPECT_TRUE(TemParagrafo(carta, "Setúbal, 2025-03-07"));
      EXPECT_TRUE(TemParagrafo(carta,
                               "Agradecemos o envio das fichas para "
                               "ana.marques@quimicasado.pt."));
      EXPECT_TRUE(TemParagrafo(carta, "Ana Marques"));
      EXPECT_TRUE(TemParagrafo(carta, "Química do Sado, S.A. · Telefone 265 000 000"));
      // The sentence is searched by a fragment, across the whole letter, and checked once after
      // the loop; an EXPECT inside it would fail on each other paragraph.
      bool fala_do_estabelecimento = false;
      for (const Bloco& b : carta) {
        fala_do_estabelecimento =
            fala_do_estabelecimento || b.texto.find(
                                           "do estabelecimento Química do Sado — Setúbal no "
                                           "regime de prevenção") != std::string::npos;
      }
      EXPECT_TRUE(fala_do_estabelecimento);
      EXPECT_EQ(Tabelas(carta), std::vector<Linhas>{caso.fichas[k]});
      // Só a carta sem fornecedor pede ao operador que o escreva.
      EXPECT_EQ(Textos(carta, Tipo::kInstrucao).size(),
                caso.destinatarios[k] == sem_nome ? 1u : 0u);
    }
  }

  // Empty orders give a document of one page with no table and a single normal paragraph, compared
  // as a list so that a second one would fail.
  DadosModelo nenhum = teste::Exemplo();
  nenhum.Pedidos.clear();
  const std::vector<Bloco> b = BlocosDoPacote(Gerar(*ProcurarModelo("pedido-fds"), nenhum));
  EXPECT_EQ(teste::Paginas(b).size(), 1u);
  EXPECT_TRUE(Tabelas(b).empty());
  EXPECT_EQ(Textos(b, Tipo::kParagrafo),
            std::vector<std::string>{
                "Nenhuma ficha de dados de segurança a pedir de novo aos fornecedores: nenhuma das "
                "fichas do último cálculo é antiga, anterior ao CLP, sem data de revisão, "
                "ilegível, lida por OCR ou sem as secções 2, 3 ou 9. Não há carta a enviar."});
}

// Sem a identificação, cada campo do remetente fica em branco para preencher, e
// nenhuma frase fica sem sujeito.
TEST(GerarPedidoFDS, RemetenteEmBranco) {
  DadosModelo d = teste::Exemplo();
  d.Estabelecimento = {};
  // Three pages: the operator's and the two orders of Exemplo. The letter read is the first, so
  // only the sender is blank, not the supplier.
  const std::vector<std::vector<Bloco>> paginas =
      teste::Paginas(BlocosDoPacote(Gerar(*ProcurarModelo("pedido-fds"), d)));
  ASSERT_EQ(paginas.size(), 3u);
  const std::vector<Bloco>& carta = paginas[1];
  EXPECT_EQ(carta[0].texto, kEmBranco);
  EXPECT_EQ(carta[1].texto, kEmBranco);
  // There is no line for an empty NIPC: the spacer comes right after the two blank lines. The
  // place is likewise left out of the date, and the thanks sentence changes to one without an
  // address.
  EXPECT_EQ(carta[2].tipo, Tipo::kEspaco);
  EXPECT_TRUE(TemParagrafo(carta, "2025-03-07"));
  EXPECT_TRUE(TemParagrafo(carta, "Agradecemos o envio das fichas em resposta a esta carta."));
  bool nosso = false;
  for (const Bloco& b : carta) {
    nosso = nosso ||
            b.texto.find("enquadramento do nosso estabelecimento no regime") != std::string::npos;
  }
  EXPECT_TRUE(nosso);
}

// Uma linha nova na tabela não pode repetir o tipo, o ficheiro ou a obrigação
// de outra: a descarga, o botão e /api/modelo escolhem pela primeira.
TEST(TiposModelo, LinhasDistintas) {
  std::set<std::string_view> tipos;
  std::set<std::string_view> ficheiros;
  std::set<classify::Dever> obrigacoes;
  for (const TipoModelo& t : kTiposModelo) {
    SCOPED_TRACE(t.tipo);
    // insert returns false in second when the value was already in the set, so a repeated value
    // fails on its later row.
    EXPECT_TRUE(tipos.insert(t.tipo).second);
    EXPECT_TRUE(ficheiros.insert(t.ficheiro).second);
    // obrigacao is optional, and rows without one are not compared: having none is not a
    // repetition.
    if (t.obrigacao) {
      EXPECT_TRUE(obrigacoes.insert(*t.obrigacao).second);
    }
    EXPECT_TRUE(t.ficheiro.ends_with(".docx"));
    // Compares addresses, not contents: the lookup must give this very row of the table, which a
    // later row with a repeated type would not get.
    EXPECT_EQ(ProcurarModelo(t.tipo), &t);
    EXPECT_FALSE(t.nome.empty());
    // O construtor é o da linha: o documento abre com o título dela.
    const std::vector<Bloco> b = BlocosDoPacote(Gerar(t, teste::Exemplo()));
    ASSERT_FALSE(b.empty());
    EXPECT_EQ(b[0].texto, t.titulo);
  }
  EXPECT_EQ(ProcurarModelo("Pei"), nullptr);
}

// Each level is summed up in one string with one word per obligation, so position counts as much
// as presence. The upper level has rs and pei; the lower has peis and no rs; an establishment
// outside the scope has one line without a model.
TEST(ObrigacoesComModelos, CadaModeloNaObrigacaoQueServe) {
  struct Caso {
    std::string nivel;
    std::string resumo;  // o modelo de cada linha, "-" sem modelo
  };
  const Caso casos[] = {
      {"Nível superior", "comunicacao - ppag - - - - - - - rs - pei - - acidente"},
      {"Nível inferior", "comunicacao - ppag - - - - - - peis - - acidente"},
      {"Não abrangido", "-"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nivel);
    const std::vector<classify::Obrigacao> lista = ObrigacoesComModelos(c.nivel);
    const std::vector<classify::Obrigacao> sem_modelos = classify::Obrigacoes(c.nivel);
    // The two lists are walked with one index, so a different size stops the test. Adding the
    // models may not change the text, the group or the order.
    ASSERT_EQ(lista.size(), sem_modelos.size());
    std::string resumo;
    for (std::size_t i = 0; i < lista.size(); ++i) {
      EXPECT_EQ(lista[i].Texto, sem_modelos[i].Texto);
      EXPECT_EQ(lista[i].Grupo, sem_modelos[i].Grupo);
      resumo += (resumo.empty() ? "" : " ") + (lista[i].Modelo.empty() ? "-" : lista[i].Modelo);
    }
    EXPECT_EQ(resumo, c.resumo);
  }
  // Fixes the keys and their order: texto, modelo, grupo. The raw strings use j as delimiter
  // because the text has a closing parenthesis followed by a quote, which would end a plain raw
  // string.
  EXPECT_EQ(Json(ObrigacoesComModelos("Nível inferior")[0]).dump(),
            R"j({"texto":"Comunicação à APA, I.P. da existência do estabelecimento e de )j"
            R"j(qualquer alteração relevante — natureza/quantidade de substâncias, processos, )j"
            R"j(encerramento (artigos 14.º e 15.º).","modelo":"comunicacao",)j"
            R"j("grupo":"Gerais (ambos os níveis)"})j");
}

// O que a página lê de cada modelo para o botão da sua obrigação.
TEST(TiposModelo, JSONDaPagina) {
  // ppag has no button data, and its botao key is left out instead of being written empty;
  // acidente has it, with texto, dica and rotulo.
  EXPECT_EQ(Json(*ProcurarModelo("ppag")).dump(),
            R"j({"tipo":"ppag","nome":"Política de Prevenção de Acidentes Graves )j"
            R"j((artigo 16.º)"})j");
  EXPECT_EQ(Json(*ProcurarModelo("acidente")).dump(),
            R"j({"tipo":"acidente","nome":"Guia de Relatório de Acidente (artigo 28.º)",)j"
            R"j("botao":{"texto":"Guia de Relatório de Acidente","dica":"Modelo Word segundo o )j"
            R"j(guia oficial da APA, com o estabelecimento e o inventário pré-preenchidos",)j"
            R"j("rotulo":"Descarregar o Guia de Relatório de Acidente (Word)"}})j");
}

TEST(GerarComunicacao, EstabelecimentoEInventario) {
  DadosModelo d = teste::Exemplo();
  std::vector<Bloco> b = Blocos(GerarComunicacao(d));
  EXPECT_EQ(TabelaPorCabecalho(b, "Campo")[2][1], "Química do Sado, S.A.");
  EXPECT_EQ(TabelaPorCabecalho(b, "Produto").size(), 4u);
  EXPECT_EQ(Textos(b, Tipo::kParagrafo).back(),
            "\u2014  Outro estabelecimento: no prazo de 6 meses a contar da data em que fica "
            "abrangido.");
  EXPECT_EQ(Textos(b, Tipo::kInstrucao).size(), 5u);

  d.Estabelecimento = {};
  d.Produtos.clear();
  d.Somas.clear();
  // Without data the two tables stay with their headers, as a form to fill in, while the table of
  // sums disappears.
  b = Blocos(GerarComunicacao(d));
  EXPECT_EQ(TabelaPorCabecalho(b, "Campo")[2][1], "");
  EXPECT_EQ(Tabelas(b).size(), 2u);  // identificação e inventário, sem a tabela das somas
  EXPECT_EQ(TabelaPorCabecalho(b, "Produto").size(), 1u);
}

// A comunicação diz em que avaliação se baseia: registada, ou um cálculo por
// registar (que pode diferir do último registo).
TEST(GerarComunicacao, AvaliacaoDeReferencia) {
  struct Caso {
    AvaliacaoDeBase base;
    std::string frase;  // vazia: nenhuma frase
    bool instrucao;
  };
  // The first string of the base is a date and time, shown in words and without seconds:
  // 2026-12-15 13:45:02 gives 15 de dezembro de 2026, 13:45. The second, a path, marks the
  // assessment as recorded. Without it the calculation is unrecorded, and the third string, when
  // present, adds the record it differs from.
  const Caso casos[] = {
      {{}, "", false},
      {{"2026-12-15 13:45:02", "kaldro_output/historico/2026-12-15_134502.json", ""},
       "Avaliação de referência: a avaliação de abrangência registada em 15 de dezembro de "
       "2026, 13:45 (kaldro_output/historico/2026-12-15_134502.json), a que correspondem o enquadramento e o "
       "inventário acima.",
       false},
      {{"2026-12-15 14:02:10", "", ""},
       "Avaliação de referência: o cálculo de abrangência de 15 de dezembro de 2026, 14:02, "
       "ainda não registado no KALDRO.",
       true},
      {{"2026-12-15 14:02:10", "", "2026-12-15 13:45:02"},
       "Avaliação de referência: o cálculo de abrangência de 15 de dezembro de 2026, 14:02, "
       "ainda não registado no KALDRO; difere da avaliação registada em 15 de dezembro de 2026, "
       "13:45 (ver «Comparar com…» na página ou a folha «Alterações» do inventário exportado).",
       true},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.frase);
    DadosModelo d = teste::Exemplo();
    d.Base = caso.base;
    const std::vector<Bloco> b = Blocos(GerarComunicacao(d));
    // Collects all matching sentences, so one that appears twice fails as much as one that is
    // missing.
    std::vector<std::string> frases;
    for (const std::string& p : Textos(b, Tipo::kParagrafo)) {
      if (p.starts_with("Avaliação de referência")) {
        frases.push_back(p);
      }
    }
    EXPECT_EQ(frases, caso.frase.empty() ? std::vector<std::string>{}
                                         : std::vector<std::string>{caso.frase});
    EXPECT_EQ(Textos(b, Tipo::kInstrucao).size(), caso.instrucao ? 6u : 5u);
  }
}

TEST(GerarPPAG, DeclaracaoSubseccoesEAprovacao) {
  DadosModelo d = teste::Exemplo();
  std::vector<Bloco> b = Blocos(GerarPPAG(d));
  const std::vector<std::string> paragrafos = Textos(b, Tipo::kParagrafo);
  ASSERT_FALSE(paragrafos.empty());
  EXPECT_TRUE(paragrafos[0].starts_with(
      "O operador Química do Sado, S.A. compromete-se a garantir um nível elevado de proteção "
      "da saúde humana e do ambiente"))
      << paragrafos[0];
  EXPECT_EQ(
      Textos(b, Tipo::kH2),
      (std::vector<std::string>{"3.1 Organização e pessoal",
                                "3.2 Identificação e avaliação dos perigos de acidentes graves",
                                "3.3 Controlo operacional", "3.4 Gestão da mudança",
                                "3.5 Planeamento de emergências", "3.6 Monitorização do desempenho",
                                "3.7 Auditoria e revisão"}));
  EXPECT_TRUE(TemParagrafo(b, "Aprovado por: " + std::string(32, '_') +
                                  "  Cargo: " + std::string(14, '_') + "  Data: ____/____/______"));
  // Cada subsecção do sistema de gestão leva a sua instrução logo a seguir.
  for (std::size_t i = 0; i + 1 < b.size(); ++i) {
    if (b[i].tipo == Tipo::kH2) {
      EXPECT_EQ(b[i + 1].tipo, Tipo::kInstrucao) << b[i].texto;
    }
  }
  EXPECT_TRUE(TemParagrafo(b,
                           "[A completar pelo operador] Procedimentos para o planeamento de "
                           "alterações ao estabelecimento, processos ou instalações de "
                           "armazenagem."));

  // A frase lê-se bem com o operador, só com o estabelecimento ou sem nenhum.
  d.Estabelecimento.Operador.clear();
  // d keeps its changes from one check to the next: first without the operator, then without the
  // whole establishment. The sentence falls back from the operator's name to the establishment's
  // and then to no name.
  EXPECT_TRUE(Textos(Blocos(GerarPPAG(d)), Tipo::kParagrafo)[0].starts_with(
      "O operador do estabelecimento Química do Sado — Setúbal compromete-se a garantir"));
  d.Estabelecimento = {};
  EXPECT_TRUE(Textos(Blocos(GerarPPAG(d)), Tipo::kParagrafo)[0].starts_with(
      "O operador compromete-se a garantir"));
}

TEST(GerarPEI, TabelaDeCenariosSemSomas) {
  DadosModelo d = teste::Exemplo();
  // Both variants go through the same checks, as the identification and the table of scenarios are
  // common to them; they differ in the last block, checked after the loop.
  for (Simplificado s : {Simplificado::kNao, Simplificado::kSim}) {
    const std::vector<Bloco> b = Blocos(GerarPEI(s, d));
    EXPECT_EQ(TabelaPorCabecalho(b, "Campo")[1][1], "Química do Sado — Setúbal");
    // O plano não mostra as somas: além da identificação, só a tabela dos produtos.
    ASSERT_EQ(Tabelas(b).size(), 2u);
    // Categories and parte 2 share a column here, joined as in CategoriasEParte2: Gasóleo shows
    // both, and Cloro, without parte 2, only H2.
    EXPECT_EQ(Tabelas(b)[1],
              (Linhas{
                  {"Produto", "Perigos (categorias Seveso)", "Quantidade máx.", "Armazenagem"},
                  {"Gasóleo", "P5c, E2 · parte 2: 34", "120 ton", "Tanque aéreo"},
                  {"Cloro & <derivados>", "H2", "2500 kg", "Tanque aéreo"},
                  {"", "P4", "", ""},
              }));
  }
  const std::vector<Bloco> simples = Blocos(GerarPEI(Simplificado::kSim, d));
  EXPECT_EQ(simples.back().texto,
            "[A completar pelo operador] Plantas de emergência, inventário de substâncias, lista "
            "de contactos atualizada.");
  const std::vector<Bloco> completo = Blocos(GerarPEI(Simplificado::kNao, d));
  EXPECT_EQ(completo.back().texto,
            "O plano é testado com exercícios periódicos e revisto a intervalos não superiores "
            "a 3 anos, ou após alterações relevantes/acidentes.");

  d.Estabelecimento = {};
  d.Produtos.clear();
  const std::vector<Bloco> vazio = Blocos(GerarPEI(Simplificado::kNao, d));
  EXPECT_EQ(TabelaPorCabecalho(vazio, "Campo")[1][1], "");
  EXPECT_EQ(TabelaPorCabecalho(vazio, "Produto").size(), 1u);
}

TEST(GerarRS, SomasEInventarioNaSeccao4) {
  const std::vector<Bloco> b = Blocos(GerarRS(teste::Exemplo()));
  // The positions start at 0, so a missing sums table or a missing section 5 makes one of the
  // comparisons fail.
  std::size_t seccao4 = 0;
  std::size_t seccao5 = 0;
  std::size_t somas = 0;
  for (std::size_t i = 0; i < b.size(); ++i) {
    if (b[i].texto == "4. Substâncias perigosas") {
      seccao4 = i;
    }
    if (b[i].texto == "5. Identificação e análise dos riscos de acidente") {
      seccao5 = i;
    }
    if (b[i].tipo == Tipo::kTabela && b[i].linhas[0][0] == "Grupo de perigo") {
      somas = i;
    }
  }
  EXPECT_LT(seccao4, somas);
  EXPECT_LT(somas, seccao5);
  EXPECT_EQ(TabelaPorCabecalho(b, "Produto").size(), 4u);
}

// The comparison ignores case and works on whole words: Coruche at the end of the address, in
// capitals or alone, is not repeated, while Vilarouche does not count as ending in Rouche. An
// empty side brings no comma.
TEST(MoradaEConcelho, ConcelhoSoQuandoAMoradaNaoAcabaNele) {
  const struct {
    const char* morada;
    const char* concelho;
    const char* linha;
  } casos[] = {
      {"Rua A, 2100-000 Coruche", "Coruche", "Rua A, 2100-000 Coruche"},
      {"Rua A, 2100-000 CORUCHE", "Coruche", "Rua A, 2100-000 CORUCHE"},
      {"Coruche", "Coruche", "Coruche"},
      {"Rua A, 2100-000 Fajarda", "Coruche", "Rua A, 2100-000 Fajarda, Coruche"},
      {"Largo de Vilarouche", "Rouche", "Largo de Vilarouche, Rouche"},  // não é a palavra
      {"", "Coruche", "Coruche"},
      {"Rua A", "", "Rua A"},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(MoradaEConcelho({.Morada = c.morada, .Concelho = c.concelho}), c.linha) << c.morada;
  }
}

TEST(GerarRelatorioAcidente, DadosPreenchidos) {
  DadosModelo d = teste::Exemplo();
  d.Produtos.push_back({"Azoto", "", "", "", "P5c", "", "", "", ""});
  std::vector<Bloco> b = Blocos(GerarRelatorioAcidente(d));

  const Linhas local = TabelaPorCabecalho(b, "Campo");
  // The header and six fields: the first three are filled from the data, and the other three stay
  // blank for the operator.
  ASSERT_EQ(local.size(), 7u);
  EXPECT_EQ(local[1][1], "Química do Sado — Setúbal — Química do Sado, S.A.");
  EXPECT_EQ(local[2][1], "Ana Marques · 265 000 000 · ana.marques@quimicasado.pt");
  // A morada já acaba no concelho: não se repete.
  EXPECT_EQ(local[3][1], "Estrada da Mitrena, 2910-738 Setúbal");
  for (std::size_t i = 4; i < local.size(); ++i) {
    EXPECT_EQ(local[i][1], "") << local[i][0];
  }

  const Linhas substancias = TabelaPorCabecalho(b, "Substância perigosa (nome e n.º CAS/CE)");
  ASSERT_EQ(substancias.size(), 5u);
  EXPECT_EQ(substancias[0].size(), 7u);
  EXPECT_EQ(substancias[1],
            (std::vector<std::string>{"Gasóleo (CAS 68334-30-5)", "P5c, E2 · parte 2: 34",
                                      "Líquido", "", "120 ton", "", ""}));
  EXPECT_EQ(substancias[2],
            (std::vector<std::string>{"Cloro & <derivados>", "H2", "Gás", "", "2500 kg", "", ""}));
  // The suffix brings its own leading space, so it remains when the name is empty.
  EXPECT_EQ(substancias[3][0], " (CAS 7782-50-5)");
  EXPECT_EQ(substancias[4][0], "Azoto");

  // Dois produtos em tanque aéreo, um sem armazenagem, um em armazém: dois tipos.
  d.Produtos[2].Armazenagem = "Armazém";
  b = Blocos(GerarRelatorioAcidente(d));
  // A storage type is listed once, in order of first appearance, and Azoto's empty one adds
  // nothing.
  EXPECT_TRUE(TemParagrafo(
      b,
      "Tipos de armazenagem presentes no estabelecimento (da análise KALDRO): Tanque aéreo, "
      "Armazém."));

  const std::vector<std::string> h2 = Textos(b, Tipo::kH2);
  EXPECT_EQ(h2.size(), 14u);
  EXPECT_EQ(h2[0], "Local do acidente (estabelecimento/local da ocorrência)");
  EXPECT_EQ(h2.back(), "B.6 Perturbações na vida da comunidade");
  // The 14 counts the header, so each of these two tables has 13 rows below it.
  EXPECT_EQ(TabelaPorCabecalho(b, "Danos registados (assinalar todos os aplicáveis)").size(), 14u);
  EXPECT_EQ(TabelaPorCabecalho(b, "C.2 Medidas corretivas").size(), 14u);
  EXPECT_EQ(b.back().texto,
            "Data do relatório: ____/____/______        Assinatura do "
            "responsável: " +
                std::string(32, '_'));
  EXPECT_EQ(b[b.size() - 2].tipo, Tipo::kEspaco);
}

TEST(GerarRelatorioAcidente, SemProdutosNemEstabelecimento) {
  DadosModelo d = teste::Exemplo();
  d.Estabelecimento = {};
  d.Produtos.clear();
  // The level is still set in the data, so the absence of the result sentence at the end shows
  // that this report does not include that block.
  const std::vector<Bloco> b = Blocos(GerarRelatorioAcidente(d));
  for (const std::vector<std::string>& linha : TabelaPorCabecalho(b, "Campo")) {
    if (linha[0] != "Campo") {
      EXPECT_EQ(linha[1], "") << linha[0];
    }
  }
  EXPECT_EQ(TabelaPorCabecalho(b, "Substância perigosa (nome e n.º CAS/CE)").size(), 1u);
  // With no products the sentence on storage types is left out, not written with an empty list.
  for (const Bloco& bloco : b) {
    EXPECT_FALSE(bloco.texto.starts_with("Tipos de armazenagem presentes")) << bloco.texto;
  }
  // Não usa o bloco de enquadramento.
  EXPECT_FALSE(TemParagrafo(b, "Resultado da avaliação de abrangência: Nível inferior."));
}

}  // namespace
}  // namespace kaldro::modelos
