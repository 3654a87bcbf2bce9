#include "classify/calculo.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "anexo1/anexo1.h"
#include "comum/numeros.h"
#include "comum/texto.h"

namespace kaldro::classify {

namespace {

// Grupos da regra da adição (nota 4), pela ordem das somas; o grupo O nunca soma.
struct GrupoSoma {
  const char* letra;
  const char* rotulo;
};
constexpr std::array<GrupoSoma, 3> kGruposSoma = {{
    {"H", "Saúde (H1–H3)"},
    {"P", "Físicos (P1–P8)"},
    {"E", "Ambiente (E1–E2)"},
}};

constexpr const char* kAvisoDensidade =
    "densidade em falta — assumida 1,0 (corrigir para cálculo em massa fiável)";

// Menores limiares inferior e superior das categorias do item, por letra de grupo
// (cada um tomado à parte), e os códigos reconhecidos tal como a tabela os escreve.
struct LimiaresPorGrupo {
  std::map<std::string, double> inf;
  std::map<std::string, double> sup;
  std::vector<std::string> codigos;
};

LimiaresPorGrupo ReunirCategorias(const std::vector<std::string>& categorias) {
  LimiaresPorGrupo r;
  for (const std::string& codigo : categorias) {
    auto cat = anexo1::CategoriaPorCodigo(codigo);
    if (!cat) {
      continue;
    }
    r.codigos.push_back(cat->Codigo);
    auto [i, novo_i] = r.inf.try_emplace(cat->Grupo, cat->QInf);
    if (!novo_i && cat->QInf < i->second) {
      i->second = cat->QInf;
    }
    auto [s, novo_s] = r.sup.try_emplace(cat->Grupo, cat->QSup);
    if (!novo_s && cat->QSup < s->second) {
      s->second = cat->QSup;
    }
  }
  return r;
}

double MenorValor(const std::map<std::string, double>& m) {
  if (m.empty()) {
    return 0;
  }
  double menor = std::numeric_limits<double>::infinity();
  for (const auto& [grupo, v] : m) {
    menor = std::min(menor, v);
  }
  return menor;
}

// Regra dos 2 % (nota 3) do item. Devolve falso quando o item fica excluído do cálculo.
bool AplicarRegra2pc(const ItemEntrada& entrada, ItemResultado& item) {
  DecisaoNota3 d = DecidirNota3(item.QuantidadeTon, item.QInfAplicavel, entrada.ExcluirNota3,
                                entrada.Justificacao, "no produto");
  item.Regra2pc = d.Regra2pc;
  if (!d.Aviso.empty()) {
    item.Avisos.push_back(std::move(d.Aviso));
  }
  return !d.Excluido;
}

}  // namespace

DecisaoNota3 DecidirNota3(double q, double qinf, bool excluir, std::string_view justificacao,
                          std::string_view onde) {
  DecisaoNota3 d;
  d.Regra2pc = q > 0 && q <= 0.02 * qinf;
  if (excluir && d.Regra2pc) {
    d.Excluido = true;
    d.Aviso = "excluído do cálculo ao abrigo da nota 3: " + NumeroSignificativosPT(q, 4) +
              " t ≤ 2 % do limiar inferior aplicável (" + NumeroSignificativosPT(qinf, 4) + " t)";
    std::string_view aparada = Aparar(justificacao);
    if (!aparada.empty()) {
      d.Aviso += " — justificação: ";
      d.Aviso += aparada;
    } else {
      d.Aviso +=
          " — sem justificação registada (indicar por que razão a localização não pode "
          "desencadear um acidente grave noutro local)";
    }
  } else if (excluir) {
    d.Aviso = "exclusão pela nota 3 ignorada: " + NumeroSignificativosPT(q, 4) +
              " t excede 2 % do limiar inferior aplicável (" + NumeroSignificativosPT(qinf, 4) +
              " t)";
  } else if (d.Regra2pc) {
    d.Aviso =
        "elegível para exclusão pela nota 3 (quantidade ≤ 2 % do limiar inferior) — "
        "assinalar " +
        std::string(onde) + ", com justificação, se aplicável";
  }
  return d;
}

QuantidadeConvertida QuantidadeTon(std::string_view unidade, std::optional<double> densidade,
                                   double quantidade) {
  auto u = anexo1::UnidadePorNome(unidade);
  if (!u) {
    return {0, "unidade desconhecida: " + std::string(unidade)};
  }
  QuantidadeConvertida r;
  if (u->Massa) {
    r = {quantidade * u->FatorTon, ""};
  } else if (densidade && *densidade > 0 && std::isfinite(*densidade)) {
    r = {quantidade * u->FatorTon * *densidade, ""};
  } else {
    r = {quantidade * u->FatorTon * 1.0, kAvisoDensidade};
  }
  if (!std::isfinite(r.Toneladas)) {
    return {0, "quantidade fora do intervalo numérico — considerado 0 t no cálculo"};
  }
  return r;
}

namespace {

// Somas da regra da adição, pela ordem de kGruposSoma.
struct Somas {
  std::array<double, kGruposSoma.size()> inf{};
  std::array<double, kGruposSoma.size()> sup{};
};

// Frações do item em cada grupo em que tem categoria, juntas às somas.
void SomarFracoes(const ItemEntrada& entrada, const LimiaresPorGrupo& limiares, ItemResultado& item,
                  Somas& somas) {
  const bool parte2 = !entrada.Parte2Numero.empty();
  const double q = item.QuantidadeTon;
  for (std::size_t g = 0; g < kGruposSoma.size(); ++g) {
    const std::string letra = kGruposSoma[g].letra;
    auto inf = limiares.inf.find(letra);
    if (inf == limiares.inf.end()) {
      continue;  // sem categoria neste grupo: não entra na soma do grupo
    }
    // Uma substância da parte 2 soma com os limiares da sua entrada nos grupos
    // das suas categorias (nota 4 do anexo I).
    double lim_inf = parte2 ? entrada.Parte2QInf : inf->second;
    double lim_sup = parte2 ? entrada.Parte2QSup : limiares.sup.at(letra);
    if (lim_inf <= 0 || lim_sup <= 0) {
      continue;
    }
    item.FracoesInf[letra] = q / lim_inf;
    item.FracoesSup[letra] = q / lim_sup;
    somas.inf[g] += q / lim_inf;
    somas.sup[g] += q / lim_sup;
  }
  if (parte2 && limiares.codigos.empty()) {
    item.Avisos.push_back(
        "substância da parte 2 sem classificação CLP extraída — não entra na regra da "
        "adição (verificar secção 2 da FDS)");
  }
}

LimiaresDoItem LimiaresDe(const ItemEntrada& entrada, const LimiaresPorGrupo& limiares) {
  if (!entrada.Parte2Numero.empty()) {
    return {"Parte 2 (entrada " + entrada.Parte2Numero + ")", entrada.Parte2QInf,
            entrada.Parte2QSup};
  }
  return {"Parte 1 (" + Juntar(limiares.codigos, ", ") + ")", MenorValor(limiares.inf),
          MenorValor(limiares.sup)};
}

// O resultado de um item; as suas frações juntam-se a `somas` quando conta.
ItemResultado CalcularItem(const ItemEntrada& entrada, Somas& somas) {
  ItemResultado item;
  item.Nome = entrada.Nome;
  item.Justificacao = std::string(Aparar(entrada.Justificacao));
  const bool quantidade_valida = std::isfinite(entrada.QuantidadeTon) && entrada.QuantidadeTon >= 0;
  // Uma quantidade negativa descontaria nas somas dos outros produtos.
  const double q = quantidade_valida ? entrada.QuantidadeTon : 0;
  item.QuantidadeTon = q;
  if (!quantidade_valida) {
    item.Avisos.push_back("quantidade inválida (" +
                          NumeroSignificativosPT(entrada.QuantidadeTon, 4) +
                          " t) ignorada — considerado 0 t no cálculo");
  }
  const LimiaresPorGrupo limiares = ReunirCategorias(entrada.Categorias);
  LimiaresDoItem aplicaveis = LimiaresDe(entrada, limiares);
  item.Origem = std::move(aplicaveis.Origem);
  item.QInfAplicavel = aplicaveis.QInf;
  item.QSupAplicavel = aplicaveis.QSup;
  if (item.QInfAplicavel == 0 && item.QSupAplicavel == 0) {
    item.Avisos.push_back("sem categoria ativa — item ignorado no cálculo");
    return item;
  }
  if (!AplicarRegra2pc(entrada, item)) {
    return item;
  }
  item.ExcedeInf = q >= item.QInfAplicavel;
  item.ExcedeSup = q >= item.QSupAplicavel;
  SomarFracoes(entrada, limiares, item, somas);
  return item;
}

// Um item que entrou na comparação direta: nem ignorado por falta de
// categoria, nem excluído pela nota 3.
bool FoiComparado(const ItemEntrada& entrada, const ItemResultado& item) {
  const bool ignorado = item.QInfAplicavel == 0 && item.QSupAplicavel == 0;
  return !ignorado && !(entrada.ExcluirNota3 && item.Regra2pc);
}

// Um agregado a formar, com os índices dos itens que o compõem e o motivo que
// dá ao nível, quando dá.
struct Membros {
  Agregado agregado;
  std::vector<std::size_t> itens;
  std::optional<std::string> motivo;
};

void AcrescentarMembro(std::vector<Membros>& grupos, const std::string& chave, double qinf,
                       double qsup, std::size_t indice) {
  auto g = std::find_if(grupos.begin(), grupos.end(),
                        [&](const Membros& m) { return m.agregado.Chave == chave; });
  if (g == grupos.end()) {
    grupos.push_back({Agregado{.Chave = chave, .QInf = qinf, .QSup = qsup}, {}, {}});
    g = grupos.end() - 1;
  }
  if (std::find(g->itens.begin(), g->itens.end(), indice) == g->itens.end()) {
    g->itens.push_back(indice);
  }
}

// Os produtos da mesma entrada da parte 2 somam-se com os limiares da entrada;
// os que não têm entrada somam-se por cada categoria da parte 1 que têm (uma
// substância nomeada na parte 2 segue os limiares da parte 2, e não os da
// categoria: anexo I do DL 150/2015, introdução). Só a comparação direta muda:
// a regra da adição continua a somar frações de cada item.
std::string MotivoDoAgregado(const Agregado& a, std::string_view limiar, double q) {
  return "Excedência direta do limiar " + std::string(limiar) + " somando a " + a.Chave + ": " +
         Juntar(a.Produtos, ", ") + " (" + NumeroSignificativosPT(a.QuantidadeTon, 6) + " t ≥ " +
         NumeroPT(q) + " t)";
}

std::vector<Membros> Agregar(const std::vector<ItemEntrada>& entradas,
                             const std::vector<ItemResultado>& itens) {
  std::vector<Membros> entradas_p2;
  std::vector<Membros> categorias;
  for (std::size_t k = 0; k < entradas.size(); ++k) {
    const ItemEntrada& e = entradas[k];
    if (!FoiComparado(e, itens[k]) || !(itens[k].QuantidadeTon > 0)) {
      continue;
    }
    if (!e.Parte2Numero.empty()) {
      AcrescentarMembro(entradas_p2, "entrada " + e.Parte2Numero + " da parte 2", e.Parte2QInf,
                        e.Parte2QSup, k);
      continue;
    }
    for (const std::string& codigo : ReunirCategorias(e.Categorias).codigos) {
      auto cat = anexo1::CategoriaPorCodigo(codigo);
      AcrescentarMembro(categorias, "categoria " + cat->Codigo, cat->QInf, cat->QSup, k);
    }
  }
  entradas_p2.insert(entradas_p2.end(), categorias.begin(), categorias.end());
  std::vector<Membros> r;
  for (Membros& m : entradas_p2) {
    if (m.itens.size() < 2) {
      continue;
    }
    Agregado& a = m.agregado;
    bool algum_inf = false;
    bool algum_sup = false;
    for (std::size_t k : m.itens) {
      a.Produtos.push_back(itens[k].Nome);
      a.QuantidadeTon += itens[k].QuantidadeTon;
      algum_inf = algum_inf || itens[k].QuantidadeTon >= a.QInf;
      algum_sup = algum_sup || itens[k].QuantidadeTon >= a.QSup;
    }
    a.ExcedeInf = a.QInf > 0 && a.QuantidadeTon >= a.QInf;
    a.ExcedeSup = a.QSup > 0 && a.QuantidadeTon >= a.QSup;
    // Só o limiar que nenhum produto atinge sozinho: o que um atinge já está na
    // excedência direta dele (com este limiar ou com um menor).
    if (a.ExcedeSup && !algum_sup) {
      m.motivo = MotivoDoAgregado(a, "superior", a.QSup);
    } else if (a.ExcedeInf && !a.ExcedeSup && !algum_inf) {
      m.motivo = MotivoDoAgregado(a, "inferior", a.QInf);
    }
    r.push_back(std::move(m));
  }
  return r;
}

// Os motivos (excedências diretas dos produtos e dos agregados, depois a regra
// da adição por grupo) e o nível.
void Decidir(ResultadoEstabelecimento& r, std::vector<Membros> agregados) {
  if (!r.DiretosSup.empty()) {
    r.Motivos.push_back("Excedência direta do limiar superior: " + Juntar(r.DiretosSup, ", "));
  }
  if (!r.DiretosInf.empty()) {
    r.Motivos.push_back("Excedência direta do limiar inferior: " + Juntar(r.DiretosInf, ", "));
  }
  bool agregado_sup = false;
  bool agregado_inf = false;
  for (Membros& m : agregados) {
    agregado_sup = agregado_sup || m.agregado.ExcedeSup;
    agregado_inf = agregado_inf || m.agregado.ExcedeInf;
    if (m.motivo) {
      r.Motivos.push_back(std::move(*m.motivo));
    }
    r.Agregados.push_back(std::move(m.agregado));
  }
  bool adicao_sup = false;
  bool adicao_inf = false;
  for (const SomaGrupo& s : r.Somas) {
    if (s.Sup >= 1) {
      adicao_sup = true;
      r.Motivos.push_back("Regra da adição (limiar superior) no grupo " + s.Grupo +
                          ": Σq/Qsup = " + NumeroFixoPT(s.Sup, 3) + " ≥ 1");
    }
    if (s.Inf >= 1) {
      adicao_inf = true;
      r.Motivos.push_back("Regra da adição (limiar inferior) no grupo " + s.Grupo +
                          ": Σq/Qinf = " + NumeroFixoPT(s.Inf, 3) + " ≥ 1");
    }
  }
  if (!r.DiretosSup.empty() || agregado_sup || adicao_sup) {
    r.Nivel = kNivelSuperior;
  } else if (!r.DiretosInf.empty() || agregado_inf || adicao_inf) {
    r.Nivel = kNivelInferior;
  } else {
    r.Nivel = kNaoAbrangido;
  }
}

}  // namespace

LimiaresDoItem LimiaresAplicaveis(const ItemEntrada& entrada) {
  return LimiaresDe(entrada, ReunirCategorias(entrada.Categorias));
}

ResultadoEstabelecimento Calcular(const std::vector<ItemEntrada>& itens) {
  ResultadoEstabelecimento r;
  Somas somas;
  for (const ItemEntrada& entrada : itens) {
    ItemResultado item = CalcularItem(entrada, somas);
    // Um item fora do cálculo não excede nada.
    if (item.ExcedeSup) {
      r.DiretosSup.push_back(entrada.Nome);
    } else if (item.ExcedeInf) {
      r.DiretosInf.push_back(entrada.Nome);
    }
    r.Itens.push_back(std::move(item));
  }
  for (std::size_t g = 0; g < kGruposSoma.size(); ++g) {
    r.Somas.push_back({kGruposSoma[g].rotulo, somas.inf[g], somas.sup[g]});
  }
  Decidir(r, Agregar(itens, r.Itens));
  r.Notas = {
      "Quantidades a considerar: máximas presentes ou passíveis de estarem presentes (nota 3 "
      "do Anexo I).",
      "Regra dos 2 % (nota 3): produtos com quantidade ≤ 2 % do limiar inferior aplicável "
      "podem ser excluídos do cálculo, se a sua localização não puder desencadear um acidente "
      "grave noutro local do estabelecimento. A exclusão é assinalada pelo utilizador no "
      "produto, com justificação; os itens elegíveis ficam identificados.",
  };
  return r;
}

namespace {

constexpr std::tuple kCamposItemEntrada{
    CampoJSON{"nome", &ItemEntrada::Nome},
    CampoJSON{"ficheiro", &ItemEntrada::Ficheiro},
    CampoJSON{"quantidadeTon", &ItemEntrada::QuantidadeTon},
    CampoJSON{"categorias", &ItemEntrada::Categorias},
    CampoJSON{"parte2Numero", &ItemEntrada::Parte2Numero},
    CampoJSON{"parte2QInf", &ItemEntrada::Parte2QInf},
    CampoJSON{"parte2QSup", &ItemEntrada::Parte2QSup},
    CampoJSON{"excluirNota3", &ItemEntrada::ExcluirNota3},
    CampoJSON{"justificacao", &ItemEntrada::Justificacao},
};

// As frações são sempre objetos (vazios quando o item não conta em nenhum
// grupo), com as chaves por ordem de bytes, a do std::map.
constexpr std::tuple kCamposItemResultado{
    CampoJSON{"nome", &ItemResultado::Nome},
    CampoJSON{"quantidadeTon", &ItemResultado::QuantidadeTon},
    CampoJSON{"origem", &ItemResultado::Origem},
    CampoJSON{"qInfAplicavel", &ItemResultado::QInfAplicavel},
    CampoJSON{"qSupAplicavel", &ItemResultado::QSupAplicavel},
    CampoJSON{"excedeInf", &ItemResultado::ExcedeInf},
    CampoJSON{"excedeSup", &ItemResultado::ExcedeSup},
    CampoJSON{"fracoesInf", &ItemResultado::FracoesInf},
    CampoJSON{"fracoesSup", &ItemResultado::FracoesSup},
    CampoJSON{"regra2pc", &ItemResultado::Regra2pc},
    CampoJSON{"avisos", &ItemResultado::Avisos},
    CampoJSON{"justificacao", &ItemResultado::Justificacao},
    CampoJSON{"locais", &ItemResultado::Locais, SemValor::kOmitir},
};

constexpr std::tuple kCamposLocalResultado{
    CampoJSON{"nome", &LocalResultado::Nome},
    CampoJSON{"quantidadeTon", &LocalResultado::QuantidadeTon},
    CampoJSON{"regra2pc", &LocalResultado::Regra2pc},
    CampoJSON{"excluido", &LocalResultado::Excluido},
};

constexpr std::tuple kCamposSomaGrupo{
    CampoJSON{"grupo", &SomaGrupo::Grupo},
    CampoJSON{"inf", &SomaGrupo::Inf},
    CampoJSON{"sup", &SomaGrupo::Sup},
};

constexpr std::tuple kCamposAgregado{
    CampoJSON{"chave", &Agregado::Chave},
    CampoJSON{"produtos", &Agregado::Produtos},
    CampoJSON{"quantidadeTon", &Agregado::QuantidadeTon},
    CampoJSON{"qInf", &Agregado::QInf},
    CampoJSON{"qSup", &Agregado::QSup},
    CampoJSON{"excedeInf", &Agregado::ExcedeInf},
    CampoJSON{"excedeSup", &Agregado::ExcedeSup},
};

constexpr std::tuple kCamposResultadoEstabelecimento{
    CampoJSON{"itens", &ResultadoEstabelecimento::Itens},
    CampoJSON{"somas", &ResultadoEstabelecimento::Somas},
    CampoJSON{"diretosInf", &ResultadoEstabelecimento::DiretosInf},
    CampoJSON{"diretosSup", &ResultadoEstabelecimento::DiretosSup},
    CampoJSON{"agregados", &ResultadoEstabelecimento::Agregados},
    CampoJSON{"nivel", &ResultadoEstabelecimento::Nivel},
    CampoJSON{"motivos", &ResultadoEstabelecimento::Motivos},
    CampoJSON{"notas", &ResultadoEstabelecimento::Notas},
};

}  // namespace

void to_json(Json& j, const ItemEntrada& v) { EscreverCampos(j, v, kCamposItemEntrada); }
void from_json(const Json& j, ItemEntrada& v) { LerCampos(j, v, kCamposItemEntrada); }
void to_json(Json& j, const LocalResultado& v) { EscreverCampos(j, v, kCamposLocalResultado); }
void to_json(Json& j, const ItemResultado& v) { EscreverCampos(j, v, kCamposItemResultado); }
void to_json(Json& j, const SomaGrupo& v) { EscreverCampos(j, v, kCamposSomaGrupo); }
void from_json(const Json& j, SomaGrupo& v) { LerCampos(j, v, kCamposSomaGrupo); }
void to_json(Json& j, const Agregado& v) { EscreverCampos(j, v, kCamposAgregado); }
void to_json(Json& j, const ResultadoEstabelecimento& v) {
  EscreverCampos(j, v, kCamposResultadoEstabelecimento);
}

}  // namespace kaldro::classify
