// O cálculo de um pedido: o nível do estabelecimento com as obrigações do
// operador, tirado da mesma avaliação calculada (avaliacao_calculada.h) que a
// exportação, os modelos e o formulário usam. /api/calcular guarda antes a
// sessão (e a identificação, quando vem); /api/simular só calcula.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "avaliacao/avaliacao_calculada.h"
#include "avaliacao/produto.h"
#include "base/erro.h"
#include "classify/calculo.h"
#include "classify/obrigacoes.h"
#include "comum/json.h"

namespace kaldro::avaliacao {

// Uma avaliação incompleta como a página a mostra, em vez do veredicto.
struct Incompleta {
  std::string titulo;  // TituloIncompleta
  std::string texto;   // TextoIncompleta
  PendenciasDaAvaliacao pendencias;
};

// Fichas que podem descrever a mesma existência, como a página as mostra para
// que o utilizador diga se o são.
struct Duplicado {
  std::string motivo;                  // PossivelDuplicado::Motivo
  std::vector<std::string> ficheiros;  // pela ordem da lista
  std::vector<std::string> contam;     // os que contam por si (não são a mesma que outra)
  bool por_decidir = false;
  std::string texto;  // TextoPorDecidir
};

struct Calculo {
  classify::ResultadoEstabelecimento resultado;  // ResultadoDe(Avaliar(produtos))
  std::vector<classify::Obrigacao> obrigacoes;
  // Os valores das fichas a confirmar (PontosDaLeitura).
  std::vector<std::string> pontos;
  // Todos os pontos em aberto com a sua resolução (AvaliacaoCalculada::PontosEmAberto),
  // os do relatório: a página mostra-os nos seus pontos a confirmar.
  std::vector<PontoEmAberto> pontos_em_aberto;
  std::optional<Incompleta> incompleta;  // só quando o nível não é um veredicto
  std::vector<Duplicado> duplicados;
  // A sessão não pôde ser guardada: os modelos e o formulário seriam feitos da anterior.
  std::optional<std::string> aviso_sessao;
};

// {"resultado", "obrigacoes" (null se vazia), "pontosAConfirmar", "pontosEmAberto"
// (ver to_json de PontoEmAberto), "incompleta", "duplicados" e "avisoSessao" só
// quando há}. "incompleta": {"titulo", "texto",
// "semQuantidade", "densidadeAssumida", "porLer", "mesmaExistencia",
// "versoesPorDecidir"} (listas
// vazias como null). "duplicados": [{"motivo", "ficheiros", "contam", "porDecidir",
// "texto"}].
void to_json(Json& j, const Calculo& c);

// Só o cálculo, sem tocar em nenhum ficheiro.
Calculo Calcular(const std::vector<Produto>& produtos);

// Guarda os produtos como sessão da pasta (já verificada) e a identificação do
// estabelecimento quando vem; o resultado é o erro da sessão. O cálculo não
// depende da identificação, por isso uma falha ao guardá-la não conta.
std::expected<void, Erro> GuardarPedido(const PedidoCalculo& pedido);

// GuardarPedido e depois Calcular, com o aviso quando a sessão não ficou guardada.
Calculo CalcularEGuardar(const PedidoCalculo& pedido);

}  // namespace kaldro::avaliacao
