// Alvo de fuzzing das listas de existências: a pré-visualização de um ficheiro
// vindo de fora contra uma pasta pequena. O primeiro byte escolhe a forma: 0 o
// resto é um CSV, 1 os bytes de um livro XLSX, 2 o XML da folha e 3 o dos
// textos partilhados de um livro montado à volta deles (para que o expat e os
// leitores das partes recebam XML, e não só pacotes que não abrem). Além dos
// sanitizadores, verifica o que a página e a aplicação esperam da previsão.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "anexo1/anexo1.h"
#include "avaliacao/importacao.h"
#include "comum/json.h"
#include "comum/zip.h"
#include "existencias/tabela.h"

using namespace kaldro;

namespace {

void Exigir(bool condicao, const char* razao) {
  if (!condicao) {
    std::fprintf(stderr, "invariante violado: %s\n", razao);
    std::abort();
  }
}

const std::vector<avaliacao::Produto>& Produtos() {
  static const std::vector<avaliacao::Produto> produtos = [] {
    std::vector<avaliacao::Produto> p(3);
    const char* nomes[] = {"Acetona", "Metanol", "Lixívia"};
    const char* cas[] = {"67-64-1", "67-56-1", ""};
    for (int i = 0; i < 3; ++i) {
      p[i].Extracao.Ficheiro = std::string(nomes[i]) + ".pdf";
      p[i].Extracao.NomeComercial = nomes[i];
      p[i].Extracao.CASProduto = cas[i];
      p[i].Extracao.TipoDocumento = fds::TipoDeDocumento::kFDS;
    }
    return p;
  }();
  return produtos;
}

std::string Livro(std::string_view folha, std::string_view partilhados) {
  const EntradaZip entradas[] = {
      {"xl/workbook.xml",
       R"(<workbook xmlns:r="r"><sheets><sheet name="F" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
      {"xl/_rels/workbook.xml.rels",
       R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>)"},
      {"xl/worksheets/sheet1.xml", std::string(folha)},
      {"xl/sharedStrings.xml", std::string(partilhados)},
  };
  auto bytes = EmpacotarZip(entradas, 1);
  Exigir(bytes.has_value(), "montar o livro");
  return *bytes;
}

void Verificar(const avaliacao::PrevisaoImportacao& p) {
  Exigir(p.linhas.size() <= existencias::kMaximoLinhas, "linhas além do máximo");
  for (const auto& l : p.linhas) {
    Exigir(l.produto.has_value() == !l.ficheiro.empty(), "linha com produto tem o seu ficheiro");
    Exigir(!l.produto || *l.produto < Produtos().size(), "produto da linha dentro da pasta");
    Exigir(l.lida.problema.empty() ==
               (l.lida.quantidade && *l.lida.quantidade >= 0 && !l.lida.unidade.empty()),
           "uma linha sem problema tem quantidade e unidade");
  }
  for (const auto& a : p.aplicar) {
    Exigir(std::isfinite(a.quantidade) && a.quantidade >= 0, "quantidade a aplicar finita e >= 0");
    Exigir(anexo1::UnidadePorNome(a.unidade).has_value(), "unidade a aplicar conhecida");
  }
  // A resposta da rota escreve-se sempre.
  Exigir(!SerializarResposta(Json(p)).empty(), "a previsão em JSON");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
  if (tamanho == 0) {
    return 0;
  }
  const std::string_view resto(reinterpret_cast<const char*>(dados) + 1, tamanho - 1);
  std::string bytes;
  std::string nome = "lista.xlsx";
  switch (dados[0] % 4) {
    case 0:
      bytes = resto;
      nome = "lista.csv";
      break;
    case 1: bytes = resto; break;
    case 2: bytes = Livro(resto, "<sst><si><t>Produto</t></si><si><t>Qtd</t></si></sst>"); break;
    default:
      bytes = Livro(
          R"(<worksheet><sheetData><row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c></row>)"
          R"(<row r="2"><c r="A2" t="s"><v>2</v></c><c r="B2" t="s"><v>3</v></c></row></sheetData></worksheet>)",
          resto);
      break;
  }
  auto previsao = avaliacao::PreverImportacao(Produtos(), nome, bytes, "", std::nullopt);
  if (!previsao) {
    Exigir(!previsao.error().mensagem.empty(), "a razão de uma lista recusada");
    Exigir(previsao.error().tipo == Erro::Tipo::kInvalido ||
               previsao.error().tipo == Erro::Tipo::kGrandeDemais,
           "uma lista recusada é inválida ou grande demais");
    return 0;
  }
  Verificar(*previsao);
  return 0;
}
