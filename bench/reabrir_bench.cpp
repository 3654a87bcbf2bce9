// Reabrir uma pasta que não mudou contra a sua primeira análise, na mesma
// corrida e pelo mesmo serviço em processo: uma pasta de 100 FDS, 10 delas
// digitalizadas (lidas por OCR com os programas reais). A primeira análise é o
// que a página faz (a listagem e /api/analisar de cada ficha, três em voo); a
// reabertura também (/api/reabrir, e /api/analisar das que ele dá por ler, que
// têm de ser nenhumas). Alvo: reabrir ≤ 0,05 da primeira análise.
#include <httplib.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "apoio/pasta_temporaria.h"
#include "apoio/pdf.h"
#include "comum/json.h"
#include "medir.h"
#include "web/servidor_teste.h"

namespace {

namespace fs = std::filesystem;
using namespace kaldro;

constexpr int kFichas = 100;
constexpr int kDigitalizadas = 10;
constexpr int kEmVoo = 3;

std::vector<std::string> Ficha(int k) {
  const std::string n = std::to_string(k);
  return {"FICHA DE DADOS DE SEGURANÇA",
          "SECÇÃO 1: Identificação da substância/mistura e da sociedade/empresa",
          "Nome comercial: Solvente de Ensaio " + n,
          "Fornecedor: Química Inventada, Lda.",
          "SECÇÃO 2: Identificação dos perigos",
          "H225 Líquido e vapor facilmente inflamáveis.",
          "H319 Provoca irritação ocular grave.",
          "SECÇÃO 3: Composição/informação sobre os componentes",
          "Acetato de etilo   CAS 141-78-6   " + std::to_string(40 + k % 50) + " %   H225",
          "SECÇÃO 9: Propriedades físicas e químicas",
          "Estado físico: Líquido",
          "Ponto de inflamação: -4 °C",
          "Densidade: 0,9 g/cm³"};
}

Json Pedir(httplib::Client& c, const std::string& rota, const Json& corpo) {
  auto r = c.Post(rota, corpo.dump(), "application/json");
  if (!r || r->status != 200) {
    std::fprintf(stderr, "%s falhou: %s\n", rota.c_str(), r ? r->body.c_str() : "sem resposta");
    std::exit(1);
  }
  return Json::parse(r->body);
}

// /api/analisar de cada nome, kEmVoo de cada vez, como a página.
void AnalisarTodas(const web::ServidorTeste& servidor, const std::string& pasta,
                   const std::vector<std::string>& nomes) {
  std::atomic<std::size_t> proximo = 0;
  std::vector<std::thread> fios;
  for (int f = 0; f < kEmVoo; ++f) {
    fios.emplace_back([&] {
      httplib::Client c = servidor.Cliente();
      for (std::size_t i; (i = proximo++) < nomes.size();) {
        Pedir(c, "/api/analisar", {{"pasta", pasta}, {"ficheiro", nomes[i]}});
      }
    });
  }
  for (std::thread& f : fios) {
    f.join();
  }
}

}  // namespace

int main() {
  bench::SaidaPorLinha();
  teste::PastaTemporaria pasta;
  const std::string texto_pasta = pasta.caminho().string();
  for (int k = 0; k < kFichas; ++k) {
    char nome[32];
    std::snprintf(nome, sizeof nome, "ficha_%03d.pdf", k);
    const fs::path destino = pasta / nome;
    if (k < kDigitalizadas) {
      const fs::path origem = pasta / ("origem_" + std::to_string(k) + ".pdf.tmp");
      if (!teste::EscreverPDFTexto(origem, Ficha(k)) || !teste::DigitalizarPDF(origem, destino)) {
        std::fprintf(stderr, "a ficha digitalizada %d não se fez\n", k);
        return 1;
      }
      fs::remove(origem);
    } else if (!teste::EscreverPDFTexto(destino, Ficha(k))) {
      std::fprintf(stderr, "a ficha %d não se fez\n", k);
      return 1;
    }
  }

  web::ServidorTeste servidor;
  httplib::Client c = servidor.Cliente();
  auto inicio = bench::Relogio::now();
  const Json lista = Pedir(c, "/api/listar", {{"pasta", texto_pasta}});
  AnalisarTodas(servidor, texto_pasta, lista["ficheiros"].get<std::vector<std::string>>());
  const double primeira = bench::Segundos(inicio);

  inicio = bench::Relogio::now();
  const Json reaberta = Pedir(c, "/api/reabrir", {{"pasta", texto_pasta}});
  const auto por_ler = reaberta["porLer"].is_null()
                           ? std::vector<std::string>{}
                           : reaberta["porLer"].get<std::vector<std::string>>();
  AnalisarTodas(servidor, texto_pasta, por_ler);
  const double reabrir = bench::Segundos(inicio);

  const std::size_t guardadas = reaberta["produtos"].is_null() ? 0 : reaberta["produtos"].size();
  std::printf(
      "%d fichas (%d digitalizadas): primeira análise %.2f s, reabrir %.3f s "
      "(%zu guardadas, %zu por ler)\n",
      kFichas, kDigitalizadas, primeira, reabrir, guardadas, por_ler.size());
  std::printf("razao_reabrir = %.4f (alvo ≤ 0,05; carga %s)\n", reabrir / primeira,
              bench::Carga().c_str());
  return guardadas == static_cast<std::size_t>(kFichas) && por_ler.empty() ? 0 : 1;
}
