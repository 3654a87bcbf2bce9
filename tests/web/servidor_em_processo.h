// Servidor do serviço montado em processo numa porta livre do loopback, para
// testes HTTP: ServidorTeste s(definicoes); httplib::Client c = s.Cliente();
// e a fixture ServidorTest, com um servidor e uma pasta temporária por teste.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include <httplib.h>

#include "apoio/pasta_temporaria.h"
#include "comum/json.h"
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

// Um servidor com a pasta por omissão "/pasta/padrao" e uma pasta temporária
// (raiz_) por teste.
class ServidorTest : public testing::Test {
 protected:
  // Um ficheiro com `conteudo` (por omissão o início de um PDF), com as pastas do caminho.
  static void Criar(const std::filesystem::path& p, const std::string& conteudo = "%PDF-1.4\n") {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << conteudo;
  }
  static Json Corpo(const httplib::Result& r) { return Json::parse(r->body); }

  teste::PastaTemporaria pasta_;
  std::filesystem::path raiz_ = pasta_.caminho();
  ServidorTeste servidor_{Definicoes{kEnderecoPadrao, "/pasta/padrao", "apoio@kaldro.pt"}};
};

}  // namespace kaldro::web
