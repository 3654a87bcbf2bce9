// O arquivo de avaliações registadas de uma pasta: kaldro_output/historico/,
// um ficheiro por registo com o nome da sua data e hora locais
// (AAAA-MM-DD_HHMMSS.json; um segundo registo no mesmo segundo leva "-2",
// "-3", …). Cada ficheiro é criado de uma vez e nunca substituído, alterado ou
// apagado pelo KALDRO. A lista lê só o início de cada ficheiro (o resumo), para
// continuar rápida com centenas de registos. Quem chama já verificou a pasta.
#pragma once

#include <ctime>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/erro.h"
#include "historico/avaliacao.h"

namespace kaldro::historico {

// "kaldro_output/historico", como o utilizador o vê dentro da pasta: com o
// separador do sistema ("kaldro_output\\historico" em Windows).
std::string PastaRelativa();

// O registo `nome` dentro da pasta, como PastaRelativa.
std::string RegistoRelativo(std::string_view nome);

// "AAAA-MM-DD HH:MM:SS" da hora local `hora`.
std::string DataDoRegisto(const std::tm& hora);

// Verdadeiro quando `nome` tem a forma de um nome de registo (e só essa: sem
// pastas, sem outros caracteres), a única que Abrir aceita.
bool EhNomeDeRegisto(std::string_view nome);

// Escreve a avaliação com a data `hora` (que substitui avaliacao.Data) num
// ficheiro novo e devolve o seu nome. Cria kaldro_output/historico quando
// falta, sem seguir ligações. Nunca substitui um registo existente. Erro, em
// português, quando a pasta ou o ficheiro não podem ser criados.
std::expected<std::string, Erro> Registar(const std::string& pasta, Avaliacao avaliacao,
                                          const std::tm& hora);

// Um registo na lista: o resumo, ou a razão por que não pôde ser lido.
struct EntradaLista {
  std::string Nome;
  std::optional<ResumoAvaliacao> Resumo;  // vazio quando o ficheiro está danificado
  std::string Erro;                       // mensagem para o utilizador, quando danificado
};

// Os registos da pasta, do mais recente para o mais antigo (pela data do nome).
// Lista vazia quando ainda não há histórico. Os ficheiros com outros nomes são
// ignorados; um registo danificado vem na lista com a sua mensagem. Erro
// kDanificado quando a pasta do histórico é uma ligação ou não pode ser lida.
std::expected<std::vector<EntradaLista>, Erro> Listar(const std::string& pasta);

// O registo `nome` da pasta, lido e verificado por inteiro. Erro kInvalido
// quando o nome pedido não é um nome de registo (nada foi lido), kAusente quando
// não há registo com esse nome, kDanificado quando existe mas não se lê como
// avaliação (ou a pasta do histórico não se lê).
std::expected<AvaliacaoLida, Erro> Abrir(const std::string& pasta, std::string_view nome);

// O registo mais recente (pelo nome), aberto; vazio quando não há nenhum. Um
// registo mais recente danificado é um erro: comparar com um mais antigo sem o
// dizer enganaria quem lê.
struct Registado {
  std::string Nome;
  AvaliacaoLida Avaliacao;
};
std::expected<std::optional<Registado>, Erro> MaisRecente(const std::string& pasta);

}  // namespace kaldro::historico
