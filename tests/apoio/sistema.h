// O que os testes e as medições pedem ao sistema e que o programa não usa (por
// isso não está em `plataforma`): ficheiros que não são normais, a máscara de
// criação, um limite de tamanho de ficheiro, um processo que já terminou, a
// memória máxima e o tempo de CPU, TCP em bruto, e os programas de referência
// das medições arrancados "nus", sem o plataforma::Executar. Uma implementação
// por sistema (sistema_posix.cpp), como em `plataforma`: fora destes ficheiros,
// nenhum teste nem medição inclui um cabeçalho do sistema. Só os testes e as
// medições do Linux a usam; os do Windows correm no Wine (tests/windows).
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kaldro::teste {

// Cria um FIFO em `caminho`: um ficheiro que não é normal e que prenderia quem
// o abrisse para ler à espera de um escritor. Falso se não foi criado.
bool CriarFifo(const std::filesystem::path& caminho);

// As permissões que a máscara de criação do processo retira (p. ex. 0022).
std::filesystem::perms MascaraDeCriacao();

// Enquanto existir, nenhum ficheiro deste processo cresce além de `bytes`: a
// escrita que o passar falha (como num disco cheio) em vez de matar o processo.
// Lança std::runtime_error se o limite não pôde ser posto.
class LimiteDeTamanho {
 public:
  explicit LimiteDeTamanho(std::uintmax_t bytes);
  ~LimiteDeTamanho();
  LimiteDeTamanho(const LimiteDeTamanho&) = delete;
  LimiteDeTamanho& operator=(const LimiteDeTamanho&) = delete;

 private:
  std::uintmax_t antes_;
  std::uintmax_t antes_maximo_;
};

// Enquanto existir, `pasta` não aceita ficheiros nem pastas novas, nem do
// root (o atributo imutável do Linux): como uma pasta só de leitura de uma
// partilha. Lança std::runtime_error se o sistema de ficheiros não o deixar pôr.
class PastaImutavel {
 public:
  explicit PastaImutavel(const std::filesystem::path& pasta);
  ~PastaImutavel();
  PastaImutavel(const PastaImutavel&) = delete;
  PastaImutavel& operator=(const PastaImutavel&) = delete;

 private:
  std::filesystem::path pasta_;
};

// O número de um processo que existiu e já terminou (e foi recolhido).
std::uint64_t ProcessoTerminado();

// Memória residente máxima deste processo até agora, em KiB.
long MemoriaMaximaKiB();

// Segundos de CPU (utilizador e sistema) dos filhos que este processo já recolheu.
double SegundosCPUFilhos();

// Uma escuta TCP em 127.0.0.1 (porta 0: uma livre, escolhida pelo sistema),
// aberta enquanto o objeto existir. Não aceita ligações: quem liga fica na fila.
class EscutaTcp {
 public:
  explicit EscutaTcp(int porta = 0);
  ~EscutaTcp();
  EscutaTcp(const EscutaTcp&) = delete;
  EscutaTcp& operator=(const EscutaTcp&) = delete;
  // Falso quando a porta não pôde ser tomada (já ocupada, p. ex.).
  bool Aberta() const { return pega_ >= 0; }
  int Porta() const { return porta_; }

 private:
  int pega_ = -1;
  int porta_ = 0;
};

// Uma porta TCP de 127.0.0.1 livre neste momento.
int PortaLivre();

// Uma ligação TCP em bruto a 127.0.0.1, para falar abaixo do HTTP.
class LigacaoTcp {
 public:
  explicit LigacaoTcp(int porta);
  ~LigacaoTcp();
  LigacaoTcp(LigacaoTcp&& outra) noexcept;
  LigacaoTcp& operator=(LigacaoTcp&&) = delete;
  LigacaoTcp(const LigacaoTcp&) = delete;
  LigacaoTcp& operator=(const LigacaoTcp&) = delete;
  bool Ligada() const { return pega_ >= 0; }
  // Envia os bytes todos; falso se a ligação os recusou.
  bool Enviar(std::string_view bytes);
  // Os bytes que chegarem dentro de `espera`: nada se nenhum chegou a tempo,
  // texto vazio se a outra ponta fechou a ligação.
  std::optional<std::string> Receber(std::chrono::milliseconds espera);

 private:
  int pega_ = -1;
};

// A escrita num tubo ou ligação que a outra ponta fechou passa a falhar em vez
// de matar o processo (com a saída num `| head`, p. ex.).
void IgnorarTuboFechado();

// Corre `argv` (procurado no PATH) sem passar pelo plataforma::Executar: um
// posix_spawn, a saída num tubo lido até ao fim (guardada em `saida`, se não for
// nulo), entrada e erros em /dev/null, na pasta `pasta` se não for vazia, e uma
// espera bloqueante pelo fim, sem prazo nem grupo de processos. É o arranque de
// referência das medições: o que o Executar acrescenta conta do lado nosso.
// O código de saída, ou -1 se não arrancou ou acabou por um sinal.
int CorrerNu(const std::vector<std::string>& argv, std::string* saida = nullptr,
             const std::filesystem::path& pasta = {});

// Um programa arrancado nu (como CorrerNu, mas sem esperar por ele; entrada e
// saídas em /dev/null), terminado (SIGTERM) e recolhido quando o objeto acaba.
class ProcessoNu {
 public:
  explicit ProcessoNu(const std::vector<std::string>& argv);
  ~ProcessoNu();
  ProcessoNu(const ProcessoNu&) = delete;
  ProcessoNu& operator=(const ProcessoNu&) = delete;
  // Falso se o programa não arrancou.
  bool Arrancou() const { return id_ > 0; }
  // Segundos de CPU do programa e dos filhos que ele já recolheu (0 se não
  // arrancou ou não se souber).
  double SegundosCPU() const;

 private:
  std::int64_t id_ = 0;
};

}  // namespace kaldro::teste
