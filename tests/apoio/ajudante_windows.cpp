// Programa substituto dos testes do Windows: faz de filho, de ferramenta
// externa (pdftotext, pdftoppm, tesseract), de powershell, de rundll32 e de
// serviço. O comportamento vem da variável KALDRO_AJUDANTE_<NOME> (o nome do
// próprio .exe em maiúsculas, p. ex. KALDRO_AJUDANTE_PDFTOPPM), senão de
// KALDRO_AJUDANTE, senão do primeiro argumento:
//   eco          escreve os argumentos recebidos, um por linha, em UTF-8
//   falha        escreve "avaria" nos erros e sai com 3
//   dorme        espera para sempre
//   neto         arranca uma cópia de si que dorme e espera por ela
//   muito        escreve 1 MiB na saída e 1 MiB nos erros, alternando
//   texto:<t>    escreve <t> e sai com 0
//   regista:<f>  acrescenta os argumentos ao ficheiro <f>, uma linha por chamada
//   escuta:<p>   aceita ligações TCP em 127.0.0.1:<p> durante 20 s
//   pasta        escreve a pasta de trabalho
//   var:<nome>   escreve o valor da variável de ambiente <nome>
//   ficheiro:<f> escreve o conteúdo do ficheiro <f>
//   lado:<ext>   escreve o conteúdo de <penúltimo argumento><ext>, se existir
//                (o pdftotext recebe "... ficha.pdf -")
//   paginas:<n>  cria <último argumento>-01.pgm … -<n>.pgm, como o pdftoppm -gray
//   cronometra   corre os argumentos (programa e os seus) e escreve os ms que levou
//   segura:<ms>:<f> abre <f> para leitura sem partilhar o apagamento e
//                espera <ms> ms antes de o fechar (escreve "aberto" ao abrir)
// Os argumentos chegam pela linha de comandos larga, como a um programa real.
//
// Faz de programa alheio ao KALDRO e por isso fala diretamente com o Windows,
// sem `plataforma`: é o outro lado do que a plataforma do Windows faz (a citação
// que o C runtime do filho desfaz, o neto que o job object tem de matar, um
// leitor que abre sem partilhar o apagamento, bytes em bruto nos tubos), e
// testá-la contra si própria não apanharia os seus erros. Por isso vive com a
// divisão por sistema dos testes, em tests/apoio, com o sufixo do sistema.
// O winsock2.h antes do windows.h, que de outro modo traria o winsock.h antigo.
#include <winsock2.h>

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string Utf8(const std::wstring& w) {
  if (w.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), (int)w.size(), nullptr, 0, nullptr, nullptr);
  std::string r(n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), (int)w.size(), r.data(), n, nullptr, nullptr);
  return r;
}

void Escrever(HANDLE h, const std::string& s) {
  DWORD n = 0;
  WriteFile(h, s.data(), (DWORD)s.size(), &n, nullptr);
}

int Neto() {
  wchar_t exe[MAX_PATH];
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  SetEnvironmentVariableW(L"KALDRO_AJUDANTE", L"dorme");
  std::wstring linha = L"\"" + std::wstring(exe) + L"\"";
  STARTUPINFOW si{sizeof si};
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(exe, linha.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
    return 5;
  }
  WaitForSingleObject(pi.hProcess, INFINITE);
  return 0;
}

// Corre `programa` com os seus argumentos, lê as saídas até ao fim (como o
// serviço as lê) e escreve os milissegundos do arranque ao fim: a referência
// nua das medições no Wine, medida dentro do Wine.
int Cronometrar(int argc, wchar_t** argv) {
  std::wstring linha;
  for (int i = 1; i < argc; ++i) {
    linha += (i > 1 ? L" \"" : L"\"") + std::wstring(argv[i]) + L"\"";
  }
  SECURITY_ATTRIBUTES herdavel{sizeof herdavel, nullptr, TRUE};
  HANDLE ler = nullptr, escrever = nullptr;
  if (!CreatePipe(&ler, &escrever, &herdavel, 0)) return 6;
  SetHandleInformation(ler, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW si{sizeof si};
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  si.hStdOutput = escrever;
  si.hStdError = escrever;
  PROCESS_INFORMATION pi{};
  LARGE_INTEGER frequencia, inicio, fim;
  QueryPerformanceFrequency(&frequencia);
  QueryPerformanceCounter(&inicio);
  if (!CreateProcessW(argv[1], linha.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si,
                      &pi)) {
    return 5;
  }
  CloseHandle(escrever);
  char bloco[65536];
  DWORD lidos = 0;
  while (ReadFile(ler, bloco, sizeof bloco, &lidos, nullptr) && lidos > 0) {
  }
  WaitForSingleObject(pi.hProcess, INFINITE);
  QueryPerformanceCounter(&fim);
  DWORD codigo = 0;
  GetExitCodeProcess(pi.hProcess, &codigo);
  Escrever(GetStdHandle(STD_OUTPUT_HANDLE),
           std::to_string((fim.QuadPart - inicio.QuadPart) * 1000.0 / frequencia.QuadPart) + "\n");
  return static_cast<int>(codigo);
}

int Escutar(int porta) {
  WSADATA d;
  WSAStartup(MAKEWORD(2, 2), &d);
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons((u_short)porta);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(s, (sockaddr*)&a, sizeof a) != 0 || listen(s, 8) != 0) return 4;
  Sleep(20000);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(Utf8(argv[i]));
  wchar_t exe[MAX_PATH];
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  std::wstring nome(exe);
  nome = nome.substr(nome.find_last_of(L"\\/") + 1);
  nome = nome.substr(0, nome.find(L'.'));
  CharUpperBuffW(nome.data(), (DWORD)nome.size());
  static wchar_t modo_l[32768];
  DWORD n = GetEnvironmentVariableW((L"KALDRO_AJUDANTE_" + nome).c_str(), modo_l, 32768);
  if (n == 0) n = GetEnvironmentVariableW(L"KALDRO_AJUDANTE", modo_l, 32768);
  std::string modo;
  if (n > 0 && n < 32768) {
    modo = Utf8(modo_l);
  } else if (!args.empty()) {
    modo = args[0];
  }
  HANDLE saida = GetStdHandle(STD_OUTPUT_HANDLE), erros = GetStdHandle(STD_ERROR_HANDLE);
  if (modo == "eco") {
    for (const std::string& a : args) Escrever(saida, a + "\n");
    return 0;
  }
  if (modo == "falha") {
    Escrever(erros, "avaria");
    return 3;
  }
  if (modo == "dorme") {
    Sleep(INFINITE);
  }
  if (modo == "neto") return Neto();
  if (modo == "cronometra" && argc >= 2) return Cronometrar(argc, argv);
  if (modo == "muito") {
    std::string bloco(4096, 'x');
    for (int i = 0; i < 256; ++i) {
      Escrever(saida, bloco);
      Escrever(erros, bloco);
    }
    return 0;
  }
  if (modo.starts_with("texto:")) {
    Escrever(saida, modo.substr(6));
    return 0;
  }
  if (modo.starts_with("lado:") && argc >= 3) {
    std::wstring f = std::wstring(argv[argc - 2]) + (modo_l + 5);
    HANDLE h =
        CreateFileW(f.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    char buf[65536];
    DWORD lidos = 0;
    while (h != INVALID_HANDLE_VALUE && ReadFile(h, buf, sizeof buf, &lidos, nullptr) &&
           lidos > 0) {
      Escrever(saida, std::string(buf, lidos));
    }
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    return 0;
  }
  if (modo.starts_with("ficheiro:")) {
    HANDLE h =
        CreateFileW(modo_l + 9, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    char buf[65536];
    DWORD lidos = 0;
    while (ReadFile(h, buf, sizeof buf, &lidos, nullptr) && lidos > 0)
      Escrever(saida, std::string(buf, lidos));
    CloseHandle(h);
    return 0;
  }
  if (modo.starts_with("paginas:") && !args.empty()) {
    int paginas = std::atoi(modo.c_str() + 8);
    for (int i = 1; i <= paginas; ++i) {
      wchar_t sufixo[16];
      swprintf(sufixo, 16, L"-%02d.pgm", i);
      std::wstring f = std::wstring(argv[argc - 1]) + sufixo;
      HANDLE h = CreateFileW(f.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
      Escrever(h, std::string("P5\n1 1\n255\n\x80", 12));
      CloseHandle(h);
    }
    return 0;
  }
  if (modo.starts_with("segura:")) {
    int ms = std::atoi(modo.c_str() + 7);
    const wchar_t* f = std::wcschr(modo_l + 7, L':') + 1;
    HANDLE h = CreateFileW(f, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return 6;
    Escrever(saida, "aberto\n");
    Sleep(ms);
    CloseHandle(h);
    return 0;
  }
  if (modo.starts_with("regista:")) {
    std::string linha;
    for (const std::string& a : args) linha += a + "|";
    wchar_t pasta[MAX_PATH];
    DWORD k = GetCurrentDirectoryW(MAX_PATH, pasta);
    linha += "@" + Utf8(std::wstring(pasta, k)) + "\n";
    std::wstring f(modo_l + 8);  // o resto de "regista:"
    HANDLE h = CreateFileW(f.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_ALWAYS, 0, nullptr);
    Escrever(h, linha);
    CloseHandle(h);
    return 0;
  }
  if (modo == "pasta") {
    wchar_t p[MAX_PATH];
    DWORD k = GetCurrentDirectoryW(MAX_PATH, p);
    Escrever(saida, Utf8(std::wstring(p, k)));
    return 0;
  }
  if (modo.starts_with("var:")) {
    std::wstring nome(modo_l + 4);
    wchar_t v[4096];
    DWORD k = GetEnvironmentVariableW(nome.c_str(), v, 4096);
    Escrever(saida, Utf8(std::wstring(v, k)));
    return 0;
  }
  if (modo.starts_with("escuta:")) return Escutar(std::atoi(modo.c_str() + 7));
  Escrever(erros, "modo desconhecido: " + modo);
  return 9;
}
