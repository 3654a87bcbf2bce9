#include "fds/agenda_ocr.h"

#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace kaldro::fds {
namespace {

// Espera (sem prazo de teste) até `n` pedidos estarem na fila da agenda.
void EsperarFila(const AgendaOCR& agenda, int n) {
  while (agenda.AEspera() < n) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

TEST(AgendaOCR, PrimeiraFichaNaoEsperaAtrasDeTodasAsPaginasDeOutra) {
  AgendaOCR agenda(1);
  const auto a = agenda.NovoCliente();
  const auto b = agenda.NovoCliente();
  std::optional<AgendaOCR::Vez> ocupada(agenda.Esperar(a));  // página 1 de A a correr

  std::mutex m;
  std::vector<std::string> ordem;
  std::vector<std::jthread> paginas;
  auto pedir = [&](std::uint64_t cliente, std::string nome) {
    paginas.emplace_back([&, cliente, nome] {
      AgendaOCR::Vez vez = agenda.Esperar(cliente);
      std::lock_guard bloqueio(m);
      ordem.push_back(nome);
    });
  };
  // B põe três páginas na fila antes de a página 2 de A ficar desenhada.
  pedir(b, "B1");
  EsperarFila(agenda, 1);
  pedir(b, "B2");
  EsperarFila(agenda, 2);
  pedir(b, "B3");
  EsperarFila(agenda, 3);
  pedir(a, "A2");
  EsperarFila(agenda, 4);
  ocupada.reset();
  for (auto& t : paginas) {
    t.join();
  }
  EXPECT_EQ(ordem, (std::vector<std::string>{"A2", "B1", "B2", "B3"}));
}

TEST(AgendaOCR, MenosACorrerPassaAFrente) {
  // Com dois lugares e A já com uma página a correr, o lugar livre vai para B
  // mesmo que A tenha pedido antes.
  AgendaOCR agenda(2);
  const auto a = agenda.NovoCliente();
  const auto b = agenda.NovoCliente();
  std::optional<AgendaOCR::Vez> a1(agenda.Esperar(a));
  std::optional<AgendaOCR::Vez> a2(agenda.Esperar(a));
  std::mutex m;
  std::vector<std::string> ordem;
  std::vector<std::jthread> paginas;
  auto pedir = [&](std::uint64_t cliente, std::string nome) {
    paginas.emplace_back([&, cliente, nome] {
      AgendaOCR::Vez vez = agenda.Esperar(cliente);
      std::lock_guard bloqueio(m);
      ordem.push_back(nome);
    });
  };
  pedir(a, "A3");
  EsperarFila(agenda, 1);
  pedir(b, "B1");
  EsperarFila(agenda, 2);
  a1.reset();  // A fica com uma a correr (a2), B com nenhuma: B1 primeiro
  for (auto& t : paginas) {
    t.join();
  }
  EXPECT_EQ(ordem, (std::vector<std::string>{"B1", "A3"}));
}

TEST(AgendaOCR, LimiteMinimoUm) {
  AgendaOCR agenda(0);
  EXPECT_EQ(agenda.Limite(), 1);
  agenda.DefinirLimite(-3);
  EXPECT_EQ(agenda.Limite(), 1);
}

}  // namespace
}  // namespace kaldro::fds
