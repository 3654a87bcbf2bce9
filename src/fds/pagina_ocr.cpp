#include "fds/pagina_ocr.h"

#include <algorithm>
#include <charconv>
#include <expected>

#include "base/caminho.h"
#include "comum/texto.h"
#include "fds/disposicao.h"
#include "fds/fim_programa.h"
#include "fds/imagem_pgm.h"
#include "fds/inclinacao.h"
#include "fds/ocr.h"
#include "fds/recorte.h"
#include "fds/separadores.h"
#include "plataforma/ficheiros.h"
#include "plataforma/processo.h"

namespace kaldro::fds {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kCabecalhoTSV = "level\tpage_num\t";

std::optional<double> LerDecimal(std::string_view s) {
  s = Aparar(s);
  double v = 0;
  auto [fim, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || fim != s.data() + s.size()) {
    return std::nullopt;
  }
  return v;
}

// O valor de "Nome: valor" na linha da saída que começa por `nome`.
std::optional<double> ValorOSD(std::string_view saida, std::string_view nome) {
  for (std::string_view linha : DividirLinhas(saida)) {
    if (linha.starts_with(nome) && linha.substr(nome.size()).starts_with(':')) {
      return LerDecimal(linha.substr(nome.size() + 1));
    }
  }
  return std::nullopt;
}

std::size_t ContarTabs(std::string_view linha) {
  return static_cast<std::size_t>(std::count(linha.begin(), linha.end(), '\t'));
}

}  // namespace

SaidaReconhecimento SepararTSV(std::string_view saida) {
  std::size_t inicio = saida.starts_with(kCabecalhoTSV) ? 0 : std::string_view::npos;
  if (inicio != 0) {
    std::size_t p = saida.find(std::string("\n") + std::string(kCabecalhoTSV));
    inicio = p == std::string_view::npos ? p : p + 1;
  }
  if (inicio == std::string_view::npos) {
    return {std::string(saida), {}};
  }
  // O cabeçalho e as linhas de 12 campos que o seguem; o texto nunca tem tabs.
  std::size_t fim = inicio;
  while (fim < saida.size()) {
    std::size_t nl = saida.find('\n', fim);
    std::size_t proxima = nl == std::string_view::npos ? saida.size() : nl + 1;
    if (ContarTabs(saida.substr(fim, proxima - fim)) != 11) {
      break;
    }
    fim = proxima;
  }
  SaidaReconhecimento r;
  r.texto = std::string(saida.substr(0, inicio)) + std::string(saida.substr(fim));
  r.tsv = std::string(saida.substr(inicio, fim - inicio));
  return r;
}

ConfiancaLeitura MedirConfianca(std::string_view tsv) {
  constexpr double kConfiancaSegura = 60;
  ConfiancaLeitura c;
  for (std::string_view linha : DividirLinhas(tsv)) {
    if (!linha.starts_with("5\t") || ContarTabs(linha) != 11) {
      continue;
    }
    // Campos: level page block par line word left top width height conf text.
    std::size_t antes_texto = linha.rfind('\t');
    std::size_t antes_conf = linha.rfind('\t', antes_texto - 1);
    std::optional<double> conf =
        LerDecimal(linha.substr(antes_conf + 1, antes_texto - antes_conf - 1));
    std::string_view texto = Aparar(linha.substr(antes_texto + 1));
    if (!conf || *conf < 0 || texto.empty()) {
      continue;
    }
    ++c.palavras;
    if (*conf >= kConfiancaSegura) {
      ++c.seguras;
      c.letras_seguras += texto.size();
    }
  }
  return c;
}

bool LeituraDuvidosa(const ConfiancaLeitura& confianca, double fracao_tinta) {
  // Uma página direita, mesmo mal digitalizada, dá quase só palavras seguras;
  // de pernas para o ar, menos de metade. Uma página com tinta (1 % dos píxeis
  // é pouco mais do que meia dúzia de linhas) em que quase nada se leu também
  // pode estar de lado.
  constexpr int kPoucasPalavras = 5;
  constexpr double kTintaDeTexto = 0.01;
  if (confianca.palavras >= kPoucasPalavras) {
    return confianca.seguras * 10 < confianca.palavras * 6;
  }
  return fracao_tinta >= kTintaDeTexto;
}

std::optional<int> RotacaoDoOSD(std::string_view saida) {
  // A confiança de uma página de texto legível fica entre 5 e 20; abaixo de 2
  // o tesseract não viu letras que cheguem. A rotação decidida é sempre
  // confirmada: pelas linhas verticais da tinta ou por uma leitura melhor.
  constexpr double kConfiancaMinima = 2;
  std::optional<double> rodar = ValorOSD(saida, "Rotate");
  std::optional<double> confianca = ValorOSD(saida, "Orientation confidence");
  if (!rodar || !confianca || *confianca < kConfiancaMinima) {
    return std::nullopt;
  }
  const int graus = static_cast<int>(*rodar);
  if (graus != *rodar || (graus != 0 && graus != 90 && graus != 180 && graus != 270)) {
    return std::nullopt;
  }
  return graus;
}

namespace {

using Relogio = std::chrono::steady_clock;

// Uma imagem a ler: o ficheiro que o tesseract recebe e a imagem em memória
// para a rodar outra vez. As derivadas chamam-se `nome` + ".pgm".
struct Parte {
  fs::path caminho;
  std::string nome;
  ImagemCinzenta imagem;
  int rotacao = 0;             // graus já rodados desde o desenho
  bool orientada = false;      // o OSD já foi perguntado
  bool virada_no_fim = false;  // a leitura que ficou é a de pernas para o ar
};

struct Leitura {
  SaidaReconhecimento saida;
  ConfiancaLeitura confianca;
};

// As corridas do tesseract de uma página, todas dentro do prazo da página.
class Leitor {
 public:
  Leitor(const fs::path& imagem, const ProgramasOCR& programas, std::chrono::milliseconds prazo,
         const std::vector<std::string>& ambiente)
      : pasta_(imagem.parent_path()),
        programas_(programas),
        fim_(Relogio::now() + prazo),
        ambiente_(ambiente) {}

  // O reconhecimento de uma imagem, ou a falha ("prazo excedido", "o tesseract
  // terminou com o código 1"); o que o tesseract escreveu nos erros fica no registo.
  std::expected<Leitura, Erro> Reconhecer(const fs::path& imagem) {
    auto corrida = Correr(programas_.reconhecer, imagem);
    if (!corrida) {
      return std::unexpected(
          Erro::Sistema("o tesseract não arrancou (" + corrida.error().mensagem + ")"));
    }
    if (corrida->excedeu_prazo) {
      return std::unexpected(Erro::Sistema("prazo excedido"));
    }
    if (corrida->codigo != 0) {
      RegistarErrosDoPrograma("tesseract " + TextoDoCaminho(imagem.filename()), *corrida);
      return std::unexpected(Erro::Sistema("o tesseract " + DescreverFim(*corrida)));
    }
    Leitura l;
    l.saida = SepararTSV(corrida->saida);
    l.confianca = MedirConfianca(l.saida.tsv);
    return l;
  }

  // A rotação que o OSD decide para a imagem, ou nada (falha, prazo, dúvida).
  std::optional<int> Orientar(Parte& parte) {
    parte.orientada = true;
    if (programas_.orientar.empty()) {
      return std::nullopt;
    }
    auto corrida = Correr(programas_.orientar, parte.caminho);
    if (!corrida || corrida->excedeu_prazo || corrida->codigo != 0) {
      return std::nullopt;
    }
    return RotacaoDoOSD(corrida->saida);
  }

  // A parte rodada `graus`, escrita ao lado da imagem; nada se não puder.
  std::optional<Parte> Rodada(const Parte& parte, int graus) {
    Parte rodada{.nome = parte.nome + "-r" + std::to_string(graus),
                 .imagem = Rodar(parte.imagem, graus),
                 .rotacao = (parte.rotacao + graus) % 360,
                 .orientada = parte.orientada};
    if (!Escrever(rodada)) {
      return std::nullopt;
    }
    return rodada;
  }

  // As colunas [inicio, fim) da parte, escritas ao lado da imagem.
  std::optional<Parte> Colunas(const Parte& parte, int inicio, int fim, std::string_view sufixo) {
    Parte metade{.nome = parte.nome + std::string(sufixo),
                 .imagem = RecortarColunas(parte.imagem, inicio, fim),
                 .rotacao = parte.rotacao,
                 .orientada = parte.orientada};
    if (!Escrever(metade)) {
      return std::nullopt;
    }
    return metade;
  }

  bool TemTempo() const { return Relogio::now() < fim_; }

 private:
  std::expected<plataforma::ResultadoProcesso, Erro> Correr(std::vector<std::string> argv,
                                                            const fs::path& imagem) {
    // Corrido na pasta das imagens, com a imagem pelo nome: o tesseract do
    // Windows lê a linha de comandos na página de código ANSI, e uma pasta
    // temporária sob "C:\Users\Łukasz" não lhe chegaria inteira (os dados da
    // língua vão na forma que ele abre a partir daqui: ocr.cpp).
    const bool ao_lado = imagem.parent_path() == pasta_;
    argv.insert(argv.begin() + 1, TextoDoCaminho(ao_lado ? imagem.filename() : imagem));
    const auto resta =
        std::max(std::chrono::milliseconds(1),
                 std::chrono::duration_cast<std::chrono::milliseconds>(fim_ - Relogio::now()));
    return plataforma::Executar(argv, {.prazo = resta,
                                       .pasta_trabalho = ao_lado ? Caminho(pasta_) : Caminho(),
                                       .ambiente = ambiente_});
  }

  bool Escrever(Parte& parte) {
    parte.caminho = pasta_ / (parte.nome + ".pgm");
    return plataforma::EscreverFicheiroAtomico(parte.caminho, EscreverPGM(parte.imagem))
        .has_value();
  }

  const fs::path pasta_;
  const ProgramasOCR& programas_;
  const Relogio::time_point fim_;
  const std::vector<std::string>& ambiente_;
};

// A leitura de uma parte. Duvidosa, tenta-se a orientação que falta saber: a do
// OSD se ainda não foi perguntado, ou o lado oposto de uma página já rodada de
// lado (o OSD confunde às vezes os 90 com os 270 graus); fica a leitura com mais
// letras seguras.
std::expected<Leitura, Erro> LerParte(Leitor& leitor, Parte& parte, double fracao_tinta) {
  auto primeira = leitor.Reconhecer(parte.caminho);
  if (!primeira || primeira->saida.tsv.empty() || parte.imagem.pixeis.empty() ||
      !LeituraDuvidosa(primeira->confianca, fracao_tinta)) {
    return primeira;
  }
  std::optional<int> outra;
  if (!parte.orientada) {
    outra = leitor.Orientar(parte);
  } else if (parte.rotacao % 180 != 0) {
    outra = 180;
  }
  if (!outra || *outra == 0 || !leitor.TemTempo()) {
    return primeira;
  }
  std::optional<Parte> virada = leitor.Rodada(parte, *outra);
  if (!virada) {
    return primeira;
  }
  auto segunda = leitor.Reconhecer(virada->caminho);
  if (!segunda || segunda->confianca.letras_seguras <= primeira->confianca.letras_seguras) {
    return primeira;
  }
  parte.virada_no_fim = *outra == 180;
  return segunda;
}

}  // namespace

namespace {

// A página desenhada posta direita e, se for uma folha de duas páginas, partida.
std::vector<Parte> PrepararPartes(Leitor& leitor, Parte inteira, const Tinta& tinta) {
  if (TemLinhasVerticais(tinta)) {
    if (std::optional<int> graus = leitor.Orientar(inteira); graus && *graus != 0) {
      if (std::optional<Parte> rodada = leitor.Rodada(inteira, *graus)) {
        inteira = std::move(*rodada);
      }
    }
  }
  std::vector<Parte> partes;
  if (std::optional<int> corte = ColunaDaMedianiz(inteira.imagem)) {
    std::optional<Parte> esquerda = leitor.Colunas(inteira, 0, *corte, "-1");
    std::optional<Parte> direita = leitor.Colunas(inteira, *corte, inteira.imagem.largura, "-2");
    if (esquerda && direita) {
      partes.push_back(std::move(*esquerda));
      partes.push_back(std::move(*direita));
      return partes;
    }
  }
  partes.push_back(std::move(inteira));
  return partes;
}

// O texto de uma parte lida: as palavras do "tsv", postas direitas se a folha
// entrou torta, dispostas em linhas e colunas como as da camada de texto (os
// intervalos entre as colunas de uma tabela ficam), com os dois pontos da
// coluna dos rótulos repostos; sem palavras, o texto que o tesseract escreveu.
std::string TextoDaLeitura(SaidaReconhecimento saida) {
  const std::vector<Palavra> palavras = EndireitarPalavras(LerPalavrasTSV(saida.tsv));
  if (palavras.empty()) {
    return std::move(saida.texto);
  }
  std::string texto = ReporDoisPontos(DisporTexto(palavras));
  // O fim de página é de quem junta as páginas.
  while (!texto.empty() && texto.back() == '\f') {
    texto.pop_back();
  }
  return texto;
}

}  // namespace

LeituraPagina LerPagina(int numero, const fs::path& imagem, const ProgramasOCR& programas,
                        std::chrono::milliseconds prazo, const std::vector<std::string>& ambiente) {
  LeituraPagina pagina;
  pagina.numero = numero;
  Leitor leitor(imagem, programas, prazo, ambiente);
  Parte inteira{.caminho = imagem, .nome = "ocr-" + std::to_string(numero)};
  auto bytes = plataforma::LerFicheiro(imagem);
  std::optional<ImagemCinzenta> desenhada = bytes ? LerPGM(*bytes) : std::nullopt;
  double fracao_tinta = 0;
  std::vector<Parte> partes;
  if (!desenhada) {
    // Uma imagem que não se lê como PGM vai ao tesseract como está: ele diz o que tem.
    partes.push_back(std::move(inteira));
  } else {
    inteira.imagem = std::move(*desenhada);
    const Tinta tinta = MedirTinta(inteira.imagem);
    fracao_tinta = tinta.fracao;
    partes = PrepararPartes(leitor, std::move(inteira), tinta);
  }
  std::vector<std::string> textos;
  for (Parte& parte : partes) {
    auto leitura = LerParte(leitor, parte, fracao_tinta);
    if (!leitura) {
      pagina.falha = leitura.error().mensagem;
      return pagina;
    }
    textos.push_back(TextoDaLeitura(std::move(leitura->saida)));
  }
  // Uma folha de duas páginas de pernas para o ar tem a primeira à direita.
  if (partes.size() == 2 && partes[0].virada_no_fim && partes[1].virada_no_fim) {
    std::reverse(textos.begin(), textos.end());
  }
  pagina.lida = true;
  for (const std::string& t : textos) {
    pagina.texto += t;
  }
  return pagina;
}

}  // namespace kaldro::fds
