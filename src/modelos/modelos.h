// Os modelos de documentos pré-preenchidos (comunicação, PPAG, PEI e PEI
// simplificado, estrutura do relatório de segurança, relatório de acidente e a
// carta a cada fornecedor com as fichas a pedir de novo):
// uma linha da tabela por modelo, com o título, o nome do ficheiro, a
// obrigação que serve, o que a página mostra e o seu construtor, e o despacho
// que constrói o documento de um tipo com o logótipo no rodapé. Um modelo novo
// é uma linha e um construtor (e o nome do ficheiro em comum/nomes_ficheiros.h):
// as obrigações, a página e /api/modelo leem-no daqui. Escrever o documento é
// com quem chama (docxw::Doc::Escrever).
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/erro.h"
#include "classify/obrigacoes.h"
#include "comum/json.h"
#include "comum/nomes_ficheiros.h"
#include "docxw/docx.h"
#include "modelos/dados.h"

namespace kaldro::modelos {

// Os construtores de cada corpo; nunca falham.
docxw::Doc GerarComunicacao(const DadosModelo& dados);
docxw::Doc GerarPPAG(const DadosModelo& dados);
enum class Simplificado { kSim, kNao };
docxw::Doc GerarPEI(Simplificado simplificado, const DadosModelo& dados);
docxw::Doc GerarRS(const DadosModelo& dados);
docxw::Doc GerarRelatorioAcidente(const DadosModelo& dados);
docxw::Doc GerarPedidoFDS(const DadosModelo& dados);

// Se o documento diz em que avaliação assenta (a registada, ou o cálculo ainda
// por registar): quem monta os dados lê então o histórico da pasta para
// DadosModelo::Base; os outros modelos deixam-no vazio.
enum class DizABase { kSim, kNao };

// O botão próprio de um modelo na página, em vez do comum «Descarregar modelo
// (Word)» com o nome do modelo; vazio nos modelos que usam o comum.
struct BotaoProprio {
  std::string_view texto;   // o que o botão diz, depois do ícone
  std::string_view dica;    // o title
  std::string_view rotulo;  // o aria-label
};

// Invariantes da tabela: tipos e ficheiros distintos; cada obrigação servida
// por um só modelo.
struct TipoModelo {
  std::string_view tipo;      // valor do parâmetro `tipo` e do campo Modelo das obrigações
  std::string_view titulo;    // título do documento
  std::string_view ficheiro;  // nome do ficheiro descarregado
  std::string_view nome;      // como a página o nomeia junto da obrigação
  // A obrigação que o documento ajuda a cumprir, onde a página põe o seu
  // botão; sem ela, o modelo só se pede por /api/modelo.
  std::optional<classify::Dever> obrigacao;
  docxw::Doc (*gerar)(const DadosModelo&);
  DizABase base = DizABase::kNao;
  BotaoProprio botao = {};
};

inline constexpr TipoModelo kTiposModelo[] = {
    {.tipo = "comunicacao",
     .titulo = "Comunicação do Operador — artigo 14.º do DL 150/2015",
     .ficheiro = kNomeComunicacao,
     .nome = "Comunicação (artigo 14.º)",
     .obrigacao = classify::Dever::kComunicacao,
     .gerar = GerarComunicacao,
     .base = DizABase::kSim},
    {.tipo = "ppag",
     .titulo = "Política de Prevenção de Acidentes Graves (PPAG) — artigo 16.º",
     .ficheiro = kNomePPAG,
     .nome = "Política de Prevenção de Acidentes Graves (artigo 16.º)",
     .obrigacao = classify::Dever::kPPAG,
     .gerar = GerarPPAG},
    {.tipo = "pei",
     .titulo = "Plano de Emergência Interno — artigo 22.º",
     .ficheiro = kNomePEI,
     .nome = "Plano de Emergência Interno (artigo 22.º)",
     .obrigacao = classify::Dever::kPEI,
     .gerar = [](const DadosModelo& dados) { return GerarPEI(Simplificado::kNao, dados); }},
    {.tipo = "peis",
     .titulo = "Plano de Emergência Interno Simplificado — artigo 23.º",
     .ficheiro = kNomePEISimplificado,
     .nome = "Plano de Emergência Interno Simplificado (artigo 23.º)",
     .obrigacao = classify::Dever::kPEISimplificado,
     .gerar = [](const DadosModelo& dados) { return GerarPEI(Simplificado::kSim, dados); }},
    {.tipo = "rs",
     .titulo = "Relatório de Segurança — artigos 17.º a 19.º (estrutura)",
     .ficheiro = kNomeRelatorioSeguranca,
     .nome = "Relatório de Segurança (artigo 17.º)",
     .obrigacao = classify::Dever::kRelatorioSeguranca,
     .gerar = GerarRS},
    {.tipo = "acidente",
     .titulo = "Relatório de Acidente — alínea d) do n.º 1 do artigo 28.º do DL 150/2015",
     .ficheiro = kNomeRelatorioAcidente,
     .nome = "Guia de Relatório de Acidente (artigo 28.º)",
     .obrigacao = classify::Dever::kRelatorioAcidente,
     .gerar = GerarRelatorioAcidente,
     .botao = {.texto = "Guia de Relatório de Acidente",
               .dica = "Modelo Word segundo o guia oficial da APA, com o estabelecimento e o "
                       "inventário pré-preenchidos",
               .rotulo = "Descarregar o Guia de Relatório de Acidente (Word)"}},
    // Não serve nenhuma obrigação do nível: a página põe-no só nos documentos.
    {.tipo = "pedido-fds",
     .titulo = "Pedido de FDS atualizada",
     .ficheiro = kNomePedidoFDS,
     .nome = "Pedido de FDS atualizada (carta a cada fornecedor)",
     .gerar = GerarPedidoFDS},
};

// A linha do tipo (comparação exata, sensível a maiúsculas, sem aparar);
// nullptr para qualquer outro valor.
const TipoModelo* ProcurarModelo(std::string_view tipo);

// Nome do ficheiro do tipo, como ProcurarModelo; vazio fora da tabela.
std::string NomeFicheiro(std::string_view tipo);

// Título do documento do tipo; vazio fora da tabela.
std::string_view TituloModelo(std::string_view tipo);

// O documento do modelo. Sem o logótipo do KALDRO: é um documento do operador,
// e o rodapé e o cabeçalho são o lugar da identidade dele.
docxw::Doc Gerar(const TipoModelo& modelo, const DadosModelo& dados);

// Como o anterior, pelo tipo. Tipo fora da tabela: erro "modelo desconhecido: <tipo>".
std::expected<docxw::Doc, Erro> Gerar(std::string_view tipo, const DadosModelo& dados);

// As obrigações do nível (classify::Obrigacoes), cada uma com o tipo do modelo
// que a serve, quando há um.
std::vector<classify::Obrigacao> ObrigacoesComModelos(std::string_view nivel);

// O que a página precisa de um modelo para o botão da obrigação que serve:
// {"tipo", "nome"}, "semObrigacao": true num modelo que não serve nenhuma (a
// página mostra-o sempre nos documentos) e, só com botão próprio, "botao":
// {"texto", "dica", "rotulo"}.
void to_json(Json& j, const TipoModelo& modelo);

}  // namespace kaldro::modelos
