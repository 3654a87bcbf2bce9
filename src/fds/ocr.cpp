#include "fds/ocr.h"

#include <atomic>
#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

#include "base/caminho.h"
#include "comum/numeros.h"
#include "comum/texto.h"
#include "fds/agenda_ocr.h"
#include "fds/disposicao.h"
#include "fds/fim_programa.h"
#include "fds/pagina_ocr.h"
#include "fds/recorte.h"
#include "plataforma/ficheiros.h"
#include "plataforma/processo.h"
#include "plataforma/sistema.h"

namespace kaldro::fds {

namespace fs = std::filesystem;

namespace {

std::string Executavel(const std::string& nome) { return plataforma::NomeDePrograma(nome); }

bool Existe(const fs::path& p) {
  std::error_code ec;
  (void)fs::status(p, ec);
  return !ec;
}

std::string Variavel(const char* nome) { return plataforma::LerVariavel(nome); }

std::optional<fs::path> PastaExecutavel() {
  auto exe = plataforma::CaminhoExecutavel();
  if (!exe) {
    return std::nullopt;
  }
  return exe->parent_path();
}

std::optional<fs::path> PastaTrabalho() {
  std::error_code ec;
  fs::path w = fs::current_path(ec);
  if (ec) {
    return std::nullopt;
  }
  return w;
}

std::expected<std::string, Erro> ProcurarOuErro(const std::string& nome) {
  auto p = plataforma::ProcurarNoPath(nome);
  if (!p) {
    return std::unexpected(Erro::Sistema("o programa " + nome + " não está instalado"));
  }
  return TextoDoCaminho(*p);
}

// Pasta temporária apagada, com tudo o que tiver, quando sai de âmbito.
class PastaTemporaria {
 public:
  explicit PastaTemporaria(fs::path p) : caminho_(std::move(p)) {}
  ~PastaTemporaria() {
    std::error_code ec;
    fs::remove_all(caminho_, ec);
  }
  PastaTemporaria(const PastaTemporaria&) = delete;
  PastaTemporaria& operator=(const PastaTemporaria&) = delete;
  const fs::path& caminho() const { return caminho_; }

 private:
  fs::path caminho_;
};

// Imagens "pag*.pgm" da pasta, por ordem de bytes (uma listagem falhada conta como nenhuma).
std::vector<std::string> ListarImagens(const fs::path& pasta) {
  std::vector<std::string> nomes;
  std::error_code ec;
  for (fs::directory_iterator it(pasta, ec), fim; !ec && it != fim; it.increment(ec)) {
    std::string nome = it->path().filename().string();
    if (nome.starts_with("pag") && nome.ends_with(".pgm")) {
      nomes.push_back(nome);
    }
  }
  sortStrings(nomes);
  return nomes;
}

// Número da página no nome da imagem ("pag-07.pgm" → 7), ou `omissao`.
int NumeroPagina(std::string_view nome, int omissao) {
  std::size_t hifen = nome.rfind('-');
  std::size_t ponto = nome.rfind('.');
  if (hifen == std::string_view::npos || ponto == std::string_view::npos || ponto <= hifen + 1) {
    return omissao;
  }
  int numero = 0;
  for (char c : nome.substr(hifen + 1, ponto - hifen - 1)) {
    if (c < '0' || c > '9' || numero > 100000) {
      return omissao;
    }
    numero = numero * 10 + (c - '0');
  }
  return numero;
}

// Largura e altura de uma imagem PGM ("P5 <largura> <altura> 255"), ou 0 0.
std::pair<int, int> DimensoesPGM(const fs::path& imagem) {
  std::ifstream f(imagem, std::ios::binary);
  std::string magia;
  int largura = 0, altura = 0;
  if (!(f >> magia >> largura >> altura) || magia != "P5") {
    return {0, 0};
  }
  return {largura, altura};
}

// Um caminho relativo começado por "-" seria lido como opção pelos programas.
std::string ArgumentoCaminho(const fs::path& p) {
  std::string s = plataforma::ArgumentoDeCaminho(Caminho(p));
  return s.starts_with("-") ? "./" + s : s;
}

}  // namespace

void sortStrings(std::vector<std::string>& lista) {
  for (std::size_t i = 1; i < lista.size(); ++i) {
    for (std::size_t j = i; j > 0 && lista[j] < lista[j - 1]; --j) {
      std::swap(lista[j], lista[j - 1]);
    }
  }
}

namespace {

std::expected<std::string, Erro> ProcurarPdftotext() {
  if (std::string v = Variavel("KALDRO_PDFTOTEXT"); !v.empty()) {
    return v;
  }
  const fs::path relativo =
      fs::path("third_party") / "windows" / "poppler" / "Library" / "bin" / Executavel("pdftotext");
  std::vector<fs::path> candidatos;
  if (auto d = PastaExecutavel()) {
    candidatos.push_back(*d / relativo);
    candidatos.push_back(*d / ".." / relativo);
    candidatos.push_back(*d / ".." / ".." / relativo);
  }
  if (auto w = PastaTrabalho()) {
    candidatos.push_back(*w / relativo);
  }
  for (const fs::path& c : candidatos) {
    if (Existe(c)) {
      return TextoDoCaminho(LimparCaminho(c));
    }
  }
  if (auto p = plataforma::ProcurarNoPath("pdftotext")) {
    return TextoDoCaminho(*p);
  }
  return std::unexpected(
      Erro::Sistema("pdftotext não encontrado: defina KALDRO_PDFTOTEXT ou coloque o poppler em "
                    "third_party/windows/poppler"));
}

std::expected<std::string, Erro> ProcurarPdftoppm(
    const std::expected<std::string, Erro>& pdftotext) {
  if (!pdftotext) {
    return std::unexpected(pdftotext.error());
  }
  fs::path pasta = Caminho(*pdftotext).parent_path();
  if (pasta.empty()) {
    pasta = ".";
  }
  fs::path ao_lado = pasta / Executavel("pdftoppm");
  if (Existe(ao_lado)) {
    return TextoDoCaminho(ao_lado);
  }
  return ProcurarOuErro("pdftoppm");
}

std::expected<std::string, Erro> ProcurarTesseract() {
  if (std::string v = Variavel("KALDRO_TESSERACT"); !v.empty()) {
    return v;
  }
  const fs::path relativo = fs::path("third_party") / "tesseract" / Executavel("tesseract");
  if (auto d = PastaExecutavel()) {
    for (const fs::path& c : {*d / relativo, *d / ".." / relativo}) {
      if (Existe(c)) {
        return TextoDoCaminho(LimparCaminho(c));
      }
    }
  }
  for (const fs::path& c : plataforma::TesseractInstalado()) {
    if (Existe(c)) {
      return TextoDoCaminho(c);
    }
  }
  return ProcurarOuErro("tesseract");
}

// Pasta com por.traineddata, ou vazio (o tesseract usa então os seus dados).
std::string ProcurarDadosDoTesseract() {
  std::vector<fs::path> candidatos;
  if (auto d = PastaExecutavel()) {
    candidatos.push_back(*d / "third_party" / "tessdata");
    candidatos.push_back(*d / ".." / "third_party" / "tessdata");
  }
  if (auto w = PastaTrabalho()) {
    candidatos.push_back(*w / "third_party" / "tessdata");
  }
  for (const fs::path& c : candidatos) {
    if (Existe(c / "por.traineddata")) {
      return TextoDoCaminho(LimparCaminho(c));
    }
  }
  return {};
}

// Os programas da leitura e os dados do tesseract, como a procura os encontrou.
struct Programas {
  std::expected<std::string, Erro> pdftotext, pdftoppm, tesseract;
  std::string dados;
};

// O que decide a procura além dos ficheiros: as variáveis que a mudam e a
// pasta de trabalho (a pasta do executável não muda).
std::string ChaveDaProcura() {
  std::string chave = Variavel("KALDRO_PDFTOTEXT") + '\0' + Variavel("KALDRO_TESSERACT") + '\0' +
                      Variavel("PATH") + '\0';
  if (auto w = PastaTrabalho()) {
    chave += TextoDoCaminho(*w);
  }
  return chave;
}

// A procura percorre uma dúzia de candidatos e o PATH com um stat cada: feita a
// cada análise, custava mais do que o resto do pedido à volta do pdftotext.
// Fica guardada enquanto a chave for a mesma e os programas encontrados ainda
// lá estiverem; um programa trocado no mesmo sítio é o mesmo caminho, e a
// identidade dá por ele pelo tamanho e pela data (IdentidadeDasFerramentas).
// Uma procura que não encontrou tudo repete-se da vez seguinte.
Programas ProgramasDaLeitura() {
  static std::mutex mutex;
  static std::optional<Programas> guardados;
  static std::string chave_guardada;
  const std::string chave = ChaveDaProcura();
  {
    std::lock_guard<std::mutex> trinco(mutex);
    if (guardados && chave == chave_guardada && Existe(Caminho(*guardados->pdftotext)) &&
        Existe(Caminho(*guardados->pdftoppm)) && Existe(Caminho(*guardados->tesseract)) &&
        (guardados->dados.empty() || Existe(Caminho(guardados->dados) / "por.traineddata"))) {
      return *guardados;
    }
  }
  auto pdftotext = ProcurarPdftotext();
  Programas p{.pdftotext = pdftotext,
              .pdftoppm = ProcurarPdftoppm(pdftotext),
              .tesseract = ProcurarTesseract(),
              .dados = ProcurarDadosDoTesseract()};
  std::lock_guard<std::mutex> trinco(mutex);
  if (p.pdftotext && p.pdftoppm && p.tesseract) {
    guardados = p;
    chave_guardada = chave;
  } else {
    guardados.reset();
  }
  return p;
}

std::expected<std::string, Erro> pdftoppmPath() { return ProgramasDaLeitura().pdftoppm; }
std::expected<std::string, Erro> tesseractPath() { return ProgramasDaLeitura().tesseract; }
std::string tessdataDir() { return ProgramasDaLeitura().dados; }

// A pasta dos dados do tesseract numa forma que ele abra, corrido em
// `pasta_trabalho`: o tesseract do Windows lê a linha de comandos na página de
// código ANSI, e um programa instalado sob "C:\Users\Łukasz" daria "Error
// opening data". Por ordem: o caminho, o nome curto 8.3, o caminho relativo à
// pasta de trabalho (o nome do utilizador fica de fora quando as duas estão
// sob ele) e, se nenhum passa, uma cópia dos dados na pasta de trabalho.
std::expected<std::string, Erro> DadosParaOTesseract(const fs::path& dados,
                                                     const fs::path& pasta_trabalho) {
  std::vector<fs::path> formas{dados};
  if (std::optional<Caminho> curto = plataforma::NomeCurto(Caminho(dados))) {
    formas.push_back(*curto);
  }
  if (fs::path relativo = dados.lexically_relative(pasta_trabalho); !relativo.empty()) {
    formas.push_back(std::move(relativo));
  }
  for (const fs::path& forma : formas) {
    if (std::string texto = TextoDoCaminho(forma); plataforma::PassaPelaPaginaDeCodigo(texto)) {
      return texto;
    }
  }
  const Caminho copia(TextoDoCaminho(pasta_trabalho / "tessdata"));
  if (auto criada = plataforma::CriarPastas(copia); !criada) {
    return std::unexpected(Erro::Embrulhar("copiar os dados do tesseract: ", criada.error()));
  }
  for (const char* lingua : {"por.traineddata", "eng.traineddata", "osd.traineddata"}) {
    if (!Existe(dados / lingua)) {
      continue;
    }
    if (auto r = plataforma::CopiarFicheiro(Caminho(dados / lingua), copia / lingua); !r) {
      return std::unexpected(Erro::Embrulhar("copiar os dados do tesseract: ", r.error()));
    }
  }
  return std::string("tessdata");
}

// Cópia byte a byte (destino criado ou truncado com 0666 antes da máscara).
std::expected<void, Erro> copiarPara(const fs::path& origem, const fs::path& destino) {
  return plataforma::CopiarFicheiro(origem, destino);
}

// Reconhecimentos das páginas de uma ficha, cada um numa thread que espera a
// sua vez na agenda do processo. As páginas são lançadas à medida que ficam
// desenhadas; os resultados ficam pela ordem de lançamento (a das páginas).
class Reconhecimentos {
 public:
  Reconhecimentos(ProgramasOCR programas, const OpcoesFerramentas& opcoes)
      : programas_(std::move(programas)),
        opcoes_(opcoes),
        cliente_(AgendaOCR::Global().NovoCliente()) {}
  ~Reconhecimentos() {
    Cancelar();
    Juntar();
  }

  void Lancar(int numero, const fs::path& imagem) {
    LeituraPagina& leitura = leituras_.emplace_back();
    leitura.numero = numero;
    threads_.emplace_back([this, &leitura, imagem] { Reconhecer(leitura, imagem); });
  }

  // As páginas que ainda não tiveram vez deixam de correr.
  void Cancelar() { cancelado_ = true; }

  // Espera por todas as páginas lançadas e devolve-as pela ordem de lançamento.
  const std::deque<LeituraPagina>& Juntar() {
    for (std::thread& t : threads_) {
      if (t.joinable()) {
        t.join();
      }
    }
    return leituras_;
  }

 private:
  void Reconhecer(LeituraPagina& leitura, const fs::path& imagem) {
    AgendaOCR::Vez vez = AgendaOCR::Global().Esperar(cliente_);
    if (cancelado_) {
      leitura.falha = "cancelada";
      return;
    }
    // Uma thread por página: com várias páginas e análises em paralelo em poucos
    // núcleos, as threads OpenMP do tesseract só competiriam entre si. O prazo
    // conta daqui, do arranque do reconhecimento, não do tempo na fila.
    leitura =
        LerPagina(leitura.numero, imagem, programas_, opcoes_.prazo_ocr, {"OMP_THREAD_LIMIT=1"});
  }

  const ProgramasOCR programas_;
  const OpcoesFerramentas opcoes_;
  const std::uint64_t cliente_;
  std::atomic<bool> cancelado_{false};
  std::deque<LeituraPagina> leituras_;
  std::deque<std::thread> threads_;
};

std::string AvisoPaginaPerdida(const LeituraPagina& p) {
  return "Página " + InteiroPT(p.numero) + " não lida por OCR: " + p.falha;
}

struct Desenho {
  std::expected<plataforma::ResultadoProcesso, Erro> corrida;
  std::size_t lancadas = 0;  // páginas já entregues ao reconhecimento
};

// Desenha as páginas em PGM na pasta e lança o reconhecimento de cada uma logo
// que fica inteira: quando a seguinte já existe (o pdftoppm escreve uma de
// cada vez, por ordem). A última espera pelo fim do desenho.
Desenho DesenharPaginas(const std::string& pdftoppm, const fs::path& entrada, const fs::path& pasta,
                        const OpcoesFerramentas& opcoes, Reconhecimentos& paginas) {
  // PGM sem compressão (o PNG custava mais a codificar do que a desenhar) e
  // páginas cortadas um píxel além de kLadoMaximoOCR: um PDF minúsculo com
  // páginas enormes não custa mais do que uma página grande, e o píxel a mais
  // separa a página cortada da que mede exatamente o lado máximo (duas folhas
  // Letter lado a lado), que fica inteira.
  const std::string lado = std::to_string(kLadoMaximoOCR + 1);
  const std::string prefixo = TextoDoCaminho(pasta / "pag");
  Desenho d;
  std::atomic<bool> desenhado{false};
  std::thread desenho([&] {
    d.corrida = plataforma::Executar(
        {pdftoppm, "-r", "300", "-gray", "-W", lado, "-H", lado, "-f", "1", "-l",
         std::to_string(kPaginasOCR), ArgumentoCaminho(entrada), prefixo},
        {.prazo = opcoes.prazo_conversao});
    desenhado = true;
  });
  while (!desenhado) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::vector<std::string> nomes = ListarImagens(pasta);
    for (; d.lancadas + 1 < nomes.size() && d.lancadas < kPaginasOCR; ++d.lancadas) {
      paginas.Lancar(NumeroPagina(nomes[d.lancadas], static_cast<int>(d.lancadas) + 1),
                     pasta / nomes[d.lancadas]);
    }
  }
  desenho.join();
  return d;
}

// O erro de um desenho que falhou, ou nada.
std::optional<Erro> ErroDoDesenho(const std::expected<plataforma::ResultadoProcesso, Erro>& r) {
  if (!r) {
    return Erro::Sistema("a conversão das páginas em imagem não arrancou (" + r.error().mensagem +
                         ")");
  }
  if (r->excedeu_prazo) {
    return Erro::Sistema("conversão em imagem excedeu 120 s");
  }
  if (r->codigo != 0) {
    RegistarErrosDoPrograma("pdftoppm", *r);
    return Erro::Sistema("a conversão das páginas em imagem falhou (o pdftoppm " +
                         DescreverFim(*r) + ")");
  }
  return std::nullopt;
}

// O texto das páginas lidas pela ordem das páginas, com os avisos das perdidas
// e das cortadas. Erro quando nenhuma foi lida.
std::expected<TextoOCR, Erro> JuntarPaginas(const std::vector<std::string>& imagens,
                                            const std::deque<LeituraPagina>& leituras,
                                            const fs::path& pasta) {
  TextoOCR resultado;
  if (imagens.size() == static_cast<std::size_t>(kPaginasOCR)) {
    resultado.nota = "OCR limitado às primeiras " + InteiroPT(kPaginasOCR) + " páginas";
  }
  std::size_t lidas = 0;
  for (std::size_t i = 0; i < leituras.size(); ++i) {
    const LeituraPagina& p = leituras[i];
    auto [largura, altura] = DimensoesPGM(pasta / imagens[i]);
    if (largura > kLadoMaximoOCR || altura > kLadoMaximoOCR) {
      resultado.avisos.push_back("Página " + InteiroPT(p.numero) + " maior do que " +
                                 InteiroPT(kLadoMaximoOCR) +
                                 " píxeis a 300 ppp: OCR leu só a parte de cima à esquerda.");
    }
    // Cada página acaba em "\f", como no pdftotext, também a que não se
    // leu: a página de um valor conta-se pelos "\f" que o antecedem.
    if (!p.lida) {
      resultado.paginas_perdidas = true;
      resultado.avisos.push_back(AvisoPaginaPerdida(p));
      resultado.texto += '\f';
      continue;
    }
    ++lidas;
    resultado.texto += p.texto;
    if (!resultado.texto.ends_with('\f')) {
      resultado.texto += '\f';
    }
  }
  if (lidas == 0) {
    return std::unexpected(
        Erro::Sistema("nenhuma das " + InteiroPT(static_cast<long long>(leituras.size())) +
                      " páginas foi lida (página " + InteiroPT(leituras[0].numero) + ": " +
                      leituras[0].falha + ")"));
  }
  return resultado;
}

}  // namespace

std::expected<std::string, Erro> PdftotextPath() { return ProgramasDaLeitura().pdftotext; }

std::expected<TextoOCR, Erro> ocrPDF(const fs::path& caminho, const OpcoesFerramentas& opcoes) {
  auto pdftoppm = pdftoppmPath();
  if (!pdftoppm) {
    return std::unexpected(Erro::Sistema("pdftoppm não encontrado (OCR indisponível)"));
  }
  auto tesseract = tesseractPath();
  if (!tesseract) {
    return std::unexpected(Erro::Sistema("tesseract não instalado (OCR indisponível)"));
  }
  auto criada = plataforma::CriarPastaTemporaria("kaldro-ocr-");
  if (!criada) {
    return std::unexpected(criada.error());
  }
  PastaTemporaria pasta(*criada);

  fs::path entrada = pasta.caminho() / "doc.pdf";
  if (!copiarPara(caminho, entrada)) {
    // Sem cópia, o renderizador lê o próprio ficheiro: a cópia só evita
    // caminhos com caracteres que o programa externo leia mal.
    entrada = caminho;
  }
  // O texto e as palavras com a confiança de cada uma (que mostra uma página
  // lida de pernas para o ar) numa só saída; a orientação pelos dados do OSD
  // à resolução do desenho.
  ProgramasOCR programas{{*tesseract, "-", "-l", "por+eng", "--psm", "4"},
                         {*tesseract, "-", "-l", "osd", "--psm", "0", "--dpi", "300"}};
  if (std::string dados = tessdataDir(); !dados.empty()) {
    auto legiveis = DadosParaOTesseract(Caminho(dados), pasta.caminho());
    if (!legiveis) {
      return std::unexpected(legiveis.error());
    }
    for (auto* argv : {&programas.reconhecer, &programas.orientar}) {
      argv->push_back("--tessdata-dir");
      argv->push_back(*legiveis);
    }
  }
  for (const char* opcao : {"tessedit_create_txt=1", "tessedit_create_tsv=1"}) {
    programas.reconhecer.push_back("-c");
    programas.reconhecer.push_back(opcao);
  }
  // Reconhecimentos declarados antes do desenho: em qualquer saída, as threads
  // terminam antes de a pasta temporária ser apagada.
  Reconhecimentos paginas(std::move(programas), opcoes);
  const Desenho desenho = DesenharPaginas(*pdftoppm, entrada, pasta.caminho(), opcoes, paginas);
  if (std::optional<Erro> erro = ErroDoDesenho(desenho.corrida)) {
    paginas.Cancelar();
    return std::unexpected(*erro);
  }
  std::vector<std::string> imagens = ListarImagens(pasta.caminho());
  if (imagens.size() > kPaginasOCR) {
    imagens.resize(kPaginasOCR);
  }
  if (imagens.empty()) {
    return std::unexpected(Erro::Sistema("pdftoppm não gerou imagens"));
  }
  for (std::size_t i = desenho.lancadas; i < imagens.size(); ++i) {
    paginas.Lancar(NumeroPagina(imagens[i], static_cast<int>(i) + 1), pasta.caminho() / imagens[i]);
  }
  return JuntarPaginas(imagens, paginas.Juntar(), pasta.caminho());
}

namespace {

// Razão em português das falhas habituais do pdftotext, reconhecidas pelo texto
// que ele escreve nos erros; vazio quando não é nenhuma delas.
std::string_view RazaoFalhaPdftotext(std::string_view erros) {
  if (Contem(erros, "Incorrect password")) {
    return "PDF protegido por palavra-passe: peça ao fornecedor uma cópia sem proteção";
  }
  if (Contem(erros, "Document stream is empty")) {
    return "Ficheiro vazio — não tem conteúdo para ler";
  }
  if (Contem(erros, "May not be a PDF file")) {
    return "O ficheiro não é um PDF";
  }
  // O pdftotext não abriu o ficheiro: não existe (apagado entretanto) ou não se pode ler.
  if (Contem(erros, "Couldn't open file")) {
    return "O ficheiro não abriu — não existe ou não há permissão para o ler";
  }
  if (Contem(erros, "Syntax Error") || Contem(erros, "Couldn't read xref") ||
      Contem(erros, "Couldn't find trailer")) {
    return "PDF danificado — a estrutura do documento não pôde ser lida";
  }
  return {};
}

// A razão de uma falha do pdftotext, só em português: o texto do programa
// fica no registo do serviço.
Erro ErroPdftotext(const fs::path& caminho, const plataforma::ResultadoProcesso& corrida) {
  RegistarErrosDoPrograma("pdftotext \"" + TextoDoCaminho(caminho.filename()) + "\"", corrida);
  if (std::string_view razao = RazaoFalhaPdftotext(corrida.erros); !razao.empty()) {
    return Erro::Sistema(std::string(razao));
  }
  return Erro::Sistema("Não foi possível ler o PDF (o pdftotext " + DescreverFim(corrida) +
                       ") — o ficheiro pode estar danificado ou protegido");
}

}  // namespace

std::expected<TextoPDF, Erro> ExtrairTextoOCR(const fs::path& caminho,
                                              const OpcoesFerramentas& opcoes) {
  auto pdftotext = PdftotextPath();
  if (!pdftotext) {
    return std::unexpected(pdftotext.error());
  }
  // Um FIFO ou um dispositivo com nome .pdf prenderia o pdftotext (e o pedido)
  // para sempre. Um caminho que não existe segue: o pdftotext diz porquê.
  std::error_code ec;
  const fs::file_status estado = fs::status(caminho, ec);
  if (!ec && fs::exists(estado) && !fs::is_regular_file(estado)) {
    return std::unexpected(Erro::Sistema("\"" + TextoDoCaminho(caminho.filename()) +
                                         "\" não é um ficheiro normal — só se leem ficheiros PDF"));
  }
  auto corrida =
      plataforma::Executar({*pdftotext, "-tsv", "-enc", "UTF-8", ArgumentoCaminho(caminho), "-"},
                           {.prazo = opcoes.prazo_texto});
  if (!corrida) {
    return std::unexpected(Erro::Sistema("Não foi possível ler o PDF: o pdftotext não arrancou (" +
                                         std::string(Aparar(corrida.error().mensagem)) + ")"));
  }
  if (corrida->excedeu_prazo) {
    return std::unexpected(
        Erro::Sistema("pdftotext excedeu 120 s — PDF danificado ou demasiado complexo?"));
  }
  if (corrida->codigo != 0) {
    return std::unexpected(ErroPdftotext(caminho, *corrida));
  }
  TextoPDF r;
  int paginas = 0;
  // Quase sempre o UTF-8 do pdftotext é válido: só se copia para o corrigir.
  std::string corrigido;
  std::string_view tsv = corrida->saida;
  if (!EhUTF8Valido(tsv)) {
    corrigido = CorrigirUTF8(tsv);
    tsv = corrigido;
  }
  const std::vector<Palavra> palavras = LerPalavrasTSV(tsv, &paginas);
  r.texto = DisporTexto(palavras, paginas);
  if (Aparar(r.texto).size() >= kMinimoCamadaTexto) {
    return r;
  }
  r.ocr_tentado = true;
  auto ocr = ocrPDF(caminho, opcoes);
  if (!ocr) {
    r.nota = "OCR falhou: " + ocr.error().mensagem;
    r.falha_passageira = true;
    return r;
  }
  r.avisos_ocr = std::move(ocr->avisos);
  r.falha_passageira = ocr->paginas_perdidas;
  if (Aparar(ocr->texto).size() >= kMinimoTextoOCR) {
    return TextoPDF{.texto = std::move(ocr->texto),
                    .de_ocr = true,
                    .nota = std::move(ocr->nota),
                    .falha_passageira = ocr->paginas_perdidas,
                    .ocr_tentado = true,
                    .avisos_ocr = std::move(r.avisos_ocr)};
  }
  r.nota = "OCR sem texto utilizável";
  return r;
}

namespace {

// "caminho tamanho data" do ficheiro, ou só o texto quando não se vê (um nome
// sem pasta em KALDRO_PDFTOTEXT, um programa que não existe).
std::string MarcaDoFicheiro(const std::string& caminho) {
  const std::optional<plataforma::TamanhoEData> marca =
      plataforma::TamanhoEDataDe(Caminho(caminho));
  if (!marca) {
    return caminho;
  }
  return caminho + " " + std::to_string(marca->tamanho) + " " + std::to_string(marca->modificado);
}

// A saída de um programa a dizer de si (versão, dados), memorizada pela marca
// do ficheiro: nenhuma leitura espera por ela mais de uma vez. Um programa que
// não arranca, falha ou não responde em 10 s dá o texto vazio.
std::string PerguntarAoPrograma(const std::string& programa, const std::string& marca,
                                const std::string& opcao) {
  static std::mutex mutex;
  static std::map<std::string, std::string> respostas;
  const std::string chave = marca + " " + opcao;
  {
    std::lock_guard<std::mutex> trinco(mutex);
    if (auto it = respostas.find(chave); it != respostas.end()) {
      return it->second;
    }
  }
  auto corrida = plataforma::Executar({programa, opcao}, {.prazo = std::chrono::seconds(10)});
  std::string resposta;
  if (corrida && !corrida->excedeu_prazo) {
    resposta = corrida->saida + corrida->erros;
  }
  std::lock_guard<std::mutex> trinco(mutex);
  respostas.insert_or_assign(chave, resposta);
  return resposta;
}

// A pasta dos dados que o tesseract usa sem --tessdata-dir, da primeira linha
// de «--list-langs»: List of available languages in "/usr/share/…/tessdata/" (3):
std::string PastaDosDadosDoTesseract(const std::string& tesseract, const std::string& marca) {
  const std::string lista = PerguntarAoPrograma(tesseract, marca, "--list-langs");
  const std::size_t abre = lista.find('"');
  const std::size_t fecha = abre == std::string::npos ? abre : lista.find('"', abre + 1);
  if (fecha == std::string::npos) {
    return {};
  }
  return lista.substr(abre + 1, fecha - abre - 1);
}

}  // namespace

std::string IdentidadeDasFerramentas() {
  const Programas programas = ProgramasDaLeitura();
  std::string r;
  if (const auto& pdftotext = programas.pdftotext) {
    const std::string marca = MarcaDoFicheiro(*pdftotext);
    r += "pdftotext " + marca + "\n" + PerguntarAoPrograma(*pdftotext, marca, "-v");
  }
  if (const auto& pdftoppm = programas.pdftoppm) {
    r += "pdftoppm " + MarcaDoFicheiro(*pdftoppm) + "\n";
  }
  if (const auto& tesseract = programas.tesseract) {
    const std::string marca = MarcaDoFicheiro(*tesseract);
    r += "tesseract " + marca + "\n" + PerguntarAoPrograma(*tesseract, marca, "--version");
    std::string dados = programas.dados;
    if (dados.empty()) {
      dados = PastaDosDadosDoTesseract(*tesseract, marca);
    }
    for (const char* lingua : {"por.traineddata", "eng.traineddata", "osd.traineddata"}) {
      r += "dados " + MarcaDoFicheiro(TextoDoCaminho(Caminho(dados) / lingua)) + "\n";
    }
  }
  return r;
}

}  // namespace kaldro::fds
