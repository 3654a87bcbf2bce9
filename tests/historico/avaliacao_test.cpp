/*
 * Checks that an assessment record survives the trip to JSON and back, that its summary can be
 * read from just the start of the text, and that damaged text is refused with a precise message.
 * One fixture supplies the record, Serializar turns it into text, and the tests hand that text
 * whole, cut short or altered to Ler or LerResumo. The altered inputs come from substring
 * replacement, so they depend on the exact spacing, number format and key order that Serializar
 * produces.
 */
#include "historico/avaliacao.h"

#include <gtest/gtest.h>

#include <string>

namespace kaldro::historico {
namespace {

Avaliacao Exemplo() {
  Avaliacao a;
  a.Data = "2026-12-15 13:45:02";
  a.Versao = "1.5.0";
  a.Nota = "comunicada à APA em 3 de março";
  a.Estabelecimento.Nome = "Armazém Norte";
  a.Inventario = {
      {"gasoleo.pdf", "Gasóleo", "68334-30-5", 3000, {"P5c"}, "34c", 2500, 25000, true, false}};
  a.Resultado.Nivel = "Nível inferior";
  // The second sum follows from the single product above: 3000 / 2500 = 1.2 and 3000 / 25000 =
  // 0.12, so only the lower threshold is exceeded.
  a.Resultado.Somas = {
      {"Saúde (H1–H3)", 0, 0}, {"Físicos (P1–P8)", 1.2, 0.12}, {"Ambiente (E1–E2)", 0, 0}};
  a.Obrigacoes = {{"Comunicação à APA", "comunicacao", "Comunicação"}};
  // Produtos is raw JSON, separate from the typed Inventario, and is checked later through
  // Documento.
  a.Produtos = Json::array({{{"ficheiro", "gasoleo.pdf"}, {"quantidade", 3000}}});
  return a;
}

TEST(Avaliacao, VoltaInteira) {
  std::string texto = Serializar(Exemplo());
  // Outra ferramenta lê-o como JSON simples, com o resumo à cabeça.
  ASSERT_TRUE(texto.starts_with("{\n \"formato\": 1,\n \"resumo\": {"));
  auto lida = Ler(texto);
  ASSERT_TRUE(lida) << lida.error().mensagem;
  EXPECT_EQ(lida->Resumo.Data, "2026-12-15 13:45:02");
  EXPECT_EQ(lida->Resumo.Nota, "comunicada à APA em 3 de março");
  EXPECT_EQ(lida->Resumo.Nivel, "Nível inferior");
  // Exemplo sets no such count, so the 1 is worked out by the code under test; the inventory holds
  // one entry.
  EXPECT_EQ(lida->Resumo.ProdutosSeveso, 1);
  ASSERT_EQ(lida->Resumo.Somas.size(), 3u);
  EXPECT_DOUBLE_EQ(lida->Resumo.Somas[1].Inf, 1.2);
  ASSERT_EQ(lida->Inventario.size(), 1u);
  EXPECT_EQ(lida->Inventario[0].Parte2, "34c");
  EXPECT_TRUE(lida->Inventario[0].ExcedeInf);
  EXPECT_EQ(lida->Documento["estabelecimento"]["nome"], "Armazém Norte");
  EXPECT_EQ(lida->Documento["produtos"][0]["quantidade"], 3000);
  EXPECT_EQ(lida->Documento["obrigacoes"][0]["modelo"], "comunicacao");
}

// Os registos de antes não têm a chave e leem-se como completos; um registo
// incompleto di-lo no resumo, que é o que a lista lê.
TEST(Avaliacao, IncompletaNoResumo) {
  Avaliacao a = Exemplo();
  // The search covers the whole text: a complete record must leave the key out altogether, not
  // write it as false.
  EXPECT_EQ(Serializar(a).find("incompleta"), std::string::npos);
  a.Incompleta = true;
  const std::string texto = Serializar(a);
  auto lida = Ler(texto);
  ASSERT_TRUE(lida) << lida.error().mensagem;
  EXPECT_TRUE(lida->Resumo.Incompleta);
  EXPECT_TRUE(SituacaoDe(*lida).Incompleta);
  // The cut falls just before the key that follows the summary, so the summary is whole although
  // the document is still open; false says that this is not the entire file.
  auto resumo = LerResumo(texto.substr(0, texto.find("\"estabelecimento\"")), false);
  // Two layers: the outer one is empty on an error, the inner one when the summary does not fit in
  // the text given. Both must hold before the value is used.
  ASSERT_TRUE(resumo && *resumo);
  EXPECT_TRUE((*resumo)->Incompleta);
  const Json mostrar = ResumoParaMostrar((*resumo).value());
  // The long form drops the seconds, while "data" keeps the stored text.
  EXPECT_EQ(mostrar["dataExtenso"], "15 de dezembro de 2026, 13:45");
  EXPECT_EQ(mostrar["data"], "2026-12-15 13:45:02");
}

// Replaces the opening of the summary object in a copy of the text. The replacement has to open
// the object again, and the marker must be present, since replace throws when find returns npos.
std::string TrocarResumo(std::string texto, const std::string& por) {
  const std::string de = "\"resumo\": {";
  return texto.replace(texto.find(de), de.size(), por);
}

TEST(Avaliacao, ResumoDoInicioDoFicheiro) {
  std::string texto = Serializar(Exemplo());
  std::size_t fim_resumo = texto.find("\"estabelecimento\"");
  // O início basta; cortado dentro do resumo pede o resto; o ficheiro inteiro
  // cortado aí está danificado.
  auto inicio = LerResumo(std::string_view(texto).substr(0, fim_resumo), false);
  ASSERT_TRUE(inicio && *inicio);
  EXPECT_EQ((*inicio)->Nivel, "Nível inferior");
  // The text up to the summary's opening brace takes 29 characters, so a cut at 60 lands inside
  // the summary.
  auto cortado = LerResumo(std::string_view(texto).substr(0, 60), false);
  ASSERT_TRUE(cortado);
  EXPECT_FALSE(*cortado);
  auto truncado = LerResumo(std::string_view(texto).substr(0, 60), true);
  ASSERT_FALSE(truncado);
  EXPECT_TRUE(truncado.error().mensagem.starts_with("JSON incompleto"))
      << truncado.error().mensagem;
  // Um resumo encaixado demais não é construído: cabendo no início, o erro é o
  // da leitura inteira; não cabendo, pede o resto.
  const std::string fundo = TrocarResumo(
      texto, "\"resumo\": {\"x\": " + std::string(100, '[') + std::string(100, ']') + ", ");
  auto completo = LerResumo(fundo, true);
  ASSERT_FALSE(completo);
  EXPECT_EQ(completo.error().mensagem,
            "JSON com listas ou objetos encaixados demais: mais de 64 níveis");
  // The 100 closing brackets run from offset 134 to 234, so a cut at 200 leaves the nested value
  // open, and the answer is to ask for more, not a depth error.
  auto incompleto = LerResumo(std::string_view(fundo).substr(0, 200), false);
  ASSERT_TRUE(incompleto);
  EXPECT_FALSE(*incompleto);
}

TEST(Avaliacao, Danificadas) {
  std::string bom = Serializar(Exemplo());
  // Each call edits a fresh copy of the good text, so one case differs from it in one place only.
  auto trocar = [&bom](std::string_view de, std::string_view para) {
    std::string s = bom;
    s.replace(s.find(de), de.size(), para);
    return s;
  };
  struct Caso {
    std::string texto;
    std::string erro;
  };
  // Messages name where the fault lies: a prefix for the section, then the field, with an index
  // inside lists. The unclosed object has 13 characters, hence column 14. An empty date counts as
  // missing.
  const Caso casos[] = {
      {"", "EOF"},
      {"[1, 2]", "o conteúdo não é um objeto JSON"},
      {"{\"formato\": 1",
       "JSON incompleto: o texto acaba antes do fim do valor (linha 1, coluna 14)"},
      {trocar("\"formato\": 1", "\"formato\": 2"), "campo \"formato\": esperado 1, recebido 2"},
      {trocar("\"inventario\"", "\"inventário\""), "campo \"inventario\": em falta"},
      {trocar("\"quantidadeTon\": 3000.0", "\"quantidadeTon\": \"muito\""),
       "inventario: campo \"[0].quantidadeTon\": esperado um número, recebido um texto"},
      {trocar("\"produtosSeveso\": 1", "\"produtosSeveso\": -1"),
       "resumo: campo \"produtosSeveso\": número negativo"},
      {trocar("\"data\": \"2026-12-15 13:45:02\"", "\"data\": \"\""),
       "resumo: campo \"data\": em falta"},
      {trocar("\"resultado\": {", "\"resultado\": [{"), "JSON inválido"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.texto.substr(0, 40));
    auto lida = Ler(caso.texto);
    ASSERT_FALSE(lida);
    // This entry is a marker, not the full message: the real one goes on with a position, so only
    // its start is compared.
    if (caso.erro == "JSON inválido") {
      EXPECT_TRUE(lida.error().mensagem.starts_with("JSON inválido na linha"))
          << lida.error().mensagem;
    } else {
      EXPECT_EQ(lida.error().mensagem, caso.erro);
    }
  }
}

}  // namespace
}  // namespace kaldro::historico
