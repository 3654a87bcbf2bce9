// A pasta de FDS de um pedido: o caminho verificado, a listagem dos PDF e os
// nomes de ficheiro reduzidos ao seu último elemento, para que nada se leia nem
// se escreva fora dela.
#pragma once

#include <ctime>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "base/erro.h"

namespace kaldro::avaliacao {

// O texto de um caminho vindo de um pedido (`campo` é "pasta" ou "ficheiro"),
// sem espaços nas pontas e sem as aspas que o envolvam ("C:\FDS", como o
// Explorador do Windows o copia). Erro quando contém o carácter NUL: o sistema cortaria
// o caminho aí, e o que se verificou no texto (a extensão ".pdf", a pasta) não
// seria o que se abre. Todos os caminhos dos pedidos passam por aqui.
std::expected<std::string, Erro> LerTextoCaminho(std::string_view texto, std::string_view campo);

// A pasta de um pedido: o texto verificado por LerTextoCaminho, que tem de ser
// o caminho completo de uma pasta existente (plataforma::EhCaminhoCompleto: em
// Windows também uma partilha de rede ou um caminho estendido). Nunca cria nada. Erro (em
// português, para mostrar ao utilizador) com texto vazio, relativo, com NUL, ou
// que não é uma pasta.
std::expected<std::string, Erro> VerificarPasta(std::string_view texto);

// Os nomes dos PDF (extensão ".pdf" em qualquer caixa) da pasta já verificada,
// sem as subpastas, pela ordem de um leitor português (minúsculas e acentos
// dobrados: "Ácido.pdf" entre "acetona.pdf" e "Benzeno.pdf"). Erro quando a pasta não abre ou não
// tem nenhum PDF.
std::expected<std::vector<std::string>, Erro> ListarPDF(const std::string& pasta);

// Último elemento de um nome vindo de fora: tudo até à última "/" ou "\" e um
// prefixo de unidade ("C:") é descartado, para nunca sair da pasta.
std::string UltimoElemento(std::string_view nome);

// Verdadeiro se a extensão (do último ponto ao fim) é ".pdf" em qualquer caixa.
bool TemExtensaoPDF(std::string_view nome);

// Junta pasta e nome como um caminho limpo (sem "." nem barras repetidas;
// LimparCaminho, que guarda o início de uma partilha de rede).
std::string JuntarCaminho(std::string_view pasta, std::string_view nome);

// Uma FDS da pasta de um pedido, pronta a ler para a mostrar.
struct FDSDaPasta {
  std::string nome;            // o último elemento do nome pedido
  std::string caminho;         // na pasta verificada
  std::time_t modificada = 0;  // 0 quando o sistema não a dá
};

// O PDF `ficheiro` (reduzido ao último elemento) da `pasta` de um pedido, sem
// o ler. Um FIFO ou um dispositivo com nome de PDF é recusado: prenderia quem o
// lesse à espera de bytes. Erro kAusente quando a FDS não existe; kInvalido
// quando o pedido não a pode nomear (pasta ou nome inválidos, um ficheiro que
// não é regular).
std::expected<FDSDaPasta, Erro> ProcurarFDS(std::string_view pasta, std::string_view ficheiro);

}  // namespace kaldro::avaliacao
