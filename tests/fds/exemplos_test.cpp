// As FDS de exemplo geradas na compilação (alvo `exemplos`) pela cadeia
// inteira com o pdftotext real: o que um utilizador novo vê no primeiro uso.
#include <gtest/gtest.h>

#include "comum/json.h"
#include "comum/texto.h"
#include "fds/extracao.h"
#include "plataforma/ficheiros.h"
#include "plataforma/processo.h"

namespace kaldro::fds {
namespace {

namespace fs = std::filesystem;
using Lista = std::vector<std::string>;

const fs::path kPasta = fs::path(KALDRO_BUILD) / "exemplos";

TEST(Exemplos, FichasComCamadaDeTexto) {
  struct Caso {
    std::string ficheiro, tipo, nome;
    Lista frases_h;
    std::string cas_produto;
    Lista cas_componentes;
    std::string estado;
    std::optional<double> ebulicao, inflamacao, densidade;
    bool mencao;
  };
  // clang-format off
  const Caso casos[] = {
      {"Acetona_Tecnica_FDS.pdf", "FDS", "Acetona Técnica 99,5 %",
       {"H225", "H319", "H336", "EUH066"}, "67-64-1", {"67-64-1"}, "Líquido", 56, -20, 0.79, true},
      {"Metanol_FDS.pdf", "FDS", "Metanol Puro", {"H225", "H301", "H311", "H331", "H370"},
       "67-56-1", {"67-56-1"}, "Líquido", 64.7, 9.7, 0.792, true},
      {"Spray_Desengordurante_TX40_FDS.pdf", "FDS", "Spray Desengordurante TX-40",
       {"H222", "H229", "H336", "H412"}, "", {"106-97-8", "74-98-6", "75-28-5", "64742-48-9"},
       "Gasoso", -42, -60, 0.62, true},
      {"Gasoleo_Rodoviario_FDS.pdf", "FDS", "Gasóleo Rodoviário (EN 590)",
       {"H226", "H304", "H332", "H315", "H351", "H373", "H411"}, "68334-30-5",
       {"68334-30-5", "67762-38-3"}, "Líquido", 180, 55, 0.845, true},
      {"Lixivia_Industrial_15_FDS.pdf", "FDS", "Lixívia Industrial 15 %",
       {"H314", "H318", "H400", "H410", "H290", "EUH031"}, "", {"7681-52-9", "1310-73-2"},
       "Líquido", 111, std::nullopt, 1.22, true},
      {"Detergente_Neutro_Multiusos_FDS.pdf", "FDS", "Detergente Neutro Multiusos Aquaclean", {},
       "", {"7732-18-5", "56-81-5", "68439-50-9"}, "Líquido", 100, std::nullopt, 1.01, true},
      // O estado físico só se lê da linha do estado: "Total ilíquido" não o diz.
      {"Fatura_2024-0457.pdf", "Outro", "Fatura_2024-0457", {}, "", {}, "", std::nullopt,
       std::nullopt, std::nullopt, false},
  };
  // clang-format on
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.ficheiro);
    ResultadoExtracao r = Extrair(kPasta / caso.ficheiro);
    ASSERT_FALSE(r.erro) << r.erro->mensagem;
    const Extracao& e = r.extracao;
    EXPECT_EQ(TextoDoTipo(e.TipoDocumento), caso.tipo) << e.TipoMotivo;
    EXPECT_EQ(e.NomeComercial, caso.nome);
    EXPECT_EQ(e.FrasesH, caso.frases_h);
    EXPECT_EQ(e.CASProduto, caso.cas_produto);
    Lista cas;
    for (const Componente& c : e.Componentes) {
      cas.push_back(c.CAS);
    }
    EXPECT_EQ(cas, caso.cas_componentes);
    EXPECT_EQ(e.EstadoFisico, caso.estado);
    EXPECT_EQ(e.PontoEbulicao, caso.ebulicao);
    EXPECT_EQ(e.PontoInflamacao, caso.inflamacao);
    ASSERT_EQ(e.Densidade.has_value(), caso.densidade.has_value());
    if (e.Densidade) {
      EXPECT_NEAR(*e.Densidade, *caso.densidade, 1e-9);
    }
    EXPECT_EQ(!e.MencaoSeveso.empty(), caso.mencao) << e.MencaoSeveso;
    if (caso.tipo == "FDS") {
      EXPECT_TRUE(e.Avisos.empty()) << ListaV(e.Avisos);
    }
  }
}

// A identidade das fichas de exemplo: a antiga de antes do CLP e o par em que a
// versão 2.0 substitui a 1.0, do mesmo fornecedor.
TEST(Exemplos, IdentidadeDasFichas) {
  struct Caso {
    std::string ficheiro, revisao, versao, substituida, fornecedor;
    bool anterior_clp;
  };
  const Caso casos[] = {
      {"Desengordurante_D7_FDS_2008.pdf", "2008-05-14", "1.2", "", "Manutec Ibérica, Lda.", true},
      {"Diluente_Celuloso_DC30_FDS_v1.pdf", "2020-05-12", "1.0", "", "Tintas Invenção, S.A.",
       false},
      {"Diluente_Celuloso_DC30_FDS_v2.pdf", "2024-09-03", "2.0", "1.0", "Tintas Invenção, S.A.",
       false},
      {"Metanol_FDS.pdf", "2024-02-02", "5.0", "", "Atlântico Solventes, Lda.", false},
      {"Fatura_2024-0457.pdf", "", "", "", "", false},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.ficheiro);
    ResultadoExtracao r = Extrair(kPasta / caso.ficheiro);
    ASSERT_FALSE(r.erro) << r.erro->mensagem;
    const Extracao& e = r.extracao;
    EXPECT_EQ(e.DataRevisao, caso.revisao);
    EXPECT_EQ(e.Versao, caso.versao);
    EXPECT_EQ(e.VersaoSubstituida, caso.substituida);
    EXPECT_EQ(e.Fornecedor, caso.fornecedor);
    EXPECT_EQ(e.AnteriorCLP, caso.anterior_clp);
  }
}

// Regressão: o registo inteiro de cada ficha de exemplo, guardado em dados/.
// Uma regra de leitura nova não pode mudar o que já se lia bem; quando uma
// mudança é intencional, o registo guardado muda no mesmo commit.
TEST(Exemplos, RegistosIguaisAosGuardados) {
  auto texto =
      plataforma::LerFicheiro(fs::path(KALDRO_FONTE) / "tests/fds/dados/exemplos_registos.json");
  ASSERT_TRUE(texto) << texto.error().mensagem;
  auto guardados = DescodificarJSON(*texto);
  ASSERT_TRUE(guardados) << guardados.error().mensagem;
  ASSERT_FALSE(guardados->empty());
  for (const auto& [ficheiro, esperado] : guardados->items()) {
    SCOPED_TRACE(ficheiro);
    ResultadoExtracao r = Extrair(kPasta / ficheiro);
    ASSERT_FALSE(r.erro) << r.erro->mensagem;
    Json obtido = r.extracao;
    EXPECT_EQ(obtido, esperado) << obtido.dump(1);
  }
}

TEST(Exemplos, CopiaDigitalizadaNaoTemCamadaDeTexto) {
  auto r =
      plataforma::Executar({"pdftotext", (kPasta / "Metanol_FDS_digitalizada.pdf").string(), "-"});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->codigo, 0);
  EXPECT_EQ(Aparar(r->saida), "");
  auto info = plataforma::Executar({"pdfinfo", (kPasta / "Metanol_FDS_digitalizada.pdf").string()});
  ASSERT_TRUE(info);
  auto original = plataforma::Executar({"pdfinfo", (kPasta / "Metanol_FDS.pdf").string()});
  ASSERT_TRUE(original);
  auto paginas = [](const std::string& s) { return s.substr(s.find("Pages:"), 20); };
  EXPECT_EQ(paginas(info->saida), paginas(original->saida));
}

}  // namespace
}  // namespace kaldro::fds
