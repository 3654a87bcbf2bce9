// Registo de extração de uma FDS em PDF e a cadeia que o produz: texto (camada
// de texto ou OCR), secções, extratores de campos, tipo de documento e avisos.
// A extração nunca falha por conteúdo pobre: os problemas viram avisos no
// registo. Só a falta ou falha do pdftotext devolve erro, e mesmo aí o registo
// traz o nome do ficheiro e o texto da falha.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/erro.h"
#include "comum/json.h"
#include "fds/fontes.h"
#include "fds/ocr.h"

namespace kaldro::fds {

// Os avisos de uma ficha cujas categorias de perigo podem faltar: sem secções,
// ou sem a secção 2. A avaliação fá-los pontos em aberto.
inline constexpr std::string_view kAvisoSemSeccoes =
    "Não foi possível dividir o documento em secções — extração feita sobre o texto integral "
    "(rever manualmente).";
inline constexpr std::string_view kAvisoSemSeccao2 =
    "Secção 2 não encontrada — classificação CLP em falta.";

// Um componente de uma mistura (secção 3). Invariantes: CAS na forma canónica
// com algarismo de controlo válido; TemPerc falso implica PercMin = PercMax = 0.
struct Componente {
  std::string Nome;
  std::string CAS;
  double PercMin = 0;
  double PercMax = 0;
  bool TemPerc = false;
  std::vector<std::string> FrasesH;
  std::string LinhaBruta;

  bool operator==(const Componente&) const = default;
};

// Tipo do documento lido; kDesconhecido é o de uma extração que falhou (o texto
// não se obteve). Em JSON, no livro e na página o tipo escreve-se "FDS",
// "Outro" ou "" (TextoDoTipo).
enum class TipoDeDocumento { kDesconhecido, kFDS, kOutro };

std::string_view TextoDoTipo(TipoDeDocumento tipo);
void to_json(Json& j, const TipoDeDocumento& tipo);
// Um texto que não é o de nenhum tipo lê-se como kDesconhecido; o que não é
// texto lança ErroDeCampo.
void from_json(const Json& j, TipoDeDocumento& tipo);

// Registo de extração de um PDF. Seccoes vive só em memória: nunca é escrito
// em JSON, por isso um registo relido de JSON não o tem.
struct Extracao {
  std::string Ficheiro;
  std::string FalhaLeitura;
  TipoDeDocumento TipoDocumento = TipoDeDocumento::kDesconhecido;
  std::string TipoMotivo;
  std::string NomeComercial;
  // Verdadeiro quando a ficha não deixou ler o identificador do produto e
  // NomeComercial é o nome do ficheiro: serve para mostrar e arrumar, nunca
  // para classificar (um nome de ficheiro como "propano.pdf" não diz nada do
  // produto).
  bool NomeComercialDoFicheiro = false;
  std::vector<std::string> FrasesH;
  std::vector<std::string> ClassesPerigo;
  std::vector<Componente> Componentes;
  std::string CASProduto;
  std::string EstadoFisico;
  std::optional<double> PontoEbulicao;
  std::optional<double> PontoInflamacao;
  std::optional<double> Densidade;
  std::string MencaoSeveso;
  // A identidade da ficha: as datas na forma AAAA-MM-DD, vazias quando a ficha
  // não as diz; a substituída é a da edição que esta substitui.
  std::string DataRevisao;
  std::string Versao;
  std::string DataSubstituida;
  std::string VersaoSubstituida;
  std::string Fornecedor;
  // A ficha está na forma de antes do CLP: classificada pelas diretivas
  // 67/548/CEE ou 1999/45/CE (frases R, símbolos como "Xn; R65") e sem
  // nenhuma frase H, nem do produto nem dos componentes.
  bool AnteriorCLP = false;
  // Das secções que decidem a classificação (2, 3 e 9), as que a ficha não
  // tem, por ordem; todas as três numa ficha que não se dividiu em secções.
  // Só numa FDS: de outro documento não se esperam.
  std::vector<int> SeccoesEmFalta;
  std::vector<std::string> Avisos;
  // De onde veio cada valor lido, e a dúvida que a leitura deixou.
  FontesDosCampos Fontes;
  std::map<int, std::string> Seccoes;
};

// Listas vazias saem como null, números ausentes como null, falhaLeitura só
// quando não vazia, nomeComercialDoFicheiro só quando verdadeiro, fontes só quando
// há alguma; os campos da identidade, anteriorCLP e seccoesEmFalta só quando têm valor. Os leitores
// aceitam null e
// [] da mesma forma; um registo escrito antes das fontes lê-se sem elas.
void to_json(Json& j, const Componente& c);
void from_json(const Json& j, Componente& c);
void to_json(Json& j, const Extracao& e);
void from_json(const Json& j, Extracao& e);

// Resultado de Extrair: o registo é sempre utilizável; `erro` só existe quando
// o texto não pôde ser obtido (pdftotext em falta ou a falhar), e então o
// registo tem apenas Ficheiro e FalhaLeitura.
struct ResultadoExtracao {
  Extracao extracao;
  std::optional<Erro> erro;
  // Um programa falhou ou passou o prazo a meio da leitura (TextoPDF): o
  // registo é utilizável, mas outra leitura do mesmo ficheiro pode dar mais,
  // por isso não se guarda como a leitura do ficheiro.
  bool falha_passageira = false;
};

// Extração completa de um ficheiro PDF, com OCR quando a camada de texto é
// curta e uma segunda tentativa por OCR quando parece danificada.
ResultadoExtracao Extrair(const std::filesystem::path& caminho,
                          const OpcoesFerramentas& opcoes = {});

// Bytes de texto lidos de uma ficha; o resto é cortado com um aviso. Uma FDS
// tem dezenas de KB de texto: o limite só apanha documentos anormais.
inline constexpr std::size_t kMaximoTextoFicha = 4 * 1024 * 1024;

// Extração a partir de texto já obtido; `nome` é o nome do ficheiro sem pasta.
// Texto acima de kMaximoTextoFicha é cortado e o último aviso di-lo.
Extracao ExtrairDeTexto(std::string_view nome, std::string_view texto);

// Tipo do documento (kFDS ou kOutro) e o motivo, a partir do texto inteiro,
// do mapa de secções tal como o divisor o devolveu, das frases H e de haver CAS.
std::pair<TipoDeDocumento, std::string> classificarDocumento(
    std::string_view texto, const std::map<int, std::string>& seccoes,
    const std::vector<std::string>& frases_h, bool tem_cas);

// Verdadeiro quando o texto parece linguagem legível e não símbolos de uma
// camada de texto com codificação de fontes estragada.
bool textoLegivel(std::string_view texto);

}  // namespace kaldro::fds
