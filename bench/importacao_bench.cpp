// A pré-visualização de uma lista de existências (ler, propor as colunas, casar
// cada linha com um produto e somar) contra uma pasta de 500 produtos, em CSV e
// em XLSX, de 200 a 2000 linhas. Alvo: 2000 linhas em ≤ 1 s; o crescimento de
// 200 para 2000 linhas tem de ser linear (razão de tempos perto de 10, a das
// linhas). Tempos de relógio (com o JSON da resposta da rota), mediana de várias corridas.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "avaliacao/importacao.h"
#include "comum/json.h"
#include "xlsxw/xlsx.h"

namespace {

using namespace kaldro;

constexpr int kProdutos = 500;
constexpr int kCorridas = 7;

// Um CAS com o algarismo de controlo certo, diferente para cada i.
std::string CAS(int i) {
  const std::string corpo = std::to_string(100000 + i * 7);
  int soma = 0, peso = 1;
  for (auto it = corpo.rbegin(); it != corpo.rend(); ++it, ++peso) {
    soma += (*it - '0') * peso;
  }
  return corpo.substr(0, corpo.size() - 2) + "-" + corpo.substr(corpo.size() - 2) + "-" +
         std::to_string(soma % 10);
}

std::vector<avaliacao::Produto> Produtos() {
  std::vector<avaliacao::Produto> produtos(kProdutos);
  for (int i = 0; i < kProdutos; ++i) {
    auto& p = produtos[i];
    p.Extracao.Ficheiro = "Produto_" + std::to_string(i) + ".pdf";
    p.Extracao.NomeComercial = "Solvente Técnico Nº " + std::to_string(i);
    p.Extracao.TipoDocumento = fds::TipoDeDocumento::kFDS;
    if (i % 2 == 0) {
      p.Extracao.CASProduto = CAS(i);
    }
    p.Unidade = "ton";
  }
  return produtos;
}

// Linha k: metade casa pelo CAS, um terço pelo nome (noutra caixa, sem acentos),
// o resto com nenhum produto; cada produto aparece em vários locais.
std::vector<std::string> Linha(int k) {
  const int i = k % kProdutos;
  const std::string local = "Armazém " + std::to_string(k / kProdutos);
  if (k % 6 < 3 && i % 2 == 0) {
    return {"qualquer nome " + std::to_string(k), CAS(i), std::to_string(k % 90 + 1) + ",5", "kg",
            local};
  }
  if (k % 6 < 5) {
    return {"SOLVENTE TECNICO Nº " + std::to_string(i), "", std::to_string(k % 90 + 1) + ",5", "kg",
            local};
  }
  return {"Artigo sem ficha " + std::to_string(k), "", "3", "un", local};
}

const std::vector<std::string> kTitulos = {"Artigo", "N.º CAS", "Quantidade", "Unidade",
                                           "Localização"};

std::string CSV(int linhas) {
  std::string csv = "Existências;;;;\n";
  csv += "Artigo;N.º CAS;Quantidade;Unidade;Localização\n";
  for (int k = 0; k < linhas; ++k) {
    const auto l = Linha(k);
    csv += l[0] + ";" + l[1] + ";" + l[2] + ";" + l[3] + ";" + l[4] + "\n";
  }
  return csv;
}

std::string XLSX(int linhas) {
  xlsxw::Folha folha;
  folha.Nome = "Existências";
  folha.Linhas.push_back({std::string("Existências")});
  folha.Linhas.push_back({});
  for (const auto& t : kTitulos) {
    folha.Linhas.back().push_back(t);
  }
  for (int k = 0; k < linhas; ++k) {
    const auto l = Linha(k);
    folha.Linhas.push_back({l[0], l[1], static_cast<double>(k % 90 + 1) + 0.5, l[3], l[4]});
  }
  return xlsxw::Empacotar(std::span(&folha, 1)).value();
}

double Mediana(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double Medir(const std::vector<avaliacao::Produto>& produtos, const std::string& nome,
             const std::string& bytes, std::size_t& aplicar) {
  std::vector<double> tempos;
  for (int r = 0; r < kCorridas; ++r) {
    const auto inicio = std::chrono::steady_clock::now();
    auto p = avaliacao::PreverImportacao(produtos, nome, bytes, "", std::nullopt);
    if (!p) {
      std::fprintf(stderr, "%s\n", p.error().mensagem.c_str());
      std::exit(1);
    }
    // A resposta da rota faz parte da pré-visualização.
    const std::string resposta = SerializarResposta(Json(*p));
    const auto fim = std::chrono::steady_clock::now();
    aplicar = p->aplicar.size();
    tempos.push_back(std::chrono::duration<double>(fim - inicio).count());
  }
  return Mediana(tempos);
}

}  // namespace

int main() {
  const auto produtos = Produtos();
  bool dentro = true;
  for (const char* formato : {"CSV", "XLSX"}) {
    double t200 = 0, t2000 = 0;
    for (int linhas : {200, 500, 1000, 2000}) {
      const bool csv = std::string(formato) == "CSV";
      const std::string bytes = csv ? CSV(linhas) : XLSX(linhas);
      std::size_t aplicar = 0;
      const double t = Medir(produtos, csv ? "lista.csv" : "lista.xlsx", bytes, aplicar);
      std::printf(
          "%-4s %5d linhas × %d produtos: %8.2f ms (%.1f µs por linha; %zu produtos a "
          "receber quantidade)\n",
          formato, linhas, kProdutos, t * 1e3, t * 1e6 / linhas, aplicar);
      if (linhas == 200) {
        t200 = t;
      }
      if (linhas == 2000) {
        t2000 = t;
      }
    }
    const double crescimento = t2000 / t200;
    std::printf(
        "%-4s crescimento 200 → 2000 linhas: ×%.1f (linear: ×10); 2000 linhas em %.0f ms "
        "(alvo ≤ 1000 ms)\n",
        formato, crescimento, t2000 * 1e3);
    // Folga para o custo fixo (índice dos 500 produtos) que pesa mais nas 200 linhas.
    dentro = dentro && t2000 <= 1.0 && crescimento <= 14;
  }
  return dentro ? 0 : 1;
}
