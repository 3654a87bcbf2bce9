/*
 * Writes the parts that several documents share: the title block, the level with its reasons and
 * sums, the inventory, the identification table and the tick lists. The functions that take a Doc
 * append to the one they are given, so the order of calls is the order on the page. The remaining
 * helpers only build strings, and decide how an empty field looks: a ruled blank, nothing at all,
 * or a part left out along with its separator.
 */
#include "modelos/blocos.h"

#include "comum/numeros.h"
#include "comum/texto.h"

namespace kaldro::modelos {

void Cabecalho(docxw::Doc& doc, std::string_view titulo, const DadosModelo& dados) {
  doc.Titulo(titulo);
  doc.Subtitulo("Estabelecimento: " + OuEmBranco(dados.Estabelecimento.Nome) +
                " \u00B7 Data: " + dados.Data);
  doc.Subtitulo("Documento de trabalho pré-preenchido, gerado pelo KALDRO v" + dados.Versao +
                " a partir das FDS analisadas. Rever, completar e validar antes de qualquer "
                "submissão. Apoio: " +
                dados.Contacto);
  doc.Espaco();
}

void BlocoEnquadramento(docxw::Doc& doc, const DadosModelo& dados) {
  doc.Cabecalho1("Enquadramento no Decreto-Lei n.º 150/2015");
  doc.Paragrafo("Resultado da avaliação de abrangência: " + dados.Nivel + ".");
  if (!dados.Incompleta.empty()) {
    doc.Paragrafo(dados.Incompleta);
  }
  for (const std::string& motivo : dados.Motivos) {
    doc.Marcador(motivo);
  }
  if (dados.Somas.empty()) {
    return;
  }
  std::vector<std::vector<std::string>> linhas;
  for (const classify::SomaGrupo& soma : dados.Somas) {
    // Cell order has to match the headings below: Inf is the lower threshold column, Sup the upper
    // one.
    linhas.push_back({soma.Grupo, NumeroFixoPT(soma.Inf, 3), NumeroFixoPT(soma.Sup, 3)});
  }
  doc.Tabela({"Grupo de perigo", "Σ q/Q (limiar inferior)", "Σ q/Q (limiar superior)"}, linhas);
}

void BlocoInventario(docxw::Doc& doc, const DadosModelo& dados) {
  doc.Cabecalho1("Inventário de substâncias perigosas");
  doc.Paragrafo(
      "Substâncias e misturas perigosas presentes ou previstas, com as categorias do Anexo I e "
      "as quantidades máximas consideradas:");
  std::vector<std::vector<std::string>> linhas;
  for (const ProdutoResumo& p : dados.Produtos) {
    // Seven cells for the seven headings below, in the same order; a new column needs an entry in
    // both lists.
    linhas.push_back(
        {p.Nome, p.CAS, p.FrasesH, p.Categorias, p.Parte2, p.Quantidade, p.Armazenagem});
  }
  doc.Tabela({"Produto", "N.º CAS", "Frases H", "Categorias (parte 1)", "Entrada (parte 2)",
              "Quantidade máx.", "Armazenagem"},
             linhas);
  doc.Instrucao(
      "Confirmar o inventário: estados físicos, condições de armazenagem (temperatura/pressão) "
      "e localização das substâncias no estabelecimento.");
}

void Opcoes(docxw::Doc& doc, std::string_view titulo, const std::vector<std::string>& opcoes) {
  std::vector<std::vector<std::string>> linhas;
  for (const std::string& opcao : opcoes) {
    linhas.push_back({"\u2610  " + opcao});
  }
  doc.Tabela({std::string(titulo)}, linhas);
}

std::string OuEmBranco(std::string_view valor) {
  return std::string(valor.empty() ? kEmBranco : valor);
}

void BlocoIdentificacao(docxw::Doc& doc, const Identificacao& id, std::string_view resto) {
  // Pointers to the fields of id, so no text is copied; id outlives the array. The order here is
  // the order of the table rows.
  const std::pair<const char*, const std::string*> campos[] = {
      {"Estabelecimento (designação)", &id.Nome},
      {"Operador (nome ou denominação social)", &id.Operador},
      {"NIPC", &id.NIPC},
      {"Morada", &id.Morada},
      {"Concelho", &id.Concelho},
      {"Pessoa de contacto", &id.Contacto},
      {"Telefone", &id.Telefone},
      {"Correio eletrónico", &id.Email},
  };
  std::vector<std::vector<std::string>> linhas;
  bool em_branco = false;
  for (const auto& [rotulo, valor] : campos) {
    linhas.push_back({rotulo, *valor});
    // Once true it stays true, so one empty field among the eight is enough to ask for the blanks
    // to be filled in.
    em_branco = em_branco || valor->empty();
  }
  doc.Tabela({"Campo", "Preenchimento"}, linhas);
  // With every field filled the first part is "" and the instruction is just resto. The explicit
  // std::string gives the concatenation a string operand, as the conditional yields a plain char
  // pointer.
  doc.Instrucao((em_branco ? "Preencher os campos em branco da tabela. " : "") +
                std::string(resto));
}

std::string JuntarPreenchidos(const std::vector<std::string>& textos, std::string_view separador) {
  std::string r;
  for (const std::string& t : textos) {
    if (t.empty()) {
      continue;
    }
    // Tests the result and not the position, so skipped texts leave no stray separator: {"", "a",
    // "", "b"} with ", " gives "a, b".
    if (!r.empty()) {
      r += separador;
    }
    r += t;
  }
  return r;
}

std::string MoradaEConcelho(const Identificacao& id) {
  // Uma morada completa já acaba na localidade ("…, 2100-000 Coruche"): o
  // concelho não se repete.
  const std::string morada = MinusculasASCII(id.Morada);
  const std::string concelho = MinusculasASCII(id.Concelho);
  // The order of the tests matters. Every text ends with an empty one, so an empty concelho is
  // ruled out first; equal sizes are accepted before the index is computed, which would otherwise
  // wrap below zero. The character before the match must be a space or comma: for "rua a, 2100-000
  // coruche" it is index 23 - 7 - 1 = 15, a space, while "montemor" does not count as ending in
  // "mor".
  if (!concelho.empty() && morada.ends_with(concelho) &&
      (morada.size() == concelho.size() ||
       std::string_view(" ,").contains(morada[morada.size() - concelho.size() - 1]))) {
    // The lower-case copies serve only the comparison; the text returned keeps its original
    // capitals.
    return id.Morada;
  }
  return JuntarPreenchidos({id.Morada, id.Concelho}, ", ");
}

std::string SePreenchido(std::string_view prefixo, std::string_view valor) {
  if (valor.empty()) {
    return "";
  }
  return std::string(prefixo) + std::string(valor);
}

std::string CategoriasEParte2(const ProdutoResumo& produto) {
  return produto.Categorias + SePreenchido(" \u00B7 parte 2: ", produto.Parte2);
}

}  // namespace kaldro::modelos
