// Quantidades e cálculo do estabelecimento (DL 150/2015, anexo I, notas 3 e 4):
// conversão da quantidade indicada pelo utilizador para toneladas, limiares
// aplicáveis a cada produto, comparação direta, regra dos 2 % e regra da adição
// por grupo de perigo, e o nível do estabelecimento com os seus motivos.
// Funções puras: nunca falham, os problemas ficam como avisos nos registos.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "comum/json.h"

namespace kaldro::classify {

inline constexpr const char* kNivelSuperior = "Nível superior";
inline constexpr const char* kNivelInferior = "Nível inferior";
inline constexpr const char* kNaoAbrangido = "Não abrangido";

// Um produto como entrada do cálculo (montado a partir das linhas de produto).
struct ItemEntrada {
  std::string Nome;
  std::string Ficheiro;  // levado, não usado aqui
  double QuantidadeTon = 0;
  std::vector<std::string> Categorias;  // códigos das categorias ativas da parte 1
  std::string Parte2Numero;             // vazio quando não há entrada da parte 2
  double Parte2QInf = 0;
  double Parte2QSup = 0;
  bool ExcluirNota3 = false;
  std::string Justificacao;
};

// Um local de armazenagem de um produto no resultado: quanto lá está e se a
// regra dos 2 % o deixa fora das somas. Calcular não os preenche: é a avaliação
// que conta um produto pelos seus locais e os junta ao item.
struct LocalResultado {
  std::string Nome;
  double QuantidadeTon = 0;
  bool Regra2pc = false;  // ≤ 2 % do limiar inferior aplicável do produto
  bool Excluido = false;  // fora do cálculo pela nota 3, a pedido do utilizador
};

// Um produto no resultado. Os mapas de frações são indexados pela letra do
// grupo ("H", "P", "E") e só têm os grupos em que o item conta.
struct ItemResultado {
  std::string Nome;
  double QuantidadeTon = 0;
  std::string Origem;
  double QInfAplicavel = 0;
  double QSupAplicavel = 0;
  bool ExcedeInf = false;
  bool ExcedeSup = false;
  std::map<std::string, double> FracoesInf;
  std::map<std::string, double> FracoesSup;
  bool Regra2pc = false;
  std::vector<std::string> Avisos;
  // As notas do utilizador sobre o produto (a justificação da entrada, aparada):
  // o resultado mostra-as ao lado dos avisos, como o livro exportado.
  std::string Justificacao;
  // Os locais que fazem a quantidade, quando o produto está em vários; a
  // QuantidadeTon é então a soma dos que não ficaram fora pela nota 3. Em JSON,
  // "locais" só aparece quando há locais.
  std::vector<LocalResultado> Locais;
};

// Soma da regra da adição para um grupo; Grupo é o rótulo ("Saúde (H1–H3)", …).
struct SomaGrupo {
  std::string Grupo;
  double Inf = 0;
  double Sup = 0;
};

// Quantidades de vários produtos da mesma entrada da parte 2 ou, sem entrada,
// da mesma categoria da parte 1, somadas para a comparação direta: a diretiva
// conta o que está presente no estabelecimento, não cada ficha à parte.
// Chave é "entrada 34 da parte 2" ou "categoria O2"; só há agregado com dois ou
// mais produtos que contam (fora da exclusão da nota 3 e com quantidade > 0).
struct Agregado {
  std::string Chave;
  std::vector<std::string> Produtos;  // nomes, pela ordem de entrada
  double QuantidadeTon = 0;
  double QInf = 0;
  double QSup = 0;
  bool ExcedeInf = false;
  bool ExcedeSup = false;
};

// Invariantes: Somas tem sempre três elementos (H, P, E, por esta ordem);
// Itens tem um elemento por item de entrada, pela ordem de entrada.
struct ResultadoEstabelecimento {
  std::vector<ItemResultado> Itens;
  std::vector<SomaGrupo> Somas;
  std::vector<std::string> DiretosInf;
  std::vector<std::string> DiretosSup;
  std::vector<Agregado> Agregados;  // entradas primeiro, depois categorias, pela ordem de chegada
  std::string Nivel;
  std::vector<std::string> Motivos;
  std::vector<std::string> Notas;
};

// Quantidade em toneladas e um aviso (vazio quando não há nada a dizer).
struct QuantidadeConvertida {
  double Toneladas = 0;
  std::string Aviso;
};

// Converte `quantidade` na unidade `unidade` (procurada aparada e em minúsculas)
// para toneladas. Unidade desconhecida: 0 t e aviso. Volume: m³ × densidade em
// g/cm³ quando presente, finita e > 0; senão densidade 1,0 e aviso. Um
// resultado que não cabe num double (infinito) dá 0 t e aviso.
QuantidadeConvertida QuantidadeTon(std::string_view unidade, std::optional<double> densidade,
                                   double quantidade);

// Os limiares que valem para um item e de onde vêm: os da sua entrada da parte
// 2, quando a tem, senão o menor inferior e o menor superior das suas
// categorias (cada um tomado à parte). Ambos 0 quando não há nenhuma.
struct LimiaresDoItem {
  std::string Origem;  // "Parte 2 (entrada 34)", "Parte 1 (H2, P5c)"
  double QInf = 0;
  double QSup = 0;
};
LimiaresDoItem LimiaresAplicaveis(const ItemEntrada& entrada);

// A regra dos 2 % (nota 3) para uma quantidade `q` contra o limiar inferior
// `qinf`: se a quantidade está dentro dos 2 %, se fica fora do cálculo (só
// quando o utilizador o pede e está dentro) e o aviso a juntar (vazio quando
// não há nada a dizer). `onde` diz onde se assinala a exclusão ("no produto").
struct DecisaoNota3 {
  bool Regra2pc = false;
  bool Excluido = false;
  std::string Aviso;
};
DecisaoNota3 DecidirNota3(double q, double qinf, bool excluir, std::string_view justificacao,
                          std::string_view onde);

// Nível do estabelecimento por comparação direta (de cada produto e de cada
// agregado) e pela regra da adição. Uma
// quantidade negativa ou não finita conta como 0 t, com um aviso no item.
ResultadoEstabelecimento Calcular(const std::vector<ItemEntrada>& itens);

// Listas nunca preenchidas saem como null; os mapas de frações são sempre objetos.
void to_json(Json& j, const ItemEntrada& v);
void from_json(const Json& j, ItemEntrada& v);
void to_json(Json& j, const LocalResultado& v);
void to_json(Json& j, const ItemResultado& v);
void to_json(Json& j, const SomaGrupo& v);
void from_json(const Json& j, SomaGrupo& v);
void to_json(Json& j, const Agregado& v);
void to_json(Json& j, const ResultadoEstabelecimento& v);

}  // namespace kaldro::classify
