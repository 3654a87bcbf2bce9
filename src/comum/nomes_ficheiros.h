// Os nomes dos ficheiros e das pastas que o KALDRO lê, escreve ou propõe para
// descarga, todos num só sítio: quem muda um nome muda-o aqui, e uma vista
// deste ficheiro mostra tudo o que o programa deixa no disco do utilizador.
// Só os nomes; abrir, criar e escrever é com quem os usa. Os registos do
// histórico têm nome de data (AAAA-MM-DD_HHMMSS.json), dado e reconhecido por
// historico/arquivo.h.
#pragma once

namespace kaldro {

// Na pasta das FDS escolhida pelo utilizador.
inline constexpr const char* kFicheiroSessao = "kaldro_sessao.json";
inline constexpr const char* kFicheiroEstabelecimento = "kaldro_estabelecimento.json";
inline constexpr const char* kPastaSaida = "kaldro_output";

// Dentro de kPastaSaida.
inline constexpr const char* kNomeLivro = "Inventario_Seveso.xlsx";
inline constexpr const char* kPastaFDS = "fds_seveso";  // as cópias das FDS relevantes
inline constexpr const char* kPastaHistorico = "historico";
// O que a análise de cada ficha deu, pelo conteúdo e pelo leitor (avaliacao/leituras.h).
inline constexpr const char* kPastaLeituras = "leituras";

// Ao lado do executável: a configuração do serviço (a última pasta listada).
inline constexpr const char* kNomeConfig = "kaldro_config.json";

// A pasta das FDS por omissão, quando não há outra lembrada.
inline constexpr const char* kPastaPadrao = "fds_input";

// Os nomes propostos ao navegador para as descargas.
inline constexpr const char* kNomeFormularioAPA = "Formulario_Comunicacao_APA_pre-preenchido.xlsx";
inline constexpr const char* kNomeComunicacao = "Comunicacao_art14_pre-preenchida.docx";
inline constexpr const char* kNomePPAG = "PPAG_art16_pre-preenchida.docx";
inline constexpr const char* kNomePEI = "Plano_Emergencia_Interno_art22.docx";
inline constexpr const char* kNomePEISimplificado =
    "Plano_Emergencia_Interno_Simplificado_art23.docx";
inline constexpr const char* kNomeRelatorioSeguranca = "Relatorio_Seguranca_art17_estrutura.docx";
inline constexpr const char* kNomeRelatorioAcidente =
    "Guia_Relatorio_Acidente_art28_pre-preenchido.docx";
inline constexpr const char* kNomePedidoFDS = "Pedido_FDS_atualizada_fornecedores.docx";

}  // namespace kaldro
