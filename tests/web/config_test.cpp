// /api/config pelo HTTP: as tabelas, a pasta por omissão, o contacto e a versão.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "comum/json.h"
#include "comum/versao.h"
#include "web/servidor_em_processo.h"

namespace kaldro::web {
namespace {

namespace fs = std::filesystem;

TEST_F(ServidorTest, ConfigPorQualquerMetodo) {
  auto c = servidor_.Cliente();
  auto g = c.Get("/api/config");
  auto p = c.Post("/api/config", "", "application/json");
  ASSERT_TRUE(g && p);
  EXPECT_EQ(g->get_header_value("Content-Type"), "application/json; charset=utf-8");
  EXPECT_EQ(g->body, p->body);
  ASSERT_EQ(g->body.back(), '\n');
  Json j = Corpo(g);
  // Chaves de um mapa do tratador: por ordem de bytes.
  std::vector<std::string> chaves;
  for (auto it = j.begin(); it != j.end(); ++it) {
    chaves.push_back(it.key());
  }
  EXPECT_EQ(chaves, (std::vector<std::string>{"emailContacto", "estadosFisicos", "modelos",
                                              "parte1", "parte2", "pastaDefault",
                                              "tiposArmazenagem", "unidades", "versao"}));
  EXPECT_EQ(j["versao"], kVersao);
  EXPECT_EQ(j["pastaDefault"], "/pasta/padrao");
  EXPECT_EQ(j["emailContacto"], "apoio@kaldro.pt");
  EXPECT_EQ(j["parte1"].size(), 21u);
  EXPECT_EQ(j["parte2"].size(), 52u);
  EXPECT_EQ(j["unidades"].size(), 7u);
  EXPECT_EQ(j["tiposArmazenagem"].size(), 15u);
  EXPECT_EQ(j["estadosFisicos"].size(), 4u);
  // Os modelos pela ordem da tabela, que a página segue para os botões.
  // A carta aos fornecedores não serve nenhuma obrigação: a página mostra-a
  // sempre nos documentos.
  std::vector<std::string> modelos;
  std::vector<std::string> sem_obrigacao;
  for (const Json& m : j["modelos"]) {
    modelos.push_back(m["tipo"]);
    if (m.value("semObrigacao", false)) {
      sem_obrigacao.push_back(m["tipo"]);
    }
  }
  EXPECT_EQ(modelos, (std::vector<std::string>{"comunicacao", "ppag", "pei", "peis", "rs",
                                               "acidente", "pedido-fds"}));
  EXPECT_EQ(sem_obrigacao, std::vector<std::string>{"pedido-fds"});
  // Os registos das tabelas guardam a ordem dos seus membros.
  auto membros = [](const Json& o) {
    std::vector<std::string> m;
    for (auto it = o.begin(); it != o.end(); ++it) {
      m.push_back(it.key());
    }
    return m;
  };
  EXPECT_EQ(membros(j["parte1"][0]),
            (std::vector<std::string>{"Codigo", "Grupo", "Descricao", "QInf", "QSup"}));
  EXPECT_EQ(membros(j["unidades"][0]), (std::vector<std::string>{"Nome", "Massa", "FatorTon"}));
  EXPECT_EQ(membros(j["parte2"][0]),
            (std::vector<std::string>{"Numero", "Nome", "QInf", "QSup", "Nota"}));
}

}  // namespace
}  // namespace kaldro::web
