// Leitura de uma lista de existências exportada em CSV. O Excel português
// escreve-a com ";" entre as colunas e vírgula decimal, em UTF-8 (com ou sem a
// marca BOM) ou em Windows-1252 (e em UTF-16 o «Texto Unicode»); outros programas usam "," ou a
// tabulação, o que se descobre na própria linha dos títulos. Os campos entre aspas seguem a regra
// do CSV ("" é uma aspa, e podem ter separadores e mudanças de linha).
#pragma once

#include <expected>
#include <string_view>

#include "base/erro.h"
#include "existencias/tabela.h"

namespace kaldro::existencias {

// O separador das colunas: o de `;`, tabulação ou `,` que aparece fora de aspas
// nas primeiras linhas com texto, por esta ordem de preferência (uma vírgula
// decimal não faz de uma lista com ";" uma lista com ",").
char DetetarSeparador(std::string_view texto);

// O texto em UTF-8: sem a marca BOM, convertido de UTF-16 quando a marca o diz
// (o «Texto Unicode» do Excel, com tabulações), ou de Windows-1252 quando não é
// UTF-8 válido (os bytes que o Windows-1252 não define ficam U+FFFD).
std::string TextoUTF8(std::string_view bytes);

// A tabela do ficheiro. Erro kGrandeDemais além dos limites de tabela.h, e
// kInvalido com um campo entre aspas que não fecha (diz a linha onde abriu).
std::expected<Tabela, Erro> LerCSV(std::string_view bytes);

}  // namespace kaldro::existencias
