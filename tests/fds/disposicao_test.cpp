#include "fds/disposicao.h"

#include <gtest/gtest.h>

#include <charconv>
#include <string>
#include <vector>

#include "fds/recorte.h"

namespace kaldro::fds {
namespace {

using Lista = std::vector<std::string>;

// Palavras de uma linha de texto em Helvetica de `tamanho` pontos, como o
// conversor as daria: cada carácter com meia letra de largura, um espaço
// com 0,28. `linha` é a linha do conversor a que pertencem.
std::vector<Palavra> Linha(long long linha, double x, double y, std::string_view texto,
                           double tamanho = 10, int pagina = 1) {
  std::vector<Palavra> palavras;
  double esquerda = x;
  std::size_t inicio = 0;
  while (inicio <= texto.size()) {
    std::size_t fim = texto.find(' ', inicio);
    if (fim == std::string_view::npos) {
      fim = texto.size();
    }
    const std::string_view palavra = texto.substr(inicio, fim - inicio);
    const double largura = 0.5 * tamanho * static_cast<double>(palavra.size());
    if (!palavra.empty()) {
      palavras.push_back(
          {pagina, linha, esquerda, y, largura, 1.1 * tamanho, std::string(palavra)});
    }
    esquerda += largura + 0.28 * tamanho;
    inicio = fim + 1;
  }
  return palavras;
}

std::vector<Palavra> Juntar(std::initializer_list<std::vector<Palavra>> linhas) {
  std::vector<Palavra> todas;
  for (const auto& l : linhas) {
    todas.insert(todas.end(), l.begin(), l.end());
  }
  return todas;
}

// As linhas não vazias do texto, com as células separadas por " | " e sem a
// margem: a forma que as regras de linha leem, sem as colunas exatas.
Lista Celulas(std::string_view texto) {
  Lista linhas;
  for (std::string_view l : DividirLinhas(texto)) {
    std::string linha;
    for (const Celula& c : CelulasDaLinha(l)) {
      linha += (linha.empty() ? "" : " | ") + std::string(c.texto);
    }
    if (!linha.empty()) {
      linhas.push_back(linha);
    }
  }
  return linhas;
}

TEST(LerPalavrasTSV, PdftotextETesseract) {
  // pdftotext -tsv: marcas de página, de bloco e de linha (níveis 1 a 4) e as
  // palavras (nível 5); a página 2 não tem palavras mas conta.
  const std::string pdftotext =
      "level\tpage_num\tpar_num\tblock_num\tline_num\tword_num\tleft\ttop\twidth\theight\tconf\t"
      "text\n"
      "1\t1\t0\t0\t0\t0\t0.000000\t0.000000\t612.000000\t792.000000\t-1\t###PAGE###\n"
      "4\t1\t3\t0\t0\t0\t74.038900\t186.415680\t99.031670\t10.591920\t-1\t###LINE###\n"
      "5\t1\t3\t0\t0\t0\t74.04\t186.42\t18.74\t10.59\t100\t1.1.\n"
      "5\t1\t3\t0\t0\t1\t95.88\t186.42\t61.48\t10.59\t100\tIdentificador\n"
      "5\t1\t3\t0\t1\t0\t74.04\t199.38\t38.19\t10.59\t100\tproduto\n"
      "5\t1\t3\t0\t1\t1\t74.04\t199.38\tlargo\t10.59\t100\tilegível\n"
      "5\t1\t3\t0\t1\n"
      "1\t2\t0\t0\t0\t0\t0.000000\t0.000000\t612.000000\t792.000000\t-1\t###PAGE###\n";
  int paginas = 0;
  std::vector<Palavra> p = LerPalavrasTSV(pdftotext, &paginas);
  EXPECT_EQ(paginas, 2);
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0].texto, "1.1.");
  EXPECT_EQ(p[1].texto, "Identificador");
  EXPECT_EQ(p[0].pagina, 1);
  EXPECT_DOUBLE_EQ(p[1].esquerda, 95.88);
  EXPECT_DOUBLE_EQ(p[1].topo, 186.42);
  EXPECT_DOUBLE_EQ(p[1].largura, 61.48);
  EXPECT_DOUBLE_EQ(p[1].altura, 10.59);
  EXPECT_EQ(p[0].linha, p[1].linha);
  EXPECT_NE(p[1].linha, p[2].linha);

  // tesseract … tsv: píxeis, confiança, linhas de nível 5 sem texto, CRLF.
  const std::string tesseract =
      "level\tpage_num\tblock_num\tpar_num\tline_num\tword_num\tleft\ttop\twidth\theight\tconf\t"
      "text\r\n"
      "1\t1\t0\t0\t0\t0\t0\t0\t2480\t3508\t-1\t\r\n"
      "5\t1\t1\t1\t1\t1\t310\t776\t78\t44\t96.5\t1.1.\r\n"
      "5\t1\t1\t1\t1\t2\t400\t776\t256\t44\t91.0\tIdentificador\r\n"
      "5\t1\t1\t1\t1\t3\t700\t776\t10\t44\t-1\t \r\n"
      "5\t1\t2\t1\t1\t1\t888\t775\t10\t44\t95.1\t:\r\n";
  p = LerPalavrasTSV(tesseract, &paginas);
  EXPECT_EQ(paginas, 1);
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[1].texto, "Identificador");
  EXPECT_EQ(p[2].texto, ":");
  EXPECT_EQ(p[0].linha, p[1].linha);
  EXPECT_NE(p[1].linha, p[2].linha);  // outro bloco

  EXPECT_TRUE(LerPalavrasTSV("").empty());
  EXPECT_TRUE(LerPalavrasTSV("texto que não é tsv\n\f").empty());
}

// As coordenadas leem-se como o from_chars as leria, bit a bit, e as mesmas
// ficam de fora: decimais curtos, longos, com muitas casas, expoentes, sinais,
// pontos soltos e restos de texto.
TEST(LerPalavrasTSV, CoordenadasComoOFromChars) {
  const std::vector<std::string> casos = {"0",
                                          "74.04",
                                          "612.000000",
                                          "186.415680",
                                          "0.1",
                                          "0.3",
                                          "9.999999",
                                          ".5",
                                          "12.",
                                          "1e2",
                                          "-3.25",
                                          "+4",
                                          "1.2.3",
                                          "12a",
                                          ".",
                                          "",
                                          "00000000001.5",
                                          "1234567890123.45",
                                          "12345678901234567.5",
                                          "0.00000000000000000000001",
                                          "123456789012345678901234"};
  for (const std::string& x : casos) {
    SCOPED_TRACE(x);
    const std::string tsv = "5\t1\t0\t0\t0\t0\t" + x + "\t1\t2\t3\t100\tpalavra\n";
    const std::vector<Palavra> p = LerPalavrasTSV(tsv);
    double esperado = 0;
    const auto [fim, erro] = std::from_chars(x.data(), x.data() + x.size(), esperado);
    if (erro != std::errc() || fim != x.data() + x.size()) {
      EXPECT_TRUE(p.empty());
      continue;
    }
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].esquerda, esperado);
  }
}

// Os números inteiros (nível, página, bloco, parágrafo, linha) leem-se como o
// from_chars os leria: zeros à esquerda, sinais, restos de texto e números
// grandes demais. O texto da palavra é o resto da linha, tabulações incluídas.
TEST(LerPalavrasTSV, InteirosComoOFromChars) {
  const std::vector<std::string> casos = {"1",          "0001",       "3",          "-1",
                                          "+1",         "1a",         "",           "123456789",
                                          "2147483647", "2147483648", "99999999999"};
  for (const std::string& x : casos) {
    SCOPED_TRACE(x);
    int esperada = 0;
    const auto [fim, erro] = std::from_chars(x.data(), x.data() + x.size(), esperada);
    const bool aceite = erro == std::errc() && fim == x.data() + x.size() && esperada >= 0;
    int paginas = -1;
    const std::vector<Palavra> p = LerPalavrasTSV(
        "5\t" + x + "\t0\t" + x + "\t0\t0\t1\t2\t3\t4\t100\tuma\tpalavra\n", &paginas);
    if (!aceite) {
      EXPECT_TRUE(p.empty());
      EXPECT_EQ(paginas, 0);
      continue;
    }
    EXPECT_EQ(paginas, esperada);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].pagina, esperada);
    EXPECT_EQ(p[0].texto, "uma\tpalavra");
  }
}

// As tabulações separam os campos em qualquer posição da linha, e só elas: um
// byte de controlo ao lado de uma (na confiança, que não se lê) não parte campos.
TEST(LerPalavrasTSV, SoAsTabulacoesSeparamCampos) {
  const std::vector<std::string> confiancas = {"\x08", "\x08\x08", "\t", "100\x01", ""};
  for (std::size_t largura = 1; largura <= 9; ++largura) {
    for (const std::string& confianca : confiancas) {
      SCOPED_TRACE(testing::Message() << largura << " " << testing::PrintToString(confianca));
      const std::string esquerda = std::string(largura, '7');
      const std::vector<Palavra> p = LerPalavrasTSV("5\t2\t0\t0\t0\t0\t" + esquerda +
                                                    "\t2\t3\t4\t" + confianca + "\tpalavra\n");
      ASSERT_EQ(p.size(), 1u);
      EXPECT_EQ(p[0].pagina, 2);
      EXPECT_EQ(p[0].esquerda, std::stod(esquerda));
      // Uma tabulação na confiança faz dela dois campos: o texto é o resto, aparado.
      EXPECT_EQ(p[0].texto, "palavra");
    }
  }
}

// Um rótulo que quebra dentro da sua coluna volta a uma linha com o valor que
// está ao lado da primeira; o que abre outro item, tem valor próprio ou está
// longe fica na sua linha.
TEST(DisporTexto, RotulosQuebradosAoLadoDoValor) {
  struct Caso {
    std::string nome;
    std::vector<Palavra> palavras;
    Lista esperado;
  };
  const Caso casos[] = {
      {"rótulo em duas linhas",
       Juntar({Linha(1, 70, 180, "1.1. Identificador do"), Linha(2, 210, 180, ": Butano Exemplo"),
               Linha(1, 70, 192, "produto"), Linha(3, 85, 215, "N.º CAS"),
               Linha(4, 210, 215, ": 106-97-8")}),
       {"1.1. Identificador do produto | : Butano Exemplo", "N.º CAS | : 106-97-8"}},
      {"o valor continua em linhas entre as do rótulo",
       Juntar({Linha(1, 70, 100, "1.3. Identificação do"), Linha(2, 210, 100, ": Gases Lda"),
               Linha(1, 70, 113, "fornecedor da ficha de"), Linha(2, 220, 111, "Rua A, 5"),
               Linha(2, 220, 122, "Apartado 9"), Linha(1, 70, 126, "dados de segurança"),
               Linha(2, 220, 133, "4000-001 Porto")}),
       {"1.3. Identificação do fornecedor da ficha de dados de segurança | : Gases Lda", "Rua A, 5",
        "Apartado 9", "4000-001 Porto"}},
      {"o item seguinte não é continuação",
       Juntar({Linha(1, 70, 400, "(g) Temperatura de"), Linha(2, 210, 400, ": -0,5 °C"),
               Linha(1, 70, 411, "ebulição/intervalo"), Linha(1, 70, 422, "(h) Pressão de vapor"),
               Linha(3, 210, 422, ": 2,1 bar")}),
       {"(g) Temperatura de ebulição/intervalo | : -0,5 °C", "(h) Pressão de vapor | : 2,1 bar"}},
      {"linha seguinte com valor próprio",
       Juntar({Linha(1, 70, 100, "Sinónimos"), Linha(2, 210, 100, ": R600a"),
               Linha(3, 70, 111, "Fórmula"), Linha(4, 210, 111, ": C4H10")}),
       {"Sinónimos | : R600a", "Fórmula | : C4H10"}},
      {"sem dois pontos não há rótulo com valor",
       Juntar({Linha(1, 57, 96, "Versão 1.4"), Linha(2, 420, 96, "Número na FDS 300"),
               Linha(1, 57, 107, "Data de revisão")}),
       {"Versão 1.4 | Número na FDS 300", "Data de revisão"}},
      {"longe de mais para ser a mesma frase",
       Juntar({Linha(1, 70, 100, "Telefone"), Linha(2, 210, 100, ": 229 998 300"),
               Linha(3, 70, 130, "urgente")}),
       {"Telefone | : 229 998 300", "urgente"}},
      {"uma tabela logo abaixo tem as colunas noutros sítios",
       Juntar({Linha(1, 60, 100, "Mistura"), Linha(2, 200, 100, ": Sim"), Linha(3, 60, 111, "Nome"),
               Linha(4, 380, 111, "%"), Linha(5, 470, 111, "N.º CAS"),
               Linha(6, 60, 122, "hidróxido de sódio"), Linha(7, 380, 122, "2,5 - 5"),
               Linha(8, 470, 122, "1310-73-2")}),
       {"Mistura | : Sim", "Nome | % | N.º CAS", "hidróxido de sódio | 2,5 - 5 | 1310-73-2"}},
      {"sem dois pontos, a frase do rótulo continua em minúsculas",
       Juntar({Linha(1, 60, 100, "Nome comercial ou"), Linha(2, 230, 100, "SOLVENTE X-9"),
               Linha(1, 60, 111, "designação da mistura"), Linha(3, 60, 122, "Sinónimos"),
               Linha(4, 230, 122, "Nenhum"), Linha(5, 60, 133, "Utilizações")}),
       {"Nome comercial ou designação da mistura | SOLVENTE X-9", "Sinónimos | Nenhum",
        "Utilizações"}},
      {"palavra partida no hífen",
       Juntar({Linha(1, 60, 100, "Outros meios de identifica-"), Linha(2, 230, 100, ": Nenhum"),
               Linha(1, 60, 111, "ção"), Linha(3, 60, 130, "Número de registo de"),
               Linha(4, 230, 130, ": 01-2119-XX"), Linha(3, 60, 141, "pré-registo")}),
       {"Outros meios de identificação | : Nenhum",
        "Número de registo de pré-registo | : 01-2119-XX"}},
      {"mais comprido do que a coluna do rótulo",
       Juntar({Linha(1, 70, 100, "Uso"), Linha(2, 210, 100, ": industrial"),
               Linha(3, 70, 111, "utilizações desaconselhadas e outras restrições")}),
       {"Uso | : industrial", "utilizações desaconselhadas e outras restrições"}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    EXPECT_EQ(Celulas(DisporTexto(caso.palavras)), caso.esperado);
  }
}

// Uma célula de tabela em duas ou três linhas volta a uma, pela geometria: a
// linha de baixo só tem texto dentro das colunas das células de cima e deixa
// alguma vazia, e está mais perto do que as linhas da tabela estão umas das
// outras ou o texto quebrou por falta de lugar na coluna. O que é outra linha
// da tabela, outro campo, outra linha de uma morada ou de um parágrafo fica
// na sua.
TEST(DisporTexto, CelulasEmVariasLinhas) {
  struct Caso {
    std::string nome;
    std::vector<Palavra> palavras;
    Lista esperado;
  };
  // Os parágrafos do conversor: o primeiro número da linha do tsv, em milhões.
  constexpr long long kOutroBloco = 1'000'000;
  const Caso casos[] = {
      {"nome, CAS e CE, e intervalo em duas linhas, com as linhas da tabela afastadas",
       Juntar({Linha(1, 60, 100, "Nome", 9), Linha(2, 200, 100, "N.º CAS", 9),
               Linha(3, 290, 100, "Teor (%)", 9), Linha(4, 360, 100, "Classificação", 9),
               Linha(5, 60, 115, "Éter butílico do", 9), Linha(6, 200, 115, "112-34-5", 9),
               Linha(7, 290, 115, "10 -", 9), Linha(8, 360, 115, "Eye Irrit. 2, H319", 9),
               Linha(9, 60, 125.5, "DIETILENOGLICOL", 9), Linha(10, 200, 125.5, "CE 203-961-6", 9),
               Linha(11, 290, 125.5, "< 20 %", 9), Linha(12, 60, 141, "Etanol", 9),
               Linha(13, 200, 141, "64-17-5", 9), Linha(14, 290, 141, "≤ 5", 9),
               Linha(15, 360, 141, "Flam. Liq. 2, H225", 9)}),
       {"Nome | N.º CAS | Teor (%) | Classificação",
        "Éter butílico do DIETILENOGLICOL | 112-34-5 CE 203-961-6 | 10 - < 20 % | Eye Irrit. 2, H319",
        "Etanol | 64-17-5 | ≤ 5 | Flam. Liq. 2, H225"}},
      {"nome em três linhas que quebrou por falta de lugar, sem afastamento entre linhas",
       Juntar(
           {Linha(1, 60, 100, "Hidrocarbonetos, C10-C13,", 9), Linha(2, 200, 100, "64742-48-9", 9),
            Linha(3, 290, 100, "25 - 50", 9), Linha(1, 60, 110.5, "n-alcanos, isoalcanos,", 9),
            Linha(1, 60, 121, "cíclicos, < 2 % aromáticos", 9), Linha(4, 60, 131.5, "Acetona", 9),
            Linha(5, 200, 131.5, "67-64-1", 9), Linha(6, 290, 131.5, "10", 9)}),
       {"Hidrocarbonetos, C10-C13, n-alcanos, isoalcanos, cíclicos, < 2 % aromáticos | 64742-48-9 | "
        "25 - 50",
        "Acetona | 67-64-1 | 10"}},
      {"o título por baixo da tabela é outro parágrafo do conversor",
       Juntar({Linha(1, 60, 100, "2-Etil-hexanol propileno", 9),
               Linha(2, 200, 100, "64366-70-7", 9), Linha(3, 290, 100, "> 1 – < 25", 9),
               Linha(1, 60, 110.5, "etilenoglicol éter", 9),
               Linha(kOutroBloco + 4, 60, 121, "Outras informações", 9),
               Linha(5, 200, 131.5, "64-17-5", 9), Linha(5, 60, 131.5, "Etanol", 9),
               Linha(6, 290, 131.5, "5", 9)}),
       {"2-Etil-hexanol propileno etilenoglicol éter | 64366-70-7 | > 1 – < 25",
        "Outras informações", "Etanol | 64-17-5 | 5"}},
      {"o valor que quebrou ao lado do rótulo; o rótulo sem valor por baixo é outro campo",
       Juntar({Linha(1, 60, 100, "Nome comercial", 9),
               Linha(2, 200, 100, "DESENGORDURANTE INDUSTRIAL EXTRA FORTE", 9),
               Linha(2, 200, 110.5, "CONCENTRADO", 9), Linha(3, 60, 121, "Ponto de fusão", 9),
               Linha(4, 200, 121, "-20 °C", 9), Linha(5, 60, 131.5, "Ponto de ebulição", 9),
               Linha(6, 60, 142, "Densidade", 9), Linha(7, 200, 142, "0,9", 9)}),
       {"Nome comercial | DESENGORDURANTE INDUSTRIAL EXTRA FORTE CONCENTRADO",
        "Ponto de fusão | -20 °C", "Ponto de ebulição", "Densidade | 0,9"}},
      {"as linhas de uma morada ficam cada uma na sua",
       Juntar(
           {Linha(9, 60, 80, "1.3 Identificação do fornecedor da ficha de dados de segurança", 9),
            Linha(1, 60, 100, "Fornecedor", 9), Linha(2, 200, 100, ": Químicos do Sado, Lda", 9),
            Linha(2, 210, 110.5, "Rua das Flores, 12", 9),
            Linha(2, 210, 121, "2900-001 Setúbal", 9)}),
       {"1.3 Identificação do fornecedor da ficha de dados de segurança",
        "Fornecedor | : Químicos do Sado, Lda", "Rua das Flores, 12", "2900-001 Setúbal"}},
      {"um intervalo largo a meio de um parágrafo não faz uma tabela",
       Juntar({Linha(1, 60, 100, "Lavar com muita água durante 15 minutos.", 9),
               Linha(1, 260, 100, "Consultar imediatamente um", 9),
               Linha(1, 60, 110.5, "médico e mostrar-lhe esta ficha ou o rótulo do produto.", 9)}),
       {"Lavar com muita água durante 15 minutos. | Consultar imediatamente um",
        "médico e mostrar-lhe esta ficha ou o rótulo do produto."}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    EXPECT_EQ(Celulas(DisporTexto(caso.palavras)), caso.esperado);
  }
}

// Uma célula junta fica mais comprida do que o lugar que tinha: as colunas à
// direita afastam-se por igual em todas as linhas, e também na página
// seguinte, para que cada célula fique por baixo do seu cabeçalho (palavras
// sem acentos: as larguras de Linha contam bytes, e a letra média das duas
// páginas tem de ser a mesma).
TEST(DisporTexto, CelulasJuntasFicamPorBaixoDoCabecalho) {
  const std::vector<Palavra> palavras =
      Juntar({Linha(1, 60, 100, "Nome", 9), Linha(2, 180, 100, "CAS", 9),
              Linha(3, 260, 100, "Conc. (%)", 9), Linha(4, 60, 115, "Hidrocarbonetos C9-C11,", 9),
              Linha(5, 180, 115, "64742-48-9", 9), Linha(6, 260, 115, "40 - 50", 9),
              Linha(4, 60, 125.5, "isoalcanos", 9), Linha(7, 60, 141, "Etanol", 9),
              Linha(8, 180, 141, "64-17-5", 9), Linha(9, 260, 141, "5", 9),
              Linha(13, 60, 30, "Ficha de dados de segurança, página 2", 9, 2),
              Linha(10, 60, 50, "Acetona", 9, 2), Linha(11, 180, 50, "67-64-1", 9, 2),
              Linha(12, 260, 50, "10", 9, 2)});
  const std::string texto = DisporTexto(palavras);
  std::vector<std::vector<Celula>> linhas;
  for (std::string_view l : DividirLinhas(texto)) {
    if (std::vector<Celula> c = CelulasDaLinha(l); c.size() == 3) {
      linhas.push_back(c);
    }
  }
  ASSERT_EQ(linhas.size(), 4u) << texto;
  EXPECT_EQ(linhas[1][0].texto, "Hidrocarbonetos C9-C11, isoalcanos");
  for (const std::vector<Celula>& l : linhas) {
    SCOPED_TRACE(l[0].texto);
    EXPECT_EQ(l[1].coluna, linhas[0][1].coluna);
    EXPECT_EQ(l[2].coluna, linhas[0][2].coluna);
  }
}

// Duas colunas de texto lado a lado, cada uma com as suas subsecções, leem-se
// uma depois da outra; os pares rótulo–valor, com números no lugar do valor,
// e o título da secção seguinte ficam onde estão.
TEST(DisporTexto, ColunasDeTextoIndependentes) {
  const std::vector<Palavra> palavras = Juntar(
      {Linha(1, 55, 60, "SECÇÃO 1: Identificação da substância/mistura e da sociedade/empresa", 9),
       Linha(2, 60, 75, "1.1 Identificador do produto", 9),
       Linha(3, 320, 75, "1.3 Identificação do fornecedor", 9),
       Linha(4, 60, 86, "Nome comercial:", 9), Linha(5, 320, 86, "Químicos do Sado, Lda", 9),
       Linha(6, 60, 97, "Limpa Vidros Azul", 9), Linha(7, 320, 97, "Rua das Flores, 12", 9),
       Linha(8, 60, 108, "1.2 Utilizações identificadas", 9),
       Linha(9, 320, 108, "1.4 Telefone de emergência", 9), Linha(10, 60, 119, "Detergente.", 9),
       Linha(11, 320, 119, "800 250 250", 9), Linha(12, 55, 140, "SECÇÃO 2: Perigos", 9),
       Linha(13, 60, 155, "9.1 Densidade", 9), Linha(14, 320, 155, "1.2 Kg/l", 9),
       Linha(15, 60, 166, "9.2 Ponto de inflamação", 9), Linha(16, 320, 166, "42 °C", 9)});
  EXPECT_EQ(Celulas(DisporTexto(palavras)),
            (Lista{"SECÇÃO 1: Identificação da substância/mistura e da sociedade/empresa",
                   "1.1 Identificador do produto", "Nome comercial:", "Limpa Vidros Azul",
                   "1.2 Utilizações identificadas", "Detergente.",
                   "1.3 Identificação do fornecedor", "Químicos do Sado, Lda", "Rua das Flores, 12",
                   "1.4 Telefone de emergência", "800 250 250", "SECÇÃO 2: Perigos",
                   "9.1 Densidade | 1.2 Kg/l", "9.2 Ponto de inflamação | 42 °C"}));
}

TEST(DisporTexto, ColunasEspacosEPaginas) {
  // Fora de ordem no tsv: a disposição segue as coordenadas.
  const std::vector<Palavra> palavras = Juntar(
      {Linha(5, 300, 140, "67-64-1"), Linha(4, 60, 140, "Acetona"), Linha(2, 60, 100, "Componente"),
       Linha(3, 300, 100, "N.º CAS"), Linha(6, 60, 151, "Água destilada"),
       Linha(7, 300, 151, "7732-18-5"), Linha(8, 75, 20, "Página dois", 10, 3)});
  const std::string texto = DisporTexto(palavras, 4);
  const std::vector<std::string_view> linhas = DividirLinhas(texto);
  ASSERT_EQ(linhas.size(), 7u) << texto;
  // O espaço da letra dá um espaço; o intervalo entre colunas, dois ou mais, e
  // o que começa no mesmo x começa na mesma coluna do texto.
  const Lista celulas[] = {
      {"Componente", "N.º CAS"}, {}, {}, {"Acetona", "67-64-1"}, {"Água destilada", "7732-18-5"}};
  for (std::size_t i = 0; i < std::size(celulas); ++i) {
    SCOPED_TRACE(linhas[i]);
    const std::vector<Celula> c = CelulasDaLinha(linhas[i]);
    ASSERT_EQ(c.size(), celulas[i].size());
    for (std::size_t k = 0; k < c.size(); ++k) {
      EXPECT_EQ(c[k].texto, celulas[i][k]);
      EXPECT_EQ(c[k].coluna, CelulasDaLinha(linhas[0])[k].coluna);
    }
  }
  EXPECT_EQ(CelulasDaLinha(linhas[0])[0].coluna, 0u);  // sem a margem da página
  // Cada página acaba em "\f", também as que não têm palavras; a margem é a
  // de cada página.
  EXPECT_EQ(linhas[5], "\f\fPágina dois");
  EXPECT_EQ(linhas[6], "\f\f");
}

TEST(DisporTexto, TituloDeSeccaoQuebrado) {
  // O título numerado em maiúsculas continua centrado na linha de baixo; o
  // título do documento e o nome do produto por baixo ficam separados.
  const std::vector<Palavra> palavras = Juntar(
      {Linha(1, 200, 40, "FICHA DE DADOS DE SEGURANÇA", 12), Linha(2, 250, 55, "BUTANO X", 12),
       Linha(3, 60, 90, "SECÇÃO 1: IDENTIFICAÇÃO DA SUBSTÂNCIA/MISTURA E DA"),
       Linha(4, 170, 101, "SOCIEDADE/EMPRESA"), Linha(5, 60, 115, "1.1 Identificador do produto"),
       Linha(6, 60, 126, "NOME COMERCIAL: BUTANO X")});
  EXPECT_EQ(Celulas(DisporTexto(palavras)),
            (Lista{"FICHA DE DADOS DE SEGURANÇA", "BUTANO X",
                   "SECÇÃO 1: IDENTIFICAÇÃO DA SUBSTÂNCIA/MISTURA E DA SOCIEDADE/EMPRESA",
                   "1.1 Identificador do produto", "NOME COMERCIAL: BUTANO X"}));
}

TEST(DisporTexto, CabecalhoComCelulasDesalinhadas) {
  // Células de um cabeçalho centradas na vertical, em letra mais pequena: a
  // mesma linha, enquanto a linha de baixo, mesmo próxima, é outra.
  const std::vector<Palavra> palavras = Juntar(
      {Linha(1, 78, 573, "Nome do componente", 9), Linha(2, 213, 573.6, "Identificadores", 7.2),
       Linha(3, 299, 573, "%", 9), Linha(4, 360, 578.5, "Classificação", 7.2),
       Linha(5, 78, 584, "etanol", 9), Linha(6, 213, 584, "CAS 64-17-5", 9)});
  EXPECT_EQ(
      Celulas(DisporTexto(palavras)),
      (Lista{"Nome do componente | Identificadores | % | Classificação", "etanol | CAS 64-17-5"}));
}

TEST(DisporTexto, MesmoTextoEmPontosOuEmPixeis) {
  // O tesseract dá píxeis a 300 ppp; o pdftotext, pontos. A disposição mede
  // tudo pela letra da página: o texto é o mesmo.
  std::vector<Palavra> pontos =
      Juntar({Linha(1, 70, 180, "1.1. Identificador do"), Linha(2, 210, 180, ": Butano"),
              Linha(1, 70, 192, "produto"), Linha(3, 70, 230, "Estado físico"),
              Linha(4, 210, 230, ": Gás liquefeito")});
  std::vector<Palavra> pixeis = pontos;
  for (Palavra& p : pixeis) {
    for (double* v : {&p.esquerda, &p.topo, &p.largura, &p.altura}) {
      *v *= 300.0 / 72.0;
    }
  }
  EXPECT_EQ(DisporTexto(pixeis), DisporTexto(pontos));
  EXPECT_EQ(Celulas(DisporTexto(pontos)), (Lista{"1.1. Identificador do produto | : Butano",
                                                 "Estado físico | : Gás liquefeito"}));
}

}  // namespace
}  // namespace kaldro::fds
