/*
 * Turns the bytes of a CSV export into a table of trimmed text cells. LerCSV first converts
 * everything to UTF-8, then picks the separator from the converted text, since counting in raw
 * UTF-16 would not work. Percorrer splits the text and hands fields and row ends to two callbacks
 * in LerCSV, which enforce the size limits, fill the table and stop the walk by returning false.
 */
#include "existencias/csv.h"

#include <array>

#include "comum/texto.h"

namespace kaldro::existencias {

namespace {

// Os pontos de código dos bytes 0x80 a 0x9F do Windows-1252; 0 nos que ele não
// define. De 0xA0 em diante coincide com o Latin-1 (o mesmo ponto de código).
constexpr std::array<char32_t, 32> kCp1252Altos = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

std::string DeCp1252(std::string_view bytes) {
  std::string r;
  // The extra eighth is for accented letters, which grow from one byte to two in UTF-8.
  r.reserve(bytes.size() + bytes.size() / 8);
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    char32_t codigo = b;
    // Byte 0x80 takes entry 0 and gives U+20AC; 0x81 has a 0 there and gives U+FFFD; 0xE7 lies
    // outside the range and is its own code point, U+00E7.
    if (b >= 0x80 && b < 0xA0) {
      codigo = kCp1252Altos[b - 0x80] != 0 ? kCp1252Altos[b - 0x80] : U'\uFFFD';
    }
    AcrescentarUTF8(r, codigo);
  }
  return r;
}

// UTF-16 com a ordem dos bytes da marca (o «Texto Unicode» do Excel); um
// substituto sem par e um byte solto no fim ficam U+FFFD.
std::string DeUTF16(std::string_view bytes, bool little_endian) {
  std::string r;
  r.reserve(bytes.size());
  // Reads two bytes, so the caller must make sure that `i + 1` is in range. The unsigned casts
  // keep bytes from 0x80 up from turning negative.
  auto unidade = [&](std::size_t i) -> char32_t {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    return little_endian ? (b << 8 | a) : (a << 8 | b);
  };
  std::size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    char32_t c = unidade(i);
    // D83D followed by DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra step of 2 here and
    // the loop's own consume the four bytes.
    if (c >= 0xD800 && c <= 0xDBFF && i + 3 < bytes.size()) {
      const char32_t baixo = unidade(i + 2);
      if (baixo >= 0xDC00 && baixo <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (baixo - 0xDC00);
        i += 2;
      }
    }
    AcrescentarUTF8(r, c >= 0xD800 && c <= 0xDFFF ? U'\uFFFD' : c);
  }
  if (i < bytes.size()) {
    AcrescentarUTF8(r, U'\uFFFD');
  }
  return r;
}

// Percorre o texto campo a campo. `ao_campo` recebe cada campo já sem aspas,
// `ao_fim_linha` o fim de cada linha; devolve a linha (1, 2, …) onde abriu
// um campo entre aspas que não fechou, ou 0.
template <typename AoCampo, typename AoFimLinha>
std::size_t Percorrer(std::string_view texto, char separador, AoCampo ao_campo,
                      AoFimLinha ao_fim_linha) {
  std::string campo;
  std::size_t linha = 1;
  std::size_t i = 0;
  bool linha_com_algo = false;
  while (i < texto.size()) {
    const char c = texto[i];
    // A quote opens a quoted field only when nothing but blanks came before it, and those blanks
    // are dropped. In `tubo 12"` the quote is ordinary text.
    if (c == '"' && Aparar(campo).empty()) {
      const std::size_t abriu = linha;
      campo.clear();
      ++i;
      for (;;) {
        if (i >= texto.size()) {
          return abriu;
        }
        if (texto[i] == '"') {
          if (i + 1 < texto.size() && texto[i + 1] == '"') {
            campo += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        // Counting `\n` alone makes a `\r\n` inside quotes one line.
        if (texto[i] == '\n') {
          ++linha;
        }
        campo += texto[i++];
      }
      // The field is not delivered yet: the separator or line end that follows does it, and text
      // between the closing quote and that point is added to the field.
      linha_com_algo = true;
      continue;
    }
    if (c == separador) {
      // A callback that refuses also ends in 0, so the caller must look at its own error before
      // trusting the result.
      if (!ao_campo(campo)) {
        return 0;
      }
      campo.clear();
      linha_com_algo = true;
      ++i;
      continue;
    }
    // A blank line still delivers an empty field and a row, which keeps row numbers in step with
    // the file.
    if (c == '\r' || c == '\n') {
      if (!ao_campo(campo) || !ao_fim_linha()) {
        return 0;
      }
      campo.clear();
      linha_com_algo = false;
      i += (c == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n') ? 2 : 1;
      ++linha;
      continue;
    }
    campo += c;
    linha_com_algo = true;
    ++i;
  }
  // The last line when it has no line break. After a final line break there is nothing pending,
  // and no extra row appears.
  if (linha_com_algo) {
    if (ao_campo(campo)) {
      ao_fim_linha();
    }
  }
  return 0;
}

}  // namespace

std::string TextoUTF8(std::string_view bytes) {
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
    return DeUTF16(bytes.substr(2), bytes[0] == '\xFF');
  }
  if (bytes.starts_with("\xEF\xBB\xBF")) {
    bytes.remove_prefix(3);
  }
  // Valid UTF-8 is tested first because Windows-1252 text with accents rarely passes that test,
  // while the reverse conversion would accept any bytes.
  if (EhUTF8Valido(bytes)) {
    return std::string(bytes);
  }
  return DeCp1252(bytes);
}

char DetetarSeparador(std::string_view texto) {
  // Contam-se os separadores fora de aspas nas primeiras linhas: os títulos
  // podem vir depois de umas linhas de cabeçalho do relatório.
  constexpr std::size_t kLinhasVistas = 30;
  std::size_t ponto_virgula = 0, tabulacao = 0, virgula = 0, linhas = 0;
  bool entre_aspas = false;
  for (char c : texto) {
    // A doubled quote flips the state twice and so leaves it unchanged.
    if (c == '"') {
      entre_aspas = !entre_aspas;
    } else if (entre_aspas) {
      continue;
    } else if (c == ';') {
      ++ponto_virgula;
    } else if (c == '\t') {
      ++tabulacao;
    } else if (c == ',') {
      ++virgula;
    } else if (c == '\n' && ++linhas >= kLinhasVistas) {
      break;
    }
  }
  // A single `;` outweighs any number of commas: `Acetona;1,5` gives `;`. With no candidate at
  // all, `;` is the answer and each line becomes one column.
  if (ponto_virgula > 0) {
    return ';';
  }
  if (tabulacao > 0) {
    return '\t';
  }
  return virgula > 0 ? ',' : ';';
}

std::expected<Tabela, Erro> LerCSV(std::string_view bytes) {
  const std::string texto = TextoUTF8(bytes);
  const char separador = DetetarSeparador(texto);
  Tabela tabela;
  std::vector<Celula> atual;
  std::size_t celulas = 0;
  std::optional<Erro> erro;
  auto ao_campo = [&](const std::string& campo) {
    // The size is measured before trimming. The row being read is not in the table yet, hence the
    // + 1 in the messages.
    if (campo.size() > kMaximoBytesCelula) {
      erro = Erro::GrandeDemais("linha " + std::to_string(tabela.linhas.size() + 1) +
                                ": uma célula com " + std::to_string(campo.size()) +
                                " bytes (máximo " + std::to_string(kMaximoBytesCelula) + ")");
      return false;
    }
    if (atual.size() >= kMaximoColunas) {
      erro = Erro::GrandeDemais("linha " + std::to_string(tabela.linhas.size() + 1) + ": mais de " +
                                std::to_string(kMaximoColunas) + " colunas");
      return false;
    }
    if (++celulas > kMaximoCelulas) {
      erro = Erro::GrandeDemais("mais de " + std::to_string(kMaximoCelulas) + " células");
      return false;
    }
    // CSV has no typed numbers, so `numero` stays empty and the quantity is later read from the
    // text.
    atual.push_back(Celula{std::string(Aparar(campo)), std::nullopt});
    return true;
  };
  auto ao_fim_linha = [&]() {
    if (tabela.linhas.size() >= kMaximoLinhas) {
      erro = Erro::GrandeDemais("mais de " + std::to_string(kMaximoLinhas) + " linhas");
      return false;
    }
    tabela.linhas.push_back(std::move(atual));
    atual.clear();
    return true;
  };
  const std::size_t aberta = Percorrer(texto, separador, ao_campo, ao_fim_linha);
  // Checked before `aberta`, which is 0 both on success and when a callback stopped the walk.
  if (erro) {
    return std::unexpected(*erro);
  }
  if (aberta != 0) {
    return std::unexpected(
        Erro::Invalido("linha " + std::to_string(aberta) + ": um campo entre aspas que não fecha"));
  }
  return tabela;
}

}  // namespace kaldro::existencias
