// Uma pasta aberta onde se cria, escreve e copia sem nunca seguir ligações
// abaixo dela. A pasta de partida é a que o utilizador escolheu (pode ser
// alcançada por ligações); cada subpasta é criada e aberta a partir da pega da
// mãe, um componente de cada vez, e uma ligação (simbólica, junção ou outro
// ponto de reanálise) com esse nome é recusada. Assim uma pasta de saída
// trocada por uma ligação não faz escrever fora da pasta escolhida.
//
// Os ficheiros são escritos num temporário da mesma pasta e depois renomeados
// por cima do nome final: o ficheiro anterior só é substituído por um inteiro,
// e uma falha (disco cheio, processo morto) deixa-o como estava. Os temporários
// chamam-se "." + nome + ".tmp" + processo + "-" + número; os de processos que
// já não existem são apagados (RemoverTemporariosAbandonados).
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "base/caminho.h"
#include "base/erro.h"

namespace kaldro::plataforma {

// Como terminou a criação de um ficheiro novo.
enum class Criacao {
  kCriado,    // o ficheiro existe agora, inteiro
  kJaExiste,  // o nome já estava tomado: nada foi escrito nem substituído
};

// Como terminou uma cópia bem sucedida.
enum class Copia {
  kCopiado,  // o destino tem agora os bytes da origem
  kJaEra,    // o destino já era o próprio ficheiro de origem (ligação física): nada escrito
};

class PastaSegura {
 public:
  // Abre uma pasta existente. Erro se não existir ou não for pasta.
  static std::expected<PastaSegura, Erro> Abrir(const kaldro::Caminho& caminho);

  PastaSegura(PastaSegura&& outra) noexcept;
  PastaSegura& operator=(PastaSegura&& outra) noexcept;
  PastaSegura(const PastaSegura&) = delete;
  PastaSegura& operator=(const PastaSegura&) = delete;
  ~PastaSegura();

  // Cria (0755 antes da máscara) e abre a subpasta `nome`, um só componente.
  // Se já existe como pasta, abre-a. Erro se o nome existe e é uma ligação ou
  // não é pasta, ou se não pôde ser criada.
  std::expected<PastaSegura, Erro> Subpasta(const std::string& nome) const;

  // Abre `caminho` e, dentro dela, cada subpasta de `nomes` pela ordem (criando
  // as que faltam, como Subpasta): o primeiro erro é o de todas.
  static std::expected<PastaSegura, Erro> AbrirSubpastas(const kaldro::Caminho& caminho,
                                                         std::initializer_list<const char*> nomes) {
    auto pasta = Abrir(caminho);
    for (const char* nome : nomes) {
      if (!pasta) {
        break;
      }
      pasta = pasta->Subpasta(nome);
    }
    return pasta;
  }

  // Substitui o ficheiro `nome` por `conteudo`, de uma vez (temporário e rename),
  // com as permissões `modo`. Em falha o ficheiro anterior fica intacto e o
  // temporário é apagado.
  std::expected<void, Erro> EscreverFicheiro(const std::string& nome, std::string_view conteudo,
                                             std::filesystem::perms modo) const;

  // Cria o ficheiro `nome` com `conteudo`, de uma vez (temporário e ligação
  // ao nome final), só se o nome ainda não existir: dois processos que escolham
  // o mesmo nome ao mesmo tempo nunca se sobrepõem, um deles recebe kJaExiste.
  // Um leitor nunca vê o ficheiro a meio. Em falha não fica nada com esse nome.
  std::expected<Criacao, Erro> CriarFicheiroNovo(const std::string& nome, std::string_view conteudo,
                                                 std::filesystem::perms modo) const;

  // Copia o ficheiro regular `origem` para `nome` desta pasta (0666 antes da
  // máscara), por temporário e rename. A origem é aberta sem bloquear: um FIFO
  // ou outro ficheiro que não seja regular é recusado. Se `nome` já é o próprio
  // ficheiro de origem, nada é aberto para escrita. Em falha o destino anterior
  // fica intacto e o temporário é apagado.
  std::expected<Copia, Erro> Copiar(const kaldro::Caminho& origem, const std::string& nome) const;

  // Apaga os temporários desta pasta deixados por escritas de processos que já
  // não existem. Falhas são ignoradas: fica o lixo, nunca um ficheiro bom.
  void RemoverTemporariosAbandonados() const;

  // Os nomes dos ficheiros regulares desta pasta, por nenhuma ordem: sem as
  // subpastas nem as ligações (simbólicas, junções ou outros pontos de
  // reanálise). Erro com a razão do sistema se a pasta não se lê.
  std::expected<std::vector<std::string>, Erro> ListarFicheiros() const;

  // Apaga o ficheiro regular `nome` desta pasta, um só componente. Uma ligação
  // ou uma pasta com esse nome não é apagada (erro), nem o que ela aponta.
  std::expected<void, Erro> RemoverFicheiro(const std::string& nome) const;

  const std::filesystem::path& Caminho() const { return caminho_; }

 private:
  PastaSegura(std::filesystem::path caminho, std::intptr_t pega)
      : caminho_(std::move(caminho)), pega_(pega) {}
  void Fechar();

  std::filesystem::path caminho_;
  std::intptr_t pega_;  // descritor POSIX ou HANDLE do Windows
};

// Nome do temporário de uma nova escrita de `nome` por este processo.
std::string NomeTemporario(std::string_view nome);

// Verdadeiro quando `entrada` é o temporário de uma escrita deixada a meio por
// um processo que já não existe: "." + alvo + ".tmp" + processo + "-" + número.
// Com `alvo` indicado, só os desse ficheiro, e também os da forma antiga
// "." + alvo + ".tmp" + número (de versões que não punham o processo); com
// `alvo` vazio, os de qualquer ficheiro, só na forma com processo.
bool TemporarioAbandonado(std::string_view entrada, std::string_view alvo);

// Apaga de `pasta` os temporários abandonados das escritas de `alvo`.
void RemoverTemporariosAbandonados(const Caminho& pasta, std::string_view alvo);

}  // namespace kaldro::plataforma
