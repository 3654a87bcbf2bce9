// O resumo do conteúdo de um ficheiro da pasta, lido aos bocados (um PDF
// digitalizado tem centenas de megabytes): reconhece a mesma ficha sem a ler de
// novo, para reaproveitar o que se guardou dela enquanto os bytes não mudarem.
#pragma once

#include <expected>
#include <string>

#include "base/caminho.h"
#include "base/erro.h"

namespace kaldro::avaliacao {

// O ResumirSHA256 (comum/resumo.h) dos bytes do ficheiro. Erro quando não abre,
// não é um ficheiro normal ou a leitura falha a meio.
std::expected<std::string, Erro> ResumirFicheiro(const Caminho& ficheiro);

}  // namespace kaldro::avaliacao
