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

struct EntradaParte2 {
  std::string Numero;
  std::string Nome;
  std::vector<std::string> CAS;
  double QInf = 0;
  double QSup = 0;
  std::string Nota;
  std::vector<std::string> Chaves;
  bool Confirmar = false;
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
