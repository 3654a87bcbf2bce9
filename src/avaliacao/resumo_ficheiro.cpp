#include "avaliacao/resumo_ficheiro.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include "comum/resumo.h"
#include "plataforma/ficheiro_aberto.h"

namespace kaldro::avaliacao {

std::expected<std::string, Erro> ResumirFicheiro(const Caminho& ficheiro) {
  auto aberto = plataforma::FicheiroAberto::Abrir(ficheiro);
  if (!aberto) {
    return std::unexpected(aberto.error());
  }
  ResumoSHA256 resumo;
  // Na memória livre e não na pilha, que num fio de pedido do Windows é de 1 MB;
  // abaixo do limiar a partir do qual o malloc pede páginas novas ao sistema
  // (128 KiB), que um bocado maior tinha de zerar e tocar a cada ficha.
  std::vector<char> bocado(64 * 1024);
  for (std::uint64_t posicao = 0;;) {
    auto lidos = aberto->Ler(posicao, bocado.data(), bocado.size());
    if (!lidos) {
      return std::unexpected(lidos.error());
    }
    if (*lidos == 0) {
      break;
    }
    resumo.Acrescentar(std::string_view(bocado.data(), *lidos));
    posicao += *lidos;
  }
  return resumo.Terminar();
}

}  // namespace kaldro::avaliacao
