// Estrutura do relatório de segurança dos estabelecimentos de nível superior
// (artigos 17.º a 19.º do DL 150/2015), pelas orientações da APA.
#include "modelos/blocos.h"
#include "modelos/modelos.h"

namespace kaldro::modelos {

// Writes the eight sections in reading order. The data feeds the heading, the identification in
// section 1 and the two blocks in section 4; the other sections are fixed instructions whose
// answers the operator has to write.
docxw::Doc GerarRS(const DadosModelo& dados) {
  docxw::Doc doc;
  Cabecalho(doc, TituloModelo("rs"), dados);
  doc.Paragrafo(
      "Estrutura de trabalho elaborada de acordo com as orientações da APA para os "
      "estabelecimentos de nível superior. O relatório de segurança é submetido à APA, I.P. "
      "para apreciação e revisto, pelo menos, de 5 em 5 anos.");

  doc.Cabecalho1("1. Introdução e objetivos");
  // The last argument is the request specific to this report, its scope and the site's history,
  // where the emergency plan passes a different one to the same block.
  BlocoIdentificacao(doc, dados.Estabelecimento,
                     "Descrever o âmbito do relatório e o historial relevante do "
                     "estabelecimento.");

  doc.Cabecalho1("2. Política de prevenção e sistema de gestão da segurança");
  doc.Instrucao(
      "Demonstrar a implementação da PPAG e do SGSPAG (anexo III) — pode remeter para o "
      "documento PPAG.");

  doc.Cabecalho1("3. Descrição do estabelecimento e da sua envolvente");
  doc.Instrucao(
      "Instalações, processos, armazenagens e meio circundante (populações, ambiente, "
      "estabelecimentos vizinhos, acessos).");

  doc.Cabecalho1("4. Substâncias perigosas");
  // The two blocks share this one heading and take the whole of dados, so the classification and
  // the inventory in the report come from the same calculation data.
  BlocoEnquadramento(doc, dados);
  BlocoInventario(doc, dados);

  doc.Cabecalho1("5. Identificação e análise dos riscos de acidente");
  doc.Instrucao(
      "Identificar os cenários de acidente (causas internas e externas), com a respetiva "
      "probabilidade e consequências, os métodos de análise utilizados e as zonas de "
      "perigosidade.");

  doc.Cabecalho1("6. Medidas de prevenção, proteção e intervenção");
  doc.Instrucao(
      "Descrever as medidas técnicas e organizativas que previnem os cenários e limitam as suas "
      "consequências (deteção, contenção, extinção, redundância).");

  doc.Cabecalho1("7. Organização da resposta à emergência");
  // Kept short because the emergency plan is a document of its own, produced by GerarPEI; this
  // section covers how the report connects to it.
  doc.Instrucao("Articulação com o PEI e com o planeamento externo; meios de resposta.");

  doc.Cabecalho1("8. Anexos");
  doc.Instrucao(
      "Plantas, fichas de dados de segurança, estudos de suporte, cartografia das zonas de "
      "perigosidade.");
  return doc;
}

}  // namespace kaldro::modelos
