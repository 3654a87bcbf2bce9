// Os seis modelos de documentos pré-preenchidos (comunicação, PPAG, PEI e PEI
// simplificado, estrutura do relatório de segurança, relatório de acidente):
// a tabela dos tipos com título e nome de ficheiro, e o despacho que constrói o
// documento de um tipo com o logótipo no rodapé. Escrever o documento é com
// quem chama (docxw::Doc::Escrever).
#pragma once

#include <expected>
#include <span>
#include <string>
#include <string_view>

#include "comum/erro.h"
#include "comum/nomes_ficheiros.h"
#include "docxw/docx.h"
#include "modelos/dados.h"

namespace kaldro::modelos {

struct TipoModelo {
  std::string_view tipo;      // valor do parâmetro `tipo` e do campo Modelo das obrigações
  std::string_view titulo;    // título do documento
  std::string_view ficheiro;  // nome do ficheiro descarregado
};

inline constexpr TipoModelo kTiposModelo[] = {
    {"comunicacao", "Comunicação do Operador — artigo 14.º do DL 150/2015", kNomeComunicacao},
    {"ppag", "Política de Prevenção de Acidentes Graves (PPAG) — artigo 16.º", kNomePPAG},
    {"pei", "Plano de Emergência Interno — artigo 22.º", kNomePEI},
    {"peis", "Plano de Emergência Interno Simplificado — artigo 23.º", kNomePEISimplificado},
    {"rs", "Relatório de Segurança — artigos 17.º a 19.º (estrutura)", kNomeRelatorioSeguranca},
    {"acidente", "Relatório de Acidente — alínea d) do n.º 1 do artigo 28.º do DL 150/2015",
     kNomeRelatorioAcidente},
};

// Tamanho a que o logótipo (987 × 162 px) é desenhado no rodapé.
inline constexpr int kLogoLarguraPx = 165;
inline constexpr int kLogoAlturaPx = 27;

// Nome do ficheiro do tipo (comparação exata, sensível a maiúsculas, sem
// aparar); vazio para qualquer outro valor.
std::string NomeFicheiro(std::string_view tipo);

// Título do documento do tipo; vazio fora da tabela.
std::string_view TituloModelo(std::string_view tipo);

// O documento do tipo, com o logótipo a cores no rodapé. Tipo fora da tabela:
// erro "modelo desconhecido: <tipo>".
std::expected<docxw::Doc, Erro> Gerar(std::string_view tipo, const DadosModelo& dados);

// Os construtores de cada corpo; nunca falham.
docxw::Doc GerarComunicacao(const DadosModelo& dados);
docxw::Doc GerarPPAG(const DadosModelo& dados);
enum class Simplificado { kSim, kNao };
docxw::Doc GerarPEI(Simplificado simplificado, const DadosModelo& dados);
docxw::Doc GerarRS(const DadosModelo& dados);
docxw::Doc GerarRelatorioAcidente(const DadosModelo& dados);

}  // namespace kaldro::modelos
