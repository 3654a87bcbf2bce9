// A pasta de FDS: a pasta por omissão no arranque, a última pasta listada
// (guardada em kaldro_config.json ao lado do executável), a listagem dos PDF
// de uma pasta e o nome de um ficheiro reduzido ao seu último elemento.
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "comum/erro.h"

namespace kaldro::web {

inline constexpr const char* kNomeConfig = "kaldro_config.json";
inline constexpr const char* kPastaPadrao = "fds_input";

// kaldro_config.json na pasta do executável; o nome simples (relativo à pasta de
// trabalho) quando o caminho do executável não se conhece.
std::filesystem::path CaminhoConfig(const std::optional<std::filesystem::path>& executavel);

// A pasta lembrada; vazio se o ficheiro falta, não lê ou não descodifica.
std::string LerUltimaPasta(const std::filesystem::path& config);

// Substitui o ficheiro inteiro (três linhas, um espaço de indentação). Falhas ignoradas.
void GuardarUltimaPasta(const std::filesystem::path& config, const std::string& pasta);

// A pasta por omissão: a lembrada se ainda existe; senão o primeiro candidato
// fds_input existente (junto à pasta-mãe de um "bin", junto ao executável, na
// pasta de trabalho); senão cria o primeiro candidato e devolve-o.
std::string ResolverPastaDefault(const std::optional<std::filesystem::path>& executavel,
                                 const std::optional<std::filesystem::path>& pasta_trabalho);

// O texto de um caminho vindo de um pedido (`campo` é "pasta" ou "ficheiro"),
// sem espaços nas pontas. Erro quando contém o carácter NUL: o sistema cortaria
// o caminho aí, e o que se verificou no texto (a extensão ".pdf", a pasta) não
// seria o que se abre. Todos os caminhos dos pedidos passam por aqui.
std::expected<std::string, Erro> LerTextoCaminho(std::string_view texto, std::string_view campo);

// A pasta de um pedido: o texto verificado por LerTextoCaminho, que tem de ser
// o caminho absoluto de uma pasta existente. Nunca cria nada. Erro (em
// português, para mostrar ao utilizador) com texto vazio, relativo, com NUL, ou
// que não é uma pasta.
std::expected<std::string, Erro> VerificarPasta(std::string_view texto);

// Último elemento de um nome vindo de fora: tudo até à última "/" ou "\" e um
// prefixo de unidade ("C:") é descartado, para nunca sair da pasta.
std::string UltimoElemento(std::string_view nome);

// Verdadeiro se a extensão (do último ponto ao fim) é ".pdf" em qualquer caixa.
bool TemExtensaoPDF(std::string_view nome);

// Junta pasta e nome como um caminho limpo (sem "." nem barras repetidas).
std::string JuntarCaminho(std::string_view pasta, std::string_view nome);

}  // namespace kaldro::web
