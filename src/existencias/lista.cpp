/*
 * Makes stock entries out of a raw table. ProporMapeamento guesses which row holds the titles and
 * which column holds each field; VerificarMapeamento checks a mapping against the table; LerLinhas
 * then applies it to the rows below the titles. Title, unit and total matching share the form
 * given by FormaDeTitulo. Row numbers, `cabecalho` included, count from 1, while column indices
 * count from 0. A row whose quantity or unit cannot be used is still returned, with the reason in
 * `problema`.
 */
#include "existencias/lista.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "comum/texto.h"
#include "fds/componentes.h"
#include "fds/normalizar.h"

namespace kaldro::existencias {

namespace {

// As linhas do topo onde se procuram os títulos: por cima deles um relatório
// traz o nome da empresa, a data, o armazém…, nunca dezenas de linhas.
constexpr std::size_t kLinhasParaTitulos = 50;

// Minúsculas sem acentos, a pontuação como espaço e os espaços juntos: «N.º
// CAS» → "n cas", «Quantidade (kg)» → "quantidade kg".
std::string FormaDeTitulo(std::string_view texto) {
  const std::string n = fds::Normalizar(texto);
  std::string r;
  // Starting as if a space had just been written prevents one at the front.
  bool espaco = true;
  for (char c : n) {
    const auto b = static_cast<unsigned char>(c);
    // Bytes from 0x80 up count as word characters, so a multi-byte UTF-8 character is not split.
    const bool palavra = b >= 0x80 || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (palavra) {
      r += c;
      espaco = false;
    } else if (!espaco) {
      r += ' ';
      espaco = true;
    }
  }
  while (!r.empty() && r.back() == ' ') {
    r.pop_back();
  }
  return r;
}

enum class Campo { kNome, kCAS, kQuantidade, kUnidade, kLocal, kTipo, kNenhum };

// `forma` is compared with FormaDeTitulo's output, so an entry with capitals, accents or
// punctuation would never match.
struct Titulo {
  std::string_view forma;
  Campo campo;
};

// Os títulos que as exportações de ERP e de armazém usam, na forma de
// FormaDeTitulo. Um título reconhece-se igual ou seguido de mais palavras
// («quantidade maxima», «local de armazenagem»), e ganha o mais comprido.
// clang-format off
constexpr Titulo kTitulos[] = {
    {"produto", Campo::kNome}, {"nome", Campo::kNome}, {"nome comercial", Campo::kNome},
    {"designacao", Campo::kNome}, {"descricao", Campo::kNome}, {"artigo", Campo::kNome},
    {"material", Campo::kNome}, {"substancia", Campo::kNome}, {"denominacao", Campo::kNome},
    {"nome do produto", Campo::kNome}, {"produto quimico", Campo::kNome},
    {"cas", Campo::kCAS}, {"n cas", Campo::kCAS}, {"no cas", Campo::kCAS},
    {"numero cas", Campo::kCAS}, {"cas n", Campo::kCAS}, {"n de cas", Campo::kCAS},
    {"quantidade", Campo::kQuantidade}, {"qtd", Campo::kQuantidade}, {"qtde", Campo::kQuantidade},
    {"qt", Campo::kQuantidade}, {"quant", Campo::kQuantidade}, {"stock", Campo::kQuantidade},
    {"existencia", Campo::kQuantidade}, {"existencias", Campo::kQuantidade},
    {"saldo", Campo::kQuantidade}, {"inventario", Campo::kQuantidade},
    {"unidade", Campo::kUnidade}, {"un", Campo::kUnidade}, {"ud", Campo::kUnidade},
    {"und", Campo::kUnidade}, {"unid", Campo::kUnidade}, {"um", Campo::kUnidade},
    {"unidade de medida", Campo::kUnidade},
    {"local", Campo::kLocal}, {"localizacao", Campo::kLocal}, {"armazem", Campo::kLocal},
    {"deposito", Campo::kLocal}, {"zona", Campo::kLocal}, {"local de armazenagem", Campo::kLocal},
    {"tipo de armazenagem", Campo::kTipo}, {"armazenagem", Campo::kTipo},
    {"tipo armazenagem", Campo::kTipo}, {"acondicionamento", Campo::kTipo},
    {"tipo de embalagem", Campo::kTipo}, {"embalagem", Campo::kTipo}, {"recipiente", Campo::kTipo},
};
// clang-format on

Campo CampoDoTitulo(std::string_view texto) {
  const std::string forma = FormaDeTitulo(texto);
  if (forma.empty()) {
    return Campo::kNenhum;
  }
  Campo melhor = Campo::kNenhum;
  std::size_t comprimento = 0;
  for (const Titulo& t : kTitulos) {
    // The space after the prefix is required: "quantidade kg" matches "quantidade", but "unidade"
    // does not match "un". For "unidade de medida base", the 17 characters of "unidade de medida"
    // beat the 7 of "unidade".
    const bool igual = forma == t.forma;
    const bool comeca =
        forma.size() > t.forma.size() && forma.starts_with(t.forma) && forma[t.forma.size()] == ' ';
    if ((igual || comeca) && t.forma.size() > comprimento) {
      melhor = t.campo;
      comprimento = t.forma.size();
    }
  }
  if (melhor == Campo::kNenhum) {
    // «Código CAS», «Nº de registo CAS»: o CAS é inconfundível em qualquer ponto do título.
    const std::string com_espacos = " " + forma + " ";
    if (com_espacos.find(" cas ") != std::string::npos) {
      return Campo::kCAS;
    }
  }
  return melhor;
}

// Returns a reference into `m`, so the caller sets the column through it. kNenhum would end up in
// `m.tipo` and must be filtered out before the call, as MapeamentoDaLinha does.
std::optional<std::size_t>& Coluna(Mapeamento& m, Campo campo) {
  switch (campo) {
    case Campo::kNome: return m.nome;
    case Campo::kCAS: return m.cas;
    case Campo::kQuantidade: return m.quantidade;
    case Campo::kUnidade: return m.unidade;
    case Campo::kLocal: return m.local;
    case Campo::kTipo:
    case Campo::kNenhum: break;
  }
  return m.tipo;
}

// O mapeamento de uma linha tomada como a dos títulos; a primeira coluna de
// cada campo fica (uma segunda «Quantidade» é outra coisa, p. ex. a mínima).
Mapeamento MapeamentoDaLinha(const std::vector<Celula>& linha, std::size_t numero,
                             std::size_t& reconhecidos) {
  Mapeamento m;
  m.cabecalho = numero;
  reconhecidos = 0;
  for (std::size_t c = 0; c < linha.size(); ++c) {
    const Campo campo = CampoDoTitulo(linha[c].texto);
    // A cell holding a number is not a title, whatever its text looks like.
    if (campo == Campo::kNenhum || linha[c].numero) {
      continue;
    }
    auto& coluna = Coluna(m, campo);
    if (!coluna) {
      coluna = c;
      ++reconhecidos;
    }
  }
  return m;
}

// Besides the plain space and tab, removes the no-break, narrow no-break and thin spaces, which
// are used to group thousands. Works on code points because those three take several bytes in
// UTF-8; the rest is copied byte for byte.
std::string SemEspacos(std::string_view texto) {
  std::string r;
  std::size_t i = 0;
  while (i < texto.size()) {
    const std::size_t antes = i;
    const char32_t c = ProximoCodigo(texto, i);
    if (c == U' ' || c == U'\t' || c == U'\u00A0' || c == U'\u202F' || c == U'\u2009') {
      continue;
    }
    r.append(texto.substr(antes, i - antes));
  }
  return r;
}

// Takes a decimal point too, whatever the locale. The whole text must be consumed: "12.3.4" stops
// at the second point and gives nothing.
std::optional<double> LerInteiroComSeparadores(std::string_view algarismos) {
  double v = 0;
  auto [fim, ec] = std::from_chars(algarismos.data(), algarismos.data() + algarismos.size(), v);
  if (ec != std::errc() || fim != algarismos.data() + algarismos.size()) {
    return std::nullopt;
  }
  return v;
}

// O número já sem espaços, só com algarismos, pontos e vírgulas.
std::optional<double> LerNumeroPT(std::string_view n) {
  const std::size_t pontos = static_cast<std::size_t>(std::count(n.begin(), n.end(), '.'));
  const std::size_t virgulas = static_cast<std::size_t>(std::count(n.begin(), n.end(), ','));
  char decimal = 0;
  // With both marks present the last one is the decimal: "1.234,56" and "1,234.56" both give
  // 1234.56. A single comma is always decimal, so "1,200" is 1.2.
  if (pontos > 0 && virgulas > 0) {
    decimal = n.find_last_of(".,") == n.rfind(',') ? ',' : '.';
  } else if (virgulas == 1) {
    decimal = ',';
  } else if (pontos == 1) {
    // «1.200» é mil e duzentos no Excel português; «1.5» e «0.250» não podem ser milhares.
    const std::size_t p = n.find('.');
    // For "1.200", `p` is 1 and three digits follow, so the point is dropped and the result is
    // 1200. "0.250" starts with 0 and "1234.567" has four digits in front, so their points are
    // decimal.
    const bool milhares = n.size() - p - 1 == 3 && p > 0 && p <= 3 && n.front() != '0';
    decimal = milhares ? 0 : '.';
  }
  const char milhar = decimal == ',' ? '.' : ',';
  std::string limpo;
  for (std::size_t i = 0; i < n.size(); ++i) {
    const char c = n[i];
    if (c == decimal) {
      // With `decimal` at 0 both marks are dropped, so "1.234.567" becomes 1234567.
      limpo += '.';
    } else if (c == milhar || (decimal == 0 && (c == '.' || c == ','))) {
      continue;
    } else {
      limpo += c;
    }
  }
  if (limpo.empty() || limpo == ".") {
    return std::nullopt;
  }
  return LerInteiroComSeparadores(limpo);
}

// The first cell with text decides. "Total geral" marks a total; "Totalizador" does not, since no
// space follows the word; and a "total" further along the row is ignored.
bool EhTotal(const std::vector<Celula>& linha) {
  for (const Celula& c : linha) {
    if (c.texto.empty()) {
      continue;
    }
    const std::string forma = FormaDeTitulo(c.texto);
    for (std::string_view palavra : {"total", "subtotal", "soma", "totais"}) {
      if (forma == palavra || (forma.starts_with(palavra) && forma[palavra.size()] == ' ')) {
        return true;
      }
    }
    return false;
  }
  return false;
}

// A unidade de um título como «Quantidade (kg)» ou «Stock [t]».
std::optional<std::string> UnidadeDoTitulo(std::string_view titulo) {
  const std::size_t abre = titulo.find_first_of("([");
  if (abre == std::string_view::npos) {
    return std::nullopt;
  }
  // A missing closing bracket means the rest of the title is taken. Text that is not a known unit,
  // as in «Stock (mínimo)», gives nothing.
  std::string_view dentro = titulo.substr(abre + 1);
  const std::size_t fecha = dentro.find_first_of(")]");
  if (fecha != std::string_view::npos) {
    dentro = dentro.substr(0, fecha);
  }
  return UnidadeDaLista(dentro);
}

Json ColunaOuNull(const std::optional<std::size_t>& c) { return c ? Json(*c) : Json(nullptr); }

}  // namespace

// The keys must stay the same as in from_json. A column that is not set is written as null, so its
// key is still present.
void to_json(Json& j, const Mapeamento& m) {
  j = Json{{"cabecalho", m.cabecalho},           {"nome", ColunaOuNull(m.nome)},
           {"cas", ColunaOuNull(m.cas)},         {"quantidade", ColunaOuNull(m.quantidade)},
           {"unidade", ColunaOuNull(m.unidade)}, {"local", ColunaOuNull(m.local)},
           {"tipo", ColunaOuNull(m.tipo)}};
}

void from_json(const Json& j, Mapeamento& m) {
  LerMembro(j, "cabecalho", m.cabecalho);
  LerMembro(j, "nome", m.nome);
  LerMembro(j, "cas", m.cas);
  LerMembro(j, "quantidade", m.quantidade);
  LerMembro(j, "unidade", m.unidade);
  LerMembro(j, "local", m.local);
  LerMembro(j, "tipo", m.tipo);
}

// Rows can be shorter than the title row, so a missing cell reads as empty, like an unset column.
// The view points into `linha` and must not outlive it.
std::string_view TextoEm(const std::vector<Celula>& linha, std::optional<std::size_t> coluna) {
  if (!coluna || *coluna >= linha.size()) {
    return {};
  }
  return linha[*coluna].texto;
}

std::optional<Mapeamento> ProporMapeamento(const Tabela& tabela) {
  std::optional<Mapeamento> melhor;
  std::size_t mais = 0;
  const std::size_t fim = std::min(tabela.linhas.size(), kLinhasParaTitulos);
  for (std::size_t i = 0; i < fim; ++i) {
    std::size_t reconhecidos = 0;
    Mapeamento m = MapeamentoDaLinha(tabela.linhas[i], i + 1, reconhecidos);
    // A title row needs a quantity and something to identify the product by, which keeps report
    // headings from being taken for titles.
    if (!m.quantidade || (!m.nome && !m.cas)) {
      continue;
    }
    // The strict comparison keeps the topmost row when two recognise the same number of titles.
    if (reconhecidos > mais) {
      melhor = m;
      mais = reconhecidos;
    }
  }
  return melhor;
}

std::expected<void, Erro> VerificarMapeamento(const Tabela& tabela, const Mapeamento& m) {
  if (m.cabecalho == 0 || m.cabecalho > tabela.linhas.size()) {
    return std::unexpected(Erro::Invalido("a linha dos títulos (" + std::to_string(m.cabecalho) +
                                          ") não está na lista, que tem " +
                                          std::to_string(tabela.linhas.size()) + " linhas"));
  }
  if (!m.quantidade) {
    return std::unexpected(Erro::Invalido("falta indicar a coluna da quantidade"));
  }
  if (!m.nome && !m.cas) {
    return std::unexpected(Erro::Invalido("falta indicar a coluna do nome do produto ou do CAS"));
  }
  // The limit is the widest row of the table, not the title row, so a column without a title can
  // still be chosen.
  std::size_t largura = 0;
  for (const auto& linha : tabela.linhas) {
    largura = std::max(largura, linha.size());
  }
  const std::array<std::optional<std::size_t>, 6> colunas = {m.nome,    m.cas,   m.quantidade,
                                                             m.unidade, m.local, m.tipo};
  // Unset columns are skipped, so two of them do not count as a repeat. Messages show the column
  // counted from 1: index 3 is reported as column 4.
  for (std::size_t i = 0; i < colunas.size(); ++i) {
    if (!colunas[i]) {
      continue;
    }
    if (*colunas[i] >= largura) {
      return std::unexpected(Erro::Invalido("a coluna " + std::to_string(*colunas[i] + 1) +
                                            " não existe: a lista tem " + std::to_string(largura) +
                                            " colunas"));
    }
    for (std::size_t j = i + 1; j < colunas.size(); ++j) {
      if (colunas[j] == colunas[i]) {
        return std::unexpected(Erro::Invalido("a coluna " + std::to_string(*colunas[i] + 1) +
                                              " foi indicada para dois campos"));
      }
    }
  }
  return {};
}

// The whole text must match one of the spellings, so "kg" is accepted and "kg liquido" is not.
// Several spellings lead to one name: "t", "tn" and "toneladas" all give "ton".
std::optional<std::string> UnidadeDaLista(std::string_view texto) {
  const std::string forma = FormaDeTitulo(texto);
  // clang-format off
  static constexpr std::pair<std::string_view, std::string_view> kEscritas[] = {
      {"mg", "mg"}, {"miligramas", "mg"},
      {"g", "g"}, {"gr", "g"}, {"grama", "g"}, {"gramas", "g"},
      {"kg", "kg"}, {"kgs", "kg"}, {"quilo", "kg"}, {"quilos", "kg"}, {"kilo", "kg"},
      {"kilos", "kg"}, {"quilograma", "kg"}, {"quilogramas", "kg"},
      {"t", "ton"}, {"ton", "ton"}, {"tons", "ton"}, {"tn", "ton"}, {"tonelada", "ton"},
      {"toneladas", "ton"},
      {"ml", "ml"}, {"mililitro", "ml"}, {"mililitros", "ml"},
      {"l", "l"}, {"lt", "l"}, {"lts", "l"}, {"litro", "l"}, {"litros", "l"},
      {"m3", "m3"}, {"metro cubico", "m3"}, {"metros cubicos", "m3"},
  };
  // clang-format on
  for (const auto& [escrita, nome] : kEscritas) {
    if (forma == escrita) {
      return std::string(nome);
    }
  }
  // «m³» perde o expoente na forma de título, que só guarda letras e algarismos ASCII.
  if (SemEspacos(texto) == "m³" || SemEspacos(texto) == "M³") {
    return "m3";
  }
  return std::nullopt;
}

std::optional<QuantidadeLida> LerQuantidade(std::string_view texto) {
  const std::string s = SemEspacos(Aparar(texto));
  std::size_t fim = 0;
  while (fim < s.size() && ((s[fim] >= '0' && s[fim] <= '9') || s[fim] == '.' || s[fim] == ',')) {
    ++fim;
  }
  // The text must start with a digit: ",5", "-5" and "cerca de 5" all give nothing.
  if (fim == 0 || s[0] < '0' || s[0] > '9') {
    return std::nullopt;
  }
  auto valor = LerNumeroPT(std::string_view(s).substr(0, fim));
  if (!valor) {
    return std::nullopt;
  }
  // A unidade como foi escrita, com os espaços de dentro (só a do número foi tirada).
  std::string_view resto = Aparar(texto);
  // `fim` counts bytes without spaces, so the original text is walked until as many have passed.
  // "1 200,5 kg" shrinks to "1200,5kg" with `fim` = 6; the walk ends after the 5 and leaves "kg".
  // The spaces skipped here must be the same set that SemEspacos removes, or the cut would shift.
  std::size_t algarismos = 0, i = 0;
  while (i < resto.size() && algarismos < fim) {
    const std::size_t antes = i;
    const char32_t c = ProximoCodigo(resto, i);
    if (c != U' ' && c != U'\t' && c != U'\u00A0' && c != U'\u202F' && c != U'\u2009') {
      algarismos += i - antes;
    }
  }
  return QuantidadeLida{*valor, std::string(Aparar(resto.substr(i)))};
}

std::vector<std::size_t> LinhasDeTotais(const Tabela& tabela, const Mapeamento& m) {
  std::vector<std::size_t> r;
  // `cabecalho` counts from 1, so used as an index it is already the row below the titles.
  for (std::size_t i = m.cabecalho; i < tabela.linhas.size(); ++i) {
    if (EhTotal(tabela.linhas[i])) {
      r.push_back(i + 1);
    }
  }
  return r;
}

std::vector<LinhaLida> LerLinhas(const Tabela& tabela, const Mapeamento& m) {
  std::optional<std::string> unidade_titulo;
  // Guards the `cabecalho - 1` index, which would wrap around for 0.
  if (m.cabecalho >= 1 && m.cabecalho <= tabela.linhas.size()) {
    unidade_titulo = UnidadeDoTitulo(TextoEm(tabela.linhas[m.cabecalho - 1], m.quantidade));
  }
  std::vector<LinhaLida> linhas;
  for (std::size_t i = m.cabecalho; i < tabela.linhas.size(); ++i) {
    const auto& celulas = tabela.linhas[i];
    if (LinhaVazia(celulas) || EhTotal(celulas)) {
      continue;
    }
    LinhaLida l;
    l.linha = i + 1;
    l.nome = std::string(TextoEm(celulas, m.nome));
    l.cas_escrito = std::string(TextoEm(celulas, m.cas));
    // With neither name nor CAS there is nothing to report on, so the row is dropped without a
    // `problema`.
    if (l.nome.empty() && l.cas_escrito.empty()) {
      continue;
    }
    l.local = std::string(TextoEm(celulas, m.local));
    l.tipo = std::string(TextoEm(celulas, m.tipo));
    if (!l.cas_escrito.empty()) {
      // Spaces go first, so "67 - 64 - 1" is searched as "67-64-1". A number that fails validation
      // leaves `cas` empty, while `cas_escrito` keeps what was written.
      const std::string cas = fds::PrimeiroCAS(SemEspacos(l.cas_escrito));
      if (!cas.empty() && fds::ValidarCAS(cas)) {
        l.cas = cas;
      }
    }
    std::string unidade_escrita;
    if (m.quantidade && *m.quantidade < celulas.size()) {
      const Celula& q = celulas[*m.quantidade];
      l.quantidade_escrita = q.texto;
      // A typed number wins over the text, and in that case no unit is looked for in the cell.
      if (q.numero) {
        l.quantidade = q.numero;
      } else if (auto lida = LerQuantidade(q.texto)) {
        l.quantidade = lida->valor;
        unidade_escrita = lida->unidade;
      }
    }
    const std::string_view coluna_unidade = TextoEm(celulas, m.unidade);
    // The unit column overrides a unit written beside the quantity: "5 kg" with "L" in the column
    // is read as litres.
    if (!coluna_unidade.empty()) {
      unidade_escrita = std::string(coluna_unidade);
    }
    // The unit in the title counts only when the row gives none. Under «Stock (kg)», "5 caixas"
    // becomes a problem and not 5 kg.
    if (!unidade_escrita.empty()) {
      l.unidade = UnidadeDaLista(unidade_escrita).value_or("");
    } else if (unidade_titulo) {
      l.unidade = *unidade_titulo;
    }
    // The first problem found is the one kept. LerQuantidade accepts no sign, so the negative case
    // is reached only through a typed number.
    if (l.quantidade_escrita.empty()) {
      l.problema = "sem quantidade";
    } else if (!l.quantidade) {
      l.problema = "a quantidade «" + l.quantidade_escrita + "» não é um número";
    } else if (*l.quantidade < 0) {
      l.problema = "quantidade negativa";
    } else if (l.unidade.empty()) {
      l.problema = unidade_escrita.empty()
                       ? "sem unidade"
                       : "a unidade «" + unidade_escrita + "» não é de massa nem de volume";
    }
    linhas.push_back(std::move(l));
  }
  return linhas;
}

}  // namespace kaldro::existencias
