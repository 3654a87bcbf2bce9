// A fixture ServidorTest dos testes HTTP: um servidor em processo
// (ServidorTeste, de servidor_teste.h) e uma pasta temporária por teste.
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
#include "web/servidor_teste.h"

namespace kaldro::web {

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
