/*
 * Turns error codes and operation names into the Portuguese words used in messages. The table over
 * std::errc is the common end point: a generic error_code is cast straight to it, while a system
 * one goes first through DescreverCodigoDoSistema, which on POSIX comes back to the same table.
 * DescreverOperacao supplies the other half of a message, the verb before the path. Both lookups
 * have a fallback, so an unlisted value still yields text.
 */
#include "plataforma/erros.h"

#include "plataforma/texto_sistema.h"

namespace kaldro::plataforma {

std::string DescreverErro(std::errc condicao) {
  using enum std::errc;
  // Conditions that call for the same words share a return, such as a missing file and a missing
  // device. Two errc names with the same value on a platform cannot both be labels here, since
  // duplicate cases do not compile.
  switch (condicao) {
    case no_such_file_or_directory:
    case no_such_device:
    case no_such_device_or_address: return "não encontrado";
    case not_a_directory: return "não é uma pasta";
    case is_a_directory: return "é uma pasta";
    case permission_denied:
    case operation_not_permitted: return "sem permissão";
    case no_space_on_device: return "disco cheio";
    case file_too_large: return "ficheiro grande demais para o disco";
    case read_only_file_system: return "disco só de leitura";
    case device_or_resource_busy:
    case text_file_busy: return "em uso por outro programa";
    case file_exists: return "já existe";
    case directory_not_empty: return "a pasta não está vazia";
    case filename_too_long: return "nome ou caminho longo demais";
    case too_many_symbolic_link_levels: return "ligações simbólicas em ciclo ou demais";
    case cross_device_link: return "origem e destino em discos diferentes";
    case io_error: return "erro de leitura ou escrita no disco";
    case too_many_files_open:
    case too_many_files_open_in_system: return "ficheiros abertos demais";
    case not_enough_memory: return "memória insuficiente";
    case invalid_argument: return "argumento inválido";
    case resource_unavailable_try_again:
    case interrupted: return "recurso ocupado, tente de novo";
    case timed_out: return "tempo esgotado";
    case address_in_use: return "endereço já em uso";
    case address_not_available: return "endereço indisponível nesta máquina";
    case connection_refused: return "ligação recusada";
    case broken_pipe:
    case connection_reset: return "ligação interrompida";
    // The number is the errc value itself, so a condition of value 200 without its own case would
    // read "erro do sistema n.º 200".
    default: return "erro do sistema n.º " + std::to_string(static_cast<int>(condicao));
  }
}

std::string DescreverErro(const std::error_code& codigo) {
  if (codigo.category() == std::generic_category()) {
    return DescreverErro(static_cast<std::errc>(codigo.value()));
  }
  // Kept apart from the generic category because on Windows these values are the system's own
  // codes, not errno values, and casting them to errc would pick the wrong words.
  if (codigo.category() == std::system_category()) {
    return DescreverCodigoDoSistema(codigo.value());
  }
  // Uma categoria de outra biblioteca: é ela que sabe dizer o código.
  return codigo.message();
}

std::string DescreverOperacao(std::string_view operacao) {
  struct Palavras {
    std::string_view sistema;
    std::string_view portugues;
  };
  // The keys are the names callers pass when reporting a failure, matched exactly and with case.
  // "rename" reads "substituir" because the atomic write uses it to replace the destination.
  static constexpr Palavras kOperacoes[] = {
      {"open", "abrir"},
      {"stat", "consultar"},
      {"read", "ler"},
      {"write", "escrever"},
      {"close", "fechar"},
      {"rename", "substituir"},
      {"mkdir", "criar a pasta"},
      {"mkdirtemp", "criar a pasta temporária"},
      {"link", "ligar"},
      {"chmod", "mudar as permissões de"},
      {"unlink", "apagar"},
  };
  for (const Palavras& p : kOperacoes) {
    if (p.sistema == operacao) {
      return std::string(p.portugues);
    }
  }
  return std::string(operacao);
}

}  // namespace kaldro::plataforma
