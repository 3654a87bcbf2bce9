// O que depende do sistema operativo além dos processos e dos ficheiros: o
// caminho do próprio executável, os argumentos e o ambiente em UTF-8, abrir o
// browser, o seletor de pastas nativo, as horas do relógio e os nomes dos
// programas externos. Em Linux o browser abre com `xdg-open` e o seletor é o
// `zenity`; em Windows são o `rundll32 url.dll,FileProtocolHandler` e o
// `powershell` com o seletor de pastas do Windows Forms.
#pragma once

#include <cstdint>
#include <ctime>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/caminho.h"
#include "base/erro.h"

namespace kaldro::plataforma {

// Caminho absoluto do programa em execução, ou vazio se não for possível saber.
std::optional<std::filesystem::path> CaminhoExecutavel();

// Argumentos da linha de comandos, sem o nome do programa, em UTF-8 (em
// Windows lidos da linha de comandos larga, não da página de código ANSI).
std::vector<std::string> ArgumentosDoPrograma(int argc, char** argv);

// Valor da variável de ambiente em UTF-8; vazio quando não existe.
std::string LerVariavel(const std::string& nome);

// Entrega o URL ao browser do utilizador sem esperar; falhas ignoradas.
void AbrirBrowser(const std::string& url);

// Mostra a pasta `pasta` no gestor de ficheiros do utilizador: em Linux pelo
// `xdg-open` (que costuma entregar o pedido ao gestor e sair logo; se ficar a
// mostrar a janela, fica), em Windows pela shell, com o verbo que só abre
// pastas. Erro, com o código ou a razão do sistema, quando o programa não
// arranca ou diz que falhou.
std::expected<void, Erro> AbrirNoGestorDeFicheiros(const Caminho& pasta);

// Mostra o seletor de pastas e espera pela escolha. O texto que o seletor
// escreveu (a pasta, talvez com espaços ou quebra de linha nas pontas), vazio se
// o utilizador cancelou, ou erro quando o seletor não pôde ser mostrado
// (programa em falta, código de saída != 0).
std::expected<std::string, Erro> EscolherPasta(const std::string& titulo);

// Nome do ficheiro de um programa: "pdftotext.exe" em Windows, "pdftotext" nos outros.
std::string NomeDePrograma(const std::string& nome);

// Onde o instalador oficial do tesseract o põe, pela ordem de procura; vazio
// fora do Windows.
std::vector<std::filesystem::path> TesseractInstalado();

// A pasta Documentos do utilizador, onde o Windows guarda o que é dele (e não
// na pasta do programa, que um desinstalador apaga); vazio se o sistema não a
// dá. Em POSIX sempre vazio: a pasta por omissão fica ao lado do programa, como
// o make run a prepara.
std::optional<std::filesystem::path> PastaDosDocumentos();

// Número deste processo no sistema.
std::uint64_t IdDesteProcesso();

// Verdadeiro quando existe um processo com esse número (de qualquer utilizador).
bool ProcessoExiste(std::uint64_t processo);

// Hora local e hora UTC do instante `t`, decompostas.
std::tm HoraLocal(std::time_t t);
std::tm HoraUTC(std::time_t t);

}  // namespace kaldro::plataforma
