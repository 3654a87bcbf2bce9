/*
 * Turns the XML parts of the form's workbook into the lookup data that filling needs. Sheets are
 * found by following the workbook's relationships, and cells become a map from reference to text,
 * with shared texts resolved through the list read beforehand. The support tables are then taken
 * from fixed rows of that map. Structural failures come back as an Erro, while a single unreadable
 * cell is just left out of the map.
 */
#include "formapa/template.h"

#include <charconv>

#include <re2/re2.h>

#include "comum/caixa.h"
#include "comum/numeros.h"
#include "comum/texto.h"
#include "formapa/xml.h"

namespace kaldro::formapa {

namespace {

// The view points into the map's own string, so it holds only while that entry is neither changed
// nor removed.
std::string_view Parte(const Pacote& pacote, std::string_view nome) {
  auto it = pacote.find(nome);
  return it == pacote.end() ? std::string_view() : std::string_view(it->second);
}

re2::StringPiece Peca(std::string_view s) { return re2::StringPiece(s.data(), s.size()); }
std::string_view Vista(re2::StringPiece p) { return std::string_view(p.data(), p.size()); }

std::string_view Valor(const std::map<std::string, std::string, std::less<>>& celulas,
                       const std::string& ref) {
  auto it = celulas.find(ref);
  return it == celulas.end() ? std::string_view() : std::string_view(it->second);
}

}  // namespace

// Works in two hops: the sheet name gives an r:id in the workbook part, and that id gives a Target
// in the relationships part.
std::expected<std::string, Erro> CaminhoFolha(const Pacote& pacote, std::string_view nome) {
  // O nome entra no padrão como texto literal; o padrão exige name antes de r:id.
  RE2 folha("<sheet\\b[^>]*?\\bname=\"" + RE2::QuoteMeta(Peca(nome)) +
            "\"[^>]*?\\br:id=\"([^\"]+)\"");
  re2::StringPiece id;
  if (!RE2::PartialMatch(Peca(Parte(pacote, "xl/workbook.xml")), folha, &id)) {
    return std::unexpected(Erro::Sistema("folha " + Aspas(nome) + " não encontrada no template"));
  }
  // Id has to come before Target, and neither may lie beyond the tag's first ">".
  static const RE2 kRelacao(R"re(<Relationship [^>]*Id="([^"]+)"[^>]*Target="([^"]+)")re");
  re2::StringPiece resto = Peca(Parte(pacote, "xl/_rels/workbook.xml.rels"));
  re2::StringPiece rid, alvo;
  while (RE2::FindAndConsume(&resto, kRelacao, &rid, &alvo)) {
    if (rid != id) {
      continue;
    }
    std::string_view t = Vista(alvo);
    // Targets may be absolute or relative to xl/: "/xl/worksheets/sheet2.xml" and
    // "worksheets/sheet2.xml" both end as "xl/worksheets/sheet2.xml".
    if (t.starts_with("/xl/")) {
      t.remove_prefix(4);
    }
    return "xl/" + std::string(t);
  }
  return std::unexpected(Erro::Sistema("relação " + std::string(Vista(id)) + " da folha " +
                                       Aspas(nome) + " não encontrada"));
}

std::vector<std::string> LerSharedStrings(std::string_view xml) {
  static const RE2 kItem(R"re((?s)<si>(.*?)</si>)re");
  static const RE2 kTexto(R"re((?s)<t[^>]*>(.*?)</t>)re");
  std::vector<std::string> lista;
  re2::StringPiece resto = Peca(xml);
  re2::StringPiece item;
  while (RE2::FindAndConsume(&resto, kItem, &item)) {
    std::string valor;
    re2::StringPiece corrida;
    // Formatted text is split into runs, so "Me" and "tanol" in two t elements join into
    // "Metanol".
    while (RE2::FindAndConsume(&item, kTexto, &corrida)) {
      valor += Desescapar(Vista(corrida));
    }
    // An item without text is still added, because skipping it would shift the index of all later
    // ones.
    lista.push_back(std::move(valor));
  }
  return lista;
}

std::map<std::string, std::string, std::less<>> LerCelulas(
    std::string_view xml, const std::vector<std::string>& partilhados) {
  std::map<std::string, std::string, std::less<>> celulas;
  std::size_t pos = 0;
  while (auto c = ProximaCelula(xml, pos)) {
    pos = c->inicio + c->texto.size();
    auto v = ElementoValor(c->interior);
    if (!v) {
      continue;
    }
    std::string ref = std::string(c->coluna) + std::string(c->linha);
    if (c->atributos.find("t=\"s\"") != std::string_view::npos) {
      std::size_t indice = 0;
      auto [fim, ec] = std::from_chars(v->data(), v->data() + v->size(), indice);
      // The index must use up the whole value and fall inside the list; "12x" drops the cell,
      // which Valor then reads as empty.
      if (ec != std::errc() || fim != v->data() + v->size() || indice >= partilhados.size()) {
        continue;
      }
      celulas[ref] = partilhados[indice];
    } else {
      // Shared texts were already unescaped by LerSharedStrings, so only direct values are
      // unescaped here.
      celulas[ref] = Desescapar(*v);
    }
  }
  return celulas;
}

std::expected<Tabelas, Erro> LerTabelas(
    const std::map<std::string, std::string, std::less<>>& celulas) {
  Tabelas t;
  for (int r = 6; r <= 9; ++r) {
    if (auto v = Valor(celulas, "B" + std::to_string(r)); !v.empty()) {
      t.estados.emplace_back(v);
    }
  }
  for (int r = 6; r <= 20; ++r) {
    if (auto v = Valor(celulas, "D" + std::to_string(r)); !v.empty()) {
      t.armazenagens.emplace_back(v);
    }
  }
  // O número da entrada e a alínea opcional; os brancos podem ser inseparáveis.
  static const RE2 kNumero(R"re(^[\s\x{A0}]*(\d+)\.[\s\x{A0}]*(?:([a-z])\))?)re");
  for (int r = 7; r <= 58; ++r) {
    const std::string linha = std::to_string(r);
    std::string_view f = Valor(celulas, "F" + linha);
    re2::StringPiece numero, letra;
    // Rows that don't start with a number and a full stop are skipped. "22. Metanol" leaves the
    // letter empty and gives key "22"; "34. a)" gives "34a".
    if (!RE2::PartialMatch(Peca(f), kNumero, &numero, &letra)) {
      continue;
    }
    auto qinf = LerDouble(Valor(celulas, "G" + linha));
    auto qsup = LerDouble(Valor(celulas, "H" + linha));
    if (!qinf || !qsup) {
      return std::unexpected(
          Erro::Sistema("limiares da substância designada " + Aspas(f) + " ilegíveis no template"));
    }
    // The key must keep the form ChaveParte2 produces, since ValoresLinha searches with it and
    // writes the stored text in column F. A repeated key keeps the later row.
    t.designadas[std::string(Vista(numero)) + std::string(Vista(letra))] =
        Designada{std::string(f), *qinf, *qsup};
  }
  for (int r = 6; r <= 26; ++r) {
    const std::string linha = std::to_string(r);
    std::string_view codigo = Valor(celulas, "L" + linha);
    if (codigo.empty()) {
      continue;
    }
    auto qinf = LerDouble(Valor(celulas, "M" + linha));
    auto qsup = LerDouble(Valor(celulas, "N" + linha));
    if (!qinf || !qsup) {
      return std::unexpected(
          Erro::Sistema("limiares da categoria " + Aspas(codigo) + " ilegíveis no template"));
    }
    t.categorias[std::string(codigo)] = Limiares{*qinf, *qsup};
  }
  // Without designated substances, ValoresLinha would write "não" in column F for every product.
  // Empty option lists are accepted.
  if (t.categorias.empty() || t.designadas.empty()) {
    return std::unexpected(Erro::Sistema("tabelas de apoio do template vazias"));
  }
  return t;
}

std::string Desescapar(std::string_view texto) {
  struct Entidade {
    std::string_view nome;
    char c;
  };
  static constexpr Entidade kEntidades[] = {
      {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&amp;", '&'}};
  std::string r;
  r.reserve(texto.size());
  for (std::size_t i = 0; i < texto.size();) {
    bool trocou = false;
    if (texto[i] == '&') {
      // The index jumps past the whole entity, so "&amp;lt;" becomes "&lt;" and is not decoded
      // again. An "&" that starts none of these is copied as it is.
      for (const Entidade& e : kEntidades) {
        if (texto.substr(i).starts_with(e.nome)) {
          r += e.c;
          i += e.nome.size();
          trocou = true;
          break;
        }
      }
    }
    if (!trocou) {
      r += texto[i++];
    }
  }
  return r;
}

// ValoresLinha relies on the empty result: it then keeps the physical state as given, but turns a
// non-blank storage type into "Outro".
std::string EscolherOpcao(const std::vector<std::string>& opcoes, std::string_view texto) {
  const std::string procurado = DobrarCaixa(Aparar(texto));
  for (const std::string& opcao : opcoes) {
    if (DobrarCaixa(Aparar(opcao)) == procurado) {
      return opcao;
    }
  }
  return "";
}

}  // namespace kaldro::formapa
