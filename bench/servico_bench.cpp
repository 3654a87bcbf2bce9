// O serviço real (o executável kaldro-web, com todos os seus trabalhadores) por
// HTTP, em razão do pdftotext corrido nu, em pares intercalados na mesma corrida:
//  - /api/analisar de uma FDS de texto de duas páginas ÷ um pdftotext nessa
//    ficha: mediana das razões de cada par; alvo ≤ 1,10;
//  - uma pasta de mais de 100 FDS de texto, três pedidos em voo (como a
//    página) ÷ `xargs -P3 pdftotext` na mesma pasta; alvo ≤ 1,05.
// As fichas são as FDS de exemplo do projeto (geradas na compilação).
#include <httplib.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "apoio/pasta_temporaria.h"
#include "apoio/sistema.h"
#include "comum/json.h"
#include "comum/nomes_ficheiros.h"
#include "medir.h"
#include "plataforma/processo.h"

namespace {

using namespace kaldro;
using namespace kaldro::bench;
namespace fs = std::filesystem;

const fs::path kExemplos = fs::path(KALDRO_BUILD) / "exemplos";

// O executável do serviço; KALDRO_BENCH_SERVICO troca-o por outro (uma versão
// anterior guardada, para medir o antes e o depois com a mesma referência).
fs::path ExecutavelServico() {
  const char* outro = std::getenv("KALDRO_BENCH_SERVICO");
  return outro != nullptr && *outro != '\0' ? fs::path(outro)
                                            : fs::path(KALDRO_BUILD) / "kaldro-web";
}
const std::vector<std::string> kPdftotext = {"pdftotext", "-tsv", "-enc", "UTF-8"};

// O executável do serviço a escutar numa porta livre, terminado no fim.
class Servico {
 public:
  Servico()
      : porta_(teste::PortaLivre()),
        processo_({ExecutavelServico().string(), "-addr", "127.0.0.1:" + std::to_string(porta_),
                   "-nobrowser"}) {
    for (int i = 0; i < 500 && processo_.Arrancou() && !Pronto(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  Servico(const Servico&) = delete;
  Servico& operator=(const Servico&) = delete;

  bool Pronto() const {
    httplib::Client c("127.0.0.1", porta_);
    auto r = c.Get("/api/config");
    return r && r->status == 200;
  }

  // Segundos de CPU do serviço e dos filhos que ele já recolheu.
  double SegundosCPU() const { return processo_.SegundosCPU(); }

  // Cliente com a ligação mantida entre pedidos, como o browser.
  httplib::Client Cliente() const {
    httplib::Client c("127.0.0.1", porta_);
    c.set_keep_alive(true);
    // Como o browser: sem o atraso de Nagle do lado do cliente.
    c.set_tcp_nodelay(true);
    c.set_read_timeout(600, 0);
    return c;
  }

 private:
  int porta_;
  teste::ProcessoNu processo_;
};

// Uma análise; falso se a resposta não for um produto lido sem erro.
bool Analisar(httplib::Client& cliente, const fs::path& pasta, const std::string& ficheiro) {
  const Json corpo = {{"pasta", pasta.string()}, {"ficheiro", ficheiro}};
  auto r = cliente.Post("/api/analisar", corpo.dump(), "application/json");
  return r && r->status == 200 && r->body.find("\"erro\"") == std::string::npos;
}

bool Pdftotext(const fs::path& pdf) {
  std::vector<std::string> argv = kPdftotext;
  argv.push_back(pdf.string());
  argv.push_back("-");
  std::string saida;
  return CorrerNu(argv, &saida) == 0 && !saida.empty();
}

// Razão mediana de `pares` pares intercalados (a ordem alterna de par para
// par, para que nenhuma das parcelas vá sempre primeiro), depois de `aquecer`
// pares não contados. `nosso` e `referencia` devolvem falso numa falha.
template <typename Nosso, typename Referencia>
bool Pares(int aquecer, int pares, Nosso nosso, Referencia referencia, std::vector<double>& n,
           std::vector<double>& r) {
  for (int i = 0; i < aquecer + pares; ++i) {
    double tn = 0, tr = 0;
    for (int lado = 0; lado < 2; ++lado) {
      const bool primeiro_nosso = i % 2 == 0;
      const bool e_nosso = (lado == 0) == primeiro_nosso;
      const auto t0 = Relogio::now();
      if (!(e_nosso ? nosso() : referencia())) {
        return false;
      }
      (e_nosso ? tn : tr) = Segundos(t0);
    }
    if (i >= aquecer) {
      n.push_back(tn);
      r.push_back(tr);
    }
  }
  return true;
}

std::vector<double> Razoes(const std::vector<double>& n, const std::vector<double>& r) {
  std::vector<double> q;
  for (std::size_t i = 0; i < n.size(); ++i) {
    q.push_back(n[i] / r[i]);
  }
  return q;
}

// Inteiro de uma variável de ambiente (para corridas mais curtas ou mais longas).
int Quantos(const char* variavel, int omissao) {
  const char* v = std::getenv(variavel);
  return v != nullptr && std::atoi(v) > 0 ? std::atoi(v) : omissao;
}

// As leituras que o serviço guarda na pasta: sem as apagar antes de cada
// pedido, a segunda análise da mesma ficha já não a leria e a razão mediria a
// memória das leituras, não a leitura.
void EsquecerLeituras(const fs::path& pasta) {
  std::error_code ec;
  fs::remove_all(pasta / kPastaSaida / kPastaLeituras, ec);
}

int UmaFicha(const Servico& servico, const fs::path& pasta, const std::string& nome) {
  const int pares = Quantos("KALDRO_BENCH_PARES", 60);
  httplib::Client cliente = servico.Cliente();
  std::vector<double> n, r;
  auto analisar = [&] {
    EsquecerLeituras(pasta);
    return Analisar(cliente, pasta, nome);
  };
  auto pdftotext = [&] { return Pdftotext(pasta / nome); };
  // O serviço só gasta CPU nos pedidos e este processo só recolhe os pdftotext
  // nus: as duas contas cobrem a corrida inteira, aquecimento incluído.
  const double cpu_servico = servico.SegundosCPU();
  const double cpu_nu = teste::SegundosCPUFilhos();
  if (!Pares(5, pares, analisar, pdftotext, n, r)) {
    std::printf("análise de %s falhou\n", nome.c_str());
    return 1;
  }
  std::printf("/api/analisar de %s (2 páginas): %.1f ms, pdftotext nu %.1f ms (medianas de %d)\n",
              nome.c_str(), Mediana(n) * 1000, Mediana(r) * 1000, pares);
  std::printf(
      "razão /api/analisar / pdftotext: %.3f (alvo ≤ 1,10; mediana das razões de %d pares; "
      "carga %s)\n",
      Mediana(Razoes(n, r)), pares, Carga().c_str());
  // O tempo de CPU não conta as esperas pela vez num processador: numa máquina
  // carregada é a parte da razão que não depende dos outros.
  std::printf(
      "razão em tempo de CPU (serviço e filhos / pdftotext, com os pares de aquecimento): "
      "%.3f\n",
      (servico.SegundosCPU() - cpu_servico) / (teste::SegundosCPUFilhos() - cpu_nu));
  return 0;
}

// O arranque de um programa que não faz nada, por plataforma::Executar ÷ o
// arranque nu: o que o Executar acrescenta a cada ferramenta lançada.
void ArranqueVazio() {
  const int pares = Quantos("KALDRO_BENCH_PARES_ARRANQUE", 300);
  std::vector<double> n, r;
  const plataforma::OpcoesProcesso opcoes{.prazo = std::chrono::seconds(120)};
  Pares(
      10, pares, [&] { return plataforma::Executar({"true"}, opcoes).has_value(); },
      [&] { return CorrerNu({"true"}) == 0; }, n, r);
  std::printf(
      "plataforma::Executar de `true` %.2f ms, arranque nu %.2f ms: razão %.3f (mediana das "
      "razões de %d pares; carga %s)\n",
      Mediana(n) * 1000, Mediana(r) * 1000, Mediana(Razoes(n, r)), pares, Carga().c_str());
}

// As fichas de `pasta` pedidas ao serviço por `em_voo` clientes, cada um com a
// sua ligação, tirando a ficha seguinte da lista comum.
bool PastaPeloServico(const Servico& servico, const fs::path& pasta,
                      const std::vector<std::string>& nomes, int em_voo) {
  EsquecerLeituras(pasta);
  std::atomic<std::size_t> proxima{0};
  std::atomic<bool> falhou{false};
  {
    std::vector<std::jthread> clientes;
    for (int c = 0; c < em_voo; ++c) {
      clientes.emplace_back([&] {
        httplib::Client cliente = servico.Cliente();
        for (std::size_t i; (i = proxima++) < nomes.size();) {
          if (!Analisar(cliente, pasta, nomes[i])) {
            falhou = true;
          }
        }
      });
    }
  }
  return !falhou;
}

int Pasta(const Servico& servico, const fs::path& pasta, const std::vector<std::string>& nomes) {
  const int pares = Quantos("KALDRO_BENCH_PARES_PASTA", 7);
  std::vector<double> n, r;
  const std::string lista = (pasta.parent_path() / "lista").string();
  {
    std::ofstream f(lista, std::ios::binary);
    for (const std::string& nome : nomes) {
      f << nome << '\0';
    }
  }
  std::vector<std::string> xargs = {"sh", "-c",
                                    "xargs -0 -P3 -I{} pdftotext -tsv -enc UTF-8 {} - <" + lista};
  if (!Pares(
          1, pares, [&] { return PastaPeloServico(servico, pasta, nomes, 3); },
          [&] { return CorrerNu(xargs, nullptr, pasta) == 0; }, n, r)) {
    std::printf("análise da pasta falhou\n");
    return 1;
  }
  std::printf(
      "pasta de %zu FDS de texto, três em voo: serviço %.2f s, xargs -P3 pdftotext %.2f s "
      "(medianas de %d)\n",
      nomes.size(), Mediana(n), Mediana(r), pares);
  std::printf(
      "razão pasta pelo serviço / xargs -P3 pdftotext: %.3f (alvo ≤ 1,05; mediana das "
      "razões de %d pares; carga %s)\n",
      Mediana(Razoes(n, r)), pares, Carga().c_str());
  return 0;
}

}  // namespace

int main() {
  SaidaPorLinha();
  // Com a saída num pipe fechado cedo (`| head`), o SIGPIPE mataria este
  // processo sem passar pelo fim do Servico, e o serviço ficaria a correr.
  teste::IgnorarTuboFechado();
  teste::PastaTemporaria raiz;
  const fs::path uma = raiz / "uma";
  const fs::path muitas = raiz / "muitas";
  fs::create_directories(uma);
  fs::create_directories(muitas);
  // As FDS de texto de exemplo (a digitalizada e a fatura ficam de fora),
  // repetidas com nomes diferentes até passar das 100.
  std::vector<fs::path> fichas;
  for (const auto& e : fs::directory_iterator(kExemplos)) {
    const std::string nome = e.path().filename().string();
    if (nome.ends_with("_FDS.pdf")) {
      fichas.push_back(e.path());
    }
  }
  std::sort(fichas.begin(), fichas.end());
  if (fichas.empty()) {
    std::printf("faltam as FDS de exemplo em %s\n", kExemplos.c_str());
    return 1;
  }
  std::vector<std::string> nomes;
  for (int copia = 0; nomes.size() < 120; ++copia) {
    for (const fs::path& f : fichas) {
      nomes.push_back(f.stem().string() + "_" + std::to_string(copia) + ".pdf");
      fs::copy_file(f, muitas / nomes.back());
    }
  }
  const std::string duas = "Acetona_Tecnica_FDS.pdf";
  fs::copy_file(kExemplos / duas, uma / duas);

  Servico servico;
  if (!servico.Pronto()) {
    std::printf("o serviço %s não arrancou\n", ExecutavelServico().c_str());
    return 1;
  }
  ArranqueVazio();
  const int a = UmaFicha(servico, uma, duas);
  const int b = Pasta(servico, muitas, nomes);
  return a != 0 ? a : b;
}
