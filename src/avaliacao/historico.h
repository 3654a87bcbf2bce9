// O histórico de avaliações visto das linhas de produto: os produtos de um
// cálculo como o histórico os compara, registar o último cálculo de uma pasta
// (a sessão, recalculada), abrir e comparar um registo com ele, e a avaliação
// em que a comunicação se baseia. As pastas chegam já verificadas.
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "avaliacao/avaliacao_calculada.h"
#include "base/erro.h"
#include "comum/identificacao.h"
#include "historico/arquivo.h"
#include "historico/avaliacao.h"
#include "historico/comparacao.h"
#include "modelos/dados.h"

namespace kaldro::avaliacao {

// O nível, as somas e os produtos que entram no cálculo, com os números do item
// de cada um, como o histórico os compara.
historico::Situacao SituacaoDe(const AvaliacaoCalculada& avaliacao);

struct Registo {
  std::string nome;  // o ficheiro em kaldro_output/historico
  historico::ResumoAvaliacao resumo;
};

// Regista o último cálculo de `pasta` (a sessão, recalculada, com a
// identificação guardada), com a `nota` aparada (no máximo
// historico::kMaximoNota caracteres) e a hora local de agora. Erro kInvalido
// com a nota longa demais ou sem sessão, kDanificado com a sessão danificada, e
// kSistema quando o registo não pôde ser escrito.
std::expected<Registo, Erro> RegistarAvaliacao(const std::string& pasta, std::string_view nota,
                                               std::string_view versao);

// O registo `nome` de `pasta`, inteiro (os erros de historico::Abrir).
std::expected<historico::AvaliacaoLida, Erro> AbrirAvaliacao(const std::string& pasta,
                                                             std::string_view nome);

struct Comparado {
  std::string nome;
  historico::ResumoAvaliacao resumo;
  historico::Comparacao comparacao;
};

// O registo `nome` comparado com o último cálculo de `pasta`: os erros de
// AbrirAvaliacao e de SessaoParaGerar.
std::expected<Comparado, Erro> CompararComRegisto(const std::string& pasta, std::string_view nome);

// A avaliação em que assenta um documento feito da `avaliacao` da sessão de
// `pasta`: o registo mais recente quando o cálculo não difere dele; senão o
// cálculo (com a hora em que a sessão foi escrita), por registar.
modelos::AvaliacaoDeBase BaseDaComunicacao(const std::string& pasta,
                                           const AvaliacaoCalculada& avaliacao);

}  // namespace kaldro::avaliacao
