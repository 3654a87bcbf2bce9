// Ficheiro de sessão de uma pasta (kaldro_sessao.json): a única memória do
// trabalho do utilizador sobre as FDS dessa pasta. O cálculo e a exportação
// escrevem-no inteiro; a análise, os modelos e o formulário leem-no. A escrita
// passa por um temporário e um rename, por isso um leitor nunca vê um ficheiro
// a meio; um ficheiro que não descodifica é tratado como ausente.
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <vector>

#include "comum/erro.h"
#include "web/produto.h"

namespace kaldro::web {

inline constexpr const char* kFicheiroSessao = "kaldro_sessao.json";

// Marca que a página acrescenta ao motivo de uma categoria escolhida pelo utilizador.
inline constexpr const char* kMarcaManual = "[manual]";

// Caminho do ficheiro de sessão dentro de `pasta`.
std::filesystem::path CaminhoSessao(const std::string& pasta);

// Substitui o ficheiro de sessão de `pasta` pela lista (JSON indentado com um
// espaço, sem quebra final, 0644). Não faz nada quando `pasta` está vazia ou
// não é uma pasta existente; falhas de escrita são ignoradas.
void guardarSessao(const std::string& pasta, const std::vector<Produto>& produtos);

// Produtos guardados. Erro de leitura (ficheiro em falta) ou de descodificação;
// um ficheiro com null dá lista vazia. Pasta vazia: erro, sem ler nada.
std::expected<std::vector<Produto>, Erro> carregarSessao(const std::string& pasta);

// Junta aos produtos acabados de analisar as escolhas guardadas para o mesmo
// ficheiro: entradas do utilizador, o estado ativo de categorias e entradas da
// parte 2 que a análise volta a propor, e as categorias e entradas "[manual]"
// que ela já não propõe. Sem ficheiro legível, não muda nada.
void aplicarSessao(const std::string& pasta, std::vector<Produto>& produtos);

}  // namespace kaldro::web
