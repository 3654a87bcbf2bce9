// Plano de emergência interno (artigo 22.º do DL 150/2015) e a sua forma
// simplificada (artigo 23.º).
#include "modelos/blocos.h"
#include "modelos/modelos.h"

namespace kaldro::modelos {

// Both forms of the plan share sections 1 to 8, written once, and part at section 9: the
// simplified one ends there with its annexes, the full one goes on to section 11. The headings
// carry their numbers as literal text, so a section added to the shared part means renumbering
// both endings by hand.
docxw::Doc GerarPEI(Simplificado simplificado, const DadosModelo& dados) {
  const bool simples = simplificado == Simplificado::kSim;
  docxw::Doc doc;
  // The key picks the title, "peis" for the simplified form and "pei" for the full one.
  Cabecalho(doc, TituloModelo(simples ? "peis" : "pei"), dados);

  doc.Cabecalho1("1. Identificação");
  // The establishment's details come from the data; the text passed with them asks the operator
  // for the people the plan also needs.
  BlocoIdentificacao(doc, dados.Estabelecimento,
                     "Indicar o responsável de segurança (nome, cargo e contactos) e os "
                     "respetivos substitutos.");

  doc.Cabecalho1("2. Cenários de acidente que ativam o plano");
  doc.Paragrafo("Substâncias perigosas relevantes e perigos associados (das FDS analisadas):");
  // One row per product, with its four cells in the order of the headings given to Tabela below,
  // so a column added to one must be added to the other. With no products, Tabela receives the
  // headings and no rows.
  std::vector<std::vector<std::string>> linhas;
  for (const ProdutoResumo& p : dados.Produtos) {
    linhas.push_back({p.Nome, CategoriasEParte2(p), p.Quantidade, p.Armazenagem});
  }
  doc.Tabela({"Produto", "Perigos (categorias Seveso)", "Quantidade máx.", "Armazenagem"}, linhas);
  doc.Instrucao(
      "Definir os cenários de acidente concretos (derrame, incêndio, explosão, fuga de gás, "
      "entre outros) para cada produto ou instalação e as áreas que previsivelmente serão "
      "afetadas.");

  // From here to the end nothing more is read from dados: the text is fixed, and what depends on
  // the site is left as instructions for the operator to answer.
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

  // Returning inside this branch keeps the three full-plan sections out of the simplified
  // document, whose section 9 reuses the number that "Meios e recursos" has in the full plan.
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

}  // namespace kaldro::modelos
