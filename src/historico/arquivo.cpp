#include "historico/arquivo.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <tuple>

#include "base/caminho.h"
#include "comum/datas.h"
#include "comum/nomes_ficheiros.h"
#include "plataforma/erros.h"
#include "plataforma/ficheiros.h"
#include "plataforma/pasta_segura.h"

namespace kaldro::historico {

namespace fs = std::filesystem;

namespace {

// O resumo cabe folgado no início de um ficheiro escrito aqui: a nota tem no
// máximo kMaximoNota caracteres.
constexpr std::size_t kBytesDoInicio = 16 * 1024;

// Registos feitos no mesmo segundo antes de desistir: só um ciclo de pedidos
// automáticos chegaria aqui.
constexpr int kMaximoNoMesmoSegundo = 999;

constexpr std::string_view kExtensao = ".json";
constexpr std::string_view kForma = "DDDD-DD-DD_DDDDDD";

// Chave de ordem de um nome válido: a data e hora do nome e o número do sufixo.
std::pair<std::string, int> Chave(std::string_view nome) {
  std::string base(nome.substr(0, kForma.size()));
  std::string_view resto =
      nome.substr(kForma.size(), nome.size() - kForma.size() - kExtensao.size());
  int numero = 1;
  if (!resto.empty()) {
    numero = std::stoi(std::string(resto.substr(1)));
  }
  return {base, numero};
}

bool ChaveMaisRecente(std::string_view a, std::string_view b) { return Chave(a) > Chave(b); }

// A pasta do histórico, se existe. Uma ligação no caminho é recusada: a
// exportação também não as segue, e um registo lido de fora da pasta
// escolhida não seria desta pasta.
std::expected<std::optional<fs::path>, Erro> PastaExistente(const std::string& pasta) {
  fs::path caminho = Caminho(pasta);
  for (const char* parte : {kPastaSaida, kPastaHistorico}) {
    caminho /= parte;
    std::error_code ec;
    fs::file_status estado = fs::symlink_status(caminho, ec);
    if (ec || !fs::exists(estado)) {
      return std::nullopt;
    }
    if (fs::is_symlink(estado)) {
      return std::unexpected(Erro::Danificado(TextoDoCaminho(caminho) +
                                              ": é uma ligação simbólica, que o KALDRO não segue"));
    }
    if (!fs::is_directory(estado)) {
      return std::unexpected(Erro::Danificado(TextoDoCaminho(caminho) + ": não é uma pasta"));
    }
  }
  return std::optional<fs::path>(caminho);
}

std::string MensagemDanificado(std::string_view nome, const Erro& causa) {
  return "Avaliação registada danificada — o ficheiro " + RegistoRelativo(nome) +
         " existe mas não pôde ser lido (" + causa.mensagem +
         "). O KALDRO não o altera nem apaga; os outros registos não são afetados.";
}

// Recusa uma ligação com o nome do registo, que a leitura seguiria.
std::expected<void, Erro> VerificarRegisto(const fs::path& caminho) {
  std::error_code ec;
  fs::file_status estado = fs::symlink_status(caminho, ec);
  if (!ec && fs::is_symlink(estado)) {
    return std::unexpected(Erro::Danificado("é uma ligação simbólica, que o KALDRO não segue"));
  }
  if (!ec && fs::exists(estado) && !fs::is_regular_file(estado)) {
    return std::unexpected(Erro::Danificado("não é um ficheiro normal"));
  }
  return {};
}

// Os primeiros `maximo` bytes do registo.
std::expected<std::string, Erro> LerInicioDoRegisto(const fs::path& caminho, std::size_t maximo) {
  if (auto verificado = VerificarRegisto(caminho); !verificado) {
    return std::unexpected(verificado.error());
  }
  return plataforma::LerFicheiro(caminho, maximo);
}

// O registo inteiro; um maior do que os que o KALDRO escreve não é lido.
std::expected<std::string, Erro> LerRegisto(const fs::path& caminho) {
  if (auto verificado = VerificarRegisto(caminho); !verificado) {
    return std::unexpected(verificado.error());
  }
  auto lido = plataforma::LerFicheiroAte(caminho, kMaximoBytesRegisto);
  if (!lido) {
    return std::unexpected(lido.error());
  }
  return std::move(*lido);
}

std::expected<ResumoAvaliacao, Erro> LerResumoDoFicheiro(const fs::path& caminho) {
  auto inicio = LerInicioDoRegisto(caminho, kBytesDoInicio);
  if (!inicio) {
    return std::unexpected(inicio.error());
  }
  auto resumo = LerResumo(*inicio, inicio->size() < kBytesDoInicio);
  if (!resumo) {
    return std::unexpected(resumo.error());
  }
  if (*resumo) {
    return std::move(**resumo);
  }
  // Escrito por outra ferramenta com o resumo mais abaixo: lê-se tudo.
  auto tudo = LerRegisto(caminho);
  if (!tudo) {
    return std::unexpected(tudo.error());
  }
  auto lida = Ler(*tudo);
  if (!lida) {
    return std::unexpected(lida.error());
  }
  return std::move(lida->Resumo);
}

// Os nomes de registo da pasta do histórico, do mais recente para o mais antigo.
std::expected<std::vector<std::string>, Erro> NomesDeRegisto(const fs::path& historico) {
  std::error_code ec;
  fs::directory_iterator it(historico, ec);
  // Uma pasta do histórico que existe e não se abre é, para quem a lê, um
  // histórico danificado: nenhum registo dela se pode mostrar.
  if (ec) {
    return std::unexpected(Erro::Danificado(plataforma::DescreverOperacao("open") + " " +
                                            TextoDoCaminho(historico) + ": " +
                                            plataforma::DescreverErro(ec)));
  }
  std::vector<std::string> nomes;
  for (const fs::directory_entry& entrada : it) {
    std::string nome = entrada.path().filename().string();
    if (EhNomeDeRegisto(nome)) {
      nomes.push_back(std::move(nome));
    }
  }
  std::sort(nomes.begin(), nomes.end(), ChaveMaisRecente);
  return nomes;
}

}  // namespace

std::string PastaRelativa() { return TextoDoCaminho(Caminho(kPastaSaida) / kPastaHistorico); }

std::string RegistoRelativo(std::string_view nome) {
  return TextoDoCaminho(Caminho(kPastaSaida) / kPastaHistorico / nome);
}

std::string DataDoRegisto(const std::tm& hora) { return FormatarHora(hora, "%Y-%m-%d %H:%M:%S"); }

namespace {

// Nome do ficheiro do registo feito em `hora`; `numero` 1 não leva sufixo, os
// seguintes levam "-numero" antes de ".json".
std::string NomeDoRegisto(const std::tm& hora, int numero) {
  std::string nome = FormatarHora(hora, "%Y-%m-%d_%H%M%S");
  if (numero > 1) {
    nome += "-" + std::to_string(numero);
  }
  return nome + std::string(kExtensao);
}

}  // namespace

bool EhNomeDeRegisto(std::string_view nome) {
  if (nome.size() < kForma.size() + kExtensao.size() || !nome.ends_with(kExtensao)) {
    return false;
  }
  for (std::size_t i = 0; i < kForma.size(); ++i) {
    bool digito = nome[i] >= '0' && nome[i] <= '9';
    if (kForma[i] == 'D' ? !digito : nome[i] != kForma[i]) {
      return false;
    }
  }
  std::string_view resto =
      nome.substr(kForma.size(), nome.size() - kForma.size() - kExtensao.size());
  if (resto.empty()) {
    return true;
  }
  // "-N" com N de 2 a 999, sem zeros à esquerda: um nome, uma só escrita.
  if (resto.size() < 2 || resto.size() > 4 || resto[0] != '-' || resto[1] == '0') {
    return false;
  }
  for (char c : resto.substr(1)) {
    if (c < '0' || c > '9') {
      return false;
    }
  }
  return resto != "-1";
}

std::expected<std::string, Erro> Registar(const std::string& pasta, Avaliacao avaliacao,
                                          const std::tm& hora) {
  avaliacao.Data = DataDoRegisto(hora);
  const std::string conteudo = Serializar(avaliacao);
  auto historico =
      plataforma::PastaSegura::AbrirSubpastas(Caminho(pasta), {kPastaSaida, kPastaHistorico});
  if (!historico) {
    return std::unexpected(historico.error());
  }
  historico->RemoverTemporariosAbandonados();
  for (int numero = 1; numero <= kMaximoNoMesmoSegundo; ++numero) {
    std::string nome = NomeDoRegisto(hora, numero);
    auto criado = historico->CriarFicheiroNovo(nome, conteudo, fs::perms(0644));
    if (!criado) {
      return std::unexpected(criado.error());
    }
    if (*criado == plataforma::Criacao::kCriado) {
      return nome;
    }
  }
  return std::unexpected(Erro::Sistema("registos demais no mesmo segundo em " + PastaRelativa()));
}

std::expected<std::vector<EntradaLista>, Erro> Listar(const std::string& pasta) {
  auto historico = PastaExistente(pasta);
  if (!historico) {
    return std::unexpected(historico.error());
  }
  std::vector<EntradaLista> lista;
  if (!*historico) {
    return lista;
  }
  auto nomes = NomesDeRegisto(**historico);
  if (!nomes) {
    return std::unexpected(nomes.error());
  }
  for (std::string& nome : *nomes) {
    EntradaLista entrada;
    auto resumo = LerResumoDoFicheiro(**historico / nome);
    if (resumo) {
      entrada.Resumo = std::move(*resumo);
    } else {
      entrada.Erro = MensagemDanificado(nome, resumo.error());
    }
    entrada.Nome = std::move(nome);
    lista.push_back(std::move(entrada));
  }
  return lista;
}

std::expected<AvaliacaoLida, Erro> Abrir(const std::string& pasta, std::string_view nome) {
  if (!EhNomeDeRegisto(nome)) {
    return std::unexpected(
        Erro::Invalido("Avaliação inválida: \"" + std::string(nome) +
                       "\" não é o nome de um registo (AAAA-MM-DD_HHMMSS.json)."));
  }
  auto historico = PastaExistente(pasta);
  if (!historico) {
    return std::unexpected(historico.error());
  }
  std::error_code ec;
  if (!*historico || !fs::exists(fs::symlink_status(**historico / nome, ec))) {
    return std::unexpected(
        Erro::Ausente("Avaliação registada não encontrada: " + RegistoRelativo(nome) + "."));
  }
  auto texto = LerRegisto(**historico / nome);
  if (!texto) {
    return std::unexpected(Erro::Danificado(MensagemDanificado(nome, texto.error())));
  }
  auto lida = Ler(*texto);
  if (!lida) {
    return std::unexpected(Erro::Danificado(MensagemDanificado(nome, lida.error())));
  }
  return std::move(*lida);
}

std::expected<std::optional<Registado>, Erro> MaisRecente(const std::string& pasta) {
  auto historico = PastaExistente(pasta);
  if (!historico) {
    return std::unexpected(historico.error());
  }
  if (!*historico) {
    return std::nullopt;
  }
  auto nomes = NomesDeRegisto(**historico);
  if (!nomes) {
    return std::unexpected(nomes.error());
  }
  if (nomes->empty()) {
    return std::nullopt;
  }
  auto lida = Abrir(pasta, nomes->front());
  if (!lida) {
    return std::unexpected(lida.error());
  }
  return std::optional<Registado>(Registado{nomes->front(), std::move(*lida)});
}

}  // namespace kaldro::historico
