// A avaliação calculada de uma lista de produtos: cada linha de produto com o
// item que dela se montou e o que o cálculo lhe deu, as somas da regra da
// adição, o nível com os seus motivos, as obrigações do operador e as notas.
// É feita numa só função (Avaliar), e é dela que o cálculo da página, a
// exportação, o histórico, os modelos e o formulário da APA tiram o que
// mostram: o que mudar na forma de contar um produto muda só ali.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "avaliacao/mesma_existencia.h"
#include "avaliacao/pontos_em_aberto.h"
#include "avaliacao/produto.h"
#include "classify/calculo.h"
#include "classify/obrigacoes.h"

namespace kaldro::avaliacao {

// O que o cálculo fez de um produto que participa.
struct ItemCalculado {
  classify::ItemEntrada Entrada;
  classify::ItemResultado Resultado;
};

struct ProdutoCalculado {
  const Produto* Linha = nullptr;  // na lista de que a avaliação foi feita
  // Só nos produtos que participam no cálculo (ParticipaNoCalculo) e contam
  // por si.
  std::optional<ItemCalculado> Item;
  // A linha em que conta a quantidade desta, quando é a mesma existência que
  // outra (sem Item: a quantidade não se soma outra vez).
  const Produto* MesmaExistenciaQue = nullptr;
};

// O que o nível não sabe: sem isto preenchido, o nível é um mínimo e não um
// veredicto. Nomes comerciais (SemQuantidade, DensidadeAssumida) e ficheiros
// (PorLer), pela ordem da lista.
struct PendenciasDaAvaliacao {
  std::vector<std::string> SemQuantidade;      // Seveso que participam com 0 t ou inválida
  std::vector<std::string> DensidadeAssumida;  // em volume, contados com 1,0 g/cm³
  std::vector<std::string> PorLer;             // fichas incluídas que não se leram
  // Ficheiros dos possíveis duplicados por decidir que contam, quando decidir
  // que são a mesma existência pode baixar o nível.
  std::vector<std::string> MesmaExistenciaPorDecidir;
  // Ficheiros das versões antigas propostas como substituídas e por decidir,
  // quando aceitar deixá-las fora do cálculo pode baixar o nível.
  std::vector<std::string> VersoesPorDecidir;
};

// Invariantes: Produtos tem um elemento por linha da lista, pela mesma ordem
// (também as que não participam, sem Item); Somas tem os três grupos (H, P,
// E, por esta ordem); Obrigacoes são as do Nivel.
struct AvaliacaoCalculada {
  std::vector<ProdutoCalculado> Produtos;
  std::vector<classify::SomaGrupo> Somas;
  std::vector<std::string> DiretosInf;  // nomes dos que excedem só o limiar inferior
  std::vector<std::string> DiretosSup;
  // As somas da mesma entrada da parte 2 ou categoria da parte 1 comparadas
  // diretamente (classify::Agregado).
  std::vector<classify::Agregado> Agregados;
  std::string Nivel;
  std::vector<std::string> Motivos;
  std::vector<std::string> AvisosDaMontagem;  // "nome: aviso", pela ordem dos produtos
  // As fichas que podem descrever a mesma existência (Linhas são índices de
  // Produtos) e as notas do que conta uma só vez (Existencias::Notas), seguidas
  // de um ponto em aberto por grupo por decidir.
  std::vector<PossivelDuplicado> Duplicados;
  std::vector<std::string> NotasDaExistencia;
  std::vector<std::string> NotasDoCalculo;  // as regras que o cálculo lembra
  // Os valores das fichas lidos com dúvida, a confirmar antes de confiar no
  // nível (PontosDaLeitura); não entram nas Notas.
  std::vector<std::string> PontosDaLeitura;
  // Tudo o que o utilizador tem de ver antes de confiar no nível, com a forma
  // como ficou resolvido: o que falta (as Pendencias, linha a linha) e depois
  // ReunirPontosEmAberto. É o que o relatório imprime.
  std::vector<PontoEmAberto> PontosEmAberto;
  std::vector<classify::Obrigacao> Obrigacoes;
  PendenciasDaAvaliacao Pendencias;
  // O nível assenta no que falta: quantidades por indicar ou fichas por ler
  // (que só podem subir o nível, por isso um «Nível superior» fica), uma
  // densidade assumida (que o pode mudar para qualquer lado), ou possíveis
  // duplicados por decidir que, sendo a mesma existência, o baixariam.
  bool Incompleta = false;
};

// A avaliação dos `produtos`. REQUER: a lista vive mais do que a avaliação
// (cada ProdutoCalculado aponta para a sua linha); por isso uma lista
// temporária não compila.
AvaliacaoCalculada Avaliar(const std::vector<Produto>& produtos);
AvaliacaoCalculada Avaliar(std::vector<Produto>&& produtos) = delete;

// Por que razão a linha não conta no nível ("excluído pelo utilizador", "nota
// 3 (2 %)", "não é Seveso", …); nullopt quando conta. Tira-o só do que a
// avaliação guarda da linha e do seu item.
std::optional<std::string> RazaoDeNaoContar(const ProdutoCalculado& p);

// A quantidade do produto em toneladas como está no estabelecimento: a soma de
// todos os seus locais, também dos que a regra dos 2 % deixa fora das somas
// (a QuantidadeTon do item é só a dos que contam); 0 sem item.
double QuantidadeTotalTon(const ProdutoCalculado& p);

// O título de uma avaliação incompleta ("Avaliação incompleta: 2 produtos
// Seveso sem quantidade"); vazio quando está completa.
std::string TituloIncompleta(const AvaliacaoCalculada& avaliacao);

// O título, as listas do que falta e o nível com o que é conhecido, numa frase
// para os documentos e o livro; vazio quando está completa.
std::string TextoIncompleta(const AvaliacaoCalculada& avaliacao);

// As notas como a página as mostra e o histórico as guarda: os avisos da
// montagem e as notas da existência à frente das notas do cálculo.
std::vector<std::string> Notas(const AvaliacaoCalculada& avaliacao);

// O resultado do estabelecimento como /api/calcular o devolve e o histórico o
// guarda: um item por produto que participa, pela ordem, e as Notas.
classify::ResultadoEstabelecimento ResultadoDe(const AvaliacaoCalculada& avaliacao);

}  // namespace kaldro::avaliacao
