// Processos filhos: vetor de argumentos (nunca uma shell), prazo opcional com
// morte do grupo do filho, saída e erros capturados, filho sempre recolhido.
// É o único sítio do programa que arranca processos.
#pragma once

#include <chrono>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/caminho.h"
#include "base/erro.h"

namespace kaldro::plataforma {

struct OpcoesProcesso {
  // Sem valor: espera o tempo que for preciso.
  std::optional<std::chrono::milliseconds> prazo;
  // Vazio: a pasta de trabalho atual.
  Caminho pasta_trabalho;
  // Variáveis acrescentadas (ou substituídas) ao ambiente herdado, "NOME=valor".
  std::vector<std::string> ambiente;
};

struct ResultadoProcesso {
  int codigo = 0;              // código de saída; 128+sinal quando morto por sinal
  bool excedeu_prazo = false;  // morto por exceder o prazo
  std::string saida;
  std::string erros;
};

// Executa argv[0] (procurado no PATH quando não tem "/") e espera por ele.
// Erro só quando não arranca: `exec: "nome": executable file not found in $PATH`
// ou o texto do sistema. Código != 0 e prazo excedido vêm no resultado.
std::expected<ResultadoProcesso, Erro> Executar(const std::vector<std::string>& argv,
                                                const OpcoesProcesso& opcoes = {});

// Arranca um processo desligado deste (nova sessão, entradas e saídas em
// /dev/null) e não espera por ele. Erro quando não arranca.
std::expected<void, Erro> ArrancarDesligado(const std::vector<std::string>& argv,
                                            const Caminho& pasta_trabalho = {});

// Arranca um processo desligado deste, como ArrancarDesligado, e espera até
// `espera` que termine: o código de saída quando termina nesse tempo, vazio
// quando continua a correr (fica por sua conta e é recolhido quando terminar).
// Para os programas que entregam o pedido a outro e saem logo (xdg-open), mas
// às vezes ficam a mostrar a janela eles mesmos: um prazo que os matasse
// fechava a janela. Erro quando não arranca.
std::expected<std::optional<int>, Erro> ArrancarEVigiar(const std::vector<std::string>& argv,
                                                        std::chrono::milliseconds espera);

// Caminho absoluto do executável `nome` no PATH, ou vazio.
std::optional<std::filesystem::path> ProcurarNoPath(const std::string& nome);

// Termina os processos que correm o programa `executavel` (o mesmo ficheiro,
// pelo caminho completo, sem distinguir maiúsculas em Windows) e espera até 5 s
// que saiam; os de outros programas com o mesmo nome ficam. Devolve quantos
// terminou.
int TerminarProcessosDe(const Caminho& executavel);

// Verdadeiro quando um programa que lê a linha de comandos na página de código
// ANSI do Windows (um main(argc, argv) de C, como o do tesseract) recebe `utf8`
// sem perder nenhum carácter; um "Ł" ou um emoji fora dela chegam como "?". Em
// POSIX, sempre.
bool PassaPelaPaginaDeCodigo(std::string_view utf8);

// O nome curto (8.3) de um caminho que existe, ou vazio se o volume não tem
// nomes curtos ou o sistema não o dá. Em POSIX, sempre vazio.
std::optional<Caminho> NomeCurto(const Caminho& caminho);

}  // namespace kaldro::plataforma
