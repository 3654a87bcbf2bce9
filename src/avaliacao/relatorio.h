// O relatório da avaliação que o técnico assina: uma página HTML pronta a
// imprimir (A4, pelo «Imprimir» do browser, também para PDF) feita da mesma
// avaliação calculada que o resultado da página, o livro e os documentos
// mostram. Diz de que estabelecimento é, quando e por quem foi feito, os
// produtos que contam com as quantidades e categorias, a comparação direta e
// as somas, o nível e os motivos (ou a avaliação incompleta, com o que falta),
// cada ponto em aberto com a forma como ficou resolvido, e as linhas para
// assinar. Não calcula nada: escreve o registo que recebe.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "avaliacao/avaliacao_calculada.h"
#include "base/erro.h"
#include "comum/identificacao.h"

namespace kaldro::avaliacao {

struct DadosRelatorio {
  Identificacao Estabelecimento;  // campos vazios ficam por preencher, à mão
  std::string Data;               // do relatório, por extenso
  // A avaliação de que é: "a avaliação registada em …" ou "o cálculo de …, por
  // registar"; vazio quando não se sabe.
  std::string Referencia;
  std::string Versao;  // do KALDRO
};

// A página inteira, em UTF-8, sem programas nem nada de fora dela (os estilos
// vão no próprio documento). Todo o texto que vem das fichas ou do utilizador
// é escapado.
std::string RelatorioHTML(const AvaliacaoCalculada& avaliacao, const DadosRelatorio& dados);

// O relatório do último cálculo de `pasta` (já verificada), com a
// identificação guardada e a data de hoje. Os erros de SessaoParaGerar.
std::expected<std::string, Erro> GerarRelatorio(const std::string& pasta, std::string_view versao);

}  // namespace kaldro::avaliacao
