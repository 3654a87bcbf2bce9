// A memória do serviço quando a pasta tem ficheiros JSON de 1 GiB (esparsos:
// o disco não chega a guardá-los) onde o KALDRO espera a sessão, a
// identificação do estabelecimento e um registo do histórico cujo início não
// traz o resumo completo (a lista leria o resto). Cada um tem de ser recusado
// pelo tamanho, sem ser lido: o aumento da memória residente máxima do processo
// (servidor em processo) com os pedidos que os leem, em razão do tamanho de um
// ficheiro. Alvo: razão ≤ 0,01 (lidos inteiros davam mais de 2 por pedido).
#include <httplib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "apoio/pasta_temporaria.h"
#include "apoio/sistema.h"
#include "web/servidor_teste.h"

namespace {

namespace fs = std::filesystem;
using namespace kaldro;

constexpr std::uint64_t kTamanho = std::uint64_t{1} << 30;

void CriarEsparso(const fs::path& p, const std::string& inicio) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << inicio;
  fs::resize_file(p, kTamanho);
}

// O estado da resposta a um GET, ou 0 sem resposta.
int Pedir(int porta, const std::string& caminho) {
  httplib::Client c("127.0.0.1", porta);
  c.set_read_timeout(600, 0);
  auto r = c.Get(caminho);
  return r ? r->status : 0;
}

double Razao(long antes_kib, long depois_kib) {
  return static_cast<double>(depois_kib - antes_kib) * 1024.0 / static_cast<double>(kTamanho);
}

}  // namespace

int main() {
  teste::PastaTemporaria pasta;
  web::ServidorTeste servidor;
  const int porta = servidor.Porta();
  const std::string consulta =
      "?pasta=" + httplib::detail::encode_query_param(pasta.caminho().string());
  // Primeiros pedidos sem ficheiros põem de pé o que o servidor cria uma só vez.
  Pedir(porta, "/api/estabelecimento" + consulta);
  Pedir(porta, "/api/avaliacoes" + consulta);

  CriarEsparso(pasta / "kaldro_sessao.json", "[");
  CriarEsparso(pasta / "kaldro_estabelecimento.json", "{\"nome\": \"");
  const std::string registo = "2000-01-01_000000.json";
  CriarEsparso(pasta / "kaldro_output" / "historico" / registo,
               R"({"formato": 1, "resumo": {"nota": ")" + std::string(20'000, 'x'));

  struct Pedido {
    const char* nome;
    std::string caminho;
    int esperado;
  };
  const Pedido pedidos[] = {
      {"sessao", "/api/modelo" + consulta + "&tipo=pei", 400},
      {"estabelecimento", "/api/estabelecimento" + consulta, 200},
      {"lista_do_historico", "/api/avaliacoes" + consulta, 200},
      {"registo", "/api/avaliacao" + consulta + "&nome=" + registo, 400},
  };
  int falhas = 0;
  const long inicio = teste::MemoriaMaximaKiB();
  std::printf("ficheiros de %.0f MiB; memória máxima antes dos pedidos: %.1f MiB\n",
              static_cast<double>(kTamanho) / (1 << 20), inicio / 1024.0);
  long antes = inicio;
  for (const Pedido& p : pedidos) {
    const int estado = Pedir(porta, p.caminho);
    const long depois = teste::MemoriaMaximaKiB();
    std::printf("razao_memoria_%s = %.4f (alvo ≤ 0,01; HTTP %d)\n", p.nome, Razao(antes, depois),
                estado);
    falhas += estado != p.esperado;
    antes = depois;
  }
  std::printf("razao_memoria_todos = %.4f (alvo ≤ 0,01)\n", Razao(inicio, antes));
  return falhas == 0 ? 0 : 1;
}
