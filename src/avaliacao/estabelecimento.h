// Ficheiro da identificação do estabelecimento de uma pasta
// (kaldro_estabelecimento.json), ao lado do ficheiro de sessão: escrito inteiro
// por um temporário e um rename quando o utilizador guarda a identificação (ou a
// envia com o cálculo ou a exportação), lido pelos modelos e pelo formulário.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "base/erro.h"
#include "comum/identificacao.h"

namespace kaldro::avaliacao {

// O que fazer a um ficheiro guardado que está danificado (LerEstabelecimento dá
// um aviso): o cálculo e a exportação, que enviam os campos que a página
// mostra, mantêm-no; só a identificação guardada pelo utilizador o substitui.
enum class SobreDanificado { kManter, kSubstituir };

// Substitui o ficheiro de `pasta` (JSON indentado com um espaço, sem quebra
// final, 0644). Falha quando `pasta` não é uma pasta existente ou a escrita
// falha (o ficheiro anterior fica intacto): kSistema, e a mensagem diz qual. Os campos de
// forma errada (VerificarIdentificacao) não se guardam, para não irem parar
// aos documentos: ficam com o valor guardado antes, e são devolvidos para a
// página os mostrar junto ao campo; os outros guardam-se. Um ficheiro
// danificado nunca é substituído por campos todos vazios (kConflito, com o
// aviso), e com kManter não é substituído de todo (sem erro).
std::expected<std::vector<CampoInvalido>, Erro> GuardarEstabelecimento(
    const std::string& pasta, const Identificacao& identificacao, SobreDanificado danificado);

// A identificação guardada numa pasta.
struct EstabelecimentoGuardado {
  Identificacao identificacao;  // o que se leu sem ambiguidade; o resto vazio
  // Ficheiro danificado: o texto para o utilizador, com cada problema.
  std::optional<std::string> aviso;
  // Campos guardados antes de haver verificação com a forma errada: ficam como
  // estão, e a página mostra-os como errados.
  std::vector<CampoInvalido> invalidos;
};

// A identificação do ficheiro da pasta: toda vazia e sem aviso quando o ficheiro
// falta; com aviso quando ele existe mas não se lê por inteiro (não está em
// UTF-8, JSON mal escrito, um membro que não é texto, grande demais). Uma vírgula
// antes de "}" e um número onde se espera texto leem-se, com aviso.
EstabelecimentoGuardado LerEstabelecimento(const std::string& pasta);

// LerEstabelecimento sem o aviso: os documentos mostram os campos em branco.
Identificacao CarregarEstabelecimento(const std::string& pasta);

}  // namespace kaldro::avaliacao
