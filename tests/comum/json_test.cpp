// A leitura de JSON: mensagens em português com a posição ou o campo que
// falhou, e os limites de tamanho contados antes de ocupar memória.
#include "comum/json.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kaldro {
namespace {

struct Linha {
  std::string nome;
  double quantidade = 0;
  std::optional<double> densidade;
  bool incluir = false;
};

// Found by argument-dependent lookup when the elements of a list are converted, so it must stay in
// the namespace of the type. It knows only the last name of a failing field; the reported path,
// such as linhas[1].quantidade, also carries the levels above it.
void from_json(const Json& j, Linha& l) {
  LerMembro(j, "nome", l.nome);
  LerMembro(j, "quantidade", l.quantidade);
  LerMembro(j, "densidade", l.densidade);
  LerMembro(j, "incluir", l.incluir);
}

struct Pedido {
  std::string pasta;
  std::vector<Linha> linhas;
  std::vector<std::string> notas;
};

void from_json(const Json& j, Pedido& p) {
  LerMembro(j, "pasta", p.pasta);
  // The count is checked on the parsed list before the next line builds a Linha for each element;
  // in the other order an oversized list would already have been converted. Three elements pass,
  // four are refused.
  LimitarLista(j, "linhas", 3);
  LerMembro(j, "linhas", p.linhas);
  LerMembro(j, "notas", p.notas);
}

TEST(DescodificarJSON, ErrosDeSintaxeComPosicao) {
  struct Caso {
    std::string texto;
    std::string mensagem;
  };
  const Caso casos[] = {
      {"{pasta", "JSON inválido na linha 1, coluna 2 (perto de '{p')"},
      {"{\"a\": 1,\n \"b\": tru }",
       "JSON inválido na linha 2, coluna 10 (perto de ' \"b\": tru ')"},
      {R"({"pasta": )",
       "JSON incompleto: o texto acaba antes do fim do valor (linha 1, coluna 11)"},
      {"[\"" + std::string(100, 'x'),
       "JSON incompleto: o texto acaba antes do fim do valor (linha 1, coluna 103)"},
      // Do texto só se cita o fim da linha até ao erro: pode ser um texto de megabytes.
      {"[\"" + std::string(100, 'x') + "\n",
       "JSON inválido na linha 1, coluna 103 (perto de '" + std::string(19, 'x') + " ')"},
      {"[1, " + std::string(100, 'x') + "]",
       "JSON inválido na linha 1, coluna 5 (perto de '[1, x')"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.texto);
    auto j = DescodificarJSON(caso.texto);
    ASSERT_FALSE(j);
    EXPECT_EQ(j.error().mensagem, caso.mensagem);
    EXPECT_NE(j.error().tipo, Erro::Tipo::kGrandeDemais);
  }
}

TEST(DescodificarJSON, Limites) {
  // Containers count as values too: the first case has the object, the list and three elements,
  // exactly 5, and the second has one outer list plus five inner ones, which makes 6. The text
  // limit also applies to keys, although keys do not add to the count of values.
  const LimitesJSON limites{.valores = 5, .bytes_texto = 4};
  struct Caso {
    std::string texto;
    std::optional<std::string> mensagem;  // vazio: cabe
  };
  const Caso casos[] = {
      {R"({"abcd": [1, 2, "wxyz"]})", std::nullopt},  // 5 valores; a chave não conta
      {"[[], [], [], [], []]", "JSON grande demais: mais de 5 valores"},
      {R"(["abcde"])", "JSON com um texto grande demais: 5 bytes (máximo 4)"},
      {R"({"abcde": 1})", "JSON com um texto grande demais: 5 bytes (máximo 4)"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.texto);
    auto j = DescodificarJSON(caso.texto, kLimiteCorpoJSON, limites);
    if (!caso.mensagem) {
      EXPECT_TRUE(j);
      continue;
    }
    ASSERT_FALSE(j);
    EXPECT_EQ(j.error().mensagem, *caso.mensagem);
    EXPECT_EQ(j.error().tipo, Erro::Tipo::kGrandeDemais);
  }
}

std::string Encaixados(std::size_t niveis) {
  return std::string(niveis, '[') + std::string(niveis, ']');
}

// A profundidade é limitada mesmo sem limites pedidos, e recusada antes de a
// biblioteca construir o nível (100 000 níveis esgotavam a pilha).
TEST(DescodificarJSON, Profundidade) {
  // The 64 is written out here while the cases are built from kProfundidadeMaximaJSON, so a change
  // to the constant needs this text changed with it.
  const std::string recusa = "JSON com listas ou objetos encaixados demais: mais de 64 níveis";
  struct Caso {
    std::string texto;
    std::optional<std::string> mensagem;  // vazio: aceite
  };
  // The maximum itself passes and one level more is refused. The last text never closes its lists
  // and still gets the depth message instead of the one for incomplete text, so the check has to
  // run while reading.
  const Caso casos[] = {
      {Encaixados(kProfundidadeMaximaJSON), std::nullopt},
      {"[\"" + std::string(1000, '[') + "\"]", std::nullopt},  // dentro de um texto não conta
      {Encaixados(kProfundidadeMaximaJSON + 1), recusa},
      {"{\"pasta\":" + Encaixados(100'000) + ",\"produtos\":[]}", recusa},
      {std::string(100'000, '['), recusa},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.texto.substr(0, 40));
    auto j = DescodificarJSON(caso.texto);
    if (!caso.mensagem) {
      EXPECT_TRUE(j) << j.error().mensagem;
      continue;
    }
    ASSERT_FALSE(j);
    EXPECT_EQ(j.error().mensagem, *caso.mensagem);
    EXPECT_NE(j.error().tipo, Erro::Tipo::kGrandeDemais);
  }
  // Um limite próprio, e objetos contam como listas.
  auto j = DescodificarJSON(R"({"a":{"b":[1]}})", kLimiteCorpoJSON, {.profundidade = 2});
  ASSERT_FALSE(j);
  EXPECT_EQ(j.error().mensagem, "JSON com listas ou objetos encaixados demais: mais de 2 níveis");
}

TEST(ConverterRegisto, DizQueCampoFalhou) {
  struct Caso {
    std::string texto;
    std::string mensagem;
    bool excede_limite = false;
  };
  // Indexes in the path start at 0: in the third case the empty first element is accepted and the
  // second one fails as linhas[1]. A root of the wrong type has no path, so its message starts
  // with "JSON" instead of a field name.
  const Caso casos[] = {
      {R"({"pasta": 3})", R"(campo "pasta": esperado um texto, recebido um número)"},
      {R"({"linhas": {}})", R"(campo "linhas": esperado uma lista, recebido um objeto)"},
      {R"({"linhas": [{}, {"quantidade": "muito"}]})",
       R"(campo "linhas[1].quantidade": esperado um número, recebido um texto)"},
      {R"({"linhas": [{"densidade": true}]})",
       R"(campo "linhas[0].densidade": esperado um número, recebido um valor true ou false)"},
      {R"({"linhas": [{"incluir": 1}]})",
       R"(campo "linhas[0].incluir": esperado um valor true ou false, recebido um número)"},
      {R"({"linhas": [3]})", R"(campo "linhas[0]": esperado um objeto, recebido um número)"},
      {R"({"notas": ["a", null]})", R"(campo "notas[1]": esperado um texto, recebido null)"},
      {R"(["pasta"])", "JSON: esperado um objeto, recebido uma lista"},
      {R"({"linhas": [{}, {}, {}, {}]})",
       R"(campo "linhas": a lista tem 4 elementos; o máximo num pedido é 3)", true},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.texto);
    auto p = DescodificarRegisto<Pedido>(caso.texto);
    ASSERT_FALSE(p);
    EXPECT_EQ(p.error().mensagem, caso.mensagem);
    // Compared as a boolean so that it checks both directions: the list of 4 must carry the limit
    // type and the type mismatches must not.
    EXPECT_EQ(p.error().tipo == Erro::Tipo::kGrandeDemais, caso.excede_limite);
  }
}

TEST(ConverterRegisto, AusentesENullFicamPorOmissao) {
  auto p = DescodificarRegisto<Pedido>(
      R"({"pasta": null, "linhas": [{"nome": "A", "quantidade": 2, "densidade": 0.8}, {"densidade": null}], "outro": 1})");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->pasta, "");
  ASSERT_EQ(p->linhas.size(), 2u);
  EXPECT_EQ(p->linhas[0].nome, "A");
  EXPECT_EQ(p->linhas[0].quantidade, 2);
  EXPECT_EQ(p->linhas[0].densidade, 0.8);
  EXPECT_EQ(p->linhas[1].densidade, std::nullopt);
  // A null document counts as a record with nothing filled in, whereas a list at the root is
  // refused.
  EXPECT_TRUE(DescodificarRegisto<Pedido>("null"));
}

struct Ficha {
  std::string nome;
  std::string falha;
  bool doFicheiro = false;
  std::vector<std::string> frases;
  std::optional<double> densidade;
  std::optional<std::string> aviso;
  std::vector<Linha> linhas;
};

// The order of this table is the order of the members in the written object. kOmitir drops a
// member without a value, which for doFicheiro means false; without it an empty list or optional
// is written as null and an empty nome as an empty text.
constexpr std::tuple kCamposFicha{
    CampoJSON{"nome", &Ficha::nome},
    CampoJSON{"falha", &Ficha::falha, SemValor::kOmitir},
    CampoJSON{"doFicheiro", &Ficha::doFicheiro, SemValor::kOmitir},
    CampoJSON{"frases", &Ficha::frases},
    CampoJSON{"densidade", &Ficha::densidade},
    CampoJSON{"aviso", &Ficha::aviso, SemValor::kOmitir},
    CampoJSON{"linhas", &Ficha::linhas},
};

void to_json(Json& j, const Ficha& f) { EscreverCampos(j, f, kCamposFicha); }
void from_json(const Json& j, Ficha& f) { LerCampos(j, f, kCamposFicha); }
// Writes nome alone, so comparing the written text of a Ficha says nothing about the other members
// of its lines.
void to_json(Json& j, const Linha& l) {
  j = Json::object();
  j["nome"] = l.nome;
}

TEST(CamposJSON, EscreveELePelaMesmaTabela) {
  // Sem valores: listas e opcionais como null, os omissíveis fora do objeto.
  EXPECT_EQ(Json(Ficha{}).dump(), R"({"nome":"","frases":null,"densidade":null,"linhas":null})");
  // The values follow the declaration order of Ficha. Each differs from its default, which is why
  // the omissible members also appear in the expected text.
  const Ficha cheia{"A", "pdftotext falhou", true, {"H225"}, 0.8, "ver", {{"L"}}};
  const std::string escrita =
      R"({"nome":"A","falha":"pdftotext falhou","doFicheiro":true,"frases":["H225"],)"
      R"("densidade":0.8,"aviso":"ver","linhas":[{"nome":"L"}]})";
  EXPECT_EQ(Json(cheia).dump(), escrita);

  auto lida = DescodificarRegisto<Ficha>(escrita);
  ASSERT_TRUE(lida);
  EXPECT_EQ(Json(*lida).dump(), escrita);
  // Um membro null ou ausente deixa o valor por omissão, também num opcional.
  auto vazia = DescodificarRegisto<Ficha>(R"({"nome": null, "aviso": null, "frases": []})");
  ASSERT_TRUE(vazia);
  // The empty list that was read is written as null, the same as a list never filled.
  EXPECT_EQ(Json(*vazia).dump(), Json(Ficha{}).dump());
  auto errada = DescodificarRegisto<Ficha>(R"({"aviso": 3})");
  ASSERT_FALSE(errada);
  EXPECT_EQ(errada.error().mensagem, R"(campo "aviso": esperado um texto, recebido um número)");
}

TEST(SerializarResposta, EscapaHTMLEListasNuncaPreenchidas) {
  Json j = Json::object();
  j["b"] = "<a href='x'>&</a>";
  j["a"] = ListaOuNull(std::vector<std::string>{});
  j["c"] = NumeroOuNull(std::nullopt);
  // Members keep their insertion order, b before a. Angle brackets and the ampersand become
  // unicode escapes inside the text, apostrophes stay as they are, and a line break ends the
  // response.
  EXPECT_EQ(SerializarResposta(j),
            "{\"b\":\"\\u003ca href='x'\\u003e\\u0026\\u003c/a\\u003e\",\"a\":null,\"c\":null}\n");
}

}  // namespace
}  // namespace kaldro
