// Plano de emergência interno (artigo 22.º) e a sua forma simplificada
// (artigo 23.º), e a estrutura do relatório de segurança (artigos 17.º a 19.º
// do DL 150/2015).
#include "modelos/blocos.h"
#include "modelos/modelos.h"

namespace kaldro::modelos {

docxw::Doc GerarPEI(Simplificado simplificado, const DadosModelo& dados) {
  const bool simples = simplificado == Simplificado::kSim;
  docxw::Doc doc;
  Cabecalho(doc, TituloModelo(simples ? "peis" : "pei"), dados);

  doc.Cabecalho1("1. Identificação");
  BlocoIdentificacao(doc, dados.Estabelecimento,
                     "Indicar o responsável de segurança (nome, cargo e contactos) e os "
                     "respetivos substitutos.");

  doc.Cabecalho1("2. Cenários de acidente que ativam o plano");
  doc.Paragrafo("Substâncias perigosas relevantes e perigos associados (das FDS analisadas):");
  std::vector<std::vector<std::string>> linhas;
  for (const ProdutoResumo& p : dados.Produtos) {
    linhas.push_back({p.Nome, CategoriasEParte2(p), p.Quantidade, p.Armazenagem});
  }
  doc.Tabela({"Produto", "Perigos (categorias Seveso)", "Quantidade máx.", "Armazenagem"}, linhas);
  doc.Instrucao(
      "Definir os cenários de acidente concretos (derrame, incêndio, explosão, fuga de gás, "
      "entre outros) para cada produto ou instalação e as áreas que previsivelmente serão "
      "afetadas.");

  doc.Cabecalho1("3. Fases de emergência");
  doc.Instrucao(
      "Definir os critérios de ativação de cada fase de emergência e de declaração do fim da "
      "emergência, quem toma a decisão e as ações associadas a cada transição de fase.");

  doc.Cabecalho1("4. Sistema de alerta e alarme");
  doc.Instrucao(
      "Descrever como são dados o alerta interno (início e fim da emergência) e o alarme de "
      "evacuação (geral ou parcial), os meios de difusão utilizados e a respetiva cobertura.");

  doc.Cabecalho1("5. Organização da resposta");
  doc.Instrucao(
      "Apresentar o organograma de emergência com a cadeia de comando, as funções previstas no "
      "plano e os respetivos substitutos (nome, cargo e responsabilidades).");

  doc.Cabecalho1("6. Procedimentos de atuação");
  doc.Instrucao(
      "Descrever, para cada cenário, os procedimentos de atuação: primeira intervenção, corte de "
      "energia e de fluidos, contenção de derrames, encaminhamento para o ponto de encontro e "
      "apoio a terceiros.");

  doc.Cabecalho1("7. Evacuação");
  doc.Instrucao(
      "Vias de evacuação, pontos de encontro, contagem de pessoas, apoio a visitantes e pessoas "
      "com mobilidade reduzida.");

  doc.Cabecalho1("8. Comunicações");
  doc.Paragrafo(
      "Contactos de emergência: 112 · ANEPC · APA, I.P. · Entidade licenciadora · Câmara "
      "Municipal / Serviço Municipal de Proteção Civil");
  doc.Instrucao("Completar com os números diretos e a lista de contactos internos.");

  if (simples) {
    doc.Cabecalho1("9. Anexos");
    doc.Instrucao(
        "Plantas de emergência, inventário de substâncias, lista de contactos atualizada.");
    return doc;
  }
  doc.Cabecalho1("9. Meios e recursos");
  doc.Instrucao(
      "Identificar os meios humanos e materiais de intervenção (extinção, contenção, proteção "
      "individual), a sua localização e o modo como são mantidos operacionais.");
  doc.Cabecalho1("10. Articulação com o plano de emergência externo");
  doc.Instrucao(
      "Indicar a informação a fornecer à câmara municipal para a elaboração do plano de "
      "emergência externo (PEE, artigo 21.º) e o modo de articulação da resposta com os serviços "
      "de proteção civil.");
  doc.Cabecalho1("11. Exercícios e revisão");
  doc.Paragrafo(
      "O plano é testado com exercícios periódicos e revisto a intervalos não superiores a 3 "
      "anos, ou após alterações relevantes/acidentes.");
  return doc;
}

docxw::Doc GerarRS(const DadosModelo& dados) {
  docxw::Doc doc;
  Cabecalho(doc, TituloModelo("rs"), dados);
  doc.Paragrafo(
      "Estrutura de trabalho elaborada de acordo com as orientações da APA para os "
      "estabelecimentos de nível superior. O relatório de segurança é submetido à APA, I.P. "
      "para apreciação e revisto, pelo menos, de 5 em 5 anos.");

  doc.Cabecalho1("1. Introdução e objetivos");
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
  doc.Instrucao("Articulação com o PEI e com o planeamento externo; meios de resposta.");

  doc.Cabecalho1("8. Anexos");
  doc.Instrucao(
      "Plantas, fichas de dados de segurança, estudos de suporte, cartografia das zonas de "
      "perigosidade.");
  return doc;
}

}  // namespace kaldro::modelos
