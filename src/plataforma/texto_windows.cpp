/*
 * Converts between the program's UTF-8 and the system's UTF-16, prepares long paths for the wide
 * functions and turns system codes into text. Codes take one route: ErroDeSistema and
 * DescreverCodigoDoSistema both go through MensagemDoSistema, which first looks for an equivalent
 * errno condition and only then asks Windows for its own message. That message comes back as
 * UTF-16 and passes through Estreito.
 */
#include <windows.h>

#include <optional>

#include "plataforma/erros.h"
#include "plataforma/texto_sistema.h"

namespace kaldro::plataforma {

// Sequências inválidas tornam-se U+FFFD nos dois sentidos (sem MB_ERR_INVALID_CHARS):
// um nome estranho chega estragado mas não desaparece.
std::wstring Largo(std::string_view utf8) {
  if (utf8.empty()) {
    return {};
  }
  // The first call only measures and the second fills. As the length is explicit, no final zero is
  // counted: the two bytes of "ã" give n = 1.
  int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  if (n <= 0) {
    return {};
  }
  std::wstring r(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), r.data(), n);
  return r;
}

std::string Estreito(std::wstring_view utf16) {
  if (utf16.empty()) {
    return {};
  }
  // Same two steps as Largo, in the other direction: a single "ã" unit gives n = 2.
  int n = ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), nullptr,
                                0, nullptr, nullptr);
  if (n <= 0) {
    return {};
  }
  std::string r(static_cast<std::size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), r.data(), n,
                        nullptr, nullptr);
  return r;
}

std::wstring CaminhoLongo(const std::filesystem::path& caminho) {
  // CreateDirectoryW recusa a partir de MAX_PATH - 12: tem de caber lá dentro
  // um nome 8.3.
  constexpr std::size_t kLimiteSemPrefixo = MAX_PATH - 12;
  const std::wstring& original = caminho.native();
  // The limit is 260 - 12 = 248 units: a path of 247 goes through untouched, one of 248 is treated
  // as long.
  if (original.size() < kLimiteSemPrefixo) {
    return original;
  }
  std::wstring s = LimparCaminho(caminho).native();
  // With the extended prefix Windows no longer turns "/" into "\", so it has to be done here. The
  // prefix tests below also look only for "\".
  for (wchar_t& c : s) {
    if (c == L'/') {
      c = L'\\';
    }
  }
  // Has to come before the UNC test: these prefixes also start with two backslashes and would
  // otherwise be prefixed again.
  if (s.starts_with(L"\\\\?\\") || s.starts_with(L"\\\\.\\")) {
    return s;
  }
  const bool letra =
      s.size() >= 3 && ((s[0] >= L'A' && s[0] <= L'Z') || (s[0] >= L'a' && s[0] <= L'z'));
  // The backslash is required because "C:name" is relative to the current folder of that drive and
  // cannot take the prefix.
  if (letra && s[1] == L':' && s[2] == L'\\') {
    return L"\\\\?\\" + s;
  }
  if (s.size() >= 3 && s[0] == L'\\' && s[1] == L'\\') {
    // Drops the two leading backslashes, so "\\servidor\x" becomes "\\?\UNC\servidor\x".
    return L"\\\\?\\UNC\\" + s.substr(2);
  }
  // Relativo: só a pasta de trabalho o completa, e o prefixo não o aceita.
  return original;
}

Erro ErroDeSistema(std::string_view operacao, const std::filesystem::path& p,
                   unsigned long codigo) {
  return Erro::Sistema(DescreverOperacao(operacao) + " " + TextoDoCaminho(p) + ": " +
                       MensagemDoSistema(codigo));
}

namespace {

// Os códigos do Windows que têm a mesma condição que um errno.
std::optional<std::errc> CondicaoDoCodigo(unsigned long codigo) {
  // Several codes share one condition, so the finer distinction is lost in the text: a missing
  // network share reads the same as a missing file. A code added here stops using the system's
  // message.
  switch (codigo) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_DRIVE: return std::errc::no_such_file_or_directory;
    case ERROR_DIRECTORY: return std::errc::not_a_directory;
    case ERROR_ACCESS_DENIED: return std::errc::permission_denied;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_BUSY: return std::errc::device_or_resource_busy;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return std::errc::no_space_on_device;
    case ERROR_WRITE_PROTECT: return std::errc::read_only_file_system;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return std::errc::file_exists;
    case ERROR_DIR_NOT_EMPTY: return std::errc::directory_not_empty;
    case ERROR_FILENAME_EXCED_RANGE: return std::errc::filename_too_long;
    case ERROR_NOT_SAME_DEVICE: return std::errc::cross_device_link;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return std::errc::not_enough_memory;
    case ERROR_TOO_MANY_OPEN_FILES: return std::errc::too_many_files_open;
    case WAIT_TIMEOUT: return std::errc::timed_out;
    case WSAEADDRINUSE: return std::errc::address_in_use;
    case WSAEADDRNOTAVAIL: return std::errc::address_not_available;
    case WSAECONNREFUSED: return std::errc::connection_refused;
    case WSAECONNRESET:
    case ERROR_BROKEN_PIPE: return std::errc::connection_reset;
    default: return std::nullopt;
  }
}

}  // namespace

std::string DescreverCodigoDoSistema(int codigo) {
  return MensagemDoSistema(static_cast<unsigned long>(codigo));
}

std::string MensagemDoSistema(unsigned long codigo) {
  // System and Winsock codes share this one lookup, which is why the network functions can pass
  // WSAGetLastError values straight in.
  if (auto condicao = CondicaoDoCodigo(codigo)) {
    return DescreverErro(*condicao);
  }
  wchar_t* texto = nullptr;
  // With ALLOCATE_BUFFER the function allocates the text and stores its address in texto, hence
  // the cast; it must be released with LocalFree. IGNORE_INSERTS leaves marks such as %1 as they
  // are, since no arguments are supplied for them.
  DWORD n = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, codigo, 0, reinterpret_cast<wchar_t*>(&texto), 0, nullptr);
  if (n == 0 || texto == nullptr) {
    return "erro do sistema n.º " + std::to_string(codigo);
  }
  // Copies the text before the buffer is freed. Trimming comes first because system messages
  // usually end in ".\r\n", and the full stop is only the last character once the line break is
  // gone.
  std::string r = SemEspacosNasPontas(Estreito(std::wstring_view(texto, n)));
  ::LocalFree(texto);
  if (!r.empty() && r.back() == '.') {
    r.pop_back();
  }
  return r;
}

}  // namespace kaldro::plataforma
