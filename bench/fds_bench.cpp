// A memória do serviço ao servir um PDF de 1 GiB (um ficheiro esparso, que o
// disco não chega a guardar) por /api/fds, em razão do tamanho do ficheiro:
// o aumento da memória residente máxima do processo (servidor em processo) com
//  - um intervalo de 1 KiB, como o primeiro pedido do visualizador do browser;
//  - quatro intervalos de 1 MiB em paralelo;
//  - o ficheiro inteiro, recebido aos bocados e deitado fora pelo cliente.
// Alvo: cada razão ≤ 0,01 (menos de 10 MiB por GiB servido; o ficheiro lido
// inteiro para a memória dava ≥ 2 por pedido).
#include <httplib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "apoio/pasta_temporaria.h"
#include "apoio/sistema.h"
#include "web/servidor_teste.h"

namespace {

namespace fs = std::filesystem;
using namespace kaldro;

constexpr std::uint64_t kTamanho = std::uint64_t{1} << 30;

// Bytes recebidos de um pedido, sem guardar o corpo.
std::uint64_t Pedir(int porta, const std::string& consulta, const std::string& intervalo) {
  httplib::Client c("127.0.0.1", porta);
  c.set_read_timeout(600, 0);
  httplib::Headers cabecalhos;
  if (!intervalo.empty()) {
    cabecalhos.emplace("Range", intervalo);
  }
  std::uint64_t recebidos = 0;
  auto r = c.Get(consulta, cabecalhos, [&](const char*, std::size_t n) {
    recebidos += n;
    return true;
  });
  if (!r || (r->status != 200 && r->status != 206)) {
    std::fprintf(stderr, "pedido falhou: %s %s\n", consulta.c_str(), intervalo.c_str());
  }
  return recebidos;
}

double Razao(long antes_kib, long depois_kib) {
  return static_cast<double>(depois_kib - antes_kib) * 1024.0 / static_cast<double>(kTamanho);
}

}  // namespace

int main() {
  teste::PastaTemporaria pasta;
  const fs::path pdf = pasta / "digitalizada.pdf";
  {
    std::FILE* f = std::fopen(pdf.c_str(), "wb");
    std::fputs("%PDF-1.4\n", f);
    std::fclose(f);
  }
  fs::resize_file(pdf, kTamanho);

  web::ServidorTeste servidor;
  const int porta = servidor.Porta();
  const std::string consulta =
      "/api/fds?pasta=" + httplib::detail::encode_query_param(pasta.caminho().string()) +
      "&ficheiro=digitalizada.pdf";
  // Um primeiro pedido pequeno põe de pé o que o servidor cria uma só vez.
  Pedir(porta, consulta, "bytes=0-0");

  const long inicio = teste::MemoriaMaximaKiB();
  Pedir(porta, consulta, "bytes=0-1023");
  const long um = teste::MemoriaMaximaKiB();

  std::vector<std::thread> paralelos;
  for (int i = 0; i < 4; ++i) {
    paralelos.emplace_back([&, i] {
      const std::uint64_t de = (kTamanho / 4) * static_cast<std::uint64_t>(i);
      Pedir(porta, consulta,
            "bytes=" + std::to_string(de) + "-" + std::to_string(de + (1u << 20) - 1));
    });
  }
  for (std::thread& t : paralelos) {
    t.join();
  }
  const long quatro = teste::MemoriaMaximaKiB();

  const std::uint64_t inteiro = Pedir(porta, consulta, "");
  const long todo = teste::MemoriaMaximaKiB();

  std::printf("PDF de %.0f MiB; memória máxima antes dos pedidos: %.1f MiB\n",
              static_cast<double>(kTamanho) / (1 << 20), inicio / 1024.0);
  std::printf("razao_memoria_um_intervalo = %.4f (alvo ≤ 0,01)\n", Razao(inicio, um));
  std::printf("razao_memoria_quatro_intervalos = %.4f (alvo ≤ 0,01)\n", Razao(inicio, quatro));
  std::printf("razao_memoria_ficheiro_inteiro = %.4f (alvo ≤ 0,01; %s bytes recebidos)\n",
              Razao(inicio, todo), std::to_string(inteiro).c_str());
  return inteiro == kTamanho ? 0 : 1;
}
