/*
 * Tests the history of assessments kept as JSON files under kaldro_output/historico. Registar
 * names a record after the time it is given, Listar returns entries from newest to oldest with
 * either a summary or an error, and Abrir and MaisRecente return whole records. Tests that need
 * damaged or foreign files write them directly into the folder. Failures are told apart by type:
 * invalid name, absent record, damaged record.
 */
#include "historico/arquivo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "apoio/pasta_temporaria.h"
#include "plataforma/ficheiros.h"

namespace kaldro::historico {
namespace {

namespace fs = std::filesystem;

// The date is fixed at 15 December 2026: tm_year counts from 1900 and tm_mon from 0, so 11 is
// December. Names therefore start with 2026-12-15.
std::tm Hora(int h, int m, int s) {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 11;
  t.tm_mday = 15;
  t.tm_hour = h;
  t.tm_min = m;
  t.tm_sec = s;
  return t;
}

// No date is set here; the one in the summary comes from the time passed to Registar.
Avaliacao ComNivel(std::string nivel, std::string nota = "") {
  Avaliacao a;
  a.Versao = "1.5.0";
  a.Nota = std::move(nota);
  a.Resultado.Nivel = std::move(nivel);
  a.Resultado.Somas = {
      {"Saúde (H1–H3)", 0.25, 0.05}, {"Físicos (P1–P8)", 1, 0.1}, {"Ambiente (E1–E2)", 0, 0}};
  a.Inventario = {{"a.pdf", "A", "", 1, {"P5c"}, "", 5000, 50000, false, false}};
  return a;
}

// GoogleTest builds a new fixture for each test, so each one starts with its own folder and no
// records.
class ArquivoTest : public testing::Test {
 protected:
  std::string Pasta() const { return pasta_.caminho().string(); }
  fs::path Historico() const { return pasta_ / "kaldro_output" / "historico"; }
  // Bypasses Registar, so any name and content can be planted. The temporary stream closes at the
  // end of the statement, before the test reads the folder.
  void Escrever(const std::string& nome, const std::string& conteudo) {
    fs::create_directories(Historico());
    std::ofstream(Historico() / nome, std::ios::binary) << conteudo;
  }
  std::vector<std::string> Nomes() {
    auto lista = Listar(Pasta());
    EXPECT_TRUE(lista) << lista.error().mensagem;
    std::vector<std::string> r;
    for (const EntradaLista& e : lista.value_or(std::vector<EntradaLista>{})) {
      r.push_back(e.Nome);
    }
    return r;
  }

  teste::PastaTemporaria pasta_;
};

TEST_F(ArquivoTest, RegistosNuncaSeSobrepoemEListaDoMaisRecente) {
  // The history folder does not exist yet, which counts as an empty history and not as an error.
  EXPECT_TRUE(Listar(Pasta()).value().empty());
  ASSERT_EQ(Registar(Pasta(), ComNivel("Não abrangido"), Hora(9, 5, 1)).value(),
            "2026-12-15_090501.json");
  ASSERT_EQ(Registar(Pasta(), ComNivel("Nível inferior", "primeira"), Hora(13, 45, 2)).value(),
            "2026-12-15_134502.json");
  // No mesmo segundo: ficheiros novos, o anterior intacto.
  ASSERT_EQ(Registar(Pasta(), ComNivel("Nível superior", "segunda"), Hora(13, 45, 2)).value(),
            "2026-12-15_134502-2.json");
  // Going up to 10 shows that the order is numeric: as text, -10 would sort before -2.
  for (int i = 3; i <= 10; ++i) {
    ASSERT_EQ(Registar(Pasta(), ComNivel("Nível superior"), Hora(13, 45, 2)).value(),
              "2026-12-15_134502-" + std::to_string(i) + ".json");
  }
  std::vector<std::string> nomes = Nomes();
  // One record at 09:05:01 and ten at 13:45:02. Within a second the highest suffix is the newest
  // and the name without one the oldest.
  ASSERT_EQ(nomes.size(), 11u);
  EXPECT_EQ(nomes[0], "2026-12-15_134502-10.json");
  EXPECT_EQ(nomes[8], "2026-12-15_134502-2.json");
  EXPECT_EQ(nomes[9], "2026-12-15_134502.json");
  EXPECT_EQ(nomes[10], "2026-12-15_090501.json");

  auto lista = Listar(Pasta()).value();
  const ResumoAvaliacao& r = *lista[9].Resumo;
  EXPECT_EQ(r.Data, "2026-12-15 13:45:02");
  EXPECT_EQ(r.Nota, "primeira");
  EXPECT_EQ(r.Nivel, "Nível inferior");
  EXPECT_EQ(r.ProdutosSeveso, 1);
  EXPECT_DOUBLE_EQ(r.Somas[0].Inf, 0.25);
  EXPECT_EQ(Abrir(Pasta(), "2026-12-15_134502-2.json")->Resumo.Nota, "segunda");
  EXPECT_EQ(fs::status(Historico() / nomes[0]).permissions() & fs::perms::all, fs::perms(0644));
}

TEST_F(ArquivoTest, RegistosSimultaneosNoMesmoSegundo) {
  std::vector<std::thread> fios;
  std::vector<std::string> nomes(16);
  for (int i = 0; i < 16; ++i) {
    // Each thread writes only its own element of a vector already at full size, so no lock is
    // needed; i is captured by value because the loop goes on changing it.
    fios.emplace_back([&, i] {
      nomes[i] = Registar(Pasta(), ComNivel("Nível inferior", std::to_string(i)), Hora(10, 0, 0))
                     .value_or("falhou");
    });
  }
  for (std::thread& f : fios) {
    f.join();
  }
  std::set<std::string> distintos(nomes.begin(), nomes.end());
  EXPECT_EQ(distintos.size(), 16u);
  // A single failure would still leave 16 distinct values, hence the separate check.
  EXPECT_FALSE(distintos.contains("falhou"));
  // Cada ficheiro tem a nota de quem o escreveu, e nada mais ficou na pasta.
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(Abrir(Pasta(), nomes[i])->Resumo.Nota, std::to_string(i));
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(Historico()), fs::directory_iterator()), 16);
}

TEST_F(ArquivoTest, DanificadosNaListaENaAbertura) {
  ASSERT_TRUE(Registar(Pasta(), ComNivel("Nível inferior"), Hora(12, 0, 0)));
  std::string bom = plataforma::LerFicheiro(Historico() / "2026-12-15_120000.json").value();
  Escrever("2026-12-15_120001.json", "isto não é JSON");
  // O resumo está inteiro, o resto não: a lista só lê o início e mostra-o;
  // abri-lo diz que está danificado.
  Escrever("2026-12-15_120002.json", bom.substr(0, bom.size() - 40));
  // A folder with a valid record name is listed, as an error. The three files after it do not have
  // record names and leave no entry.
  fs::create_directories(Historico() / "2026-12-15_120003.json");
  Escrever("notas.txt", "ignorado");
  Escrever(".2026-12-15_120004.json.tmp99-1", "ignorado");
  Escrever("2026-12-15_120005-1.json", "ignorado: -1 não é um sufixo que se escreva");

  auto lista = Listar(Pasta());
  ASSERT_TRUE(lista) << lista.error().mensagem;
  // From newest to oldest: the folder, the truncated record, the text that is not JSON and the
  // good record.
  ASSERT_EQ(lista->size(), 4u);
  EXPECT_EQ((*lista)[0].Nome, "2026-12-15_120003.json");
  EXPECT_EQ((*lista)[0].Erro,
            "Avaliação registada danificada — o ficheiro kaldro_output/historico/"
            "2026-12-15_120003.json existe mas não pôde ser lido (não é um ficheiro normal). O "
            "KALDRO não o altera nem apaga; os outros registos não são afetados.");
  EXPECT_TRUE((*lista)[1].Resumo);
  EXPECT_FALSE((*lista)[2].Resumo);
  EXPECT_NE((*lista)[2].Erro.find("(JSON inválido na linha 1, coluna 1"), std::string::npos)
      << (*lista)[2].Erro;
  EXPECT_TRUE((*lista)[3].Resumo);

  auto truncado = Abrir(Pasta(), "2026-12-15_120002.json");
  ASSERT_FALSE(truncado);
  EXPECT_EQ(truncado.error().tipo, Erro::Tipo::kDanificado);
  EXPECT_TRUE(truncado.error().mensagem.starts_with(
      "Avaliação registada danificada — o ficheiro kaldro_output/historico/2026-12-15_120002.json "
      "existe mas não pôde ser lido (JSON incompleto"))
      << truncado.error().mensagem;

  // O mais recente está danificado: é o que se diz, sem recorrer a um mais antigo.
  auto recente = MaisRecente(Pasta());
  // The newest entry is the folder at 12:00:03. An error here differs from an empty result, which
  // means no records.
  ASSERT_FALSE(recente);
  EXPECT_EQ(recente.error().tipo, Erro::Tipo::kDanificado);
}

TEST_F(ArquivoTest, NomesQueNaoSaoDeRegistoNaoLeemNada) {
  ASSERT_TRUE(Registar(Pasta(), ComNivel("Nível inferior"), Hora(12, 0, 0)));
  // Suffixes run from 2 to 999 without leading zeros. The last name needs its explicit length, 22
  // characters plus the NUL and the x: without it the string would stop at the NUL and be the name
  // of the record just written.
  const std::string invalidos[] = {
      "",
      "../kaldro_sessao.json",
      "2026-12-15_120000.json/",
      "..\\2026-12-15_120000.json",
      "2026-12-15_120000",
      "2026-12-15_120000.JSON",
      "2026-12-15_120000-1.json",
      "2026-12-15_120000-02.json",
      "2026-12-15_120000-1000.json",
      "2026-12-15 120000.json",
      std::string("2026-12-15_120000.json\0x", 24),
  };
  for (const std::string& nome : invalidos) {
    SCOPED_TRACE(nome);
    EXPECT_FALSE(EhNomeDeRegisto(nome));
    auto lida = Abrir(Pasta(), nome);
    ASSERT_FALSE(lida);
    EXPECT_EQ(lida.error().tipo, Erro::Tipo::kInvalido);
  }
  EXPECT_EQ(Abrir(Pasta(), "../x").error().mensagem,
            "Avaliação inválida: \"../x\" não é o nome de um registo (AAAA-MM-DD_HHMMSS.json).");
  auto ausente = Abrir(Pasta(), "2026-12-15_120001.json");
  ASSERT_FALSE(ausente);
  EXPECT_EQ(ausente.error().tipo, Erro::Tipo::kAusente);
  EXPECT_EQ(ausente.error().mensagem,
            "Avaliação registada não encontrada: kaldro_output/historico/2026-12-15_120001.json.");
  EXPECT_TRUE(EhNomeDeRegisto("2026-12-15_120000-999.json"));
}

TEST_F(ArquivoTest, LigacoesNaoSaoSeguidas) {
  teste::PastaTemporaria fora;
  fs::create_directories(fora / "historico");
  // The target already has a historico folder, so following the link would work; only the refusal
  // makes the calls fail.
  fs::create_directory_symlink(fora.caminho(), pasta_ / "kaldro_output");
  auto lista = Listar(Pasta());
  ASSERT_FALSE(lista);
  EXPECT_EQ(lista.error().mensagem, (pasta_ / "kaldro_output").string() +
                                        ": é uma ligação simbólica, que o KALDRO não segue");
  EXPECT_FALSE(Registar(Pasta(), ComNivel("Nível inferior"), Hora(12, 0, 0)));
  EXPECT_TRUE(fs::is_empty(fora / "historico"));
}

TEST_F(ArquivoTest, MaisRecente) {
  // An empty history is a success that holds no record, which is why the check below tests both
  // layers.
  EXPECT_FALSE(MaisRecente(Pasta()).value());
  ASSERT_TRUE(Registar(Pasta(), ComNivel("Nível inferior", "antiga"), Hora(9, 0, 0)));
  ASSERT_TRUE(Registar(Pasta(), ComNivel("Nível superior", "nova"), Hora(11, 0, 0)));
  auto recente = MaisRecente(Pasta());
  ASSERT_TRUE(recente && *recente);
  EXPECT_EQ((*recente)->Nome, "2026-12-15_110000.json");
  EXPECT_EQ((*recente)->Avaliacao.Resumo.Nota, "nova");
}

// Um resumo escrito por outra ferramenta depois de um membro grande: a lista
// lê então o ficheiro inteiro.
TEST_F(ArquivoTest, ResumoForaDoInicio) {
  // Placing resumo last, after 40000 characters, puts it out of reach of the partial read.
  std::string grande(40000, 'x');
  Escrever("2026-12-15_120000.json",
           "{\"produtos\": [\"" + grande +
               "\"], \"formato\": 1, \"estabelecimento\": {}, \"inventario\": null, \"resultado\": "
               "{}, \"obrigacoes\": null, \"resumo\": {\"data\": \"2026-12-15 12:00:00\", "
               "\"nivel\": \"Nível inferior\"}}");
  auto lista = Listar(Pasta());
  ASSERT_TRUE(lista);
  ASSERT_EQ(lista->size(), 1u);
  ASSERT_TRUE((*lista)[0].Resumo) << (*lista)[0].Erro;
  EXPECT_EQ((*lista)[0].Resumo->Nivel, "Nível inferior");
}

}  // namespace
}  // namespace kaldro::historico
