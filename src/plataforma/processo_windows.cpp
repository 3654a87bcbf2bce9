#include "plataforma/processo_windows.h"

#include <windows.h>
// tlhelp32.h depois de windows.h: precisa dos tipos dele.
#include <tlhelp32.h>

#include <algorithm>
#include <atomic>
#include <cwchar>
#include <memory>
#include <utility>

#include "plataforma/processo.h"
#include "plataforma/sistema.h"
#include "plataforma/texto_sistema.h"

namespace kaldro::plataforma {

namespace fs = std::filesystem;
using Relogio = std::chrono::steady_clock;

namespace {

// Fecha o HANDLE ao sair do âmbito.
struct Pega {
  HANDLE h = nullptr;
  Pega() = default;
  explicit Pega(HANDLE x) : h(x == INVALID_HANDLE_VALUE ? nullptr : x) {}
  Pega(const Pega&) = delete;
  Pega& operator=(const Pega&) = delete;
  Pega(Pega&& o) noexcept : h(std::exchange(o.h, nullptr)) {}
  ~Pega() { Fechar(); }
  void Fechar() {
    if (h != nullptr) {
      ::CloseHandle(h);
      h = nullptr;
    }
  }
};

Erro ErroDoSistema(const std::string& operacao, DWORD codigo) {
  return Erro::Sistema(operacao + ": " + MensagemDoSistema(codigo));
}

bool EhFicheiro(const fs::path& p) {
  DWORD atributos = ::GetFileAttributesW(p.c_str());
  return atributos != INVALID_FILE_ATTRIBUTES && (atributos & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Extensões de PATHEXT (".COM;.EXE;..." por omissão), em minúsculas.
std::vector<std::wstring> ExtensoesExecutaveis() {
  std::wstring valor = Largo(LerVariavel("PATHEXT"));
  if (valor.empty()) {
    valor = L".com;.exe;.bat;.cmd";
  }
  std::vector<std::wstring> r;
  std::size_t inicio = 0;
  while (inicio <= valor.size()) {
    std::size_t fim = valor.find(L';', inicio);
    std::wstring e =
        valor.substr(inicio, fim == std::wstring::npos ? std::wstring::npos : fim - inicio);
    if (!e.empty()) {
      if (e[0] != L'.') {
        e.insert(0, 1, L'.');
      }
      ::CharLowerBuffW(e.data(), static_cast<DWORD>(e.size()));
      r.push_back(e);
    }
    if (fim == std::wstring::npos) {
      break;
    }
    inicio = fim + 1;
  }
  return r;
}

// O caminho ou, sem extensão executável, o primeiro `caminho + extensão` que exista.
std::optional<fs::path> ComExtensao(const fs::path& caminho,
                                    const std::vector<std::wstring>& extensoes) {
  std::wstring ext = caminho.extension().native();
  ::CharLowerBuffW(ext.data(), static_cast<DWORD>(ext.size()));
  for (const std::wstring& e : extensoes) {
    if (ext == e) {
      return EhFicheiro(caminho) ? std::optional(caminho) : std::nullopt;
    }
  }
  for (const std::wstring& e : extensoes) {
    fs::path c = caminho.native() + e;
    if (EhFicheiro(c)) {
      return c;
    }
  }
  return std::nullopt;
}

// argv[0] como o procuraria a linha de comandos: com separador, tal como está
// (mais a extensão que falte); sem separador, no PATH.
std::expected<fs::path, Erro> Resolver(const std::string& nome) {
  fs::path p = fs::path(Largo(nome));
  if (nome.find_first_of("/\\:") != std::string::npos) {
    if (auto c = ComExtensao(p, ExtensoesExecutaveis())) {
      return *c;
    }
    return p;  // CreateProcessW dá a razão do sistema
  }
  if (auto c = ProcurarNoPath(nome)) {
    return *c;
  }
  return std::unexpected(
      Erro::Sistema("exec: \"" + nome + "\": executable file not found in %PATH%"));
}

// Tubo com a ponta do filho herdável e a do pai não. A do pai lê-se sem
// bloquear (um tubo com nome, único neste processo): as duas saídas e o fim do
// filho esperam-se no mesmo fio, sem um fio leitor por tubo — no Wine, criar e
// juntar dois fios por arranque custava perto de um décimo de cada ficha.
struct Tubo {
  Pega le, escreve;
};

// O que o filho escreve sem esperar por nós (a leitura pausa entre pedidos,
// ver Leitura): a saída inteira de uma ficha de texto.
constexpr DWORD kBufferDoTubo = 1 << 20;

std::expected<void, Erro> CriarTubo(Tubo& t) {
  static std::atomic<unsigned long> contador{0};
  const std::wstring nome = L"\\\\.\\pipe\\kaldro-" + std::to_wstring(::GetCurrentProcessId()) +
                            L"-" + std::to_wstring(++contador) + L"-" +
                            std::to_wstring(::GetTickCount64());
  // Uma só instância, criada por nós (um nome já tomado por outro falha aqui)
  // e só local: quem se ligasse antes de nós faria falhar a abertura da ponta
  // do filho abaixo, e nunca leria a saída dele.
  HANDLE le = ::CreateNamedPipeW(
      nome.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
      PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 0,
      kBufferDoTubo, 0, nullptr);
  if (le == INVALID_HANDLE_VALUE) {
    return std::unexpected(ErroDoSistema("pipe", ::GetLastError()));
  }
  t.le.h = le;
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  HANDLE escreve = ::CreateFileW(nome.c_str(), GENERIC_WRITE, 0, &sa, OPEN_EXISTING, 0, nullptr);
  if (escreve == INVALID_HANDLE_VALUE) {
    return std::unexpected(ErroDoSistema("pipe", ::GetLastError()));
  }
  t.escreve.h = escreve;
  return {};
}

std::expected<Pega, Erro> AbrirNul(DWORD acesso) {
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  HANDLE h = ::CreateFileW(L"NUL", acesso, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, OPEN_EXISTING,
                           0, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    return std::unexpected(ErroDoSistema("open NUL", ::GetLastError()));
  }
  return Pega(h);
}

// Bloco de ambiente herdado com as variáveis pedidas por cima; os nomes
// comparam-se sem distinguir maiúsculas, como o Windows os trata.
std::wstring BlocoDeAmbiente(const std::vector<std::string>& extra) {
  std::vector<std::wstring> novas;
  for (const std::string& x : extra) {
    novas.push_back(Largo(x));
  }
  auto nome_de = [](std::wstring_view v) {
    // Variáveis escondidas como "=C:=C:\\x" têm o nome a começar em '='.
    std::size_t igual = v.find(L'=', 1);
    std::wstring n(v.substr(0, igual));
    ::CharUpperBuffW(n.data(), static_cast<DWORD>(n.size()));
    return n;
  };
  std::wstring bloco;
  wchar_t* herdado = ::GetEnvironmentStringsW();
  if (herdado != nullptr) {
    for (const wchar_t* v = herdado; *v != L'\0'; v += std::wcslen(v) + 1) {
      std::wstring nome = nome_de(v);
      bool substituida = false;
      for (const std::wstring& n : novas) {
        substituida = substituida || nome_de(n) == nome;
      }
      if (!substituida) {
        bloco.append(v);
        bloco.push_back(L'\0');
      }
    }
    ::FreeEnvironmentStringsW(herdado);
  }
  for (const std::wstring& n : novas) {
    bloco.append(n);
    bloco.push_back(L'\0');
  }
  bloco.push_back(L'\0');
  return bloco;
}

// Lista de atributos que limita a herança às pegas dadas: sem ela, um filho
// arrancado por outro pedido ao mesmo tempo herdaria os nossos tubos e a
// leitura só acabaria quando ele terminasse.
class ListaDeHeranca {
 public:
  // Uma pega repetida (saída e erros no mesmo sítio) seria recusada pelo sistema.
  explicit ListaDeHeranca(std::vector<HANDLE> pegas) {
    for (HANDLE h : pegas) {
      if (std::find(pegas_.begin(), pegas_.end(), h) == pegas_.end()) {
        pegas_.push_back(h);
      }
    }
  }
  ~ListaDeHeranca() {
    if (lista_ != nullptr) {
      ::DeleteProcThreadAttributeList(lista_);
    }
  }
  std::expected<LPPROC_THREAD_ATTRIBUTE_LIST, Erro> Preparar() {
    SIZE_T tamanho = 0;
    ::InitializeProcThreadAttributeList(nullptr, 1, 0, &tamanho);
    memoria_.resize(tamanho);
    auto* lista = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(memoria_.data());
    if (!::InitializeProcThreadAttributeList(lista, 1, 0, &tamanho)) {
      return std::unexpected(ErroDoSistema("InitializeProcThreadAttributeList", ::GetLastError()));
    }
    lista_ = lista;
    if (!::UpdateProcThreadAttribute(lista, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, pegas_.data(),
                                     pegas_.size() * sizeof(HANDLE), nullptr, nullptr)) {
      return std::unexpected(ErroDoSistema("UpdateProcThreadAttribute", ::GetLastError()));
    }
    return lista;
  }

 private:
  std::vector<HANDLE> pegas_;
  std::vector<char> memoria_;
  LPPROC_THREAD_ATTRIBUTE_LIST lista_ = nullptr;
};

struct Arranque {
  const std::vector<std::string>& argv;
  const fs::path& pasta_trabalho;
  HANDLE entrada, saida, erros;
  DWORD bandeiras;
  const std::wstring* ambiente;  // nulo: herdado tal como está
};

std::expected<PROCESS_INFORMATION, Erro> Criar(const Arranque& a) {
  auto programa = Resolver(a.argv[0]);
  if (!programa) {
    return std::unexpected(programa.error());
  }
  ListaDeHeranca heranca({a.entrada, a.saida, a.erros});
  auto lista = heranca.Preparar();
  if (!lista) {
    return std::unexpected(lista.error());
  }
  STARTUPINFOEXW si{};
  si.StartupInfo.cb = sizeof si;
  si.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  si.StartupInfo.hStdInput = a.entrada;
  si.StartupInfo.hStdOutput = a.saida;
  si.StartupInfo.hStdError = a.erros;
  si.lpAttributeList = *lista;
  std::wstring linha = LinhaDeComando(a.argv);
  PROCESS_INFORMATION pi{};
  BOOL ok = ::CreateProcessW(
      programa->c_str(), linha.data(), nullptr, nullptr, TRUE,
      a.bandeiras | EXTENDED_STARTUPINFO_PRESENT | CREATE_UNICODE_ENVIRONMENT,
      a.ambiente ? const_cast<wchar_t*>(a.ambiente->c_str()) : nullptr,
      a.pasta_trabalho.empty() ? nullptr : a.pasta_trabalho.c_str(), &si.StartupInfo, &pi);
  if (!ok) {
    return std::unexpected(
        ErroDoSistema("fork/exec " + TextoDoCaminho(*programa), ::GetLastError()));
  }
  return pi;
}

// Tarefa própria que mata a árvore inteira: ao exceder o prazo e também se
// este processo morrer (a pega fecha-se e o sistema termina os que restam).
std::expected<Pega, Erro> CriarTarefa() {
  Pega tarefa(::CreateJobObjectW(nullptr, nullptr));
  if (tarefa.h == nullptr) {
    return std::unexpected(ErroDoSistema("CreateJobObject", ::GetLastError()));
  }
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limites{};
  limites.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (!::SetInformationJobObject(tarefa.h, JobObjectExtendedLimitInformation, &limites,
                                 sizeof limites)) {
    return std::unexpected(ErroDoSistema("SetInformationJobObject", ::GetLastError()));
  }
  return tarefa;
}

// As pegas que o filho recebe como entrada, saída e erros.
struct Pontas {
  HANDLE entrada, saida, erros;
};

// O processo do filho, já a correr dentro da `tarefa`. Arranca suspenso e só
// corre depois de entrar na tarefa, para que nenhum neto nasça fora dela; se
// não entrar, é morto e esperado antes de voltar com o erro.
std::expected<Pega, Erro> ArrancarNaTarefa(const std::vector<std::string>& argv,
                                           const OpcoesProcesso& opcoes, HANDLE tarefa,
                                           const Pontas& pontas) {
  std::wstring ambiente;
  if (!opcoes.ambiente.empty()) {
    ambiente = BlocoDeAmbiente(opcoes.ambiente);
  }
  // Sem consola nenhuma (e não uma consola sem janela): o filho só escreve nos
  // tubos que recebe, e uma consola escondida custa um conhost.exe por
  // arranque — no Wine, um terço do tempo de cada ficha de texto.
  auto pi =
      Criar({argv, opcoes.pasta_trabalho, pontas.entrada, pontas.saida, pontas.erros,
             CREATE_SUSPENDED | DETACHED_PROCESS, opcoes.ambiente.empty() ? nullptr : &ambiente});
  if (!pi) {
    return std::unexpected(pi.error());
  }
  Pega processo(pi->hProcess), fio(pi->hThread);
  if (!::AssignProcessToJobObject(tarefa, processo.h)) {
    DWORD e = ::GetLastError();
    ::TerminateProcess(processo.h, 1);
    ::WaitForSingleObject(processo.h, INFINITE);
    return std::unexpected(ErroDoSistema("AssignProcessToJobObject", e));
  }
  if (::ResumeThread(fio.h) == static_cast<DWORD>(-1)) {
    DWORD e = ::GetLastError();
    ::TerminateJobObject(tarefa, 1);
    ::WaitForSingleObject(processo.h, INFINITE);
    return std::unexpected(ErroDoSistema("ResumeThread", e));
  }
  return processo;
}

// Uma leitura sem bloquear de uma ponta, até ao fim do tubo (todas as pontas
// de escrita fechadas). Não se move: o sistema escreve no pedido e no bloco
// enquanto a leitura corre.
//
// O pdftotext escreve cada linha numa escrita própria, e no Wine cada pedido
// de leitura é uma volta ao wineserver (o mesmo fio que serve as escritas do
// filho): pedir logo a seguir a cada linha eram centenas de voltas por ficha.
// Depois de um bocado pequeno, o pedido seguinte espera kPausa, e o filho
// escreve entretanto no tubo sem esperar (kBufferDoTubo); um bocado cheio
// pede logo o seguinte, e no fim do filho nada espera.
class Leitura {
 public:
  static constexpr auto kPausa = std::chrono::milliseconds(5);

  Leitura(HANDLE ponta, std::string& destino)
      : ponta_(ponta), destino_(destino), bloco_(std::make_unique<char[]>(kBloco)) {
    evento_.h = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (evento_.h == nullptr) {
      erro_ = ::GetLastError();
      return;
    }
    aberta_ = true;
    Pedir();
  }
  Leitura(const Leitura&) = delete;
  Leitura& operator=(const Leitura&) = delete;
  // Nunca sai com um pedido em curso.
  ~Leitura() {
    if (aberta_ && em_curso_) {
      ::CancelIoEx(ponta_, &pedido_);
      DWORD lidos = 0;
      ::GetOverlappedResult(ponta_, &pedido_, &lidos, TRUE);
    }
  }
  bool Aberta() const { return aberta_; }
  // Há um pedido em curso, cujo fim dá sinal no Evento.
  bool EmCurso() const { return aberta_ && em_curso_; }
  // Quando pedir de novo, se está em pausa.
  Relogio::time_point Retomar() const { return retomar_; }
  HANDLE Evento() const { return evento_.h; }
  DWORD CodigoDeErro() const { return erro_; }
  // O pedido acabou (o evento deu sinal): guarda o que veio e pede mais, já ou
  // depois da pausa, quando `pausar` e o bocado não encheu.
  void Concluir(bool pausar) {
    em_curso_ = false;
    DWORD lidos = 0;
    if (!::GetOverlappedResult(ponta_, &pedido_, &lidos, FALSE)) {
      Fim(::GetLastError());
      return;
    }
    destino_.append(bloco_.get(), lidos);
    if (pausar && lidos < kBloco) {
      retomar_ = Relogio::now() + kPausa;
      return;
    }
    Pedir();
  }
  // Pede de novo se estava em pausa e a pausa acabou (ou já não há pausas).
  void RetomarSe(bool ja) {
    if (aberta_ && !em_curso_ && (ja || Relogio::now() >= retomar_)) {
      Pedir();
    }
  }

 private:
  static constexpr DWORD kBloco = 65536;

  // Mesmo uma leitura que acaba logo dá sinal no evento: o resultado vem
  // sempre por Concluir.
  void Pedir() {
    pedido_ = OVERLAPPED{};
    pedido_.hEvent = evento_.h;
    if (!::ReadFile(ponta_, bloco_.get(), kBloco, nullptr, &pedido_) &&
        ::GetLastError() != ERROR_IO_PENDING) {
      Fim(::GetLastError());
      return;
    }
    em_curso_ = true;
  }
  // O tubo partido é o fim normal; outro erro perderia saída e diz-se.
  void Fim(DWORD codigo) {
    aberta_ = false;
    if (codigo != ERROR_BROKEN_PIPE && codigo != ERROR_HANDLE_EOF) {
      erro_ = codigo;
    }
  }

  HANDLE ponta_;
  std::string& destino_;
  std::unique_ptr<char[]> bloco_;
  Pega evento_;
  OVERLAPPED pedido_{};
  bool aberta_ = false;
  bool em_curso_ = false;
  Relogio::time_point retomar_{};
  DWORD erro_ = 0;
};

// Milissegundos de espera até `ate` (0 se já passou), no máximo `teto`.
DWORD MsAte(Relogio::time_point ate, DWORD teto) {
  auto resta = std::chrono::ceil<std::chrono::milliseconds>(ate - Relogio::now()).count();
  return static_cast<DWORD>(
      std::clamp<std::chrono::milliseconds::rep>(resta, 0, static_cast<long long>(teto)));
}

// As saídas do filho lidas até ao fim enquanto se espera por ele até ao prazo,
// as duas ao mesmo tempo, para que um filho que encha um tubo enquanto escreve
// no outro nunca fique bloqueado. Ao fim do filho (ou do prazo, que mata a
// tarefa inteira) fecha a tarefa: os netos que ainda tenham os tubos abertos
// morrem com ela (sem isto a leitura esperaria por eles, sem prazo); os dados
// já escritos ficam no tubo.
std::expected<ResultadoProcesso, Erro> LerAteAoFim(
    HANDLE saida, HANDLE erros, HANDLE processo, Pega tarefa,
    const std::optional<std::chrono::milliseconds>& prazo) {
  ResultadoProcesso resultado;
  Leitura leitura_saida(saida, resultado.saida), leitura_erros(erros, resultado.erros);
  Leitura* const leituras[] = {&leitura_saida, &leitura_erros};
  const auto fim = prazo ? std::optional(Relogio::now() + *prazo) : std::nullopt;
  bool vivo = true;
  auto matar = [&] {
    ::TerminateJobObject(tarefa.h, 1);
    ::WaitForSingleObject(processo, INFINITE);
  };
  DWORD falha_espera = 0;
  while (vivo || leitura_saida.Aberta() || leitura_erros.Aberta()) {
    HANDLE esperados[3];
    Leitura* de[3] = {};
    DWORD n = 0;
    DWORD espera = INFINITE;
    for (Leitura* l : leituras) {
      l->RetomarSe(!vivo);
      if (l->EmCurso()) {
        de[n] = l;
        esperados[n++] = l->Evento();
      } else if (l->Aberta()) {
        espera = std::min(espera, MsAte(l->Retomar(), INFINITE - 1));
      }
    }
    if (n == 0 && !vivo) {
      break;  // o último pedido retomado já deu com o fim do tubo
    }
    bool espera_do_prazo = false;
    if (vivo) {
      esperados[n++] = processo;
      if (fim && MsAte(*fim, INFINITE - 1) <= espera) {
        espera = MsAte(*fim, INFINITE - 1);
        espera_do_prazo = true;
      }
    }
    const DWORD r = ::WaitForMultipleObjects(n, esperados, FALSE, espera);
    if (r < WAIT_OBJECT_0 + n) {
      if (de[r - WAIT_OBJECT_0] != nullptr) {
        de[r - WAIT_OBJECT_0]->Concluir(vivo);
        continue;
      }
      vivo = false;
    } else if (r == WAIT_TIMEOUT) {
      if (!espera_do_prazo) {
        continue;  // acabou uma pausa: o pedido faz-se no começo da volta
      }
      matar();
      resultado.excedeu_prazo = true;
      vivo = false;
    } else {
      // Sem espera não há prazo que valha: a árvore morre e as leituras em
      // curso cancelam-se à saída.
      falha_espera = ::GetLastError();
      matar();
      break;
    }
    tarefa.Fechar();
  }
  if (falha_espera != 0) {
    return std::unexpected(ErroDoSistema("WaitForMultipleObjects", falha_espera));
  }
  for (Leitura* l : leituras) {
    if (l->CodigoDeErro() != 0) {
      return std::unexpected(ErroDoSistema("read pipe", l->CodigoDeErro()));
    }
  }
  return resultado;
}

}  // namespace

std::wstring LinhaDeComando(const std::vector<std::string>& argv) {
  std::wstring linha;
  for (const std::string& arg : argv) {
    if (!linha.empty()) {
      linha.push_back(L' ');
    }
    std::wstring a = Largo(arg);
    if (!a.empty() && a.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
      linha += a;
      continue;
    }
    // Regras do C runtime: barras antes de uma aspa (ou do fim, que fecha a aspa)
    // duplicam-se; barras noutro sítio ficam como estão.
    linha.push_back(L'"');
    std::size_t barras = 0;
    for (wchar_t c : a) {
      if (c == L'\\') {
        ++barras;
        continue;
      }
      if (c == L'"') {
        linha.append(barras * 2 + 1, L'\\');
      } else {
        linha.append(barras, L'\\');
      }
      barras = 0;
      linha.push_back(c);
    }
    linha.append(barras * 2, L'\\');
    linha.push_back(L'"');
  }
  return linha;
}

std::optional<fs::path> ProcurarNoPath(const std::string& nome) {
  if (nome.empty()) {
    return std::nullopt;
  }
  std::vector<std::wstring> extensoes = ExtensoesExecutaveis();
  std::wstring path = Largo(LerVariavel("PATH"));
  std::size_t inicio = 0;
  while (inicio <= path.size()) {
    std::size_t fim = path.find(L';', inicio);
    std::wstring pasta =
        path.substr(inicio, fim == std::wstring::npos ? std::wstring::npos : fim - inicio);
    if (!pasta.empty()) {
      if (auto c = ComExtensao(fs::path(pasta) / Largo(nome), extensoes)) {
        return c;
      }
    }
    if (fim == std::wstring::npos) {
      break;
    }
    inicio = fim + 1;
  }
  return std::nullopt;
}

std::expected<ResultadoProcesso, Erro> Executar(const std::vector<std::string>& argv,
                                                const OpcoesProcesso& opcoes) {
  if (argv.empty()) {
    return std::unexpected(Erro::Sistema("exec: no command"));
  }
  Tubo saida, erros;
  if (auto r = CriarTubo(saida); !r) {
    return std::unexpected(r.error());
  }
  if (auto r = CriarTubo(erros); !r) {
    return std::unexpected(r.error());
  }
  auto nul = AbrirNul(GENERIC_READ);
  if (!nul) {
    return std::unexpected(nul.error());
  }
  auto tarefa = CriarTarefa();
  if (!tarefa) {
    return std::unexpected(tarefa.error());
  }
  auto processo =
      ArrancarNaTarefa(argv, opcoes, tarefa->h, {nul->h, saida.escreve.h, erros.escreve.h});
  if (!processo) {
    return std::unexpected(processo.error());
  }
  // As pontas de escrita só ficam no filho: o fim da leitura é o fim dele.
  saida.escreve.Fechar();
  erros.escreve.Fechar();
  nul->Fechar();

  auto lido = LerAteAoFim(saida.le.h, erros.le.h, processo->h, std::move(*tarefa), opcoes.prazo);
  if (!lido) {
    return std::unexpected(lido.error());
  }
  ResultadoProcesso resultado = std::move(*lido);
  if (resultado.excedeu_prazo) {
    resultado.codigo = -1;
    return resultado;
  }
  DWORD codigo = 0;
  if (!::GetExitCodeProcess(processo->h, &codigo)) {
    return std::unexpected(ErroDoSistema("GetExitCodeProcess", ::GetLastError()));
  }
  resultado.codigo = static_cast<int>(codigo);
  return resultado;
}

std::expected<void, Erro> ArrancarDesligado(const std::vector<std::string>& argv,
                                            const Caminho& pasta_trabalho) {
  if (argv.empty()) {
    return std::unexpected(Erro::Sistema("exec: no command"));
  }
  auto entrada = AbrirNul(GENERIC_READ);
  if (!entrada) {
    return std::unexpected(entrada.error());
  }
  auto saida = AbrirNul(GENERIC_WRITE);
  if (!saida) {
    return std::unexpected(saida.error());
  }
  // Sem janela de consola, grupo próprio (um Ctrl+C deste não lhe chega) e, se
  // este processo estiver numa tarefa que o permita, fora dela: vive depois de
  // quem o arrancou.
  DWORD bandeiras = CREATE_NO_WINDOW | CREATE_NEW_PROCESS_GROUP;
  auto pi = Criar({argv, pasta_trabalho, entrada->h, saida->h, saida->h,
                   bandeiras | CREATE_BREAKAWAY_FROM_JOB, nullptr});
  if (!pi && pi.error().mensagem.starts_with("fork/exec")) {
    pi = Criar({argv, pasta_trabalho, entrada->h, saida->h, saida->h, bandeiras, nullptr});
  }
  if (!pi) {
    return std::unexpected(pi.error());
  }
  ::CloseHandle(pi->hThread);
  ::CloseHandle(pi->hProcess);
  return {};
}

std::expected<std::optional<int>, Erro> ArrancarEVigiar(const std::vector<std::string>& argv,
                                                        std::chrono::milliseconds espera) {
  if (argv.empty()) {
    return std::unexpected(Erro::Sistema("exec: no command"));
  }
  auto entrada = AbrirNul(GENERIC_READ);
  if (!entrada) {
    return std::unexpected(entrada.error());
  }
  auto saida = AbrirNul(GENERIC_WRITE);
  if (!saida) {
    return std::unexpected(saida.error());
  }
  DWORD bandeiras = CREATE_NO_WINDOW | CREATE_NEW_PROCESS_GROUP;
  auto pi = Criar({argv, fs::path(), entrada->h, saida->h, saida->h,
                   bandeiras | CREATE_BREAKAWAY_FROM_JOB, nullptr});
  if (!pi && pi.error().mensagem.starts_with("fork/exec")) {
    pi = Criar({argv, fs::path(), entrada->h, saida->h, saida->h, bandeiras, nullptr});
  }
  if (!pi) {
    return std::unexpected(pi.error());
  }
  ::CloseHandle(pi->hThread);
  std::optional<int> codigo;
  if (::WaitForSingleObject(pi->hProcess, static_cast<DWORD>(espera.count())) == WAIT_OBJECT_0) {
    DWORD c = 0;
    if (::GetExitCodeProcess(pi->hProcess, &c)) {
      codigo = static_cast<int>(c);
    }
  }
  ::CloseHandle(pi->hProcess);
  return codigo;
}

int TerminarProcessosDe(const Caminho& executavel) {
  HANDLE fotografia = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (fotografia == INVALID_HANDLE_VALUE) {
    return 0;
  }
  const std::wstring alvo = executavel.native();
  const std::wstring nome = executavel.filename().native();
  int terminados = 0;
  PROCESSENTRY32W entrada{};
  entrada.dwSize = sizeof(entrada);
  for (BOOL ha = ::Process32FirstW(fotografia, &entrada); ha;
       ha = ::Process32NextW(fotografia, &entrada)) {
    if (::CompareStringOrdinal(entrada.szExeFile, -1, nome.c_str(), -1, TRUE) != CSTR_EQUAL) {
      continue;
    }
    HANDLE h = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE | SYNCHRONIZE,
                             FALSE, entrada.th32ProcessID);
    if (h == nullptr) {
      continue;
    }
    wchar_t imagem[32768];
    DWORD tamanho = static_cast<DWORD>(std::size(imagem));
    // Só o do caminho pedido: outro KALDRO instalado noutra pasta continua.
    if (::QueryFullProcessImageNameW(h, 0, imagem, &tamanho) &&
        ::CompareStringOrdinal(imagem, static_cast<int>(tamanho), alvo.c_str(),
                               static_cast<int>(alvo.size()), TRUE) == CSTR_EQUAL &&
        ::TerminateProcess(h, 1)) {
      ::WaitForSingleObject(h, 5000);
      ++terminados;
    }
    ::CloseHandle(h);
  }
  ::CloseHandle(fotografia);
  return terminados;
}

bool PassaPelaPaginaDeCodigo(std::string_view utf8) {
  // Com a página de código UTF-8 (opção do Windows 10 e seguintes) tudo passa,
  // e WideCharToMultiByte não aceita ali o indicador de substituição.
  if (::GetACP() == CP_UTF8) {
    return true;
  }
  const std::wstring largo = Largo(utf8);
  if (largo.empty()) {
    return utf8.empty();
  }
  BOOL substituido = FALSE;
  const int n =
      ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, largo.c_str(),
                            static_cast<int>(largo.size()), nullptr, 0, nullptr, &substituido);
  return n > 0 && !substituido;
}

std::optional<Caminho> NomeCurto(const Caminho& caminho) {
  const DWORD n = ::GetShortPathNameW(caminho.c_str(), nullptr, 0);
  if (n == 0) {
    return std::nullopt;
  }
  std::wstring curto(n, L'\0');
  const DWORD escritos = ::GetShortPathNameW(caminho.c_str(), curto.data(), n);
  if (escritos == 0 || escritos >= n) {
    return std::nullopt;
  }
  curto.resize(escritos);
  return Caminho(fs::path(std::move(curto)));
}

}  // namespace kaldro::plataforma
