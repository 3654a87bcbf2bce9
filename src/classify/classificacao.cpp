#include "classify/classificacao.h"

#include <algorithm>
#include <array>
#include <optional>
#include <set>

#include <re2/re2.h>
#include "anexo1/anexo1.h"
#include "comum/caixa.h"
#include "comum/numeros.h"
#include "comum/texto.h"
#include "fds/normalizar.h"

namespace kaldro::classify {

namespace {

bool Tem(const fds::Extracao& e, std::string_view frase) {
  return std::any_of(e.FrasesH.begin(), e.FrasesH.end(),
                     [&](const std::string& f) { return IguaisSemCaixa(f, frase); });
}

std::string SemEspacos(std::string_view s) {
  std::string r;
  for (char c : s) {
    if (c != ' ') {
      r += c;
    }
  }
  return r;
}

// Só o espaço U+0020 sai: "Acute Tox. 1" reconhece "ACUTE TOX.1", não "Acute Tox 1".
bool temClasse(const std::vector<std::string>& classes, std::string_view agulha) {
  const std::string a = Minusculas(SemEspacos(agulha));
  return std::any_of(classes.begin(), classes.end(), [&](const std::string& c) {
    return Minusculas(SemEspacos(c)).find(a) != std::string::npos;
  });
}

// Junta um motivo à atribuição do código, ou cria-a a partir da tabela. Uma
// atribuição só fica ambígua enquanto todos os seus motivos o forem.
void add(std::vector<Atribuicao>& lista, std::string_view codigo, const std::string& motivo,
         bool ambigua) {
  for (Atribuicao& a : lista) {
    if (a.Codigo == codigo) {
      if (a.Motivo.find(motivo) == std::string::npos) {
        a.Motivo += "; " + motivo;
      }
      a.Ambigua = a.Ambigua && ambigua;
      return;
    }
  }
  auto cat = anexo1::CategoriaPorCodigo(codigo);
  if (!cat) {
    return;
  }
  lista.push_back(
      {cat->Codigo, cat->Grupo, cat->Descricao, cat->QInf, cat->QSup, motivo, ambigua, true});
}

// Nota 11.2: um aerossol só é P3a se contiver gases inflamáveis cat. 1/2 ou
// líquidos inflamáveis cat. 1; as frases dos componentes dizem-no.
bool aerossolContemInflamaveis(const fds::Extracao& e) {
  for (const fds::Componente& c : e.Componentes) {
    for (const std::string& f : c.FrasesH) {
      std::string m = Maiusculas(f);
      if (m == "H220" || m == "H221" || m == "H224") {
        return true;
      }
    }
  }
  return false;
}

// Regra «o produto tem a frase S → categoria, com este motivo», nunca ambígua.
struct RegraDireta {
  std::string_view frase;
  std::string_view categoria;
  std::string_view motivo;
};

// As regras sem outra condição além da frase, pela ordem em que se aplicam: a
// ordem dos motivos de uma mesma categoria é a desta tabela.
constexpr std::array<RegraDireta, 22> kRegrasDiretas = {{
    {"H331", "H2", "H331 (toxicidade aguda cat. 3, inalação)"},
    {"H370", "H3", "H370 (STOT SE 1)"},
    {"H200", "P1a", "H200 (explosivo instável)"},
    {"H201", "P1a", "H201 (explosivo)"},
    {"H202", "P1a", "H202 (explosivo)"},
    {"H203", "P1a", "H203 (explosivo)"},
    {"H205", "P1a", "H205 (explosivo)"},
    {"H204", "P1b",
     "H204 (explosivo, divisão 1.4) — se não embalado/reembalado passa a P1a (nota 10)"},
    {"H220", "P2", "H220 (gás inflamável)"},
    {"H221", "P2", "H221 (gás inflamável)"},
    {"H270", "P4", "H270 (gás comburente)"},
    {"H224", "P5a", "H224 (líquido inflamável cat. 1)"},
    {"H240", "P6a", "H240 (autorreativa/peróxido orgânico tipo A)"},
    {"H241", "P6a", "H241 (autorreativa/peróxido orgânico tipo B)"},
    {"H242", "P6b", "H242 (autorreativa/peróxido orgânico tipo C–F)"},
    {"H250", "P7", "H250 (pirofórico)"},
    {"H271", "P8", "H271 (comburente cat. 1)"},
    {"H272", "P8", "H272 (comburente cat. 2/3)"},
    {"H411", "E2", "H411 (perigoso para o ambiente aquático, crónico 2)"},
    {"EUH014", "O1", "EUH014 (reage violentamente com a água)"},
    {"H260", "O2", "H260 (em contacto com a água liberta gases inflamáveis, cat. 1)"},
    {"EUH029", "O3", "EUH029 (em contacto com a água liberta gases tóxicos)"},
}};

// Via de exposição de uma frase de toxicidade aguda, escrita como a extração a
// junta à classe ("Acute Tox. 2 (inalação)").
std::string_view ViaDaFrase(std::string_view frase) {
  if (frase == "H300" || frase == "H301") {
    return "(oral)";
  }
  if (frase == "H310" || frase == "H311") {
    return "(cutânea)";
  }
  return "(inalação)";
}

// Toxicidade aguda cat. 1 ou 2: a categoria escrita com a via da frase
// ("Toxicidade aguda - Inalação Categoria 2 H330") decide essa frase; sem ela,
// a classe do produto, vista uma vez para as três vias, decide entre H1 e H2;
// sem classe assume-se o pior caso.
void RegraToxicidadeAguda(const fds::Extracao& e, std::vector<Atribuicao>& l) {
  const bool tox1 = temClasse(e.ClassesPerigo, "Acute Tox. 1");
  const bool tox2 = temClasse(e.ClassesPerigo, "Acute Tox. 2");
  for (std::string_view s : {"H300", "H310", "H330"}) {
    if (!Tem(e, s)) {
      continue;
    }
    const std::string via(ViaDaFrase(s));
    if (temClasse(e.ClassesPerigo, "Acute Tox. 1 " + via)) {
      add(l, "H1", std::string(s) + " (Acute Tox. 1)", false);
    } else if (temClasse(e.ClassesPerigo, "Acute Tox. 2 " + via)) {
      add(l, "H2", std::string(s) + " (Acute Tox. 2)", false);
    } else if (tox1) {
      add(l, "H1", std::string(s) + " (Acute Tox. 1)", false);
    } else if (tox2) {
      add(l, "H2", std::string(s) + " (Acute Tox. 2)", false);
    } else {
      add(l, "H1",
          std::string(s) +
              " — categoria 1 ou 2 não distinguível; assumida cat. 1 (confirmar na secção 2)",
          true);
    }
  }
}

// Nota 7: a toxicidade oral de cat. 3 só conta em H2 quando não há classificação
// por inalação nem cutânea que a exclua.
void RegraToxicidadeOral(const fds::Extracao& e, std::vector<Atribuicao>& l) {
  if (Tem(e, "H301") && !Tem(e, "H331") && !Tem(e, "H311")) {
    add(l, "H2",
        "H301 (toxicidade aguda cat. 3, oral) — abrangida por H2 apenas nas condições da nota 7",
        true);
  }
}

void RegraAerossol(const fds::Extracao& e, std::vector<Atribuicao>& l) {
  if (!Tem(e, "H222") && !Tem(e, "H223")) {
    return;
  }
  if (aerossolContemInflamaveis(e)) {
    add(l, "P3a",
        "H222/H223 com componentes gases inflamáveis cat. 1/2 ou líquidos inflamáveis cat. 1",
        false);
  } else {
    add(l, "P3a",
        "H222/H223 — assumido P3a por precaução; passar a P3b se comprovado que não contém "
        "gases inflamáveis cat. 1/2 nem líquidos inflamáveis cat. 1 (nota 11.2)",
        true);
  }
}

void RegraLiquidoInflamavel(const fds::Extracao& e, std::vector<Atribuicao>& l) {
  if (!Tem(e, "H225") && !Tem(e, "H226")) {
    return;
  }
  const std::string s = Tem(e, "H225") ? "H225" : "H226";
  add(l, "P5c",
      s + " (líquido inflamável cat. 2/3) — mudar para P5a se mantido acima do ponto de "
          "ebulição, ou P5b em condições especiais de pressão/temperatura",
      false);
}

void RegraAmbienteAquatico(const fds::Extracao& e, std::vector<Atribuicao>& l) {
  std::string j;
  for (std::string_view s : {"H400", "H410"}) {
    if (Tem(e, s)) {
      j += j.empty() ? std::string(s) : "+" + std::string(s);
    }
  }
  if (!j.empty()) {
    add(l, "E1", j + " (perigoso para o ambiente aquático, agudo 1/crónico 1)", false);
  }
}

// Uma classe de perigo lida na secção 2, separada nas suas partes: "Flam. Liq. 2"
// dá {"flam liq", "2", ""}; "Acute Tox. 3 (inalação)" dá {"acute tox", "3",
// "inalação"}; "Expl. 1.4" dá {"expl", "1.4", ""}.
struct ClasseLida {
  std::string nome;
  std::string categoria;
  std::string via;
};

std::optional<ClasseLida> LerClasse(std::string_view classe) {
  // Os pontos das abreviaturas saem (os escritores nem sempre os põem), menos
  // o das divisões dos explosivos.
  const std::string m = Minusculas(classe);
  auto algarismo = [&](std::size_t k) { return k < m.size() && m[k] >= '0' && m[k] <= '9'; };
  std::string t;
  for (std::size_t k = 0; k < m.size(); ++k) {
    const bool entre_algarismos = k > 0 && algarismo(k - 1) && algarismo(k + 1);
    const char c = (m[k] == '.' && !entre_algarismos) ? ' ' : m[k];
    if (c != ' ' || (!t.empty() && t.back() != ' ')) {
      t += c;
    }
  }
  static const RE2 kClasse(
      R"(^(acute ?tox|stot se|unst expl|expl|flam gas|flam aerosol|aerosol|ox gas|flam liq|)"
      R"(self-react|org perox|pyr liq|pyr sol|ox liq|ox sol|aquatic acute|aquatic chronic|)"
      R"(water-react) ?(\d(?:\.\d)?|[a-g]+)? ?(?:\((.*)\))? ?$)");
  ClasseLida lida;
  if (!RE2::FullMatch(t, kClasse, &lida.nome, &lida.categoria, &lida.via)) {
    return std::nullopt;
  }
  if (lida.nome == "acutetox") {
    lida.nome = "acute tox";
  }
  return lida;
}

// Categoria do anexo I para uma classe escrita na secção 2 e as frases H que a
// exprimem: com alguma delas no produto, são as frases que decidem.
struct CategoriaDaClasse {
  std::string_view categoria;
  std::vector<std::string_view> frases;
  std::string_view descricao;
};

std::optional<CategoriaDaClasse> CategoriaPelaClasse(const ClasseLida& c) {
  const std::string& n = c.nome;
  const std::string& k = c.categoria;
  if (n == "acute tox" && (k == "1" || k == "2")) {
    return CategoriaDaClasse{k == "1" ? "H1" : "H2",
                             {"H300", "H310", "H330"},
                             k == "1" ? "toxicidade aguda cat. 1" : "toxicidade aguda cat. 2"};
  }
  if (n == "acute tox" && k == "3" && c.via == "inalação") {
    return CategoriaDaClasse{"H2", {"H331"}, "toxicidade aguda cat. 3, inalação"};
  }
  if (n == "stot se" && k == "1") {
    return CategoriaDaClasse{"H3", {"H370"}, "STOT SE 1"};
  }
  if (n == "unst expl" || (n == "expl" && k.starts_with("1.") && k != "1.4")) {
    return CategoriaDaClasse{"P1a", {"H200", "H201", "H202", "H203", "H205"}, "explosivo"};
  }
  if (n == "expl" && k == "1.4") {
    return CategoriaDaClasse{"P1b", {"H204"}, "explosivo, divisão 1.4"};
  }
  if (n == "flam gas" && (k == "1" || k == "2")) {
    return CategoriaDaClasse{"P2", {"H220", "H221"}, "gás inflamável"};
  }
  if ((n == "aerosol" || n == "flam aerosol") && (k == "1" || k == "2")) {
    return CategoriaDaClasse{"P3a", {"H222", "H223"}, "aerossol inflamável"};
  }
  if (n == "ox gas" && k == "1") {
    return CategoriaDaClasse{"P4", {"H270"}, "gás comburente"};
  }
  if (n == "flam liq" && k == "1") {
    return CategoriaDaClasse{"P5a", {"H224", "H225", "H226"}, "líquido inflamável cat. 1"};
  }
  if (n == "flam liq" && (k == "2" || k == "3")) {
    return CategoriaDaClasse{"P5c", {"H224", "H225", "H226"}, "líquido inflamável cat. 2/3"};
  }
  if ((n == "self-react" || n == "org perox") && !k.empty() && k.find_first_of("ab") == 0) {
    return CategoriaDaClasse{
        "P6a", {"H240", "H241", "H242"}, "autorreativa/peróxido orgânico tipo A/B"};
  }
  if ((n == "self-react" || n == "org perox") && !k.empty() && k[0] >= 'c' && k[0] <= 'f') {
    return CategoriaDaClasse{
        "P6b", {"H240", "H241", "H242"}, "autorreativa/peróxido orgânico tipo C–F"};
  }
  if ((n == "pyr liq" || n == "pyr sol") && k == "1") {
    return CategoriaDaClasse{"P7", {"H250"}, "pirofórico"};
  }
  if ((n == "ox liq" || n == "ox sol") && (k == "1" || k == "2" || k == "3")) {
    return CategoriaDaClasse{"P8", {"H271", "H272"}, "líquido ou sólido comburente"};
  }
  if ((n == "aquatic acute" && k == "1") || (n == "aquatic chronic" && k == "1")) {
    return CategoriaDaClasse{"E1", {"H400", "H410"}, "perigoso para o ambiente aquático, cat. 1"};
  }
  if (n == "aquatic chronic" && k == "2") {
    return CategoriaDaClasse{"E2", {"H411"}, "perigoso para o ambiente aquático, crónico 2"};
  }
  if (n == "water-react" && k == "1") {
    return CategoriaDaClasse{"O2", {"H260"}, "em contacto com a água liberta gases inflamáveis"};
  }
  return std::nullopt;
}

bool TemCategoria(const std::vector<Atribuicao>& l, std::string_view codigo) {
  return std::any_of(l.begin(), l.end(), [&](const Atribuicao& a) { return a.Codigo == codigo; });
}

// Nota 7: a toxicidade oral cat. 3 só conta sem classificação por inalação nem cutânea.
bool TemToxicidadeInalacaoOuCutanea(const fds::Extracao& e) {
  return Tem(e, "H331") || Tem(e, "H311") ||
         temClasse(e.ClassesPerigo, "Acute Tox. 3 (inalação)") ||
         temClasse(e.ClassesPerigo, "Acute Tox. 3 (cutânea)");
}

// Uma classe escrita na secção 2 sem a frase H que a exprime (fichas dos EUA
// com as frases só por extenso, fichas que omitem no rótulo o que a 2.1
// classifica) dá a sua categoria. Com a frase no produto, ou a categoria já
// dada por outra frase, nada muda: decidem as frases.
void RegrasDasClasses(const fds::Extracao& e, std::vector<Atribuicao>& l) {
  for (const std::string& texto : e.ClassesPerigo) {
    const std::optional<ClasseLida> classe = LerClasse(texto);
    if (!classe) {
      continue;
    }
    std::optional<CategoriaDaClasse> cat = CategoriaPelaClasse(*classe);
    bool ambigua = false;
    std::string nota;
    if (!cat && classe->nome == "acute tox" && classe->categoria == "3" && classe->via == "oral" &&
        !TemToxicidadeInalacaoOuCutanea(e)) {
      cat = CategoriaDaClasse{"H2", {"H301"}, "toxicidade aguda cat. 3, oral"};
      ambigua = true;
      nota = " — abrangida por H2 apenas nas condições da nota 7";
    }
    if (!cat || TemCategoria(l, cat->categoria) ||
        std::any_of(cat->frases.begin(), cat->frases.end(),
                    [&](std::string_view f) { return Tem(e, f); })) {
      continue;
    }
    if (cat->categoria == "P3a" && !aerossolContemInflamaveis(e)) {
      ambigua = true;
      nota =
          " — assumido P3a por precaução; passar a P3b se comprovado que não contém gases "
          "inflamáveis cat. 1/2 nem líquidos inflamáveis cat. 1 (nota 11.2)";
    }
    add(l, cat->categoria,
        "classe " + texto + " da secção 2, sem a advertência de perigo (" +
            std::string(cat->descricao) + ")" + nota,
        ambigua);
  }
}

// Sem frases H nem classe de inflamabilidade, os pontos de inflamação e de
// ebulição da ficha dizem a categoria de líquido inflamável (CLP, anexo I,
// 2.6): cat. 1 com inflamação < 23 °C e ebulição ≤ 35 °C, cat. 2 com
// inflamação < 23 °C, cat. 3 até 60 °C. Proposta a confirmar: a ficha não
// escreve a classificação.
void RegraPontosDaFicha(const fds::Extracao& e, std::vector<Atribuicao>& l) {
  if (!e.FrasesH.empty() || !e.PontoInflamacao || *e.PontoInflamacao > 60) {
    return;
  }
  if (TemCategoria(l, "P5a") || TemCategoria(l, "P5c")) {
    return;
  }
  if (IguaisSemCaixa(e.EstadoFisico, "Sólido") || IguaisSemCaixa(e.EstadoFisico, "Gasoso") ||
      IguaisSemCaixa(e.EstadoFisico, "Gás Liquefeito")) {
    return;
  }
  const double inflamacao = *e.PontoInflamacao;
  const std::string lido = "sem advertências de perigo na ficha: ponto de inflamação " +
                           NumeroFixoPT(inflamacao, 1) + " °C";
  if (inflamacao >= 23) {
    add(l, "P5c", lido + " (23–60 °C) → líquido inflamável cat. 3 (confirmar na ficha)", true);
    return;
  }
  if (e.PontoEbulicao && *e.PontoEbulicao <= 35) {
    add(l, "P5a",
        lido + " (< 23 °C) e ponto de ebulição " + NumeroFixoPT(*e.PontoEbulicao, 1) +
            " °C (≤ 35 °C) → líquido inflamável cat. 1 (confirmar na ficha)",
        true);
    return;
  }
  const std::string ebulicao =
      e.PontoEbulicao ? "ponto de ebulição " + NumeroFixoPT(*e.PontoEbulicao, 1) + " °C (> 35 °C)"
                      : "ponto de ebulição não lido; se for ≤ 35 °C passa a cat. 1 (P5a)";
  add(l, "P5c",
      lido + " (< 23 °C), " + ebulicao + " → líquido inflamável cat. 2 (confirmar na ficha)", true);
}

// As regras diretas vêm depois da toxicidade aguda e antes da oral: os motivos
// de H2 ficam pela ordem das regras (aguda cat. 2, inalação, oral).
std::vector<Atribuicao> AplicarRegras(const fds::Extracao& e) {
  std::vector<Atribuicao> l;
  RegraToxicidadeAguda(e, l);
  for (const RegraDireta& r : kRegrasDiretas) {
    if (Tem(e, r.frase)) {
      add(l, r.categoria, std::string(r.motivo), false);
    }
  }
  RegraToxicidadeOral(e, l);
  RegraAerossol(e, l);
  RegraLiquidoInflamavel(e, l);
  RegraAmbienteAquatico(e, l);
  RegrasDasClasses(e, l);
  RegraPontosDaFicha(e, l);
  return l;
}

int RangoGrupo(std::string_view g) {
  if (g == "H") {
    return 0;
  }
  if (g == "P") {
    return 1;
  }
  if (g == "E") {
    return 2;
  }
  return 3;
}

void Ordenar(std::vector<Atribuicao>& l) {
  std::stable_sort(l.begin(), l.end(), [](const Atribuicao& a, const Atribuicao& b) {
    int ra = RangoGrupo(a.Grupo);
    int rb = RangoGrupo(b.Grupo);
    if (ra != rb) {
      return ra < rb;
    }
    return a.Codigo < b.Codigo;
  });
}

// Nota 12: um líquido com ponto de inflamação ≤ 60 °C sem frase de
// inflamabilidade só releva em P5a/P5b em condições que a FDS não diz. Com uma
// categoria P5 já proposta (pela classe ou pelos pontos da ficha) a nota
// contradizia-a.
void NotaPontoInflamacao(const fds::Extracao& e, const std::vector<Atribuicao>& l,
                         std::vector<std::string>& notas) {
  if (!e.PontoInflamacao || *e.PontoInflamacao > 60) {
    return;
  }
  if (TemCategoria(l, "P5a") || TemCategoria(l, "P5b") || TemCategoria(l, "P5c")) {
    return;
  }
  if (Tem(e, "H224") || Tem(e, "H225") || Tem(e, "H226")) {
    return;
  }
  if (!IguaisSemCaixa(e.EstadoFisico, "Líquido")) {
    return;
  }
  notas.push_back("Ponto de inflamação " + NumeroFixoPT(*e.PontoInflamacao, 1) +
                  " °C ≤ 60 °C sem classificação de inflamabilidade: só releva para P5a/P5b "
                  "se mantido acima do ponto de ebulição ou em condições especiais (nota 12).");
}

CandidatoParte2 Candidato(const anexo1::EntradaParte2& entrada, std::string motivo, bool ativa) {
  return {entrada.Numero,    entrada.Nome, entrada.QInf, entrada.QSup,
          std::move(motivo), entrada.Nota, ativa,        !ativa};
}

// Gás liquefeito pelo estado físico ou pela classe da secção 2 ("Gases sob
// pressão - Gás liquefeito", "Press. Gas (Liq.)", também refrigerado): a
// linha do estado de muitas fichas de gases diz só "Gás".
bool EhGasLiquefeito(const fds::Extracao& e) {
  return IguaisSemCaixa(e.EstadoFisico, "Gás Liquefeito") ||
         temClasse(e.ClassesPerigo, "Press. Gas (Liq.)") ||
         temClasse(e.ClassesPerigo, "Press. Gas (Ref. Liq.)");
}

bool CumpreEstado(const anexo1::EntradaParte2& entrada, const fds::Extracao& e) {
  return entrada.Condicoes.Estado != anexo1::EstadoExigido::kGasLiquefeito || EhGasLiquefeito(e);
}

// Atividade de uma entrada reconhecida por um componente: a concentração tem de
// chegar à que a entrada exige (a substância a 90 %, o formaldeído ≥ 90 %, os
// cancerígenos > 5 %), no estado que ela exige (o cloreto de hidrogénio só
// como gás liquefeito).
bool ComponenteAtivo(const anexo1::EntradaParte2& entrada, const fds::Componente& c,
                     const fds::Extracao& e) {
  const anexo1::TeorMinimo& teor = entrada.Condicoes.PeloComponente;
  const bool chega = teor.Estrito ? c.PercMin > teor.Limite : c.PercMin >= teor.Limite;
  return c.TemPerc && chega && CumpreEstado(entrada, e) && (teor.Decide || !entrada.Confirmar);
}

// Gases inflamáveis liquefeitos de categoria 1 ou 2 (entrada 18). O GPL chega
// lá pelo nome; um gás como o isobutano, cujo nome não tem chave da entrada e
// que não tem CAS na tabela, chega pelas frases (H220/H221 com H280) e pelo
// estado físico liquefeito, que é o que a entrada exige.
bool EhGasInflamavelLiquefeito(const fds::Extracao& e) {
  return (Tem(e, "H220") || Tem(e, "H221")) && Tem(e, "H280") && EhGasLiquefeito(e);
}

bool EhGasInflamavel(const fds::Extracao& e) {
  return Tem(e, "H220") || Tem(e, "H221") || temClasse(e.ClassesPerigo, "Flam. Gas");
}

bool EhGasComburente(const fds::Extracao& e) {
  return Tem(e, "H270") || temClasse(e.ClassesPerigo, "Ox. Gas");
}

// Alguma advertência que só um gás tem (sob pressão, inflamável, comburente).
bool TemAdvertenciaDeGas(const fds::Extracao& e) {
  return Tem(e, "H280") || Tem(e, "H281") || EhGasInflamavel(e) || EhGasComburente(e);
}

struct Atividade {
  bool ativa = false;
  std::string nota;  // junta-se ao motivo
};

// Atividade de uma entrada que designa o próprio produto (pelo CAS ou pelo
// nome). O cloreto de hidrogénio só conta como gás liquefeito, e a ficha que o
// diz tira a dúvida. Um gás lido num produto líquido ou sólido sem advertência
// nenhuma de gás é uma solução ou uma mistura (amoníaco a 25 % em água), não a
// substância: fica por confirmar.
Atividade AtividadeDoProduto(const anexo1::EntradaParte2& entrada, const fds::Extracao& e) {
  if (entrada.Condicoes.Estado == anexo1::EstadoExigido::kGasLiquefeito) {
    if (EhGasLiquefeito(e)) {
      return {true, IguaisSemCaixa(e.EstadoFisico, "Gás Liquefeito")
                        ? " e estado físico gás liquefeito"
                        : " e classe gás liquefeito na secção 2"};
    }
    return {false, ""};
  }
  const bool condensado =
      IguaisSemCaixa(e.EstadoFisico, "Líquido") || IguaisSemCaixa(e.EstadoFisico, "Sólido");
  if (!entrada.Confirmar && entrada.Condicoes.Gas && condensado && !TemAdvertenciaDeGas(e)) {
    return {false, " — estado físico lido «" + e.EstadoFisico +
                       "» sem advertência de gás: confirmar que é a substância e não uma "
                       "solução ou mistura"};
  }
  return {!entrada.Confirmar, ""};
}

// Hidrogénio, gases inflamáveis e oxigénio reconhecidos só pelo nome precisam
// da advertência do gás: «peróxido de hidrogénio», «propano-1,2-diol» e «ar
// com 21 % de oxigénio» têm a chave no nome e não são a substância. Numa ficha
// sem frase H nenhuma, a entrada fica por confirmar; com outras frases, não é.
enum class PeloNome { kAceite, kPorConfirmar, kRecusado };

bool TemAdvertencia(anexo1::AdvertenciaExigida advertencia, const fds::Extracao& e) {
  switch (advertencia) {
    case anexo1::AdvertenciaExigida::kNenhuma: return true;
    case anexo1::AdvertenciaExigida::kGasInflamavel: return EhGasInflamavel(e);
    case anexo1::AdvertenciaExigida::kGasComburente: return EhGasComburente(e);
  }
  return true;
}

PeloNome AceitarPeloNome(const anexo1::EntradaParte2& entrada, const fds::Extracao& e) {
  if (TemAdvertencia(entrada.Condicoes.PeloNome, e)) {
    return PeloNome::kAceite;
  }
  return e.FrasesH.empty() ? PeloNome::kPorConfirmar : PeloNome::kRecusado;
}

bool ReconhecidaPelosPerigos(const anexo1::EntradaParte2& entrada, const fds::Extracao& e) {
  switch (entrada.Condicoes.PelosPerigos) {
    case anexo1::PerigosQueReconhecem::kNenhuns: return false;
    case anexo1::PerigosQueReconhecem::kGasInflamavelLiquefeito:
      return EhGasInflamavelLiquefeito(e);
  }
  return false;
}

// Teor de azoto que um produto de nitrato de amónio declara no nome ("27 % N",
// "N 27 %", "azoto 27 %") e se é de qualidade técnica: escolhe a entrada cuja
// faixa o contém (notas 13 a 15). Sem teor declarado, ou com um teor que o
// nitrato de amónio não pode ter (acima de 35 %), nada: ficam as quatro.
struct AzotoDeclarado {
  double azoto = 0;
  bool tecnico = false;
};

std::optional<AzotoDeclarado> AzotoDoNome(const std::string& nome) {
  static const RE2 kAzotoDepois(R"((\d+(?:[.,]\d+)?)\s*%\s*(?:de\s+)?(?:n|azoto|nitrogenio)\b)");
  static const RE2 kAzotoAntes(R"(\b(?:n|azoto|nitrogenio)\s*[:=]?\s*(\d+(?:[.,]\d+)?)\s*%)");
  auto contem = [&](std::string_view parte) { return nome.find(parte) != std::string::npos; };
  if (!contem("nitrato de amonio")) {
    return std::nullopt;
  }
  std::string valor;
  if (!RE2::PartialMatch(nome, kAzotoDepois, &valor) &&
      !RE2::PartialMatch(nome, kAzotoAntes, &valor)) {
    return std::nullopt;
  }
  std::replace(valor.begin(), valor.end(), ',', '.');
  const double azoto = LerDouble(valor).value_or(-1);
  if (azoto <= 0 || azoto > 35) {
    return std::nullopt;
  }
  return AzotoDeclarado{azoto, contem("tecnic") || contem("technical")};
}

bool EhAlfanumericoASCII(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

struct Ocorrencia {
  std::size_t inicio = 0;
  std::size_t fim = 0;
};

// As ocorrências das chaves com fronteira dos dois lados, pela regra de chaveComFronteira.
std::vector<Ocorrencia> OcorrenciasComFronteira(std::string_view texto,
                                                const std::vector<std::string>& chaves) {
  std::vector<Ocorrencia> r;
  for (const std::string& chave : chaves) {
    if (chave.empty()) {
      continue;
    }
    std::size_t pos = 0;
    while (true) {
      std::size_t s = texto.find(chave, pos);
      if (s == std::string_view::npos) {
        break;
      }
      std::size_t e = s + chave.size();
      bool antes = s == 0 || !EhAlfanumericoASCII(static_cast<unsigned char>(texto[s - 1]));
      bool depois = e == texto.size() || !EhAlfanumericoASCII(static_cast<unsigned char>(texto[e]));
      if (antes && depois) {
        r.push_back({s, e});
      }
      // Retoma depois da ocorrência, não no byte seguinte ao seu início.
      pos = e;
    }
  }
  return r;
}

struct EntradaNoNome {
  anexo1::EntradaParte2 entrada;
  std::vector<Ocorrencia> ocorrencias;
};

// Entradas cujas chaves estão no nome com fronteira. Uma chave dentro de outra
// maior de outra entrada é a maior: «cloreto de hidrogénio» não é hidrogénio,
// «óxido de propileno» não é propileno, «zware stookolie» é fuelóleo pesado.
std::vector<anexo1::EntradaParte2> EntradasDoNome(const std::string& nome) {
  std::vector<EntradaNoNome> achadas;
  for (anexo1::EntradaParte2& entrada : anexo1::EntradasPorNome(nome)) {
    std::vector<Ocorrencia> ocorrencias = OcorrenciasComFronteira(nome, entrada.Chaves);
    if (!ocorrencias.empty()) {
      achadas.push_back({std::move(entrada), std::move(ocorrencias)});
    }
  }
  auto dentro_de_outra = [&](const EntradaNoNome& a, const Ocorrencia& o) {
    return std::any_of(achadas.begin(), achadas.end(), [&](const EntradaNoNome& b) {
      return &a != &b &&
             std::any_of(b.ocorrencias.begin(), b.ocorrencias.end(), [&](const Ocorrencia& m) {
               return m.inicio <= o.inicio && o.fim <= m.fim && m.fim - m.inicio > o.fim - o.inicio;
             });
    });
  };
  std::vector<anexo1::EntradaParte2> r;
  for (const EntradaNoNome& a : achadas) {
    if (!std::all_of(a.ocorrencias.begin(), a.ocorrencias.end(),
                     [&](const Ocorrencia& o) { return dentro_de_outra(a, o); })) {
      r.push_back(a.entrada);
    }
  }
  return r;
}

// Passagens pela ordem: CAS do produto, nome comercial, frases e estado de um
// gás inflamável liquefeito, componentes; a primeira que encontra uma entrada
// fica com ela. Uma substância designada conta só na sua entrada: o amoníaco
// e o óxido de etileno, gases inflamáveis liquefeitos, não contam também na 18.
// A fonte de uma frase H do produto, quando se leu.
std::optional<fds::Fonte> FonteDaFrase(const fds::Extracao& e, std::string_view frase) {
  for (std::size_t k = 0; k < e.FrasesH.size() && k < e.Fontes.FrasesH.size(); ++k) {
    if (e.FrasesH[k] == frase) {
      return e.Fontes.FrasesH[k];
    }
  }
  return std::nullopt;
}

std::vector<CandidatoParte2> corresponderParte2(const fds::Extracao& e,
                                                std::map<std::string, fds::Fonte>* fontes) {
  std::vector<CandidatoParte2> r;
  std::set<std::string> tomadas;
  // Cada entrada leva a fonte do valor da ficha que a propôs.
  auto juntar = [&](CandidatoParte2 c, const std::optional<fds::Fonte>& fonte) {
    if (!tomadas.insert(c.Numero).second) {
      return;
    }
    if (fontes != nullptr && fonte) {
      (*fontes)[c.Numero] = *fonte;
    }
    r.push_back(std::move(c));
  };

  if (!e.CASProduto.empty()) {
    if (auto entrada = anexo1::EntradaPorCAS(e.CASProduto)) {
      Atividade a = AtividadeDoProduto(*entrada, e);
      juntar(Candidato(*entrada, "CAS do produto " + e.CASProduto + a.nota, a.ativa),
             e.Fontes.CASProduto);
    }
  }

  // O nome do ficheiro posto no lugar de um identificador que não se leu não diz
  // nada do produto ("propano.pdf"): nunca decide uma entrada.
  const std::string nome = e.NomeComercialDoFicheiro ? "" : fds::Normalizar(e.NomeComercial);
  const std::optional<AzotoDeclarado> azoto = AzotoDoNome(nome);
  for (const anexo1::EntradaParte2& entrada : EntradasDoNome(nome)) {
    std::string motivo = "nome do produto corresponde a «" + entrada.Nome + "»";
    if (azoto && entrada.Condicoes.Azoto) {
      if (!entrada.Condicoes.Azoto->Contem(azoto->azoto, azoto->tecnico)) {
        continue;
      }
      motivo += " (teor de azoto declarado no nome)";
    }
    const PeloNome aceite = AceitarPeloNome(entrada, e);
    if (aceite == PeloNome::kRecusado) {
      continue;
    }
    Atividade a = AtividadeDoProduto(entrada, e);
    if (aceite == PeloNome::kPorConfirmar) {
      a = {false, " — a ficha não traz advertências de perigo: confirmar que é o gás"};
    }
    juntar(Candidato(entrada, motivo + a.nota, a.ativa), e.Fontes.NomeComercial);
  }

  const bool designada =
      !r.empty() ||
      std::any_of(e.Componentes.begin(), e.Componentes.end(), [&](const fds::Componente& c) {
        auto entrada = anexo1::EntradaPorCAS(c.CAS);
        return entrada &&
               entrada->Condicoes.PelosPerigos == anexo1::PerigosQueReconhecem::kNenhuns &&
               ComponenteAtivo(*entrada, c, e);
      });
  for (const anexo1::EntradaParte2& entrada : anexo1::TabelaParte2()) {
    if (designada || !ReconhecidaPelosPerigos(entrada, e)) {
      continue;
    }
    const std::string liquefeito = IguaisSemCaixa(e.EstadoFisico, "Gás Liquefeito")
                                       ? " e estado físico gás liquefeito"
                                       : " e classe gás liquefeito na secção 2";
    const std::string frase = Tem(e, "H220") ? "H220" : "H221";
    juntar(Candidato(entrada, frase + " + H280" + liquefeito + " (gás inflamável liquefeito)",
                     !entrada.Confirmar),
           FonteDaFrase(e, frase));
  }

  for (std::size_t k = 0; k < e.Componentes.size(); ++k) {
    const fds::Componente& c = e.Componentes[k];
    auto entrada = anexo1::EntradaPorCAS(c.CAS);
    if (!entrada) {
      continue;
    }
    std::string motivo = "componente " + c.Nome + " CAS " + c.CAS;
    if (c.TemPerc) {
      motivo += " (" + NumeroSignificativosPT(c.PercMin, 4) + "–" +
                NumeroSignificativosPT(c.PercMax, 4) + " %)";
    }
    juntar(Candidato(*entrada, std::move(motivo), ComponenteAtivo(*entrada, c, e)),
           k < e.Fontes.Componentes.size() ? e.Fontes.Componentes[k] : std::nullopt);
  }
  return r;
}

}  // namespace

bool chaveComFronteira(std::string_view texto, const std::vector<std::string>& chaves) {
  return !OcorrenciasComFronteira(texto, chaves).empty();
}

Classificacao Classificar(const fds::Extracao& extracao,
                          std::map<std::string, fds::Fonte>* fontes_parte2) {
  Classificacao c;
  c.Atribuicoes = AplicarRegras(extracao);
  NotaPontoInflamacao(extracao, c.Atribuicoes, c.Notas);
  c.Parte2 = corresponderParte2(extracao, fontes_parte2);
  Ordenar(c.Atribuicoes);
  c.EhSeveso = EhSeveso(c);
  return c;
}

bool EhSeveso(const Classificacao& c) {
  return std::any_of(c.Atribuicoes.begin(), c.Atribuicoes.end(),
                     [](const Atribuicao& a) { return a.Ativa; }) ||
         std::any_of(c.Parte2.begin(), c.Parte2.end(),
                     [](const CandidatoParte2& p) { return p.Ativa; });
}

namespace {

constexpr std::tuple kCamposAtribuicao{
    CampoJSON{"codigo", &Atribuicao::Codigo},       CampoJSON{"grupo", &Atribuicao::Grupo},
    CampoJSON{"descricao", &Atribuicao::Descricao}, CampoJSON{"qInf", &Atribuicao::QInf},
    CampoJSON{"qSup", &Atribuicao::QSup},           CampoJSON{"motivo", &Atribuicao::Motivo},
    CampoJSON{"ambigua", &Atribuicao::Ambigua},     CampoJSON{"ativa", &Atribuicao::Ativa},
};

constexpr std::tuple kCamposCandidatoParte2{
    CampoJSON{"numero", &CandidatoParte2::Numero}, CampoJSON{"nome", &CandidatoParte2::Nome},
    CampoJSON{"qInf", &CandidatoParte2::QInf},     CampoJSON{"qSup", &CandidatoParte2::QSup},
    CampoJSON{"motivo", &CandidatoParte2::Motivo}, CampoJSON{"nota", &CandidatoParte2::Nota},
    CampoJSON{"ativa", &CandidatoParte2::Ativa},   CampoJSON{"incerta", &CandidatoParte2::Incerta},
};

constexpr std::tuple kCamposClassificacao{
    CampoJSON{"atribuicoes", &Classificacao::Atribuicoes},
    CampoJSON{"parte2", &Classificacao::Parte2},
    CampoJSON{"ehSeveso", &Classificacao::EhSeveso},
    CampoJSON{"notas", &Classificacao::Notas},
};

}  // namespace

void to_json(Json& j, const Atribuicao& v) { EscreverCampos(j, v, kCamposAtribuicao); }
void from_json(const Json& j, Atribuicao& v) { LerCampos(j, v, kCamposAtribuicao); }
void to_json(Json& j, const CandidatoParte2& v) { EscreverCampos(j, v, kCamposCandidatoParte2); }
void from_json(const Json& j, CandidatoParte2& v) { LerCampos(j, v, kCamposCandidatoParte2); }
void to_json(Json& j, const Classificacao& v) { EscreverCampos(j, v, kCamposClassificacao); }
void from_json(const Json& j, Classificacao& v) { LerCampos(j, v, kCamposClassificacao); }

}  // namespace kaldro::classify
