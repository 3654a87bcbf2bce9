// O que depende do sistema operativo além dos processos: o caminho do próprio
// executável, abrir o browser e o seletor de pastas nativo. Em Linux o browser
// abre com `xdg-open` e o seletor é o `zenity`.
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "comum/erro.h"

namespace kaldro::plataforma {

// Caminho absoluto do programa em execução, ou vazio se não for possível saber.
std::optional<std::filesystem::path> CaminhoExecutavel();

// Entrega o URL ao browser do utilizador sem esperar; falhas ignoradas.
void AbrirBrowser(const std::string& url);

// Mostra o seletor de pastas e espera pela escolha. Pasta escolhida (sem espaços
// nas pontas), texto vazio se o utilizador cancelou, ou erro quando o seletor não
// pôde ser mostrado (programa em falta, código de saída != 0 com mensagem).
std::expected<std::string, Erro> EscolherPasta(const std::string& titulo);

}  // namespace kaldro::plataforma
