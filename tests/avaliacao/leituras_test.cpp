#include "avaliacao/leituras.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "apoio/pasta_temporaria.h"
#include "apoio/sistema.h"
#include "avaliacao/resumo_ficheiro.h"
#include "classify/classificacao.h"
#include "comum/json.h"

namespace kaldro::avaliacao {
namespace {

namespace fs = std::filesystem;

// Uma leitura como Analisar a deixa: a extração com as fontes de cada valor, a
// classificação que ela dá e as entradas do utilizador nos valores de partida.
Produto LeituraDeExemplo(const std::string& ficheiro, const std::string& resumo) {
  Produto p;
  p.ResumoFicheiro = resumo;
  fds::Extracao& e = p.Extracao;
  e.Ficheiro = ficheiro;
  e.TipoDocumento = fds::TipoDeDocumento::kFDS;
  e.TipoMotivo = "título de FDS";
  e.NomeComercial = "Solvente Alfa";
  e.FrasesH = {"H225", "H319"};
  e.Componentes = {{.Nome = "metanol",
                    .CAS = "67-56-1",
                    .PercMin = 99,
                    .PercMax = 100,
                    .TemPerc = true,
                    .LinhaBruta = "Metanol 67-56-1 99-100 %"}};
  e.CASProduto = "67-56-1";
  e.Densidade = 0.79;
  e.Avisos = {"Texto obtido por OCR (PDF digitalizado) — rever todos os valores extraídos."};
  e.Fontes.NomeComercial = fds::Fonte{1, 1, "Nome comercial: Solvente Alfa", ""};
  e.Fontes.FrasesH = {
      fds::Fonte{2, 2, "H225 Líquido e vapor facilmente inflamáveis", "lido por OCR"},
      std::nullopt};
  e.Fontes.CASProduto = fds::Fonte{1, 1, "N.º CAS: 67-56-1", ""};
  e.Fontes.Componentes = {fds::Fonte{2, 3, "Metanol 67-56-1 99-100 %", ""}};
  e.Fontes.Densidade = fds::Fonte{4, 9, "Densidade: 0,79 g/cm3", ""};
  std::map<std::string, fds::Fonte> parte2;
  p.Classificacao = classify::Classificar(e, &parte2);
  e.Fontes.Parte2 = std::move(parte2);
  p.Incluir = true;
  p.Unidade = "ton";
  return p;
}

class LeiturasTest : public testing::Test {
 protected:
  fs::path Ficheiro() const {
    const fs::path leituras = temporaria_.caminho() / "kaldro_output" / "leituras";
    fs::directory_iterator it(leituras);
    return it == fs::directory_iterator() ? fs::path() : it->path();
  }

  teste::PastaTemporaria temporaria_;
  const std::string pasta_ = temporaria_.caminho().string();
  const ChaveLeitura chave_{std::string(64, 'a'), "ficha.pdf", std::string(64, 'b')};
  const Produto leitura_ = LeituraDeExemplo("ficha.pdf", chave_.conteudo);
};

// A leitura volta com todos os membros do produto, as fontes de cada valor incluídas.
TEST_F(LeiturasTest, VoltaComTodosOsCampos) {
  ASSERT_TRUE(GuardarLeitura(pasta_, chave_, leitura_));
  std::optional<Produto> lida = LeituraGuardada(pasta_, chave_);
  ASSERT_TRUE(lida);
  EXPECT_EQ(Json(*lida), Json(leitura_));
  EXPECT_EQ(lida->Extracao.Fontes, leitura_.Extracao.Fontes);
  EXPECT_FALSE(lida->Extracao.Fontes.Parte2.empty());
}

// Outro conteúdo (a ficha alterada ou substituída), outro nome ou outro leitor
// (o código da leitura mudou) não encontram a leitura; a de um leitor novo
// substitui a do anterior.
TEST_F(LeiturasTest, SoAMesmaChaveServe) {
  ASSERT_TRUE(GuardarLeitura(pasta_, chave_, leitura_));
  const ChaveLeitura outras[] = {
      {std::string(64, 'c'), chave_.ficheiro, chave_.leitor},
      {chave_.conteudo, "outra.pdf", chave_.leitor},
      {chave_.conteudo, chave_.ficheiro, std::string(64, 'd')},
  };
  for (const ChaveLeitura& outra : outras) {
    SCOPED_TRACE(outra.conteudo + " " + outra.ficheiro + " " + outra.leitor);
    EXPECT_FALSE(LeituraGuardada(pasta_, outra));
  }
  const ChaveLeitura leitor_novo{chave_.conteudo, chave_.ficheiro, std::string(64, 'e')};
  ASSERT_TRUE(GuardarLeitura(pasta_, leitor_novo, leitura_));
  EXPECT_TRUE(LeituraGuardada(pasta_, leitor_novo));
  EXPECT_FALSE(LeituraGuardada(pasta_, chave_));
}

// Um ficheiro danificado ou escrito por outro não é de confiança: não serve,
// e a leitura seguinte substitui-o.
TEST_F(LeiturasTest, FicheiroDanificadoOuHostilNaoServe) {
  ASSERT_TRUE(GuardarLeitura(pasta_, chave_, leitura_));
  const fs::path ficheiro = Ficheiro();
  ASSERT_FALSE(ficheiro.empty());
  Json bom = Json::parse(std::ifstream(ficheiro));
  auto com = [&bom](const Json::json_pointer& ponteiro, const Json& valor) {
    Json j = bom;
    j[ponteiro] = valor;
    return j.dump();
  };
  const std::string inteiro = bom.dump();
  struct Caso {
    const char* nome;
    std::string conteudo;
  };
  const Caso casos[] = {
      {"cortado a meio", inteiro.substr(0, inteiro.size() / 2)},
      {"vazio", ""},
      {"não é um objeto", "[1, 2]"},
      {"texto a mais", inteiro + " {}"},
      {"outra forma", com("/formato"_json_pointer, 2)},
      {"outro leitor", com("/leitor"_json_pointer, std::string(64, 'f'))},
      {"outro conteúdo", com("/conteudo"_json_pointer, std::string(64, 'f'))},
      {"outro nome", com("/ficheiro"_json_pointer, "outra.pdf")},
      {"produto de outro ficheiro", com("/produto/ficheiro"_json_pointer, "outra.pdf")},
      {"produto de outros bytes",
       com("/produto/resumoFicheiro"_json_pointer, std::string(64, 'f'))},
      {"produto que não se lê", com("/produto/quantidade"_json_pointer, "muito")},
      {"sem produto", com("/produto"_json_pointer, nullptr)},
      {"quantidade do utilizador", com("/produto/quantidade"_json_pointer, 5000)},
      {"incluir desligado", com("/produto/incluir"_json_pointer, false)},
      {"com erro", com("/produto/erro"_json_pointer, "pdftotext falhou")},
      {"densidade impossível", com("/produto/densidade"_json_pointer, 1e9)},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    std::ofstream(ficheiro, std::ios::binary | std::ios::trunc) << caso.conteudo;
    EXPECT_FALSE(LeituraGuardada(pasta_, chave_));
    ASSERT_TRUE(GuardarLeitura(pasta_, chave_, leitura_));
    EXPECT_TRUE(LeituraGuardada(pasta_, chave_));
  }

  // Maior do que qualquer leitura (esparso: não chega ao disco), e um FIFO no
  // lugar do ficheiro, que prenderia quem o abrisse à espera de bytes.
  fs::resize_file(ficheiro, std::uintmax_t{1} << 30);
  EXPECT_FALSE(LeituraGuardada(pasta_, chave_));
  fs::remove(ficheiro);
  ASSERT_TRUE(teste::CriarFifo(ficheiro));
  EXPECT_FALSE(LeituraGuardada(pasta_, chave_));
}

// Só se guarda o que uma leitura acabada deu: uma extração que falhou lê-se de
// novo da próxima vez, e as escolhas do utilizador são da sessão.
TEST_F(LeiturasTest, SoUmaLeituraAcabadaSeGuarda) {
  Produto falhado = leitura_;
  falhado.Erro = "pdftotext excedeu 120 s";
  Produto com_escolhas = leitura_;
  com_escolhas.Quantidade = 40;
  for (const Produto& p : {falhado, com_escolhas}) {
    EXPECT_FALSE(GuardarLeitura(pasta_, chave_, p));
  }
  EXPECT_FALSE(fs::exists(temporaria_.caminho() / "kaldro_output"));
}

// Uma pasta onde não se pode escrever funciona sem memória: nada fica, nada se encontra.
TEST_F(LeiturasTest, PastaSoDeLeitura) {
  const teste::PastaImutavel so_de_leitura(temporaria_.caminho());
  EXPECT_FALSE(GuardarLeitura(pasta_, chave_, leitura_));
  EXPECT_FALSE(LeituraGuardada(pasta_, chave_));
  EXPECT_FALSE(fs::exists(temporaria_.caminho() / "kaldro_output"));
}

// A poda das leituras numa pasta com a ficha a.pdf revista (a leitura dos bytes
// de antes sobra), b.pdf sem mudanças, uma ficha que saiu da pasta, e ao lado
// delas o que o KALDRO não escreveu: nada disso se apaga, nem o que uma ligação aponta.
class PodarLeiturasTest : public LeiturasTest {
 protected:
  void SetUp() override {
    fs::create_directories(Leituras());
    GuardarComBytes("a.pdf", "%PDF-1.4 a, revisão 1");
    GuardarComBytes("gone.pdf", "%PDF-1.4 saiu");
    fs::remove(temporaria_ / "gone.pdf");
    GuardarComBytes("a.pdf", "%PDF-1.4 a, revisão 2");
    GuardarComBytes("b.pdf", "%PDF-1.4 b");
    // O nome de uma leitura sem o ser, uma pasta e uma ligação com nomes de leitura.
    fs::copy_file(Nomes()[0], temporaria_ / "fora.json");
    std::ofstream(Leituras() / (std::string(64, '0') + ".json")) << "{}";
    fs::create_directory(Leituras() / (std::string(64, '1') + ".json"));
    fs::create_symlink(temporaria_ / "fora.json", Leituras() / (std::string(64, '2') + ".json"));
    std::ofstream(Leituras() / "notas.txt") << "do utilizador";
  }
  fs::path Leituras() const { return temporaria_.caminho() / "kaldro_output" / "leituras"; }
  // Os bytes em `nome` e a leitura deles, como Analisar a guardaria.
  void GuardarComBytes(const std::string& nome, const std::string& bytes) {
    std::ofstream(temporaria_ / nome, std::ios::binary | std::ios::trunc) << bytes;
    auto resumo = ResumirFicheiro(Caminho((temporaria_ / nome).string()));
    ASSERT_TRUE(resumo);
    resumos_[nome] = *resumo;
    const ChaveLeitura chave{*resumo, nome, chave_.leitor};
    // Maior do que o começo que a poda lê de cada leitura.
    Produto leitura = LeituraDeExemplo(nome, *resumo);
    leitura.Extracao.Avisos.push_back(std::string(10'000, 'x'));
    ASSERT_TRUE(GuardarLeitura(pasta_, chave, leitura));
  }
  bool Guardada(const std::string& nome) const {
    return LeituraGuardada(pasta_, {resumos_.at(nome), nome, chave_.leitor}).has_value();
  }
  std::vector<fs::path> Nomes() const {
    std::vector<fs::path> r;
    for (const auto& e : fs::directory_iterator(Leituras())) {
      r.push_back(e.path());
    }
    std::sort(r.begin(), r.end());
    return r;
  }

  std::map<std::string, std::string> resumos_;
};

TEST_F(PodarLeiturasTest, SemOsConteudosOsDeUmaFichaComDuas) {
  const std::size_t antes = Nomes().size();
  EXPECT_EQ(PodarLeituras(pasta_, std::vector<std::string>{"a.pdf", "b.pdf"}), 2u);
  EXPECT_EQ(Nomes().size(), antes - 2);
  EXPECT_TRUE(Guardada("a.pdf"));
  EXPECT_TRUE(Guardada("b.pdf"));
  EXPECT_TRUE(fs::exists(Leituras() / "notas.txt"));
  EXPECT_TRUE(fs::is_directory(Leituras() / (std::string(64, '1') + ".json")));
  EXPECT_TRUE(fs::exists(Leituras() / (std::string(64, '0') + ".json")));
  EXPECT_TRUE(fs::is_symlink(Leituras() / (std::string(64, '2') + ".json")));
  EXPECT_TRUE(fs::exists(temporaria_ / "fora.json"));
  // Nada mais a podar.
  EXPECT_EQ(PodarLeituras(pasta_, std::vector<std::string>{"a.pdf", "b.pdf"}), 0u);
}

// Com o conteúdo de agora, uma ficha cuja única leitura é de outros bytes perde-a.
TEST_F(PodarLeiturasTest, ComOsConteudosAUnicaLeituraDeOutrosBytes) {
  ASSERT_EQ(PodarLeituras(pasta_, std::vector<std::string>{"a.pdf", "b.pdf"}), 2u);
  std::ofstream(temporaria_ / "b.pdf", std::ios::binary | std::ios::trunc) << "%PDF-1.4 b, v2";
  PdfsDaPasta pdfs{{"a.pdf", resumos_["a.pdf"]}, {"b.pdf", std::nullopt}};
  // Sem o conteúdo de b.pdf e com uma só leitura, fica.
  EXPECT_EQ(PodarLeituras(pasta_, pdfs), 0u);
  auto b = ResumirFicheiro(Caminho((temporaria_ / "b.pdf").string()));
  ASSERT_TRUE(b);
  pdfs["b.pdf"] = *b;
  EXPECT_EQ(PodarLeituras(pasta_, pdfs), 1u);
  EXPECT_FALSE(Guardada("b.pdf"));
  EXPECT_TRUE(Guardada("a.pdf"));
}

// Sem leituras guardadas nada se cria; numa pasta só de leitura nada se apaga.
TEST_F(LeiturasTest, PodarSemLeiturasOuSoDeLeitura) {
  EXPECT_EQ(PodarLeituras(pasta_, std::vector<std::string>{"ficha.pdf"}), 0u);
  EXPECT_FALSE(fs::exists(temporaria_.caminho() / "kaldro_output"));
  ASSERT_TRUE(GuardarLeitura(pasta_, chave_, leitura_));
  const teste::PastaImutavel so_de_leitura(Ficheiro().parent_path());
  EXPECT_EQ(PodarLeituras(pasta_, std::vector<std::string>{}), 0u);
  EXPECT_TRUE(LeituraGuardada(pasta_, chave_));
}

}  // namespace
}  // namespace kaldro::avaliacao
