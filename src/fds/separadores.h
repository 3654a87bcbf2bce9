// Os dois pontos de uma coluna de rótulos que o OCR leu como outro sinal. Nas
// fichas em que cada rótulo tem os dois pontos alinhados numa coluna antes do
// valor ("(d) Densidade    : 0,0011 g/cm3"), o tesseract lê às vezes um deles
// como "3", ">" ou "|": "Densidade relativa   3  1,4771" dava a densidade 3,
// e "Identificador do   >  N5NH5" o nome "> N5NH5". Quem lê vê a coluna dos
// dois pontos e o valor depois dela; aqui, um sinal sozinho nessa coluna,
// entre espaços, numa linha sem dois pontos, volta a ser os dois pontos.
//
// Recebe e devolve o texto de uma página disposta (colunas de largura fixa);
// não decide o que os valores são.
#pragma once

#include <string>
#include <string_view>

namespace kaldro::fds {

// O texto com os dois pontos repostos: numa linha sem dois pontos separados,
// o carácter sozinho (espaços dos dois lados) que está na coluna (±1) em que
// pelo menos duas das linhas de texto à volta (oito para cima e para baixo,
// sem contar as linhas em branco) têm os seus, quando é um sinal ou um
// algarismo que o OCR dá por dois pontos.
std::string ReporDoisPontos(std::string_view pagina);

}  // namespace kaldro::fds
