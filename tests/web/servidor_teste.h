// Servidor do serviço montado em processo numa porta livre do loopback, sem
// GoogleTest, para os testes e as medições: ServidorTeste s(definicoes);
// httplib::Client c = s.Cliente(); pára e espera pelo fio ao sair do âmbito.
#pragma once

#include <chrono>
#include <string>
#include <thread>

#include <httplib.h>

#include "web/servidor.h"

namespace kaldro::web {

class ServidorTeste {
 public:
  explicit ServidorTeste(Definicoes definicoes = {}, std::string escuta = "127.0.0.1")
      : escuta_(std::move(escuta)) {
    Configurar(servidor_, definicoes);
    porta_ = servidor_.bind_to_any_port(escuta_);
    fio_ = std::thread([this] { servidor_.listen_after_bind(); });
    while (!servidor_.is_running()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  ~ServidorTeste() {
    servidor_.stop();
    fio_.join();
  }
  ServidorTeste(const ServidorTeste&) = delete;
  ServidorTeste& operator=(const ServidorTeste&) = delete;

  int Porta() const { return porta_; }
  std::string Base() const { return "http://" + escuta_ + ":" + std::to_string(porta_); }
  httplib::Client Cliente() const {
    httplib::Client c(escuta_, porta_);
    c.set_read_timeout(600, 0);
    return c;
  }

 private:
  std::string escuta_;
  Servidor servidor_;
  int porta_ = 0;
  std::thread fio_;
};

}  // namespace kaldro::web
