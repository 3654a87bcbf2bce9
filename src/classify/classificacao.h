// Classificação de um produto a partir do seu registo de extração: categorias
// da parte 1 do anexo I apontadas pelas frases H, entradas nominativas da
// parte 2 apontadas pelo CAS, pelo nome comercial ou pelos componentes, notas
// explicativas e se o produto releva para o DL 150/2015. Cada proposta traz o
// motivo (que nomeia a frase H ou o CAS em que assenta, lido pela página) e a
// marca do que o utilizador tem de confirmar. Função pura: nunca falha.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "comum/json.h"
#include "fds/extracao.h"

namespace kaldro::classify {

// Categoria proposta da parte 1. Código, grupo, descrição e limiares copiados
// da tabela; Ativa é sempre verdadeira ao criar (o utilizador pode desligá-la).
struct Atribuicao {
  std::string Codigo;
  std::string Grupo;
  std::string Descricao;
  double QInf = 0;
  double QSup = 0;
  std::string Motivo;  // um motivo, ou vários unidos por "; "
  bool Ambigua = false;
  bool Ativa = false;
};

// Entrada proposta da parte 2. Ao criar, Incerta é sempre o contrário de Ativa.
struct CandidatoParte2 {
  std::string Numero;
  std::string Nome;
  double QInf = 0;
  double QSup = 0;
  std::string Motivo;
  std::string Nota;
  bool Ativa = false;
  bool Incerta = false;
};

struct Classificacao {
  std::vector<Atribuicao> Atribuicoes;  // ordenadas por grupo (H, P, E, O) e código
  std::vector<CandidatoParte2> Parte2;  // pela ordem em que foram encontradas
  bool EhSeveso = false;
  std::vector<std::string> Notas;
};

// Proposta para o produto descrito pelo registo. Lê só FrasesH, ClassesPerigo,
// Componentes, CASProduto, NomeComercial (nunca quando NomeComercialDoFicheiro),
// EstadoFisico, PontoInflamacao e PontoEbulicao. As frases H decidem; uma classe escrita na secção
// 2 sem a sua frase dá a categoria dela; sem frase nenhuma, os pontos de inflamação e de ebulição
// propõem a categoria de líquido inflamável, a confirmar.
// Com `fontes_parte2`, também a fonte do valor da ficha que propôs cada entrada
// da parte 2 (o CAS do produto, o nome, um componente, a frase H do gás),
// pelo número da entrada; uma entrada proposta por um valor sem fonte não tem.
Classificacao Classificar(const fds::Extracao& extracao,
                          std::map<std::string, fds::Fonte>* fontes_parte2 = nullptr);

// Verdadeiro quando alguma atribuição ou algum candidato da parte 2 está ativo.
bool EhSeveso(const Classificacao& c);

// Verdadeiro quando alguma chave ocorre no texto normalizado com fronteira dos
// dois lados (byte vizinho que não é letra ou algarismo ASCII; bytes de
// caracteres multibyte contam como fronteira).
bool chaveComFronteira(std::string_view texto, const std::vector<std::string>& chaves);

// Listas vazias saem como null; os leitores aceitam null e [].
void to_json(Json& j, const Atribuicao& v);
void from_json(const Json& j, Atribuicao& v);
void to_json(Json& j, const CandidatoParte2& v);
void from_json(const Json& j, CandidatoParte2& v);
void to_json(Json& j, const Classificacao& v);
void from_json(const Json& j, Classificacao& v);

}  // namespace kaldro::classify
