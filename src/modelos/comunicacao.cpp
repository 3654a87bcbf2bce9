// Comunicação do operador (artigo 14.º) e política de prevenção de acidentes
// graves (artigo 16.º do DL 150/2015).
#include "comum/datas.h"
#include "modelos/blocos.h"
#include "modelos/modelos.h"

namespace kaldro::modelos {

namespace {

// Quem assume a política, de modo que a frase se leia bem com ou sem nomes: o
// operador é quem o artigo 16.º obriga, por isso é ele o sujeito.
std::string SujeitoDaPolitica(const Identificacao& id) {
  // The operator's name wins over the establishment's, and the last case needs neither. Each
  // result stops without a space or full stop, because GerarPPAG continues the sentence with "
  // compromete-se…".
  if (!id.Operador.empty()) {
    return "O operador " + id.Operador;
  }
  if (!id.Nome.empty()) {
    return "O operador do estabelecimento " + id.Nome;
  }
  return "O operador";
}

// Diz em que avaliação assentam o enquadramento e o inventário, para que a
// comunicação se possa casar mais tarde com o registo que lhe corresponde.
void AvaliacaoDeReferencia(docxw::Doc& doc, const AvaliacaoDeBase& base) {
  // An empty date switches the whole paragraph off, whatever the other two fields hold.
  if (base.Data.empty()) {
    return;
  }
  // A registered assessment is cited by date and record file, and the function ends here: the
  // advice to register it, further down, would make no sense. The sentence says "acima", so this
  // has to be called after the classification and inventory blocks.
  if (!base.Registo.empty()) {
    doc.Paragrafo("Avaliação de referência: a avaliação de abrangência registada em " +
                  DataISOPorExtenso(base.Data) + " (" + base.Registo +
                  "), a que correspondem o enquadramento e o inventário acima.");
    return;
  }
  // Left without a full stop so that the clause about an earlier record can still be added; the
  // stop comes once, when the paragraph is written.
  std::string frase = "Avaliação de referência: o cálculo de abrangência de " +
                      DataISOPorExtenso(base.Data) + ", ainda não registado no KALDRO";
  // Filled only when the calculation differs from the latest record, so without it the sentence
  // ends at "ainda não registado no KALDRO".
  if (!base.UltimoRegisto.empty()) {
    frase += "; difere da avaliação registada em " + DataISOPorExtenso(base.UltimoRegisto) +
             " (ver «Comparar com…» na página ou a folha «Alterações» do inventário exportado)";
  }
  doc.Paragrafo(frase + ".");
  doc.Instrucao(
      "Registar a avaliação no KALDRO («Registar esta avaliação») antes de a comunicar, para que "
      "as alterações seguintes possam ser comparadas com ela.");
}

// Uma reclassificação pelo fornecedor pode, sozinha, mudar o enquadramento: a
// comunicação diz que fichas foram revistas desde o registo e o que mudaram.
void FichasRevistas(docxw::Doc& doc, const AvaliacaoDeBase& base) {
  // Without this exit the introductory line would stand alone with nothing under it. The test does
  // not depend on base.Data, so the list can appear even when the reference paragraph does not.
  if (base.FichasRevistas.empty()) {
    return;
  }
  doc.Paragrafo("Fichas de dados de segurança revistas desde a avaliação registada:");
  for (const std::string& f : base.FichasRevistas) {
    doc.Paragrafo(f);
  }
}

}  // namespace

docxw::Doc GerarComunicacao(const DadosModelo& dados) {
  docxw::Doc doc;
  // The title comes from the kTiposModelo row with this key. A key that matches no row gives an
  // empty title and no error, so the two must be changed together.
  Cabecalho(doc, TituloModelo("comunicacao"), dados);

  doc.Cabecalho1("1. Identificação do operador e do estabelecimento");
  // The text passed here asks for what has no row in the identification table, such as the CAE
  // code and the coordinates. The request to fill in empty rows is added by the block itself.
  BlocoIdentificacao(
      doc, dados.Estabelecimento,
      "Indicar o código de atividade económica (CAE) do operador, o código postal e as "
      "coordenadas geográficas do estabelecimento, bem como o nome, o cargo e os contactos do "
      "responsável pelo estabelecimento.");

  doc.Cabecalho1("2. Enquadramento");
  // Both blocks write their own level 1 heading and are shared with GerarPPAG, so a change in them
  // shows in both documents.
  BlocoEnquadramento(doc, dados);
  BlocoInventario(doc, dados);
  // Reads dados.Base, which is filled for this model because its table row sets base to kSim.
  AvaliacaoDeReferencia(doc, dados.Base);
  FichasRevistas(doc, dados.Base);

  doc.Cabecalho1("3. Atividade exercida ou prevista");
  doc.Instrucao(
      "Descrever a atividade do estabelecimento e as operações relevantes (armazenagem, "
      "produção, transferência…).");

  doc.Cabecalho1("4. Meio circundante do estabelecimento");
  doc.Instrucao(
      "Descrever o meio circundante que possa estar na origem de um acidente grave ou agravar as "
      "suas consequências: estabelecimentos vizinhos (possível efeito dominó), vias de "
      "comunicação e de transporte, aglomerados populacionais e zonas ambientalmente "
      "sensíveis.");

  doc.Cabecalho1("5. Submissão");
  doc.Paragrafo(
      "A comunicação é submetida à APA, I.P. através do formulário oficial, na plataforma "
      "SILiAmb, e contém, no mínimo, as informações previstas no anexo II do DL 150/2015.");
  // Both deadlines are always printed: DadosModelo has no field that tells a new establishment
  // from an existing one.
  doc.Marcador(
      "Estabelecimento novo: antes do início da construção ou da alteração do inventário.");
  doc.Marcador(
      "Outro estabelecimento: no prazo de 6 meses a contar da data em que fica abrangido.");
  doc.Instrucao(
      "Este documento serve de preparação — transpor a informação para o formulário oficial da "
      "APA antes da submissão.");
  return doc;
}

docxw::Doc GerarPPAG(const DadosModelo& dados) {
  docxw::Doc doc;
  Cabecalho(doc, TituloModelo("ppag"), dados);

  doc.Cabecalho1("1. Declaração de política");
  // The sentence is complete with or without names: with Operador "X" it reads "O operador X
  // compromete-se a…", and with no name at all "O operador compromete-se a…".
  doc.Paragrafo(SujeitoDaPolitica(dados.Estabelecimento) +
                " compromete-se a garantir um nível elevado de proteção da saúde humana e do "
                "ambiente, prevenindo os acidentes graves que envolvam substâncias perigosas, "
                "limitando as suas consequências e assegurando os meios e a organização "
                "adequados e proporcionais aos perigos identificados.");
  doc.Instrucao(
      "Adaptar a declaração à realidade da empresa; deve ser aprovada pela gestão de topo e "
      "comunicada a todos os trabalhadores.");

  doc.Cabecalho1("2. Perigos de acidentes graves identificados");
  // Section 3.2 below refers to this inventory as "secção 2", so renumbering the sections means
  // editing that text too. No reference assessment follows, since this model's row leaves base at
  // kNao.
  BlocoEnquadramento(doc, dados);
  BlocoInventario(doc, dados);

  doc.Cabecalho1("3. Sistema de Gestão de Segurança (SGSPAG) — anexo III");
  doc.Paragrafo(
      "Elementos abordados pelo sistema de gestão de segurança, proporcional aos perigos do "
      "estabelecimento:");
  // Local to this function because only the table below uses it. Both members point to string
  // literals, so there is nothing to own or free.
  struct Seccao {
    const char* titulo;
    const char* instrucao;
  };
  // Row order is document order. The numbers 3.1 to 3.7 are part of the titles, so inserting a row
  // in the middle means renumbering the ones after it by hand.
  static constexpr Seccao kSeccoes[] = {
      {"3.1 Organização e pessoal",
       "Definir as funções e responsabilidades do pessoal envolvido na gestão dos perigos de "
       "acidente grave, identificar as necessidades de formação e prever a participação dos "
       "trabalhadores e dos subcontratados."},
      {"3.2 Identificação e avaliação dos perigos de acidentes graves",
       "Descrever os procedimentos de identificação sistemática dos perigos e de avaliação da "
       "respetiva probabilidade e gravidade, partindo do inventário da secção 2."},
      {"3.3 Controlo operacional",
       "Descrever os procedimentos e instruções de funcionamento seguro (operação normal, "
       "manutenção e paragens temporárias), incluindo a gestão do envelhecimento dos "
       "equipamentos."},
      {"3.4 Gestão da mudança",
       "Procedimentos para o planeamento de alterações ao estabelecimento, processos ou "
       "instalações de armazenagem."},
      {"3.5 Planeamento de emergências",
       "Procedimentos para identificar emergências previsíveis e preparar, testar e rever os "
       "planos de emergência."},
      {"3.6 Monitorização do desempenho",
       "Descrever a avaliação contínua do cumprimento dos objetivos fixados e os mecanismos de "
       "investigação e de correção, incluindo a comunicação de acidentes graves e de "
       "quase-acidentes."},
      {"3.7 Auditoria e revisão",
       "Descrever a avaliação periódica e sistemática da política e da eficácia do sistema de "
       "gestão de segurança, bem como a revisão documentada pela gestão de topo."},
  };
  // Level 2 headings keep these entries under section 3, each followed by its guidance as an
  // instruction and not as body text.
  for (const Seccao& s : kSeccoes) {
    doc.Cabecalho2(s.titulo);
    doc.Instrucao(s.instrucao);
  }

  doc.Cabecalho1("4. Aprovação e revisão");
  // The blanks are written out because approver, post and approval date are not in the data;
  // dados.Data is the day the document was generated, not the day it was approved.
  doc.Paragrafo(
      "Aprovado por: ________________________________  Cargo: ______________  Data: "
      "____/____/______");
  doc.Paragrafo(
      "A PPAG é revista periodicamente (mínimo de 5 em 5 anos) e sempre que ocorram alterações "
      "relevantes.");
  return doc;
}

}  // namespace kaldro::modelos
