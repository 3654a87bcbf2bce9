// A memória das leituras de uma pasta (kaldro_output/leituras/): o produto que
// a análise de cada PDF deu, antes das escolhas da sessão, para que reabrir a
// pasta não volte a ler (nem a passar por OCR) o que não mudou. Cada leitura é
// guardada pela chave que a decide: o conteúdo do ficheiro (o SHA-256 dos seus
// bytes), o nome (a leitura usa-o quando a ficha não diz o nome do produto) e
// a identidade do leitor (as fontes do código da leitura, fixadas ao compilar,
// e os programas e dados que ela corre). Uma ficha alterada ou substituída, e
// todas depois de qualquer mudança no código da leitura, leem-se de novo.
//
// Nada do que lá está é de confiança: um ficheiro que não se lê, maior do que
// uma leitura, de outra chave ou com um produto que não é o de uma leitura
// acabada conta como nenhum, e a leitura seguinte substitui-o. Numa pasta onde
// não se pode escrever não fica nada guardado, e tudo se lê como antes.
#pragma once

#include <cstddef>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "avaliacao/produto.h"
#include "base/caminho.h"
#include "base/erro.h"

namespace kaldro::avaliacao {

// A identidade do leitor deste programa (64 algarismos hexadecimais): muda com
// as fontes da leitura (uma compilação nova com outras fontes, também sem
// mudar de versão) e com os programas externos ou os dados do tesseract.
std::string IdentidadeDoLeitor();

// O que decide uma leitura.
struct ChaveLeitura {
  std::string conteudo;  // ResumirFicheiro do PDF (resumo_ficheiro.h)
  std::string ficheiro;  // o nome do PDF na pasta, sem pasta
  std::string leitor;    // IdentidadeDoLeitor
};

// A leitura guardada em `pasta` para a chave, tal como Analisar a fez antes
// de fundir a sessão; nada se não há, ou se a que há não serve (ver acima).
std::optional<Produto> LeituraGuardada(const std::string& pasta, const ChaveLeitura& chave);

// Guarda a leitura de uma ficha em `pasta` (cria kaldro_output/leituras sem
// seguir ligações; escreve por um temporário e um rename, por isso duas
// análises ao mesmo tempo nunca deixam um ficheiro a meio). Só uma leitura
// acabada dos bytes da chave (ResumoFicheiro igual ao conteúdo): sem erro e com as
// entradas do utilizador nos valores de partida. Erro
// quando não se pôde escrever; quem chama segue sem memória.
std::expected<void, Erro> GuardarLeitura(const std::string& pasta, const ChaveLeitura& chave,
                                         const Produto& produto);

// Os PDF que a pasta tem agora, pelo nome, cada um com o seu conteúdo
// (ResumirFicheiro) quando quem chama já o tomou.
using PdfsDaPasta = std::map<std::string, std::optional<std::string>>;

// Apaga de `pasta` as leituras guardadas que já não servem a nenhum dos `pdfs`:
// as de um PDF que saiu da pasta e as de outros bytes do mesmo nome. Um PDF sem
// o conteúdo dado só se resume aqui quando tem mais do que uma leitura (uma
// delas sobra); com uma só, fica ela, até uma poda que saiba o conteúdo.
// Só apaga o que o KALDRO escreveu: ficheiros regulares de
// kaldro_output/leituras (aberta sem seguir ligações) com o nome de uma leitura
// e que se leem como uma; nunca cria a pasta, e numa pasta onde não se pode
// escrever não apaga nada. Não corre ao mesmo tempo que uma leitura guardada é
// lida ou escrita neste processo. Devolve quantas apagou.
std::size_t PodarLeituras(const std::string& pasta, const PdfsDaPasta& pdfs);

// PodarLeituras sem nenhum conteúdo tomado: os nomes dos PDF da pasta.
std::size_t PodarLeituras(const std::string& pasta, const std::vector<std::string>& nomes);

}  // namespace kaldro::avaliacao
