// Relatório de acidente grave (alínea d) do n.º 1 do artigo 28.º do DL
// 150/2015), segundo o guia de preenchimento da APA: quase tudo são tabelas e
// listas a completar à mão no momento do acidente; só o estabelecimento, o
// inventário e os tipos de armazenagem vêm pré-preenchidos.
#include <algorithm>

#include "modelos/blocos.h"
#include "modelos/modelos.h"

namespace kaldro::modelos {

namespace {

// Linhas de duas ou mais colunas em que só a primeira célula tem texto.
std::vector<std::vector<std::string>> SoPrimeiraColuna(const std::vector<std::string>& rotulos) {
  // Rows come out one cell long, whatever the number of headings in the table that takes them; a
  // caller that has a value appends it to the row, as InformacaoGeral does.
  std::vector<std::vector<std::string>> linhas;
  for (const std::string& r : rotulos) {
    linhas.push_back({r});
  }
  return linhas;
}

// Tipos de armazenagem distintos e não vazios, pela ordem em que aparecem.
std::vector<std::string> TiposArmazenagemPresentes(const std::vector<ProdutoResumo>& produtos) {
  // A linear search keeps the order of the inventory, which a std::set would lose by sorting. The
  // comparison is exact: «Tambores», empty, «Tanque», «Tambores» gives Tambores and Tanque, while
  // two spellings of one type would both stay.
  std::vector<std::string> tipos;
  for (const ProdutoResumo& p : produtos) {
    if (!p.Armazenagem.empty() &&
        std::find(tipos.begin(), tipos.end(), p.Armazenagem) == tipos.end()) {
      tipos.push_back(p.Armazenagem);
    }
  }
  return tipos;
}

// Mixes data and blanks: the identification fills three cells of the first table and the rest is
// fixed text. The lists go to Opcoes as a title and its choices.
void InformacaoGeral(docxw::Doc& doc, const DadosModelo& dados) {
  doc.Cabecalho1("Informação geral do acidente");
  doc.Cabecalho2("Local do acidente (estabelecimento/local da ocorrência)");
  // The position of a label matters, because the values below are appended by index. A label
  // inserted before the third one would shift values onto the wrong rows.
  std::vector<std::vector<std::string>> local = SoPrimeiraColuna({
      "Nome/denominação oficial",
      "Contacto do responsável pela prevenção de acidentes graves",
      "Endereço postal (edifício, rua, localidade, código postal, país)",
      "Coordenadas do centro do estabelecimento — ETRS89 PT/TM06 (EPSG: 3763) ou, em "
      "alternativa, WGS84 lat/long (EPSG: 4326)",
      "Empresa-mãe (nome e contacto)",
      "Setor de atividade / código NACE",
  });
  const Identificacao& id = dados.Estabelecimento;
  // These appends add the second cell to a one-cell row, so they must happen once per row and
  // before Tabela receives the rows. Indexes 3 to 5 (coordinates, parent company, sector) keep the
  // label alone, to be completed by hand.
  local[0].push_back(JuntarPreenchidos({id.Nome, id.Operador}, " \u2014 "));
  // The row has a single cell for the contact, so person, telephone and e-mail share it, in that
  // order.
  local[1].push_back(JuntarPreenchidos({id.Contacto, id.Telefone, id.Email}, " \u00B7 "));
  local[2].push_back(MoradaEConcelho(id));
  doc.Tabela({"Campo", "Preenchimento"}, local);
  Opcoes(doc, "Tipo de acidente",
         {"Acidente grave (DL 150/2015)",
          "Incidente com interesse técnico específico para a prevenção de acidentes graves",
          "Acidente grave passível de causar efeitos transfronteiriços (Convenção ETAI)"});
  Opcoes(doc, "Origem do acidente",
         {"Instalação/processo/equipamento dentro do estabelecimento",
          "Transporte dentro do estabelecimento — rodoviário",
          "Transporte dentro do estabelecimento — ferroviário",
          "Transporte dentro do estabelecimento — via aquática", "Outro (especificar)"});
  // Three full cells per row, written out here rather than through SoPrimeiraColuna, because the
  // blanks carry the shape of a date and of a time.
  doc.Tabela({"Data e hora", "Início", "Fim"}, {{"Data", "____/____/______", "____/____/______"},
                                                {"Hora local", "____:____", "____:____"}});

  doc.Cabecalho2("Designação do acidente e efeitos imediatos");
  doc.Instrucao(
      "Descrever sucintamente o que aconteceu: local, evento crítico, fenómeno perigoso e "
      "consequências, ou o motivo da comunicação.");
  Opcoes(doc, "Efeitos do acidente",
         {"Dentro do estabelecimento", "Fora do estabelecimento (nível local)",
          "Fora do estabelecimento (nível regional)",
          "Fora do estabelecimento (efeito transfronteiriço)"});
  Opcoes(
      doc, "O acidente envolve",
      {"Efeito dominó (estabelecimentos identificados pela APA — artigo 26.º)",
       "Evento Natech (desencadeado por fenómeno natural)",
       "Efeitos transfronteiriços (Convenção ETAI)", "Subcontratados a operar no estabelecimento"});
  // The figures are wording for whoever fills in the form; this function checks none of them.
  // Evacuation needs more than 2 h and a product of at least 500: 200 people for 3 h make 600 and
  // count, 100 people for 4 h make 400 and do not. For water, electricity, gas or telephone the
  // product is 1 000, so 300 people for 3 h (900) fall short. In the first item, a threshold of
  // 200 t gives 10 t.
  Opcoes(
      doc, "Danos registados (assinalar todos os aplicáveis)",
      {"Incêndio, explosão ou derrame acidental de substância perigosa em quantidade ≥ 5 % "
       "da quantidade-limiar da coluna 3 do Anexo I",
       "Um óbito", "Hospitalização ≥ 24 h de 6 pessoas no interior do estabelecimento",
       "Hospitalização ≥ 24 h de 1 pessoa no exterior do estabelecimento",
       "Danificação/inutilização de alojamentos no exterior do estabelecimento",
       "Evacuação ou confinamento de pessoas > 2 h (pessoas × horas ≥ 500)",
       "Interrupção de água potável, eletricidade, gás ou telefone > 2 h (pessoas × horas ≥ "
       "1 000)",
       "Danos permanentes ou a longo prazo em habitats terrestres (≥ 0,5 ha protegido ou ≥ "
       "10 ha de habitat amplo)",
       "Danos significativos em habitats de água doce/marinhos (rio ≥ 10 km, lago ≥ 1 ha, "
       "delta ≥ 2 ha, zona costeira/mar ≥ 2 ha)",
       "Danos significativos a aquífero ou águas subterrâneas (≥ 1 ha)",
       "Danos materiais no estabelecimento ≥ 2 000 000 EUR",
       "Danos materiais no exterior do estabelecimento ≥ 500 000 EUR", "Danos transfronteiriços"});
}

// One row per product, in the order of the inventory. An empty inventory leaves the table with its
// headings and no rows.
void SubstanciasEnvolvidas(docxw::Doc& doc, const DadosModelo& dados) {
  doc.Cabecalho2("A.2 Substâncias perigosas envolvidas no acidente");
  std::vector<std::vector<std::string>> substancias;
  for (const ProdutoResumo& p : dados.Produtos) {
    // The seven cells follow the seven headings below by position, so a column has to be added or
    // moved in both places. The empty ones are the use and the two quantities involved. The
    // closing bracket depends on the CAS being filled, in step with the opening text passed to
    // SePreenchido: CAS 67-64-1 ends as «(CAS 67-64-1)», and without a CAS no stray bracket is
    // added.
    substancias.push_back({p.Nome + SePreenchido(" (CAS ", p.CAS) + (p.CAS.empty() ? "" : ")"),
                           CategoriasEParte2(p), p.EstadoFisico, "", p.Quantidade, "", ""});
  }
  doc.Tabela({"Substância perigosa (nome e n.º CAS/CE)",
              "Categorias (parte 1) e substâncias designadas (parte 2) do Anexo I",
              "Principais características (estado físico, pressão, temperatura…)",
              "Uso (matéria-prima, produto intermédio, produto final, não conforme)",
              "Quantidade presente no estabelecimento", "Qtd. diretamente envolvida (t)",
              "Qtd. indiretamente envolvida (t)"},
             substancias);
  // Needed because the column is headed as the quantity present, while the values filled in are
  // maximum ones: a tank analysed at 50 t may have held 20 t on the day.
  doc.Instrucao(
      "O inventário vem pré-preenchido com as quantidades máximas da análise do KALDRO: "
      "corrigir para as quantidades presentes no momento do acidente e completar o uso e as "
      "quantidades envolvidas (real ou potencialmente).");
}

void LocalDoAcidente(docxw::Doc& doc, const DadosModelo& dados) {
  doc.Cabecalho2("A.3 Local do acidente");
  doc.Instrucao(
      "A.3.1 — Descrever o estabelecimento e a sua envolvente (com planta a escala adequada) e "
      "detalhar o local do acidente: idade e data da última manutenção dos equipamentos, "
      "trabalhos em curso.");
  Opcoes(doc, "A.3.2 Origem da falha do acidente",
         {"Armazenamento (tipo de armazenagem e equipamento associado)",
          "Processo operacional (tipo de processo e equipamento associado)",
          "Transferência (tipo e equipamento associado)",
          "Transporte dentro do estabelecimento (tipo e equipamento)", "Outro (especificar)"});
  const std::vector<std::string> tipos = TiposArmazenagemPresentes(dados.Produtos);
  // With no storage type known the sentence is left out, since it would otherwise end in a colon
  // followed by a bare full stop.
  if (!tipos.empty()) {
    doc.Paragrafo("Tipos de armazenagem presentes no estabelecimento (da análise KALDRO): " +
                  JuntarPreenchidos(tipos, ", ") + ".");
  }
}

// Takes no DadosModelo, so A.4 to A.6 are the same in every report. They follow the chain of the
// accident from cause to critical event to dangerous phenomenon: a broken pipe is the event of
// A.5, and the fire that follows it belongs in A.6.
void CausasEFenomeno(docxw::Doc& doc) {
  doc.Cabecalho2("A.4 Causas do acidente — evento iniciador");
  Opcoes(doc, "A.4.1 Origem da causa",
         {"Falha da instalação ou do equipamento (reservatório/confinamento, componente, "
          "controlo do processo, corrosão/fadiga, instrumentação, reação não controlada, "
          "obstrução, acumulação eletrostática…)",
          "Falha humana (erro de operador, saúde, incumprimento de deveres, intervenção "
          "malévola…)",
          "Falha organizacional (gestão, procedimentos, formação, supervisão, conceção, "
          "manutenção, ensaios/inspeção…)",
          "Falhas/fatores exteriores (fenómeno natural, efeito dominó, acidente de transporte, "
          "choque de objeto, falha de serviços, segurança do estabelecimento…)"});
  // Asks for free text, in contrast with the choices of A.4.1. The number is part of the sentence,
  // as this item has no heading of its own.
  doc.Instrucao(
      "A.4.2 — Descrever a natureza da falha e o erro associado, indicar o grau de certeza com "
      "que as causas foram identificadas e distinguir as causas imediatas das causas "
      "subjacentes.");

  doc.Cabecalho2("A.5 Evento crítico");
  Opcoes(doc, "Evento crítico originado pela falha",
         {"Libertação de gás, vapor ou névoa para a atmosfera",
          "Libertação de fluido para o solo ou para a água",
          "Libertação de sólido para o solo, para a água ou para a atmosfera",
          "Outro (perda de contenção, rotura de tubagem, colapso de tanque…)"});

  doc.Cabecalho2("A.6 Fenómeno perigoso subsequente");
  Opcoes(doc, "Fenómeno perigoso",
         {"Libertação (ex.: nuvem tóxica)",
          "Incêndio (deflagração geral, poolfire, jetfire, flashfire, bola de fogo)",
          "Explosão (rutura sob pressão, BLEVE, reação não controlada, explosão de poeiras, "
          "decomposição explosiva, VCE)"});
  doc.Instrucao(
      "Descrever os eventos que levaram ao fenómeno perigoso (ex.: em incêndio, ignição imediata "
      "ou retardada).");
}

// Writes A.1 and A.7 itself and calls the functions that write A.2 to A.6 in between. The section
// numbers are typed into the headings and nothing computes them, so moving or removing a call
// leaves the numbering out of order.
void Descricao(docxw::Doc& doc, const DadosModelo& dados) {
  doc.Cabecalho1("A. Descrição do acidente");
  doc.Cabecalho2("A.1 Descrição");
  doc.Instrucao(
      "Relatar cronologicamente o acidente: o fenómeno perigoso (libertação, incêndio, "
      "explosão), as circunstâncias em que ocorreu, as operações em curso e as principais "
      "consequências para as pessoas, os bens e o ambiente, incluindo eventuais efeitos dominó "
      "ou transfronteiriços.");
  SubstanciasEnvolvidas(doc, dados);
  LocalDoAcidente(doc, dados);
  CausasEFenomeno(doc);
  doc.Cabecalho2("A.7 Condições meteorológicas");
  doc.Tabela({"Parâmetro", "Registo"},
             SoPrimeiraColuna({
                 "Nebulosidade (céu limpo / parcialmente nublado / muito nublado)",
                 "Precipitação (nula/leve/moderada/intensa; nevoeiro, chuva, neve, granizo)",
                 "Vento (existência, intensidade; direção, velocidade e classe Pasquill se "
                 "disponíveis)",
                 "Temperatura ambiente (°C)",
                 "Observações (afastamento face ao normal e relevância para o ocorrido)",
             }));
}

void Consequencias(docxw::Doc& doc) {
  doc.Cabecalho1("B. Consequências do acidente");
  // The numbers in brackets point to the headings B.2 to B.6 written below. They are plain text,
  // so renumbering a heading means changing its mention here too.
  Opcoes(doc, "B.1 Tipos de danos/consequências",
         {"Danos em seres humanos (B.2)", "Danos ambientais (B.3)",
          "Danos no património natural ou cultural (B.4)", "Perdas ou danos materiais (B.5)",
          "Perturbações na vida da comunidade local (B.6)"});

  doc.Cabecalho2("B.2 Danos em seres humanos");
  // Three headings over one-cell rows: the columns for inside and outside the establishment get no
  // values here and are completed by hand.
  doc.Tabela({"Tipo de dano", "No estabelecimento", "Fora do estabelecimento"},
             SoPrimeiraColuna(
                 {"Colocação em risco", "Mortes", "Feridos graves", "Feridos ligeiros", "Outro"}));
  doc.Instrucao(
      "Descrever as circunstâncias das pessoas afetadas; nos feridos, indicar hospitalização e "
      "respetiva duração.");

  doc.Cabecalho2("B.3 Danos ambientais");
  doc.Instrucao(
      "Identificar os componentes ecológicos afetados (solo, água doce, orla costeira, água do "
      "mar, fauna, flora), dentro e fora do estabelecimento, com a maior quantidade possível de "
      "informação quantitativa (áreas, extensões, número de animais) e mapas.");

  doc.Cabecalho2("B.4 Danos no património natural ou cultural");
  doc.Instrucao(
      "Paisagem, áreas classificadas/protegidas, ZPE, monumentos — descrever o que foi "
      "danificado e o montante dos danos.");

  doc.Cabecalho2("B.5 Perdas ou danos materiais");
  Opcoes(doc, "Estado do estabelecimento após o acidente",
         {"Operacional", "Atividade reduzida", "Paragem temporária", "Desativação"});
  doc.Instrucao(
      "Discriminar os custos das perdas materiais e os custos de resposta, limpeza e "
      "recuperação, dentro e fora do estabelecimento; quando não for possível separá-los, "
      "indicar um valor total.");

  doc.Cabecalho2("B.6 Perturbações na vida da comunidade");
  doc.Instrucao(
      "Identificar as instalações e as comunidades afetadas (habitações, comércio, escolas, "
      "hospitais, serviços, infraestruturas) e as interrupções de atividades ou evacuações "
      "ocorridas.");
}

// Writes sections C, D and E and closes the document with the signature line, so it must be the
// last section called.
void RespostaELicoes(docxw::Doc& doc) {
  doc.Cabecalho1("C. Resposta à emergência");
  Opcoes(doc, "C.1 Medidas de resposta acionadas",
         {"Sistemas no local (deteção, alarme, contenção, inertização, combate a incêndio)",
          "Serviços externos ao local da ocorrência", "Aviso para abrigo da população", "Evacuação",
          "Outro (especificar)"});
  doc.Instrucao(
      "Descrever a extensão, a duração, o tipo e a eficácia das medidas, distinguindo o interior "
      "do exterior do estabelecimento; indicar a monitorização sanitária e ambiental e as ações "
      "de recuperação ou de limpeza.");
  Opcoes(
      doc, "C.2 Medidas corretivas",
      {"Descontaminação", "Restauro", "Manutenção/substituição de equipamentos",
       "Encaminhamento/armazenamento das substâncias envolvidas", "Revisão do plano de emergência",
       "Recurso a peritos técnicos", "Intervenção da autoridade administrativa",
       "Ativação do seguro de responsabilidade civil", "Contratação de recursos externos",
       "Ativação da garantia financeira", "Processo judicial", "Vigilância médica/epidemiológica",
       "Vigilância ambiental"});

  doc.Cabecalho1("D. Lições aprendidas");
  Opcoes(doc, "D.1 Tema",
         {"Causas relativas à instalação ou ao equipamento", "Causas humanas",
          "Causas a nível da organização", "Causas externas", "Resposta à emergência", "Outro"});
  doc.Instrucao(
      "D.2 — Descrever a experiência adquirida na prevenção do acidente ou na limitação das suas "
      "consequências, indicando as lições já aplicadas ou a aplicar.");

  doc.Cabecalho1("E. Informação complementar");
  doc.Instrucao(
      "Documentos complementares disponibilizáveis publicamente (relatórios, imagens, fotos, "
      "mapas…).");
  doc.Espaco();
  // The blanks are literal underscores, and the gap between date and signature is made of the
  // spaces in this string.
  doc.Paragrafo(
      "Data do relatório: ____/____/______        Assinatura do responsável: "
      "________________________________");
}

}  // namespace

// Writes the report front to back on one Doc, passed by reference to the section functions, so the
// order of the calls is the order of the sections. An empty inventory still gives a complete form,
// short of the rows of A.2 and the storage sentence of A.3. The Doc is returned by value, and
// saving it is left to the caller.
docxw::Doc GerarRelatorioAcidente(const DadosModelo& dados) {
  docxw::Doc doc;
  Cabecalho(doc, TituloModelo("acidente"), dados);
  doc.Paragrafo(
      "Modelo elaborado segundo o «Guia de orientação para o preenchimento do Relatório de "
      "Acidente Grave» da APA (edição de dezembro de 2022). O relatório é enviado à APA, I.P. no "
      "prazo de 10 dias a contar da data do acidente grave, ou após um incidente que o operador "
      "considere de interesse técnico específico para a prevenção de acidentes graves, e serve "
      "também a Convenção sobre os Efeitos Transfronteiriços de Acidentes Industriais (Decreto "
      "n.º 23/2006).");
  doc.Instrucao(
      "Este é um documento de preparação: os dados do estabelecimento e o inventário das "
      "substâncias perigosas vêm pré-preenchidos a partir da análise do KALDRO; tudo o resto é "
      "preenchido no momento do acidente.");
  // The first two calls read the data; the other two write fixed text.
  InformacaoGeral(doc, dados);
  Descricao(doc, dados);
  Consequencias(doc);
  RespostaELicoes(doc);
  return doc;
}

}  // namespace kaldro::modelos
