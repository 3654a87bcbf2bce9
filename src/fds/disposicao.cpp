#include "fds/disposicao.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>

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

CamposTSV Campos(std::string_view linha) {
  CamposTSV c;
  // Os campos numéricos têm poucos bytes: percorrê-los à mão sai mais barato
  // do que procurar cada tabulação com uma chamada.
  std::size_t inicio = 0;
  for (std::size_t i = 0; i < linha.size() && c.n < 11; ++i) {
    if (linha[i] == '\t') {
      c.campo[c.n++] = linha.substr(inicio, i - inicio);
      inicio = i + 1;
    }
  }
  c.campo[c.n++] = linha.substr(inicio);
  return c;
}

template <typename T>
bool LerNumero(std::string_view s, T& valor) {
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
  int algarismos = 0;
  int casas = -1;
  for (const char c : s) {
    if (c >= '0' && c <= '9') {
      inteiro = inteiro * 10 + static_cast<std::uint64_t>(c - '0');
      ++algarismos;
      if (casas >= 0) {
        ++casas;
      }
    } else if (c == '.' && casas < 0) {
      casas = 0;
    } else {
      algarismos = 99;
      break;
    }
  }
  if (algarismos == 0 || algarismos > 15 || casas == 0 || casas > 22) {
    auto [fim, erro] = std::from_chars(s.data(), s.data() + s.size(), valor);
    return erro == std::errc() && fim == s.data() + s.size();
  }
  valor = static_cast<double>(inteiro) / kPotencias[static_cast<std::size_t>(std::max(casas, 0))];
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
      trocos.push_back({p->esquerda, x1, p->topo, fundo, p->texto});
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
      trocos.push_back({p->esquerda, x1, p->topo, fundo, p->texto});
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
  std::stable_sort(trocos.begin(), trocos.end(),
                   [](const Troco& a, const Troco& b) { return a.centro() < b.centro(); });
  std::vector<Fila> filas;
  for (Troco& t : trocos) {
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
// linha ("identifica-" / "ção") volta a uma.
void AcrescentarContinuacao(std::string& cima, std::string_view baixo) {
  if (cima.size() >= 2 && cima.back() == '-' && ComecaMinuscula(baixo)) {
    const unsigned char antes = static_cast<unsigned char>(cima[cima.size() - 2]);
    if (std::isalpha(antes) || antes >= 0x80) {
      cima.pop_back();
      cima += baixo;
      return;
    }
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
        c.x1 > titulo.x1 + caracter || !EmMaiusculas(c.texto) || AbreItem(c.texto)) {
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

void AcrescentarFila(std::string& saida, const Fila& fila, double margem, double coluna) {
  std::size_t atual = 0;
  bool primeiro = true;
  for (const Troco& t : fila.trocos) {
    const double alvo = std::max(0.0, std::round((t.x0 - margem) / coluna));
    std::size_t inicio = static_cast<std::size_t>(std::min(alvo, 1e4));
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

void DisporPagina(std::string& saida, const std::vector<const Palavra*>& palavras) {
  if (palavras.empty()) {
    return;
  }
  std::vector<std::size_t> caracteres;
  caracteres.reserve(palavras.size());
  for (const Palavra* p : palavras) {
    caracteres.push_back(ContarCaracteres(p->texto));
  }
  const double caracter = LarguraCaracter(palavras, caracteres);
  std::vector<Fila> filas = FormarFilas(FormarTrocos(palavras, caracteres, caracter));
  JuntarTitulosQuebrados(filas, caracter);
  JuntarRotulosQuebrados(filas, caracter);
  double margem = filas.front().trocos.front().x0;
  for (const Fila& f : filas) {
    if (!f.trocos.empty()) {
      margem = std::min(margem, f.trocos.front().x0);
    }
  }
  // Colunas um pouco mais estreitas do que um carácter médio: um texto que
  // ocupa mais carateres do que a sua largura não empurra o que está à direita.
  const double coluna = 0.9 * caracter;
  for (std::size_t i = 0; i < filas.size(); ++i) {
    if (filas[i].trocos.empty()) {
      continue;
    }
    if (i > 0) {
      saida.append(static_cast<std::size_t>(LinhasEmBranco(filas[i - 1], filas[i])), '\n');
    }
    AcrescentarFila(saida, filas[i], margem, coluna);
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
    Palavra p;
    p.pagina = pagina;
    if (nivel != 5 || c[11].empty() || !LerNumero(c[2], bloco) || !LerNumero(c[3], paragrafo) ||
        !LerNumero(c[4], numero_linha) || !LerNumero(c[6], p.esquerda) ||
        !LerNumero(c[7], p.topo) || !LerNumero(c[8], p.largura) || !LerNumero(c[9], p.altura)) {
      continue;
    }
    const std::string_view texto = Aparar(c[11]);
    if (texto.empty() || !std::isfinite(p.esquerda) || !std::isfinite(p.topo) ||
        !std::isfinite(p.largura) || !std::isfinite(p.altura)) {
      continue;
    }
    constexpr long long kLimite = 999'999;
    p.linha =
        (std::clamp(bloco, 0LL, kLimite) * (kLimite + 1) + std::clamp(paragrafo, 0LL, kLimite)) *
            (kLimite + 1) +
        std::clamp(numero_linha, 0LL, kLimite);
    p.texto = std::string(texto);
    palavras.push_back(std::move(p));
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
  std::string saida;
  for (int n = 1; n <= paginas; ++n) {
    if (auto it = por_pagina.find(n); it != por_pagina.end()) {
      DisporPagina(saida, it->second);
    }
    saida += '\f';
  }
  return saida;
}

}  // namespace kaldro::fds
