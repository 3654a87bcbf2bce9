// As palavras com que as fichas de cada língua escrevem os títulos das
// secções e os rótulos dos campos, num só sítio: uma tabela por campo, cada
// entrada com a sua língua. Ler um desenho ou uma língua nova é acrescentar
// aqui, não em cada extrator. Tudo está na forma de Normalizar (minúsculas,
// sem acentos latinos). Quem procura e como procura (palavra inteira, início
// de célula, linha seguinte) é dos extratores.
#pragma once

#include <span>
#include <string_view>

namespace kaldro::fds {

// Línguas das fichas que chegam a Portugal: "pt" (Portugal e Brasil), "es",
// "en", "fr", "de", "nl", "it".
struct Termo {
  std::string_view lingua;
  std::string_view texto;
};

// Se o texto normalizado `n` contém algum dos termos (em qualquer língua).
bool ContemTermo(std::string_view n, std::span<const Termo> termos);

// Palavras que antecedem o número de uma secção ("SECÇÃO 2", "SEÇÃO 2",
// "Abschnitt 2"), com e sem acentos, como aparecem na ficha (o padrão do
// cabeçalho compara-as sem distinguir maiúsculas).
std::span<const std::string_view> PalavrasDeSeccao();

// Palavras-chave do título da secção `numero` (1 a 16): o título normalizado
// de um cabeçalho verdadeiro contém uma delas. Vazio fora de 1..16.
std::span<const Termo> PalavrasTituloSeccao(int numero);

// Campos lidos por rótulo.
enum class Campo {
  kNomeComercial,
  kEstadoFisico,
  kPontoEbulicao,
  kPontoInflamacao,
  kDensidade,
};

// Rótulos de um campo. Os do nome e do estado físico valem como palavras
// inteiras no início de uma célula; os das temperaturas e da densidade em
// qualquer ponto da linha.
std::span<const Termo> RotulosCampo(Campo campo);

// Palavras de uma linha com rótulo do campo que a fazem ser de outra
// grandeza: a densidade do vapor ou a granel, a temperatura de decomposição,
// os limites de inflamabilidade. Valem também antes do rótulo, na mesma
// célula ("Bulk density", "Schüttdichte", "Limites de inflamação").
// (A autoinflamação, que contém "inflamacao", é reconhecida pelo prefixo.)
std::span<const Termo> ExclusoesCampo(Campo campo);

// Frases com que a ficha diz que o valor não existe ou não foi medido.
std::span<const Termo> FrasesSemValor();

// Estados físicos normalizados do registo.
inline constexpr std::string_view kSolido = "Sólido";
inline constexpr std::string_view kLiquido = "Líquido";
inline constexpr std::string_view kGasoso = "Gasoso";
inline constexpr std::string_view kGasLiquefeito = "Gás Liquefeito";

// Palavras do valor de uma linha de estado físico e o estado que dizem. Uma
// palavra curta vale só inteira ("gas", "po", "fest").
struct TermoEstado {
  std::string_view lingua;
  std::string_view texto;
  std::string_view estado;
};
std::span<const TermoEstado> TermosEstadoFisico();

// Palavras que, no valor do estado físico, dizem um gás comprimido (não
// liquefeito): é a massa volúmica do gás que conta para ele.
std::span<const Termo> TermosGasComprimido();

// Rótulos de uma composição escrita componente a componente, um campo por
// linha com o valor na coluna ao lado ("Nome químico   Etanol" / "N.º CAS
// 64-17-5" / "Concentração   10 - 20 %"): o nome vale no início da célula do
// rótulo, o CAS e o teor como palavras inteiras em qualquer ponto dela.
enum class CampoComponente { kNome, kCAS, kTeor };
std::span<const Termo> RotulosComponente(CampoComponente campo);

// Campos da identidade da ficha, lidos por rótulo.
enum class CampoIdentidade {
  kDataRevisao,
  // A data da edição, que só vale como a da revisão numa ficha que não dá esta.
  kDataEdicao,
  kVersao,
  // O que a ficha diz substituir: a data ou a versão da edição anterior.
  kSubstitui,
  kFornecedor,
};

// Rótulos de um campo da identidade, os mais compridos antes dos que eles
// contêm ("version number" antes de "version"). Valem como palavras inteiras.
std::span<const Termo> RotulosIdentidade(CampoIdentidade campo);

// Palavras que, antes do rótulo de uma data, a fazem ser de outra coisa que
// não a revisão: a impressão, a primeira edição, a edição anterior.
std::span<const Termo> ExclusoesDataRevisao();

// Palavras que fazem de uma linha com o rótulo do fornecedor o título da
// secção 1 ("… da substância/mistura e da sociedade/empresa").
std::span<const Termo> TitulosComEmpresa();

// Nomes e abreviaturas dos meses, com o número do mês.
struct TermoMes {
  std::string_view lingua;
  std::string_view texto;
  int mes;
};
std::span<const TermoMes> MesesDoAno();

}  // namespace kaldro::fds
