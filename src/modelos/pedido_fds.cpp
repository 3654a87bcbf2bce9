// A carta a cada fornecedor com as fichas de dados de segurança a mandar de
// novo: uma primeira página para o operador, com quem recebe carta e quantas
// fichas, e depois uma carta por fornecedor, cada uma na sua página, para
// imprimir ou enviar em separado. As fichas e as razões chegam já decididas
// (DadosModelo::Pedidos): o documento só as escreve.
#include <string>
#include <vector>

#include "comum/numeros.h"
#include "modelos/blocos.h"
#include "modelos/modelos.h"

namespace kaldro::modelos {

namespace {

constexpr std::string_view kSemFornecedor = "Fornecedor não identificado na ficha";

std::string NomeDoFornecedor(const PedidoDeFichas& pedido) {
  return pedido.Fornecedor.empty() ? std::string(kSemFornecedor) : pedido.Fornecedor;
}

std::string Fichas(std::size_t n) { return InteiroPT(n) + (n == 1 ? " ficha" : " fichas"); }

// A primeira página, que não se envia: o que vem nas cartas.
void Resumo(docxw::Doc& doc, const std::vector<PedidoDeFichas>& pedidos) {
  doc.Paragrafo(
      "Uma carta por fornecedor, cada uma na sua página, com as fichas de dados de segurança "
      "(FDS) a pedir de novo e a razão de cada pedido. Esta primeira página é para o operador e "
      "não se envia.");
  std::vector<std::vector<std::string>> linhas;
  for (const PedidoDeFichas& pedido : pedidos) {
    linhas.push_back({NomeDoFornecedor(pedido), Fichas(pedido.Fichas.size())});
  }
  doc.Tabela({"Fornecedor", "Fichas a pedir"}, linhas);
  doc.Instrucao(
      "Rever cada carta, completar os campos em branco, assinar e enviar ao fornecedor. Quando "
      "chegar a ficha nova, pô-la na pasta no lugar da antiga e analisar a pasta de novo.");
}

// O remetente: quem pede, como a identificação do estabelecimento o diz.
void Remetente(docxw::Doc& doc, const Identificacao& id) {
  doc.Paragrafo(OuEmBranco(id.Operador));
  doc.Paragrafo(OuEmBranco(MoradaEConcelho(id)));
  if (!id.NIPC.empty()) {
    doc.Paragrafo("NIPC " + id.NIPC);
  }
  doc.Espaco();
}

void Carta(docxw::Doc& doc, const PedidoDeFichas& pedido, const DadosModelo& dados) {
  const Identificacao& id = dados.Estabelecimento;
  doc.QuebraDePagina();
  Remetente(doc, id);
  doc.Paragrafo("Ao cuidado de: " + OuEmBranco(pedido.Fornecedor));
  if (pedido.Fornecedor.empty()) {
    doc.Instrucao(
        "Indicar o fornecedor destas fichas e o seu endereço: as fichas não o dizem na secção "
        "1.3.");
  }
  doc.Paragrafo(JuntarPreenchidos({id.Concelho, dados.Data}, ", "));
  doc.Espaco();
  doc.Cabecalho2("Assunto: pedido de fichas de dados de segurança atualizadas");
  doc.Paragrafo("Exmos. Senhores,");
  doc.Paragrafo(
      "No âmbito da avaliação do enquadramento " +
      (id.Nome.empty() ? std::string("do nosso estabelecimento")
                       : "do estabelecimento " + id.Nome) +
      " no regime de prevenção de acidentes graves que envolvem substâncias perigosas "
      "(Decreto-Lei n.º 150/2015, de 10 de agosto), revimos as fichas de dados de segurança dos "
      "produtos que nos fornecem. Pedimos que nos enviem a versão em vigor das fichas seguintes, "
      "em português e conforme o artigo 31.º e o anexo II do Regulamento (CE) n.º 1907/2006 "
      "(REACH), com a classificação do Regulamento (CE) n.º 1272/2008 (CLP):");
  std::vector<std::vector<std::string>> linhas;
  for (const FichaPedida& f : pedido.Fichas) {
    linhas.push_back({f.Nome, f.Ficheiro, f.Versao, f.DataRevisao, f.Motivos});
  }
  doc.Tabela({"Produto", "Ficha que temos", "Versão", "Data de revisão", "Razão do pedido"},
             linhas);
  doc.Paragrafo(
      "Se a ficha que temos já é a versão em vigor, ou se algum destes produtos deixou de nos "
      "ser fornecido, agradecemos que no-lo digam.");
  doc.Paragrafo(id.Email.empty()
                    ? std::string("Agradecemos o envio das fichas em resposta a esta carta.")
                    : "Agradecemos o envio das fichas para " + id.Email + ".");
  doc.Paragrafo("Com os melhores cumprimentos,");
  doc.Espaco();
  doc.Paragrafo(kEmBranco);
  doc.Paragrafo(OuEmBranco(id.Contacto));
  doc.Paragrafo(
      JuntarPreenchidos({id.Operador, SePreenchido("Telefone ", id.Telefone)}, " \u00B7 "));
}

}  // namespace

docxw::Doc GerarPedidoFDS(const DadosModelo& dados) {
  docxw::Doc doc;
  Cabecalho(doc, TituloModelo("pedido-fds"), dados);
  if (dados.Pedidos.empty()) {
    doc.Paragrafo(
        "Nenhuma ficha de dados de segurança a pedir de novo aos fornecedores: nenhuma das fichas "
        "do último cálculo é antiga, anterior ao CLP, sem data de revisão, ilegível, lida por OCR "
        "ou sem as secções 2, 3 ou 9. Não há carta a enviar.");
    return doc;
  }
  Resumo(doc, dados.Pedidos);
  for (const PedidoDeFichas& pedido : dados.Pedidos) {
    Carta(doc, pedido, dados);
  }
  return doc;
}

}  // namespace kaldro::modelos
