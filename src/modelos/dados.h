// Entradas dos modelos de documentos: o resumo de cada produto relevante e os
// dados do estabelecimento, já em texto pronto a escrever. Quem chama (o
// serviço) decide que produtos entram e formata as quantidades; os modelos
// escrevem o que recebem, vazios incluídos.
#pragma once

#include <string>
#include <vector>

#include "classify/calculo.h"
#include "comum/identificacao.h"

namespace kaldro::modelos {

// Uma linha de produto para os documentos; todos os campos são texto e podem
// vir vazios.
struct ProdutoResumo {
  std::string Nome;        // nome comercial lido da FDS
  std::string Ficheiro;    // PDF da FDS; levado, nenhum modelo o imprime
  std::string CAS;         // CAS do produto como um todo
  std::string FrasesH;     // frases H separadas por ", "
  std::string Categorias;  // códigos das categorias ativas da parte 1, separados por ", "
  std::string Parte2;      // números das entradas ativas da parte 2, separados por ", "
  // "33,8 t (40 000 l)": as toneladas que o cálculo conta e, noutra unidade, a
  // quantidade escrita; vazio sem quantidade positiva.
  std::string Quantidade;
  std::string Armazenagem;   // tipo de armazenagem escolhido
  std::string EstadoFisico;  // estado físico lido da FDS
};

// A avaliação em que a comunicação se baseia; quem chama decide-a a partir do
// histórico da pasta. Data vazia: o documento não fala dela.
struct AvaliacaoDeBase {
  std::string Data;           // "AAAA-MM-DD HH:MM:SS" do registo ou, sem registo, do cálculo
  std::string Registo;        // o ficheiro do registo; vazio quando o cálculo não está registado
  std::string UltimoRegisto;  // data do registo mais recente, quando o cálculo difere dele
  // As fichas do registo mais recente que uma revisão substituiu, cada uma com
  // o que mudou e o que isso muda nas contas (uma frase por ficha).
  std::vector<std::string> FichasRevistas;
};

// Uma ficha que o fornecedor deve mandar de novo, como a carta a escreve.
struct FichaPedida {
  std::string Ficheiro;     // o PDF que se tem
  std::string Nome;         // nome comercial lido; vazio quando a ficha não o diz
  std::string Versao;       // vazia quando a ficha não a diz
  std::string DataRevisao;  // "23/03/2020"; vazia sem data de revisão
  std::string Motivos;      // a razão do pedido numa frase
};

// As fichas a pedir a um fornecedor. Fornecedor vazio: as fichas que não dizem
// quem as forneceu.
struct PedidoDeFichas {
  std::string Fornecedor;
  std::vector<FichaPedida> Fichas;
};

// Tudo o que um modelo usa, passado por valor a cada construtor.
struct DadosModelo {
  // Identificação guardada para a pasta; cada campo vazio fica em branco no
  // documento, para o operador preencher.
  Identificacao Estabelecimento;
  std::string Data;      // data de geração por extenso ("19 de dezembro de 2026")
  std::string Versao;    // versão do programa
  std::string Contacto;  // contacto de apoio impresso no cabeçalho
  std::string Nivel;     // do ResultadoEstabelecimento
  std::vector<std::string> Motivos;
  // Vazio, ou a frase que diz que o nível não é um veredicto (o que falta e o
  // nível com o que é conhecido).
  std::string Incompleta;
  std::vector<classify::SomaGrupo> Somas;
  std::vector<ProdutoResumo> Produtos;
  AvaliacaoDeBase Base;
  // As fichas a pedir de novo, um pedido por fornecedor (o das fichas sem
  // fornecedor no fim); vazio quando nenhuma se pede.
  std::vector<PedidoDeFichas> Pedidos;
};

}  // namespace kaldro::modelos
