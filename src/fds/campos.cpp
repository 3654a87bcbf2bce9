#include "fds/campos.h"

#include <array>

#include <re2/re2.h>

#include "comum/texto.h"
#include "fds/componentes.h"
#include "fds/normalizar.h"
#include "fds/recorte.h"

namespace kaldro::fds {

namespace {

constexpr std::array<std::string_view, 10> kRotulosNome = {
    "nome comercial",     "nome do produto",   "identificador do produto",
    "designacao comercial", "nome da substancia", "nome da mistura",
    "product name",       "trade name",        "product identifier",
    "denominacao comercial"};

constexpr std::array<std::string_view, 20> kPrefixosRotulo = {
    "1.1",     "1.2",      "1.3",         "1.4",      "utilizacoes",
    "utilizacao", "fornecedor", "identificacao", "telefone", "emergencia",
    "endereco", "e-mail",   "email",       "fax",      "data de",
    "versao",  "revisao",  "codigo do produto", "numero de registo", "reach"};

bool ContemAlguma(std::string_view texto, const std::vector<std::string_view>& chaves) {
  for (std::string_view chave : chaves) {
    if (Contem(texto, chave)) {
      return true;
    }
  }
  return false;
}

// Posição em bytes do carácter número `indice` de `s` (ou s.size()).
std::size_t BytePorCaracter(std::string_view s, std::size_t indice) {
  std::size_t i = 0;
  for (std::size_t n = 0; n < indice && i < s.size(); ++n) {
    ProximoCodigo(s, i);
  }
  return i;
}

const RE2& PadraoNumero() {
  static const RE2 kNumero(R"((-?\d+(?:[.,]\d+)?))");
  return kNumero;
}

}  // namespace

bool pareceRotulo(std::string_view texto) {
  std::string n = Normalizar(texto);
  for (std::string_view prefixo : kPrefixosRotulo) {
    if (n.starts_with(prefixo)) {
      return true;
    }
  }
  return Aparar(texto).ends_with(':');
}

std::string limparValor(std::string_view texto) {
  std::size_t corte = texto.find("   ");
  if (corte != std::string_view::npos) {
    texto = texto.substr(0, corte);
  }
  return std::string(Aparar(AparaConjunto(texto, U":–—")));
}

bool temRotuloNome(std::string_view linha) {
  std::string n = Normalizar(linha);
  for (std::string_view rotulo : kRotulosNome) {
    if (Contem(n, rotulo)) {
      return true;
    }
  }
  return false;
}

std::string valorAposRotulo(std::string_view linha) {
  std::string normalizada = Normalizar(linha);
  const std::size_t caracteres = ContarCaracteres(linha);
  // A normalização retira «, » e o hífen condicional; só quando nada foi
  // retirado as posições de caracteres da forma normalizada servem na linha.
  const bool mesma_medida = ContarCaracteres(normalizada) == caracteres;
  std::string_view onde = mesma_medida ? std::string_view(normalizada) : linha;
  for (std::string_view rotulo : kRotulosNome) {
    std::size_t pos = onde.find(rotulo);
    if (pos == std::string_view::npos) {
      continue;
    }
    std::size_t depois = ContarCaracteres(onde.substr(0, pos)) + ContarCaracteres(rotulo);
    if (depois >= caracteres) {
      continue;
    }
    std::string_view resto = linha.substr(BytePorCaracter(linha, depois));
    std::string_view valor = AparaConjunto(resto, U" \t:.-–—");
    if (!valor.empty() && !pareceRotulo(valor)) {
      return limparValor(valor);
    }
  }
  return {};
}

std::string extrairNomeComercial(std::string_view seccao1) {
  std::vector<std::string_view> linhas = DividirLinhas(seccao1);
  for (std::string_view linha : linhas) {
    if (std::string v = valorAposRotulo(linha); !v.empty()) {
      return v;
    }
  }
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    if (!temRotuloNome(linhas[i])) {
      continue;
    }
    for (std::size_t j = i + 1; j < linhas.size() && j <= i + 2; ++j) {
      if (std::string v = valorAposRotulo(linhas[j]); !v.empty()) {
        return v;
      }
      std::string_view aparada = Aparar(linhas[j]);
      if (!aparada.empty() && !pareceRotulo(aparada)) {
        return limparValor(aparada);
      }
    }
  }
  for (std::string_view linha : linhas) {
    std::string_view aparada = Aparar(linha);
    if (aparada.size() > 3 && !pareceRotulo(aparada) &&
        !Contem(Normalizar(aparada), "ficha de dados")) {
      return limparValor(aparada);
    }
  }
  return {};
}

LinhaRotulada valorLinha(std::string_view texto, const std::vector<std::string_view>& chaves) {
  for (std::string_view linha : DividirLinhas(texto)) {
    if (ContemAlguma(Normalizar(linha), chaves)) {
      return {linha, true};
    }
  }
  return {};
}

const std::vector<std::string_view>& ChavesEbulicao() {
  static const std::vector<std::string_view> kChaves = {"ebulicao", "boiling"};
  return kChaves;
}

const std::vector<std::string_view>& ChavesInflamacao() {
  static const std::vector<std::string_view> kChaves = {"inflamacao", "flash point",
                                                        "ponto de fulgor"};
  return kChaves;
}

std::optional<double> extrairTemperatura(std::string_view texto,
                                         const std::vector<std::string_view>& chaves) {
  LinhaRotulada l = valorLinha(texto, chaves);
  if (!l.encontrada) {
    return std::nullopt;
  }
  std::string n = Normalizar(l.linha);
  for (std::string_view sem_valor : {"nao determinado", "nao aplicavel", "nao disponivel", "n.d"}) {
    if (Contem(n, sem_valor)) {
      return std::nullopt;
    }
  }
  std::size_t p = std::string::npos;
  for (std::string_view chave : chaves) {
    std::size_t pos = n.find(chave);
    if (pos != std::string::npos) {
      p = std::min(p, pos + chave.size());
    }
  }
  re2::StringPiece numero;
  if (!PadraoNumero().Match(re2::StringPiece(n), p, n.size(), RE2::UNANCHORED, &numero, 1)) {
    return std::nullopt;
  }
  return parseNum(Vista(numero));
}

std::optional<double> extrairDensidade(std::string_view seccao9) {
  static const RE2 kDensidadeUnidade(
      R"((\d+(?:[.,]\d+)?)\s*(kg/m3|kg/m³|kg/m|g/cm3|g/cm³|g/cm|g/ml|g/mL|kg/l|kg/L|kg/dm3|kg/dm³))");
  static const std::vector<std::string_view> kChaves = {"densidade", "massa volumica", "density"};
  LinhaRotulada l = valorLinha(seccao9, kChaves);
  if (!l.encontrada) {
    return std::nullopt;
  }
  std::string n = Normalizar(l.linha);
  if (Contem(n, "nao determinado") || Contem(n, "nao disponivel")) {
    return std::nullopt;
  }
  std::string sem_espacos;
  for (char c : l.linha) {
    if (c != ' ') {
      sem_espacos.push_back(c);
    }
  }
  re2::StringPiece valor, unidade;
  if (RE2::PartialMatch(sem_espacos, kDensidadeUnidade, &valor, &unidade)) {
    double v = parseNum(Vista(valor));
    std::string u = Normalizar(Vista(unidade));
    if (u.size() > 3 && u.starts_with("kg/m")) {
      v /= 1000;
    }
    return v;
  }
  std::optional<double> resultado;
  ParaCadaCorrespondencia(l.linha, PadraoNumero(), [&](const re2::StringPiece* g) {
    std::size_t fim = static_cast<std::size_t>(g[0].data() - l.linha.data()) + g[0].size();
    std::string_view seguinte = Aparar(l.linha.substr(fim));
    if (seguinte.starts_with("°") || seguinte.starts_with("º")) {
      return true;
    }
    double v = parseNum(Vista(g[1]));
    if (v > 0.05 && v < 25) {
      resultado = v;
      return false;
    }
    return true;
  });
  return resultado;
}

std::string extrairEstadoFisico(std::string_view seccao9) {
  static const std::vector<std::string_view> kChaves = {
      "estado fisico", "forma fisica", "aspeto", "aspecto", "physical state", "forma:"};
  LinhaRotulada l = valorLinha(seccao9, kChaves);
  std::string n = Normalizar(l.encontrada ? l.linha : seccao9);
  if (Contem(n, "gas liquefeito") || Contem(n, "liquefied gas")) {
    return "Gás Liquefeito";
  }
  if (Contem(n, "aerossol") || Contem(n, "aerosol")) {
    return "Gasoso";
  }
  if (Contem(n, "liquido") || Contem(n, "liquid")) {
    return "Líquido";
  }
  if (Contem(n, "gasoso") || Contem(n, "gas ") || n.ends_with("gas") || Contem(n, "vapor")) {
    return "Gasoso";
  }
  for (std::string_view solido : {"solido", "solid", " po ", "granulado", "cristalin", "pellet"}) {
    if (Contem(n, solido)) {
      return "Sólido";
    }
  }
  return {};
}

std::string extrairMencaoSeveso(std::string_view seccao15) {
  static const RE2 kCodigoAnexo(R"(\b(H[123]|P[1-8][abc]?|E[12]|O[123])\b)");
  std::vector<std::string_view> linhas = DividirLinhas(seccao15);
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    std::string n = Normalizar(linhas[i]);
    if (!Contem(n, "seveso") && !Contem(n, "2012/18") && !Contem(n, "150/2015") &&
        !Contem(n, "96/82")) {
      continue;
    }
    std::string mencao(Aparar(linhas[i]));
    for (std::size_t j = i + 1; j < linhas.size() && j <= i + 3; ++j) {
      std::string_view aparada = Aparar(linhas[j]);
      if (aparada.empty()) {
        break;
      }
      std::string na = Normalizar(aparada);
      if (RE2::PartialMatch(re2::StringPiece(aparada.data(), aparada.size()), kCodigoAnexo) ||
          Contem(na, "categoria") || Contem(na, "parte") || Contem(na, "anexo")) {
        mencao.append(" | ").append(aparada);
      }
    }
    return mencao;
  }
  return {};
}

}  // namespace kaldro::fds
