// Emulação das fórmulas do formulário (colunas L a AA do inventário, E12,
// E16:F18 e as células de decisão do Backoffice), escrita dos resultados nas
// células de fórmula (os valores guardados que um leitor sem recálculo mostra)
// e comparação com os números do serviço. Funções puras, salvo AplicarCaches,
// que só transforma texto.
#pragma once

#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/erro.h"
#include "formapa/linhas.h"
#include "formapa/template.h"

namespace kaldro::formapa {

// Resultado guardado de uma fórmula. monostate: sem valor (a célula fica como está).
using ValorCache = std::variant<std::monostate, std::string, double, bool>;
using MapaCaches = std::map<std::string, ValorCache>;

// O que o formulário calcula para uma linha. Uma secção ausente dos mapas é
// uma secção que o formulário mostra como " -".
struct LinhaCalc {
  std::map<std::string, double> qInf;
  std::map<std::string, double> qSup;
  std::map<std::string, double> fracInf;  // só H, P, E
  std::map<std::string, double> fracSup;
  bool ni = false;  // "NI?": q atinge algum limiar inferior da linha
  bool ns = false;  // "NS?": q atinge algum limiar superior
};

struct Calculo {
  std::map<int, LinhaCalc> porLinha;      // uma por linha de entrada, e sempre 22 e 23
  std::map<std::string, double> somaInf;  // Backoffice X11:X13
  std::map<std::string, double> somaSup;  // Backoffice Y11:Y13
  bool umPorSeccao = true;                // Backoffice X7
  std::string nivel;                      // Backoffice T15, inventário E12
  bool mostrarSomas = false;              // E16:F18 mostram as somas
  MapaCaches cachesFolha;
  MapaCaches cachesBackoffice;
};

// Número da parte 2 aparado e em minúsculas: a chave das substâncias designadas.
std::string ChaveParte2(std::string_view numero);

// Recalcula as fórmulas do formulário para estas linhas, como o formulário o faz.
Calculo Emular(const std::vector<Linha>& linhas, const Tabelas& tabelas);

// Valores das células de fórmula L a AA da linha `linha` da folha.
MapaCaches Caches(const LinhaCalc& calc, int linha);

// A célula com a sua fórmula (o primeiro elemento de fórmula da célula antiga)
// seguida do valor; sem valor, a célula antiga inalterada.
std::string CelFormulaCache(std::string_view referencia, std::string_view estilo,
                            std::string_view antiga, const ValorCache& valor);

// Escreve os valores nas células de fórmula. Falha quando uma referência não
// tem elemento completo na folha, ou o elemento não tem fórmula.
std::expected<std::string, Erro> AplicarCaches(std::string xml, const MapaCaches& caches);

// |a − b| > 1e-9 × max(1, |a|, |b|).
bool Diferem(double a, double b);
// Comparação de um valor do formulário que pode faltar com um do serviço.
bool DifOpc(std::optional<double> formulario, bool programa_tem, double programa);

// Referências das células em que o formulário difere do serviço, por ordem de
// bytes (pode haver repetidas). Sem resumo, lista vazia.
std::vector<std::string> CompararComPrograma(const std::vector<Linha>& linhas,
                                             const Calculo& calculo,
                                             const std::optional<ResumoPrograma>& resumo);

}  // namespace kaldro::formapa
