/*
 * Turns the bytes of an XLSX workbook into rows of text cells, unpacking the ZIP parts it needs
 * and running expat over each. The expat callbacks strip namespace prefixes and pass elements and
 * text to a reader for that part, which builds its result in its own state and reports failure
 * through erro; the first error stops the parse and comes back as std::unexpected. The parts are
 * read in order of dependency: the workbook gives a relationship id for the chosen sheet, the
 * relationships turn it into a path, and the shared texts must be complete before the sheet, whose
 * cells point into them.
 */
#include "existencias/xlsx.h"

#include <expat.h>

#include <charconv>
#include <map>
#include <memory>
#include <optional>

#include "comum/numeros.h"
#include "comum/texto.h"
#include "comum/zip.h"

namespace kaldro::existencias {

namespace {

// O nome sem o prefixo do espaço de nomes: os livros de programas diferentes
// usam prefixos diferentes (ou nenhum) para os mesmos elementos.
std::string_view NomeLocal(const XML_Char* nome) {
  // The search from the right leaves "sheet" for both "x:sheet" and "sheet".
  std::string_view n(nome);
  const std::size_t dp = n.rfind(':');
  return dp == std::string_view::npos ? n : n.substr(dp + 1);
}

// Expat passes attributes as alternating names and values ended by a null pointer, hence the step
// of two. Matching on the local name lets "id" find "r:id" without confusing it with "sheetId".
// The result points into expat's memory and is valid only during the callback, so whoever keeps it
// must copy it.
std::optional<std::string_view> Atributo(const XML_Char** atributos, std::string_view local) {
  for (std::size_t i = 0; atributos[i] != nullptr; i += 2) {
    if (NomeLocal(atributos[i]) == local) {
      return std::string_view(atributos[i + 1]);
    }
  }
  return std::nullopt;
}

// Quem lê uma parte do livro. Um erro posto em `erro` pára a leitura.
class LeitorParte {
 public:
  virtual ~LeitorParte() = default;
  virtual void Abrir(std::string_view nome, const XML_Char** atributos) = 0;
  virtual void Fechar(std::string_view nome) = 0;
  // Does nothing by default, since the workbook and relationship readers take all they need from
  // attributes.
  virtual void Texto(std::string_view) {}
  std::optional<Erro> erro;
};

// The user data that reaches each callback. It owns neither pointer and lives on the stack of
// LerXML for the length of one parse.
struct EstadoExpat {
  XML_Parser analisador;
  LeitorParte* leitor;
  std::size_t profundidade = 0;
  std::optional<Erro> erro;
};

// Keeps only the first error, because expat may still deliver a few callbacks after being stopped,
// such as the closing of an empty element. XML_FALSE makes the stop final: the parse cannot be
// resumed.
void Parar(EstadoExpat& e, Erro erro) {
  if (!e.erro) {
    e.erro = std::move(erro);
  }
  XML_StopParser(e.analisador, XML_FALSE);
}

void XMLCALL AoAbrir(void* dados, const XML_Char* nome, const XML_Char** atributos) {
  auto& e = *static_cast<EstadoExpat*>(dados);
  // Counted before the test, so level 64 is accepted and level 65 stops the parse without reaching
  // the reader.
  if (++e.profundidade > kProfundidadeMaximaXML) {
    Parar(e, Erro::Invalido("mais de " + std::to_string(kProfundidadeMaximaXML) +
                            " níveis de elementos"));
    return;
  }
  e.leitor->Abrir(NomeLocal(nome), atributos);
  if (e.leitor->erro) {
    Parar(e, *e.leitor->erro);
  }
}

void XMLCALL AoFechar(void* dados, const XML_Char* nome) {
  auto& e = *static_cast<EstadoExpat*>(dados);
  --e.profundidade;
  e.leitor->Fechar(NomeLocal(nome));
  if (e.leitor->erro) {
    Parar(e, *e.leitor->erro);
  }
}

// Expat may deliver one run of text in several calls, and s has no terminating zero. Readers must
// therefore append each piece and wait for the closing element before using the value.
void XMLCALL AoTexto(void* dados, const XML_Char* s, int n) {
  auto& e = *static_cast<EstadoExpat*>(dados);
  e.leitor->Texto(std::string_view(s, static_cast<std::size_t>(n)));
  if (e.leitor->erro) {
    Parar(e, *e.leitor->erro);
  }
}

// Um XLSX não tem DTD. Recusá-la à entrada fecha a porta às entidades
// declaradas (a bomba de entidades) e às externas (ler um ficheiro do sistema).
void XMLCALL AoDoctype(void* dados, const XML_Char*, const XML_Char*, const XML_Char*, int) {
  Parar(*static_cast<EstadoExpat*>(dados),
        Erro::Invalido("o XML traz uma DTD, que um livro XLSX não tem"));
}

void XMLCALL AoEntidade(void* dados, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                        const XML_Char*, const XML_Char*, const XML_Char*) {
  Parar(*static_cast<EstadoExpat*>(dados),
        Erro::Invalido("o XML declara entidades, que um livro XLSX não tem"));
}

std::expected<void, Erro> LerXML(std::string_view documento, LeitorParte& leitor) {
  // The explicit encoding overrides whatever the XML declaration says. The unique_ptr frees the
  // parser on every return path.
  std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> analisador(XML_ParserCreate("UTF-8"),
                                                                          &XML_ParserFree);
  if (!analisador) {
    return std::unexpected(Erro::Sistema("expat: sem memória"));
  }
  EstadoExpat estado{analisador.get(), &leitor};
  XML_SetUserData(analisador.get(), &estado);
  XML_SetElementHandler(analisador.get(), AoAbrir, AoFechar);
  XML_SetCharacterDataHandler(analisador.get(), AoTexto);
  XML_SetStartDoctypeDeclHandler(analisador.get(), AoDoctype);
  XML_SetEntityDeclHandler(analisador.get(), AoEntidade);
  XML_SetParamEntityParsing(analisador.get(), XML_PARAM_ENTITY_PARSING_NEVER);
  // O expat lê por pedaços de int; uma parte já tem no máximo kMaximoBytesParte.
  const bool ok = XML_Parse(analisador.get(), documento.data(), static_cast<int>(documento.size()),
                            XML_TRUE) == XML_STATUS_OK;
  // Comes before the test of ok: a parse stopped by Parar also fails in expat, and its generic
  // abort message would hide the real reason.
  if (estado.erro) {
    return std::unexpected(*estado.erro);
  }
  if (!ok) {
    return std::unexpected(Erro::Invalido(
        std::string("XML mal formado (") + XML_ErrorString(XML_GetErrorCode(analisador.get())) +
        ", linha " + std::to_string(XML_GetCurrentLineNumber(analisador.get())) + ")"));
  }
  return {};
}

// Has three outcomes: an error when reading fails, an empty optional when the package has no such
// part, and otherwise the content. Keeping absence apart from failure is what lets LerXLSX accept
// a book without shared texts.
std::expected<std::optional<std::string>, Erro> LerParte(const PacoteZip& pacote,
                                                         std::string_view nome) {
  auto indice = pacote.Procurar(nome);
  if (!indice) {
    return std::optional<std::string>();
  }
  auto entrada = pacote.LerAte(*indice, kMaximoBytesParte);
  if (!entrada) {
    return std::unexpected(entrada.error());
  }
  return std::optional<std::string>(std::move(entrada->conteudo));
}

// xl/workbook.xml: o nome e a relação de cada folha, por ordem.
struct Folha {
  std::string nome;
  // The key to look up in LeitorRelacoes::alvos, not a path.
  std::string relacao;
};

class LeitorLivro : public LeitorParte {
 public:
  std::vector<Folha> folhas;
  void Abrir(std::string_view nome, const XML_Char** atributos) override {
    if (nome != "sheet") {
      return;
    }
    // A missing attribute becomes an empty string here; the relationship lookup in LerXLSX decides
    // later whether the sheet can be located.
    folhas.push_back(Folha{std::string(Atributo(atributos, "name").value_or("")),
                           std::string(Atributo(atributos, "id").value_or(""))});
  }
  void Fechar(std::string_view) override {}
};

// xl/_rels/workbook.xml.rels: o alvo de cada relação.
class LeitorRelacoes : public LeitorParte {
 public:
  // If an Id is repeated, the last target read replaces the earlier one.
  std::map<std::string, std::string, std::less<>> alvos;
  void Abrir(std::string_view nome, const XML_Char** atributos) override {
    if (nome == "Relationship") {
      alvos[std::string(Atributo(atributos, "Id").value_or(""))] =
          std::string(Atributo(atributos, "Target").value_or(""));
    }
  }
  void Fechar(std::string_view) override {}
};

// Os textos de <t> de um <si> ou de um <is>, juntando as partes com formato
// (<r>) e deixando de fora a leitura fonética (<rPh>), que não se vê na célula.
class TextoRico {
 public:
  void Abrir(std::string_view nome) {
    if (nome == "rPh") {
      // While this count is above zero an opening <t> is ignored, so the phonetic text never
      // reaches texto_.
      ++foneticos_;
    } else if (nome == "t" && foneticos_ == 0) {
      dentro_t_ = true;
    }
  }
  void Fechar(std::string_view nome) {
    if (nome == "rPh") {
      --foneticos_;
    } else if (nome == "t") {
      dentro_t_ = false;
    }
  }
  // Falso quando o texto passou do máximo de uma célula.
  bool Acrescentar(std::string_view s) {
    // Text outside <t>, such as the line breaks and indentation between elements, is dropped.
    if (dentro_t_) {
      texto_.append(s);
    }
    return texto_.size() <= kMaximoBytesCelula;
  }
  // Hands over the text and resets the flags, leaving the object ready for the next <si> or <is>.
  std::string Tirar() {
    dentro_t_ = false;
    foneticos_ = 0;
    return std::exchange(texto_, {});
  }

 private:
  std::string texto_;
  bool dentro_t_ = false;
  int foneticos_ = 0;
};

Erro CelulaGrande() {
  return Erro::GrandeDemais("uma célula com mais de " + std::to_string(kMaximoBytesCelula) +
                            " bytes");
}

// Textos partilhados, no máximo um por célula que a tabela pode ter.
class LeitorPartilhados : public LeitorParte {
 public:
  std::vector<std::string> textos;
  void Abrir(std::string_view nome, const XML_Char**) override {
    if (nome == "si") {
      dentro_ = true;
    } else if (dentro_) {
      rico_.Abrir(nome);
    }
  }
  void Fechar(std::string_view nome) override {
    if (nome == "si") {
      // Tested before adding, so exactly kMaximoCelulas texts still fit.
      if (textos.size() >= kMaximoCelulas) {
        erro =
            Erro::GrandeDemais("mais de " + std::to_string(kMaximoCelulas) + " textos partilhados");
        return;
      }
      // An empty text is stored too: cells refer to these texts by position, and skipping one
      // would shift all those after it.
      textos.push_back(rico_.Tirar());
      dentro_ = false;
    } else if (dentro_) {
      rico_.Fechar(nome);
    }
  }
  void Texto(std::string_view s) override {
    if (dentro_ && !rico_.Acrescentar(s)) {
      erro = CelulaGrande();
    }
  }

 private:
  bool dentro_ = false;
  TextoRico rico_;
};

// A coluna (0, 1, …) e a linha (1, 2, …) de uma referência "AB12".
std::optional<std::pair<std::size_t, std::size_t>> LerReferencia(std::string_view ref) {
  // Letters are digits from 1 to 26 in base 26: for "AB12", A gives 1, B gives 1 * 26 + 2 = 28,
  // and the result is column 27, row 12. Reading at most four letters keeps the number small; a
  // fifth is left for from_chars, which rejects it.
  std::size_t coluna = 0, i = 0;
  while (i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z' && i < 4) {
    coluna = coluna * 26 + static_cast<std::size_t>(ref[i] - 'A' + 1);
    ++i;
  }
  std::size_t linha = 0;
  auto [fim, ec] = std::from_chars(ref.data() + i, ref.data() + ref.size(), linha);
  // Without a letter, coluna would still be 0 and the subtraction below would wrap around. The
  // comparison of fim refuses anything left after the digits.
  if (i == 0 || ec != std::errc() || fim != ref.data() + ref.size() || linha == 0) {
    return std::nullopt;
  }
  return std::pair{coluna - 1, linha};
}

// Follows the open row and cell with flags and gathers the cell's content in valor_, directly from
// <v> or through rico_ from <is>. Nothing enters the table until </c>, when type, position and
// content are all known. The shared texts are held by reference and must outlive this reader.
class LeitorFolha : public LeitorParte {
 public:
  explicit LeitorFolha(const std::vector<std::string>& partilhados) : partilhados_(partilhados) {}
  Tabela tabela;

  void Abrir(std::string_view nome, const XML_Char** atributos) override {
    if (nome == "row") {
      AbrirLinha(atributos);
    } else if (nome == "c") {
      AbrirCelula(atributos);
    } else if (nome == "v" && em_celula_) {
      // A <v> outside a cell is ignored, as no cell would receive its text.
      em_valor_ = true;
    } else if (nome == "is" && em_celula_) {
      em_inline_ = true;
    } else if (em_inline_) {
      rico_.Abrir(nome);
    }
  }

  void Fechar(std::string_view nome) override {
    if (nome == "row") {
      em_linha_ = false;
    } else if (nome == "c") {
      FecharCelula();
    } else if (nome == "v") {
      em_valor_ = false;
    } else if (nome == "is") {
      em_inline_ = false;
      // Moves the inline text to where the text of <v> goes, so FecharCelula need not know which
      // element it came from.
      valor_ = rico_.Tirar();
    } else if (em_inline_) {
      rico_.Fechar(nome);
    }
  }

  void Texto(std::string_view s) override {
    if (em_valor_) {
      valor_.append(s);
      if (valor_.size() > kMaximoBytesCelula) {
        erro = CelulaGrande();
      }
    } else if (em_inline_ && !rico_.Acrescentar(s)) {
      erro = CelulaGrande();
    }
  }

 private:
  void AbrirLinha(const XML_Char** atributos) {
    // A row without r follows the previous one: after row 5 it is row 6. With r="9" it jumps to 9
    // and leaves 6 to 8 empty, while r="5" is refused because numbers must strictly increase.
    std::size_t n = linha_ + 1;
    if (auto r = Atributo(atributos, "r")) {
      auto [fim, ec] = std::from_chars(r->data(), r->data() + r->size(), n);
      if (ec != std::errc() || fim != r->data() + r->size() || n <= linha_) {
        erro =
            Erro::Invalido("a folha tem uma linha fora de ordem (r=\"" + std::string(*r) + "\")");
        return;
      }
    }
    // Tested on the declared number, before any storage depends on it: a single row with a huge r
    // would otherwise make FecharCelula create all the rows before it.
    if (n > kMaximoLinhas) {
      erro = Erro::GrandeDemais("mais de " + std::to_string(kMaximoLinhas) + " linhas");
      return;
    }
    linha_ = n;
    coluna_ = 0;
    em_linha_ = true;
  }

  void AbrirCelula(const XML_Char** atributos) {
    // Uma célula só tem lugar dentro de uma linha: é a linha que lhe dá o número.
    if (!em_linha_) {
      erro = Erro::Invalido("a folha tem uma célula fora de uma linha");
      return;
    }
    em_celula_ = true;
    valor_.clear();
    // A cell without the t attribute is numeric.
    tipo_ = std::string(Atributo(atributos, "t").value_or("n"));
    // Without a reference the cell takes the column after the previous one: after C4 (index 2) it
    // goes to index 3. A reference sets the column itself, but its row must be the open one.
    std::size_t coluna = coluna_;
    if (auto r = Atributo(atributos, "r")) {
      auto ref = LerReferencia(*r);
      if (!ref || ref->second != linha_) {
        erro = Erro::Invalido("a folha tem uma célula com a referência \"" + std::string(*r) +
                              "\" na linha " + std::to_string(linha_));
        return;
      }
      coluna = ref->first;
    }
    // Indexes run from 0 to 255, so column IV is the last one accepted.
    if (coluna >= kMaximoColunas) {
      erro = Erro::GrandeDemais("linha " + std::to_string(linha_) + ": mais de " +
                                std::to_string(kMaximoColunas) + " colunas");
      return;
    }
    // Kept until </c>, where the cell is stored, while coluna_ already points to the place of the
    // next cell.
    coluna_celula_ = coluna;
    coluna_ = coluna + 1;
  }

  void FecharCelula() {
    em_celula_ = false;
    Celula celula;
    if (tipo_ == "s") {
      std::size_t k = 0;
      auto [fim, ec] = std::from_chars(valor_.data(), valor_.data() + valor_.size(), k);
      // The index must take up the whole value and fall inside the list. When the book has no
      // shared texts the list is empty, so any cell of this type is refused.
      if (ec != std::errc() || fim != valor_.data() + valor_.size() || k >= partilhados_.size()) {
        erro = Erro::Invalido("linha " + std::to_string(linha_) +
                              ": uma célula aponta para um texto partilhado que não existe");
        return;
      }
      celula.texto = partilhados_[k];
    } else if (tipo_ == "n" || tipo_.empty()) {
      // A numeric cell with no value, for instance one that only carries formatting, is not an
      // error: it stays without text and is discarded below.
      if (!valor_.empty()) {
        celula.numero = LerDouble(Aparar(valor_));
        if (!celula.numero) {
          erro = Erro::Invalido("linha " + std::to_string(linha_) + ": o número \"" + valor_ +
                                "\" não se lê");
          return;
        }
        // The text comes from the parsed number and not from the characters in the file, so two
        // spellings of one number look the same.
        celula.texto = FormatarCurto(*celula.numero);
      }
    } else if (tipo_ == "b") {
      celula.texto = valor_ == "1" ? "VERDADEIRO" : "FALSO";
    } else {
      // "str" (resultado de fórmula), "inlineStr" e "e" (erro, como #N/D): o texto.
      celula.texto = valor_;
    }
    celula.texto = std::string(Aparar(celula.texto));
    // Blank cells take no space, so formatted but empty rows at the end of the sheet do not
    // lengthen the table.
    if (celula.texto.empty()) {
      return;
    }
    auto& linhas = tabela.linhas;
    // Skipped rows are created without cells, which keeps sheet row n at linhas[n - 1].
    if (linhas.size() < linha_) {
      linhas.resize(linha_);
    }
    auto& linha = linhas[linha_ - 1];
    if (linha.size() <= coluna_celula_) {
      // Contam as células que a tabela guarda, as vazias à esquerda incluídas: uma
      // célula na coluna IV de cada linha ocuparia 256 por linha.
      celulas_ += coluna_celula_ + 1 - linha.size();
      // With 2 cells stored and a new one at index 5, the count rises by 5 + 1 - 2 = 4: three
      // blanks and the cell itself. The test precedes the resize, so the limit acts before the
      // memory is taken.
      if (celulas_ > kMaximoCelulas) {
        erro = Erro::GrandeDemais("mais de " + std::to_string(kMaximoCelulas) + " células");
        return;
      }
      linha.resize(coluna_celula_ + 1);
    }
    linha[coluna_celula_] = std::move(celula);
  }

  const std::vector<std::string>& partilhados_;
  TextoRico rico_;
  std::size_t linha_ = 0;
  std::size_t coluna_ = 0;
  std::size_t coluna_celula_ = 0;
  std::size_t celulas_ = 0;
  bool em_linha_ = false;
  bool em_celula_ = false;
  bool em_valor_ = false;
  bool em_inline_ = false;
  std::string tipo_;
  std::string valor_;
};

// O caminho no pacote de um alvo de xl/_rels/workbook.xml.rels: relativo a xl/
// ou absoluto a partir da raiz do pacote.
std::string CaminhoDoAlvo(std::string_view alvo) {
  // "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml"; "/xl/worksheets/sheet1.xml" only
  // loses its slash, since package names are looked up without one.
  if (alvo.starts_with('/')) {
    return std::string(alvo.substr(1));
  }
  return "xl/" + std::string(alvo);
}

// Turns the absence that LerParte reports as an empty optional into an error naming the part.
std::expected<std::string, Erro> ParteObrigatoria(const PacoteZip& pacote, std::string_view nome) {
  auto parte = LerParte(pacote, nome);
  if (!parte) {
    return std::unexpected(parte.error());
  }
  if (!*parte) {
    return std::unexpected(
        Erro::Invalido("não é um livro XLSX: falta a parte " + std::string(nome)));
  }
  return std::move(**parte);
}

// Puts the name of the part before the error, because the line number in an XML message means
// nothing without it.
template <typename Leitor>
std::expected<void, Erro> LerParteCom(std::string_view nome, std::string_view xml, Leitor& leitor) {
  auto lido = LerXML(xml, leitor);
  if (!lido) {
    return std::unexpected(Erro::Embrulhar(std::string(nome) + ": ", lido.error()));
  }
  return {};
}

}  // namespace

// This is the signature of a ZIP local file header; an archive with no entries starts with a
// different one and gives false.
bool PareceZip(std::string_view bytes) { return bytes.starts_with("PK\x03\x04"); }

std::expected<LivroLido, Erro> LerXLSX(std::string_view bytes, std::string_view folha) {
  auto pacote = PacoteZip::Abrir(bytes);
  if (!pacote) {
    return std::unexpected(Erro::Invalido("não é um livro XLSX: " + pacote.error().mensagem));
  }
  auto livro_xml = ParteObrigatoria(*pacote, "xl/workbook.xml");
  if (!livro_xml) {
    return std::unexpected(livro_xml.error());
  }
  LeitorLivro livro;
  if (auto r = LerParteCom("xl/workbook.xml", *livro_xml, livro); !r) {
    return std::unexpected(r.error());
  }
  if (livro.folhas.empty()) {
    return std::unexpected(Erro::Invalido("o livro não tem folhas"));
  }
  LivroLido lido;
  for (const Folha& f : livro.folhas) {
    // Filled before the sheet is chosen, because the error for an unknown sheet lists these names.
    lido.folhas.push_back(f.nome);
  }
  // Points into livro.folhas, which must not change from here on. When a name is given, the null
  // pointer marks that no sheet matched; the comparison is exact.
  const Folha* escolhida = &livro.folhas.front();
  if (!folha.empty()) {
    escolhida = nullptr;
    for (const Folha& f : livro.folhas) {
      if (f.nome == folha) {
        escolhida = &f;
      }
    }
    if (escolhida == nullptr) {
      return std::unexpected(Erro::Invalido("o livro não tem a folha «" + std::string(folha) +
                                            "» (tem: " + Juntar(lido.folhas, ", ") + ")"));
    }
  }
  lido.folha = escolhida->nome;

  auto relacoes_xml = ParteObrigatoria(*pacote, "xl/_rels/workbook.xml.rels");
  if (!relacoes_xml) {
    return std::unexpected(relacoes_xml.error());
  }
  LeitorRelacoes relacoes;
  if (auto r = LerParteCom("xl/_rels/workbook.xml.rels", *relacoes_xml, relacoes); !r) {
    return std::unexpected(r.error());
  }
  auto alvo = relacoes.alvos.find(escolhida->relacao);
  if (alvo == relacoes.alvos.end()) {
    return std::unexpected(
        Erro::Invalido("o livro não diz onde está a folha «" + escolhida->nome + "»"));
  }

  // Must stay alive while leitor is in use, since leitor refers to its texts. If the part is
  // absent the list stays empty, which suits a book with only numbers and inline texts.
  LeitorPartilhados partilhados;
  auto partilhados_xml = LerParte(*pacote, "xl/sharedStrings.xml");
  if (!partilhados_xml) {
    return std::unexpected(partilhados_xml.error());
  }
  if (*partilhados_xml) {
    if (auto r = LerParteCom("xl/sharedStrings.xml", **partilhados_xml, partilhados); !r) {
      return std::unexpected(r.error());
    }
  }

  const std::string caminho_folha = CaminhoDoAlvo(alvo->second);
  auto folha_xml = ParteObrigatoria(*pacote, caminho_folha);
  if (!folha_xml) {
    return std::unexpected(folha_xml.error());
  }
  LeitorFolha leitor(partilhados.textos);
  if (auto r = LerParteCom("folha «" + escolhida->nome + "»", *folha_xml, leitor); !r) {
    return std::unexpected(r.error());
  }
  lido.tabela = std::move(leitor.tabela);
  return lido;
}

}  // namespace kaldro::existencias
