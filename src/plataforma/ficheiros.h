// Operações de ficheiros que dependem do sistema: leitura e escrita por
// inteiro, substituição atómica, cópia segura, criação de pastas, pastas
// temporárias e data de modificação. Os caminhos são Caminho (base/caminho.h:
// nunca texto, que em Windows seria lido na página de código ANSI); as
// mensagens de erro têm a forma "operação caminho: razão do sistema".
#pragma once

#include <cstdint>
#include <ctime>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/caminho.h"
#include "base/erro.h"

namespace kaldro::plataforma {

// Conteúdo inteiro do ficheiro, ou só os primeiros `maximo` bytes. Em Windows
// abre-o partilhado para escrita e apagamento, para não impedir a substituição
// atómica feita por outro pedido.
std::expected<std::string, Erro> LerFicheiro(const Caminho& caminho, std::size_t maximo = SIZE_MAX);

// Conteúdo inteiro de um ficheiro normal que não pode passar de `maximo` bytes.
// Um maior é recusado pelo tamanho, antes de ler um byte; um que cresça durante a
// leitura é recusado logo que passa do máximo: erro kGrandeDemais, "ficheiro
// grande demais: N bytes (máximo M)"; os do sistema são kSistema. A memória
// nunca passa de `maximo`.
std::expected<std::string, Erro> LerFicheiroAte(const Caminho& caminho, std::size_t maximo);

// Escreve `conteudo` num temporário da mesma pasta e substitui `caminho` por
// ele, de uma vez: um leitor vê o ficheiro antigo ou o novo, nunca um a meio.
// Antes apaga os temporários do mesmo ficheiro deixados por escritas de
// processos que já não existem (pasta_segura.h).
// Permissões `modo`, por omissão 0644 (em Windows não há modos e é ignorado). Em falha o ficheiro
// antigo fica intacto e o temporário é apagado. Em Windows a substituição
// espera um pouco enquanto outro processo tiver o destino aberto sem partilha.
std::expected<void, Erro> EscreverFicheiroAtomico(
    const Caminho& caminho, std::string_view conteudo,
    std::filesystem::perms modo = std::filesystem::perms(0644));

// Copia os bytes de `origem` (tem de ser um ficheiro regular) para `destino`,
// com 0666 antes da máscara, por um temporário e um rename
// (PastaSegura::Copiar): o destino anterior nunca é truncado, uma ligação
// deixada no destino é substituída e não seguida, e um destino que já é a
// própria origem fica como está.
std::expected<void, Erro> CopiarFicheiro(const Caminho& origem, const Caminho& destino);

// Cria a pasta e as que lhe faltem acima (0755 antes da máscara). Sucesso se já
// existe como pasta; erro se existe e não é pasta.
std::expected<void, Erro> CriarPastas(const Caminho& caminho);

// Cria uma pasta nova e vazia "<prefixo><aleatório>" na pasta temporária do sistema.
std::expected<std::filesystem::path, Erro> CriarPastaTemporaria(const std::string& prefixo);

// O que está num caminho, seguidas as ligações (como ao abri-lo).
enum class TipoDeEntrada { kNenhuma, kPasta, kFicheiro, kOutra };

// O tipo do que está em `caminho`: kNenhuma se não existe nada lá (nem a pasta
// de cima); kOutra para um FIFO, um dispositivo ou um socket. Erro quando o
// sistema não o deixa ver (sem permissão, caminho longo demais…), que não é o
// mesmo que não existir. Em Windows também acima de 260 caracteres.
std::expected<TipoDeEntrada, Erro> TipoDoCaminho(const Caminho& caminho);

struct EntradaDePasta {
  std::string nome;  // UTF-8
  TipoDeEntrada tipo = TipoDeEntrada::kOutra;
};

// As entradas de uma pasta, sem "." nem "..", por nenhuma ordem definida. Em
// Windows também acima de 260 caracteres, que a listagem da biblioteca do
// MinGW não abre. Erro com a razão do sistema se a pasta não se lê.
std::expected<std::vector<EntradaDePasta>, Erro> ListarPasta(const Caminho& pasta);

// O caminho como argumento de um programa externo: em Windows, acima de 260
// caracteres, na forma estendida (\\?\…) que os programas largos abrem sem
// limite; de resto o próprio caminho, em UTF-8.
std::string ArgumentoDeCaminho(const Caminho& caminho);

// Data de modificação em segundos desde 1970 (UTC), ou vazio se não se souber.
std::optional<std::time_t> DataModificacao(const Caminho& caminho);

struct TamanhoEData {
  std::uint64_t tamanho = 0;
  std::time_t modificado = 0;  // como DataModificacao
};

// O tamanho e a data de modificação de um ficheiro numa só pergunta ao sistema
// (o que identifica um programa a cada análise), ou vazio se não se vê.
std::optional<TamanhoEData> TamanhoEDataDe(const Caminho& caminho);

// Verdadeiro quando `caminho` diz onde está sem depender da pasta de trabalho
// nem da unidade atual. Em Windows: "C:\…", as partilhas de rede
// "\\servidor\partilha\…" e os caminhos estendidos "\\?\…" e "\\.\…", que a
// biblioteca do MinGW não toma por absolutos; nunca "C:fichas" (relativo à
// pasta atual da unidade C:) nem "\fichas" (relativo à unidade atual).
bool EhCaminhoCompleto(const Caminho& caminho);

}  // namespace kaldro::plataforma
