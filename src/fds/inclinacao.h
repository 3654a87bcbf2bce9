// A inclinação de uma página digitalizada torta, medida nas palavras que o
// tesseract já juntou em linhas, e as palavras postas direitas. Uma folha que
// entrou no scanner um grau ou dois de viés tem as linhas a descer (ou a subir)
// da esquerda para a direita: numa tabela larga, o valor da coluna da direita
// fica à altura da linha de baixo do seu rótulo, e a disposição juntava-o ao
// rótulo errado. Quem lê segue a linha inclinada; aqui roda-se o que se leu
// para que as linhas fiquem na horizontal antes de se disporem.
//
// Só mexe nas coordenadas: não lê a imagem nem decide o que as palavras são.
#pragma once

#include <optional>
#include <vector>

#include "fds/disposicao.h"

namespace kaldro::fds {

// A inclinação das linhas, em radianos (positiva quando descem para a
// direita, com y a crescer para baixo): a mediana das inclinações das linhas
// do conversor com palavras afastadas o bastante para a medir. Nada quando há
// poucas linhas para a medir.
std::optional<double> MedirInclinacao(const std::vector<Palavra>& palavras);

// As palavras rodadas pela inclinação medida, cada uma em volta do seu
// centro, para que as linhas fiquem na horizontal. Uma página direita (menos
// de um quinto de grau) ou que não se mede fica como está, e também uma
// inclinação maior do que a que um scanner deixa (a página estará antes de
// lado ou a medida enganou-se).
std::vector<Palavra> EndireitarPalavras(std::vector<Palavra> palavras);

}  // namespace kaldro::fds
