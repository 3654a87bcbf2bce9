// Extração de uma FDS de 16 secções com camada de texto, em razão da corrida
// simples do pdftotext no mesmo ficheiro, medida na mesma corrida; e o
// crescimento do nosso processamento com o comprimento do texto.
// Alvos: Extrair / pdftotext ≤ 1,10; texto 10× maior ≤ ~10× o tempo; numa
// secção 3 hostil (milhares de CAS numa linha), 10× o texto ≤ 12× o tempo e a memória.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "apoio/pdf.h"
#include "apoio/titulos_seccoes.h"
#include "fds/extracao.h"
#include "plataforma/processo.h"

// O GCC, depois de pôr o new em linha nos contentores, confunde este par com
// um new/free trocado: é o mesmo malloc/free dos dois lados.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// Memória pedida ao new: atual e pico desde o último ZerarPico, para medir o
// pico de uma extração sem depender da memória do processo inteiro.
std::atomic<std::size_t> g_memoria_atual{0};
std::atomic<std::size_t> g_memoria_pico{0};

void* operator new(std::size_t n) {
  void* p = std::malloc(n + 16);
  if (p == nullptr) {
    throw std::bad_alloc();
  }
  *static_cast<std::size_t*>(p) = n;
  std::size_t agora = g_memoria_atual.fetch_add(n) + n;
  std::size_t pico = g_memoria_pico.load();
  while (agora > pico && !g_memoria_pico.compare_exchange_weak(pico, agora)) {
  }
  return static_cast<char*>(p) + 16;
}

void operator delete(void* p) noexcept {
  if (p == nullptr) {
    return;
  }
  char* base = static_cast<char*>(p) - 16;
  g_memoria_atual.fetch_sub(*reinterpret_cast<std::size_t*>(base));
  std::free(base);
}

void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

using namespace kaldro;

// Ficha de 16 secções; com `vezes` > 1 o corpo de cada secção repete-se.
std::vector<std::string> LinhasFicha(int vezes) {
  std::vector<std::string> l = {"FICHA DE DADOS DE SEGURANÇA",
                                "de acordo com o Regulamento (CE) n.º 1907/2006 (REACH)"};
  for (int s = 1; s <= 16; ++s) {
    l.push_back("SECÇÃO " + std::to_string(s) + ": " + teste::kTitulosSeccoes[s - 1]);
    for (int v = 0; v < vezes; ++v) {
      switch (s) {
        case 1:
          l.push_back("1.1 Nome comercial: Diluente Sintético DS-" + std::to_string(v));
          l.push_back("1.3 Fornecedor: Químicas do Norte, S.A. — Rua da Indústria, 4470-000 Maia");
          break;
        case 2:
          l.push_back(
              "Flam. Liq. 2, H225   Asp. Tox. 1, H304   STOT SE 3, H336   Aquatic Chronic 2, H411");
          l.push_back(
              "H225 Líquido e vapor facilmente inflamáveis. EUH066 Pode provocar secura da pele.");
          break;
        case 3:
          l.push_back(
              "Xileno (mistura de isómeros)   N.º CAS 1330-20-7   N.º CE 215-535-7   30 - 50 %");
          l.push_back(
              "Acetato de etilo   N.º CAS 141-78-6   N.º CE 205-500-4   10 - 20 %   H225 H319");
          l.push_back("Etanol   64-17-5   200-578-6   < 5 %   Flam. Liq. 2 H225");
          break;
        case 9:
          l.push_back("Estado físico: Líquido     Cor: incolor     Odor: aromático");
          l.push_back("Ponto de ebulição: 77 °C   Ponto de inflamação: -4 °C");
          l.push_back("Densidade: 0,87 g/cm³ a 20 °C   Viscosidade: 0,6 mPa.s");
          break;
        case 15:
          l.push_back("Decreto-Lei n.º 150/2015 (Seveso III): Anexo I, parte 1, categoria P5c");
          l.push_back("Regulamento (CE) n.º 1272/2008 e Regulamento (CE) n.º 1907/2006.");
          break;
        default:
          l.push_back(
              "Texto corrido da secção com recomendações gerais para o utilizador e o "
              "armazém, número " +
              std::to_string(v) + ".");
          l.push_back(
              "Evitar o contacto com os olhos e a pele; usar luvas; manter em local fresco.");
      }
    }
  }
  return l;
}

std::string Juntar(const std::vector<std::string>& linhas) {
  std::string t;
  for (const auto& x : linhas) {
    t += x + "\n";
  }
  return t;
}

// Secção 3 hostil: uma só linha com `repeticoes` componentes (CAS válidos que
// se repetem, para que o limite de componentes por ficha não corte o trabalho).
std::string FichaMuitosCAS(int repeticoes) {
  std::string t =
      "FICHA DE DADOS DE SEGURANÇA\n"
      "SECÇÃO 1: Identificação da substância/mistura e da sociedade/empresa\nNome comercial: X\n"
      "SECÇÃO 2: Identificação dos perigos\nH225\n"
      "SECÇÃO 3: Composição/informação sobre os componentes\n";
  const char* cas[] = {"64742-49-0", "7732-18-5", "64-17-5", "67-64-1", "108-88-3"};
  for (int i = 0; i < repeticoes; ++i) {
    t += std::string("Nafta ") + cas[i % 5] + " 10 - 20 % H225 ";
  }
  t += "\nSECÇÃO 4: Primeiros socorros\nAr fresco.\n";
  return t;
}

constexpr int kRepeticoesBase = 2000;

struct Fixtures {
  teste::PastaTemporaria pasta;
  std::filesystem::path curta, longa;
  std::string texto_curto, texto_longo;
  Fixtures() {
    curta = pasta / "curta.pdf";
    longa = pasta / "longa.pdf";
    if (!teste::EscreverPDFTexto(curta, LinhasFicha(1)) ||
        !teste::EscreverPDFTexto(longa, LinhasFicha(10))) {
      std::fprintf(stderr, "não foi possível escrever as fichas\n");
      std::exit(1);
    }
    texto_curto = Juntar(LinhasFicha(1));
    texto_longo = Juntar(LinhasFicha(10));
    muitos_cas = FichaMuitosCAS(kRepeticoesBase);
    muitos_cas_10 = FichaMuitosCAS(10 * kRepeticoesBase);
  }
  std::string muitos_cas, muitos_cas_10;
};

Fixtures& F() {
  static Fixtures f;
  return f;
}

void Pdftotext(benchmark::State& estado, const std::filesystem::path& pdf) {
  for (auto _ : estado) {
    auto r = plataforma::Executar({"pdftotext", "-tsv", "-enc", "UTF-8", pdf.string(), "-"});
    if (!r || r->codigo != 0) {
      estado.SkipWithError("pdftotext falhou");
      return;
    }
    benchmark::DoNotOptimize(r->saida.data());
  }
}

void Extrair(benchmark::State& estado, const std::filesystem::path& pdf) {
  for (auto _ : estado) {
    fds::ResultadoExtracao r = fds::Extrair(pdf);
    if (r.erro || r.extracao.TipoDocumento != fds::TipoDeDocumento::kFDS) {
      estado.SkipWithError("extração falhou");
      return;
    }
    benchmark::DoNotOptimize(r.extracao.Avisos.data());
  }
}

void BM_PdftotextCurta(benchmark::State& e) { Pdftotext(e, F().curta); }
void BM_ExtrairCurta(benchmark::State& e) { Extrair(e, F().curta); }
void BM_PdftotextLonga(benchmark::State& e) { Pdftotext(e, F().longa); }
void BM_ExtrairLonga(benchmark::State& e) { Extrair(e, F().longa); }

void BM_TextoCurto(benchmark::State& estado) {
  for (auto _ : estado) {
    fds::Extracao e = fds::ExtrairDeTexto("curta.pdf", F().texto_curto);
    benchmark::DoNotOptimize(e.Componentes.data());
  }
}

void BM_TextoLongo(benchmark::State& estado) {
  for (auto _ : estado) {
    fds::Extracao e = fds::ExtrairDeTexto("longa.pdf", F().texto_longo);
    benchmark::DoNotOptimize(e.Componentes.data());
  }
}

void ExtrairMuitosCAS(benchmark::State& estado, const std::string& texto) {
  std::size_t pico = 0;
  for (auto _ : estado) {
    g_memoria_pico.store(g_memoria_atual.load());
    const std::size_t antes = g_memoria_atual.load();
    fds::Extracao e = fds::ExtrairDeTexto("hostil.pdf", texto);
    benchmark::DoNotOptimize(e.Componentes.data());
    pico = std::max(pico, g_memoria_pico.load() - antes);
  }
  estado.counters["pico_bytes"] = static_cast<double>(pico);
}

void BM_MuitosCAS(benchmark::State& e) { ExtrairMuitosCAS(e, F().muitos_cas); }
void BM_MuitosCAS10(benchmark::State& e) { ExtrairMuitosCAS(e, F().muitos_cas_10); }

// Intercaladas, para que a carga da máquina pese o mesmo nas duas parcelas de cada razão.
BENCHMARK(BM_PdftotextCurta)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ExtrairCurta)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PdftotextLonga)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ExtrairLonga)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_TextoCurto)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_TextoLongo)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_MuitosCAS)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_MuitosCAS10)->Unit(benchmark::kMillisecond)->MinTime(1.0);

class Registo : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> tempos;
  std::map<std::string, double> picos;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      // Com repetições conta só a mediana.
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") {
        continue;
      }
      std::string nome = r.benchmark_name();
      // O processamento de texto puro (sem processos filhos) mede-se em tempo
      // de CPU, que a carga de outros processos da máquina não inflaciona.
      const std::string chave = nome.substr(0, nome.find('/'));
      const bool puro = chave.starts_with("BM_Texto") || chave.starts_with("BM_MuitosCAS");
      tempos[chave] = puro ? r.GetAdjustedCPUTime() : r.GetAdjustedRealTime();
      if (auto it = r.counters.find("pico_bytes"); it != r.counters.end()) {
        picos[chave] = it->second;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

// Razão com as duas medições intercaladas, corrida a corrida: numa máquina com
// carga variável, as duas parcelas sofrem a mesma carga. Mediana de cada uma.
double RazaoIntercalada(const std::filesystem::path& pdf, int corridas) {
  using Relogio = std::chrono::steady_clock;
  std::vector<double> conversor, extracao;
  for (int i = 0; i < corridas; ++i) {
    auto t0 = Relogio::now();
    auto r = plataforma::Executar({"pdftotext", "-tsv", "-enc", "UTF-8", pdf.string(), "-"});
    auto t1 = Relogio::now();
    fds::ResultadoExtracao e = fds::Extrair(pdf);
    auto t2 = Relogio::now();
    if (!r || r->codigo != 0 || e.erro) {
      return 0;
    }
    conversor.push_back(std::chrono::duration<double>(t1 - t0).count());
    extracao.push_back(std::chrono::duration<double>(t2 - t1).count());
  }
  auto mediana = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  return mediana(extracao) / mediana(conversor);
}

}  // namespace

int main(int argc, char** argv) {
  // As razões aparecem linha a linha mesmo num pipe (make bench | tee).
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  F();
  benchmark::Initialize(&argc, argv);
  Registo registo;
  benchmark::RunSpecifiedBenchmarks(&registo);
  benchmark::Shutdown();

  auto t = [&](const char* nome) { return registo.tempos[nome]; };
  if (t("BM_PdftotextCurta") > 0 && t("BM_ExtrairCurta") > 0) {
    std::printf("razão Extrair / pdftotext (16 secções): %.3f (alvo ≤ 1,10)\n",
                t("BM_ExtrairCurta") / t("BM_PdftotextCurta"));
  }
  if (t("BM_PdftotextLonga") > 0 && t("BM_ExtrairLonga") > 0) {
    std::printf("razão Extrair / pdftotext (texto 10× maior): %.3f (alvo ≤ 1,10)\n",
                t("BM_ExtrairLonga") / t("BM_PdftotextLonga"));
  }
  // O que Extrair acrescenta ao conversor é o processamento do texto: a
  // parcela mais estável da razão, porque não depende do arranque de processos.
  if (t("BM_PdftotextCurta") > 0 && t("BM_TextoCurto") > 0) {
    std::printf("1 + processamento próprio / pdftotext (16 secções): %.4f (alvo ≤ 1,10)\n",
                1 + t("BM_TextoCurto") / 1000 / t("BM_PdftotextCurta"));
  }
  if (t("BM_TextoCurto") > 0 && t("BM_TextoLongo") > 0) {
    std::printf("processamento próprio, texto 10× maior / texto base: %.2f (alvo ≈ 10, linear)\n",
                t("BM_TextoLongo") / t("BM_TextoCurto"));
  }
  if (t("BM_MuitosCAS") > 0 && t("BM_MuitosCAS10") > 0) {
    std::printf("secção 3 com milhares de CAS, texto 10× maior / base: tempo %.2f (alvo ≤ 12)\n",
                t("BM_MuitosCAS10") / t("BM_MuitosCAS"));
  }
  if (registo.picos["BM_MuitosCAS"] > 0) {
    std::printf(
        "secção 3 com milhares de CAS, texto 10× maior / base: memória %.2f (alvo ≤ 12; "
        "pico %.1f MB)\n",
        registo.picos["BM_MuitosCAS10"] / registo.picos["BM_MuitosCAS"],
        registo.picos["BM_MuitosCAS10"] / 1e6);
  }
  std::printf(
      "razão intercalada Extrair / pdftotext (16 secções, mediana de 40): %.3f (alvo ≤ 1,10)\n",
      RazaoIntercalada(F().curta, 40));
  std::printf(
      "razão intercalada Extrair / pdftotext (texto 10× maior, mediana de 40): %.3f (alvo ≤ 1,10)\n",
      RazaoIntercalada(F().longa, 40));
  return 0;
}
