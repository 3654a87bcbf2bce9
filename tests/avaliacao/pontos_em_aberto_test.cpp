#include "avaliacao/pontos_em_aberto.h"

#include "avaliacao/avaliacao_calculada.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "avaliacao/produtos_relevantes.h"

namespace kaldro::avaliacao {
namespace {

using teste::ProdutoH2;

// Um ponto como o relatório o imprime: a resolução, o texto e o detalhe.
std::vector<std::string> Linhas(const std::vector<PontoEmAberto>& pontos) {
  std::vector<std::string> r;
  for (const PontoEmAberto& p : pontos) {
    r.push_back(std::string(TextoDaResolucao(p.Estado)) + " | " + p.Texto +
                (p.Detalhe.empty() ? "" : " | " + p.Detalhe));
  }
  return r;
}

Produto Ambigua() {
  Produto p = ProdutoH2("Tóxico", 10);
  p.Classificacao.Atribuicoes[0].Ambigua = true;
  p.Classificacao.Atribuicoes[0].Motivo = "H331 de um componente";
  return p;
}

TEST(PontosEmAberto, Casos) {
  const std::string escolha =
      "«Tóxico»: categoria H2 marcada «⚠ confirmar» (H331 de um componente).";
  struct Caso {
    std::string nome;
    std::function<void(Produto&)> mudar;
    std::vector<std::string> esperado;
  };
  const Caso casos[] = {
      {"escolha por confirmar", [](Produto&) {}, {"por resolver | " + escolha}},
      {"justificada pelas notas",
       [](Produto& p) { p.Notas = " visto na secção 3 "; },
       {"justificado | " + escolha + " | visto na secção 3"}},
      {"confirmada, com as notas ao lado",
       [](Produto& p) {
         p.PontosConfirmados = {"categoria H2"};
         p.Notas = "visto na secção 3";
       },
       {"confirmado | " + escolha + " | visto na secção 3"}},
      {"uma chave de outra escolha não confirma esta",
       [](Produto& p) { p.PontosConfirmados = {"categoria P5c"}; },
       {"por resolver | " + escolha}},
      {"escolha desligada", [](Produto& p) { p.Classificacao.Atribuicoes[0].Ativa = false; }, {}},
      {"linha fora do cálculo", [](Produto& p) { p.Incluir = false; }, {}},
      // O que falta nunca se confirma: só se resolve indicando-o.
      {"sem quantidade, mesmo confirmada",
       [](Produto& p) {
         p.Quantidade = 0;
         p.PontosConfirmados = {"sem quantidade", "categoria H2"};
       },
       {"por resolver | «Tóxico»: produto Seveso sem quantidade — contado como 0 t.",
        "confirmado | " + escolha}},
      {"volume sem densidade",
       [](Produto& p) {
         p.Unidade = "m3";
         p.Classificacao.Atribuicoes[0].Ambigua = false;
       },
       {"por resolver | «Tóxico»: volume sem densidade — convertido com 1,0 g/cm³ (1 l = 1 kg)."}},
      // O valor corrigido fica resolvido pela correção; o de uma ficha que mudou, por rever.
      {"valor lido corrigido",
       [](Produto& p) {
         p.Classificacao.Atribuicoes[0].Ambigua = false;
         p.Correcoes = {{CampoCorrigivel::kPontoInflamacao, Json(40), Json(61), false, "Ana Sousa",
                         "2026-12-19 22:30"}};
       },
       {"corrigido | «Tóxico»: valor lido da ficha corrigido à mão (ponto de inflamação). | "
        "ponto de inflamação "
        "corrigido: 40 °C (lido: 61 °C), por Ana Sousa, 2026-12-19 22:30"}},
      {"correção de uma ficha que mudou",
       [](Produto& p) {
         p.Classificacao.Atribuicoes[0].Ambigua = false;
         p.Extracao.TipoDocumento = fds::TipoDeDocumento::kFDS;
         p.Correcoes = {
             {CampoCorrigivel::kDensidade, Json(0.8), Json(nullptr), false, "", "", true}};
       },
       {"por resolver | «Tóxico»: densidade corrigida: 0,8 g/cm³ (lido: sem valor) — a rever: a "
        "ficha mudou depois da correção; confirme a correção ou retire-a na ficha do produto."}},
      // Sem a secção 2 as categorias podem faltar: também numa ficha que parece não Seveso.
      {"secção 2 em falta",
       [](Produto& p) {
         p.Extracao.Avisos = {std::string(fds::kAvisoSemSeccao2)};
         p.Classificacao = {};
         p.Notas = "classificação vista no rótulo";
       },
       {"justificado | «Tóxico.pdf»: secção 2 da FDS não encontrada — as categorias de perigo "
        "podem faltar; confirme-as na ficha original. | classificação vista no rótulo"}},
      {"ficha anterior ao CLP, que se confirma como as escolhas",
       [](Produto& p) {
         p.Classificacao.Atribuicoes[0].Ambigua = false;
         p.Extracao.TipoDocumento = fds::TipoDeDocumento::kFDS;
         p.Extracao.AnteriorCLP = true;
         p.Extracao.Fontes.AnteriorCLP = fds::Fonte{2, 2, "Classificação: T; R23", ""};
       },
       {"por resolver | «Tóxico»: classificação anterior ao CLP: as categorias podem estar "
        "erradas — «Classificação: T; R23», página 2; peça ao fornecedor a ficha atual."}},
      // Só com frases R e sem ponto de inflamação, nenhuma categoria se propõe: a
      // ficha parece não Seveso, e é por isso que o ponto não pode faltar.
      {"ficha anterior ao CLP sem categorias, confirmada",
       [](Produto& p) {
         p.Classificacao = {};
         p.Extracao.TipoDocumento = fds::TipoDeDocumento::kFDS;
         p.Extracao.AnteriorCLP = true;
         p.PontosConfirmados = {"classificação anterior ao CLP"};
       },
       {"confirmado | «Tóxico»: classificação anterior ao CLP: as categorias podem estar "
        "erradas; peça ao fornecedor a ficha atual."}},
      {"ficha por ler",
       [](Produto& p) {
         p.Extracao.FalhaLeitura = "PDF protegido por palavra-passe";
         p.Classificacao = {};
       },
       {"por resolver | «Tóxico.pdf»: documento que não foi possível ler (PDF protegido por "
        "palavra-passe) — o nível não o cobre."}},
      // Também tirada do cálculo, ou com a análise falhada: o nível não a cobre.
      {"ficha por ler fora do cálculo",
       [](Produto& p) {
         p.Erro = "pdftotext excedeu 120 s";
         p.Incluir = false;
       },
       {"por resolver | «Tóxico.pdf»: documento que não foi possível ler (pdftotext excedeu 120 "
        "s) — o nível não o cobre."}},
      // Um valor lido com dúvida numa FDS que não parece Seveso: pode ser a razão disso.
      {"valor lido com dúvida numa ficha não Seveso",
       [](Produto& p) {
         p.Extracao.TipoDocumento = fds::TipoDeDocumento::kFDS;
         p.Classificacao = {};
         p.Extracao.Densidade = 0.58;
         p.Extracao.Fontes.Densidade = fds::Fonte{2, 9, "Densidade relativa: 0,58", "vapor 0,0019"};
       },
       {"por resolver | «Tóxico»: confirmar a densidade: 0,58 g/cm³ lida em «Densidade relativa: "
        "0,58» (página 2); vapor 0,0019."}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    Produto p = Ambigua();
    caso.mudar(p);
    const std::vector<Produto> produtos = {p};
    // Pela avaliação, que lhes junta o que falta.
    EXPECT_EQ(Linhas(Avaliar(produtos).PontosEmAberto), caso.esperado);
  }
}

// Uma soma perto de 1 é do estabelecimento, não de uma linha.
TEST(ReunirPontosEmAberto, SomasPertoDoLimiar) {
  const std::vector<classify::SomaGrupo> somas = {
      {"Saúde (H1–H3)", 0.95, 0.2}, {"Físicos (P1–P8)", 1, 0.9}, {"Ambiente (E1–E2)", 0.89, 0}};
  const std::vector<PontoEmAberto> pontos = ReunirPontosEmAberto({}, somas);
  EXPECT_EQ(Linhas(pontos),
            (std::vector<std::string>{
                "por resolver | Saúde (H1–H3): Σ q/Q do limiar inferior = 0,950 — perto do limiar "
                "(entre 0,9 e 1).",
                "por resolver | Físicos (P1–P8): Σ q/Q do limiar superior = 0,900 — perto do "
                "limiar (entre 0,9 e 1)."}));
  EXPECT_EQ(pontos[0].Ficheiro, "");
}

}  // namespace
}  // namespace kaldro::avaliacao
