// O reconhecimento de uma página desenhada de uma ficha digitalizada, posta
// direita antes de ser lida. Uma página cujas linhas correm de cima para
// baixo foi digitalizada de lado: o tesseract diz para que lado (OSD, dados
// osd.traineddata) e ela é rodada antes de ser lida. Uma página direita é
// lida uma só vez; só quando a leitura sai duvidosa (poucas palavras seguras:
// de pernas para o ar, ou de lado sem que a tinta o mostrasse) se pergunta a
// orientação e se lê outra vez, ficando a melhor das duas leituras. Uma folha
// deitada com duas páginas lado a lado é partida na medianiz e lida como duas,
// a da esquerda primeiro. Quando a orientação não se decide, a página é lida
// como está.
//
// Não decide quem corre nem quando (isso é da AgendaOCR) nem o que o texto
// diz (isso é dos extratores).
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kaldro::fds {

// Os argumentos do tesseract sem a imagem (que entra na posição 1): o
// reconhecimento, com o texto e as palavras ("tsv") na saída, e a orientação.
struct ProgramasOCR {
  std::vector<std::string> reconhecer;
  std::vector<std::string> orientar;
};

struct LeituraPagina {
  int numero = 0;
  bool lida = false;
  std::string texto;
  std::string falha;  // "prazo excedido" ou "falhou (motivo)"
};

// Lê a página em `imagem` (PGM). As imagens rodadas e as metades ficam na pasta
// da imagem, com nomes que começam por "ocr-<número>-". O prazo vale para a
// página inteira (todas as corridas do tesseract); uma segunda leitura que falha
// ou passa o prazo deixa a primeira. `ambiente` vai para cada corrida.
LeituraPagina LerPagina(int numero, const std::filesystem::path& imagem,
                        const ProgramasOCR& programas, std::chrono::milliseconds prazo,
                        const std::vector<std::string>& ambiente);

// A saída de um reconhecimento com texto e palavras: o bloco "tsv" (o
// cabeçalho "level\tpage_num…" e as linhas de 12 campos a seguir) separado
// do texto que o rodeia. Sem esse cabeçalho, tudo é texto.
struct SaidaReconhecimento {
  std::string texto;
  std::string tsv;
};
SaidaReconhecimento SepararTSV(std::string_view saida);

// As palavras de um "tsv" do tesseract (nível 5, com confiança e texto).
struct ConfiancaLeitura {
  int palavras = 0;
  int seguras = 0;                 // confiança de pelo menos 60
  std::size_t letras_seguras = 0;  // bytes do texto das seguras
};
ConfiancaLeitura MedirConfianca(std::string_view tsv);

// Verdadeiro quando a leitura não parece de uma página direita: menos de 60 %
// de palavras seguras, ou quase nenhuma palavra numa página com tinta.
bool LeituraDuvidosa(const ConfiancaLeitura& confianca, double fracao_tinta);

// A rotação que a saída do OSD do tesseract pede ("Rotate: 90" e
// "Orientation confidence: 9.47"), quando a confiança chega para decidir;
// nada quando não chega ou a saída não a diz.
std::optional<int> RotacaoDoOSD(std::string_view saida);

}  // namespace kaldro::fds
