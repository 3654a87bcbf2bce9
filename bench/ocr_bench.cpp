// OCR de fichas digitalizadas em razão dos programas sozinhos, em pares
// intercalados na mesma corrida (a ordem alterna de par para par):
//  - uma ficha de 15 páginas por Extrair ÷ o encadeamento paralelo nu
//    (pdftoppm -r 300 -gray em PGM, depois um tesseract por página com os
//    mesmos argumentos, tantos de cada vez quantos os núcleos); alvo ≤ 1,10.
//    Também ÷ o encadeamento sequencial em PNG de antes (esperado ≈ 0,4);
//  - três fichas ao mesmo tempo ÷ o mesmo encadeamento nu nas três; alvo
//    ≤ 1,15, sem nenhuma página perdida.
// As fichas digitalizadas fazem-se das FDS de exemplo do projeto, com o
// gerador de cópias digitalizadas dos testes. Os encadeamentos de referência
// correm os programas nus (medir.h), não pelo plataforma::Executar.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "apoio/pasta_temporaria.h"
#include "apoio/pdf.h"
#include "fds/extracao.h"
#include "medir.h"

namespace {

using namespace kaldro;
using namespace kaldro::bench;
namespace fs = std::filesystem;

constexpr int kPaginas = 15;

// Linhas de texto das FDS de exemplo (sem a marcação de título e de secção das
// fontes), por ordem de nome.
std::vector<std::string> LinhasExemplos() {
  std::vector<fs::path> fontes;
  for (const auto& e : fs::directory_iterator(fs::path(KALDRO_FONTE) / "tools/exemplos")) {
    if (e.path().stem().string().ends_with("_FDS")) {
      fontes.push_back(e.path());
    }
  }
  std::sort(fontes.begin(), fontes.end());
  std::vector<std::string> linhas;
  for (const fs::path& fonte : fontes) {
    std::ifstream f(fonte);
    for (std::string linha; std::getline(f, linha);) {
      if (linha.starts_with("@titulo ")) {
        linha.erase(0, 8);
      } else if (linha.starts_with("# ")) {
        linha.erase(0, 2);
      }
      linhas.push_back(linha);
    }
  }
  return linhas;
}

// Uma ficha digitalizada de `paginas` páginas de 60 linhas, a partir da linha
// `inicio` dos exemplos (repetidos quando acabam).
bool FazerDigitalizada(const fs::path& destino, int paginas, std::size_t inicio) {
  static const std::vector<std::string> todas = LinhasExemplos();
  if (todas.empty()) {
    return false;
  }
  std::vector<std::string> linhas;
  for (std::size_t i = inicio; linhas.size() < static_cast<std::size_t>(paginas) * 60; ++i) {
    linhas.push_back(todas[i % todas.size()]);
  }
  const fs::path texto = destino.string() + ".texto.pdf";
  return teste::EscreverPDFTexto(texto, linhas) && teste::DigitalizarPDF(texto, destino, 150);
}

// Os argumentos do tesseract como o Extrair os passa, com a imagem em `imagem`.
std::vector<std::string> Tesseract(const fs::path& imagem) {
  std::vector<std::string> argv = {"tesseract", imagem.string(), "-", "-l",
                                   "por+eng",   "--psm",         "4"};
  const fs::path dados = fs::path(KALDRO_FONTE) / "third_party" / "tessdata";
  if (fs::exists(dados / "por.traineddata")) {
    argv.push_back("--tessdata-dir");
    argv.push_back(dados.string());
  }
  return argv;
}

// pdftoppm para imagens na `pasta` (criada e depois apagada) e um tesseract por
// imagem, `paralelos` de cada vez. Devolve o número de páginas lidas.
int Encadeamento(const fs::path& pdf, const fs::path& pasta, const std::string& formato,
                 unsigned paralelos) {
  fs::create_directories(pasta);
  std::vector<std::string> desenho = {"pdftoppm", "-r", "300", "-gray"};
  if (!formato.empty()) {
    desenho.push_back(formato);
  }
  for (std::string a : {std::string("-f"), std::string("1"), std::string("-l"),
                        std::to_string(kPaginas), pdf.string(), (pasta / "pag").string()}) {
    desenho.push_back(a);
  }
  if (CorrerNu(desenho) != 0) {
    fs::remove_all(pasta);
    return 0;
  }
  std::vector<fs::path> imagens;
  for (const auto& e : fs::directory_iterator(pasta)) {
    imagens.push_back(e.path());
  }
  std::atomic<std::size_t> proxima{0};
  std::atomic<int> lidas{0};
  {
    std::vector<std::jthread> trabalhadores;
    for (unsigned t = 0; t < paralelos; ++t) {
      trabalhadores.emplace_back([&] {
        for (std::size_t i; (i = proxima++) < imagens.size();) {
          std::string texto;
          if (CorrerNu(Tesseract(imagens[i]), &texto) == 0 && !texto.empty()) {
            ++lidas;
          }
        }
      });
    }
  }
  fs::remove_all(pasta);
  return lidas;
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

// As fichas ao mesmo tempo, uma thread cada; `f(i)` trata a ficha i.
template <typename F>
double AoMesmoTempo(std::size_t fichas, F f) {
  const auto t0 = Relogio::now();
  {
    std::vector<std::jthread> threads;
    for (std::size_t i = 0; i < fichas; ++i) {
      threads.emplace_back([&f, i] { f(i); });
    }
  }
  return Segundos(t0);
}

int Quantos(const char* variavel, int omissao) {
  const char* v = std::getenv(variavel);
  return v != nullptr && std::atoi(v) > 0 ? std::atoi(v) : omissao;
}

}  // namespace

int main() {
  SaidaPorLinha();
  // Uma thread por tesseract, como no Extrair: com vários em paralelo em poucos
  // núcleos, as threads OpenMP só competiriam entre si.
  ::setenv("OMP_THREAD_LIMIT", "1", 1);
  const unsigned nucleos = std::max(1u, std::thread::hardware_concurrency());
  const int pares = Quantos("KALDRO_BENCH_PARES_OCR", 2);
  teste::PastaTemporaria pasta;
  const fs::path uma = pasta / "digitalizada.pdf";
  std::vector<fs::path> tres;
  bool feitas = FazerDigitalizada(uma, kPaginas, 0);
  for (std::size_t i = 0; i < 3; ++i) {
    tres.push_back(pasta / ("ficha" + std::to_string(i) + ".pdf"));
    feitas = feitas && FazerDigitalizada(tres.back(), kPaginas / 3, 100 * (i + 1));
  }
  if (!feitas) {
    std::printf("não foi possível fazer as fichas digitalizadas\n");
    return 1;
  }

  // Uma ficha: pares intercalados nua/nossa, e uma vez o encadeamento PNG de antes.
  std::vector<double> nua, nossa;
  int lidas_nua = 0, perdidas = 0;
  double sequencial = 0;
  for (int p = 0; p < pares; ++p) {
    for (int lado = 0; lado < 2; ++lado) {
      const auto t0 = Relogio::now();
      if ((lado == 0) == (p % 2 == 0)) {
        lidas_nua = Encadeamento(uma, pasta / "nua", "", nucleos);
        nua.push_back(Segundos(t0));
      } else {
        fds::ResultadoExtracao r = fds::Extrair(uma, Largas());
        nossa.push_back(Segundos(t0));
        perdidas += Perdidas(r.extracao);
      }
    }
    std::printf("  par %d de %d: Extrair %.1f s, encadeamento nu %.1f s (carga %s)\n", p + 1, pares,
                nossa.back(), nua.back(), Carga().c_str());
    if (p == 0) {
      const auto t0 = Relogio::now();
      Encadeamento(uma, pasta / "png", "-png", 1);
      sequencial = Segundos(t0);
      std::printf("  encadeamento sequencial PNG de antes: %.1f s (carga %s)\n", sequencial,
                  Carga().c_str());
    }
  }
  std::vector<double> razoes;
  for (int p = 0; p < pares; ++p) {
    razoes.push_back(nossa[p] / nua[p]);
  }
  std::printf(
      "razão OCR de %d páginas, Extrair / encadeamento paralelo nu: %.3f (alvo ≤ 1,10; "
      "mediana de %d pares; %d páginas lidas pelo nu, %d perdidas pelo Extrair; carga %s)\n",
      kPaginas, Mediana(razoes), pares, lidas_nua, perdidas, Carga().c_str());
  std::printf(
      "razão OCR de %d páginas, Extrair / encadeamento sequencial PNG de antes: %.3f "
      "(esperado ≈ 0,4; carga %s)\n",
      kPaginas, Mediana(nossa) / sequencial, Carga().c_str());

  // Três fichas ao mesmo tempo, como a página as pede.
  std::vector<double> razoes3;
  int perdidas3 = 0;
  for (int p = 0; p < pares; ++p) {
    double tn = 0, tr = 0;
    for (int lado = 0; lado < 2; ++lado) {
      if ((lado == 0) == (p % 2 == 0)) {
        tr = AoMesmoTempo(tres.size(), [&](std::size_t i) {
          Encadeamento(tres[i], pasta / ("nua" + std::to_string(i)), "", nucleos);
        });
      } else {
        std::vector<fds::ResultadoExtracao> r(tres.size());
        tn = AoMesmoTempo(tres.size(),
                          [&](std::size_t i) { r[i] = fds::Extrair(tres[i], Largas()); });
        for (const auto& x : r) {
          perdidas3 += Perdidas(x.extracao);
        }
      }
    }
    razoes3.push_back(tn / tr);
    std::printf(
        "  par %d de %d: três fichas por Extrair %.1f s, encadeamento nu nas três %.1f s "
        "(carga %s)\n",
        p + 1, pares, tn, tr, Carga().c_str());
  }
  std::printf(
      "razão OCR de três fichas ao mesmo tempo / encadeamento nu nas três: %.3f (alvo "
      "≤ 1,15; mediana de %d pares; carga %s)\n",
      Mediana(razoes3), pares, Carga().c_str());
  std::printf("páginas perdidas (três fichas, todos os pares): %d (alvo 0)\n", perdidas3);
  return 0;
}
