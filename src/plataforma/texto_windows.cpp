#include <windows.h>

#include "plataforma/texto_sistema.h"

namespace kaldro::plataforma {

// Sequências inválidas tornam-se U+FFFD nos dois sentidos (sem MB_ERR_INVALID_CHARS):
// um nome estranho chega estragado mas não desaparece.
std::wstring Largo(std::string_view utf8) {
  if (utf8.empty()) {
    return {};
  }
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

std::string TextoDoCaminho(const std::filesystem::path& p) { return Estreito(p.native()); }

std::string MensagemDoSistema(unsigned long codigo) {
  wchar_t* texto = nullptr;
  DWORD n = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, codigo, 0, reinterpret_cast<wchar_t*>(&texto), 0, nullptr);
  if (n == 0 || texto == nullptr) {
    return "Windows error " + std::to_string(codigo);
  }
  std::string r = SemEspacosNasPontas(Estreito(std::wstring_view(texto, n)));
  ::LocalFree(texto);
  if (!r.empty() && r.back() == '.') {
    r.pop_back();
  }
  return r;
}

}  // namespace kaldro::plataforma
