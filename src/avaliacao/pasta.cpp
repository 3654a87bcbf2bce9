/*
 * Turns the folder and file texts of a request into checked paths, reporting each refusal as an
 * Erro inside std::expected. ProcurarFDS runs the whole chain: both texts are cleaned, the file
 * name is cut to its last element and must end in .pdf, the folder is checked on disk, and only
 * then are the two joined and the result's type examined. ListarPDF does not check its folder
 * itself, so VerificarPasta has to come first. No state is kept between calls.
 */
#include "avaliacao/pasta.h"

#include <algorithm>

#include "base/caminho.h"
#include "comum/texto.h"
#include "fds/normalizar.h"
#include "plataforma/ficheiros.h"

namespace kaldro::avaliacao {

std::expected<std::string, Erro> LerTextoCaminho(std::string_view texto, std::string_view campo) {
  if (texto.find('\0') != std::string_view::npos) {
    return std::unexpected(
        Erro::Invalido("campo \"" + std::string(campo) + "\": o caminho contém o carácter NUL"));
  }
  std::string_view caminho = Aparar(texto);
  // O "Copiar como caminho" do Explorador do Windows põe o caminho entre aspas.
  if (caminho.size() >= 2 && caminho.front() == '"' && caminho.back() == '"') {
    // The size test keeps a lone quote from making size() - 2 wrap around. Spaces inside the
    // quotes go too, and a text of just two quotes becomes empty, which VerificarPasta refuses.
    caminho = Aparar(caminho.substr(1, caminho.size() - 2));
  }
  return std::string(caminho);
}

std::expected<std::string, Erro> VerificarPasta(std::string_view texto) {
  auto pasta = LerTextoCaminho(texto, "pasta");
  if (!pasta) {
    return pasta;
  }
  if (pasta->empty()) {
    return std::unexpected(Erro::Invalido("Pasta não indicada."));
  }
  // Um caminho relativo seria lido a partir da pasta de trabalho do serviço,
  // que o utilizador não conhece.
  if (!plataforma::EhCaminhoCompleto(Caminho(*pasta))) {
    return std::unexpected(Erro::Invalido("Pasta não encontrada: " + *pasta +
                                          " (indique o caminho completo da pasta)"));
  }
  auto tipo = plataforma::TipoDoCaminho(Caminho(*pasta));
  if (!tipo) {
    return std::unexpected(Erro::Invalido("Pasta inacessível: " + tipo.error().mensagem));
  }
  // A plain file and a path where nothing exists get the same message; only a failed query is
  // reported as inaccessible.
  if (*tipo != plataforma::TipoDeEntrada::kPasta) {
    return std::unexpected(Erro::Invalido("Pasta não encontrada: " + *pasta));
  }
  return pasta;
}

namespace {

// Pela forma normalizada (minúsculas, sem acentos): "Ácido" ao lado de
// "acetona", não depois de todos os nomes em minúsculas como na ordem dos
// bytes. Nomes com a mesma forma ficam pela ordem dos bytes, sempre a mesma.
void OrdenarComoEmPortugues(std::vector<std::string>& nomes) {
  std::vector<std::pair<std::string, std::string>> chaves;
  chaves.reserve(nomes.size());
  for (std::string& nome : nomes) {
    // std::move is only a cast here: the name is emptied when the pair is built, after Normalizar
    // has already read it.
    chaves.emplace_back(fds::Normalizar(nome), std::move(nome));
  }
  std::sort(chaves.begin(), chaves.end());
  for (std::size_t i = 0; i < nomes.size(); ++i) {
    nomes[i] = std::move(chaves[i].second);
  }
}

}  // namespace

std::expected<std::vector<std::string>, Erro> ListarPDF(const std::string& pasta) {
  auto entradas = plataforma::ListarPasta(Caminho(pasta));
  if (!entradas) {
    return std::unexpected(entradas.error());
  }
  std::vector<std::string> nomes;
  for (plataforma::EntradaDePasta& entrada : *entradas) {
    // A subfolder named "x.pdf" is skipped, but an entry that is neither folder nor regular file
    // is still listed; ProcurarFDS refuses it when it is asked for.
    if (entrada.tipo != plataforma::TipoDeEntrada::kPasta && TemExtensaoPDF(entrada.nome)) {
      nomes.push_back(std::move(entrada.nome));
    }
  }
  if (nomes.empty()) {
    return std::unexpected(Erro::Ausente("Nenhum PDF encontrado em " + pasta));
  }
  OrdenarComoEmPortugues(nomes);
  return nomes;
}

std::string UltimoElemento(std::string_view nome) {
  std::size_t barra = nome.find_last_of("/\\");
  if (barra != std::string_view::npos) {
    nome.remove_prefix(barra + 1);
  }
  // Tested after the cut at the last separator, so "x/C:a.pdf" first becomes "C:a.pdf" and then
  // "a.pdf". A text ending in a separator gives an empty name, which the caller must handle.
  if (nome.size() >= 2 && nome[1] == ':' &&
      ((nome[0] >= 'A' && nome[0] <= 'Z') || (nome[0] >= 'a' && nome[0] <= 'z'))) {
    nome.remove_prefix(2);
  }
  return std::string(nome);
}

bool TemExtensaoPDF(std::string_view nome) {
  std::size_t ponto = nome.rfind('.');
  // Only the last dot counts: "a.pdf.txt" fails and "A.PDF" passes. The npos test must come first,
  // as substr(npos) would throw.
  return ponto != std::string_view::npos && MinusculasASCII(nome.substr(ponto)) == ".pdf";
}

std::string JuntarCaminho(std::string_view pasta, std::string_view nome) {
  std::string s = TextoDoCaminho(LimparCaminho(Caminho(pasta) / Caminho(nome)));
  // An empty name can leave a trailing slash, removed here; the size test preserves the root "/".
  while (s.size() > 1 && s.back() == '/') {
    s.pop_back();
  }
  return s;
}

std::expected<FDSDaPasta, Erro> ProcurarFDS(std::string_view pasta, std::string_view ficheiro) {
  auto texto_pasta = LerTextoCaminho(pasta, "pasta");
  auto texto_ficheiro = LerTextoCaminho(ficheiro, "ficheiro");
  if (!texto_pasta || !texto_ficheiro) {
    return std::unexpected((!texto_pasta ? texto_pasta : texto_ficheiro).error());
  }
  FDSDaPasta fds;
  fds.nome = UltimoElemento(*texto_ficheiro);
  // Refused before the disk is touched. A name such as ".." also stops here, having no .pdf
  // extension.
  if (texto_pasta->empty() || fds.nome.empty() || !TemExtensaoPDF(fds.nome)) {
    return std::unexpected(Erro::Invalido("pedido inválido"));
  }
  auto verificada = VerificarPasta(*texto_pasta);
  if (!verificada) {
    return std::unexpected(verificada.error());
  }
  fds.caminho = JuntarCaminho(*verificada, fds.nome);
  auto tipo = plataforma::TipoDoCaminho(Caminho(fds.caminho));
  // A failed query and a folder with a .pdf name both count as a missing FDS.
  if (!tipo || *tipo == plataforma::TipoDeEntrada::kNenhuma ||
      *tipo == plataforma::TipoDeEntrada::kPasta) {
    return std::unexpected(Erro::Ausente("FDS não encontrada: " + fds.caminho));
  }
  // A leitura volta a recusar o que não é regular, se o ficheiro mudar entretanto.
  if (*tipo != plataforma::TipoDeEntrada::kFicheiro) {
    return std::unexpected(Erro::Invalido("FDS não é um ficheiro normal: " + fds.caminho));
  }
  // An unavailable modification date does not fail the request.
  fds.modificada = plataforma::DataModificacao(Caminho(fds.caminho)).value_or(0);
  return fds;
}

}  // namespace kaldro::avaliacao
