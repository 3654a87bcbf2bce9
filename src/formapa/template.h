// O livro do formulário de comunicação da APA que o programa leva embutido, e a
// leitura das suas partes: localizar folhas, ler textos partilhados e valores de
// células, ler as tabelas de apoio da folha oculta "Backoffice". Tudo trabalha
// sobre o texto XML das partes com expressões regulares; nenhuma parte que o
// programa não altera é reinterpretada. O preenchimento está em preencher.h.
#pragma once

#include <cstddef>
#include <expected>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/erro.h"

namespace kaldro::formapa {

// Os bytes do livro do formulário de comunicação da APA
// (assets/formulario_apa.xlsx), embutido neste pacote: só de leitura, vivos
// enquanto o programa corre.
std::span<const std::byte> FormularioAPA();

inline constexpr std::string_view kFolhaInventario = "III. Inventário";
inline constexpr std::string_view kFolhaBackoffice = "Backoffice";

// O pacote como mapa de nome de entrada → conteúdo. Uma entrada em falta lê-se
// como texto vazio.
using Pacote = std::map<std::string, std::string, std::less<>>;

struct Limiares {
  double QInf = 0;
  double QSup = 0;
};

struct Designada {
  std::string Texto;  // o texto inteiro da célula F ("22. Metanol")
  double QInf = 0;
  double QSup = 0;
};

// Tabelas de apoio lidas do Backoffice.
struct Tabelas {
  std::vector<std::string> estados;       // B6:B9, não vazios, por ordem
  std::vector<std::string> armazenagens;  // D6:D20, não vazios, por ordem
  // Por número da entrada mais a alínea ("1", "34a").
  std::map<std::string, Designada, std::less<>> designadas;
  // Pelo código tal como escrito na coluna L ("P5c").
  std::map<std::string, Limiares, std::less<>> categorias;
};

// Nome da entrada da folha `nome` ("xl/worksheets/sheet2.xml"). Falha quando a
// folha não está em xl/workbook.xml ou a relação não está nas relações do livro.
std::expected<std::string, Erro> CaminhoFolha(const Pacote& pacote, std::string_view nome);

// Textos partilhados pela ordem dos itens (o índice é o da célula t="s").
std::vector<std::string> LerSharedStrings(std::string_view xml);

// Referência ("B6") → valor em texto de cada célula com elemento de valor.
std::map<std::string, std::string, std::less<>> LerCelulas(
    std::string_view xml, const std::vector<std::string>& partilhados);

// Tabelas de apoio a partir das células do Backoffice. Falha com limiares
// ilegíveis ou quando não há categorias ou substâncias designadas.
std::expected<Tabelas, Erro> LerTabelas(
    const std::map<std::string, std::string, std::less<>>& celulas);

// As cinco entidades nomeadas, numa só passagem da esquerda para a direita; as
// referências numéricas ficam como estão.
std::string Desescapar(std::string_view texto);

// A opção igual ao texto (ambos aparados, sem distinguir maiúsculas), tal como
// está guardada; vazio quando nenhuma é igual.
std::string EscolherOpcao(const std::vector<std::string>& opcoes, std::string_view texto);

}  // namespace kaldro::formapa
