#include "anexo1/anexo1.h"

#include "comum/caixa.h"
#include "comum/texto.h"

namespace kaldro::anexo1 {

// Rows are filled by position, in the field order of Categoria. QInf and QSup are both doubles, so
// swapping them in a row or in the struct would still compile; in every row the lower threshold
// comes first and is smaller than the upper one, as in H1 with 5 and 20. The group repeats the
// first letter of the code. Codes must stay distinct even when case is ignored, because
// CategoriaPorCodigo stops at the first match.
const std::vector<Categoria>& TabelaParte1() {
  // Limiares do anexo I, parte 1, colunas 2 e 3 (toneladas).
  // clang-format off
  static const std::vector<Categoria> tabela = {
      {"H1", "H", "Toxicidade aguda, categoria 1, todas as vias de exposição", 5, 20},
      {"H2", "H",
       "Toxicidade aguda, categoria 2 (todas as vias) ou categoria 3 (via inalatória; ver "
       "nota 7)",
       50, 200},
      {"H3", "H",
       "Toxicidade para órgãos-alvo específicos — exposição única, STOT SE categoria 1", 50,
       200},
      {"P1a", "P",
       "Explosivos instáveis; divisões 1.1, 1.2, 1.3, 1.5 ou 1.6; substâncias/misturas com "
       "propriedades explosivas (método A.14)",
       10, 50},
      {"P1b", "P", "Explosivos, divisão 1.4 (ver nota 10)", 50, 200},
      {"P2", "P", "Gases inflamáveis, categoria 1 ou 2", 10, 50},
      {"P3a", "P",
       "Aerossóis inflamáveis cat. 1 ou 2, contendo gases inflamáveis cat. 1/2 ou líquidos "
       "inflamáveis cat. 1",
       150, 500},
      {"P3b", "P",
       "Aerossóis inflamáveis cat. 1 ou 2, não contendo gases inflamáveis cat. 1/2 nem "
       "líquidos inflamáveis cat. 1",
       5000, 50000},
      {"P4", "P", "Gases comburentes, categoria 1", 50, 200},
      {"P5a", "P",
       "Líquidos inflamáveis cat. 1; cat. 2/3 mantidos acima do ponto de ebulição; outros "
       "líquidos com ponto de inflamação ≤ 60 °C mantidos acima do ponto de ebulição",
       10, 50},
      {"P5b", "P",
       "Líquidos inflamáveis cat. 2/3 (ou outros com ponto de inflamação ≤ 60 °C) em "
       "condições de serviço com pressão/temperatura elevadas que possam criar perigo de "
       "acidente grave",
       50, 200},
      {"P5c", "P", "Líquidos inflamáveis cat. 2 ou 3, não classificados em P5a e P5b", 5000,
       50000},
      {"P6a", "P",
       "Substâncias e misturas autorreativas tipo A ou B, ou peróxidos orgânicos tipo A ou B",
       10, 50},
      {"P6b", "P",
       "Substâncias e misturas autorreativas tipo C, D, E ou F, ou peróxidos orgânicos tipo "
       "C, D, E ou F",
       50, 200},
      {"P7", "P", "Líquidos e sólidos pirofóricos, categoria 1", 50, 200},
      {"P8", "P", "Líquidos e sólidos comburentes, categoria 1, 2 ou 3", 50, 200},
      {"E1", "E",
       "Perigoso para o ambiente aquático — toxicidade aguda cat. 1 ou crónica cat. 1", 100,
       200},
      {"E2", "E", "Perigoso para o ambiente aquático — toxicidade crónica cat. 2", 200, 500},
      {"O1", "O", "Substâncias ou misturas com a advertência de perigo EUH014", 100, 500},
      {"O2", "O",
       "Substâncias ou misturas que, em contacto com a água, libertam gases inflamáveis, "
       "categoria 1",
       100, 500},
      {"O3", "O", "Substâncias ou misturas com a advertência de perigo EUH029", 50, 200},
  };
  // clang-format on
  return tabela;
}

// Row order matters: EntradaPorCAS returns the first hit and EntradasPorNome keeps table order.
// Keys are searched inside the product name byte by byte, so a key with an accent or capital would
// not match a normalised name, and a short key matches inside longer words. Entries 1 to 4 share
// one key and are told apart by the nitrogen range. Entry 14 sets only Decide and so keeps the
// default limit of 90, while entry 33 replaces it with a strict 5. QInf may equal QSup, as in
// entry 8. The named fields must follow their declaration order in CondicoesParte2.
const std::vector<EntradaParte2>& TabelaParte2() {
  // Anexo I, parte 2, pela ordem impressa (a 34 dividida em 34a…34e). As chaves
  // estão já normalizadas (minúsculas, sem acentos): o nome português e os nomes
  // que as fichas em espanhol, inglês, francês, alemão e neerlandês imprimem.
  // Confirmar marca entradas que dependem de grau, forma, concentração ou estado
  // que a FDS não diz. Os produtos petrolíferos não têm CAS no anexo: os da
  // entrada 34 são os das gasolinas, querosene, combustíveis diesel e fuelóleos
  // que as fichas dão ao produto ou ao seu único componente.
  // clang-format off
  static const std::vector<EntradaParte2> tabela = {
      {"1", "Nitrato de amónio (adubos capazes de decomposição espontânea — nota 13)", {}, 5000,
       10000, "nota 13", {"nitrato de amonio"}, true, {.Azoto = FaixaDeAzoto{0, 24.5}}},
      {"2", "Nitrato de amónio (qualidade para adubos — nota 14)", {}, 1250, 5000, "nota 14",
       {"nitrato de amonio"}, true,
       {.Azoto = FaixaDeAzoto{24.5, 35, QualidadeNitrato::kAdubo}}},
      {"3", "Nitrato de amónio (pureza técnica — nota 15)", {"6484-52-2"}, 350, 2500,
       "nota 15", {"nitrato de amonio"}, true,
       {.Azoto = FaixaDeAzoto{24.5, 35, QualidadeNitrato::kTecnica}}},
      {"4",
       "Nitrato de amónio (matérias off-specs e adubos que não cumpram o ensaio de detonação "
       "— nota 16)",
       {}, 10, 50, "nota 16", {"nitrato de amonio"}, true, {.Azoto = FaixaDeAzoto{}}},
      {"5", "Nitrato de potássio (adubos compostos, forma comprimida/granulada — nota 17)",
       {"7757-79-1"}, 5000, 10000, "nota 17", {"nitrato de potassio"}, true},
      {"6", "Nitrato de potássio (adubos compostos, forma cristalina — nota 18)", {}, 1250,
       5000, "nota 18", {"nitrato de potassio"}, true},
      {"7", "Pentóxido de arsénio, ácido arsénico (V) e/ou seus sais", {"1303-28-2"}, 1, 2,
       "", {"pentoxido de arsenio", "acido arsenico"}, false},
      {"8", "Trióxido de arsénio, ácido arsenioso (III) e/ou seus sais", {"1327-53-3"}, 0.1,
       0.1, "", {"trioxido de arsenio", "acido arsenioso"}, false},
      {"9", "Bromo", {"7726-95-6"}, 20, 100, "", {"bromo", "bromine", "brome", "brom", "broom"},
       false},
      {"10", "Cloro", {"7782-50-5"}, 10, 25, "", {"cloro", "chlorine", "chlore", "chloor"},
       false, {.Gas = true}},
      {"11",
       "Compostos de níquel na forma de pó inalável (monóxido, dióxido, sulfureto, "
       "dissulfureto de triníquel, trióxido de diníquel)",
       {"1313-99-1", "12035-36-8", "16812-54-7", "12035-72-2", "1314-06-3"}, 1, 1, "",
       {"monoxido de niquel", "dioxido de niquel", "sulfureto de niquel"}, true},
      {"12", "Etilenoimina", {"151-56-4"}, 10, 20, "",
       {"etilenoimina", "etilenimina", "aziridina", "ethyleneimine", "ethylenimine", "aziridine"},
       false},
      {"13", "Flúor", {"7782-41-4"}, 10, 20, "", {"fluor", "fluorine"}, false, {.Gas = true}},
      {"14", "Formaldeído (concentração ≥ 90 %)", {"50-00-0"}, 5, 50,
       "aplicável apenas com concentração ≥ 90 %",
       {"formaldeido", "formol", "formaldehyde", "formaldehido", "formaldehyd"}, true,
       {.PeloComponente = {.Decide = true}}},
      {"15", "Hidrogénio", {"1333-74-0"}, 5, 50, "",
       {"hidrogenio", "hydrogen", "hidrogeno", "wasserstoff", "hydrogene", "waterstof"}, false,
       {.Gas = true, .PeloNome = AdvertenciaExigida::kGasInflamavel}},
      {"16", "Cloreto de hidrogénio (gás liquefeito)", {"7647-01-0"}, 25, 250,
       "apenas gás liquefeito",
       {"cloreto de hidrogenio", "hydrogen chloride", "cloruro de hidrogeno", "chlorwasserstoff",
        "chlorure d'hydrogene", "waterstofchloride"},
       true,
       {.Gas = true,
        .Estado = EstadoExigido::kGasLiquefeito,
        .PeloComponente = {.Decide = true}}},
      {"17", "Alquilchumbos", {}, 5, 50, "",
       {"alquilchumbo", "chumbo tetraetilo", "chumbo tetrametilo"}, false},
      {"18",
       "Gases inflamáveis liquefeitos, categoria 1 ou 2 (incluindo GPL) e gás natural (ver "
       "nota 19)",
       {}, 50, 200, "nota 19",
       {"gpl", "gas de petroleo liquefeito", "propano", "butano", "gas natural", "gnl", "biogas",
        "metano", "lpg", "glp", "liquefied petroleum gas", "gas licuado del petroleo",
        "flussiggas", "autogas", "propane", "propan", "propaan", "butane", "butan", "butaan",
        "isobutano", "isobutane", "isobutan", "propeno", "propileno", "propylene", "propene",
        "propen", "natural gas", "erdgas", "gaz naturel", "aardgas", "lng", "methane", "methan",
        "methaan"},
       false,
       {.Gas = true,
        .PeloNome = AdvertenciaExigida::kGasInflamavel,
        .PelosPerigos = PerigosQueReconhecem::kGasInflamavelLiquefeito}},
      {"19", "Acetileno", {"74-86-2"}, 5, 50, "",
       {"acetileno", "acetylene", "acetylen", "acetyleen"}, false},
      {"20", "Óxido de etileno", {"75-21-8"}, 5, 50, "",
       {"oxido de etileno", "ethylene oxide", "ethylenoxid", "oxyde d'ethylene", "ethyleenoxide"},
       false},
      {"21", "Óxido de propileno", {"75-56-9"}, 5, 50, "",
       {"oxido de propileno", "propylene oxide", "propylenoxid", "oxyde de propylene",
        "propyleenoxide"},
       false},
      {"22", "Metanol", {"67-56-1"}, 500, 5000, "",
       {"metanol", "alcool metilico", "methanol", "methyl alcohol", "alcool methylique"}, false},
      {"23", "4,4'-Metileno bis(2-cloroanilina) e/ou seus sais, na forma de pó", {"101-14-4"},
       0.01, 0.01, "", {"metileno bis(2-cloroanilina)", "moca"}, true},
      {"24", "Isocianato de metilo", {"624-83-9"}, 0.15, 0.15, "", {"isocianato de metilo"},
       false},
      {"25", "Oxigénio", {"7782-44-7"}, 200, 2000, "",
       {"oxigenio", "oxygen", "oxigeno", "sauerstoff", "oxygene", "zuurstof"}, false,
       {.Gas = true, .PeloNome = AdvertenciaExigida::kGasComburente}},
      {"26", "2,4-Diisocianato de tolueno / 2,6-Diisocianato de tolueno",
       {"584-84-9", "91-08-7", "26471-62-5"}, 10, 100, "", {"diisocianato de tolueno", "tdi"},
       false},
      {"27", "Dicloreto de carbonilo (fosgénio)", {"75-44-5"}, 0.3, 0.75, "",
       {"fosgenio", "dicloreto de carbonilo", "phosgene", "fosgeno", "phosgen", "fosgeen",
        "carbonyl dichloride"},
       false, {.Gas = true}},
      {"28", "Arsina (tri-hidreto de arsénio)", {"7784-42-1"}, 0.2, 1, "",
       {"arsina", "arsine", "arsin"}, false, {.Gas = true}},
      {"29", "Fosfina (tri-hidreto de fósforo)", {"7803-51-2"}, 0.2, 1, "",
       {"fosfina", "phosphine", "phosphin", "fosfine"}, false, {.Gas = true}},
      {"30", "Dicloreto de enxofre", {"10545-99-0"}, 1, 1, "", {"dicloreto de enxofre"},
       false},
      {"31", "Trióxido de enxofre", {"7446-11-9"}, 15, 75, "",
       {"trioxido de enxofre", "sulphur trioxide", "sulfur trioxide", "trioxido de azufre",
        "schwefeltrioxid", "trioxyde de soufre"},
       false},
      {"32",
       "Policlorodibenzofuranos e policlorodibenzodioxinas (incl. TCDD), em equivalentes TCDD "
       "(nota 20)",
       {}, 0.001, 0.001, "nota 20", {"dioxina", "tcdd", "policlorodibenzo"}, true},
      {"33",
       "Cancerígenos designados, ou misturas que os contenham em concentração ponderal > 5 %",
       {"92-67-1", "98-88-4", "92-87-5", "542-88-1", "107-30-2", "106-93-4", "64-67-5",
        "77-78-1", "79-44-7", "96-12-8", "540-73-8", "62-75-9", "680-31-9", "302-01-2",
        "91-59-8", "92-93-3", "1120-71-4"},
       0.5, 2, "aplicável a misturas com > 5 % em massa destes cancerígenos",
       {"benzidina", "hidrazina", "2-naftilamina", "1,2-dibromoetano", "sulfato de dimetilo",
        "sulfato de dietilo", "1,3-propanossultona"},
       true, {.PeloComponente = {.Limite = 5, .Estrito = true, .Decide = true}}},
      {"34a", "Produtos petrolíferos — gasolinas e naftas", {"86290-81-5", "8006-61-9"}, 2500,
       25000, "",
       {"gasolina", "nafta", "gasoline", "petrol", "benzin", "benzine", "ottokraftstoff",
        "naphtha", "naphta", "supercarburant"},
       false},
      {"34b", "Produtos petrolíferos — querosenes (incluindo combustível de aviação)",
       {"8008-20-6"}, 2500, 25000, "",
       {"querosene", "jet a", "jet-a", "combustivel de aviacao", "petroleo iluminante", "kerosene",
        "kerosine", "kerosin", "queroseno", "jet fuel"},
       false},
      {"34c",
       "Produtos petrolíferos — gasóleos (incluindo motores diesel, fuelóleos domésticos e "
       "gasóleos de mistura)",
       {"68334-30-5", "68476-34-6", "68476-30-2"}, 2500, 25000, "",
       {"gasoleo", "diesel", "gas oil", "gasoil", "gazole", "gasolie", "gasolio",
        "dieselkraftstoff", "heizol", "heizoel", "heating oil", "fioul domestique",
        "light fuel oil", "domestic fuel oil", "stookolie", "huisbrandolie"},
       false},
      {"34d", "Produtos petrolíferos — fuelóleos pesados", {"68476-33-5", "68553-00-4"}, 2500,
       25000, "",
       {"fueloleo", "fuel oleo", "fuel oil", "heavy fuel oil", "fioul lourd", "schweres heizol",
        "schwerol", "zware stookolie", "combustoleo"},
       false},
      {"34e",
       "Combustíveis alternativos com propriedades equivalentes (inflamabilidade e riscos "
       "ambientais)",
       {}, 2500, 25000, "", {"biodiesel", "combustivel alternativo", "hvo"}, true},
      {"35", "Amoníaco anidro", {"7664-41-7"}, 50, 200, "",
       {"amoniaco anidro", "amoniaco", "ammonia", "ammoniak", "ammoniac"}, false, {.Gas = true}},
      {"36", "Trifluoreto de boro", {"7637-07-2"}, 5, 20, "",
       {"trifluoreto de boro", "boron trifluoride", "trifluoruro de boro", "bortrifluorid",
        "trifluorure de bore"},
       false, {.Gas = true}},
      {"37", "Sulfureto de hidrogénio", {"7783-06-4"}, 5, 20, "",
       {"sulfureto de hidrogenio", "acido sulfidrico", "gas sulfidrico", "hydrogen sulfide",
        "hydrogen sulphide", "sulfuro de hidrogeno", "schwefelwasserstoff",
        "sulfure d'hydrogene", "zwavelwaterstof"},
       false, {.Gas = true}},
      {"38", "Piperidina", {"110-89-4"}, 50, 200, "", {"piperidina", "piperidine", "piperidin"},
       false},
      {"39", "Bis(2-dimetilaminoetil)(metil)amina", {"3030-47-5"}, 50, 200, "",
       {"bis(2-dimetilaminoetil)"}, false},
      {"40", "3-(2-Etil-hexiloxi)propilamina", {"5397-31-9"}, 50, 200, "",
       {"etilhexiloxi)propilamina", "etil-hexiloxi)propilamina"}, false},
      {"41",
       "Misturas de hipoclorito de sódio classificadas Aquatic Acute 1 (H400) com < 5 % de "
       "cloro ativo e sem outra classificação da parte 1",
       {"7681-52-9"}, 200, 500, "só se < 5 % cloro ativo e sem outras categorias da parte 1",
       {"hipoclorito de sodio", "lixivia"}, true},
      {"42", "Propilamina (ver nota 21)", {"107-10-8"}, 500, 2000, "nota 21", {"propilamina"},
       false},
      {"43", "Acrilato de terc-butilo (ver nota 21)", {"1663-39-4"}, 200, 500, "nota 21",
       {"acrilato de terc-butilo"}, false},
      {"44", "2-Metil-3-butenonitrilo (ver nota 21)", {"16529-56-9"}, 500, 2000, "nota 21",
       {"metil-3-butenonitrilo", "metilbutil-3-butenonitrilo"}, false},
      {"45", "Tetra-hidro-3,5-dimetil-1,3,5-tiadiazina-2-tiona (dazomete) (ver nota 21)",
       {"533-74-4"}, 100, 200, "nota 21", {"dazomete"}, false},
      {"46", "Acrilato de metilo (ver nota 21)", {"96-33-3"}, 500, 2000, "nota 21",
       {"acrilato de metilo"}, false},
      {"47", "3-Metilpiridina (ver nota 21)", {"108-99-6"}, 500, 2000, "nota 21",
       {"metilpiridina", "metilopiridina"}, false},
      {"48", "1-Bromo-3-cloropropano (ver nota 21)", {"109-70-6"}, 500, 2000, "nota 21",
       {"bromo-3-cloropropano"}, false},
  };
  // clang-format on
  return tabela;
}

// Massa says what FatorTon produces, and both are needed: kg and l share the factor 0.001, but 500
// kg gives 0.5 t while 200 l gives 0.2 m3, which still needs a density to become a mass. Names are
// stored in lower case because UnidadePorNome lowers its argument before comparing; a name with a
// capital here would never be found.
const std::vector<Unidade>& Unidades() {
  // Fator para toneladas (massa) ou para metros cúbicos (volume).
  static const std::vector<Unidade> tabela = {
      {"mg", true, 1e-9},  {"g", true, 1e-6},   {"kg", true, 0.001}, {"ton", true, 1},
      {"ml", false, 1e-6}, {"l", false, 0.001}, {"m3", false, 1},
  };
  return tabela;
}

// The values are display text with accents and capitals, not normalised keys like those of
// TabelaParte2, so a comparison with them has to use the exact spelling.
const std::vector<std::string>& TiposArmazenagem() {
  // Alphabetical order, except that the catch-all "Outro" closes the list.
  static const std::vector<std::string> tabela = {
      "Armazém",
      "Bigbag",
      "Caverna",
      "Contentor/Tambor",
      "Embalagens",
      "Esfera",
      "Garrafa",
      "Paiol",
      "Reservatório atmosférico",
      "Reservatório enterrado",
      "Reservatório pressurizado",
      "Reservatório recoberto",
      "Reservatório refrigerado",
      "Silo",
      "Outro",
  };
  return tabela;
}

// Liquefied gas has a value of its own beside "Gasoso". Entry 16 of the second table draws the
// same distinction through EstadoExigido::kGasLiquefeito.
const std::vector<std::string>& EstadosFisicos() {
  static const std::vector<std::string> tabela = {"Sólido", "Líquido", "Gasoso", "Gás Liquefeito"};
  return tabela;
}

// Tells whether a declared nitrogen content, in % by mass, selects the entry that owns this range.
// Both the range and the grade must agree; tecnico says whether the product is of technical grade.
bool FaixaDeAzoto::Contem(double azoto, bool tecnico) const {
  // kQualquer accepts both grades. Otherwise the two sides must agree: kTecnica needs tecnico
  // true, and kAdubo needs it false, so a product not marked as technical counts as fertiliser
  // grade.
  const bool qualidade = Qualidade == QualidadeNitrato::kQualquer ||
                         (Qualidade == QualidadeNitrato::kTecnica) == tecnico;
  // The open lower end and closed upper end keep neighbouring ranges from overlapping: 24.5
  // belongs to entry 1 (0 to 24.5) and not to entries 2 and 3 (24.5 to 35). A content of 27
  // selects entry 2 when tecnico is false and entry 3 when it is true. Entry 4 has the default
  // range 0 to 0, which no number can satisfy, and a content of 0 or above 35 selects none of the
  // four.
  return azoto > AcimaDe && azoto <= Ate && qualidade;
}

// The argument is neither trimmed nor lowered, so "34A" or " 14" finds nothing. Neither does "34",
// since the table holds only 34a to 34e.
std::optional<EntradaParte2> EntradaPorNumero(std::string_view numero) {
  for (const EntradaParte2& entrada : TabelaParte2()) {
    if (entrada.Numero == numero) {
      return entrada;
    }
  }
  return std::nullopt;
}

// A CAS leads to one entry at most, even where several cover the substance: 6484-52-2 is listed
// only in entry 3, so the other ammonium nitrate entries have to come from EntradasPorNome.
std::optional<EntradaParte2> EntradaPorCAS(std::string_view cas) {
  // Only the ends are trimmed: " 67-56-1 " finds methanol, entry 22, while "67561" without hyphens
  // finds nothing.
  std::string_view procurado = Aparar(cas);
  for (const EntradaParte2& entrada : TabelaParte2()) {
    // Entries with an empty CAS list, such as 17, 18, 32 and 34e, are passed over here and can be
    // found only by number or by name.
    for (const std::string& c : entrada.CAS) {
      if (c == procurado) {
        return entrada;
      }
    }
  }
  return std::nullopt;
}

// The result is a list of candidates, not a decision, because a key may sit inside the name of
// another substance. "1-bromo-3-cloropropano" contains "bromo", "cloro", "propano" and
// "bromo-3-cloropropano", and so returns entries 9, 10, 18 and 48 in that order. The conditions
// stored in each entry are there to narrow such a list. The caller must normalise the name first,
// as nothing is lowered or stripped of accents here.
std::vector<EntradaParte2> EntradasPorNome(std::string_view nome_normalizado) {
  std::vector<EntradaParte2> encontradas;
  // An empty name cannot contain a key, so the scan is skipped.
  if (nome_normalizado.empty()) {
    return encontradas;
  }
  for (const EntradaParte2& entrada : TabelaParte2()) {
    for (const std::string& chave : entrada.Chaves) {
      // The key is looked for in the name and not the reverse: "metanol puro" finds the key
      // "metanol", but the fragment "metan" does not.
      if (nome_normalizado.find(chave) != std::string_view::npos) {
        encontradas.push_back(entrada);
        // One key is enough. Without this exit, a name holding both "propano" and "propan" would
        // list entry 18 more than once.
        break;
      }
    }
  }
  return encontradas;
}

// Accepts what a person may type around the stored name: " KG " becomes "kg" and gives the factor
// 0.001. The whole name must match, so "t" is not taken for "ton" and "ml" is not confused with
// "l".
std::optional<Unidade> UnidadePorNome(std::string_view nome) {
  std::string procurado = Minusculas(Aparar(nome));
  for (const Unidade& u : Unidades()) {
    if (u.Nome == procurado) {
      return u;
    }
  }
  return std::nullopt;
}

// The copy returned carries the code as the table spells it, so "p5A" comes back as "P5a". Unlike
// UnidadePorNome, this function does not trim the argument before comparing.
std::optional<Categoria> CategoriaPorCodigo(std::string_view codigo) {
  for (const Categoria& c : TabelaParte1()) {
    if (IguaisSemCaixa(c.Codigo, codigo)) {
      return c;
    }
  }
  return std::nullopt;
}

// The key names are part of what is served, so renaming one changes the output for whoever reads
// it. QInf and QSup go out as plain numbers, in tonnes.
Json CategoriaJSON(const Categoria& c) {
  Json j = Json::object();
  j["Codigo"] = c.Codigo;
  j["Grupo"] = c.Grupo;
  j["Descricao"] = c.Descricao;
  j["QInf"] = c.QInf;
  j["QSup"] = c.QSup;
  return j;
}

// Massa has to travel with FatorTon, since without it a reader could not tell a factor to tonnes
// from a factor to cubic metres.
Json UnidadeJSON(const Unidade& u) {
  Json j = Json::object();
  j["Nome"] = u.Nome;
  j["Massa"] = u.Massa;
  j["FatorTon"] = u.FatorTon;
  return j;
}

// CAS, Chaves, Confirmar and Condicoes are left out, and a field added to EntradaParte2 reaches
// the output only if it is also copied here. Numero is written exactly as stored, so it can be
// passed back to EntradaPorNumero to recover the full entry.
Json EntradaParte2JSON(const EntradaParte2& e) {
  Json j = Json::object();
  j["Numero"] = e.Numero;
  j["Nome"] = e.Nome;
  j["QInf"] = e.QInf;
  j["QSup"] = e.QSup;
  j["Nota"] = e.Nota;
  return j;
}

}  // namespace kaldro::anexo1
