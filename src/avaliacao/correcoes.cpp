/*
 * Lets a user replace values read from a safety data sheet while keeping what was read, so each
 * correction can be undone, described and carried over to a new reading. Page JSON becomes
 * CampoEscrito values, which Corrigir checks and turns into JSON values of the field's own shape
 * before writing them into the product's Extracao and classifying again. A Correcao holds both the
 * written value and the read one, so the read one must be captured before the extraction is
 * overwritten. ReporCorrecoes repeats the process on a fresh reading, and the describing functions
 * turn the stored JSON into Portuguese sentences.
 */
#include "avaliacao/correcoes.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "avaliacao/produto.h"
#include "avaliacao/sessao.h"
#include "comum/numeros.h"
#include "comum/texto.h"
#include "fds/componentes.h"

namespace kaldro::avaliacao {

namespace {

// One row per correctable field, tying the enum to its JSON key and to the words used in
// sentences. The participle is stored because it must agree with the noun: "densidade corrigida"
// but "componentes corrigidos".
struct DescricaoCampo {
  CampoCorrigivel campo;
  std::string_view chave;
  std::string_view nome;
  std::string_view unidade;    // do valor numérico, para as frases
  std::string_view corrigido;  // concordando com o nome
};

// The keys serve both the saved corrections and the fields sent by the page. Renaming one makes
// from_json reject corrections already stored under the old key.
constexpr DescricaoCampo kCampos[] = {
    {CampoCorrigivel::kNomeComercial, "nomeComercial", "nome comercial", "", "corrigido"},
    {CampoCorrigivel::kFrasesH, "frasesH", "frases H", "", "corrigidas"},
    {CampoCorrigivel::kComponentes, "componentes", "componentes", "", "corrigidos"},
    {CampoCorrigivel::kEstadoFisico, "estadoFisico", "estado físico", "", "corrigido"},
    {CampoCorrigivel::kPontoEbulicao, "pontoEbulicao", "ponto de ebulição", " °C", "corrigido"},
    {CampoCorrigivel::kPontoInflamacao, "pontoInflamacao", "ponto de inflamação", " °C",
     "corrigido"},
    {CampoCorrigivel::kDensidade, "densidade", "densidade", " g/cm³", "corrigida"},
};

const DescricaoCampo& Descricao(CampoCorrigivel campo) {
  for (const DescricaoCampo& d : kCampos) {
    if (d.campo == campo) {
      return d;
    }
  }
  // Reached only by an enum value with no row in kCampos, which would then take the key and name
  // of the commercial name. A new field therefore needs its row here as well as its cases in the
  // switches below.
  return kCampos[0];
}

// Um nome comercial real cabe em poucas dezenas de caracteres.
constexpr std::size_t kMaximoNome = 300;
// As temperaturas de uma ficha: nada abaixo do zero absoluto, e nenhum produto
// guardado num estabelecimento ferve ou inflama acima disto.
constexpr double kZeroAbsoluto = -273.15;
constexpr double kTemperaturaMaxima = 5000;

// O valor do campo na extração, na forma JSON do membro.
Json ValorNaExtracao(const fds::Extracao& e, CampoCorrigivel campo) {
  // These shapes must match what the readers of written text return, because Corrigir compares the
  // two with == to detect that nothing changed. Texts stay as strings even when empty, while a
  // missing number becomes null.
  switch (campo) {
    case CampoCorrigivel::kNomeComercial: return e.NomeComercial;
    case CampoCorrigivel::kFrasesH: return ListaOuNull(e.FrasesH);
    case CampoCorrigivel::kComponentes: return ListaOuNull(e.Componentes);
    case CampoCorrigivel::kEstadoFisico: return e.EstadoFisico;
    case CampoCorrigivel::kPontoEbulicao: return NumeroOuNull(e.PontoEbulicao);
    case CampoCorrigivel::kPontoInflamacao: return NumeroOuNull(e.PontoInflamacao);
    case CampoCorrigivel::kDensidade: return NumeroOuNull(e.Densidade);
  }
  return nullptr;
}

// Null stands for an empty list or text in stored corrections, so it resets the target instead of
// being passed to LerValor.
template <typename T>
void LerOuVazio(const Json& v, T& destino) {
  if (v.is_null()) {
    destino = T{};
  } else {
    LerValor(v, destino);
  }
}

// Null empties the optional, which keeps "no value" apart from a real 0, such as a flash point of
// 0 °C.
void LerNumero(const Json& v, std::optional<double>& destino) {
  if (v.is_null()) {
    destino.reset();
    return;
  }
  double d = 0;
  LerValor(v, d);
  destino = d;
}

// As fontes de uma lista corrigida, pelo valor: um código ou um CAS que a ficha
// tinha guarda a linha de onde veio; um acrescentado não tem. As posições da
// lista de fontes são as da lista de valores (a classificação e a página
// contam com isso).
template <typename T, typename Chave>
std::vector<std::optional<fds::Fonte>> FontesPeloValor(
    const std::vector<T>& antes, const std::vector<std::optional<fds::Fonte>>& fontes,
    const std::vector<T>& depois, Chave chave) {
  std::vector<std::optional<fds::Fonte>> r;
  if (fontes.empty()) {
    return r;  // uma lista sem fontes (a de um registo antigo) fica sem elas
  }
  for (const T& v : depois) {
    std::optional<fds::Fonte> f;
    // Stops at the shorter of the two lists, so a source list with fewer entries than values is
    // never read past its end. With repeated values the first match gives the source.
    for (std::size_t k = 0; k < antes.size() && k < fontes.size(); ++k) {
      if (chave(antes[k]) == chave(v)) {
        f = fontes[k];
        break;
      }
    }
    r.push_back(std::move(f));
  }
  return r;
}

// Põe o valor no campo da extração. Lança ErroDeCampo quando o valor não tem a
// forma do membro.
void PorNaExtracao(fds::Extracao& e, CampoCorrigivel campo, const Json& v) {
  // The inverse of ValorNaExtracao: it accepts the same shapes and writes them to the member.
  // Lists are read into a local first, so a throw leaves the old list and its sources untouched.
  switch (campo) {
    case CampoCorrigivel::kNomeComercial:
      LerOuVazio(v, e.NomeComercial);
      // A corrected name no longer comes from the file name. ReporLido has to set this flag again
      // afterwards when it restores such a name.
      e.NomeComercialDoFicheiro = false;
      return;
    case CampoCorrigivel::kFrasesH: {
      std::vector<std::string> frases;
      LerOuVazio(v, frases);
      // The sources are worked out before the list is replaced, since the match needs the old
      // codes. If H225 and H319 become H319 and H336, H319 keeps its source and H336 gets none.
      e.Fontes.FrasesH = FontesPeloValor(e.FrasesH, e.Fontes.FrasesH, frases,
                                         [](const std::string& f) { return f; });
      e.FrasesH = std::move(frases);
      return;
    }
    case CampoCorrigivel::kComponentes: {
      std::vector<fds::Componente> componentes;
      LerOuVazio(v, componentes);
      e.Fontes.Componentes = FontesPeloValor(e.Componentes, e.Fontes.Componentes, componentes,
                                             [](const fds::Componente& c) { return c.CAS; });
      e.Componentes = std::move(componentes);
      return;
    }
    case CampoCorrigivel::kEstadoFisico: LerOuVazio(v, e.EstadoFisico); return;
    case CampoCorrigivel::kPontoEbulicao: LerNumero(v, e.PontoEbulicao); return;
    case CampoCorrigivel::kPontoInflamacao: LerNumero(v, e.PontoInflamacao); return;
    case CampoCorrigivel::kDensidade: LerNumero(v, e.Densidade); return;
  }
}

// Repõe na extração o valor lido de uma correção.
void ReporLido(fds::Extracao& e, const Correcao& c) {
  PorNaExtracao(e, c.Campo, c.Lido);
  // Must follow PorNaExtracao, which clears the flag for this field.
  if (c.Campo == CampoCorrigivel::kNomeComercial) {
    e.NomeComercialDoFicheiro = c.LidoDoFicheiro;
  }
}

// Uma correção nova do campo, com o que a extração tem agora como lido.
Correcao NovaCorrecao(const fds::Extracao& e, CampoCorrigivel campo) {
  // Call it before the new value goes into the extraction, otherwise the corrected value would be
  // recorded as the one read.
  Correcao c;
  c.Campo = campo;
  c.Lido = ValorNaExtracao(e, campo);
  // Um nome tirado do nome do ficheiro não é uma leitura: a frase diz «não lido».
  c.LidoDoFicheiro = campo == CampoCorrigivel::kNomeComercial && e.NomeComercialDoFicheiro;
  return c;
}

// ----- O que o utilizador escreveu -----

using Invalidos = std::vector<CampoInvalido>;

std::string Chave(CampoCorrigivel campo) { return std::string(ChaveDoCampo(campo)); }

// The name is the one field where blank text is refused. To drop a correction to it the page sends
// null, which takes the Retirar path in Corrigir and does not come here.
std::expected<Json, Invalidos> LerNome(const CampoEscrito& c) {
  const std::string nome(Aparar(c.Texto));
  if (nome.empty()) {
    return std::unexpected(
        Invalidos{{Chave(c.Campo), "Escreva o nome comercial como está na secção 1 da ficha."}});
  }
  // Counted in characters and not with size(), because accented letters take more than one byte in
  // UTF-8.
  if (ContarCaracteres(nome) > kMaximoNome) {
    return std::unexpected(Invalidos{
        {Chave(c.Campo), "Nome longo demais: no máximo " +
                             InteiroPT(static_cast<long long>(kMaximoNome)) + " caracteres."}});
  }
  return Json(nome);
}

bool EhAlgarismo(char c) { return c >= '0' && c <= '9'; }
bool EhLetra(char c) { return (c >= 'A' && c <= 'Z'); }

// H225, EUH066, H360FD: o prefixo, três algarismos e até duas letras.
bool TemFormaDeCodigo(std::string_view codigo) {
  // The prefix length decides where the digits start. H360FD has a prefix of 1 and 6 characters,
  // the longest allowed for H; EUH066 has a prefix of 3 and ends right after its digits. Input
  // must already be in capitals.
  const std::size_t inicio = codigo.starts_with("EUH") ? 3 : codigo.starts_with("H") ? 1 : 0;
  if (inicio == 0 || codigo.size() < inicio + 3 || codigo.size() > inicio + 5) {
    return false;
  }
  for (std::size_t k = inicio; k < inicio + 3; ++k) {
    if (!EhAlgarismo(codigo[k])) {
      return false;
    }
  }
  return std::all_of(codigo.begin() + static_cast<std::ptrdiff_t>(inicio + 3), codigo.end(),
                     EhLetra);
}

// Splits the text at separators and closes one code at a time. Codes are put in capitals and
// repeated ones are dropped, keeping the order of first appearance: "h300+H310, H300" gives H300
// and H310. It stops at the first bad code, unlike LerComponentes, which gathers its errors.
std::expected<Json, Invalidos> LerFrases(const CampoEscrito& c) {
  std::vector<std::string> frases;
  std::set<std::string> vistas;
  std::string atual;
  auto fechar = [&]() -> std::optional<std::string> {
    // Consecutive separators, as in ", ", close an empty code, which is simply skipped.
    if (atual.empty()) {
      return std::nullopt;
    }
    std::string codigo = MinusculasASCII(atual);
    std::transform(codigo.begin(), codigo.end(), codigo.begin(), [](char ch) {
      return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 32) : ch;
    });
    // Keeps the user's own spelling for the error message. The clear that follows is needed
    // because a moved-from string has no guaranteed content, and the next code is built in the
    // same variable.
    const std::string escrito = std::move(atual);
    atual.clear();
    if (!TemFormaDeCodigo(codigo)) {
      return "«" + escrito +
             "» não é uma frase de perigo: escreva os códigos como H225 ou EUH066, separados por "
             "vírgulas.";
    }
    if (!fds::CodigoExistente(codigo)) {
      return "«" + escrito + "» não é uma frase de perigo do CLP.";
    }
    if (vistas.insert(codigo).second) {
      frases.push_back(std::move(codigo));
    }
    return std::nullopt;
  };
  // The added space closes the last code, which would otherwise be lost when the text doesn't end
  // in a separator.
  for (char ch : c.Texto + " ") {
    // Vírgulas, pontos e vírgulas, espaços e o "+" das frases combinadas (H300+H310) separam.
    if (ch == ',' || ch == ';' || ch == ' ' || ch == '+' || ch == '\t' || ch == '\n' || ch == '/') {
      if (auto erro = fechar()) {
        return std::unexpected(Invalidos{{Chave(c.Campo), *erro}});
      }
    } else {
      atual.push_back(ch);
    }
  }
  // Checked after repeated codes are dropped, so only distinct ones count towards the limit.
  if (frases.size() > fds::kMaximoFrasesComponente) {
    return std::unexpected(
        Invalidos{{Chave(c.Campo),
                   "Frases a mais: no máximo " +
                       InteiroPT(static_cast<long long>(fds::kMaximoFrasesComponente)) + "."}});
  }
  return ListaOuNull(frases);
}

std::expected<Json, Invalidos> LerEstado(const CampoEscrito& c) {
  const std::string estado(Aparar(c.Texto));
  if (estado.empty()) {
    // Blank is a valid correction meaning no state. It is an empty string and not null, to match
    // the form ValorNaExtracao gives this field.
    return Json("");
  }
  for (std::string_view e : kEstadosFisicos) {
    if (e == estado) {
      return Json(estado);
    }
  }
  return std::unexpected(
      Invalidos{{Chave(c.Campo), "Escolha o estado: sólido, líquido, gasoso ou gás liquefeito."}});
}

constexpr std::string_view kMensagemNumero =
    "Escreva um número à portuguesa, com vírgula decimal (por exemplo 23,5 ou 1.200).";

std::expected<Json, Invalidos> LerTemperatura(const CampoEscrito& c) {
  // Blank text records that the sheet gives no value, which is a correction in its own right. It
  // differs from Retirar, which brings back what was read.
  if (Aparar(c.Texto).empty()) {
    return Json(nullptr);
  }
  // The sign is allowed here because flash and boiling points are often below zero; the density
  // reader doesn't ask for it.
  const std::optional<double> v = LerNumeroPT(c.Texto, ComSinal::kSim);
  if (!v) {
    return std::unexpected(Invalidos{{Chave(c.Campo), std::string(kMensagemNumero)}});
  }
  if (*v < kZeroAbsoluto || *v > kTemperaturaMaxima) {
    return std::unexpected(Invalidos{
        {Chave(c.Campo), "Temperatura fora do que uma ficha pode indicar: entre " +
                             NumeroPT(kZeroAbsoluto) + " °C (zero absoluto) e " +
                             InteiroPT(static_cast<long long>(kTemperaturaMaxima)) + " °C."}});
  }
  return Json(*v);
}

std::expected<Json, Invalidos> LerDensidadeEscrita(const CampoEscrito& c) {
  if (Aparar(c.Texto).empty()) {
    return Json(nullptr);
  }
  const std::optional<double> v = LerNumeroPT(c.Texto);
  if (!v) {
    return std::unexpected(Invalidos{{Chave(c.Campo), std::string(kMensagemNumero)}});
  }
  // Written as a negated range so that a NaN, for which every comparison is false, is refused too.
  // Zero is excluded and the maximum itself is accepted.
  if (!(*v > 0 && *v <= fds::kDensidadeMaxima)) {
    return std::unexpected(
        Invalidos{{Chave(c.Campo), "Densidade fora do intervalo: maior do que 0 e até " +
                                       NumeroPT(fds::kDensidadeMaxima) +
                                       " g/cm³ (nenhum material conhecido é mais denso)."}});
  }
  return Json(*v);
}

// "12,5", "10–20" (ou "10-20"), "< 5" (de 0 a 5), vazio (sem teor).
std::expected<fds::Percentagem, std::string> LerPercentagem(std::string_view texto) {
  std::string t(Aparar(texto));
  // A trailing percent sign is optional, so "12,5 %" loses the sign and then the space left before
  // it.
  if (t.ends_with("%")) {
    t.pop_back();
    t = std::string(Aparar(t));
  }
  fds::Percentagem p;
  if (t.empty()) {
    return p;
  }
  std::optional<double> minimo;
  std::optional<double> maximo;
  if (t.starts_with("<") || t.starts_with("\u2264")) {
    minimo = 0;
    // The offsets are in bytes: "<" takes one and the less-than-or-equal sign takes three in
    // UTF-8.
    maximo = LerNumeroPT(std::string_view(t).substr(t.starts_with("<") ? 1 : 3));
  } else {
    // The en dash is tried first and the plain hyphen second, with the width recording how many
    // bytes to skip. In "10–20" the dash is at byte 2, so the minimum is "10" and the maximum
    // starts at byte 5.
    std::size_t traco = t.find("\u2013");
    std::size_t largura = 3;
    if (traco == std::string::npos) {
      traco = t.find('-');
      largura = 1;
    }
    if (traco == std::string::npos) {
      // A single value becomes an interval with equal ends, which TextoDoValor later shows as one
      // number.
      minimo = maximo = LerNumeroPT(t);
    } else {
      minimo = LerNumeroPT(std::string_view(t).substr(0, traco));
      maximo = LerNumeroPT(std::string_view(t).substr(traco + largura));
    }
  }
  if (!minimo || !maximo) {
    return std::unexpected(
        "Escreva o teor em %: um valor (12,5), um intervalo (10–20) ou um "
        "máximo (< 5).");
  }
  // Equal ends pass, as a single value needs. Only the maximum is compared with 100, since the
  // minimum can't exceed it once the first test holds.
  if (*minimo > *maximo || *maximo > 100) {
    return std::unexpected("Teor impossível: entre 0 e 100 %, com o mínimo antes do máximo.");
  }
  p.encontrada = true;
  p.minimo = *minimo;
  p.maximo = *maximo;
  return p;
}

// O CAS na forma canónica, ou a razão de não o ser.
std::expected<std::string, std::string> LerCAS(std::string_view texto) {
  // Spaces are dropped anywhere, so "64 - 17 - 5" is read as "64-17-5".
  std::string compacto;
  for (char ch : texto) {
    if (ch != ' ') {
      compacto.push_back(ch);
    }
  }
  const std::size_t t1 = compacto.find('-');
  const std::size_t t2 = t1 == std::string::npos ? t1 : compacto.find('-', t1 + 1);
  // The positions of the two hyphens fix the lengths of the three groups. For 64-17-5, t1 is 2, t2
  // is 5 and the size is 7, which meets t2 == t1 + 3 and size == t2 + 2.
  const bool forma = t1 != std::string::npos && t2 != std::string::npos && t1 >= 2 && t1 <= 7 &&
                     t2 == t1 + 3 && compacto.size() == t2 + 2 &&
                     std::all_of(compacto.begin(), compacto.end(),
                                 [](char ch) { return EhAlgarismo(ch) || ch == '-'; });
  if (!forma) {
    return std::unexpected(
        "Escreva o CAS com a forma 64-17-5 (dois a sete algarismos, dois e um).");
  }
  if (!fds::ValidarCAS(compacto)) {
    return std::unexpected("CAS " + compacto +
                           " não existe: o último algarismo (de controlo) não confere com os "
                           "outros. Verifique-o na secção 3 da ficha.");
  }
  return fds::PrimeiroCAS(compacto);
}

// Os componentes escritos, com as frases H dos que a ficha já tinha (pelo CAS).
std::expected<Json, Invalidos> LerComponentes(const CampoEscrito& c, const fds::Extracao& e) {
  // Errors from all components are gathered so that the page can mark them in one go. A component
  // with an error is still added to the list, but the list is discarded if there is any error.
  Invalidos erros;
  std::vector<fds::Componente> componentes;
  std::set<std::string> vistos;
  if (c.Componentes.size() > fds::kMaximoComponentes) {
    return std::unexpected(Invalidos{
        {Chave(c.Campo), "Componentes a mais: no máximo " +
                             InteiroPT(static_cast<long long>(fds::kMaximoComponentes)) + "."}});
  }
  for (std::size_t k = 0; k < c.Componentes.size(); ++k) {
    const ComponenteEscrito& escrito = c.Componentes[k];
    // Builds the path of the faulty cell, such as "componentes[0].cas", with the index counted
    // from zero.
    const std::string campo = Chave(c.Campo) + "[" + std::to_string(k) + "].";
    fds::Componente n;
    n.Nome = std::string(Aparar(escrito.Nome));
    if (ContarCaracteres(n.Nome) > kMaximoNome) {
      erros.push_back({campo + "nome", "Nome longo demais: no máximo " +
                                           InteiroPT(static_cast<long long>(kMaximoNome)) +
                                           " caracteres."});
    }
    auto cas = LerCAS(escrito.CAS);
    if (!cas) {
      erros.push_back({campo + "cas", cas.error()});
    } else if (!vistos.insert(*cas).second) {
      erros.push_back({campo + "cas", "CAS " + *cas + " repetido: cada componente uma vez."});
    } else {
      n.CAS = *cas;
    }
    auto perc = LerPercentagem(escrito.Percentagem);
    if (!perc) {
      erros.push_back({campo + "percentagem", perc.error()});
    } else {
      n.TemPerc = perc->encontrada;
      n.PercMin = perc->minimo;
      n.PercMax = perc->maximo;
    }
    // The page sends only name, CAS and content, so the phrases and raw line are copied from the
    // component with the same CAS. Without them, rewriting an unchanged list would differ from the
    // one read and count as a correction. A component with a new CAS gets neither.
    for (const fds::Componente& lido : e.Componentes) {
      if (lido.CAS == n.CAS) {
        n.FrasesH = lido.FrasesH;
        n.LinhaBruta = lido.LinhaBruta;
      }
    }
    componentes.push_back(std::move(n));
  }
  if (!erros.empty()) {
    return std::unexpected(std::move(erros));
  }
  return ListaOuNull(componentes);
}

// Only components need the extraction. Each reader returns JSON in the shape that PorNaExtracao
// accepts for that field.
std::expected<Json, Invalidos> LerEscrito(const CampoEscrito& c, const fds::Extracao& e) {
  switch (c.Campo) {
    case CampoCorrigivel::kNomeComercial: return LerNome(c);
    case CampoCorrigivel::kFrasesH: return LerFrases(c);
    case CampoCorrigivel::kComponentes: return LerComponentes(c, e);
    case CampoCorrigivel::kEstadoFisico: return LerEstado(c);
    case CampoCorrigivel::kPontoEbulicao:
    case CampoCorrigivel::kPontoInflamacao: return LerTemperatura(c);
    case CampoCorrigivel::kDensidade: return LerDensidadeEscrita(c);
  }
  return Json(nullptr);
}

// ----- Frases -----

std::string TextoDoValor(CampoCorrigivel campo, const Json& v) {
  // Must come before the switch, because taking a number or a text out of a null would throw.
  if (v.is_null() || (v.is_string() && v.get<std::string>().empty())) {
    return "sem valor";
  }
  switch (campo) {
    case CampoCorrigivel::kFrasesH: {
      std::vector<std::string> frases;
      LerValor(v, frases);
      return Juntar(frases, ", ");
    }
    case CampoCorrigivel::kComponentes: {
      std::vector<fds::Componente> componentes;
      LerValor(v, componentes);
      std::vector<std::string> partes;
      for (const fds::Componente& c : componentes) {
        // A component with content reads like "etanol CAS 64-17-5 10–20 %". The name is left out
        // when empty, and equal ends are written once.
        std::string t = (c.Nome.empty() ? std::string() : c.Nome + " ") + "CAS " + c.CAS;
        if (c.TemPerc) {
          t += " " +
               (c.PercMin == c.PercMax ? NumeroPT(c.PercMax)
                                       : NumeroPT(c.PercMin) + "–" + NumeroPT(c.PercMax)) +
               " %";
        }
        partes.push_back(std::move(t));
      }
      return Juntar(partes, "; ");
    }
    case CampoCorrigivel::kPontoEbulicao:
    case CampoCorrigivel::kPontoInflamacao:
    case CampoCorrigivel::kDensidade:
      return NumeroPT(v.get<double>()) + std::string(Descricao(campo).unidade);
    default: return v.get<std::string>();
  }
}

// "campo" is not in this table because it is stored as a key and must be read before the others.
// The flags marked kOmitir needn't appear in the JSON.
constexpr std::tuple kCamposCorrecao{
    CampoJSON{"valor", &Correcao::Valor},
    CampoJSON{"lido", &Correcao::Lido},
    CampoJSON{"lidoDoFicheiro", &Correcao::LidoDoFicheiro, SemValor::kOmitir},
    CampoJSON{"autor", &Correcao::Autor},
    CampoJSON{"data", &Correcao::Data},
    CampoJSON{"aRever", &Correcao::ARever, SemValor::kOmitir},
};

}  // namespace

std::string_view ChaveDoCampo(CampoCorrigivel campo) { return Descricao(campo).chave; }
std::string_view NomeDoCampo(CampoCorrigivel campo) { return Descricao(campo).nome; }

// Exact, case-sensitive match. Callers turn nullopt into an ErroDeCampo, so an unknown key is
// refused and not ignored.
std::optional<CampoCorrigivel> CampoDaChave(std::string_view chave) {
  for (const DescricaoCampo& d : kCampos) {
    if (d.chave == chave) {
      return d.campo;
    }
  }
  return std::nullopt;
}

void to_json(Json& j, const Correcao& c) {
  j = Json::object();
  j["campo"] = ChaveDoCampo(c.Campo);
  EscreverCampos(j, c, kCamposCorrecao);
}

void from_json(const Json& j, Correcao& c) {
  std::string chave;
  LerMembro(j, "campo", chave);
  // The field comes first because it decides which shape "valor" and "lido" must have.
  const std::optional<CampoCorrigivel> campo = CampoDaChave(chave);
  if (!campo) {
    throw ErroDeCampo("campo", "campo que não se corrige: " + Aspas(chave));
  }
  c.Campo = *campo;
  LerCampos(j, c, kCamposCorrecao);
  // Um valor sem a forma do campo entraria na extração e no cálculo.
  for (const char* membro : {"valor", "lido"}) {
    // A throwaway extraction: only the exception matters. Both members are tried because the read
    // value is also written to the product when a correction is withdrawn.
    fds::Extracao e;
    try {
      PorNaExtracao(e, c.Campo, membro[0] == 'v' ? c.Valor : c.Lido);
    } catch (ErroDeCampo& erro) {
      erro.Prefixar(membro);
      throw;
    }
  }
}

// The pointer refers to an element of p.Correcoes and stops being valid when that vector changes
// or the product is destroyed. Null means the field has no correction.
const Correcao* CorrecaoDe(const Produto& p, CampoCorrigivel campo) {
  for (const Correcao& c : p.Correcoes) {
    if (c.Campo == campo) {
      return &c;
    }
  }
  return nullptr;
}

// Checks only the JSON types; whether the text makes sense is left to Corrigir. A null value asks
// for the correction to be withdrawn, components come as a list of objects, and the other fields
// as text.
std::vector<CampoEscrito> LerCamposEscritos(const Json& j) {
  if (!j.is_object()) {
    detalhe_json::FalharTipo(j, "um objeto");
  }
  std::vector<CampoEscrito> campos;
  for (const auto& [chave, valor] : j.items()) {
    const std::optional<CampoCorrigivel> campo = CampoDaChave(chave);
    if (!campo) {
      throw ErroDeCampo(chave, "campo que não se corrige");
    }
    CampoEscrito c;
    c.Campo = *campo;
    c.Retirar = valor.is_null();
    if (c.Campo == CampoCorrigivel::kComponentes) {
      LimitarLista(j, chave.c_str(), fds::kMaximoComponentes);
    }
    try {
      if (c.Retirar) {
      } else if (c.Campo == CampoCorrigivel::kComponentes) {
        if (!valor.is_array()) {
          detalhe_json::FalharTipo(valor, "uma lista");
        }
        for (std::size_t k = 0; k < valor.size(); ++k) {
          ComponenteEscrito ce;
          try {
            if (!valor[k].is_object()) {
              detalhe_json::FalharTipo(valor[k], "um objeto");
            }
            LerMembro(valor[k], "nome", ce.Nome);
            LerMembro(valor[k], "cas", ce.CAS);
            LerMembro(valor[k], "percentagem", ce.Percentagem);
          } catch (ErroDeCampo& e) {
            // The path is built from the inside out: the index is added here and the field key in
            // the outer handler, after which the error is thrown on.
            e.Prefixar("[" + std::to_string(k) + "]");
            throw;
          }
          c.Componentes.push_back(std::move(ce));
        }
      } else {
        LerValor(valor, c.Texto);
      }
    } catch (ErroDeCampo& e) {
      e.Prefixar(chave);
      throw;
    }
    campos.push_back(std::move(c));
  }
  return campos;
}

// Takes the product by value and returns the changed copy, so the caller's own product keeps its
// state when something is invalid. It works in two passes: first every text is read, then the
// values are applied, so one bad field prevents all the changes.
std::expected<Produto, std::vector<CampoInvalido>> Corrigir(Produto p,
                                                            const std::vector<CampoEscrito>& campos,
                                                            const QuemCorrige& quem) {
  if (!p.Erro.empty() || p.Extracao.TipoDocumento == fds::TipoDeDocumento::kDesconhecido) {
    return std::unexpected(
        Invalidos{{"ficha", "A ficha não se leu: não há leitura a corrigir. Analise-a de novo."}});
  }
  Invalidos erros;
  std::vector<std::pair<CampoCorrigivel, std::optional<Json>>> valores;
  for (const CampoEscrito& c : campos) {
    if (c.Retirar) {
      // No value marks a withdrawal, which is different from a JSON null, the value of an emptied
      // field.
      valores.emplace_back(c.Campo, std::nullopt);
      continue;
    }
    auto v = LerEscrito(c, p.Extracao);
    if (!v) {
      erros.insert(erros.end(), v.error().begin(), v.error().end());
    } else {
      valores.emplace_back(c.Campo, std::move(*v));
    }
  }
  if (!erros.empty()) {
    return std::unexpected(std::move(erros));
  }

  for (auto& [campo, valor] : valores) {
    auto it = std::find_if(p.Correcoes.begin(), p.Correcoes.end(),
                           [&](const Correcao& c) { return c.Campo == campo; });
    // An existing correction is copied so that its original reading survives. If the sheet said
    // 0,79 and the user writes 0,81 and then 0,82, the read value stays 0,79; a new record on the
    // second change would wrongly take 0,81.
    Correcao c = it != p.Correcoes.end() ? *it : NovaCorrecao(p.Extracao, campo);
    // Retirar, ou escrever o que a ficha diz, deixa o campo como foi lido.
    if (!valor || *valor == c.Lido) {
      // With no earlier correction there is nothing to undo. Otherwise the reading is restored
      // from the copy c, which stays usable after the erase.
      if (it != p.Correcoes.end()) {
        ReporLido(p.Extracao, c);
        p.Correcoes.erase(it);
      }
      continue;
    }
    c.Valor = std::move(*valor);
    c.Autor = quem.Autor;
    c.Data = quem.Data;
    // Writing the value again settles a pending check set by ReporCorrecoes.
    c.ARever = false;
    PorNaExtracao(p.Extracao, campo, c.Valor);
    if (it != p.Correcoes.end()) {
      *it = std::move(c);
    } else {
      p.Correcoes.push_back(std::move(c));
    }
  }

  // The old classification is set aside because ClassificarLinha works on the product itself and
  // FundirClassificacao needs both. This comes after the loop so that the new one is made once,
  // with all corrections in place.
  const classify::Classificacao antes = std::move(p.Classificacao);
  ClassificarLinha(p);
  FundirClassificacao(antes, p.Classificacao);
  return p;
}

// Carries corrections from the stored product to a new reading of it. The extraction in lido must
// hold values as read, since NovaCorrecao records them as such; the old read values are not
// copied.
void ReporCorrecoes(const Produto& guardado, Produto& lido) {
  if (guardado.Correcoes.empty()) {
    return;
  }
  // An empty digest never counts as a match, so when it is unknown whether the sheet changed, the
  // corrections are marked for checking.
  const bool mesma_ficha =
      !lido.ResumoFicheiro.empty() && lido.ResumoFicheiro == guardado.ResumoFicheiro;
  lido.Correcoes.clear();
  for (const Correcao& g : guardado.Correcoes) {
    Correcao c = NovaCorrecao(lido.Extracao, g.Campo);
    c.Valor = g.Valor;
    c.Autor = g.Autor;
    c.Data = g.Data;
    // The mark is kept through later readings even if the file is then unchanged. It goes away
    // only when the user writes the value again.
    c.ARever = g.ARever || !mesma_ficha;
    PorNaExtracao(lido.Extracao, c.Campo, c.Valor);
    lido.Correcoes.push_back(std::move(c));
  }
  // A failed reading keeps its corrections but is not classified.
  if (lido.Erro.empty()) {
    ClassificarLinha(lido);
  }
}

// For a boiling point missing from the sheet it gives "ponto de ebulição corrigido: 78 °C (lido:
// sem valor)". Author and date are added only when present, and the warning goes last.
std::string DescreverCorrecao(const Correcao& c) {
  std::string t =
      std::string(NomeDoCampo(c.Campo)) + " " + std::string(Descricao(c.Campo).corrigido) + ": " +
      TextoDoValor(c.Campo, c.Valor) +
      " (lido: " + (c.LidoDoFicheiro ? std::string("não lido") : TextoDoValor(c.Campo, c.Lido)) +
      ")";
  if (!c.Autor.empty()) {
    t += ", por " + c.Autor;
  }
  if (!c.Data.empty()) {
    t += ", " + c.Data;
  }
  if (c.ARever) {
    t += " — a rever: a ficha mudou depois da correção";
  }
  return t;
}

std::vector<std::string> DescreverCorrecoes(const Produto& p) {
  std::vector<std::string> r;
  for (const Correcao& c : p.Correcoes) {
    r.push_back(DescreverCorrecao(c));
  }
  return r;
}

}  // namespace kaldro::avaliacao
