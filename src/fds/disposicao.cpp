#include "fds/disposicao.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <numeric>

#include "comum/texto.h"
#include "fds/recorte.h"

namespace kaldro::fds {

namespace {

// Campos de uma linha do tsv, separados por tabulações (o texto é o último);
// menos de 12 quando a linha os não tem.
struct CamposTSV {
  std::array<std::string_view, 12> campo;
  std::size_t n = 0;
};

// Os campos numéricos têm poucos bytes, e procurar cada tabulação com uma
// chamada custa mais do que o próprio campo: a linha lê-se oito bytes de cada
// vez, e cada bloco dá todas as suas tabulações. O bit alto de cada byte de
// `iguais` acende-se só num byte igual à tabulação (as somas não passam de um
// byte ao seguinte).
CamposTSV Campos(std::string_view linha) {
  CamposTSV c;
  std::size_t inicio = 0;
  std::size_t i = 0;
  const auto campo = [&](std::size_t tabulacao) {
    c.campo[c.n++] = std::string_view(linha.data() + inicio, tabulacao - inicio);
    inicio = tabulacao + 1;
  };
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kBaixos = 0x7F7F7F7F7F7F7F7FULL;
    constexpr std::uint64_t kTabulacoes = 0x0909090909090909ULL;
    for (; c.n < 11 && i + 8 <= linha.size(); i += 8) {
      std::uint64_t bloco;
      std::memcpy(&bloco, linha.data() + i, sizeof bloco);
      const std::uint64_t x = bloco ^ kTabulacoes;
      std::uint64_t iguais = ~(((x & kBaixos) + kBaixos) | x | kBaixos);
      while (iguais != 0 && c.n < 11) {
        campo(i + static_cast<std::size_t>(std::countr_zero(iguais) / 8));
        iguais &= iguais - 1;
      }
    }
  }
  for (; c.n < 11 && i < linha.size(); ++i) {
    if (linha[i] == '\t') {
      campo(i);
    }
  }
  c.campo[c.n++] = std::string_view(linha.data() + inicio, linha.size() - inicio);
  return c;
}

template <typename T>
bool LerNumero(std::string_view s, T& valor) {
  // Os números de página, bloco e linha são poucos algarismos sem sinal: lidos
  // à mão, como o from_chars os leria; o resto (sinais, muitos algarismos) é dele.
  if (!s.empty() && s.size() <= 9) {
    T v = 0;
    std::size_t i = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      v = static_cast<T>(v * 10 + (s[i] - '0'));
      ++i;
    }
    if (i == s.size()) {
      valor = v;
      return true;
    }
  }
  auto [fim, erro] = std::from_chars(s.data(), s.data() + s.size(), valor);
  return erro == std::errc() && fim == s.data() + s.size();
}

// As coordenadas do tsv vêm quase sempre como "123.456789": com até 15
// algarismos e 22 casas, o inteiro dos algarismos e a potência de 10 são
// exatos em double e uma só divisão arredonda como o from_chars, que é muito
// mais lento e fica para o resto (expoentes, sinais, algarismos a mais).
bool LerNumero(std::string_view s, double& valor) {
  static constexpr std::array<double, 23> kPotencias = {
      1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  std::uint64_t inteiro = 0;
  std::size_t i = 0;
  const auto algarismos = [&] {
    const std::size_t desde = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      inteiro = inteiro * 10 + static_cast<std::uint64_t>(s[i] - '0');
      ++i;
    }
    return i - desde;
  };
  const std::size_t antes = algarismos();
  std::size_t casas = 0;
  bool ponto = false;
  if (i < s.size() && s[i] == '.') {
    ++i;
    ponto = true;
    casas = algarismos();
  }
  const std::size_t total = antes + casas;
  if (i != s.size() || total == 0 || total > 15 || (ponto && (casas == 0 || casas > 22))) {
    auto [fim, erro] = std::from_chars(s.data(), s.data() + s.size(), valor);
    return erro == std::errc() && fim == s.data() + s.size();
  }
  valor = static_cast<double>(inteiro) / kPotencias[casas];
  return true;
}

// Palavras seguidas de uma linha do conversor, sem intervalo de coluna entre
// elas: um pedaço de texto que a disposição não parte.
struct Troco {
  double x0 = 0;
  double x1 = 0;
  double topo = 0;
  double fundo = 0;
  std::string texto;
  // Quantas linhas de baixo a célula juntou (JuntarCelulasQuebradas).
  int continuacoes = 0;
  // O bloco de texto em que o conversor pôs a palavra (pdftotext) ou o
  // parágrafo (tesseract): as linhas de um parágrafo partilham-no.
  long long bloco = 0;

  double altura() const { return fundo - topo; }
  double centro() const { return (topo + fundo) / 2; }
};

// Os pedaços de uma linha da página, da esquerda para a direita.
struct Fila {
  std::vector<Troco> trocos;
  double topo = 0;
  double fundo = 0;

  double altura() const {
    double a = 0;
    for (const Troco& t : trocos) {
      a = std::max(a, t.altura());
    }
    return a;
  }
};

// Largura mediana de um carácter nas palavras da página: a unidade das colunas
// do texto e a medida do que é um espaço entre palavras e o que é um intervalo
// de coluna, sejam as coordenadas pontos ou píxeis. `caracteres` tem o número
// de carácteres de cada palavra.
double LarguraCaracter(const std::vector<const Palavra*>& palavras,
                       const std::vector<std::size_t>& caracteres) {
  std::vector<double> larguras;
  larguras.reserve(palavras.size());
  for (std::size_t i = 0; i < palavras.size(); ++i) {
    const std::size_t n = caracteres[i];
    if (n > 0 && palavras[i]->largura > 0) {
      larguras.push_back(palavras[i]->largura / static_cast<double>(n));
    }
  }
  if (larguras.empty()) {
    return 1;
  }
  auto meio = larguras.begin() + static_cast<std::ptrdiff_t>(larguras.size() / 2);
  std::nth_element(larguras.begin(), meio, larguras.end());
  return std::max(*meio, 1e-3);
}

double LarguraMedia(const Palavra& p, std::size_t caracteres) {
  return caracteres == 0 ? 0 : p.largura / static_cast<double>(caracteres);
}

// O número da linha de uma palavra junta o bloco, o parágrafo e a linha do
// tsv, cada um com seis algarismos (LerPalavrasTSV): sem a linha, é o
// parágrafo a que o conversor a juntou.
constexpr long long kLimiteTSV = 999'999;
long long BlocoDe(const Palavra& p) { return p.linha / (kLimiteTSV + 1); }

// Pedaços das palavras de uma página: uma linha do conversor parte-se onde o
// intervalo entre duas palavras é maior do que um espaço (uma tabela que o
// conversor juntou numa só linha).
std::vector<Troco> FormarTrocos(const std::vector<const Palavra*>& palavras,
                                const std::vector<std::size_t>& caracteres, double caracter) {
  std::vector<Troco> trocos;
  const Palavra* anterior = nullptr;
  std::size_t caracteres_anterior = 0;
  for (std::size_t i = 0; i < palavras.size(); ++i) {
    const Palavra* p = palavras[i];
    const double x1 = p->esquerda + p->largura;
    const double fundo = p->topo + p->altura;
    // O espaço entre palavras mede-se pela letra das duas (um título em letra
    // grande tem espaços largos) e nunca abaixo do carácter médio da página.
    // Os dois pontos sozinhos de um rótulo ficam com o valor que os segue.
    if (anterior == nullptr || anterior->linha != p->linha) {
      trocos.push_back({p->esquerda, x1, p->topo, fundo, p->texto, 0, BlocoDe(*p)});
      anterior = p;
      caracteres_anterior = caracteres[i];
      continue;
    }
    const double espaco = anterior->texto == ":"
                              ? 3 * caracter
                              : std::max({caracter, LarguraMedia(*anterior, caracteres_anterior),
                                          LarguraMedia(*p, caracteres[i])});
    const bool continua =
        p->esquerda >= trocos.back().x1 - caracter / 2 && p->esquerda - trocos.back().x1 < espaco;
    if (continua) {
      Troco& t = trocos.back();
      t.texto += ' ';
      t.texto += p->texto;
      t.x1 = std::max(t.x1, x1);
      t.topo = std::min(t.topo, p->topo);
      t.fundo = std::max(t.fundo, fundo);
    } else {
      trocos.push_back({p->esquerda, x1, p->topo, fundo, p->texto, 0, BlocoDe(*p)});
    }
    anterior = p;
    caracteres_anterior = caracteres[i];
  }
  return trocos;
}

bool Sobrepoe(const Fila& f, const Troco& t) {
  for (const Troco& o : f.trocos) {
    if (t.x0 < o.x1 && o.x0 < t.x1) {
      return true;
    }
  }
  return false;
}

// Um pedaço está à altura de uma linha quando o topo de cada um fica acima dos
// últimos 20 % da altura do outro: as células de um cabeçalho de tabela centradas
// na vertical, com letras de tamanhos diferentes, ficam na mesma linha.
bool MesmaAltura(const Fila& f, const Troco& t) {
  return t.topo < f.topo + 0.8 * (f.fundo - f.topo) && f.topo < t.topo + 0.8 * t.altura();
}

// Pedaços à mesma altura formam uma linha. Um pedaço que se sobreporia a outro
// da linha abre outra.
std::vector<Fila> FormarFilas(std::vector<Troco> trocos) {
  // Ordenam-se os índices, na mesma ordem estável: mover os pedaços, com o seu
  // texto, a cada passo da ordenação custava mais do que formar as linhas.
  std::vector<std::size_t> ordem(trocos.size());
  std::iota(ordem.begin(), ordem.end(), std::size_t{0});
  std::stable_sort(ordem.begin(), ordem.end(), [&](std::size_t a, std::size_t b) {
    return trocos[a].centro() < trocos[b].centro();
  });
  std::vector<Fila> filas;
  for (const std::size_t k : ordem) {
    Troco& t = trocos[k];
    Fila* destino = nullptr;
    for (auto it = filas.rbegin(); it != filas.rend() && it->fundo > t.topo; ++it) {
      if (MesmaAltura(*it, t) && !Sobrepoe(*it, t)) {
        destino = &*it;
        break;
      }
    }
    if (destino == nullptr) {
      filas.push_back({{}, t.topo, t.fundo});
      destino = &filas.back();
    }
    destino->trocos.push_back(std::move(t));
  }
  for (Fila& f : filas) {
    std::stable_sort(f.trocos.begin(), f.trocos.end(),
                     [](const Troco& a, const Troco& b) { return a.x0 < b.x0; });
  }
  std::stable_sort(filas.begin(), filas.end(),
                   [](const Fila& a, const Fila& b) { return a.topo < b.topo; });
  return filas;
}

// Número da secção de um pedaço que abre uma subsecção numerada ("1.3
// Identificação do fornecedor", "3.2. Misturas"), ou -1.
int SeccaoDaSubseccao(std::string_view texto) {
  static const RE2 kSubseccao(R"(^(\d{1,2})\.\d{1,2}\.?\s+\p{Lu})");
  int seccao = -1;
  return RE2::PartialMatch(texto, kSubseccao, &seccao) ? seccao : -1;
}

// Verdadeiro quando nenhum pedaço da linha atravessa a vertical `x`: cada um
// acaba antes dela ou começa nela ou depois.
bool NaoAtravessa(const Fila& f, double x, double caracter) {
  return std::all_of(f.trocos.begin(), f.trocos.end(),
                     [&](const Troco& t) { return t.x1 < x - caracter || t.x0 >= x - caracter; });
}

// Duas colunas de texto independentes lado a lado (a subsecção 1.3 à direita
// enquanto a 1.1 e a 1.2 estão à esquerda): as linhas da esquerda não são as
// da direita, e lê-se uma coluna inteira e depois a outra. São colunas de
// texto quando um intervalo corre pela página abaixo, sem pedaço que o
// atravesse, e dos dois lados dele abrem subsecções da mesma secção, a da
// direita a começar no intervalo; os pares rótulo–valor de uma só coluna não
// abrem subsecções no lugar do valor. A coluna da direita passa para baixo da
// da esquerda, alinhada com ela.
void SepararColunasDeTexto(std::vector<Fila>& filas, double caracter) {
  for (std::size_t i = 0; i < filas.size(); ++i) {
    for (std::size_t k = 1; k < filas[i].trocos.size(); ++k) {
      const Troco& direita = filas[i].trocos[k];
      const int seccao = SeccaoDaSubseccao(direita.texto);
      if (seccao < 0) {
        continue;
      }
      const double x = direita.x0;
      const double altura = direita.altura();
      auto tem_direita = [&](const Fila& f) {
        return std::any_of(f.trocos.begin(), f.trocos.end(),
                           [&](const Troco& t) { return t.x0 >= x - caracter; });
      };
      // As linhas das duas colunas: até à primeira que atravessa o intervalo, e
      // as que só têm a esquerda antes ou depois da direita, enquanto seguem
      // à distância de uma linha (o título da secção seguinte, mais abaixo,
      // já não é da coluna).
      std::size_t a = i;
      while (a > 0 && !filas[a - 1].trocos.empty() && NaoAtravessa(filas[a - 1], x, caracter) &&
             (tem_direita(filas[a - 1]) || filas[a].topo - filas[a - 1].topo <= 1.5 * altura)) {
        --a;
      }
      std::size_t b = i + 1;
      while (b < filas.size() && !filas[b].trocos.empty() && NaoAtravessa(filas[b], x, caracter) &&
             (tem_direita(filas[b]) || filas[b].topo - filas[b - 1].topo <= 1.5 * altura)) {
        ++b;
      }
      std::vector<Fila> esquerda, lado_direito;
      double margem_esquerda = x;
      bool subseccao_esquerda = false;
      for (std::size_t j = a; j < b; ++j) {
        Fila e{{}, filas[j].topo, filas[j].fundo};
        Fila d = e;
        for (const Troco& t : filas[j].trocos) {
          (t.x0 >= x - caracter ? d : e).trocos.push_back(t);
        }
        if (!e.trocos.empty()) {
          margem_esquerda = std::min(margem_esquerda, e.trocos.front().x0);
          subseccao_esquerda =
              subseccao_esquerda || SeccaoDaSubseccao(e.trocos.front().texto) == seccao;
          esquerda.push_back(std::move(e));
        }
        if (!d.trocos.empty()) {
          lado_direito.push_back(std::move(d));
        }
      }
      if (!subseccao_esquerda || lado_direito.size() < 2) {
        continue;
      }
      for (Fila& d : lado_direito) {
        for (Troco& t : d.trocos) {
          t.x0 -= x - margem_esquerda;
          t.x1 -= x - margem_esquerda;
        }
      }
      esquerda.insert(esquerda.end(), std::make_move_iterator(lado_direito.begin()),
                      std::make_move_iterator(lado_direito.end()));
      filas.erase(filas.begin() + static_cast<std::ptrdiff_t>(a),
                  filas.begin() + static_cast<std::ptrdiff_t>(b));
      filas.insert(filas.begin() + static_cast<std::ptrdiff_t>(a),
                   std::make_move_iterator(esquerda.begin()),
                   std::make_move_iterator(esquerda.end()));
      i = a + esquerda.size() - 1;
      break;
    }
  }
}

// Um pedaço que abre um item novo da ficha ("(h) Pressão de vapor", "1.2. Utilizações",
// "a) …", "• …") nunca é a continuação de um rótulo.
bool AbreItem(std::string_view texto) {
  if (texto.empty()) {
    return true;
  }
  const unsigned char c = static_cast<unsigned char>(texto[0]);
  if (c >= '0' && c <= '9') {
    return true;
  }
  if (texto.starts_with("\xE2\x80\xA2") || texto.starts_with("- ") || texto.starts_with("*")) {
    return true;
  }
  // "(a)", "(iv)", "b)": uma letra ou um numeral romano curto fechado por parêntese.
  std::size_t i = texto[0] == '(' ? 1 : 0;
  std::size_t letras = 0;
  while (i < texto.size() && letras < 4 &&
         ((texto[i] >= 'a' && texto[i] <= 'z') || (texto[i] >= 'A' && texto[i] <= 'Z'))) {
    ++i;
    ++letras;
  }
  return letras > 0 && i < texto.size() && texto[i] == ')';
}

bool AbreValor(const Troco& t) { return t.texto.starts_with(':'); }

// Como o valor está ao lado do rótulo: depois de um pedaço que começa por ":"
// ou só depois de um intervalo de coluna (um par rótulo–valor sem mais nada).
enum class Ligacao { kNenhuma, kDoisPontos, kIntervalo };

Ligacao LigacaoDoValor(const Fila& f, double caracter) {
  if (f.trocos.size() >= 2 && AbreValor(f.trocos[1])) {
    return Ligacao::kDoisPontos;
  }
  if (f.trocos.size() == 2 && f.trocos[1].x0 - f.trocos[0].x1 >= 2 * caracter) {
    return Ligacao::kIntervalo;
  }
  return Ligacao::kNenhuma;
}

// Verdadeiro quando o texto começa por uma letra minúscula (a frase continua).
bool ComecaMinuscula(std::string_view texto) {
  std::size_t i = 0;
  const char32_t c = texto.empty() ? 0 : ProximoCodigo(texto, i);
  return (c >= U'a' && c <= U'z') || (c >= 0xDF && c <= 0xFF && c != 0xF7);
}

// Verdadeiro quando o primeiro pedaço de `baixo` continua o rótulo `rotulo` da
// linha `cima`: a linha seguinte, com a mesma letra, a começar dentro da
// coluna do rótulo e a acabar antes do valor, sem valor próprio e sem abrir
// um item novo. Sem ":" a separar o valor, só uma frase que continua em
// minúsculas, sozinha na sua linha, é ainda o rótulo.
bool ContinuaRotulo(const Fila& cima, const Troco& rotulo, const Troco& valor, const Fila& baixo,
                    Ligacao ligacao, double caracter) {
  if (baixo.trocos.empty()) {
    return false;
  }
  const Troco& c = baixo.trocos.front();
  const double altura = rotulo.altura();
  const double passo = ligacao == Ligacao::kDoisPontos ? 1.8 : 1.5;
  if (baixo.topo - cima.topo > passo * altura || baixo.topo < cima.fundo - altura / 2) {
    return false;
  }
  if (std::abs(c.altura() - altura) > 0.25 * altura) {
    return false;
  }
  if (c.x0 < rotulo.x0 - caracter || c.x0 >= rotulo.x1 || c.x1 > valor.x0) {
    return false;
  }
  if (AbreItem(c.texto)) {
    return false;
  }
  if (ligacao == Ligacao::kIntervalo) {
    return baixo.trocos.size() == 1 && ComecaMinuscula(c.texto);
  }
  // O resto da linha só pode continuar o valor: começa dentro da coluna dele
  // (o cabeçalho de uma tabela logo abaixo tem as colunas noutros sítios).
  return std::all_of(baixo.trocos.begin() + 1, baixo.trocos.end(), [&](const Troco& t) {
    return !AbreValor(t) && t.x0 >= valor.x0 - caracter && t.x0 <= valor.x1;
  });
}

// Junta a linha de baixo à de cima: uma palavra partida por hífen no fim da
// linha ("identifica-" / "ção") volta a uma, e um número partido num dos seus
// hífenes ("603-002-" / "00-5") também, com o hífen.
void AcrescentarContinuacao(std::string& cima, std::string_view baixo) {
  if (cima.size() >= 2 && cima.back() == '-' && ComecaMinuscula(baixo)) {
    const unsigned char antes = static_cast<unsigned char>(cima[cima.size() - 2]);
    if (std::isalpha(antes) || antes >= 0x80) {
      cima.pop_back();
      cima += baixo;
      return;
    }
  }
  if (cima.size() >= 2 && cima.back() == '-' &&
      std::isdigit(static_cast<unsigned char>(cima[cima.size() - 2])) && !baixo.empty() &&
      std::isdigit(static_cast<unsigned char>(baixo.front()))) {
    cima += baixo;
    return;
  }
  cima += ' ';
  cima += baixo;
}

// Junta ao rótulo da esquerda as linhas em que ele quebrou dentro da sua
// coluna, enquanto o valor está ao lado da primeira.
void JuntarRotulosQuebrados(std::vector<Fila>& filas, double caracter) {
  for (std::size_t i = 0; i < filas.size(); ++i) {
    const Ligacao ligacao = LigacaoDoValor(filas[i], caracter);
    if (ligacao == Ligacao::kNenhuma) {
      continue;
    }
    Troco& rotulo = filas[i].trocos[0];
    const Troco valor = filas[i].trocos[1];
    std::size_t ultima = i;
    for (std::size_t j = i + 1; j < filas.size(); ++j) {
      // As linhas só com a continuação do valor (uma morada em várias linhas)
      // ficam entre as do rótulo, que tem a letra maior ou mais espaçada.
      if (filas[j].trocos.empty() ||
          (ligacao == Ligacao::kDoisPontos && filas[j].trocos.front().x0 >= valor.x0 - caracter &&
           filas[j].topo - filas[ultima].topo <= 1.8 * rotulo.altura())) {
        continue;
      }
      if (!ContinuaRotulo(filas[ultima], rotulo, valor, filas[j], ligacao, caracter)) {
        break;
      }
      Troco& c = filas[j].trocos.front();
      AcrescentarContinuacao(rotulo.texto, c.texto);
      rotulo.x1 = std::max(rotulo.x1, std::min(c.x1, valor.x0));
      // Uma linha que fica vazia continua a contar para o espaço entre as outras.
      filas[j].trocos.erase(filas[j].trocos.begin());
      ultima = j;
    }
  }
}

// Largura, nas unidades da página, da primeira palavra de um pedaço, pela
// letra média dele.
double LarguraPrimeiraPalavra(const Troco& t) {
  const std::size_t n = ContarCaracteres(t.texto);
  if (n == 0) {
    return 0;
  }
  const std::size_t espaco = t.texto.find(' ');
  const std::size_t primeira = espaco == std::string::npos
                                   ? n
                                   : ContarCaracteres(std::string_view(t.texto).substr(0, espaco));
  return (t.x1 - t.x0) * static_cast<double>(primeira) / static_cast<double>(n);
}

// A célula `k` de uma linha e os limites da sua coluna: a coluna vai do fim
// da célula da esquerda ao começo da da direita (sem elas, até às margens).
struct ColunaDaFila {
  double esquerda;
  double direita;
};

ColunaDaFila LimitesDaColuna(const Fila& f, std::size_t k, double caracter, double margem_direita) {
  const double esquerda = k == 0 ? -1e300 : f.trocos[k - 1].x1 + caracter;
  const double direita = k + 1 < f.trocos.size() ? f.trocos[k + 1].x0 - caracter : margem_direita;
  return {esquerda, direita};
}

// Verdadeiro quando o texto da célula quebrou por falta de lugar: a primeira
// palavra da linha de baixo não cabia no fim da de cima, dentro da coluna.
// Uma lista de valores curtos, um por linha (as linhas de uma morada), não quebrou.
bool QuebrouPorFaltaDeLugar(const Troco& cima_ultima, const Troco& baixo, double direita,
                            double caracter) {
  return cima_ultima.x1 + caracter + LarguraPrimeiraPalavra(baixo) > direita;
}

// O pedaço `baixo` continua uma célula da linha `fila`: o índice dela, ou -1.
// Continua quando fica dentro da coluna dela, por baixo dela, e com a mesma letra.
int CelulaPorCima(const Fila& fila, const Troco& baixo, double caracter, double margem_direita) {
  for (std::size_t k = 0; k < fila.trocos.size(); ++k) {
    const Troco& c = fila.trocos[k];
    const ColunaDaFila col = LimitesDaColuna(fila, k, caracter, margem_direita);
    if (baixo.x0 < col.esquerda || baixo.x1 > col.direita + caracter / 2) {
      continue;
    }
    if (baixo.x0 >= c.x1 || baixo.x1 <= c.x0) {
      continue;
    }
    if (std::abs(baixo.altura() - c.altura()) > 0.25 * c.altura()) {
      return -1;
    }
    return static_cast<int>(k);
  }
  return -1;
}

// Verdadeiro quando a linha é de pares rótulo–valor ("Nome : valor"), e não de
// uma tabela: algum pedaço começa ou acaba em dois pontos.
bool ParRotuloValor(const Fila& f) {
  return std::any_of(f.trocos.begin(), f.trocos.end(),
                     [](const Troco& t) { return AbreValor(t) || t.texto.ends_with(':'); });
}

// Verdadeiro quando cada célula da linha `i`, além da primeira, começa onde
// começa um pedaço de outra linha perto dela (as colunas de uma tabela correm
// pela página abaixo): um intervalo largo só nesta linha, a meio de um
// parágrafo, não faz dela uma linha de tabela.
bool CelulasAlinhadas(const std::vector<Fila>& filas, std::size_t i, double caracter) {
  constexpr std::size_t kPerto = 8;
  const std::size_t de = i > kPerto ? i - kPerto : 0;
  const std::size_t ate = std::min(filas.size(), i + kPerto + 1);
  const std::vector<Troco>& trocos = filas[i].trocos;
  return std::all_of(trocos.begin() + 1, trocos.end(), [&](const Troco& c) {
    for (std::size_t j = de; j < ate; ++j) {
      if (j == i) {
        continue;
      }
      for (const Troco& t : filas[j].trocos) {
        if (std::abs(t.x0 - c.x0) <= caracter) {
          return true;
        }
      }
    }
    return false;
  });
}

// Junta às células de uma linha de tabela (ou ao valor de um par rótulo–valor)
// as linhas de baixo em que o texto delas continua, como se lê uma tabela: a
// linha de baixo só tem pedaços dentro das colunas das células de cima, com a
// mesma letra, e deixa vazia pelo menos uma delas; e está mais perto da de
// cima do que as linhas da tabela estão umas das outras (a linha de tabela de
// cima, com a mesma letra, dá essa distância) ou o texto quebrou por falta de
// lugar na coluna, no mesmo parágrafo do conversor. Uma linha de tabela tem as
// colunas alinhadas com as das linhas perto dela. Num par (duas células, ou
// rótulo e valor com ":") só o valor continua, e um par com ":" só quando o
// valor quebrou por falta de lugar: as linhas de uma morada ficam cada uma na
// sua. O que se junta sai das linhas de baixo, que ficam vazias.
void JuntarCelulasQuebradas(std::vector<Fila>& filas, double caracter) {
  double margem_direita = 0;
  for (const Fila& f : filas) {
    for (const Troco& t : f.trocos) {
      margem_direita = std::max(margem_direita, t.x1);
    }
  }
  const Fila* fila_anterior = nullptr;  // a linha de cima, já com as suas junções
  bool anterior_tabela = false;         // se ela é uma linha de tabela
  double topo_anterior = 0;             // o topo da última linha que ela juntou
  for (std::size_t i = 0; i < filas.size(); ++i) {
    Fila& fila = filas[i];
    if (fila.trocos.empty()) {
      continue;
    }
    const double altura = fila.altura();
    const bool rotulo_valor = ParRotuloValor(fila);
    const bool tabela =
        fila.trocos.size() >= 2 && !rotulo_valor && CelulasAlinhadas(filas, i, caracter);
    if (!tabela && !rotulo_valor) {
      // Nada se lhe junta: sem as cópias das células, que só servem às junções.
      fila_anterior = &fila;
      anterior_tabela = false;
      topo_anterior = fila.topo;
      continue;
    }
    // Sem uma linha de tabela logo acima, com a mesma letra, não se sabe a
    // distância entre as linhas da tabela (o título por cima tem a sua).
    double entre_filas = 0;
    if (tabela && fila_anterior != nullptr && anterior_tabela &&
        std::abs(fila_anterior->altura() - altura) <= 0.25 * altura &&
        fila.topo - topo_anterior <= 2.5 * altura) {
      entre_filas = fila.topo - topo_anterior;
    }
    // Num par (rótulo e valor) só o valor continua aqui: o rótulo que quebra
    // é de JuntarRotulosQuebrados, e um rótulo por baixo sem valor é outro campo.
    const bool so_valor = rotulo_valor || fila.trocos.size() == 2;
    // A última linha lida de cada célula: mede se o texto quebrou por falta de lugar.
    std::vector<Troco> ultimas = fila.trocos;
    const Fila original = fila;
    std::size_t ultima = i;
    for (std::size_t j = i + 1; (tabela || rotulo_valor) && j < filas.size(); ++j) {
      Fila& baixo = filas[j];
      if (baixo.trocos.empty()) {
        continue;
      }
      const double passo = baixo.topo - filas[ultima].topo;
      if (baixo.trocos.size() >= original.trocos.size() || passo > 1.5 * altura ||
          baixo.topo < filas[ultima].fundo - altura / 2) {
        break;
      }
      std::vector<int> destino;
      bool serve = true;
      bool quebrou = true;
      for (const Troco& t : baixo.trocos) {
        const int k = CelulaPorCima(original, t, caracter, margem_direita);
        if (k < 0 || AbreValor(t) || (!destino.empty() && k <= destino.back()) ||
            (so_valor && static_cast<std::size_t>(k) + 1 != original.trocos.size())) {
          serve = false;
          break;
        }
        const ColunaDaFila col =
            LimitesDaColuna(original, static_cast<std::size_t>(k), caracter, margem_direita);
        const Troco& acima = ultimas[static_cast<std::size_t>(k)];
        quebrou = quebrou && acima.bloco == t.bloco &&
                  QuebrouPorFaltaDeLugar(acima, t, col.direita, caracter);
        destino.push_back(k);
      }
      const bool mais_perto = entre_filas > 0 && passo < entre_filas - 0.1 * altura;
      if (!serve || !(quebrou || (tabela && mais_perto))) {
        break;
      }
      for (std::size_t n = 0; n < destino.size(); ++n) {
        Troco& celula = fila.trocos[static_cast<std::size_t>(destino[n])];
        const Troco& t = baixo.trocos[n];
        AcrescentarContinuacao(celula.texto, t.texto);
        celula.x1 = std::max(celula.x1, t.x1);
        ++celula.continuacoes;
        ultimas[static_cast<std::size_t>(destino[n])] = t;
      }
      baixo.trocos.clear();
      ultima = j;
    }
    fila_anterior = &fila;
    anterior_tabela = tabela;
    topo_anterior = filas[ultima].topo;
  }
}

// Uma página já em linhas, com a margem e a largura das colunas do texto.
struct PaginaDisposta {
  std::vector<Fila> filas;
  double margem = 0;
  double coluna = 1;
};

// Colunas do texto de cada pedaço, por página, linha e pedaço. Uma célula que
// juntou as linhas de baixo fica mais comprida do que o lugar que tinha: as
// colunas à sua direita afastam-se o que for preciso, em todas as linhas de
// todas as páginas por igual, para que cada célula continue por baixo do seu
// cabeçalho, também numa tabela que passa para a página seguinte. Sem
// junções, cada pedaço fica na coluna da sua posição.
using ColunasDaPagina = std::vector<std::vector<std::size_t>>;
std::vector<ColunasDaPagina> ColunasDoTexto(const std::vector<PaginaDisposta>& paginas) {
  std::vector<ColunasDaPagina> colunas(paginas.size());
  std::vector<std::size_t> inicios;
  // Cada célula junta obriga a coluna seguinte da sua linha a começar depois
  // dela: coluna → (coluna da célula, largura dela com o intervalo).
  std::map<std::size_t, std::vector<std::pair<std::size_t, std::size_t>>> depois_de;
  for (std::size_t n = 0; n < paginas.size(); ++n) {
    const PaginaDisposta& pagina = paginas[n];
    colunas[n].resize(pagina.filas.size());
    for (std::size_t i = 0; i < pagina.filas.size(); ++i) {
      const std::vector<Troco>& trocos = pagina.filas[i].trocos;
      std::vector<std::size_t>& linha = colunas[n][i];
      for (const Troco& t : trocos) {
        const double alvo = std::max(0.0, std::round((t.x0 - pagina.margem) / pagina.coluna));
        linha.push_back(static_cast<std::size_t>(std::min(alvo, 1e4)));
        inicios.push_back(linha.back());
      }
      for (std::size_t k = 0; k + 1 < trocos.size(); ++k) {
        if (trocos[k].continuacoes > 0) {
          depois_de[linha[k + 1]].emplace_back(linha[k], ContarCaracteres(trocos[k].texto) + 2);
        }
      }
    }
  }
  if (depois_de.empty()) {
    return colunas;
  }
  // O afastamento de uma coluna nunca é menor do que o das da esquerda: o que
  // estava alinhado continua alinhado, e nada passa para a esquerda de nada.
  std::sort(inicios.begin(), inicios.end());
  inicios.erase(std::unique(inicios.begin(), inicios.end()), inicios.end());
  std::map<std::size_t, std::size_t> nova;
  std::size_t afastamento = 0;
  for (std::size_t c : inicios) {
    std::size_t destino = c + afastamento;
    if (auto it = depois_de.find(c); it != depois_de.end()) {
      for (const auto& [antes, largura] : it->second) {
        destino = std::max(destino, nova[antes] + largura);
      }
    }
    afastamento = destino - c;
    nova[c] = destino;
  }
  for (ColunasDaPagina& pagina : colunas) {
    for (std::vector<std::size_t>& linha : pagina) {
      for (std::size_t& c : linha) {
        c = nova[c];
      }
    }
  }
  return colunas;
}

// Verdadeiro quando o texto tem letras e nenhuma é minúscula.
bool EmMaiusculas(std::string_view texto) {
  bool letras = false;
  std::size_t i = 0;
  while (i < texto.size()) {
    std::size_t antes = i;
    const char32_t c = ProximoCodigo(texto, i);
    if (ComecaMinuscula(texto.substr(antes))) {
      return false;
    }
    letras = letras || (c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE);
  }
  return letras;
}

// Verdadeiro quando o texto abre uma secção numerada ("SECTION 1:", "1.",
// "SECÇÃO 9 -") e está todo em maiúsculas.
bool TituloNumeradoEmMaiusculas(std::string_view texto) {
  static const RE2 kTitulo(R"(^(?:\pL+\s+)?\d{1,2}\s*[:.)\-–]?\s+\PL*\pL)");
  return RE2::PartialMatch(texto, kTitulo) && EmMaiusculas(texto);
}

// Uma linha "RÓTULO: valor" com algarismos ("FLASH POINT: 40 DEG F") é o
// primeiro campo da secção, não o resto do título, mesmo em maiúsculas.
bool RotuloComValor(std::string_view texto) {
  const std::size_t dois_pontos = texto.find(':');
  return dois_pontos != std::string_view::npos &&
         texto.find_first_of("0123456789", dois_pontos) != std::string_view::npos;
}

// Um título de secção em maiúsculas que não cabe numa linha continua, centrado
// ou à esquerda, na linha de baixo, também em maiúsculas: volta a uma linha,
// para que a continuação não seja lida como o primeiro valor da secção.
void JuntarTitulosQuebrados(std::vector<Fila>& filas, double caracter) {
  for (std::size_t i = 0; i + 1 < filas.size(); ++i) {
    if (filas[i].trocos.size() != 1 || !TituloNumeradoEmMaiusculas(filas[i].trocos[0].texto)) {
      continue;
    }
    Troco& titulo = filas[i].trocos[0];
    Fila& baixo = filas[i + 1];
    if (baixo.trocos.size() != 1) {
      continue;
    }
    const Troco& c = baixo.trocos[0];
    const double altura = titulo.altura();
    if (baixo.topo - filas[i].topo > 1.6 * altura ||
        std::abs(c.altura() - altura) > 0.15 * altura || c.x0 < titulo.x0 - caracter ||
        c.x1 > titulo.x1 + caracter || !EmMaiusculas(c.texto) || AbreItem(c.texto) ||
        RotuloComValor(c.texto)) {
      continue;
    }
    AcrescentarContinuacao(titulo.texto, c.texto);
    baixo.trocos.clear();
  }
}

// Linhas em branco entre duas linhas da página, como na disposição física:
// uma por cada altura de linha de espaço entre elas, até cinco.
int LinhasEmBranco(const Fila& anterior, const Fila& seguinte) {
  const double altura = std::max(anterior.fundo - anterior.topo, 1e-3);
  const double vazio = (seguinte.topo - anterior.fundo) / altura;
  // Um pouco mais de uma altura de linha conta como uma: a entrelinha normal
  // de um parágrafo não abre linhas em branco.
  return std::clamp(static_cast<int>(std::floor(vazio - 0.2)), 0, 5);
}

void AcrescentarFila(std::string& saida, const Fila& fila,
                     const std::vector<std::size_t>& colunas) {
  std::size_t atual = 0;
  bool primeiro = true;
  for (std::size_t k = 0; k < fila.trocos.size(); ++k) {
    const Troco& t = fila.trocos[k];
    std::size_t inicio = colunas[k];
    if (!primeiro) {
      inicio = std::max(inicio, atual + 2);
    }
    saida.append(inicio - atual, ' ');
    saida += t.texto;
    atual = inicio + ContarCaracteres(t.texto);
    primeiro = false;
  }
  saida += '\n';
}

PaginaDisposta DisporPagina(const std::vector<const Palavra*>& palavras) {
  PaginaDisposta pagina;
  if (palavras.empty()) {
    return pagina;
  }
  std::vector<std::size_t> caracteres;
  caracteres.reserve(palavras.size());
  for (const Palavra* p : palavras) {
    caracteres.push_back(ContarCaracteres(p->texto));
  }
  const double caracter = LarguraCaracter(palavras, caracteres);
  std::vector<Fila> filas = FormarFilas(FormarTrocos(palavras, caracteres, caracter));
  SepararColunasDeTexto(filas, caracter);
  JuntarTitulosQuebrados(filas, caracter);
  JuntarRotulosQuebrados(filas, caracter);
  JuntarCelulasQuebradas(filas, caracter);
  double margem = filas.front().trocos.front().x0;
  for (const Fila& f : filas) {
    if (!f.trocos.empty()) {
      margem = std::min(margem, f.trocos.front().x0);
    }
  }
  pagina.filas = std::move(filas);
  pagina.margem = margem;
  // Colunas um pouco mais estreitas do que um carácter médio: um texto que
  // ocupa mais carateres do que a sua largura não empurra o que está à direita.
  pagina.coluna = 0.9 * caracter;
  return pagina;
}

void EscreverPagina(std::string& saida, const PaginaDisposta& pagina,
                    const ColunasDaPagina& colunas) {
  const std::vector<Fila>& filas = pagina.filas;
  for (std::size_t i = 0; i < filas.size(); ++i) {
    if (filas[i].trocos.empty()) {
      continue;
    }
    if (i > 0) {
      saida.append(static_cast<std::size_t>(LinhasEmBranco(filas[i - 1], filas[i])), '\n');
    }
    AcrescentarFila(saida, filas[i], colunas[i]);
  }
}

}  // namespace

std::vector<Palavra> LerPalavrasTSV(std::string_view tsv, int* paginas) {
  std::vector<Palavra> palavras;
  // Uma linha de palavra tem perto de 40 bytes: quase sempre sem realocações
  // a meio, sem uma passagem a mais pelo texto para as contar.
  palavras.reserve(tsv.size() / 32 + 1);
  int maior_pagina = 0;
  std::size_t inicio = 0;
  while (inicio <= tsv.size()) {
    const std::size_t fim = std::min(tsv.find('\n', inicio), tsv.size());
    std::string_view linha = tsv.substr(inicio, fim - inicio);
    inicio = fim + 1;
    if (!linha.empty() && linha.back() == '\r') {
      linha.remove_suffix(1);
    }
    const CamposTSV campos = Campos(linha);
    const auto& c = campos.campo;
    int nivel = 0;
    int pagina = 0;
    if (campos.n < 12 || !LerNumero(c[0], nivel) || !LerNumero(c[1], pagina) || pagina < 0) {
      continue;
    }
    maior_pagina = std::max(maior_pagina, pagina);
    long long bloco = 0, paragrafo = 0, numero_linha = 0;
    double esquerda = 0, topo = 0, largura = 0, altura = 0;
    if (nivel != 5 || c[11].empty() || !LerNumero(c[2], bloco) || !LerNumero(c[3], paragrafo) ||
        !LerNumero(c[4], numero_linha) || !LerNumero(c[6], esquerda) || !LerNumero(c[7], topo) ||
        !LerNumero(c[8], largura) || !LerNumero(c[9], altura)) {
      continue;
    }
    const std::string_view texto = Aparar(c[11]);
    if (texto.empty() || !std::isfinite(esquerda) || !std::isfinite(topo) ||
        !std::isfinite(largura) || !std::isfinite(altura)) {
      continue;
    }
    constexpr long long kLimite = kLimiteTSV;
    // A palavra faz-se no seu lugar do vetor: o texto copia-se uma só vez.
    Palavra& p = palavras.emplace_back();
    p.pagina = pagina;
    p.linha =
        (std::clamp(bloco, 0LL, kLimite) * (kLimite + 1) + std::clamp(paragrafo, 0LL, kLimite)) *
            (kLimite + 1) +
        std::clamp(numero_linha, 0LL, kLimite);
    p.esquerda = esquerda;
    p.topo = topo;
    p.largura = largura;
    p.altura = altura;
    p.texto.assign(texto);
  }
  if (paginas != nullptr) {
    *paginas = maior_pagina;
  }
  return palavras;
}

std::string DisporTexto(const std::vector<Palavra>& palavras, int paginas) {
  std::map<int, std::vector<const Palavra*>> por_pagina;
  for (const Palavra& p : palavras) {
    por_pagina[p.pagina].push_back(&p);
  }
  if (!por_pagina.empty()) {
    paginas = std::max(paginas, por_pagina.rbegin()->first);
  }
  std::vector<PaginaDisposta> dispostas(static_cast<std::size_t>(std::max(paginas, 0)));
  for (const auto& [n, da_pagina] : por_pagina) {
    if (n >= 1) {
      dispostas[static_cast<std::size_t>(n - 1)] = DisporPagina(da_pagina);
    }
  }
  const std::vector<ColunasDaPagina> colunas = ColunasDoTexto(dispostas);
  std::string saida;
  for (std::size_t n = 0; n < dispostas.size(); ++n) {
    EscreverPagina(saida, dispostas[n], colunas[n]);
    saida += '\f';
  }
  return saida;
}

}  // namespace kaldro::fds
