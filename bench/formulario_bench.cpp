// Preenchimento do formulário da APA com as 1100 linhas, em razão de um simples
// desempacotar-e-reempacotar do template (descomprimir e voltar a comprimir
// todas as entradas) medido na mesma corrida; e o pico de memória de um pedido.
// Alvos: razão ≤ 2,0; pico ≤ 100 MB.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "apoio/sistema.h"
#include "comum/recursos.h"
#include "comum/zip.h"
#include "formapa/preencher.h"
#include "formapa/template.h"

namespace {

using namespace kaldro::formapa;

std::vector<Linha> MilECemLinhas() {
  std::vector<Linha> linhas(kMaximoLinhas);
  const char* seccoes[] = {"H2", "P5c", "E1", "O1"};
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    Linha& l = linhas[i];
    l.Produto = "Produto " + std::to_string(i) + " & filhos";
    l.EstadoFisico = "Líquido";
    l.Armazenagem = "Reservatório atmosférico";
    l.QuantidadeTon = 0.5 + static_cast<double>(i % 37);
    l.Classificacao = "Flam. Liq. 3; Acute Tox. 3";
    const std::string codigo = seccoes[i % 4];
    (codigo[0] == 'H'   ? l.SecH
     : codigo[0] == 'P' ? l.SecP
     : codigo[0] == 'E' ? l.SecE
                        : l.SecO) = codigo;
    if (i % 50 == 0) {
      l.Parte2Numero = "22";
    }
    // Números do serviço que não batem: a comparação e os destaques também trabalham.
    LinhaPrograma p;
    p.QInfAplicavel = 1;
    p.QSupAplicavel = 2;
    l.Programa = p;
  }
  return linhas;
}

// Referência: todas as entradas descomprimidas e de novo comprimidas com Deflate.
std::string Reempacotar() {
  auto entradas = kaldro::LerZip(kaldro::BytesComoTexto(kaldro::formapa::FormularioAPA()));
  if (!entradas) {
    return {};
  }
  return kaldro::EmpacotarZip(*entradas).value_or("");
}

void BM_Preencher1100(benchmark::State& estado) {
  const std::vector<Linha> linhas = MilECemLinhas();
  const ResumoPrograma resumo{"Não abrangido", {}, {}};
  for (auto _ : estado) {
    std::string destino;
    auto r = Preencher(destino, linhas, resumo);
    if (!r) {
      estado.SkipWithError(r.error().mensagem.c_str());
      return;
    }
    benchmark::DoNotOptimize(destino.data());
  }
}

void BM_Reempacotar(benchmark::State& estado) {
  for (auto _ : estado) {
    std::string r = Reempacotar();
    benchmark::DoNotOptimize(r.data());
  }
}

BENCHMARK(BM_Reempacotar)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Preencher1100)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Guarda o tempo real por iteração de cada medição, para a razão final.
class Registo : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> tempos;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      tempos[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  // As razões aparecem linha a linha mesmo num pipe (make bench | tee).
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  // Pico de memória de um pedido, medido antes de tudo o resto.
  const long antes = kaldro::teste::MemoriaMaximaKiB();
  {
    const std::vector<Linha> linhas = MilECemLinhas();
    std::string destino;
    auto r = Preencher(destino, linhas, ResumoPrograma{"Não abrangido", {}, {}});
    if (!r) {
      std::fprintf(stderr, "%s\n", r.error().mensagem.c_str());
      return 1;
    }
  }
  const long depois = kaldro::teste::MemoriaMaximaKiB();

  benchmark::Initialize(&argc, argv);
  Registo registo;
  benchmark::RunSpecifiedBenchmarks(&registo);
  benchmark::Shutdown();

  const double preencher = registo.tempos["BM_Preencher1100/min_time:2.000"];
  const double reempacotar = registo.tempos["BM_Reempacotar/min_time:2.000"];
  if (preencher > 0 && reempacotar > 0) {
    std::printf("razão preenchimento (1100 linhas) / reempacotamento: %.2f (alvo ≤ 2,0)\n",
                preencher / reempacotar);
  }
  std::printf("pico de memória de um pedido: %.1f MB (processo: %.1f MB; alvo ≤ 100 MB)\n",
              static_cast<double>(depois - antes) / 1024.0, static_cast<double>(depois) / 1024.0);
  return 0;
}
