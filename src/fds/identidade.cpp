#include "fds/identidade.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <span>
#include <vector>

#include <re2/re2.h>

#include "comum/texto.h"
#include "fds/normalizar.h"
#include "fds/recorte.h"
#include "fds/vocabulario.h"

namespace kaldro::fds {

namespace {

// Os três primeiros bytes de cada palavra de uma célula normalizada (e de
// tudo o que segue um carácter que não é letra nem algarismo), em 256 bits:
// um rótulo só pode estar na célula se os seus três primeiros estiverem, o que
// poupa quase todas as procuras de cada rótulo em cada célula da ficha.
class InicioDasPalavras {
 public:
  explicit InicioDasPalavras(std::string_view n) {
    for (std::size_t p = 0; p + 3 <= n.size(); ++p) {
      if (p == 0 || !LetraOuAlgarismo(n[p - 1])) {
        Marcar(Chave(n.data() + p));
      }
    }
  }

  bool PodeTer(std::string_view termo) const {
    if (termo.size() < 3) {
      return true;
    }
    const unsigned k = Chave(termo.data());
    return (bits_[k / 64] >> (k % 64)) & 1U;
  }

 private:
  static unsigned Chave(const char* p) {
    const auto b = [&](int i) { return static_cast<unsigned>(static_cast<unsigned char>(p[i])); };
    return (b(0) * 961U + b(1) * 31U + b(2)) & 255U;
  }
  void Marcar(unsigned k) { bits_[k / 64] |= std::uint64_t{1} << (k % 64); }

  std::array<std::uint64_t, 4> bits_{};
};

// O primeiro rótulo do campo que está na célula: o seu fim (em bytes de `n`).
std::optional<std::size_t> FimDoRotulo(std::string_view n, std::span<const Termo> rotulos,
                                       const InicioDasPalavras* inicios = nullptr) {
  for (const Termo& r : rotulos) {
    if (inicios != nullptr && !inicios->PodeTer(r.texto)) {
      continue;
    }
    if (std::size_t pos = ProcurarPalavras(n, r.texto); pos != std::string_view::npos) {
      return pos + r.texto.size();
    }
  }
  return std::nullopt;
}

int DiasDoMes(int ano, int mes) {
  static constexpr std::array<int, 12> kDias = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool bissexto = (ano % 4 == 0 && ano % 100 != 0) || ano % 400 == 0;
  return mes == 2 && bissexto ? 29 : kDias[static_cast<std::size_t>(mes - 1)];
}

// Um ano de dois algarismos é deste século até 79 (nenhuma ficha é de 2080).
int AnoInteiro(int ano) {
  if (ano < 100) {
    return ano < 80 ? 2000 + ano : 1900 + ano;
  }
  return ano;
}

std::optional<std::string> DataISO(int ano, int mes, int dia) {
  ano = AnoInteiro(ano);
  if (ano < 1980 || ano > 2100 || mes < 1 || mes > 12 || dia < 1 || dia > DiasDoMes(ano, mes)) {
    return std::nullopt;
  }
  char texto[32];
  std::snprintf(texto, sizeof texto, "%04d-%02d-%02d", ano, mes, dia);
  return std::string(texto);
}

std::optional<int> MesDoNome(std::string_view nome) {
  for (const TermoMes& m : MesesDoAno()) {
    if (nome == m.texto) {
      return m.mes;
    }
  }
  return std::nullopt;
}

int Inteiro(const re2::StringPiece& p) {
  int v = 0;
  for (char c : Vista(p)) {
    v = v * 10 + (c - '0');
  }
  return v;
}

// Um valor possível de um rótulo, com a linha do rótulo e, quando o valor está
// por baixo dele, a sua linha.
struct ValorNaLinha {
  std::string valor;  // normalizado
  std::string_view linha;
  std::string_view ate;
};

// Os valores possíveis de um rótulo que acaba em `fim` na célula `c` da linha
// `i`, pela ordem em que uma pessoa os procura: o resto da célula; sem ele, a
// célula seguinte e a da linha de baixo na mesma coluna (as fichas que põem os
// rótulos numa linha e os valores na seguinte).
std::vector<ValorNaLinha> ValoresDoRotulo(const std::vector<std::string_view>& linhas,
                                          std::size_t i, const std::vector<Celula>& celulas,
                                          std::size_t c, std::string_view n, std::size_t fim) {
  auto aparado = [](std::string_view v) { return std::string(AparaConjunto(v, U" :\t")); };
  if (std::string resto = aparado(n.substr(fim)); !resto.empty()) {
    return {{std::move(resto), linhas[i], {}}};
  }
  std::vector<ValorNaLinha> valores;
  if (c + 1 < celulas.size()) {
    valores.push_back({aparado(Normalizar(celulas[c + 1].texto)), linhas[i], {}});
  }
  for (std::size_t j = i + 1; j < linhas.size() && j <= i + 2; ++j) {
    if (Aparar(linhas[j]).empty()) {
      continue;
    }
    const std::size_t coluna = celulas[c].coluna;
    for (const Celula& baixo : CelulasDaLinha(linhas[j])) {
      if (baixo.coluna + 4 >= coluna && baixo.coluna <= coluna + 4) {
        valores.push_back({aparado(Normalizar(baixo.texto)), linhas[i], linhas[j]});
        break;
      }
    }
    break;
  }
  return valores;
}

// Uma procura de um rótulo: a primeira célula com um dos `rotulos` que
// `aceitar` deixa (filtra a célula normalizada até ao fim do rótulo) e cujo
// valor `ler` aceita; com `todos`, todos esses valores, pela ordem do texto.
struct Procura {
  std::span<const Termo> rotulos;
  std::function<bool(std::string_view)> aceitar;
  std::function<std::optional<std::string>(std::string_view)> ler;
  std::vector<TextoLido>* todos = nullptr;
  TextoLido achado;
  bool feita = false;
};

// Os três primeiros bytes dos rótulos das procuras, em 65 536 bits: um rótulo
// que está numa célula normalizada está, como texto seguido, na linha
// normalizada, e quase nenhuma linha da ficha tem um. Só as que o têm se partem
// em células; as outras não dariam nada a nenhuma procura.
class RotulosPossiveis {
 public:
  explicit RotulosPossiveis(std::span<const Procura> procuras) : procuras_(procuras) {
    for (const Procura& p : procuras) {
      for (const Termo& r : p.rotulos) {
        if (r.texto.size() < 3) {
          curto_ = true;
        } else {
          const unsigned k = Chave(r.texto.data());
          bits_[k / 64] |= std::uint64_t{1} << (k % 64);
        }
      }
    }
  }

  // Verdadeiro quando um rótulo de uma procura por fazer pode estar em `n`
  // (normalizado) onde uma célula o acharia: no início de uma palavra da linha
  // ou logo depois de um espaço Unicode que a célula aparou.
  bool NaLinha(std::string_view n) const {
    if (curto_) {
      return true;
    }
    for (std::size_t p = 0; p + 3 <= n.size(); ++p) {
      if (p > 0 && AsciiLetraOuAlgarismo(n[p - 1])) {
        continue;
      }
      const unsigned k = Chave(n.data() + p);
      if (((bits_[k / 64] >> (k % 64)) & 1U) != 0 && ComecaRotulo(n.substr(p))) {
        return true;
      }
    }
    return false;
  }

 private:
  static unsigned Chave(const char* p) {
    const auto b = [&](int i) { return static_cast<unsigned>(static_cast<unsigned char>(p[i])); };
    return ((b(0) << 16 | b(1) << 8 | b(2)) * 2654435761U) >> 16;
  }

  static bool AsciiLetraOuAlgarismo(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
  }

  bool ComecaRotulo(std::string_view resto) const {
    for (const Procura& p : procuras_) {
      if (p.feita) {
        continue;
      }
      for (const Termo& r : p.rotulos) {
        if (r.texto[0] == resto[0] && resto.starts_with(r.texto)) {
          return true;
        }
      }
    }
    return false;
  }

  std::span<const Procura> procuras_;
  std::array<std::uint64_t, 1024> bits_{};
  bool curto_ = false;
};

// Todas as procuras numa só passagem pela ficha, cada linha partida em células
// e normalizada uma só vez: cada procura dá o que daria sozinha, a primeira
// célula por ordem do texto.
void Procurar(std::string_view texto, std::span<Procura> procuras) {
  const std::vector<std::string_view> linhas = DividirLinhas(texto);
  // A normalização não muda nem tira nenhuma mudança de linha: as linhas do
  // texto normalizado são as do texto, pela mesma ordem.
  const std::string normalizado = Normalizar(texto);
  const std::vector<std::string_view> normalizadas = DividirLinhas(normalizado);
  const RotulosPossiveis possiveis(procuras);
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    if (std::all_of(procuras.begin(), procuras.end(), [](const Procura& p) { return p.feita; })) {
      return;
    }
    if (!possiveis.NaLinha(normalizadas[i])) {
      continue;
    }
    const std::vector<Celula> celulas = CelulasDaLinha(linhas[i]);
    for (std::size_t c = 0; c < celulas.size(); ++c) {
      const std::string n = Normalizar(celulas[c].texto);
      const InicioDasPalavras inicios(n);
      for (Procura& p : procuras) {
        if (p.feita) {
          continue;
        }
        const std::optional<std::size_t> fim = FimDoRotulo(n, p.rotulos, &inicios);
        if (!fim || !p.aceitar(std::string_view(n).substr(0, *fim))) {
          continue;
        }
        for (const ValorNaLinha& v : ValoresDoRotulo(linhas, i, celulas, c, n, *fim)) {
          if (std::optional<std::string> lido = p.ler(v.valor)) {
            TextoLido achado{std::move(*lido), {.linha = v.linha, .ate = v.ate}};
            if (p.todos != nullptr) {
              p.todos->push_back(std::move(achado));
              continue;
            }
            p.achado = std::move(achado);
            p.feita = true;
            break;
          }
        }
      }
    }
  }
}

// O número de versão no início de `valor`: "1.20", "3 / GB" dá "3", "n.º 4" dá "4".
std::optional<std::string> LerVersao(std::string_view valor) {
  static const RE2 kVersao(
      R"(^(?:n[.ºo°]*\s*:?\s*)?(\d{1,3}(?:[.,]\d{1,3}){0,3})(?:$|[^\d.,/-]|[.,/-](?:\D|$)))");
  re2::StringPiece numero;
  if (!RE2::PartialMatch(valor, kVersao, &numero)) {
    return std::nullopt;
  }
  return std::string(Vista(numero));
}

// As palavras entre o rótulo de substituição e o que ele diz ("sustituye a la
// versión: 1.19", "supersedes: 01.03.2019").
std::string_view SemPalavrasDeLigacao(std::string_view valor) {
  static const RE2 kLigacao(
      R"(^(?:(?:a|la|le|the|de|do|da|del|die|von|vom|versao|version|versie|fassung|edicao|edicion|edition|issue|date|data|fecha|datum|n\.?º?)\s*[:.]?\s+)*)");
  re2::StringPiece resto(valor.data(), valor.size());
  RE2::Consume(&resto, kLigacao);
  return AparaConjunto(Vista(resto), U" :");
}

bool PareceContacto(std::string_view valor) {
  const std::string n = Normalizar(valor);
  static constexpr std::string_view kContactos[] = {
      "@",       "www.",    "http",     "tel",     "fax",     "e-mail",     "email",
      "phone",   "contact", "informa",  "emergen", "details", "identifica", "secc",
      "section", "morada",  "endereco", "address", "adresse", "direccion",  "domicilio"};
  for (std::string_view c : kContactos) {
    if (n.starts_with(c) || (c.size() > 3 && Contem(n, c))) {
      return true;
    }
  }
  return false;
}

// O nome sem a morada que a ficha lhe junta na mesma linha ("Químicas Exemplo,
// S.A. — Zona Industrial…", "Exemplo, Lda., Rua das Fábricas 10"): corta-se a
// seguir à forma jurídica, quando um travessão a separa do resto ou uma vírgula
// de uma morada com números ("Formosa Corporation, Texas" fica inteiro).
std::string_view SemMorada(std::string_view valor) {
  static const RE2 kFormaJuridica(
      R"((?i)^(.*?\b(?:Lda|S\.?A|S\.?L|Ltd|Limited|GmbH|Inc|LLC|plc|AG|B\.?V|BVBA|SAS|SARL|S\.?p\.?A|Corporation|Unipessoal)\.?)(?:\s+[—–-]\s+\S|,\s+[^,]*\d))");
  re2::StringPiece nome;
  if (RE2::PartialMatch(valor, kFormaJuridica, &nome)) {
    return Vista(nome);
  }
  return valor;
}

// O nome de uma empresa, aparado, ou vazio quando `valor` é um endereço, um
// contacto ou outro rótulo.
std::string NomeDeEmpresa(std::string_view valor) {
  valor = AparaConjunto(valor, U" :·•-,;");
  int letras = 0;
  for (char c : valor) {
    letras += (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ? 1 : 0;
  }
  valor = SemMorada(valor);
  if (letras < 2 || valor.size() > 100 || PareceContacto(valor) || valor.ends_with(':')) {
    return {};
  }
  // Um nome de empresa começa por maiúscula; em minúscula é o resto de um
  // rótulo partido em duas linhas ("… da ficha de dados de / segurança").
  const char primeiro = valor.front();
  if ((primeiro >= '0' && primeiro <= '9') || primeiro == '+' || primeiro == '(' ||
      (primeiro >= 'a' && primeiro <= 'z')) {
    return {};
  }
  return std::string(valor);
}

// Uma linha que é "rótulo: valor" (ou só "rótulo:").
bool TemRotuloProprio(const std::vector<Celula>& celulas) {
  if (celulas.empty()) {
    return false;
  }
  const std::string_view primeira = celulas.front().texto;
  return primeira.find(':') != std::string_view::npos ||
         (celulas.size() > 1 && celulas[1].texto.starts_with(':'));
}

// "Ungerer and Company", "Smith & Company": o rótulo é o fim do nome.
bool DoNomeDaEmpresa(std::string_view n, std::size_t fim_rotulo) {
  const std::string_view antes =
      Aparar(n.substr(0, fim_rotulo - std::min<std::size_t>(fim_rotulo, 7)));
  return n.substr(0, fim_rotulo).ends_with("company") &&
         (antes.ends_with(" and") || antes.ends_with("&"));
}

// O valor ao lado do rótulo do fornecedor: o que segue os dois pontos (na
// mesma célula ou nas seguintes), ou a célula ao lado de um rótulo curto.
std::string_view ValorDoFornecedor(std::string_view linha, const std::vector<Celula>& celulas) {
  const std::string_view c0 = celulas.front().texto;
  std::size_t desde = std::string_view::npos;
  if (std::size_t dois_pontos = c0.find(':'); dois_pontos != std::string_view::npos) {
    desde = celulas.front().inicio + dois_pontos + 1;
  } else if (celulas.size() > 1 && celulas[1].texto.starts_with(':')) {
    desde = celulas[1].inicio + 1;
  } else if (celulas.size() > 1 && std::count(c0.begin(), c0.end(), ' ') < 5) {
    desde = celulas[1].inicio;
  }
  if (desde == std::string_view::npos) {
    return {};
  }
  const std::vector<Celula> resto = CelulasDaLinha(linha.substr(desde));
  return resto.empty() ? std::string_view() : resto.front().texto;
}

// A célula da linha com o rótulo do fornecedor, quando a há: nunca a do título
// da secção 1 nem a de um nome que acaba em "Company".
std::optional<std::size_t> CelulaDoRotulo(const std::vector<Celula>& celulas) {
  for (std::size_t k = 0; k < celulas.size(); ++k) {
    const std::string n = Normalizar(celulas[k].texto);
    const std::optional<std::size_t> fim =
        FimDoRotulo(n, RotulosIdentidade(CampoIdentidade::kFornecedor));
    // O título diz a substância ou o produto antes da empresa; um nome depois
    // do rótulo ("Fornecedor: Produtos Exemplo") é o valor.
    if (fim && !ContemTermo(std::string_view(n).substr(0, *fim), TitulosComEmpresa()) &&
        !DoNomeDaEmpresa(n, *fim)) {
      return k;
    }
  }
  return std::nullopt;
}

// A célula de uma linha abaixo de um rótulo sem valor onde estaria o nome: a
// primeira, se o rótulo abria a sua linha; senão a da coluna do rótulo (duas
// colunas de texto lado a lado).
std::optional<std::size_t> CelulaAbaixo(const std::vector<Celula>& celulas, bool primeira,
                                        std::size_t coluna) {
  if (primeira) {
    return celulas.empty() ? std::nullopt : std::optional<std::size_t>(0);
  }
  for (std::size_t k = 0; k < celulas.size(); ++k) {
    if (celulas[k].coluna + 4 >= coluna) {
      return k;
    }
  }
  return std::nullopt;
}

TextoLido LerFornecedor(std::string_view inicio) {
  const std::vector<std::string_view> linhas = DividirLinhas(inicio);
  // Um rótulo sem valor ao lado ("1.3 Details of the supplier…") dá o nome numa
  // das três linhas seguintes.
  std::size_t pendente_desde = 0;
  int pendentes = 0;
  bool pendente_primeira = true;
  std::size_t pendente_coluna = 0;
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    const std::vector<Celula> celulas = CelulasDaLinha(linhas[i]);
    if (celulas.empty()) {
      continue;
    }
    if (const std::optional<std::size_t> k = CelulaDoRotulo(celulas)) {
      const std::vector<Celula> daqui(celulas.begin() + static_cast<std::ptrdiff_t>(*k),
                                      celulas.end());
      const std::string_view valor = ValorDoFornecedor(linhas[i], daqui);
      if (std::string nome = NomeDeEmpresa(valor); !nome.empty()) {
        return {std::move(nome), {.linha = linhas[i]}};
      }
      if (Aparar(valor).empty()) {
        pendente_desde = i;
        pendentes = 3;
        pendente_primeira = *k == 0;
        pendente_coluna = celulas[*k].coluna;
      }
      continue;
    }
    if (pendentes == 0) {
      continue;
    }
    --pendentes;
    const std::optional<std::size_t> k = CelulaAbaixo(celulas, pendente_primeira, pendente_coluna);
    if (!k ||
        TemRotuloProprio({celulas.begin() + static_cast<std::ptrdiff_t>(*k), celulas.end()})) {
      continue;
    }
    if (std::string nome = NomeDeEmpresa(celulas[*k].texto); !nome.empty()) {
      return {std::move(nome), {.linha = linhas[pendente_desde], .ate = linhas[i]}};
    }
  }
  return {};
}

}  // namespace

OrdemDatas OrdemDasDatas(std::string_view texto) {
  static const RE2 kNumerica(R"((?:^|[^\d.,/-])(\d{1,2})([./-])(\d{1,2})[./-](\d{4})\b)");
  bool dia_primeiro = false;
  bool mes_primeiro = false;
  ParaCadaCorrespondencia(texto, kNumerica, [&](const re2::StringPiece* g) {
    const int a = Inteiro(g[1]);
    const int b = Inteiro(g[3]);
    dia_primeiro = dia_primeiro || (a > 12 && a <= 31 && b >= 1 && b <= 12);
    mes_primeiro = mes_primeiro || (b > 12 && b <= 31 && a >= 1 && a <= 12);
    return true;
  });
  if (dia_primeiro != mes_primeiro) {
    return mes_primeiro ? OrdemDatas::kMesPrimeiro : OrdemDatas::kDiaPrimeiro;
  }
  const std::string n = Normalizar(texto);
  const bool americana = (Contem(n, "osha") || Contem(n, "1910.1200") || Contem(n, "hazcom")) &&
                         !Contem(n, "1907/2006");
  return americana ? OrdemDatas::kMesPrimeiro : OrdemDatas::kDiaPrimeiro;
}

std::optional<std::string> LerData(std::string_view valor, OrdemDatas ordem) {
  static const RE2 kAnoPrimeiro(R"(^(\d{4})[-./](\d{1,2})[-./](\d{1,2})(?:\D|$))");
  static const RE2 kNumerica(R"(^(\d{1,2})\s?([./-])\s?(\d{1,2})\s?[./-]\s?(\d{4}|\d{2})(?:\D|$))");
  static const RE2 kDiaMesAno(
      R"(^(\d{1,2})(?:\.|º|°|er)?(?:\s*de)?[\s.-]*([a-z]{3,10})\.?(?:\s*de)?[\s.,-]*(\d{4})(?:\D|$))");
  static const RE2 kMesDiaAno(
      R"(^([a-z]{3,10})\.?\s+(\d{1,2})(?:st|nd|rd|th)?,?\s+(\d{4})(?:\D|$))");
  re2::StringPiece a, b, c, sep;
  if (RE2::PartialMatch(valor, kAnoPrimeiro, &a, &b, &c)) {
    return DataISO(Inteiro(a), Inteiro(b), Inteiro(c));
  }
  if (RE2::PartialMatch(valor, kNumerica, &a, &sep, &b, &c)) {
    const int x = Inteiro(a);
    const int y = Inteiro(b);
    if (ordem == OrdemDatas::kMesPrimeiro && x <= 12) {
      return DataISO(Inteiro(c), x, y);
    }
    if (std::optional<std::string> d = DataISO(Inteiro(c), y, x)) {
      return d;
    }
    return DataISO(Inteiro(c), x, y);
  }
  if (RE2::PartialMatch(valor, kDiaMesAno, &a, &b, &c)) {
    if (std::optional<int> mes = MesDoNome(Vista(b))) {
      return DataISO(Inteiro(c), *mes, Inteiro(a));
    }
    return std::nullopt;
  }
  if (RE2::PartialMatch(valor, kMesDiaAno, &a, &b, &c)) {
    if (std::optional<int> mes = MesDoNome(Vista(a))) {
      return DataISO(Inteiro(c), *mes, Inteiro(b));
    }
  }
  return std::nullopt;
}

IdentidadeLida LerIdentidade(std::string_view texto, std::string_view inicio) {
  IdentidadeLida r;
  const OrdemDatas ordem = OrdemDasDatas(texto);
  auto ler_data = [&](std::string_view v) { return LerData(v, ordem); };
  auto nao_substitui = [](std::string_view ate_rotulo) {
    return !ContemTermo(ate_rotulo, RotulosIdentidade(CampoIdentidade::kSubstitui));
  };
  auto de_revisao = [&](std::string_view ate_rotulo) {
    return nao_substitui(ate_rotulo) && !ContemTermo(ate_rotulo, ExclusoesDataRevisao());
  };
  const std::span<const Termo> substitui = RotulosIdentidade(CampoIdentidade::kSubstitui);
  auto sempre = [](std::string_view) { return true; };
  // A data que a ficha substitui só se escolhe depois de lida a da revisão:
  // guardam-se todas, pela ordem do texto.
  std::vector<TextoLido> datas_substituidas;
  std::array<Procura, 5> procuras = {
      Procura{RotulosIdentidade(CampoIdentidade::kDataRevisao), de_revisao, ler_data},
      Procura{RotulosIdentidade(CampoIdentidade::kDataEdicao), de_revisao, ler_data},
      Procura{RotulosIdentidade(CampoIdentidade::kVersao), nao_substitui, LerVersao},
      Procura{substitui, sempre,
              [&](std::string_view v) { return LerData(SemPalavrasDeLigacao(v), ordem); },
              &datas_substituidas},
      Procura{substitui, sempre, [&](std::string_view v) -> std::optional<std::string> {
                const std::string_view resto = SemPalavrasDeLigacao(v);
                if (LerData(resto, ordem)) {
                  return std::nullopt;
                }
                return LerVersao(resto);
              }}};
  Procurar(texto, procuras);
  r.data_revisao = std::move(procuras[0].achado);
  if (r.data_revisao.valor.empty()) {
    r.data_revisao = std::move(procuras[1].achado);
  }
  r.versao = std::move(procuras[2].achado);
  if (r.data_revisao.valor.empty() && r.versao.origem.Lida()) {
    // "Versão 1.4 — Data: 12/01/2024": a data sem mais nome, na linha da
    // versão, é a dessa versão.
    static const RE2 kDataSoh(R"(\b(?:data|date|fecha|datum)\s*:?\s*(.*)$)");
    re2::StringPiece resto;
    const std::string linha = Normalizar(r.versao.origem.linha);
    if (RE2::PartialMatch(linha, kDataSoh, &resto)) {
      if (std::optional<std::string> d = LerData(Vista(resto), ordem)) {
        r.data_revisao = {std::move(*d), {.linha = r.versao.origem.linha}};
      }
    }
  }
  // Uma data "substituída" igual ou depois da revisão é outra coisa (a da
  // primeira edição, a de uma tradução): não diz o que a ficha substitui.
  for (TextoLido& d : datas_substituidas) {
    if (r.data_revisao.valor.empty() || d.valor < r.data_revisao.valor) {
      r.data_substituida = std::move(d);
      break;
    }
  }
  r.versao_substituida = std::move(procuras[4].achado);
  r.fornecedor = LerFornecedor(inicio);
  return r;
}

}  // namespace kaldro::fds
