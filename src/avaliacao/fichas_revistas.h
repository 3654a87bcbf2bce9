// As fichas da avaliação registada que uma revisão mais recente substituiu na
// pasta, com o que a ficha passou a dizer e o que isso muda nas contas. Um
// fornecedor que reclassifica um produto pode, sozinho, mudar o nível: quem
// avalia tem de saber que ficha o fez, e não só que uma soma mudou.
//
// A ficha revista é a do mesmo ficheiro com outra data de revisão ou versão, ou
// outro ficheiro do mesmo produto (o mesmo nome comercial ou CAS do produto, do
// mesmo fornecedor) que tomou o lugar do registado. Um registo de antes da
// identidade das fichas não diz a revisão: compara-se o que ele tem (frases H,
// classificação, componentes, ponto de inflamação, densidade, estado físico) e
// diz-se o que ficou por comparar.
#pragma once

#include <string>
#include <vector>

#include "avaliacao/avaliacao_calculada.h"
#include "historico/avaliacao.h"
#include "historico/comparacao.h"

namespace kaldro::avaliacao {

struct FichaRevista {
  std::string Ficheiro;       // a ficha de agora
  std::string FicheiroAntes;  // a do registo; outra quando a revisão veio noutro ficheiro
  std::string Nome;           // nome comercial de agora
  std::string RevisaoAntes;   // como se lê: "1 de março de 2022 (versão 2.0)", …
  std::string RevisaoAgora;
  std::vector<std::string> Diferencas;  // o que a ficha diz de outra forma, uma frase por campo
  // O que a revisão, sozinha, muda nas contas de agora: a comparação do cálculo
  // com esta ficha na versão registada (as quantidades e escolhas de agora) e
  // do cálculo atual. Vazio: sem alterações que contem.
  std::vector<historico::Alteracao> Efeitos;
  std::vector<std::string> NaoComparado;  // o que o registo não guardava
};

// As fichas revistas entre a `registada` e o cálculo `atual`, pela ordem da
// lista atual.
std::vector<FichaRevista> FichasRevistas(const historico::AvaliacaoLida& registada,
                                         const AvaliacaoCalculada& atual);

// A ficha numa alteração «Ficha revista», marcada quando a revisão, por si, faz
// uma alteração marcada (de nível, de uma soma que passa por 1, …).
historico::Alteracao AlteracaoDaFicha(const FichaRevista& f);

// historico::Comparar, seguido de uma alteração por ficha revista: o que a
// página, a folha «Alterações» e a comunicação mostram.
historico::Comparacao CompararComRegistada(const historico::AvaliacaoLida& registada,
                                           const AvaliacaoCalculada& atual);

}  // namespace kaldro::avaliacao
