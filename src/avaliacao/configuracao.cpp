#include "avaliacao/configuracao.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "anexo1/anexo1.h"
#include "avaliacao/pasta.h"
#include "avaliacao/revisoes.h"
#include "base/caminho.h"
#include "comum/nomes_ficheiros.h"
#include "comum/texto.h"
#include "modelos/modelos.h"
#include "plataforma/ficheiros.h"
#include "plataforma/sistema.h"

namespace kaldro::avaliacao {

namespace fs = std::filesystem;

fs::path CaminhoConfig(const std::optional<fs::path>& executavel) {
  if (!executavel) {
    return kNomeConfig;
  }
  return executavel->parent_path() / kNomeConfig;
}

std::string LerUltimaPasta(const fs::path& config) {
  auto conteudo = plataforma::LerFicheiro(config);
  if (!conteudo) {
    return "";
  }
  auto j = DescodificarJSON(*conteudo);
  if (!j || !j->is_object()) {
    return "";
  }
  auto it = j->find("ultimaPasta");
  if (it == j->end() || !it->is_string()) {
    return "";
  }
  return it->get<std::string>();
}

namespace {

// O objeto do ficheiro, ou nullopt quando falta, não lê ou não é um objeto.
std::optional<Json> LerConfig(const fs::path& config) {
  auto conteudo = plataforma::LerFicheiro(config);
  if (!conteudo) {
    return std::nullopt;
  }
  auto j = DescodificarJSON(*conteudo);
  if (!j || !j->is_object()) {
    return std::nullopt;
  }
  return std::move(*j);
}

}  // namespace

int LerAnosFichaAntiga(const fs::path& config) {
  const std::optional<Json> j = LerConfig(config);
  if (!j) {
    return kAnosFichaAntigaPorOmissao;
  }
  auto it = j->find("anosFichaAntiga");
  if (it == j->end() || !it->is_number_integer()) {
    return kAnosFichaAntigaPorOmissao;
  }
  const auto anos = it->get<long long>();
  return anos >= 1 && anos <= 50 ? static_cast<int>(anos) : kAnosFichaAntigaPorOmissao;
}

int AnosFichaAntiga() { return LerAnosFichaAntiga(CaminhoConfig(plataforma::CaminhoExecutavel())); }

void GuardarUltimaPasta(const fs::path& config, const std::string& pasta) {
  Json j = LerConfig(config).value_or(Json::object());
  j["ultimaPasta"] = pasta;
  (void)plataforma::EscreverFicheiroAtomico(config, SerializarFicheiro(j));
}

void LembrarPasta(const std::string& pasta) {
  GuardarUltimaPasta(CaminhoConfig(plataforma::CaminhoExecutavel()), pasta);
}

namespace {

bool EhPasta(const fs::path& caminho) {
  return plataforma::TipoDoCaminho(Caminho(caminho)) == plataforma::TipoDeEntrada::kPasta;
}

bool TemPDF(const fs::path& pasta) {
  auto entradas = plataforma::ListarPasta(Caminho(pasta));
  return entradas && std::any_of(entradas->begin(), entradas->end(), [](const auto& e) {
           return e.tipo == plataforma::TipoDeEntrada::kFicheiro && TemExtensaoPDF(e.nome);
         });
}

// As FDS de exemplo do pacote para `pasta`, quando ela não tem nenhum PDF: um
// utilizador novo vê o percurso inteiro. Falhas ficam caladas: a pasta mostra
// o que tiver.
void PorExemplos(const fs::path& pasta, const std::optional<fs::path>& executavel) {
  if (!executavel || TemPDF(pasta)) {
    return;
  }
  const fs::path d = executavel->parent_path();
  for (const fs::path& origem : {d / "exemplos", d.parent_path() / "exemplos"}) {
    auto entradas = plataforma::ListarPasta(Caminho(origem));
    if (!entradas) {
      continue;
    }
    for (const plataforma::EntradaDePasta& e : *entradas) {
      const Caminho destino = Caminho(pasta) / e.nome;
      if (e.tipo == plataforma::TipoDeEntrada::kFicheiro && TemExtensaoPDF(e.nome) &&
          plataforma::TipoDoCaminho(destino) == plataforma::TipoDeEntrada::kNenhuma) {
        (void)plataforma::CopiarFicheiro(Caminho(origem) / e.nome, destino);
      }
    }
    return;
  }
}

}  // namespace

std::string ResolverPastaDefault(const std::optional<fs::path>& executavel,
                                 const std::optional<fs::path>& pasta_trabalho,
                                 const std::optional<fs::path>& documentos) {
  std::error_code ec;
  std::string lembrada = LerUltimaPasta(CaminhoConfig(executavel));
  if (!lembrada.empty() && EhPasta(Caminho(lembrada))) {
    return lembrada;
  }
  if (documentos) {
    const fs::path pasta = *documentos / kPastaNosDocumentos;
    // Se não puder ser criada, o utilizador vê-o ao listar a pasta.
    (void)plataforma::CriarPastas(pasta);
    PorExemplos(pasta, executavel);
    return TextoDoCaminho(pasta);
  }
  std::vector<fs::path> candidatos;
  if (executavel) {
    fs::path d = executavel->parent_path();
    if (MinusculasASCII(d.filename().string()) == "bin") {
      candidatos.push_back(d.parent_path() / kPastaPadrao);
    }
    candidatos.push_back(d / kPastaPadrao);
  }
  if (pasta_trabalho) {
    candidatos.push_back(*pasta_trabalho / kPastaPadrao);
  }
  for (const fs::path& c : candidatos) {
    if (fs::is_directory(c, ec)) {
      return c.string();
    }
  }
  if (candidatos.empty()) {
    return kPastaPadrao;
  }
  // Se não puder ser criada, o utilizador vê-o ao listar a pasta.
  (void)plataforma::CriarPastas(candidatos.front());
  return candidatos.front().string();
}

Json ConfiguracaoDaPagina(const std::string& email_contacto, const std::string& pasta_default,
                          std::string_view versao) {
  Json unidades = Json::array();
  for (const anexo1::Unidade& u : anexo1::Unidades()) {
    unidades.push_back(anexo1::UnidadeJSON(u));
  }
  Json parte1 = Json::array();
  for (const anexo1::Categoria& c : anexo1::TabelaParte1()) {
    parte1.push_back(anexo1::CategoriaJSON(c));
  }
  // As entradas da parte 2 servem a escolha manual de uma entrada que o
  // classificador não propôs.
  Json parte2 = Json::array();
  for (const anexo1::EntradaParte2& e : anexo1::TabelaParte2()) {
    parte2.push_back(anexo1::EntradaParte2JSON(e));
  }
  // Mapa do tratador: chaves por ordem de bytes. Os objetos das tabelas guardam a
  // ordem dos seus membros, por isso o mapa é escrito já ordenado.
  Json config = Json::object();
  config["emailContacto"] = email_contacto;
  config["estadosFisicos"] = anexo1::EstadosFisicos();
  config["modelos"] = Json(modelos::kTiposModelo);
  config["parte1"] = parte1;
  config["parte2"] = parte2;
  config["pastaDefault"] = pasta_default;
  config["tiposArmazenagem"] = anexo1::TiposArmazenagem();
  config["unidades"] = unidades;
  config["versao"] = versao;
  return config;
}

}  // namespace kaldro::avaliacao
