// A exportação de um pedido: guarda a sessão, escreve o livro de inventário e
// copia os PDF dos produtos relevantes para Seveso para <pasta>/kaldro_output.
//
// As pastas de saída são criadas e abertas uma a uma a partir da pasta
// escolhida, sem seguir ligações, e cada ficheiro é escrito num temporário e
// renomeado: nada é escrito fora da pasta, nenhuma FDS do utilizador é
// truncada, e uma cópia ou um livro anteriores só são substituídos por outros
// inteiros. O que falhar fica dito no resultado.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "avaliacao/produto.h"
#include "base/erro.h"
#include "comum/json.h"

namespace kaldro::avaliacao {

struct Exportacao {
  std::optional<Erro> erro;           // o livro não foi escrito
  std::string excel;                  // caminho do livro
  std::string pasta_fds;              // caminho da pasta das cópias
  std::vector<std::string> copiados;  // nomes, pela ordem dos produtos
  std::vector<std::string> falhas;    // "nome: razão" das cópias, pela ordem dos produtos
  std::optional<std::string> aviso_sessao;
};

// Sem erro: {"excel", "pastaFDS", "copiados" (null se vazia)}; com erro:
// {"erro": a mensagem, "copiados" só quando os há}. Depois "falhas" e "avisoSessao" quando os há.
void to_json(Json& j, const Exportacao& e);

// Exporta os produtos do pedido (pasta já verificada). `email` vai nas folhas do livro.
Exportacao Exportar(const PedidoCalculo& pedido, std::string_view email);

// A pasta de saída da pasta de FDS já verificada (<pasta>/kaldro_output), a que
// a exportação escreve, quando já existe como pasta; nunca a cria. Erro kAusente
// (em português, para a página) antes da primeira exportação.
std::expected<std::string, Erro> PastaDeSaida(const std::string& pasta);

}  // namespace kaldro::avaliacao
