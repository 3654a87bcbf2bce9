// De onde veio cada valor extraído de uma ficha: a página, a secção e o texto
// da linha em que foi lido, e a dúvida que a leitura deixa (texto de OCR, uma
// regra de recurso, dois valores da ficha que não batem certo). Os extratores
// dizem só a linha (uma vista sobre o texto que receberam); o Localizador
// leva-a à página e à secção do texto inteiro. Quem decide o que um valor é
// são os extratores; aqui só se diz onde está.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "comum/json.h"

namespace kaldro::fds {

// Onde um valor foi lido. Pagina conta desde 1 (as páginas do PDF, como o
// visualizador as abre); Seccao é 0 quando a ficha não se dividiu em secções.
// Duvida fica vazia quando a leitura não deixa dúvida; senão diz porquê, em
// frases curtas unidas por "; ".
struct Fonte {
  int Pagina = 0;
  int Seccao = 0;
  std::string Linha;
  std::string Duvida;

  bool operator==(const Fonte&) const = default;
};

// As fontes de um registo de extração, uma por campo lido; um campo que não se
// leu não tem fonte. As listas acompanham as do registo, posição a posição.
// Parte2 é preenchida pela classificação: a fonte do valor da ficha que
// propôs cada entrada (o CAS, o nome, um componente), pelo número da entrada.
struct FontesDosCampos {
  std::optional<Fonte> TipoDocumento;
  std::optional<Fonte> NomeComercial;
  std::optional<Fonte> CASProduto;
  std::optional<Fonte> EstadoFisico;
  std::optional<Fonte> PontoEbulicao;
  std::optional<Fonte> PontoInflamacao;
  std::optional<Fonte> Densidade;
  std::optional<Fonte> MencaoSeveso;
  std::optional<Fonte> DataRevisao;
  std::optional<Fonte> Versao;
  std::optional<Fonte> DataSubstituida;
  std::optional<Fonte> VersaoSubstituida;
  std::optional<Fonte> Fornecedor;
  std::optional<Fonte> AnteriorCLP;
  std::vector<std::optional<Fonte>> FrasesH;
  std::vector<std::optional<Fonte>> Componentes;
  std::map<std::string, Fonte> Parte2;

  bool operator==(const FontesDosCampos&) const = default;
  bool Vazias() const { return *this == FontesDosCampos{}; }
};

// Dúvidas que valem para todos os valores de uma ficha (e que a verificação dos
// valores diz uma vez por ficha, não uma vez por valor).
inline constexpr std::string_view kDuvidaOCR = "lido por OCR";
inline constexpr std::string_view kDuvidaSemSeccoes =
    "a ficha não se dividiu em secções: lido no texto inteiro";

// Junta `duvida` à dúvida da fonte (sem a repetir).
void JuntarDuvida(Fonte& fonte, std::string_view duvida);
// Junta `duvida` a todas as fontes (as da parte 2 incluídas).
void JuntarDuvida(FontesDosCampos& fontes, std::string_view duvida);

// Verdadeiro quando alguma fonte tem a dúvida `duvida` (entre as suas).
bool AlgumaComDuvida(const FontesDosCampos& fontes, std::string_view duvida);

// {"pagina", "seccao", "linha", "duvida" só quando há}. Das Fontes, só os
// campos com fonte; as listas com null onde um elemento não a tem.
void to_json(Json& j, const Fonte& f);
void from_json(const Json& j, Fonte& f);
void to_json(Json& j, const FontesDosCampos& f);
void from_json(const Json& j, FontesDosCampos& f);

// O que um extrator diz de onde leu: a linha do valor e, quando o valor ocupa
// mais do que uma (um valor por baixo do rótulo), a última; vistas sobre o
// texto que o extrator recebeu. `linha` vazia: o valor não se leu.
struct Origem {
  std::string_view linha;
  std::string_view ate;
  std::string duvida;

  bool Lida() const { return linha.data() != nullptr; }
};

// Texto mostrado de uma linha: espaços juntos num só, no máximo este número de
// caracteres (o resto acaba em "…"; a linha inteira está no PDF).
inline constexpr std::size_t kMaximoLinhaFonte = 300;

// Leva uma Origem à página e à secção. REQUER: `texto` é o texto inteiro da
// ficha (páginas terminadas por "\f", como o pdftotext as dá) e vive mais do
// que o Localizador; o texto de cada secção de `seccoes` é, byte a byte, o de
// `texto` a partir do seu início em `inicios` (ou, numa ficha sem secções,
// uma cópia do texto inteiro, com `divididas` falso).
class Localizador {
 public:
  Localizador(std::string_view texto, const std::map<int, std::string>& seccoes,
              const std::map<int, std::size_t>& inicios, bool divididas);

  // A fonte da origem, ou nullopt quando o valor não se leu ou a linha não é
  // de nenhum destes textos.
  std::optional<Fonte> Localizar(const Origem& origem) const;

 private:
  struct Trecho {
    std::string_view texto;
    std::size_t inicio = 0;  // em `texto_`
    int seccao = 0;
  };
  // Posição em `texto_` de um byte de um dos trechos (ou do próprio texto).
  std::optional<std::size_t> Posicao(const char* p, int* seccao) const;
  int SeccaoDaPosicao(std::size_t posicao) const;
  // O texto (o inteiro ou o de uma secção) que contém o byte, ou nulo.
  const std::string_view* Buffer(const char* p) const;

  std::string_view texto_;
  std::vector<Trecho> trechos_;
  std::vector<std::size_t> fins_de_pagina_;  // posições dos "\f"
  bool divididas_ = true;
};

// A linha de `texto` que contém o byte `posicao` (sem o "\n").
std::string_view LinhaEm(std::string_view texto, std::size_t posicao);

}  // namespace kaldro::fds
