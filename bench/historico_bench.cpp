// A lista das avaliações registadas de uma pasta com 300 registos de 200
// produtos cada (cerca de 0,3 MB por registo), em razão de só ler os mesmos
// ficheiros inteiros, sem os descodificar, medido na mesma corrida. A lista lê
// o início de cada ficheiro (o resumo); alvo: razão ≤ 0,25. Para informação, a
// razão de descodificar todos os registos inteiros, o que a lista evita.
// Tempos de CPU do processo (a máquina pode estar ocupada com outras coisas).
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "comum/nomes_ficheiros.h"
#include "historico/arquivo.h"
#include "historico/avaliacao.h"
#include "plataforma/ficheiros.h"
#include "plataforma/sistema.h"

namespace {

namespace fs = std::filesystem;
using namespace kaldro;

constexpr int kRegistos = 300;
constexpr int kProdutos = 200;
constexpr int kRepeticoes = 5;

historico::Avaliacao Avaliacao() {
  historico::Avaliacao a;
  a.Versao = "1.5.0";
  a.Nota = "comunicada à APA";
  a.Resultado.Nivel = "Nível inferior";
  a.Resultado.Somas = {
      {"Saúde (H1–H3)", 0.2, 0.05}, {"Físicos (P1–P8)", 1.2, 0.3}, {"Ambiente (E1–E2)", 0, 0}};
  a.Produtos = Json::array();
  for (int i = 0; i < kProdutos; ++i) {
    const std::string n = std::to_string(i);
    a.Inventario.push_back({"Produto_" + n + ".pdf",
                            "Produto " + n,
                            "67-64-1",
                            10.0 + i,
                            {"P5c"},
                            "",
                            5000,
                            50000,
                            false,
                            false});
    // Uma linha de produto com o peso de uma extração real (componentes, textos).
    Json p = {{"ficheiro", "Produto_" + n + ".pdf"},
              {"nomeComercial", "Produto " + n},
              {"frasesH", {"H225", "H319", "H336", "H411"}},
              {"quantidade", 10.0 + i}};
    for (int k = 0; k < 8; ++k) {
      p["componentes"].push_back({{"nome", "componente " + std::to_string(k) + " do produto " + n},
                                  {"cas", "67-64-1"},
                                  {"concentracao", "10 - 25 %"},
                                  {"frasesH", {"H225", "H319"}}});
    }
    p["tipoMotivo"] = "título de FDS; referência ao REACH; 16 secções regulamentares";
    a.Produtos.push_back(std::move(p));
  }
  return a;
}

double SegundosCPU() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

template <typename F>
double Medir(F f) {
  const double inicio = SegundosCPU();
  for (int r = 0; r < kRepeticoes; ++r) {
    f();
  }
  return (SegundosCPU() - inicio) / kRepeticoes;
}

}  // namespace

int main() {
  auto tmp = plataforma::CriarPastaTemporaria("kaldro-historico-bench-");
  if (!tmp) {
    std::fprintf(stderr, "%s\n", tmp.error().mensagem.c_str());
    return 1;
  }
  const std::string pasta = tmp->string();
  const historico::Avaliacao avaliacao = Avaliacao();
  std::tm hora = plataforma::HoraLocal(std::time(nullptr));
  std::uintmax_t bytes = 0;
  std::vector<fs::path> ficheiros;
  for (int i = 0; i < kRegistos; ++i) {
    hora.tm_sec = i % 60;
    hora.tm_min = i / 60;
    auto nome = historico::Registar(pasta, avaliacao, hora);
    if (!nome) {
      std::fprintf(stderr, "%s\n", nome.error().mensagem.c_str());
      return 1;
    }
    ficheiros.push_back(fs::path(pasta) / kPastaSaida / kPastaHistorico / *nome);
    bytes += fs::file_size(ficheiros.back());
  }

  std::size_t listados = 0;
  const double lista = Medir([&] { listados = historico::Listar(pasta).value().size(); });
  const double leitura = Medir([&] {
    for (const fs::path& f : ficheiros) {
      (void)plataforma::LerFicheiro(f).value();
    }
  });
  const double descodificacao = Medir([&] {
    for (const fs::path& f : ficheiros) {
      (void)historico::Ler(plataforma::LerFicheiro(f).value()).value();
    }
  });
  fs::remove_all(*tmp);

  std::printf("%d registos (%zu listados), %.1f MB no total\n", kRegistos, listados,
              static_cast<double>(bytes) / 1e6);
  std::printf("lista: %.1f ms; leitura simples de tudo: %.1f ms; descodificação de tudo: %.1f ms\n",
              lista * 1e3, leitura * 1e3, descodificacao * 1e3);
  std::printf("razao_lista_sobre_leitura = %.3f (alvo ≤ 0,25)\n", lista / leitura);
  std::printf("razao_descodificar_tudo_sobre_leitura = %.3f (informação)\n",
              descodificacao / leitura);
  return listados == kRegistos && lista / leitura <= 0.25 ? 0 : 1;
}
