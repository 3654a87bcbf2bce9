// Leitura de word/document.xml dos documentos que o docxw escreve, para os
// testes: cada parágrafo ou tabela do corpo como um bloco, com o tipo de
// parágrafo reconhecido pela formatação que o escritor lhe dá.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "comum/zip.h"

namespace kaldro::modelos::teste {

enum class Tipo { kTitulo, kSubtitulo, kH1, kH2, kParagrafo, kInstrucao, kEspaco, kTabela, kOutro };

struct Bloco {
  Tipo tipo = Tipo::kOutro;
  std::string texto;                             // parágrafos
  std::vector<std::vector<std::string>> linhas;  // tabelas: cabeçalho e linhas
  bool novaPagina = false;                       // parágrafos: começa uma página
};

// Undoes the five named XML entities in a single pass from left to right, so text that a
// replacement produces is not read again: &amp;lt; becomes &lt; and stays so.
inline std::string DesfazerEntidades(std::string_view s) {
  std::string r;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '&') {
      r += s[i];
      continue;
    }
    static constexpr std::pair<std::string_view, char> kEntidades[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    for (const auto& [entidade, c] : kEntidades) {
      if (s.substr(i).starts_with(entidade)) {
        r += c;
        // Skips the rest of the entity, less the one position that the loop's ++i adds: for &amp;,
        // five characters long, i moves 4 here and 1 there.
        i += entidade.size() - 1;
        break;
      }
    }
  }
  return r;
}

// Texto de todos os w:t do fragmento, concatenado.
inline std::string Texto(std::string_view xml) {
  std::string r;
  constexpr std::string_view kAbre = "<w:t xml:space=\"preserve\">";
  for (std::size_t i = 0; (i = xml.find(kAbre, i)) != std::string_view::npos;) {
    i += kAbre.size();
    const std::size_t fim = xml.find("</w:t>", i);
    r += DesfazerEntidades(xml.substr(i, fim - i));
    i = fim;
  }
  return r;
}

// The first match wins, so the order of the tests is part of the rule: an italic paragraph with
// w:sz 22 is kInstrucao because the italic test comes before the one for 22.
inline Tipo TipoDoParagrafo(std::string_view p) {
  auto tem = [p](std::string_view s) { return p.find(s) != std::string_view::npos; };
  if (!tem("<w:r>")) {
    return Tipo::kEspaco;
  }
  if (tem("<w:sz w:val=\"40\"/>")) {
    return Tipo::kTitulo;
  }
  if (tem("<w:color w:val=\"6B7A89\"/>")) {
    return Tipo::kSubtitulo;
  }
  if (tem("<w:sz w:val=\"30\"/>")) {
    return Tipo::kH1;
  }
  if (tem("<w:sz w:val=\"24\"/>")) {
    return Tipo::kH2;
  }
  if (tem("<w:i/>")) {
    return Tipo::kInstrucao;
  }
  if (tem("<w:sz w:val=\"22\"/>")) {
    return Tipo::kParagrafo;
  }
  return Tipo::kOutro;
}

// Walks the direct children of the body in order and stops at the first that is neither a w:p nor
// a w:tbl. Their opening tags must carry no attributes, since the match is on the exact tag.
inline std::vector<Bloco> LerBlocos(std::string_view xml) {
  std::vector<Bloco> blocos;
  std::size_t i = xml.find("<w:body>");
  if (i == std::string_view::npos) {
    return blocos;
  }
  i += 8;
  while (i < xml.size()) {
    if (xml.substr(i).starts_with("<w:p>")) {
      const std::size_t fim = xml.find("</w:p>", i) + 6;
      const std::string_view p = xml.substr(i, fim - i);
      blocos.push_back({TipoDoParagrafo(p),
                        Texto(p),
                        {},
                        p.find("<w:pageBreakBefore/>") != std::string_view::npos});
      i = fim;
    } else if (xml.substr(i).starts_with("<w:tbl>")) {
      const std::size_t fim = xml.find("</w:tbl>", i) + 8;
      Bloco tabela{Tipo::kTabela, "", {}, false};
      // find returns npos when no row is left, and npos, the largest size_t, is not below fim; one
      // comparison thus covers both the end of the rows and a row of a later table.
      for (std::size_t r = i; (r = xml.find("<w:tr>", r)) < fim;) {
        const std::size_t fim_linha = xml.find("</w:tr>", r);
        std::vector<std::string> celulas;
        // Cells are limited by the end of this row; otherwise those of the next rows would be
        // added to it.
        for (std::size_t c = r; (c = xml.find("<w:tc>", c)) < fim_linha;) {
          const std::size_t fim_celula = xml.find("</w:tc>", c);
          celulas.push_back(Texto(xml.substr(c, fim_celula - c)));
          c = fim_celula;
        }
        tabela.linhas.push_back(celulas);
        r = fim_linha;
      }
      blocos.push_back(tabela);
      i = fim;
    } else {
      break;  // w:sectPr
    }
  }
  return blocos;
}

// Os blocos de cada página, partidos onde um parágrafo começa uma página.
inline std::vector<std::vector<Bloco>> Paginas(const std::vector<Bloco>& blocos) {
  // Starts with one page, so blocks before the first break have a place to go, and an empty
  // document gives one empty page, not zero.
  std::vector<std::vector<Bloco>> r(1);
  for (const Bloco& b : blocos) {
    if (b.novaPagina) {
      r.emplace_back();
    }
    r.back().push_back(b);
  }
  return r;
}

// Textos dos blocos de um tipo, pela ordem.
inline std::vector<std::string> Textos(const std::vector<Bloco>& blocos, Tipo tipo) {
  std::vector<std::string> r;
  for (const Bloco& b : blocos) {
    if (b.tipo == tipo) {
      r.push_back(b.texto);
    }
  }
  return r;
}

}  // namespace kaldro::modelos::teste
