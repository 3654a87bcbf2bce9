#include "avaliacao/estabelecimento.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/caminho.h"
#include "comum/json.h"
#include "comum/nomes_ficheiros.h"
#include "comum/numeros.h"
#include "comum/texto.h"
#include "plataforma/ficheiros.h"

namespace kaldro::avaliacao {

namespace fs = std::filesystem;

namespace {

// Caminho do ficheiro dentro de `pasta`.
fs::path CaminhoEstabelecimento(const std::string& pasta) {
  return Caminho(pasta) / kFicheiroEstabelecimento;
}

}  // namespace

namespace {

// Oito campos de umas centenas de caracteres, escapados, cabem em poucos KB.
constexpr std::size_t kMaximoBytesEstabelecimento = 64 * 1024;

bool Vazia(const Identificacao& id) { return id == Identificacao{}; }

// Tira as vírgulas que ficam antes de "}" ou "]" (fora dos textos), o erro de
// quem edita o ficheiro à mão; vazio quando não há nenhuma.
std::optional<std::string> SemVirgulasFinais(std::string_view texto) {
  std::string limpo;
  limpo.reserve(texto.size());
  bool em_texto = false;
  bool tirou = false;
  for (std::size_t i = 0; i < texto.size(); ++i) {
    char c = texto[i];
    if (em_texto) {
      limpo += c;
      if (c == '\\' && i + 1 < texto.size()) {
        limpo += texto[++i];
      } else if (c == '"') {
        em_texto = false;
      }
      continue;
    }
    if (c == ',') {
      std::size_t seguinte = texto.find_first_not_of(" \t\r\n", i + 1);
      if (seguinte != std::string_view::npos &&
          (texto[seguinte] == '}' || texto[seguinte] == ']')) {
        tirou = true;
        continue;
      }
    }
    em_texto = c == '"';
    limpo += c;
  }
  if (!tirou) {
    return std::nullopt;
  }
  return limpo;
}

// O primeiro byte que não é UTF-8, para dizer onde está o problema.
std::size_t PrimeiroByteInvalido(std::string_view texto) {
  std::size_t i = 0;
  while (i < texto.size()) {
    unsigned char c = static_cast<unsigned char>(texto[i]);
    std::size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    if (!EhUTF8Valido(texto.substr(i, n))) {
      return i;
    }
    i += n;
  }
  return i;
}

std::string Aviso(const std::vector<std::string>& problemas) {
  return "Identificação do estabelecimento danificada — o ficheiro " +
         std::string(kFicheiroEstabelecimento) + " desta pasta existe mas não pôde ser lido (" +
         Juntar(problemas, "; ") +
         "). Os campos que não se leram ficam em branco; corrija-os e guarde a identificação "
         "para o substituir.";
}

// O conteúdo do ficheiro já lido: a identificação e os problemas que tem.
Identificacao LerConteudo(std::string_view texto, std::vector<std::string>& problemas) {
  if (!EhUTF8Valido(texto)) {
    // Um editor que grava em Windows-1252 ("Fábrica de São João"): não há como
    // saber, byte a byte, que letras eram.
    std::size_t i = std::min(PrimeiroByteInvalido(texto), texto.size() - 1);
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned char>(texto[i]));
    problemas.push_back("o texto não está em UTF-8: o byte " + std::string(hex) + " na posição " +
                        InteiroPT(static_cast<long long>(i + 1)) +
                        " é de outra codificação, como a Windows-1252");
    return {};
  }
  auto json = DescodificarFicheiroJSON(texto);
  if (!json) {
    auto limpo = SemVirgulasFinais(texto);
    auto relido = limpo ? DescodificarFicheiroJSON(*limpo) : json;
    if (!relido) {
      problemas.push_back(json.error().mensagem);
      return {};
    }
    problemas.push_back("vírgula a mais antes de \"}\" ou \"]\"");
    json = std::move(relido);
  }
  return LerIdentificacaoTolerante(*json, problemas);
}

}  // namespace

std::expected<std::vector<CampoInvalido>, Erro> GuardarEstabelecimento(
    const std::string& pasta, const Identificacao& identificacao, SobreDanificado danificado) {
  if (pasta.empty() ||
      plataforma::TipoDoCaminho(Caminho(pasta)) != plataforma::TipoDeEntrada::kPasta) {
    // As rotas verificam a pasta antes: a que desapareceu entretanto é uma escrita que falha.
    return std::unexpected(Erro::Sistema("Pasta não encontrada: " + pasta));
  }
  const EstabelecimentoGuardado guardado = LerEstabelecimento(pasta);
  if (guardado.aviso) {
    if (danificado == SobreDanificado::kManter) {
      return std::vector<CampoInvalido>{};
    }
    if (Vazia(identificacao)) {
      return std::unexpected(
          Erro::Conflito(*guardado.aviso + " Uma identificação toda em branco não o substitui."));
    }
  }
  const std::vector<CampoInvalido> invalidos = VerificarIdentificacao(identificacao);
  Identificacao a_guardar = identificacao;
  Identificacao antes = guardado.identificacao;
  for (const CampoInvalido& c : invalidos) {
    *CampoDe(a_guardar, c.campo) = *CampoDe(antes, c.campo);
  }
  auto escrito = plataforma::EscreverFicheiroAtomico(CaminhoEstabelecimento(pasta),
                                                     SerializarFicheiro(a_guardar));
  if (!escrito) {
    return std::unexpected(
        Erro::Sistema("não foi possível guardar a identificação do "
                      "estabelecimento: " +
                      escrito.error().mensagem));
  }
  return invalidos;
}

EstabelecimentoGuardado LerEstabelecimento(const std::string& pasta) {
  if (pasta.empty()) {
    return {};
  }
  const fs::path caminho = CaminhoEstabelecimento(pasta);
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(caminho, ec))) {
    return {};
  }
  std::vector<std::string> problemas;
  EstabelecimentoGuardado lido;
  if (auto texto = plataforma::LerFicheiroAte(caminho, kMaximoBytesEstabelecimento); !texto) {
    problemas.push_back(texto.error().mensagem);
  } else {
    lido.identificacao = LerConteudo(*texto, problemas);
  }
  if (!problemas.empty()) {
    lido.aviso = Aviso(problemas);
  }
  lido.invalidos = VerificarIdentificacao(lido.identificacao);
  return lido;
}

Identificacao CarregarEstabelecimento(const std::string& pasta) {
  return LerEstabelecimento(pasta).identificacao;
}

}  // namespace kaldro::avaliacao
