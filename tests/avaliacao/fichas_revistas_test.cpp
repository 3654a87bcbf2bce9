// Uma ficha da avaliação registada substituída por uma revisão: o que a ficha
// passou a dizer e o que só isso muda nas contas de agora.
#include "avaliacao/fichas_revistas.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "avaliacao/historico.h"
#include "produtos_relevantes.h"

namespace kaldro::avaliacao {
namespace {

using teste::CategoriaDoAnexo;

Produto Ficha(std::string ficheiro, std::string nome, std::string categoria, double quantidade,
              std::string unidade = "ton") {
  Produto p;
  p.Extracao.Ficheiro = std::move(ficheiro);
  p.Extracao.TipoDocumento = fds::TipoDeDocumento::kFDS;
  p.Extracao.NomeComercial = std::move(nome);
  p.Extracao.EstadoFisico = "Líquido";
  p.Extracao.Fornecedor = "Tintas Invento, Lda.";
  p.Extracao.DataRevisao = "2022-03-01";
  p.Extracao.Versao = "1.0";
  p.Classificacao.EhSeveso = true;
  p.Classificacao.Atribuicoes = {CategoriaDoAnexo(std::move(categoria))};
  p.Incluir = true;
  p.Quantidade = quantidade;
  p.Unidade = std::move(unidade);
  return p;
}

// A revisão seguinte da mesma ficha, por omissão só com outra data e versão.
Produto Revista(Produto p) {
  p.Extracao.DataRevisao = "2025-05-05";
  p.Extracao.Versao = "2.0";
  return p;
}

// O registo como o KALDRO o escreve e relê: o resumo e o inventário do cálculo,
// e as linhas de produto; `com_identidade` falso é um registo de antes dela.
historico::AvaliacaoLida Registo(const std::vector<Produto>& produtos, bool com_identidade) {
  const AvaliacaoCalculada calculo = Avaliar(produtos);
  historico::AvaliacaoLida r;
  r.Resumo.Nivel = calculo.Nivel;
  r.Resumo.Somas = calculo.Somas;
  r.Inventario = SituacaoDe(calculo).Produtos;
  r.Documento = Json::object();
  r.Documento["produtos"] = Json(produtos);
  if (com_identidade) {
    r.Documento["identidadeDasFichas"] = true;
  } else {
    for (Json& linha : r.Documento["produtos"]) {
      for (const char* chave : {"dataRevisao", "versao", "fornecedor"}) {
        linha.erase(chave);
      }
    }
  }
  return r;
}

struct Caso {
  std::string nome;
  Produto registada;
  Produto atual;
  bool com_identidade = true;
  // Vazio: a ficha não é dada como revista.
  std::string inicio;
  std::vector<std::string> diferencas;
  std::string efeito;  // um pedaço do que a revisão muda nas contas; vazio: nada
  bool marcada = false;
};

std::vector<Caso> Casos() {
  std::vector<Caso> c;
  {
    Produto antes = Ficha("Alfa.pdf", "Diluente Alfa", "P5c", 120);
    antes.Extracao.FrasesH = {"H226", "H336"};
    Produto agora = Revista(antes);
    agora.Extracao.FrasesH = {"H225", "H336"};
    agora.Classificacao.Atribuicoes = {CategoriaDoAnexo("P5b")};
    c.push_back({"frase H nova que muda a categoria e o nível",
                 antes,
                 agora,
                 true,
                 "Ficha revista: «Diluente Alfa» (Alfa.pdf), revisão de 1 de março de 2022 "
                 "(versão 1.0) para 5 de maio de 2025 (versão 2.0).",
                 {"frases H: acrescentadas H225; retiradas H226", "categorias: P5c → P5b"},
                 "O nível passou de «Não abrangido» para «Nível inferior».",
                 true});
  }
  {
    Produto antes = Ficha("Beta.pdf", "Resina Beta", "E2", 150, "m3");
    antes.Extracao.Densidade = 0.8;
    Produto agora = Revista(antes);
    agora.Extracao.Densidade = 1.2;
    c.push_back({"densidade nova que muda uma soma",
                 antes,
                 agora,
                 true,
                 "Ficha revista: «Resina Beta» (Beta.pdf)",
                 {"densidade: 0,8 g/cm³ → 1,2 g/cm³"},
                 "limiar inferior: 0,600 → 0,900.",
                 false});
  }
  {
    Produto antes = Ficha("Alfa.pdf", "Diluente Alfa", "P5c", 120);
    c.push_back({"só a data",
                 antes,
                 Revista(antes),
                 true,
                 "Ficha revista: «Diluente Alfa» (Alfa.pdf), revisão de 1 de março de 2022 "
                 "(versão 1.0) para 5 de maio de 2025 (versão 2.0). Sem alterações que contem.",
                 {},
                 "",
                 false});
  }
  {
    Produto antes = Ficha("Alfa.pdf", "Diluente Alfa", "P5c", 120);
    antes.Extracao.Componentes = {
        {.Nome = "acetona", .CAS = "67-64-1", .PercMin = 10, .PercMax = 20, .TemPerc = true}};
    Produto agora = Revista(antes);
    agora.Extracao.Componentes[0].PercMin = 20;
    agora.Extracao.Componentes[0].PercMax = 30;
    agora.Extracao.Componentes.push_back({.Nome = "xileno", .CAS = "1330-20-7"});
    c.push_back({"registo de antes da identidade: compara o resto",
                 antes,
                 agora,
                 false,
                 "Ficha revista: «Diluente Alfa» (Alfa.pdf), revisão de (data não registada) "
                 "para 5 de maio de 2025 (versão 2.0).",
                 {"teor do componente acetona, CAS 67-64-1: 10–20 % → 20–30 %",
                  "componente acrescentado: xileno, CAS 1330-20-7 (sem teor)"},
                 "",
                 false});
  }
  {
    Produto antes = Ficha("Alfa.pdf", "Diluente Alfa", "P5c", 120);
    c.push_back({"registo de antes da identidade, nada diferente",
                 antes,
                 Revista(antes),
                 false,
                 "",
                 {},
                 "",
                 false});
  }
  {
    // A mesma revisão com outra leitura não é uma ficha revista: a comparação
    // geral já diz o que mudou nas contas.
    Produto antes = Ficha("Alfa.pdf", "Diluente Alfa", "P5c", 120);
    Produto agora = antes;
    agora.Extracao.PontoInflamacao = 30;
    c.push_back({"a mesma revisão", antes, agora, true, "", {}, "", false});
  }
  {
    Produto antes = Ficha("Alfa.pdf", "Diluente Alfa", "P5c", 120);
    antes.ResumoFicheiro = "sha256:aaaa";
    Produto agora = antes;
    agora.ResumoFicheiro = "sha256:bbbb";
    agora.Extracao.PontoInflamacao = 30;
    c.push_back({"outros bytes com a mesma revisão",
                 antes,
                 agora,
                 true,
                 "Ficha revista: «Diluente Alfa» (Alfa.pdf), revisão de 1 de março de 2022 "
                 "(versão 1.0) para 1 de março de 2022 (versão 1.0), noutro ficheiro com a mesma "
                 "revisão indicada.",
                 {"ponto de inflamação: não indicado → 30 °C"},
                 "",
                 false});
  }
  {
    // Os mesmos bytes lidos de outra forma, num registo de antes da identidade.
    Produto antes = Ficha("Alfa.pdf", "Diluente Alfa", "P5c", 120);
    antes.ResumoFicheiro = "sha256:aaaa";
    Produto agora = Revista(antes);
    agora.Extracao.PontoInflamacao = 30;
    c.push_back({"os mesmos bytes", antes, agora, false, "", {}, "", false});
  }
  {
    Produto antes = Ficha("Gama_v1.pdf", "Verniz Gama", "P5c", 120);
    antes.Extracao.PontoInflamacao = 30;
    Produto agora = Revista(antes);
    agora.Extracao.Ficheiro = "Gama_v2.pdf";
    agora.Extracao.NomeComercial = "VERNIZ  GAMA";
    agora.Extracao.PontoInflamacao = 21;
    agora.Extracao.EstadoFisico = "";
    c.push_back({"outro ficheiro do mesmo produto e fornecedor",
                 antes,
                 agora,
                 true,
                 "Ficha revista: «VERNIZ  GAMA» (Gama_v2.pdf), revisão de 1 de março de 2022 "
                 "(versão 1.0) para 5 de maio de 2025 (versão 2.0). Toma o lugar de Gama_v1.pdf, "
                 "a ficha da avaliação registada.",
                 {"ponto de inflamação: 30 °C → 21 °C", "estado físico: Líquido → não indicado"},
                 "",
                 false});
  }
  {
    Produto antes = Ficha("Gama_v1.pdf", "Verniz Gama", "P5c", 120);
    Produto agora = Revista(antes);
    agora.Extracao.Ficheiro = "Gama_v2.pdf";
    agora.Extracao.Fornecedor = "Outra Química, S.A.";
    c.push_back({"o mesmo nome de outro fornecedor", antes, agora, true, "", {}, "", false});
  }
  return c;
}

TEST(FichasRevistasTest, CadaCaso) {
  // Um produto que não muda acompanha sempre a ficha revista: o efeito é só o dela.
  const Produto fixo = Ficha("Fixo.pdf", "Gasóleo Fixo", "P5c", 40);
  for (const Caso& caso : Casos()) {
    SCOPED_TRACE(caso.nome);
    const std::vector<Produto> antes{fixo, caso.registada};
    const std::vector<Produto> agora{fixo, caso.atual};
    const AvaliacaoCalculada atual = Avaliar(agora);
    const historico::AvaliacaoLida registo = Registo(antes, caso.com_identidade);
    const std::vector<FichaRevista> revistas = FichasRevistas(registo, atual);
    const historico::Comparacao c = CompararComRegistada(registo, atual);
    if (caso.inicio.empty()) {
      EXPECT_TRUE(revistas.empty()) << AlteracaoDaFicha(revistas[0]).Texto;
      continue;
    }
    ASSERT_EQ(revistas.size(), 1u);
    const FichaRevista& f = revistas[0];
    EXPECT_EQ(f.Diferencas, caso.diferencas);
    EXPECT_EQ(f.NaoComparado.empty(), caso.com_identidade);
    const historico::Alteracao a = AlteracaoDaFicha(f);
    EXPECT_EQ(a.Tipo, "Ficha revista");
    EXPECT_EQ(a.Texto.rfind(caso.inicio, 0), 0u) << a.Texto;
    EXPECT_EQ(a.PedeComunicacao, caso.marcada) << a.Razao;
    if (caso.efeito.empty()) {
      EXPECT_TRUE(f.Efeitos.empty()) << a.Texto;
      EXPECT_NE(a.Texto.find("Sem alterações que contem."), std::string::npos);
    } else {
      EXPECT_NE(a.Texto.find("O que a revisão muda nas contas: "), std::string::npos);
      EXPECT_NE(a.Texto.find(caso.efeito), std::string::npos) << a.Texto;
    }
    // A comparação acaba com ela.
    ASSERT_FALSE(c.Alteracoes.empty());
    EXPECT_EQ(c.Alteracoes.back().Texto, a.Texto);
  }
}

// Duas fichas revistas ao mesmo tempo: o que cada uma muda é só o dela, com as
// quantidades de agora.
TEST(FichasRevistasTest, CadaRevisaoComOSeuEfeito) {
  Produto alfa = Ficha("Alfa.pdf", "Diluente Alfa", "P5c", 120);
  Produto alfa2 = Revista(alfa);
  alfa2.Classificacao.Atribuicoes = {CategoriaDoAnexo("P5b")};
  alfa2.Quantidade = 30;  // a quantidade é a de agora: 30 t não chegam às 50 t da P5b
  Produto beta = Ficha("Beta.pdf", "Resina Beta", "E2", 150, "m3");
  beta.Extracao.Densidade = 0.8;
  Produto beta2 = Revista(beta);
  beta2.Extracao.Densidade = 1.6;
  const std::vector<Produto> agora{alfa2, beta2};
  const AvaliacaoCalculada atual = Avaliar(agora);
  const auto revistas = FichasRevistas(Registo({alfa, beta}, true), atual);
  ASSERT_EQ(revistas.size(), 2u);
  const std::string texto_alfa = AlteracaoDaFicha(revistas[0]).Texto;
  const std::string texto_beta = AlteracaoDaFicha(revistas[1]).Texto;
  EXPECT_EQ(texto_alfa.find("Nível"), std::string::npos) << texto_alfa;
  EXPECT_NE(texto_alfa.find("categorias P5c → categorias P5b"), std::string::npos) << texto_alfa;
  EXPECT_EQ(texto_alfa.find("Resina Beta"), std::string::npos) << texto_alfa;
  // 150 m³ a 1,6 g/cm³ são 240 t, acima das 200 t da E2.
  EXPECT_TRUE(AlteracaoDaFicha(revistas[1]).PedeComunicacao) << texto_beta;
  EXPECT_NE(texto_beta.find("O nível passou de «Não abrangido» para «Nível inferior»."),
            std::string::npos)
      << texto_beta;
  EXPECT_EQ(texto_beta.find("Diluente Alfa"), std::string::npos) << texto_beta;
}

// Uma ficha que o utilizador decidiu ser a mesma existência que outra depois do
// registo deixa de ter produto avaliado: a comparação diz porque saiu, em vez
// de a dar só como retirada.
// A revisão nova noutro ficheiro, com a antiga ainda na pasta e aceite como
// substituída: é a ficha revista da registada, e não um produto retirado e
// outro acrescentado.
TEST(FichasRevistasTest, VersaoAceiteComoSubstituidaNaPasta) {
  const Produto antes = Ficha("Gama_v1.pdf", "Verniz Gama", "P5c", 120);
  Produto antiga = antes;
  antiga.Incluir = false;
  antiga.SubstituidaPor = "Gama_v2.pdf";
  Produto nova = Revista(antes);
  nova.Extracao.Ficheiro = "Gama_v2.pdf";
  const std::vector<Produto> agora = {antiga, nova};
  const std::vector<FichaRevista> revistas = FichasRevistas(Registo({antes}, true), Avaliar(agora));
  ASSERT_EQ(revistas.size(), 1u);
  EXPECT_EQ(revistas[0].Ficheiro, "Gama_v2.pdf");
  EXPECT_EQ(revistas[0].FicheiroAntes, "Gama_v1.pdf");

  // Por aceitar, a antiga continua a contar: não há revisão no lugar dela.
  const std::vector<Produto> por_aceitar = {antes, nova};
  EXPECT_TRUE(FichasRevistas(Registo({antes}, true), Avaliar(por_aceitar)).empty());
}

TEST(FichasRevistasTest, RetiradaPorSerAMesmaExistencia) {
  Produto norte = Ficha("norte.pdf", "Acetona Norte", "P5c", 6000);
  norte.Extracao.CASProduto = "67-64-1";
  Produto copia = Ficha("copia.pdf", "", "P5c", 6000);
  copia.Extracao.CASProduto = "67-64-1";
  norte.ExistenciaPropria = copia.ExistenciaPropria = true;
  const historico::AvaliacaoLida registo = Registo({norte, copia}, true);
  norte.ExistenciaPropria = copia.ExistenciaPropria = false;
  copia.MesmaExistenciaQue = "norte.pdf";
  const std::vector<Produto> agora{norte, copia};
  const historico::Comparacao c = CompararComRegistada(registo, Avaliar(agora));
  std::vector<std::string> textos;
  for (const historico::Alteracao& a : c.Alteracoes) {
    if (a.Texto.find("copia.pdf") != std::string::npos) {
      textos.push_back(a.Tipo + ": " + a.Texto);
    }
  }
  EXPECT_EQ(
      textos,
      (std::vector<std::string>{
          "Produto retirado: «(sem nome comercial)» (copia.pdf), CAS 67-64-1: tinha 6\u00a0000 "
          "t, categorias P5c; conta agora como a mesma existência que «Acetona Norte» "
          "(norte.pdf), com a quantidade dessa ficha.",
          "Limiar: «(sem nome comercial)» (copia.pdf), que atingia sozinho o limiar "
          "inferior (6\u00a0000 t para um limiar de 5\u00a0000 t), conta agora como a mesma "
          "existência que «Acetona Norte» (norte.pdf)."}));

  // E ao contrário: a que contava pela outra no registo e agora conta por si.
  const historico::AvaliacaoLida registo_mesma = Registo(agora, true);
  norte.ExistenciaPropria = copia.ExistenciaPropria = true;
  copia.MesmaExistenciaQue.clear();
  const std::vector<Produto> separadas{norte, copia};
  bool dito = false;
  for (const historico::Alteracao& a :
       CompararComRegistada(registo_mesma, Avaliar(separadas)).Alteracoes) {
    if (a.Tipo == "Produto acrescentado") {
      EXPECT_EQ(a.Texto,
                "«(sem nome comercial)» (copia.pdf), CAS 67-64-1: 6\u00a0000 t, categorias P5c; "
                "contava antes como a mesma existência que «Acetona Norte» (norte.pdf), com a "
                "quantidade dessa ficha.");
      dito = true;
    }
  }
  EXPECT_TRUE(dito);
}

}  // namespace
}  // namespace kaldro::avaliacao
