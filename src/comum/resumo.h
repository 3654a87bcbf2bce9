// Resumo SHA-256 de uma sequência de bytes: o que identifica o conteúdo de um
// ficheiro (uma ficha reescrita com os mesmos bytes tem o mesmo resumo, uma
// ficha mudada num só byte tem outro), para saber se o que se guardou de uma
// leitura ainda é dessa ficha. Só o cálculo, sobre bytes já lidos; ler o
// ficheiro aos bocados é de quem o abre. Sem chave nem segredo: não serve para
// autenticar, só para reconhecer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kaldro {

class ResumoSHA256 {
 public:
  // Como se calculam os blocos: pelas instruções SHA do processador, quando as
  // tem (x86-64 desde 2017–2019), ou só pelo C++. Dão o mesmo resumo; a
  // escolha só existe para que os testes passem pelos dois caminhos.
  enum class Calculo { kMaisRapido, kPortavel };

  explicit ResumoSHA256(Calculo calculo = Calculo::kMaisRapido);

  // Junta os bytes aos anteriores; pode ser chamado as vezes que for preciso.
  void Acrescentar(std::string_view bytes);

  // Os 64 algarismos hexadecimais (minúsculas) do resumo de tudo o que se
  // acrescentou. REQUER: chamado uma só vez; depois disso o objeto não serve.
  std::string Terminar();

 private:
  // Os `n` blocos de 64 bytes a partir de `blocos`, pela ordem.
  void Blocos(const unsigned char* blocos, std::size_t n);

  std::array<std::uint32_t, 8> estado_;
  bool instrucoes_sha_;
  std::array<unsigned char, 64> pendentes_;
  std::size_t n_pendentes_ = 0;
  std::uint64_t total_bytes_ = 0;
};

// O resumo de um texto inteiro já em memória.
std::string ResumirSHA256(std::string_view bytes);

}  // namespace kaldro
