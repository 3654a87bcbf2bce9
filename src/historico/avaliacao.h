// Uma avaliação registada: o instantâneo de um cálculo que o utilizador quis
// guardar (por exemplo o que foi comunicado à APA), escrito uma vez em
// kaldro_output/historico/ e nunca alterado. É JSON em UTF-8 que outra
// ferramenta pode ler; o pacote só o escreve e o lê de volta. Quem chama monta
// os produtos avaliados a partir das linhas de produto e do cálculo.
//
// Forma do ficheiro, por esta ordem de membros: "formato" (1), "resumo" (o que
// a lista de avaliações mostra), "estabelecimento", "inventario" (os produtos
// que entram no cálculo, como foram avaliados), "resultado", "obrigacoes" e
// "produtos" (as linhas de produto tal como foram calculadas). O resumo vem
// primeiro para que a lista leia só o início de cada ficheiro.
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "base/erro.h"
#include "classify/calculo.h"
#include "classify/obrigacoes.h"
#include "comum/identificacao.h"
#include "comum/json.h"

namespace kaldro::historico {

inline constexpr int kFormato = 1;

// Bytes de um registo. Um registo de 10 000 produtos como os que a análise
// devolve (o máximo de um pedido) ocupa uns 26 MB; um maior não foi escrito
// pelo KALDRO e não se lê.
inline constexpr std::size_t kMaximoBytesRegisto = 128ull * 1024 * 1024;

// Caracteres de uma nota: uma linha como "comunicada à APA em 3 de março".
inline constexpr std::size_t kMaximoNota = 1000;

// Um produto que entrou no cálculo, com o que a comparação precisa dele.
struct ProdutoAvaliado {
  std::string Ficheiro;  // nome do PDF da ficha
  std::string Nome;      // nome comercial
  std::string CAS;       // CAS do produto como um todo; pode faltar
  double QuantidadeTon = 0;
  std::vector<std::string> Categorias;  // códigos ativos da parte 1
  std::string Parte2;                   // número da entrada usada no cálculo, ou vazio
  double QInf = 0;                      // limiares aplicáveis
  double QSup = 0;
  bool ExcedeInf = false;
  bool ExcedeSup = false;
  // Os valores da ficha que o utilizador corrigiu, cada um numa frase com o
  // valor lido, quem e quando; "correcoes" só aparece quando há alguma.
  std::vector<std::string> Correcoes;
};

// Uma ficha que conta como a mesma existência que outra: não tem produto
// avaliado, porque a sua quantidade é a da ficha que conta.
struct MesmaExistencia {
  std::string Ficheiro;      // a ficha que não conta por si
  std::string NomeQueConta;  // nome comercial da ficha que conta; pode faltar
  std::string FicheiroQueConta;
};

// O que se compara de uma avaliação: o nível, as somas e os produtos, e as
// fichas que ficaram de fora por serem a mesma existência que outra (um registo
// não as guarda à parte: quem as quer tira-as das linhas de produto registadas).
struct Situacao {
  std::string Nivel;
  std::vector<classify::SomaGrupo> Somas;
  std::vector<ProdutoAvaliado> Produtos;
  bool Incompleta = false;  // o nível assentava no que faltava (avaliacao::Avaliar)
  std::vector<MesmaExistencia> MesmasExistencias;
};

// O que a lista de avaliações mostra de cada uma.
struct ResumoAvaliacao {
  std::string Data;  // "AAAA-MM-DD HH:MM:SS", hora local de quem registou
  std::string Versao;
  std::string Nota;
  std::string Nivel;
  int ProdutosSeveso = 0;  // produtos que entraram no cálculo
  std::vector<classify::SomaGrupo> Somas;
  // O nível registado não era um veredicto: faltavam quantidades, densidades
  // ou fichas por ler. Em JSON "incompleta" só aparece verdadeiro; os registos
  // de antes, sem a chave, leem-se como completos, como foram mostrados.
  bool Incompleta = false;
};

// O instantâneo a escrever. `Produtos` são as linhas de produto já em JSON
// (este pacote não as conhece); `Resultado` tem as notas como o cálculo as
// mostrou.
struct Avaliacao {
  std::string Data;
  std::string Versao;
  std::string Nota;
  bool Incompleta = false;
  Identificacao Estabelecimento;
  std::vector<ProdutoAvaliado> Inventario;
  classify::ResultadoEstabelecimento Resultado;
  std::vector<classify::Obrigacao> Obrigacoes;
  Json Produtos;
  // As linhas de produto trazem a identidade das fichas (data de revisão,
  // versão, fornecedor), que só aparecem quando a ficha as diz: sem esta marca,
  // em JSON "identidadeDasFichas" (só verdadeira, depois de "produtos"), um
  // registo de antes não distingue a ficha sem data da data por guardar.
  bool IdentidadeDasFichas = false;
};

// Um instantâneo lido de volta: o resumo e os produtos avaliados já
// verificados, e o documento inteiro para quem o queira mostrar.
struct AvaliacaoLida {
  ResumoAvaliacao Resumo;
  std::vector<ProdutoAvaliado> Inventario;
  Json Documento;
};

// O texto do ficheiro (JSON indentado com um espaço, sem quebra final).
std::string Serializar(const Avaliacao& avaliacao);

// Lê um instantâneo inteiro. Erro, em português, quando o texto não é JSON, o
// formato não é este ou um membro não tem a forma esperada.
std::expected<AvaliacaoLida, Erro> Ler(std::string_view texto);

// Só o resumo, a partir do início do ficheiro (`inicio`; `completo` diz se é o
// ficheiro inteiro). Vazio (sem erro) quando o resumo não acaba dentro de
// `inicio` e o ficheiro continua: quem chama lê então o ficheiro inteiro.
std::expected<std::optional<ResumoAvaliacao>, Erro> LerResumo(std::string_view inicio,
                                                              bool completo);

// O nível, as somas e os produtos de um instantâneo.
Situacao SituacaoDe(const AvaliacaoLida& avaliacao);

void to_json(Json& j, const ProdutoAvaliado& p);
void from_json(const Json& j, ProdutoAvaliado& p);
void to_json(Json& j, const ResumoAvaliacao& r);
void from_json(const Json& j, ResumoAvaliacao& r);

// O resumo como a página o mostra: o do ficheiro e, em "dataExtenso", a data
// escrita em português ("19 de dezembro de 2026, 14:03"); a guardada fica ISO.
Json ResumoParaMostrar(const ResumoAvaliacao& r);

}  // namespace kaldro::historico
