/*
 * Marks chosen cells of an XLSX sheet in yellow by editing the XML text directly, without building
 * a tree. ClonarEstilosAmarelo reads the format each requested cell uses, appends one yellow fill
 * to the styles and a copy of each used format that points to it, and returns which new format
 * index each cell gets. AplicarDestaques then writes those indices into the sheet. The new styles
 * and the new sheet must be saved together, because the indices exist in that version of the
 * styles alone. Existing formats keep their positions, so other cells look the same.
 */
#include "formapa/destaques.h"

#include <charconv>
#include <set>

#include <re2/re2.h>

namespace kaldro::formapa {

namespace {

constexpr std::string_view kFillAmarelo =
    "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"FFFFEB3B\"/>"
    "<bgColor indexed=\"64\"/></patternFill></fill>";

// The piece shares the buffer of `s`, so submatches point into the original text; the offset
// arithmetic further down depends on that.
re2::StringPiece Peca(std::string_view s) { return re2::StringPiece(s.data(), s.size()); }

// The error result is ignored: with no digits, or a number too large for int, `n` stays 0.
int Inteiro(re2::StringPiece p) {
  int n = 0;
  std::from_chars(p.data(), p.data() + p.size(), n);
  return n;
}

// Para cada `<c r="REF"` do texto, por ordem: posição do fim da abertura
// `<c r="REF"` e os atributos até ao primeiro "/" ou ">".
struct AberturaCelula {
  std::string_view ref;
  std::size_t fim_ref = 0;
  std::string_view atributos;
};

// Finds cells whose first attribute is `r`, in document order. For `<c r="B2" s="5"><v>` the
// visitor gets ref "B2" and attributes ` s="5"`. The views point into `folha` and must not outlive
// it.
template <typename F>
void PercorrerCelulas(std::string_view folha, F&& visitar) {
  constexpr std::string_view kInicio = "<c r=\"";
  for (std::size_t p = folha.find(kInicio); p != std::string_view::npos;
       p = folha.find(kInicio, p + 1)) {
    const std::size_t ini_ref = p + kInicio.size();
    const std::size_t aspa = folha.find('"', ini_ref);
    if (aspa == std::string_view::npos) {
      return;
    }
    AberturaCelula a;
    a.ref = folha.substr(ini_ref, aspa - ini_ref);
    a.fim_ref = aspa + 1;
    const std::size_t fim = folha.find_first_of("/>", a.fim_ref);
    a.atributos =
        folha.substr(a.fim_ref, (fim == std::string_view::npos ? folha.size() : fim) - a.fim_ref);
    visitar(a);
  }
}

// Works on its own copy of the format. Replace returns false when the attribute is absent, and it
// is then inserted right after "<xf ", four characters in. applyFill is set to 1 so that the
// format's own fill takes effect.
std::string Clonar(std::string xf, int fill) {
  static const RE2 kFillId(R"re(\bfillId="\d+")re");
  static const RE2 kApplyFill(R"re(\bapplyFill="[^"]*")re");
  const std::string novo_fill = "fillId=\"" + std::to_string(fill) + "\"";
  if (!RE2::Replace(&xf, kFillId, novo_fill)) {
    if (auto p = xf.find("<xf "); p != std::string::npos) {
      xf.insert(p + 4, novo_fill + " ");
    }
  }
  if (!RE2::Replace(&xf, kApplyFill, "applyFill=\"1\"")) {
    if (auto p = xf.find("<xf "); p != std::string::npos) {
      xf.insert(p + 4, "applyFill=\"1\" ");
    }
  }
  return xf;
}

// O formato (índice em cellXfs, 0 sem atributo s) da primeira célula de cada
// referência pedida, numa só passagem pela folha. Referências sem célula ficam de fora.
std::map<std::string_view, int> FormatosDasCelulas(std::string_view folha,
                                                   const std::vector<std::string>& refs) {
  static const RE2 kEstilo(R"re(\bs="(\d+)")re");
  const std::set<std::string_view> pedidas(refs.begin(), refs.end());
  std::map<std::string_view, int> formatos;
  PercorrerCelulas(folha, [&](const AberturaCelula& a) {
    if (pedidas.contains(a.ref) && !formatos.contains(a.ref)) {
      re2::StringPiece s;
      formatos[a.ref] = RE2::PartialMatch(Peca(a.atributos), kEstilo, &s) ? Inteiro(s) : 0;
    }
  });
  return formatos;
}

struct Clones {
  // Owns its keys, unlike the view-keyed maps used during the search, so it can be returned to the
  // caller.
  std::map<std::string, int> de_celula;  // referência → índice do clone
  std::vector<std::string> novos;        // os clones, pela ordem dos índices
};

// Um clone com o preenchimento `amarelo` por formato usado pelas células de
// `refs`; os clones numeram-se a seguir aos `xfs` existentes. Células com um
// formato fora da lista não mudam.
Clones ClonarFormatos(const std::map<std::string_view, int>& formatos,
                      const std::vector<std::string>& refs, const std::vector<std::string>& xfs,
                      int amarelo) {
  // With 10 formats, B2 and C2 using format 3 and D2 using format 7, the clones get indices 10, 10
  // and 11.
  const int contagem = static_cast<int>(xfs.size());
  Clones r;
  std::map<int, int> clone_de;  // formato original → clone
  for (const std::string& ref : refs) {
    auto it = formatos.find(ref);
    if (it == formatos.end() || it->second < 0 || it->second >= contagem) {
      continue;
    }
    // The candidate index is stored just when this format has no clone yet, so cells sharing a
    // format share the clone. It must be computed before the push_back below.
    auto [c, novo] = clone_de.try_emplace(it->second, contagem + static_cast<int>(r.novos.size()));
    if (novo) {
      r.novos.push_back(Clonar(xfs[it->second], amarelo));
    }
    r.de_celula[ref] = c->second;
  }
  return r;
}

// Troca a lista cellXfs de `estilos` pelos formatos `xfs` seguidos dos `novos`.
// REQUIRES: `estilos` tem uma lista cellXfs (quem chama já a leu).
void SubstituirCellXfs(std::string& estilos, const std::vector<std::string>& xfs,
                       const std::vector<std::string>& novos) {
  static const RE2 kCellXfsTodo(R"re((?s)(<cellXfs count="\d+">.*?</cellXfs>))re");
  std::string lista = "<cellXfs count=\"" + std::to_string(xfs.size() + novos.size()) + "\">";
  for (const std::string& xf : xfs) {
    lista += xf;
  }
  for (const std::string& xf : novos) {
    lista += xf;
  }
  lista += "</cellXfs>";
  re2::StringPiece todo;
  RE2::PartialMatch(Peca(estilos), kCellXfsTodo, &todo);
  const std::size_t ini = static_cast<std::size_t>(todo.data() - estilos.data());
  estilos.replace(ini, todo.size(), lista);
}

}  // namespace

// Handles both `<xf .../>` and `<xf ...>...</xf>` with children such as alignment. Truncated input
// ends the loop early and gives a shorter list, which the caller detects by comparing counts.
std::vector<std::string> PartirXfs(std::string_view interior) {
  std::vector<std::string> xfs;
  std::size_t pos = 0;
  while (true) {
    const std::size_t ini = interior.find("<xf", pos);
    if (ini == std::string_view::npos) {
      break;
    }
    const std::size_t gt = interior.find('>', ini);
    if (gt == std::string_view::npos) {
      break;
    }
    std::size_t fim;
    if (interior[gt - 1] == '/') {
      fim = gt + 1;
    } else {
      const std::size_t fecho = interior.find("</xf>", gt);
      if (fecho == std::string_view::npos) {
        break;
      }
      fim = fecho + 5;
    }
    xfs.emplace_back(interior.substr(ini, fim - ini));
    pos = fim;
  }
  return xfs;
}

std::expected<EstilosAmarelos, Erro> ClonarEstilosAmarelo(std::string_view estilos,
                                                          std::string_view folha,
                                                          const std::vector<std::string>& refs) {
  static const RE2 kFills(R"re(<fills count="(\d+)">)re");
  static const RE2 kCellXfs(R"re((?s)<cellXfs count="(\d+)">(.*?)</cellXfs>)re");
  re2::StringPiece n_fills, n_xfs, interior;
  if (!RE2::PartialMatch(Peca(estilos), kFills, &n_fills) ||
      !RE2::PartialMatch(Peca(estilos), kCellXfs, &n_xfs, &interior)) {
    return std::unexpected(Erro::Sistema("styles.xml do template sem fills/cellXfs"));
  }
  const std::vector<std::string> xfs =
      PartirXfs(std::string_view(interior.data(), interior.size()));
  const int contagem = Inteiro(n_xfs);
  // Clone indices are counted from this list, so a count that disagrees would send cells to the
  // wrong format.
  if (static_cast<int>(xfs.size()) != contagem) {
    return std::unexpected(Erro::Sistema("styles.xml inconsistente (" + std::to_string(xfs.size()) +
                                         " xf, count=" + std::to_string(contagem) + ")"));
  }

  // O preenchimento amarelo fica no fim da lista: o seu índice é a contagem antiga.
  const int amarelo = Inteiro(n_fills);
  EstilosAmarelos r;
  r.estilos = std::string(estilos);
  // With count 3 the old fills are 0 to 2, the yellow one becomes 3 and the count 4.
  RE2::Replace(&r.estilos, kFills, "<fills count=\"" + std::to_string(amarelo + 1) + "\">");
  if (auto p = r.estilos.find("</fills>"); p != std::string::npos) {
    r.estilos.insert(p, kFillAmarelo);
  }
  Clones clones = ClonarFormatos(FormatosDasCelulas(folha, refs), refs, xfs, amarelo);
  r.clones = std::move(clones.de_celula);
  if (!clones.novos.empty()) {
    SubstituirCellXfs(r.estilos, xfs, clones.novos);
  }
  return r;
}

std::string AplicarDestaques(std::string_view folha, const std::map<std::string, int>& clones) {
  if (clones.empty()) {
    return std::string(folha);
  }
  static const RE2 kEstilo(R"re(\bs="(\d+)")re");
  std::string r;
  r.reserve(folha.size() + 64);
  // Everything before this offset in `folha` is already in `r`; each changed cell copies the gap
  // up to its edit and moves it forward.
  std::size_t copiado = 0;
  std::map<std::string_view, int> por_ref(clones.begin(), clones.end());
  PercorrerCelulas(folha, [&](const AberturaCelula& a) {
    auto it = por_ref.find(a.ref);
    if (it == por_ref.end()) {
      return;
    }
    const std::string indice = std::to_string(it->second);
    r.append(folha.substr(copiado, a.fim_ref - copiado));
    re2::StringPiece s;
    if (RE2::PartialMatch(Peca(a.atributos), kEstilo, &s)) {
      // Troca só o número do atributo de estilo.
      const std::size_t ini = static_cast<std::size_t>(s.data() - folha.data());
      r.append(folha.substr(a.fim_ref, ini - a.fim_ref));
      r += indice;
      copiado = ini + s.size();
    } else {
      // A cell without a style gains one right after its reference: `<c r="C2"/>` becomes `<c
      // r="C2" s="10"/>`.
      r += " s=\"" + indice + "\"";
      copiado = a.fim_ref;
    }
  });
  r.append(folha.substr(copiado));
  return r;
}

}  // namespace kaldro::formapa
