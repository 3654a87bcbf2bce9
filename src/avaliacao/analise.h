// A análise de um PDF da pasta: a linha de produto acabada de extrair e
// classificar, já com as escolhas que o utilizador guardou para o mesmo
// ficheiro na sessão da pasta.
#pragma once

#include <string>
#include <string_view>

#include "avaliacao/produto.h"

namespace kaldro::avaliacao {

// Analisa o ficheiro `nome` (reduzido ao último elemento: nunca lê fora de
// `pasta`) e funde-lhe a sessão da pasta. Um ficheiro que falta, ilegível ou que
// não é um ficheiro normal dá um produto com `Erro` preenchido. A leitura vem
// da memória das leituras da pasta quando lá está a do mesmo conteúdo, nome e
// leitor, e fica lá quando é nova (leituras.h).
Produto Analisar(const std::string& pasta, std::string_view nome);

}  // namespace kaldro::avaliacao
