// O ficheiro de configuração do serviço (kaldro_config.json, ao lado do
// executável, com a última pasta listada), a pasta por omissão no arranque e a
// configuração que a página lê ao abrir.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "comum/json.h"

namespace kaldro::avaliacao {

// kaldro_config.json na pasta do executável; o nome simples (relativo à pasta de
// trabalho) quando o caminho do executável não se conhece.
std::filesystem::path CaminhoConfig(const std::optional<std::filesystem::path>& executavel);

// A pasta lembrada; vazio se o ficheiro falta, não lê ou não descodifica.
std::string LerUltimaPasta(const std::filesystem::path& config);

// Os anos depois da revisão em que uma ficha passa a antiga (chave
// "anosFichaAntiga", um inteiro de 1 a 50); kAnosFichaAntigaPorOmissao quando
// o ficheiro falta, não lê ou não a tem com um valor desses.
int LerAnosFichaAntiga(const std::filesystem::path& config);

// Os do ficheiro ao lado do executável deste processo.
int AnosFichaAntiga();

// Escreve a pasta no ficheiro (um espaço de indentação), guardando as outras
// chaves que ele já tinha (a escrita à mão dos anos de uma ficha antiga não se
// perde). Falhas ignoradas.
void GuardarUltimaPasta(const std::filesystem::path& config, const std::string& pasta);

// Lembra a pasta no ficheiro ao lado do executável deste processo.
void LembrarPasta(const std::string& pasta);

// Nome da pasta por omissão dentro dos Documentos do utilizador (Windows).
inline constexpr const char* kPastaNosDocumentos = "KALDRO FDS";

// A pasta por omissão: a lembrada se ainda existe. Senão, com `documentos` (a
// pasta Documentos do Windows), "<documentos>/KALDRO FDS", criada e, enquanto não
// tiver nenhum PDF, com as FDS de exemplo do pacote ("exemplos" junto ao
// executável ou à pasta acima dele; nada do que lá está é substituído). Sem
// `documentos`, o primeiro candidato fds_input existente (junto à pasta-mãe de
// um "bin", junto ao executável, na pasta de trabalho); senão cria o primeiro
// candidato e devolve-o.
std::string ResolverPastaDefault(const std::optional<std::filesystem::path>& executavel,
                                 const std::optional<std::filesystem::path>& pasta_trabalho,
                                 const std::optional<std::filesystem::path>& documentos = {});

// O que a página precisa de saber ao abrir: as tabelas do anexo I (unidades,
// categorias da parte 1, entradas da parte 2, estados físicos, tipos de
// armazenagem), os modelos de documentos que as obrigações oferecem, a pasta
// por omissão, o contacto e a versão. Chaves por ordem de bytes.
Json ConfiguracaoDaPagina(const std::string& email_contacto, const std::string& pasta_default,
                          std::string_view versao);

}  // namespace kaldro::avaliacao
