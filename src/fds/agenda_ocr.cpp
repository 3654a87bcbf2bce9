/*
 * Hands out a bounded number of concurrent places among competing clients. A caller takes a number
 * from NovoCliente, blocks in Esperar until EhAVez picks its entry, and holds the returned Vez
 * while working; destroying it calls Libertar. One mutex guards the counters and both maps, and
 * mudou_ wakes the waiters to re-evaluate.
 */
#include "fds/agenda_ocr.h"

#include <algorithm>
#include <thread>

namespace kaldro::fds {

AgendaOCR::AgendaOCR(int limite) : limite_(std::max(1, limite)) {}

AgendaOCR& AgendaOCR::Global() {
  // hardware_concurrency may return 0 when unknown; the constructor raises that to 1.
  static AgendaOCR agenda(static_cast<int>(std::thread::hardware_concurrency()));
  return agenda;
}

std::uint64_t AgendaOCR::NovoCliente() {
  std::lock_guard bloqueio(mutex_);
  return proximo_cliente_++;
}

AgendaOCR::Vez::~Vez() {
  // A moved-from Vez holds null, so each place is released once.
  if (agenda_ != nullptr) {
    agenda_->Libertar(cliente_);
  }
}

// Call with mutex_ held.
bool AgendaOCR::EhAVez(std::uint64_t ordem) const {
  // ">=" because DefinirLimite can lower the limit below a_correr_.
  if (a_correr_ >= limite_) {
    return false;
  }
  const Espera* melhor = nullptr;
  int melhor_correr = 0;
  // With limit 3, client 1 running two and client 2 none, client 2's earliest wait wins.
  for (const auto& [o, espera] : esperas_) {
    auto it = correr_por_cliente_.find(espera.cliente);
    const int correr = it == correr_por_cliente_.end() ? 0 : it->second;
    // Menos a correr ganha; em empate o cliente mais antigo; depois a chegada
    // (o mapa percorre-se por ordem de chegada, por isso só um estrito "<" troca).
    if (melhor == nullptr || correr < melhor_correr ||
        (correr == melhor_correr && espera.cliente < melhor->cliente)) {
      melhor = &espera;
      melhor_correr = correr;
    }
  }
  return melhor != nullptr && melhor->ordem == ordem;
}

AgendaOCR::Vez AgendaOCR::Esperar(std::uint64_t cliente) {
  std::unique_lock bloqueio(mutex_);
  const std::uint64_t ordem = proxima_ordem_++;
  esperas_.emplace(ordem, Espera{cliente, ordem});
  mudou_.wait(bloqueio, [&] { return EhAVez(ordem); });
  esperas_.erase(ordem);
  ++a_correr_;
  ++correr_por_cliente_[cliente];
  // Pode haver outro lugar livre para a espera seguinte.
  mudou_.notify_all();
  return Vez(this, cliente);
}

void AgendaOCR::Libertar(std::uint64_t cliente) {
  {
    std::lock_guard bloqueio(mutex_);
    --a_correr_;
    // Dropping zero counts keeps finished clients from accumulating; EhAVez reads absence as 0.
    if (--correr_por_cliente_[cliente] == 0) {
      correr_por_cliente_.erase(cliente);
    }
  }
  // Wakes all, since only one particular waiter may proceed.
  mudou_.notify_all();
}

void AgendaOCR::DefinirLimite(int limite) {
  {
    std::lock_guard bloqueio(mutex_);
    limite_ = std::max(1, limite);
  }
  mudou_.notify_all();
}

int AgendaOCR::Limite() const {
  std::lock_guard bloqueio(mutex_);
  return limite_;
}

int AgendaOCR::AEspera() const {
  std::lock_guard bloqueio(mutex_);
  return static_cast<int>(esperas_.size());
}

}  // namespace kaldro::fds
