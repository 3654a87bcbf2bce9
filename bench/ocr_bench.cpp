// OCR de fichas digitalizadas em razão dos programas sozinhos, na mesma corrida:
//  - uma ficha de 15 páginas por Extrair ÷ o encadeamento paralelo simples
//    (pdftoppm -r 300 -gray em PGM, depois um tesseract por página, tantos de
//    cada vez quantos os núcleos); alvo ≤ 1,10. Também ÷ o encadeamento
//    sequencial em PNG de antes (esperado ≈ 0,4);
//  - três fichas ao mesmo tempo ÷ o mesmo encadeamento simples nas três;
//    alvo ≤ 1,15, sem nenhuma página perdida.
// As fichas digitalizadas fazem-se das fichas de exemplo do projeto.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "apoio/pasta_temporaria.h"
#include "apoio/pdf_teste.h"
#include "fds/extracao.h"
#include "fds/ocr.h"
#include "plataforma/processo.h"

namespace {

using namespace kaldro;
namespace fs = std::filesystem;
using Relogio = std::chrono::steady_clock;

double Segundos(Relogio::time_point desde) {
  return std::chrono::duration<double>(Relogio::now() - desde).count();
}

// Linhas das fichas de exemplo, repetidas até encher `paginas` páginas de 60 linhas.
std::vector<std::string> LinhasExemplos(int paginas) {
  std::vector<std::string> todas;
  for (const auto& entrada : fs::directory_iterator(fs::path(KALDRO_FONTE) / "tools/exemplos")) {
    std::ifstream f(entrada.path());
    for (std::string linha; std::getline(f, linha);) {
      todas.push_back(linha);
    }
  }
  std::vector<std::string> r;
  for (std::size_t i = 0; r.size() < static_cast<std::size_t>(paginas) * 60; ++i) {
    r.push_back(todas[i % todas.size()]);
  }
  return r;
}

// O encadeamento simples: pdftoppm em PGM, depois os tesseract em paralelo.
// Devolve o número de páginas lidas.
int EncadeamentoParalelo(const fs::path& pdf, const fs::path& pasta, unsigned paralelos) {
  fs::create_directories(pasta);
  auto render = plataforma::Executar({"pdftoppm", "-r", "300", "-gray", "-f", "1", "-l", "15",
                                      pdf.string(), (pasta / "pag").string()});
  if (!render || render->codigo != 0) {
    return 0;
  }
  std::vector<fs::path> imagens;
  for (const auto& e : fs::directory_iterator(pasta)) {
    imagens.push_back(e.path());
  }
  std::atomic<std::size_t> proxima{0};
  std::atomic<int> lidas{0};
  std::vector<std::thread> trabalhadores;
  for (unsigned t = 0; t < paralelos; ++t) {
    trabalhadores.emplace_back([&] {
      for (std::size_t i; (i = proxima++) < imagens.size();) {
        auto r = plataforma::Executar(
            {"tesseract", imagens[i].string(), "-", "-l", "por+eng", "--psm", "4"},
            {.ambiente = {"OMP_THREAD_LIMIT=1"}});
        if (r && r->codigo == 0) {
          ++lidas;
        }
      }
    });
  }
  for (auto& t : trabalhadores) {
    t.join();
  }
  fs::remove_all(pasta);
  return lidas;
}

// O encadeamento de antes: PNG e uma página de cada vez.
void EncadeamentoSequencialPNG(const fs::path& pdf, const fs::path& pasta) {
  fs::create_directories(pasta);
  (void)plataforma::Executar({"pdftoppm", "-r", "300", "-gray", "-png", "-f", "1", "-l", "15",
                              pdf.string(), (pasta / "pag").string()});
  for (const auto& e : fs::directory_iterator(pasta)) {
    (void)plataforma::Executar({"tesseract", e.path().string(), "-", "-l", "por+eng", "--psm", "4"},
                               {.ambiente = {"OMP_THREAD_LIMIT=1"}});
  }
  fs::remove_all(pasta);
}

fds::OpcoesFerramentas Largas() {
  fds::OpcoesFerramentas o;
  o.prazo_ocr = std::chrono::minutes(10);
  o.prazo_conversao = std::chrono::minutes(10);
  return o;
}

// Páginas perdidas de um registo (avisos "Página N não lida por OCR").
int Perdidas(const fds::Extracao& e) {
  return static_cast<int>(std::count_if(e.Avisos.begin(), e.Avisos.end(), [](const std::string& a) {
    return a.find("não lida por OCR") != std::string::npos;
  }));
}

}  // namespace

int main() {
  const unsigned nucleos = std::max(1u, std::thread::hardware_concurrency());
  teste::PastaTemporaria pasta;
  const fs::path texto = pasta / "texto.pdf";
  const fs::path digitalizada = pasta / "digitalizada.pdf";
  if (!teste::EscreverPDFTexto(texto, LinhasExemplos(15)) ||
      !teste::DigitalizarPDF(texto, digitalizada, 150)) {
    std::fprintf(stderr, "não foi possível fazer a ficha digitalizada\n");
    return 1;
  }
  std::vector<fs::path> tres;
  for (int i = 0; i < 3; ++i) {
    tres.push_back(pasta / ("ficha" + std::to_string(i) + ".pdf"));
    fs::copy_file(digitalizada, tres.back());
  }

  // Uma ficha: simples, nossa, sequencial em PNG, intercaladas.
  auto t0 = Relogio::now();
  const int lidas_simples = EncadeamentoParalelo(digitalizada, pasta / "simples", nucleos);
  const double simples = Segundos(t0);
  t0 = Relogio::now();
  fds::ResultadoExtracao nossa = fds::Extrair(digitalizada, Largas());
  const double extrair = Segundos(t0);
  t0 = Relogio::now();
  EncadeamentoSequencialPNG(digitalizada, pasta / "png");
  const double sequencial = Segundos(t0);
  std::printf("OCR de 15 páginas: Extrair %.1f s, simples paralelo %.1f s (%d páginas), "
              "sequencial PNG %.1f s\n",
              extrair, simples, lidas_simples, sequencial);
  std::printf("razão OCR Extrair / encadeamento paralelo simples: %.3f (alvo ≤ 1,10)\n",
              extrair / simples);
  std::printf("razão OCR Extrair / encadeamento sequencial PNG de antes: %.3f (esperado ≈ 0,4)\n",
              extrair / sequencial);
  std::printf("páginas perdidas (uma ficha): %d\n", Perdidas(nossa.extracao));

  // Três fichas ao mesmo tempo, como a página as pede.
  t0 = Relogio::now();
  {
    std::vector<std::jthread> fichas;
    for (int i = 0; i < 3; ++i) {
      fichas.emplace_back([&, i] {
        EncadeamentoParalelo(tres[i], pasta / ("s" + std::to_string(i)), nucleos);
      });
    }
  }
  const double simples3 = Segundos(t0);
  std::vector<fds::ResultadoExtracao> r3(3);
  t0 = Relogio::now();
  {
    std::vector<std::jthread> fichas;
    for (int i = 0; i < 3; ++i) {
      fichas.emplace_back([&, i] { r3[i] = fds::Extrair(tres[i], Largas()); });
    }
  }
  const double extrair3 = Segundos(t0);
  int perdidas = 0;
  for (const auto& r : r3) {
    perdidas += Perdidas(r.extracao);
  }
  std::printf("razão OCR de três fichas ao mesmo tempo / encadeamento simples nas três: %.3f "
              "(alvo ≤ 1,15; %.1f s / %.1f s)\n",
              extrair3 / simples3, extrair3, simples3);
  std::printf("páginas perdidas (três fichas): %d (alvo 0)\n", perdidas);
  return 0;
}
