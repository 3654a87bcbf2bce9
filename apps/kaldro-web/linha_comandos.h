// A linha de comandos do serviço, com as regras habituais das flags de um só
// traço: "-addr x", "-addr=x", "--addr x", "-nobrowser", "-nobrowser=false";
// a análise pára no primeiro argumento que não é flag ou em "--".
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kaldro {

struct OpcoesServico {
  std::string addr;
  std::string pasta;
  bool nobrowser = false;
};

struct ResultadoLinhaComandos {
  std::optional<OpcoesServico> opcoes;  // vazio: terminar com `codigo_saida`
  int codigo_saida = 0;                 // 0 para -h/-help, 2 para uso errado
  std::string mensagem;                 // a escrever no erro padrão antes de terminar
};

// `addr_padrao` é o valor de -addr quando a flag não vem (KALDRO_ADDR ou o endereço fixo).
ResultadoLinhaComandos LerLinhaComandos(const std::vector<std::string>& args,
                                        const std::string& programa,
                                        const std::string& addr_padrao);

}  // namespace kaldro
