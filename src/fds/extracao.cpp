#include "fds/extracao.h"

#include <algorithm>
#include <array>

#include "base/caminho.h"
#include "comum/numeros.h"
#include "comum/texto.h"
#include "fds/campos.h"
#include "fds/componentes.h"
#include "fds/fontes.h"
#include "fds/identidade.h"
#include "fds/normalizar.h"
#include "fds/recorte.h"
#include "fds/seccoes.h"

namespace kaldro::fds {

namespace {

constexpr std::string_view kSemTexto =
    "PDF sem camada de texto (digitalizado) e OCR sem resultados — verificar se o Tesseract está "
    "instalado e se o documento é legível";
constexpr std::string_view kAvisoSemNome =
    "Nome comercial não identificado na secção 1 — usado o nome do ficheiro.";
constexpr std::string_view kAvisoOCR =
    "Texto obtido por OCR (PDF digitalizado) — rever todos os valores extraídos.";
constexpr std::string_view kAvisoCamadaDanificada =
    "Camada de texto do PDF danificada (codificação de fontes) — texto recuperado por OCR; rever "
    "os valores extraídos.";
constexpr std::string_view kMotivoIlegivel =
    "camada de texto danificada (copy-paste em símbolos) e OCR não confirmou FDS";
constexpr std::string_view kAvisoIlegivel =
    "Texto do PDF ilegível — tentado OCR sem confirmação de FDS; verificar o documento manualmente.";

std::string AvisoComposicaoCortada() {
  return "Secção 3 além dos limites de leitura (" + InteiroPT(kMaximoComponentes) +
         " componentes, " + InteiroPT(kMaximoFrasesComponente) +
         " frases H por componente) — composição lida só em parte; rever manualmente.";
}

std::string AvisoTextoCortado() {
  const std::string mib = InteiroPT(kMaximoTextoFicha / (1024 * 1024));
  return "Texto do documento com mais de " + mib + " MiB — lidos só os primeiros " + mib +
         " MiB; rever o resto manualmente.";
}

// O texto até ao limite por ficha, cortado no fim da última linha inteira (ou,
// sem nenhuma, num limite de carácter).
std::string_view CortarTexto(std::string_view texto) {
  if (texto.size() <= kMaximoTextoFicha) {
    return texto;
  }
  std::string_view cabe = texto.substr(0, kMaximoTextoFicha);
  if (std::size_t fim = cabe.rfind('\n'); fim != std::string_view::npos) {
    return cabe.substr(0, fim + 1);
  }
  std::size_t corte = cabe.size();
  while (corte > 0 && (static_cast<unsigned char>(texto[corte]) & 0xC0) == 0x80) {
    --corte;
  }
  return texto.substr(0, corte);
}

// Nome do ficheiro sem a extensão (a partir do último ponto depois da última barra).
std::string SemExtensao(std::string_view nome) {
  std::size_t ponto = nome.rfind('.');
  std::size_t barra = nome.find_last_of("/\\");
  if (ponto != std::string_view::npos && (barra == std::string_view::npos || ponto > barra)) {
    return std::string(nome.substr(0, ponto));
  }
  return std::string(nome);
}

std::string UltimoElemento(const std::filesystem::path& caminho) {
  return TextoDoCaminho(caminho.filename());
}

}  // namespace

std::string_view TextoDoTipo(TipoDeDocumento tipo) {
  switch (tipo) {
    case TipoDeDocumento::kFDS: return "FDS";
    case TipoDeDocumento::kOutro: return "Outro";
    case TipoDeDocumento::kDesconhecido: break;
  }
  return "";
}

void to_json(Json& j, const TipoDeDocumento& tipo) { j = TextoDoTipo(tipo); }

void from_json(const Json& j, TipoDeDocumento& tipo) {
  if (!j.is_string()) {
    detalhe_json::FalharTipo(j, "um texto");
  }
  tipo = TipoDeDocumento::kDesconhecido;
  for (TipoDeDocumento t : {TipoDeDocumento::kFDS, TipoDeDocumento::kOutro}) {
    if (j.get_ref<const std::string&>() == TextoDoTipo(t)) {
      tipo = t;
    }
  }
}

namespace {

constexpr std::tuple kCamposComponente{
    CampoJSON{"nome", &Componente::Nome},
    CampoJSON{"cas", &Componente::CAS},
    CampoJSON{"percMin", &Componente::PercMin},
    CampoJSON{"percMax", &Componente::PercMax},
    CampoJSON{"temPerc", &Componente::TemPerc},
    CampoJSON{"frasesH", &Componente::FrasesH},
    CampoJSON{"linhaBruta", &Componente::LinhaBruta},
};

// Seccoes não está aqui: vive só em memória.
constexpr std::tuple kCamposExtracao{
    CampoJSON{"ficheiro", &Extracao::Ficheiro},
    CampoJSON{"falhaLeitura", &Extracao::FalhaLeitura, SemValor::kOmitir},
    CampoJSON{"tipoDocumento", &Extracao::TipoDocumento},
    CampoJSON{"tipoMotivo", &Extracao::TipoMotivo},
    CampoJSON{"nomeComercial", &Extracao::NomeComercial},
    CampoJSON{"nomeComercialDoFicheiro", &Extracao::NomeComercialDoFicheiro, SemValor::kOmitir},
    CampoJSON{"frasesH", &Extracao::FrasesH},
    CampoJSON{"classesPerigo", &Extracao::ClassesPerigo},
    CampoJSON{"componentes", &Extracao::Componentes},
    CampoJSON{"casProduto", &Extracao::CASProduto},
    CampoJSON{"estadoFisico", &Extracao::EstadoFisico},
    CampoJSON{"pontoEbulicao", &Extracao::PontoEbulicao},
    CampoJSON{"pontoInflamacao", &Extracao::PontoInflamacao},
    CampoJSON{"densidade", &Extracao::Densidade},
    CampoJSON{"mencaoSeveso", &Extracao::MencaoSeveso},
    CampoJSON{"dataRevisao", &Extracao::DataRevisao, SemValor::kOmitir},
    CampoJSON{"versao", &Extracao::Versao, SemValor::kOmitir},
    CampoJSON{"dataSubstituida", &Extracao::DataSubstituida, SemValor::kOmitir},
    CampoJSON{"versaoSubstituida", &Extracao::VersaoSubstituida, SemValor::kOmitir},
    CampoJSON{"fornecedor", &Extracao::Fornecedor, SemValor::kOmitir},
    CampoJSON{"anteriorCLP", &Extracao::AnteriorCLP, SemValor::kOmitir},
    CampoJSON{"seccoesEmFalta", &Extracao::SeccoesEmFalta, SemValor::kOmitir},
    CampoJSON{"avisos", &Extracao::Avisos},
    CampoJSON{"fontes", &Extracao::Fontes, SemValor::kOmitir},
};

}  // namespace

void to_json(Json& j, const Componente& c) { EscreverCampos(j, c, kCamposComponente); }
void from_json(const Json& j, Componente& c) { LerCampos(j, c, kCamposComponente); }
void to_json(Json& j, const Extracao& e) { EscreverCampos(j, e, kCamposExtracao); }
void from_json(const Json& j, Extracao& e) { LerCampos(j, e, kCamposExtracao); }

namespace {

// Cabeçalho numerado de uma ficha: "Section 2.  Composition/…", "II. HAZARDOUS
// INGREDIENTS", "3 Composição". Grupo 1: a palavra "secção", quando há;
// grupo 2: o número (árabe ou romano); grupo 3: o título.
const RE2& PadraoCabecalhoNumerado() {
  static const RE2 kCabecalho(
      R"((?i)^\s*((?:section|sec[çc][ãa]o|se[çc][ãa]o|secci[óo]n|rubrique)\s*)?(\d{1,2}|[IVX]{1,5})\s*[.:)\-–]?\s+([^\W\d_].*)$)");
  return kCabecalho;
}

// Títulos que só uma ficha de segurança tem, nas línguas das fichas que chegam
// (também a MSDS americana e a FISPQ brasileira).
bool TemTituloDeFicha(std::string_view n) {
  static constexpr std::string_view kTitulos[] = {
      "ficha de dados de seguranca",
      "safety data sheet",
      "fiche de donnees de securite",
      "ficha de datos de seguridad",
      "hoja de datos de seguridad",
      "hoja de seguridad",
      "ficha de informacoes de seguranca",
      "fispq",
      "msds",
      "fiche signaletique",
      "sicherheitsdatenblatt",
      "veiligheidsinformatieblad",
      "scheda di dati di sicurezza",
      "scheda dati di sicurezza",
  };
  for (std::string_view t : kTitulos) {
    if (Contem(n, t)) {
      return true;
    }
  }
  return false;
}

// Títulos das secções do formulário americano de MSDS (OSHA 174 e as suas
// variantes), que não seguem a ordem nem os nomes das 16 secções do REACH:
// quantos aparecem como cabeçalhos numerados ("II. HAZARDOUS INGREDIENTS",
// "Section 3. First-Aid Measures"), não soltos no texto.
int SeccoesDeMSDS(std::string_view texto) {
  static constexpr std::string_view kTitulos[][2] = {
      {"hazardous ingredients", "composition"},
      {"physical data", "physical and chemical"},
      {"fire and explosion", "fire fighting"},
      {"reactivity", "stability"},
      {"health hazard", "toxicolog"},
      {"spill", "accidental release"},
      {"special protection", "personal protection"},
      {"special precautions", "handling and storage"},
      {"first aid", "first-aid"},
  };
  std::array<bool, std::size(kTitulos)> vistos{};
  for (std::string_view linha : DividirLinhas(texto)) {
    re2::StringPiece palavra, numero, titulo;
    if (!RE2::FullMatch(linha, PadraoCabecalhoNumerado(), &palavra, &numero, &titulo)) {
      continue;
    }
    const std::string t = Normalizar(Vista(titulo));
    for (std::size_t k = 0; k < std::size(kTitulos); ++k) {
      vistos[k] = vistos[k] || Contem(t, kTitulos[k][0]) || Contem(t, kTitulos[k][1]);
    }
  }
  return static_cast<int>(std::count(vistos.begin(), vistos.end(), true));
}

}  // namespace

std::pair<TipoDeDocumento, std::string> classificarDocumento(
    std::string_view texto, const std::map<int, std::string>& seccoes,
    const std::vector<std::string>& frases_h, bool tem_cas) {
  const std::string n = Normalizar(texto);
  int pontos = 0;
  std::vector<std::string> indicios;
  if (TemTituloDeFicha(n)) {
    indicios.push_back("título de FDS");
    pontos += 3;
  }
  if (Contem(n, "1907/2006") || Contem(n, "reach")) {
    indicios.push_back("referência ao REACH");
    pontos += 2;
  } else if (Contem(n, "67/548") || Contem(n, "1999/45") || Contem(n, "91/155")) {
    indicios.push_back("referência à legislação de FDS anterior ao REACH");
    pontos += 2;
  } else if (Contem(n, "1910.1200") || Contem(n, "hazard communication") || Contem(n, "whmis") ||
             Contem(n, "hazardous products regulations") || Contem(n, "ansi z400")) {
    indicios.push_back("referência à legislação de FDS dos EUA ou do Canadá");
    pontos += 2;
  }
  const int contagem = static_cast<int>(seccoes.size());
  if (contagem >= 6) {
    indicios.push_back(InteiroPT(contagem) + " secções regulamentares");
    pontos += 3;
  } else if (contagem >= 4) {
    indicios.push_back(InteiroPT(contagem) + " secções regulamentares");
    pontos += 2;
  } else if (const int msds = SeccoesDeMSDS(texto); msds >= 4) {
    // Uma MSDS antiga, com as secções do formulário americano.
    indicios.push_back(InteiroPT(msds) + " secções de MSDS");
    pontos += 3;
  } else if (contagem >= 2) {
    indicios.push_back(InteiroPT(contagem) + " secções");
    pontos += 1;
  }
  if (!frases_h.empty()) {
    indicios.push_back("frases H");
    pontos += 1;
  }
  if (tem_cas) {
    indicios.push_back("números CAS");
    pontos += 1;
  }
  if (pontos >= 4) {
    return {TipoDeDocumento::kFDS, Juntar(indicios, " + ")};
  }
  if (indicios.empty()) {
    return {TipoDeDocumento::kOutro, "sem indícios de FDS (título, secções, frases H ou CAS)"};
  }
  return {TipoDeDocumento::kOutro, "indícios insuficientes: " + Juntar(indicios, " + ")};
}

bool textoLegivel(std::string_view texto) {
  std::size_t contados = 0;
  std::size_t bons = 0;
  std::size_t i = 0;
  while (i < texto.size()) {
    char32_t c = ProximoCodigo(texto, i);
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
      continue;
    }
    ++contados;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c >= 0xC0) {
      ++bons;
    }
  }
  if (contados < 100 || bons * 10 < contados * 6) {
    return false;
  }
  static constexpr std::array<std::string_view, 21> kPalavras = {
      " de ",  " da ",  " do ",  " e ",   " em ",   " para ", " com ",
      " the ", " and ", " of ",  " for ", " with ", " el ",   " la ",
      " et ",  " und ", " der ", " di ",  " il ",   " van ",  " het "};
  const std::string n = " " + Normalizar(texto) + " ";
  int presentes = 0;
  for (std::string_view palavra : kPalavras) {
    if (Contem(n, palavra) && ++presentes >= 2) {
      return true;
    }
  }
  return false;
}

namespace {

// Segunda tentativa por OCR para um registo de texto que não veio de OCR: um
// documento que não é ficha, ilegível ou com secções, é talvez uma ficha mal lida.
bool deveRepescarPorOCR(const Extracao& registo, std::string_view texto) {
  return registo.TipoDocumento != TipoDeDocumento::kFDS &&
         (!textoLegivel(texto) || registo.Seccoes.size() >= 4);
}

}  // namespace

namespace {

// A composição procurada pelo título, quando a secção 3 não a tem: as MSDS
// americanas antigas põem-na na secção 2 ("Section 2. Composition/Information
// of Ingredients", "II. HAZARDOUS INGREDIENTS"). Vai do título até ao
// cabeçalho seguinte do mesmo feitio (com ou sem a palavra "secção", número
// árabe ou romano), para que uma lista numerada dentro do bloco não o corte.
std::string_view BlocoDaComposicao(std::string_view texto) {
  const std::vector<std::string_view> linhas = DividirLinhas(texto);
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    re2::StringPiece palavra, numero, titulo;
    if (!RE2::FullMatch(linhas[i], PadraoCabecalhoNumerado(), &palavra, &numero, &titulo)) {
      continue;
    }
    const std::string t = Normalizar(Vista(titulo));
    if (!Contem(t, "composi") && !Contem(t, "ingredient")) {
      continue;
    }
    const bool com_palavra = !palavra.empty();
    const bool romano = !(numero[0] >= '0' && numero[0] <= '9');
    const char* inicio = linhas[i].data() + linhas[i].size();
    const char* fim = texto.data() + texto.size();
    for (std::size_t j = i + 1; j < linhas.size(); ++j) {
      re2::StringPiece p, n, tt;
      if (RE2::FullMatch(linhas[j], PadraoCabecalhoNumerado(), &p, &n, &tt) &&
          p.empty() == !com_palavra && (n[0] >= '0' && n[0] <= '9') == !romano &&
          Vista(n) != Vista(numero)) {
        fim = linhas[j].data();
        break;
      }
    }
    return std::string_view(inicio, static_cast<std::size_t>(fim - inicio));
  }
  return {};
}

}  // namespace

namespace {

// Onde se leu um componente: a sua linha bruta (aparada, talvez cortada) no
// texto que a composição leu.
Origem OrigemDaLinhaBruta(std::string_view texto, std::string_view linha_bruta) {
  constexpr std::string_view kReticencias = "…";
  if (linha_bruta.ends_with(kReticencias)) {
    linha_bruta.remove_suffix(kReticencias.size());
  }
  const std::size_t pos = linha_bruta.empty() ? std::string_view::npos : texto.find(linha_bruta);
  if (pos == std::string_view::npos) {
    return {};
  }
  return {.linha = LinhaEm(texto, pos)};
}

// A primeira linha da secção 1 cujo primeiro CAS é `cas`.
Origem OrigemDoCAS(std::string_view seccao1, std::string_view cas) {
  for (std::string_view linha : DividirLinhas(seccao1)) {
    if (linha.find('-') != std::string_view::npos && PrimeiroCAS(linha) == cas) {
      return {.linha = linha};
    }
  }
  return {};
}

// A linha com o título de ficha de segurança, que diz o tipo do documento.
Origem OrigemDoTitulo(std::string_view texto) {
  for (std::string_view linha : DividirLinhas(texto)) {
    if (TemTituloDeFicha(Normalizar(linha))) {
      return {.linha = linha};
    }
  }
  return {};
}

// A parte da ficha antes da secção 2 (a secção 1 e o que a antecede), onde
// está o fornecedor; sem secção 2, a primeira página.
std::string_view InicioDaFicha(std::string_view texto, const std::map<int, std::size_t>& inicios) {
  if (auto it = inicios.find(2); it != inicios.end() && it->second <= texto.size()) {
    return texto.substr(0, it->second);
  }
  return texto.substr(0, std::min(texto.find('\f'), texto.size()));
}

void LerIdentidadeDaFicha(std::string_view texto, const std::map<int, std::size_t>& inicios,
                          const Localizador& local, Extracao& r) {
  IdentidadeLida id = LerIdentidade(texto, InicioDaFicha(texto, inicios));
  const std::pair<TextoLido*, std::pair<std::string*, std::optional<Fonte>*>> campos[] = {
      {&id.data_revisao, {&r.DataRevisao, &r.Fontes.DataRevisao}},
      {&id.versao, {&r.Versao, &r.Fontes.Versao}},
      {&id.data_substituida, {&r.DataSubstituida, &r.Fontes.DataSubstituida}},
      {&id.versao_substituida, {&r.VersaoSubstituida, &r.Fontes.VersaoSubstituida}},
      {&id.fornecedor, {&r.Fornecedor, &r.Fontes.Fornecedor}},
  };
  for (const auto& [lido, destino] : campos) {
    if (lido->valor.empty()) {
      continue;
    }
    *destino.first = std::move(lido->valor);
    *destino.second = local.Localizar(lido->origem);
  }
}

void EsquecerIdentidade(Extracao& r) {
  for (std::string* campo :
       {&r.DataRevisao, &r.Versao, &r.DataSubstituida, &r.VersaoSubstituida, &r.Fornecedor}) {
    campo->clear();
  }
  for (std::optional<Fonte>* fonte :
       {&r.Fontes.DataRevisao, &r.Fontes.Versao, &r.Fontes.DataSubstituida,
        &r.Fontes.VersaoSubstituida, &r.Fontes.Fornecedor, &r.Fontes.AnteriorCLP}) {
    fonte->reset();
  }
  r.AnteriorCLP = false;
  r.SeccoesEmFalta.clear();
}

// A linha que mostra uma ficha na forma de antes do CLP, ou nenhuma: uma ficha
// com frases H (do produto ou dos componentes) já é do CLP, mesmo que cite
// também as diretivas antigas, como as do tempo da transição faziam.
Origem OrigemAnteriorCLP(std::string_view texto, const Extracao& r) {
  if (!r.FrasesH.empty() || std::any_of(r.Componentes.begin(), r.Componentes.end(),
                                        [](const Componente& c) { return !c.FrasesH.empty(); })) {
    return {};
  }
  // Uma frase H escrita que a leitura não apanhou também faz a ficha do CLP.
  static const RE2 kFraseH(R"(\bH[2-4]\d{2}\b)");
  if (RE2::PartialMatch(texto, kFraseH)) {
    return {};
  }
  // A classificação pelas diretivas: a diretiva citada, um símbolo seguido das
  // frases R ("Xn; R65", "F+; R12") ou uma lista de frases R.
  static const RE2 kMarca(
      R"((?i)(67/548/(?:cee|eec|ewg|ce)|1999/45/(?:ce|ec|eg)|\b(?:T\+?|Xn|Xi|C|F\+?|N|O|E)\s*;\s*R\s?\d{2}\b|\bR\s?\d{2}(?:/\d{2})+\b|frases?\s+R\b|R-phrases?|risk\s+phrases?|frases\s+de\s+riesgo|phrases\s+de\s+risque|R-S[äa]tze))");
  for (std::string_view linha : DividirLinhas(texto)) {
    if (RE2::PartialMatch(linha, kMarca)) {
      return {.linha = linha};
    }
  }
  return {};
}

}  // namespace

Extracao ExtrairDeTexto(std::string_view nome, std::string_view texto_inteiro) {
  // Um documento enorme (ou hostil) não pode custar memória e tempo sem fim.
  const std::string_view texto = CortarTexto(texto_inteiro);
  const bool texto_cortado = texto.size() < texto_inteiro.size();
  Extracao r;
  r.Ficheiro = std::string(nome);
  std::map<int, std::size_t> inicios;
  r.Seccoes = DividirSeccoes(texto, &inicios);
  const std::map<int, std::string> divididas = r.Seccoes;
  if (r.Seccoes.empty()) {
    r.Avisos.emplace_back(kAvisoSemSeccoes);
    const std::string inteiro(texto);
    r.Seccoes = {{2, inteiro}, {3, inteiro}, {9, inteiro}};
  }
  if (Aparar(texto).size() < 50) {
    r.FalhaLeitura = std::string(kSemTexto);
    r.Avisos.emplace_back(kSemTexto);
    r.TipoDocumento = TipoDeDocumento::kOutro;
    r.TipoMotivo = "não foi possível ler o documento";
    return r;
  }
  // As linhas que os extratores dizem são vistas sobre r.Seccoes ou `texto`:
  // daqui em diante r.Seccoes não muda.
  const Localizador local(texto, r.Seccoes, inicios, !divididas.empty());

  const TextoLido nome_lido = LerNomeComercial(Seccao(r.Seccoes, 1));
  r.NomeComercial = nome_lido.valor;
  if (r.NomeComercial.empty()) {
    r.NomeComercial = SemExtensao(nome);
    r.NomeComercialDoFicheiro = true;
    r.Avisos.emplace_back(kAvisoSemNome);
  } else {
    r.Fontes.NomeComercial = local.Localizar(nome_lido.origem);
  }

  std::string_view s2 = Seccao(r.Seccoes, 2);
  for (FraseLida& f : LerFrasesH(s2)) {
    Origem origem{.linha = f.linha};
    if (!f.escrita.empty()) {
      origem.duvida = "escrito «" + f.escrita + "» na ficha e lido como " + f.codigo;
    }
    r.FrasesH.push_back(std::move(f.codigo));
    r.Fontes.FrasesH.push_back(local.Localizar(origem));
  }
  r.ClassesPerigo = extrairClasses(s2);
  if (s2.empty()) {
    r.Avisos.emplace_back(kAvisoSemSeccao2);
  }

  // Sem uma secção 3 que traga componentes, a composição é procurada pelo
  // título; e é esse bloco, e não o texto inteiro, que se lê quando a ficha
  // não se dividiu em secções (uma lista da SARA mais abaixo não é composição).
  const bool tem_seccao3 = divididas.contains(3);
  std::string_view bloco = tem_seccao3 ? std::string_view() : BlocoDaComposicao(texto);
  std::string_view lida = bloco.empty() ? Seccao(r.Seccoes, 3) : bloco;
  ComposicaoLida composicao = lerComposicao(lida);
  if (composicao.componentes.empty()) {
    bloco = tem_seccao3 ? BlocoDaComposicao(texto) : std::string_view();
    lida = bloco.empty() ? Seccao(r.Seccoes, 3) : bloco;
    composicao = lerComposicao(lida);
  }
  r.Componentes = std::move(composicao.componentes);
  for (const Componente& c : r.Componentes) {
    r.Fontes.Componentes.push_back(local.Localizar(OrigemDaLinhaBruta(lida, c.LinhaBruta)));
  }
  if (composicao.cortada) {
    r.Avisos.push_back(AvisoComposicaoCortada());
  }

  // Só o primeiro número do feitio de CAS da secção 1 conta: os seguintes
  // costumam ser de contactos ou de outros identificadores.
  if (std::string cas = PrimeiroCAS(Seccao(r.Seccoes, 1)); !cas.empty() && ValidarCAS(cas)) {
    r.CASProduto = cas;
    r.Fontes.CASProduto = local.Localizar(OrigemDoCAS(Seccao(r.Seccoes, 1), cas));
  }
  // Um só componente listado dá o CAS do produto só quando a ficha não diz
  // que é uma mistura (uma mistura pode listar só o componente perigoso).
  if (r.CASProduto.empty() && r.Componentes.size() == 1 && !composicao.mistura) {
    const Componente& unico = r.Componentes.front();
    if (!unico.TemPerc || unico.PercMax >= 99) {
      r.CASProduto = unico.CAS;
      r.Fontes.CASProduto = r.Fontes.Componentes.front();
    }
  }

  std::string_view s9 = Seccao(r.Seccoes, 9);
  const TextoLido estado = LerEstadoFisico(s9);
  r.EstadoFisico = estado.valor;
  r.Fontes.EstadoFisico = local.Localizar(estado.origem);
  const NumeroLido ebulicao = LerTemperatura(s9, Campo::kPontoEbulicao);
  r.PontoEbulicao = ebulicao.valor;
  r.Fontes.PontoEbulicao = local.Localizar(ebulicao.origem);
  NumeroLido inflamacao = LerTemperatura(s9, Campo::kPontoInflamacao);
  if (!inflamacao.valor) {
    // As MSDS antigas dão o ponto de inflamação com os perigos de incêndio.
    inflamacao = LerTemperatura(Seccao(r.Seccoes, 5), Campo::kPontoInflamacao);
  }
  r.PontoInflamacao = inflamacao.valor;
  r.Fontes.PontoInflamacao = local.Localizar(inflamacao.origem);
  const NumeroLido densidade = LerDensidade(s9, extrairFormaGuardada(s9));
  r.Densidade = densidade.valor;
  r.Fontes.Densidade = local.Localizar(densidade.origem);
  const TextoLido mencao = LerMencaoSeveso(Seccao(r.Seccoes, 15));
  r.MencaoSeveso = mencao.valor;
  r.Fontes.MencaoSeveso = local.Localizar(mencao.origem);

  LerIdentidadeDaFicha(texto, inicios, local, r);
  if (const Origem marca = OrigemAnteriorCLP(texto, r); marca.Lida()) {
    r.AnteriorCLP = true;
    r.Fontes.AnteriorCLP = local.Localizar(marca);
  }

  auto [tipo, motivo] = classificarDocumento(texto, divididas, r.FrasesH,
                                             !r.CASProduto.empty() || !r.Componentes.empty());
  r.TipoDocumento = tipo;
  r.TipoMotivo = std::move(motivo);
  if (r.TipoDocumento == TipoDeDocumento::kFDS) {
    r.Fontes.TipoDocumento = local.Localizar(OrigemDoTitulo(texto));
    // Uma secção sem o seu título mas com o que ela diria (a composição de uma
    // MSDS antiga na sua secção 2) não falta.
    const bool leu_9 =
        !r.EstadoFisico.empty() || r.PontoEbulicao || r.PontoInflamacao || r.Densidade;
    const std::pair<int, bool> lidas[] = {
        {2, !r.FrasesH.empty()}, {3, !r.Componentes.empty()}, {9, leu_9}};
    for (const auto& [n, lida] : lidas) {
      if (!divididas.contains(n) && !lida) {
        r.SeccoesEmFalta.push_back(n);
      }
    }
  } else {
    // Um rótulo ou uma fatura não têm revisão nem fornecedor de ficha: o que
    // se lesse neles seriam palavras soltas.
    EsquecerIdentidade(r);
  }
  if (divididas.empty()) {
    JuntarDuvida(r.Fontes, kDuvidaSemSeccoes);
  }
  if (texto_cortado) {
    r.Avisos.push_back(AvisoTextoCortado());
  }
  return r;
}

ResultadoExtracao Extrair(const std::filesystem::path& caminho, const OpcoesFerramentas& opcoes) {
  const std::string nome = UltimoElemento(caminho);
  auto obtido = ExtrairTextoOCR(caminho, opcoes);
  if (!obtido) {
    ResultadoExtracao falha;
    falha.extracao.Ficheiro = nome;
    falha.extracao.FalhaLeitura = obtido.error().mensagem;
    falha.erro = obtido.error();
    return falha;
  }
  const TextoPDF& t = *obtido;
  Extracao r = ExtrairDeTexto(nome, t.texto);
  if (t.de_ocr) {
    r.Avisos.insert(r.Avisos.begin(), std::string(kAvisoOCR));
    JuntarDuvida(r.Fontes, kDuvidaOCR);
  }
  if (!t.nota.empty()) {
    r.Avisos.push_back(t.nota);
    if (!t.de_ocr) {
      r.FalhaLeitura = t.nota;
    }
  }
  // Uma página perdida pode levar a secção 2 e as frases H: nunca em silêncio.
  r.Avisos.insert(r.Avisos.end(), t.avisos_ocr.begin(), t.avisos_ocr.end());
  if (t.de_ocr || !deveRepescarPorOCR(r, t.texto)) {
    return {std::move(r), std::nullopt, t.falha_passageira};
  }

  // Uma camada de texto longa mas em símbolos (fontes sem tabela de
  // caracteres) só se recupera lendo as páginas como imagem. Se o OCR já correu
  // (camada curta) e não deu texto, repeti-lo no mesmo ficheiro daria o mesmo.
  std::expected<TextoOCR, Erro> ocr = std::unexpected(Erro::Sistema("OCR já tentado"));
  if (!t.ocr_tentado) {
    ocr = ocrPDF(caminho, opcoes);
  }
  if (ocr && Aparar(ocr->texto).size() >= kMinimoCamadaTexto && textoLegivel(ocr->texto)) {
    Extracao segunda = ExtrairDeTexto(nome, ocr->texto);
    if (segunda.TipoDocumento == TipoDeDocumento::kFDS) {
      segunda.Avisos.insert(segunda.Avisos.begin(), std::string(kAvisoCamadaDanificada));
      JuntarDuvida(segunda.Fontes, kDuvidaOCR);
      if (!ocr->nota.empty()) {
        segunda.Avisos.push_back(ocr->nota);
      }
      segunda.Avisos.insert(segunda.Avisos.end(), ocr->avisos.begin(), ocr->avisos.end());
      return {std::move(segunda), std::nullopt, ocr->paginas_perdidas};
    }
  }
  if (!textoLegivel(t.texto)) {
    r.TipoMotivo = std::string(kMotivoIlegivel);
    r.Avisos.emplace_back(kAvisoIlegivel);
  }
  // Uma segunda leitura por OCR que falhou, ou a que faltaram páginas, podia ter
  // dado a ficha.
  const bool passageira = t.falha_passageira || (!t.ocr_tentado && (!ocr || ocr->paginas_perdidas));
  return {std::move(r), std::nullopt, passageira};
}

}  // namespace kaldro::fds
