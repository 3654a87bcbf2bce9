/*
 * Opens a disk file through Win32 and reads it at explicit positions. The handle is kept as an
 * intptr_t and passes to a FicheiroAberto as soon as it is opened, so its destructor closes it on
 * every later path. Ler gives each read its own offset and reports the end of the file as zero
 * bytes, as the POSIX side does.
 */
#include <windows.h>

#include <algorithm>

#include "plataforma/erros.h"
#include "plataforma/ficheiro_aberto.h"
#include "plataforma/texto_sistema.h"

namespace kaldro::plataforma {

namespace {

HANDLE Pega(std::intptr_t p) { return reinterpret_cast<HANDLE>(p); }

}  // namespace

std::expected<FicheiroAberto, Erro> FicheiroAberto::Abrir(const Caminho& caminho) {
  HANDLE h = ::CreateFileW(CaminhoLongo(caminho).c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    return std::unexpected(ErroDeSistema("open", caminho, ::GetLastError()));
  }
  // Takes ownership before the checks, with size 0 for now: either error return below then closes
  // the handle through f.
  FicheiroAberto f(reinterpret_cast<std::intptr_t>(h), 0, caminho);
  // Um dispositivo com nome de ficheiro ("CON.pdf") ou um pipe prenderia a leitura.
  if (::GetFileType(h) != FILE_TYPE_DISK) {
    return std::unexpected(Erro::Sistema(DescreverOperacao("open") + " " + TextoDoCaminho(caminho) +
                                         ": não é um ficheiro normal"));
  }
  LARGE_INTEGER tamanho;
  if (!::GetFileSizeEx(h, &tamanho)) {
    return std::unexpected(ErroDeSistema("stat", caminho, ::GetLastError()));
  }
  f.tamanho_ = static_cast<std::uint64_t>(tamanho.QuadPart);
  return f;
}

FicheiroAberto::FicheiroAberto(FicheiroAberto&& outro) noexcept
    : pega_(outro.pega_), tamanho_(outro.tamanho_), caminho_(std::move(outro.caminho_)) {
  outro.pega_ = reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE);
}

FicheiroAberto::~FicheiroAberto() {
  if (Pega(pega_) != INVALID_HANDLE_VALUE) {
    ::CloseHandle(Pega(pega_));
  }
}

std::expected<std::size_t, Erro> FicheiroAberto::Ler(std::uint64_t posicao, char* destino,
                                                     std::size_t n) const {
  // The 64-bit position is split into two 32-bit halves: 5 GiB (0x140000000) gives Offset
  // 0x40000000 and OffsetHigh 1.
  OVERLAPPED onde{};
  onde.Offset = static_cast<DWORD>(posicao & 0xFFFFFFFFu);
  onde.OffsetHigh = static_cast<DWORD>(posicao >> 32);
  DWORD lidos = 0;
  // ReadFile counts in a 32-bit DWORD, so a larger n is cut to 1 GiB before the cast could
  // truncate it; the caller asks again for the rest.
  const DWORD pedidos = static_cast<DWORD>(std::min<std::size_t>(n, 1u << 30));
  if (!::ReadFile(Pega(pega_), destino, pedidos, &lidos, &onde)) {
    const DWORD e = ::GetLastError();
    // With an explicit offset, reading at or past the end fails with this code instead of
    // succeeding with zero bytes.
    if (e == ERROR_HANDLE_EOF) {
      return 0;
    }
    return std::unexpected(ErroDeSistema("read", caminho_, e));
  }
  return static_cast<std::size_t>(lidos);
}

}  // namespace kaldro::plataforma
