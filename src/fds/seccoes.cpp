#include "fds/seccoes.h"

#include <algorithm>
#include <string>
#include <vector>

#include <re2/re2.h>

#include "fds/normalizar.h"
#include "fds/recorte.h"
#include "fds/vocabulario.h"

namespace kaldro::fds {

namespace {

// Alternativa do padrão com as palavras que antecedem o número de uma secção.
std::string AlternativaPalavrasDeSeccao() {
  std::string r;
  for (std::string_view palavra : PalavrasDeSeccao()) {
    r += (r.empty() ? "" : "|") + RE2::QuoteMeta(re2::StringPiece(palavra.data(), palavra.size()));
  }
  return r;
}

// Uma linha que pode abrir uma secção: `linha` é a do número, `fim` a última
// linha que o cabeçalho ocupa (a do título, quando este vem na linha seguinte).
struct Candidato {
  std::size_t linha = 0;
  std::size_t fim = 0;
  int numero = 0;
  bool de_indice = false;  // tem pontos de guia ou termina num número de página
};

// Cabeçalho com número e título na mesma linha. O título não pode começar por
// algarismo: "1.1 Identificador" é uma subsecção, não a secção 1.
const RE2& PadraoCabecalho() {
  static const RE2 kCabecalho(R"((?i)^\s*(?:)" + AlternativaPalavrasDeSeccao() +
                              R"()?\s*(\d{1,2})(?:\s*[.:)\-–—‐‑‒−]\s*|\s+)([^\d\s].*)$)");
  return kCabecalho;
}

// "SECÇÃO 2" (ou "Secção 1 -", "SECTION 1:") sozinho na sua barra, com o
// título na linha seguinte. Só com a palavra: um número solto numa linha é
// quase sempre um número de página.
const RE2& PadraoSoNumero() {
  static const RE2 kSoNumero(R"((?i)^\s*(?:)" + AlternativaPalavrasDeSeccao() +
                             R"()\s*(\d{1,2})\s*[.:)\-–—‐‑‒−]?\s*$)");
  return kSoNumero;
}

// Verdadeiro quando o título normalizado contém uma palavra-chave da secção.
bool correspondeTitulo(int seccao, std::string_view titulo_normalizado) {
  for (const Termo& palavra : PalavrasTituloSeccao(seccao)) {
    if (titulo_normalizado.find(palavra.texto) != std::string_view::npos) {
      return true;
    }
  }
  return false;
}

// Linha de um índice: pontos de guia, ou o título seguido de um número de página
// separado por um intervalo de coluna.
bool PareceLinhaDeIndice(std::string_view titulo) {
  static const RE2 kIndice(R"((?:\.{4,}|…|(?:\. ){3,}|\s{2,}|\t)\s*\d{1,3}\s*$|\.{4,}|…{2,})");
  return RE2::PartialMatch(titulo, kIndice);
}

// Os dois primeiros bytes de cada palavra de secção, em minúsculas ASCII.
std::vector<std::string> ComecosDeSeccao() {
  std::vector<std::string> r;
  for (std::string_view palavra : PalavrasDeSeccao()) {
    std::string comeco(palavra.substr(0, 2));
    for (char& c : comeco) {
      c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    }
    if (std::find(r.begin(), r.end(), comeco) == r.end()) {
      r.push_back(std::move(comeco));
    }
  }
  return r;
}

// Verdadeiro quando `resto` pode começar por uma palavra de secção na
// comparação sem caixa dos padrões: os dois primeiros bytes são os de uma
// delas em minúsculas, ou um deles está fora do ASCII (uma letra que a
// comparação sem caixa iguala, como o «ſ» ao «s»).
bool PodeComecarPorPalavraDeSeccao(std::string_view resto) {
  static const std::vector<std::string> kComecos = ComecosDeSeccao();
  for (const std::string& comeco : kComecos) {
    bool igual = resto.size() >= comeco.size();
    for (std::size_t k = 0; igual && k < comeco.size(); ++k) {
      const unsigned char b = static_cast<unsigned char>(resto[k]);
      const char minuscula = (b >= 'A' && b <= 'Z') ? static_cast<char>(b + 32) : resto[k];
      igual = b >= 0x80 || static_cast<unsigned char>(comeco[k]) >= 0x80 || minuscula == comeco[k];
    }
    if (igual) {
      return true;
    }
  }
  return false;
}

bool Algarismo(char c) { return c >= '0' && c <= '9'; }

// Verdadeiro quando a linha pode abrir uma secção: tem um algarismo e, depois
// dos espaços do início (os do \s dos padrões), pode começar por uma palavra de
// secção, ou começa por um ou dois algarismos seguidos de um espaço ou de um
// separador ("2.", "3:", "4 -"; não "0,87" nem "1907/2006"), onde um byte fora
// do ASCII pode ser um travessão e fica para os padrões. Poupa-os em quase
// todas as linhas da ficha.
bool PodeSerCabecalho(std::string_view linha) {
  const std::size_t inicio = linha.find_first_not_of(" \t\n\f\r");
  if (inicio == std::string_view::npos) {
    return false;
  }
  if (Algarismo(linha[inicio])) {
    std::size_t fim = inicio;
    while (fim < linha.size() && Algarismo(linha[fim])) {
      ++fim;
    }
    if (fim - inicio > 2 || fim == linha.size()) {
      return false;
    }
    const unsigned char depois = static_cast<unsigned char>(linha[fim]);
    return depois >= 0x80 || std::string_view(" \t\n\f\r.:)-").find(static_cast<char>(depois)) !=
                                 std::string_view::npos;
  }
  return PodeComecarPorPalavraDeSeccao(linha.substr(inicio)) &&
         std::any_of(linha.begin(), linha.end(), Algarismo);
}

std::vector<Candidato> ProcurarCandidatos(const std::vector<std::string_view>& linhas) {
  std::vector<Candidato> candidatos;
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    std::string_view linha = linhas[i];
    if (!PodeSerCabecalho(linha)) {
      continue;
    }
    int numero = 0;
    re2::StringPiece titulo;
    if (RE2::FullMatch(linha, PadraoCabecalho(), &numero, &titulo)) {
      std::string_view t(titulo.data(), titulo.size());
      if (correspondeTitulo(numero, Normalizar(t))) {
        candidatos.push_back({i, i, numero, PareceLinhaDeIndice(t)});
        continue;
      }
    }
    if (!RE2::FullMatch(linha, PadraoSoNumero(), &numero)) {
      continue;
    }
    for (std::size_t j = i + 1; j < linhas.size() && j <= i + 2; ++j) {
      if (linhas[j].find_first_not_of(" \t\r\f") == std::string_view::npos) {
        continue;
      }
      if (correspondeTitulo(numero, Normalizar(linhas[j]))) {
        candidatos.push_back({i, j, numero, PareceLinhaDeIndice(linhas[j])});
      }
      break;
    }
  }
  return candidatos;
}

bool ReapareceDepois(const std::vector<Candidato>& candidatos, std::size_t depois_de, int numero,
                     std::size_t linha) {
  for (std::size_t k = depois_de; k < candidatos.size(); ++k) {
    if (candidatos[k].numero == numero && candidatos[k].linha > linha) {
      return true;
    }
  }
  return false;
}

// Um índice no início da ficha lista os títulos das secções que o corpo volta
// a ter como cabeçalhos. Aceitá-lo fazia subir a secção corrente até 16 e o
// corpo inteiro caía na secção 16. O cabeçalho verdadeiro é o que começa o
// corpo da secção: sai o candidato com aspeto de índice (pontos de guia,
// número de página, ou uma série de títulos quase seguidos) quando o mesmo
// número volta a aparecer mais abaixo. Sem repetição nada sai, e uma ficha
// sem índice fica como estava.
std::vector<Candidato> RetirarIndice(const std::vector<Candidato>& candidatos) {
  constexpr std::size_t kIntervaloSerie = 3;  // linhas entre títulos de um índice
  constexpr std::size_t kSerieMinima = 4;
  std::vector<bool> sai(candidatos.size(), false);
  std::size_t inicio = 0;
  while (inicio < candidatos.size()) {
    std::size_t fim = inicio + 1;
    while (fim < candidatos.size() && candidatos[fim].numero > candidatos[fim - 1].numero &&
           candidatos[fim].linha - candidatos[fim - 1].fim <= kIntervaloSerie) {
      ++fim;
    }
    const std::size_t tamanho = fim - inicio;
    if (tamanho >= kSerieMinima) {
      std::size_t repetidos = 0;
      for (std::size_t k = inicio; k < fim; ++k) {
        if (ReapareceDepois(candidatos, fim, candidatos[k].numero, candidatos[fim - 1].fim)) {
          ++repetidos;
        }
      }
      if (repetidos * 2 >= tamanho) {
        for (std::size_t k = inicio; k < fim; ++k) {
          sai[k] = true;
        }
      }
    }
    inicio = fim;
  }
  std::vector<Candidato> ficam;
  for (std::size_t k = 0; k < candidatos.size(); ++k) {
    const Candidato& c = candidatos[k];
    if (sai[k] || (c.de_indice && ReapareceDepois(candidatos, k + 1, c.numero, c.fim))) {
      continue;
    }
    ficam.push_back(c);
  }
  return ficam;
}

// Os cabeçalhos verdadeiros: a maior série de candidatos de números a subir,
// pela ordem das linhas, e de entre as mais longas a que começa mais cedo.
// Um cabeçalho de página repetido ou uma remissão para uma secção anterior
// ficam no texto da secção corrente; uma remissão para uma secção seguinte
// ("ver a secção 10 «Estabilidade e reatividade»" na secção 7) também, em vez
// de saltar por cima das secções 8 e 9.
std::vector<Candidato> SerieCrescente(const std::vector<Candidato>& candidatos) {
  const std::size_t n = candidatos.size();
  // comprimento[k]: a maior série que começa no candidato k.
  std::vector<std::size_t> comprimento(n, 1);
  for (std::size_t k = n; k-- > 0;) {
    for (std::size_t j = k + 1; j < n; ++j) {
      if (candidatos[j].numero > candidatos[k].numero && candidatos[j].linha > candidatos[k].fim) {
        comprimento[k] = std::max(comprimento[k], comprimento[j] + 1);
      }
    }
  }
  std::vector<Candidato> serie;
  std::size_t falta = n == 0 ? 0 : *std::max_element(comprimento.begin(), comprimento.end());
  for (std::size_t k = 0; k < n && falta > 0; ++k) {
    const bool segue = serie.empty() || (candidatos[k].numero > serie.back().numero &&
                                         candidatos[k].linha > serie.back().fim);
    if (segue && comprimento[k] == falta) {
      serie.push_back(candidatos[k]);
      --falta;
    }
  }
  return serie;
}

// Secção que um título diz pela palavra-chave que nele aparece primeiro
// ("Fire and explosion hazard information" é a 5, não a 2), ou 0.
int SeccaoDoTitulo(std::string_view titulo_normalizado) {
  int seccao = 0;
  std::size_t primeira = std::string_view::npos;
  for (int n = 1; n <= 16; ++n) {
    for (const Termo& palavra : PalavrasTituloSeccao(n)) {
      if (std::size_t pos = titulo_normalizado.find(palavra.texto); pos < primeira) {
        primeira = pos;
        seccao = n;
      }
    }
  }
  return seccao;
}

// Cabeçalhos de uma MSDS americana antiga, que não segue a ordem nem os
// números das 16 secções ("Section 8. Physical and Chemical Properties", "II.
// PHYSICAL DATA"): cada um vale pela secção que o título diz. Só com a palavra
// da secção ou um numeral romano em maiúsculas, para não tomar uma lista
// numerada do texto por cabeçalho.
std::vector<Candidato> CandidatosPeloTitulo(const std::vector<std::string_view>& linhas) {
  static const RE2 kComPalavra(R"((?i)^\s*(?:)" + AlternativaPalavrasDeSeccao() +
                               R"()\s*\d{1,2}\s*[.:)\-–]?\s+([^\d\s].*)$)");
  static const RE2 kRomano(R"(^\s*[IVX]{1,4}\.\s+([A-Z][^a-z]*)$)");
  std::vector<Candidato> r;
  std::vector<bool> vista(17, false);
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    re2::StringPiece titulo;
    if (!RE2::FullMatch(linhas[i], kComPalavra, &titulo) &&
        !RE2::FullMatch(linhas[i], kRomano, &titulo)) {
      continue;
    }
    const int n = SeccaoDoTitulo(Normalizar(std::string_view(titulo.data(), titulo.size())));
    if (n > 0 && !vista[static_cast<std::size_t>(n)]) {
      vista[static_cast<std::size_t>(n)] = true;
      r.push_back({i, i, n, false});
    }
  }
  return r;
}

}  // namespace

std::string_view Seccao(const std::map<int, std::string>& seccoes, int numero) {
  auto it = seccoes.find(numero);
  return it == seccoes.end() ? std::string_view() : std::string_view(it->second);
}

std::map<int, std::string> DividirSeccoes(std::string_view texto,
                                          std::map<int, std::size_t>* inicios) {
  const std::vector<std::string_view> linhas = DividirLinhas(texto);
  std::vector<Candidato> candidatos = SerieCrescente(RetirarIndice(ProcurarCandidatos(linhas)));
  // Quase nenhum cabeçalho com o número da sua secção, mas vários com a
  // palavra da secção: é uma MSDS antiga, lida pelos títulos.
  constexpr std::size_t kMinimoSeccoes = 4;
  if (candidatos.size() < kMinimoSeccoes) {
    std::vector<Candidato> pelo_titulo = CandidatosPeloTitulo(linhas);
    if (pelo_titulo.size() >= kMinimoSeccoes) {
      candidatos = std::move(pelo_titulo);
    }
  }
  std::map<int, std::string> seccoes;
  int atual = 0;
  std::string buffer;
  auto fechar = [&] {
    if (atual > 0) {
      seccoes[atual] += buffer;
    }
    buffer.clear();
  };
  std::size_t proximo = 0;
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    while (proximo < candidatos.size() && candidatos[proximo].linha < i) {
      ++proximo;
    }
    if (proximo < candidatos.size() && candidatos[proximo].linha == i) {
      fechar();
      atual = candidatos[proximo].numero;
      i = candidatos[proximo].fim;
      continue;
    }
    if (buffer.empty() && atual > 0 && inicios != nullptr) {
      (*inicios)[atual] = static_cast<std::size_t>(linhas[i].data() - texto.data());
    }
    buffer.append(linhas[i]);
    buffer.push_back('\n');
  }
  fechar();
  return seccoes;
}

}  // namespace kaldro::fds
