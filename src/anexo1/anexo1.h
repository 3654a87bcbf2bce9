// Dados de referência do anexo I do DL 150/2015 (Diretiva 2012/18/UE): as 21
// categorias da parte 1, as 52 entradas nominativas da parte 2, as unidades de
// quantidade e as listas de tipos de armazenagem e estados físicos. Tabelas
// constantes, criadas antes do primeiro uso e só lidas depois (seguras entre threads).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "comum/json.h"

namespace kaldro::anexo1 {

struct Categoria {
  std::string Codigo;
  // Letra do grupo de perigo: "H" saúde, "P" físicos, "E" ambiente, "O" outros.
  std::string Grupo;
  std::string Descricao;
  double QInf = 0;
  double QSup = 0;
};

// Estado físico que uma entrada exige do produto.
enum class EstadoExigido { kQualquer, kGasLiquefeito };

// Advertência de perigo sem a qual o nome do produto não basta para a entrada:
// «peróxido de hidrogénio» tem a chave do hidrogénio e não é o gás.
enum class AdvertenciaExigida { kNenhuma, kGasInflamavel, kGasComburente };

// Perigos do produto que, sem CAS nem nome da entrada, a reconhecem.
enum class PerigosQueReconhecem {
  kNenhuns,
  kGasInflamavelLiquefeito,  // H220/H221 com H280 e estado ou classe de gás liquefeito
};

// Teor de um componente (% em massa) a partir do qual a entrada conta por ele.
struct TeorMinimo {
  double Limite = 90;    // ≥ 90 %: o componente é a própria substância
  bool Estrito = false;  // > Limite em vez de ≥
  // O teor (com o estado exigido) tira a dúvida de uma entrada a confirmar:
  // a entrada é definida pela concentração ou pelo estado, e não pela forma.
  bool Decide = false;
};

// Qualidade do nitrato de amónio dita no nome do produto.
enum class QualidadeNitrato { kQualquer, kAdubo, kTecnica };

// Teor de azoto declarado no nome que escolhe uma das entradas do nitrato de
// amónio (notas 13 a 15); com um teor declarado, as outras da família saem.
struct FaixaDeAzoto {
  double AcimaDe = 0;  // % de azoto, exclusive
  double Ate = 0;      // inclusive; Ate ≤ AcimaDe: nenhum teor escolhe a entrada
  QualidadeNitrato Qualidade = QualidadeNitrato::kQualquer;

  bool Contem(double azoto, bool tecnico) const;
};

// O que, além do CAS e do nome, decide se uma entrada conta para um produto. Os
// valores por omissão são os de uma substância designada que não é um gás.
struct CondicoesParte2 {
  // Gás à temperatura ambiente: lido num líquido ou sólido sem advertência de
  // gás nenhuma, é uma solução ou uma mistura, a confirmar.
  bool Gas = false;
  EstadoExigido Estado = EstadoExigido::kQualquer;
  AdvertenciaExigida PeloNome = AdvertenciaExigida::kNenhuma;
  TeorMinimo PeloComponente;
  // Entrada genérica: os perigos só a reconhecem quando nenhuma substância
  // designada reconheceu o produto.
  PerigosQueReconhecem PelosPerigos = PerigosQueReconhecem::kNenhuns;
  std::optional<FaixaDeAzoto> Azoto;  // só nas entradas do nitrato de amónio
};

struct EntradaParte2 {
  std::string Numero;
  std::string Nome;
  std::vector<std::string> CAS;
  double QInf = 0;
  double QSup = 0;
  std::string Nota;
  std::vector<std::string> Chaves;
  bool Confirmar = false;
  CondicoesParte2 Condicoes;
};

struct Unidade {
  std::string Nome;
  bool Massa = false;
  double FatorTon = 0;
};

const std::vector<Categoria>& TabelaParte1();
const std::vector<EntradaParte2>& TabelaParte2();
const std::vector<Unidade>& Unidades();
const std::vector<std::string>& TiposArmazenagem();
const std::vector<std::string>& EstadosFisicos();

// Entrada pelo número exato ("14", "34a").
std::optional<EntradaParte2> EntradaPorNumero(std::string_view numero);
// Primeira entrada com um CAS igual byte a byte ao argumento aparado.
std::optional<EntradaParte2> EntradaPorCAS(std::string_view cas);
// Entradas (ordem da tabela, cada uma uma vez) com alguma chave contida no nome já normalizado.
std::vector<EntradaParte2> EntradasPorNome(std::string_view nome_normalizado);
// Unidade pelo nome aparado e em minúsculas.
std::optional<Unidade> UnidadePorNome(std::string_view nome);
// Categoria pelo código, sem distinguir maiúsculas (dobragem simples Unicode).
std::optional<Categoria> CategoriaPorCodigo(std::string_view codigo);

// Objetos servidos tal como estão pela configuração: chaves com maiúscula inicial.
Json CategoriaJSON(const Categoria& c);
Json UnidadeJSON(const Unidade& u);
// Entrada da parte 2 para a escolha manual na página: número, nome, limiares e nota.
Json EntradaParte2JSON(const EntradaParte2& e);

}  // namespace kaldro::anexo1
