// Ficheiro da identificação do estabelecimento de uma pasta
// (kaldro_estabelecimento.json), ao lado do ficheiro de sessão: escrito inteiro
// por um temporário e um rename quando o utilizador guarda a identificação (ou a
// envia com o cálculo ou a exportação), lido pelos modelos e pelo formulário.
#pragma once

#include <expected>
#include <string>

#include "comum/erro.h"
#include "comum/identificacao.h"

namespace kaldro::avaliacao {

inline constexpr const char* kFicheiroEstabelecimento = "kaldro_estabelecimento.json";

// Substitui o ficheiro de `pasta` (JSON indentado com um espaço, sem quebra
// final, 0644). Falha quando `pasta` não é uma pasta existente ou a escrita
// falha (o ficheiro anterior fica intacto); a mensagem diz qual.
std::expected<void, Erro> GuardarEstabelecimento(const std::string& pasta,
                                                 const Identificacao& identificacao);

// A identificação guardada; toda vazia quando o ficheiro falta ou não
// descodifica (os documentos mostram então os seus campos em branco).
Identificacao CarregarEstabelecimento(const std::string& pasta);

}  // namespace kaldro::avaliacao
