// O serviço HTTP: definições fixadas no arranque, a tabela de rotas (caminhos
// exatos, qualquer método) e a guarda de origem de um serviço local sem
// autenticação. Os testes montam o servidor em processo com Configurar().
#pragma once

#include <string>

#include <httplib.h>

namespace kaldro::web {

inline constexpr const char* kVersao = "1.5.0";
inline constexpr const char* kEnderecoPadrao = "127.0.0.1:9150";

struct Definicoes {
  std::string endereco = kEnderecoPadrao;  // "anfitrião:porta" onde o serviço escuta
  std::string pasta_default;               // anunciada em /api/config
  std::string email_contacto = "apoio@kaldro.pt";
};

// Regista as rotas, a guarda de origem, as respostas 404/500 e o conjunto de
// threads (folgado: três análises, o seletor de pastas e PDFs ao mesmo tempo).
void Configurar(httplib::Server& servidor, const Definicoes& definicoes);

// "http://" + endereço, com a primeira ocorrência de "127.0.0.1" trocada por "localhost".
std::string UrlDaPagina(const std::string& endereco);

// Separa "anfitrião:porta" ("[::1]:80" incluído). Falso se a porta não for um número.
bool SepararEndereco(const std::string& endereco, std::string& anfitriao, int& porta);

}  // namespace kaldro::web
