// Correções do utilizador ao que a leitura tirou de uma ficha: o nome
// comercial, as frases H, os componentes (CAS e teor), o estado físico, os
// pontos de ebulição e de inflamação e a densidade. Cada correção fica na linha
// de produto ao lado do valor lido, que nunca se perde; a extração da linha
// traz o valor corrigido, por isso a classificação, as quantidades, o livro e
// os documentos usam-no sem saber que o é. Uma nova leitura da mesma ficha
// (os mesmos bytes) volta a pôr as correções; a de uma ficha que mudou também,
// mas assinala-as para rever.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "comum/identificacao.h"
#include "comum/json.h"

namespace kaldro::avaliacao {

struct Produto;

// Os campos que se corrigem, pela ordem em que a ficha os mostra.
enum class CampoCorrigivel {
  kNomeComercial,
  kFrasesH,
  kComponentes,
  kEstadoFisico,
  kPontoEbulicao,
  kPontoInflamacao,
  kDensidade,
};

// A chave do campo, a mesma do membro da extração ("pontoInflamacao").
std::string_view ChaveDoCampo(CampoCorrigivel campo);
// O nome do campo numa frase ("ponto de inflamação").
std::string_view NomeDoCampo(CampoCorrigivel campo);
std::optional<CampoCorrigivel> CampoDaChave(std::string_view chave);

// Estados físicos que a leitura dá e que o utilizador pode escolher.
inline constexpr std::string_view kEstadosFisicos[] = {"Sólido", "Líquido", "Gasoso",
                                                       "Gás Liquefeito"};

// Uma correção de um campo. Invariantes: Valor e Lido têm a forma JSON do membro
// da extração (texto, lista de códigos, lista de componentes, número; null é
// "sem valor", também numa lista vazia) e são diferentes; a extração da linha
// tem Valor nesse campo.
struct Correcao {
  CampoCorrigivel Campo = CampoCorrigivel::kNomeComercial;
  Json Valor;
  Json Lido;
  // O nome lido era o do ficheiro (a ficha não o deixou ler): repô-lo repõe isso.
  bool LidoDoFicheiro = false;
  std::string Autor;  // a pessoa de contacto da identificação, quando a tem
  std::string Data;   // "AAAA-MM-DD HH:MM", hora local
  // A ficha mudou (outros bytes) depois da correção: pode já não valer.
  bool ARever = false;
};

// Chaves "campo", "valor", "lido", "lidoDoFicheiro" (só verdadeira), "autor",
// "data", "aRever" (só verdadeira). A leitura lança ErroDeCampo com um campo
// desconhecido ou um valor sem a forma do campo.
void to_json(Json& j, const Correcao& c);
void from_json(const Json& j, Correcao& c);

// A correção do campo na linha, ou nullptr.
const Correcao* CorrecaoDe(const Produto& p, CampoCorrigivel campo);

// Quem corrige e quando.
struct QuemCorrige {
  std::string Autor;
  std::string Data;
};

// Um componente como o utilizador o escreve.
struct ComponenteEscrito {
  std::string Nome;
  std::string CAS;
  std::string Percentagem;  // "12,5", "10–20", "< 5" ou vazio
};

// O que o utilizador escreveu num campo. Retirar repõe o valor lido.
struct CampoEscrito {
  CampoCorrigivel Campo = CampoCorrigivel::kNomeComercial;
  bool Retirar = false;
  std::string Texto;  // todos os campos menos os componentes
  std::vector<ComponenteEscrito> Componentes;
};

// Os campos de um pedido de correção: um objeto cuja chave é a do campo e o
// valor o texto escrito (uma lista de {"nome", "cas", "percentagem"} nos
// componentes), ou null para retirar a correção. Lança ErroDeCampo com uma
// chave desconhecida ou um valor sem forma.
std::vector<CampoEscrito> LerCamposEscritos(const Json& j);

// A linha com as correções escritas e a classificação refeita a partir delas
// (ClassificarLinha), com as escolhas do utilizador sobre as categorias de
// antes (FundirClassificacao). Um valor igual ao lido retira a correção.
// Erro, sem mudar nada: os campos que não se leem, cada um com a mensagem
// para mostrar junto a ele ("pontoInflamacao", "componentes[1].cas"), ou
// "ficha" quando a ficha não se leu.
std::expected<Produto, std::vector<CampoInvalido>> Corrigir(Produto p,
                                                            const std::vector<CampoEscrito>& campos,
                                                            const QuemCorrige& quem);

// Numa linha acabada de ler, as correções guardadas da mesma ficha, com o valor
// lido de agora; assinaladas para rever quando o resumo dos bytes não é o
// guardado (ou falta). Classifica de novo a linha que tem correções.
void ReporCorrecoes(const Produto& guardado, Produto& lido);

// Uma correção numa frase (a de DescreverCorrecoes).
std::string DescreverCorrecao(const Correcao& c);

// Cada correção numa frase para os documentos, pela ordem da linha: "ponto de
// inflamação corrigido: 23 °C (lido: 61 °C), por Ana Sousa, 2026-12-19 22:30",
// com " — a rever: a ficha mudou" quando assinalada.
std::vector<std::string> DescreverCorrecoes(const Produto& p);

}  // namespace kaldro::avaliacao
