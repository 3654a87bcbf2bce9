// Agenda dos reconhecimentos de OCR do processo inteiro: o serviço analisa
// várias fichas ao mesmo tempo, e cada uma reconhece várias páginas em
// paralelo; sem um limite comum, três fichas digitalizadas lançariam dezenas de
// tesseract em dois núcleos e todas as páginas passariam o prazo.
//
// A agenda só decide quem corre: não arranca processos nem mede prazos (o prazo
// de cada página conta a partir do momento em que a vez lhe é dada).
//
// Justiça: quando há lugar, a vez vai para o pedido (cliente) com menos
// reconhecimentos a correr; em empate, para o cliente mais antigo; dentro do
// cliente, pela ordem de chegada. As páginas da primeira ficha não esperam
// atrás de todas as páginas de uma ficha pedida depois.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>

namespace kaldro::fds {

class AgendaOCR {
 public:
  // Limite de reconhecimentos em simultâneo (pelo menos 1).
  explicit AgendaOCR(int limite);

  // A agenda do processo, com o limite igual ao número de núcleos.
  static AgendaOCR& Global();

  // Identificador de um pedido novo (uma chamada de OCR de uma ficha).
  std::uint64_t NovoCliente();

  // Lugar obtido por Esperar; liberta-o ao sair de âmbito.
  class Vez {
   public:
    Vez(AgendaOCR* agenda, std::uint64_t cliente) : agenda_(agenda), cliente_(cliente) {}
    Vez(Vez&& outra) noexcept : agenda_(outra.agenda_), cliente_(outra.cliente_) {
      outra.agenda_ = nullptr;
    }
    Vez(const Vez&) = delete;
    Vez& operator=(const Vez&) = delete;
    Vez& operator=(Vez&&) = delete;
    ~Vez();

   private:
    AgendaOCR* agenda_;
    std::uint64_t cliente_;
  };

  // Bloqueia até haver lugar e ser a vez deste cliente.
  Vez Esperar(std::uint64_t cliente);

  // Muda o limite (os testes reduzem-no); vale para as próximas vezes dadas.
  void DefinirLimite(int limite);
  int Limite() const;
  // Pedidos à espera de vez (para os testes saberem que já estão na fila).
  int AEspera() const;

 private:
  struct Espera {
    std::uint64_t cliente;
    std::uint64_t ordem;
  };
  // Verdadeiro quando `ordem` é a espera a quem cabe o próximo lugar livre.
  bool EhAVez(std::uint64_t ordem) const;
  void Libertar(std::uint64_t cliente);

  mutable std::mutex mutex_;
  std::condition_variable mudou_;
  int limite_;
  int a_correr_ = 0;
  std::uint64_t proximo_cliente_ = 1;
  std::uint64_t proxima_ordem_ = 1;
  std::map<std::uint64_t, int> correr_por_cliente_;
  std::map<std::uint64_t, Espera> esperas_;  // por ordem de chegada
};

}  // namespace kaldro::fds
