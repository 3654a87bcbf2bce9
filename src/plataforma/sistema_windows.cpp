#include <windows.h>
// shellapi.h depois de windows.h: precisa dos tipos dele.
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include <ctime>

#include "plataforma/processo.h"
#include "plataforma/sistema.h"
#include "plataforma/texto_sistema.h"

namespace kaldro::plataforma {

namespace fs = std::filesystem;

namespace {

// Um texto entre plicas no PowerShell: a plica dobra-se.
std::string EntrePlicas(const std::string& texto) {
  std::string r = "'";
  for (char c : texto) {
    r += c;
    if (c == '\'') {
      r += '\'';
    }
  }
  return r + "'";
}

}  // namespace

std::optional<fs::path> CaminhoExecutavel() {
  std::wstring buf(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = ::GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) {
      return std::nullopt;
    }
    if (n < buf.size()) {
      buf.resize(n);
      return fs::path(buf);
    }
    buf.resize(buf.size() * 2);
  }
}

std::vector<std::string> ArgumentosDoPrograma(int, char**) {
  // O argv estreito do C runtime passa pela página de código ANSI e perde o que
  // ela não tiver (ã numa página sem ã, nomes em cirílico...).
  int n = 0;
  wchar_t** largos = ::CommandLineToArgvW(::GetCommandLineW(), &n);
  if (largos == nullptr) {
    return {};
  }
  std::vector<std::string> r;
  for (int i = 1; i < n; ++i) {
    r.push_back(Estreito(largos[i]));
  }
  ::LocalFree(largos);
  return r;
}

std::string LerVariavel(const std::string& nome) {
  std::wstring n = Largo(nome);
  DWORD tamanho = ::GetEnvironmentVariableW(n.c_str(), nullptr, 0);
  if (tamanho == 0) {
    return {};
  }
  std::wstring valor(tamanho, L'\0');
  DWORD escritos = ::GetEnvironmentVariableW(n.c_str(), valor.data(), tamanho);
  if (escritos == 0 || escritos >= tamanho) {
    return {};
  }
  valor.resize(escritos);
  return Estreito(valor);
}

void AbrirBrowser(const std::string& url) {
  (void)ArrancarDesligado({"rundll32", "url.dll,FileProtocolHandler", url});
}

std::expected<void, Erro> AbrirNoGestorDeFicheiros(const Caminho& pasta) {
  // "explore" só abre pastas: um ficheiro posto no lugar da pasta não é executado.
  // A shell pode passar o pedido a extensões COM, que querem o COM iniciado.
  HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  HINSTANCE r =
      ::ShellExecuteW(nullptr, L"explore", pasta.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  // Acima de 32 é sucesso; abaixo, a razão fica no último erro, lido antes do fim do COM.
  DWORD erro = reinterpret_cast<INT_PTR>(r) <= 32 ? ::GetLastError() : 0;
  if (SUCCEEDED(com)) {
    ::CoUninitialize();
  }
  if (reinterpret_cast<INT_PTR>(r) <= 32) {
    return std::unexpected(ErroDeSistema("abrir no Explorador", pasta, erro));
  }
  return {};
}

std::expected<std::string, Erro> EscolherPasta(const std::string& titulo) {
  // A saída em UTF-8 sem BOM (senão sairia na página OEM da consola e um "ã"
  // perder-se-ia); a janela dona fica por cima de todas para o diálogo não
  // nascer escondido atrás do browser; só OK escreve, e sem quebra de linha.
  const std::string script =
      "[Console]::OutputEncoding = New-Object System.Text.UTF8Encoding $false; "
      "Add-Type -AssemblyName System.Windows.Forms; "
      "$d = New-Object System.Windows.Forms.FolderBrowserDialog; "
      "$d.Description = " +
      EntrePlicas(titulo) +
      "; "
      "$d.ShowNewFolderButton = $true; "
      "$dono = New-Object System.Windows.Forms.Form -Property @{TopMost = $true}; "
      "if ($d.ShowDialog($dono) -eq [System.Windows.Forms.DialogResult]::OK) "
      "{ [Console]::Write($d.SelectedPath) }";
  auto r = Executar({"powershell", "-NoProfile", "-STA", "-Command", script});
  if (!r) {
    return std::unexpected(r.error());
  }
  if (r->codigo != 0) {
    return std::unexpected(Erro::Sistema("exit status " + std::to_string(r->codigo)));
  }
  std::string saida = std::move(r->saida);
  if (saida.starts_with("\xEF\xBB\xBF")) {
    saida.erase(0, 3);
  }
  return saida;
}

std::string NomeDePrograma(const std::string& nome) { return nome + ".exe"; }

std::vector<fs::path> TesseractInstalado() {
  return {fs::path(L"C:\\Program Files\\Tesseract-OCR\\tesseract.exe"),
          fs::path(L"C:\\Program Files (x86)\\Tesseract-OCR\\tesseract.exe")};
}

std::optional<fs::path> PastaDosDocumentos() {
  wchar_t caminho[MAX_PATH];
  if (::SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, caminho) != S_OK) {
    return std::nullopt;
  }
  return fs::path(caminho);
}

std::uint64_t IdDesteProcesso() { return ::GetCurrentProcessId(); }

bool ProcessoExiste(std::uint64_t processo) {
  if (processo == 0 || processo > 0xFFFFFFFFu) {
    return false;
  }
  HANDLE h = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(processo));
  if (h == nullptr) {
    // Sem acesso: existe, mas é de outro utilizador.
    return ::GetLastError() == ERROR_ACCESS_DENIED;
  }
  DWORD codigo = 0;
  bool vivo = ::GetExitCodeProcess(h, &codigo) && codigo == STILL_ACTIVE;
  ::CloseHandle(h);
  return vivo;
}

std::tm HoraLocal(std::time_t t) {
  std::tm r{};
  ::localtime_s(&r, &t);
  return r;
}

std::tm HoraUTC(std::time_t t) {
  std::tm r{};
  ::gmtime_s(&r, &t);
  return r;
}

}  // namespace kaldro::plataforma
