// Documento Word mínimo (WordprocessingML de transição, .docx): parágrafos de
// tipos fixos com formatação direta, tabelas com bordas, quebras de página e,
// opcionalmente, um logótipo centrado no rodapé. Não há estilos, numeração, definições nem
// propriedades do documento; sem tipo de letra nomeado, o texto aparece no
// tipo de letra por omissão de quem o abre.
//
// Unidades: tamanhos em meios-pontos (22 = 11 pt), espaçamentos em vigésimos
// de ponto (120 = 6 pt), imagens em EMU (9525 por píxel), cores RRGGBB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/erro.h"

namespace kaldro::docxw {

// Um documento em construção, de um único dono: construído, escrito uma vez e
// largado. Invariante: `corpo` é sempre uma sequência de elementos w:p e w:tbl
// completos.
struct Doc {
  std::string corpo;
  // Pedida uma quebra de página que o bloco seguinte ainda não levou.
  bool quebraPendente = false;
  // Vazio: o documento não tem rodapé. Os bytes não são copiados: quem chama
  // garante que vivem até Escrever terminar (normalmente um recurso embutido).
  std::span<const std::byte> logoRodape;
  std::int64_t logoLargPx = 0;
  std::int64_t logoAltPx = 0;

  void Titulo(std::string_view texto);
  void Subtitulo(std::string_view texto);
  void Cabecalho1(std::string_view texto);
  void Cabecalho2(std::string_view texto);
  void Paragrafo(std::string_view texto);
  // Travessão (U+2014) e dois espaços antes do texto.
  void Marcador(std::string_view texto);
  // Parágrafo em itálico, cor de aviso, com o prefixo "[A completar pelo operador] ".
  void Instrucao(std::string_view texto);
  // Parágrafo vazio, só com espaçamento.
  void Espaco();
  // O bloco seguinte começa numa página nova. O parágrafo seguinte leva a
  // propriedade de começar a página (um parágrafo só com a quebra deixaria uma
  // linha vazia no alto dela); uma tabela, que não a tem, vem depois de um
  // parágrafo vazio que a leva. Sem nada depois, não se abre página nenhuma: o
  // documento não acaba numa página em branco. Duas seguidas valem uma.
  void QuebraDePagina();

  // Tabela com bordas e uma linha de cabeçalho a negrito; cada linha do corpo
  // fica com tantas células quantas o cabeçalho (as que faltam vazias, as que
  // sobram descartadas). Segue-se sempre um Espaco.
  void Tabela(const std::vector<std::string>& cabecalho,
              const std::vector<std::vector<std::string>>& linhas);

  // Logótipo do rodapé, desenhado com largura × altura em píxeis.
  void LogoRodape(std::span<const std::byte> png, std::int64_t largura_px, std::int64_t altura_px);

  // Escreve o pacote completo em `destino` (que não é fechado). Erro na
  // primeira falha de escrita; o que já foi enviado fica enviado.
  std::expected<void, Erro> Escrever(std::ostream& destino) const;
};

}  // namespace kaldro::docxw
