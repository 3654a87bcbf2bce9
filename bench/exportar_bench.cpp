// Exportação de um inventário de 2000 produtos em razão de comprimir com o
// zlib, ao mesmo nível, o XML das mesmas folhas, medido na mesma corrida.
// A exportação medida é a do livro: itens e cálculo, as três folhas com o
// logótipo, o pacote xlsx comprimido e gravado por inteiro. Alvo: razão ≤ 1,5.
// Mede-se também o pedido inteiro como a rota o trata, sem o HTTP (descodificar
// 2 MB de JSON e regravá-lo como sessão pesam mais do que o próprio livro), só
// para informação.
// Razões em tempo de CPU: a máquina pode estar ocupada com outras coisas, e o
// trabalho medido corre todo numa só thread.
// Os PDF dos produtos não existem: as cópias falham logo e não entram na conta.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <zlib.h>

#include "apoio/pasta_temporaria.h"
#include "avaliacao/avaliacao_calculada.h"
#include "avaliacao/exportacao.h"
#include "avaliacao/inventario.h"
#include "avaliacao/produto.h"
#include "comum/json.h"
#include "comum/zip.h"
#include "xlsxw/xlsx.h"

namespace {

namespace fs = std::filesystem;
using namespace kaldro;

constexpr int kProdutos = 2000;
// O contacto por omissão do serviço.
constexpr const char* kEmail = "apoio@kaldro.pt";

std::vector<avaliacao::Produto> Inventario() {
  std::vector<avaliacao::Produto> produtos(kProdutos);
  const char* codigos[] = {"H2", "P5c", "E1", "E2", "O1"};
  for (int i = 0; i < kProdutos; ++i) {
    avaliacao::Produto& p = produtos[static_cast<std::size_t>(i)];
    fds::Extracao& e = p.Extracao;
    e.Ficheiro = "Produto_" + std::to_string(i) + "_FDS.pdf";
    e.TipoDocumento = fds::TipoDeDocumento::kFDS;
    e.TipoMotivo = "título de FDS; referência ao REACH; 16 secções regulamentares";
    e.NomeComercial = "Produto " + std::to_string(i) + " & Filhos, Lda.";
    e.CASProduto = "67-64-1";
    e.FrasesH = {"H225", "H319", "H336", "H411"};
    e.ClassesPerigo = {"Flam. Liq. 2", "Eye Irrit. 2", "STOT SE 3", "Aquatic Chronic 2"};
    e.EstadoFisico = "Líquido";
    if (i % 2 == 0) {
      e.PontoEbulicao = 56 + i % 100;
      e.PontoInflamacao = -20 + i % 40;
      e.Densidade = 0.79 + (i % 10) / 100.0;
    }
    e.MencaoSeveso = "Diretiva 2012/18/UE (Seveso III) — anexo I";
    e.Avisos = {"densidade não encontrada na secção 9"};
    const std::string codigo = codigos[i % 5];
    p.Classificacao.Atribuicoes = {{.Codigo = codigo,
                                    .Grupo = codigo.substr(0, 1),
                                    .Descricao = "categoria " + codigo,
                                    .QInf = 50,
                                    .QSup = 200,
                                    .Motivo = "H225 → " + codigo,
                                    .Ativa = true}};
    if (i % 7 == 0) {
      p.Classificacao.Parte2 = {{.Numero = "34",
                                 .Nome = "Produtos petrolíferos",
                                 .QInf = 2500,
                                 .QSup = 25000,
                                 .Motivo = "nome comercial",
                                 .Ativa = true}};
    }
    p.Classificacao.EhSeveso = true;
    p.TipoArmazenagem = "Reservatório atmosférico";
    p.Quantidade = 0.5 + i % 37;
    p.Unidade = i % 3 == 0 ? "m3" : "ton";
    p.Incluir = true;
    p.Notas = "quantidade máxima do último ano";
  }
  return produtos;
}

// Deflate cru (como dentro de um ZIP) ao nível que o escritor de pacotes usa.
std::size_t Deflate(const std::string& dados) {
  z_stream z{};
  deflateInit2(&z, kNivelZipPadrao, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  std::string saida(deflateBound(&z, dados.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados.data()));
  z.avail_in = static_cast<uInt>(dados.size());
  z.next_out = reinterpret_cast<Bytef*>(saida.data());
  z.avail_out = static_cast<uInt>(saida.size());
  deflate(&z, Z_FINISH);
  const std::size_t n = z.total_out;
  deflateEnd(&z);
  return n;
}

// O trabalho do livro na exportação: a avaliação, as três folhas, o pacote gravado.
bool ExportarLivro(const std::vector<avaliacao::Produto>& produtos, const fs::path& livro) {
  const auto calculada = avaliacao::Avaliar(produtos);
  // Como na exportação: as folhas entram no vetor sem cópia.
  std::vector<xlsxw::Folha> folhas;
  folhas.reserve(3);
  folhas.push_back(avaliacao::ComLogoExcel(avaliacao::FolhaInventario(calculada, kEmail)));
  folhas.push_back(
      avaliacao::ComLogoExcel(avaliacao::FolhaResumo(calculada, kEmail, "2025-03-07 14:05", {})));
  folhas.push_back(avaliacao::ComLogoExcel(avaliacao::FolhaDocumentos(produtos)));
  return xlsxw::Escrever(livro, folhas).has_value();
}

// O XML das folhas que a exportação escreve, para a referência.
std::vector<std::string> XMLDasFolhas(const std::vector<avaliacao::Produto>& produtos) {
  const auto calculada = avaliacao::Avaliar(produtos);
  return {
      xlsxw::FolhaXML(avaliacao::ComLogoExcel(avaliacao::FolhaInventario(calculada, kEmail))),
      xlsxw::FolhaXML(avaliacao::ComLogoExcel(
          avaliacao::FolhaResumo(calculada, kEmail, "2025-03-07 14:05", {}))),
      xlsxw::FolhaXML(avaliacao::ComLogoExcel(avaliacao::FolhaDocumentos(produtos))),
  };
}

std::size_t DeflateDasFolhas(const std::vector<std::string>& xml) {
  std::size_t total = 0;
  for (const std::string& parte : xml) {
    total += Deflate(parte);
  }
  return total;
}

void BM_Exportar2000(benchmark::State& estado) {
  teste::PastaTemporaria pasta;
  const auto produtos = Inventario();
  for (auto _ : estado) {
    if (!ExportarLivro(produtos, pasta.caminho() / "Inventario_Seveso.xlsx")) {
      estado.SkipWithError("o livro não foi escrito");
      return;
    }
  }
}

void BM_PedidoExportar2000(benchmark::State& estado) {
  teste::PastaTemporaria pasta;
  const std::string corpo =
      Json(avaliacao::PedidoCalculo{.Pasta = pasta.caminho().string(), .Produtos = Inventario()})
          .dump();
  for (auto _ : estado) {
    // O que a rota faz: descodificar o corpo, exportar e serializar a resposta.
    auto pedido = DescodificarRegisto<avaliacao::PedidoCalculo>(corpo, kLimitesPedido);
    if (!pedido) {
      estado.SkipWithError(pedido.error().mensagem.c_str());
      return;
    }
    const std::string resposta = SerializarResposta(Json(avaliacao::Exportar(*pedido, kEmail)));
    if (resposta.find("\"excel\"") == std::string::npos) {
      estado.SkipWithError(resposta.c_str());
      return;
    }
  }
}

void BM_DeflateDasFolhas(benchmark::State& estado) {
  const auto xml = XMLDasFolhas(Inventario());
  for (auto _ : estado) {
    benchmark::DoNotOptimize(DeflateDasFolhas(xml));
  }
}

BENCHMARK(BM_DeflateDasFolhas)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Exportar2000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PedidoExportar2000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Guarda o tempo de CPU por iteração de cada medição, para a razão final.
class Registo : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> tempos;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      tempos[r.benchmark_name()] = r.GetAdjustedCPUTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Razão com as duas medições intercaladas, corrida a corrida, para que a carga
// variável da máquina pese o mesmo nas duas parcelas. Mediana de cada uma.
double RazaoIntercalada(int corridas) {
  teste::PastaTemporaria pasta;
  const auto produtos = Inventario();
  const auto xml = XMLDasFolhas(produtos);
  std::vector<double> referencia, exportacao;
  for (int i = 0; i < corridas; ++i) {
    const double t0 = CpuMs();
    benchmark::DoNotOptimize(DeflateDasFolhas(xml));
    const double t1 = CpuMs();
    if (!ExportarLivro(produtos, pasta.caminho() / "Inventario_Seveso.xlsx")) {
      return 0;
    }
    const double t2 = CpuMs();
    referencia.push_back(t1 - t0);
    exportacao.push_back(t2 - t1);
  }
  auto mediana = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  return mediana(exportacao) / mediana(referencia);
}

}  // namespace

int main(int argc, char** argv) {
  // As razões aparecem linha a linha mesmo num pipe (make bench | tee).
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  benchmark::Initialize(&argc, argv);
  Registo registo;
  benchmark::RunSpecifiedBenchmarks(&registo);
  benchmark::Shutdown();
  // A razão que conta é a intercalada; as das medições separadas ficam para informação.
  std::printf(
      "razão intercalada exportação do livro / deflate das folhas (mediana de 30): %.2f (alvo ≤ 1,5)\n",
      RazaoIntercalada(30));
  const double deflate = registo.tempos["BM_DeflateDasFolhas/min_time:2.000"];
  const double exportar = registo.tempos["BM_Exportar2000/min_time:2.000"];
  const double pedido = registo.tempos["BM_PedidoExportar2000/min_time:2.000"];
  if (deflate > 0 && exportar > 0) {
    std::printf("razão exportação do livro / deflate das folhas (medições separadas): %.2f\n",
                exportar / deflate);
  }
  if (deflate > 0 && pedido > 0) {
    std::printf("razão pedido inteiro (JSON e sessão incluídos) / deflate das folhas: %.2f\n",
                pedido / deflate);
  }
  return 0;
}
