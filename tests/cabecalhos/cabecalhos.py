"""Nenhum código fora de src/plataforma inclui um cabeçalho do sistema.

Todo o conhecimento do sistema operativo vive em src/plataforma, com uma
implementação por sistema; os testes e as medições têm a sua própria divisão em
tests/apoio/*_posix.cpp e *_windows.cpp, para o que pedem ao sistema e o
programa não usa (tests/apoio/sistema.h) e para o programa substituto dos
testes no Wine. Qualquer outro ficheiro C/C++ da cópia de trabalho (src/, apps/,
tests/, bench/, tools/ e as pastas que vierem) que inclua um destes cabeçalhos é
listado com o ficheiro, a linha e o cabeçalho, e a verificação falha.

Uso: cabecalhos.py PASTA_DA_FONTE
     cabecalhos.py --proprio-teste   (confirma que a verificação apanha as formas
                                      de incluir e só deixa passar as exceções)
"""

import io
import os
import re
import subprocess
import sys
import tempfile
import unittest

EXTENSOES = (".c", ".cc", ".cpp", ".cxx", ".h", ".hh", ".hpp", ".ipp", ".inl", ".rc")

# Cabeçalhos POSIX, Linux e Windows (o Windows não distingue maiúsculas:
# Windows.h também conta). Os da biblioteca padrão de C++ e as suas formas <cX>
# de C não estão aqui; signal.h sim, porque o C++ usa <csignal> e o signal.h
# só aparece para o que o POSIX lhe acrescenta.
DO_SISTEMA = re.compile(
    r"""^\s*\#\s*include(?:_next)?\s*[<"]\s*(?P<cabecalho>
        (?:sys|arpa|netinet|net|linux|asm|bits)/[^>"]+ |
        unistd\.h | spawn\.h | fcntl\.h | poll\.h | signal\.h | dirent\.h | dlfcn\.h |
        pthread\.h | sched\.h | semaphore\.h | netdb\.h | ifaddrs\.h | termios\.h | pty\.h |
        pwd\.h | grp\.h | syslog\.h | utime\.h | glob\.h | fnmatch\.h | wordexp\.h | ftw\.h |
        libgen\.h | strings\.h | paths\.h | err\.h | sysexits\.h | execinfo\.h | mqueue\.h |
        aio\.h | malloc\.h | alloca\.h |
        win[\w.]*\.h | ws2\w*\.h | mswsock\.h | afunix\.h | shellapi\.h | shlobj\w*\.h |
        shlwapi\.h | shobjidl\w*\.h | knownfolders\.h | objbase\.h | ole2\.h | commdlg\.h |
        commctrl\.h | tlhelp32\.h | userenv\.h | lmcons\.h | sddl\.h | accctrl\.h | nt\w*\.h |
        \w+api\w*\.h | io\.h | direct\.h | process\.h | conio\.h | share\.h
    )\s*[>"]""",
    re.IGNORECASE | re.VERBOSE,
)


def permitido(relativo):
    """src/plataforma inteiro, e a divisão por sistema de tests/apoio."""
    partes = relativo.split("/")
    if partes[:2] == ["src", "plataforma"]:
        return True
    return (partes[:2] == ["tests", "apoio"] and len(partes) == 3 and
            re.fullmatch(r"\w+_(posix|windows)\.cpp", partes[2]) is not None)


def ficheiros(raiz):
    """Os ficheiros da fonte: os do git (com os novos ainda por juntar), ou na
    falta dele os da árvore, sem as pastas de compilação."""
    if os.path.exists(os.path.join(raiz, ".git")):
        saida = subprocess.run(["git", "-C", raiz, "ls-files", "-z", "--cached", "--others",
                                "--exclude-standard"], check=True, capture_output=True).stdout
        return sorted({f for f in saida.decode().split("\0") if f})
    todos = []
    for pasta, subpastas, nomes in os.walk(raiz):
        subpastas[:] = [s for s in subpastas
                        if not s.startswith((".", "build")) and s != "node_modules"]
        todos += [os.path.relpath(os.path.join(pasta, n), raiz).replace(os.sep, "/")
                  for n in nomes]
    return sorted(todos)


def infracoes(raiz):
    """(ficheiro, linha, cabeçalho) de cada inclusão proibida."""
    encontradas = []
    for relativo in ficheiros(raiz):
        if not relativo.lower().endswith(EXTENSOES) or permitido(relativo):
            continue
        if relativo.startswith(("node_modules/", "build")):
            continue
        try:
            with open(os.path.join(raiz, relativo), encoding="utf-8", errors="replace") as f:
                for numero, linha in enumerate(f, 1):
                    m = DO_SISTEMA.match(linha)
                    if m:
                        encontradas.append((relativo, numero, m.group("cabecalho").strip()))
        except FileNotFoundError:
            continue  # apagado na cópia de trabalho, ainda no índice do git
    return encontradas


def verificar(raiz, saida):
    """Escreve as infrações em `saida`; 1 se houver alguma, senão 0."""
    encontradas = infracoes(raiz)
    for relativo, numero, cabecalho in encontradas:
        print("%s:%d: inclui o cabeçalho do sistema <%s>" % (relativo, numero, cabecalho),
              file=saida)
    if encontradas:
        print("\n%d inclusões de cabeçalhos do sistema fora de src/plataforma e de "
              "tests/apoio/*_posix.cpp|*_windows.cpp: use as funções de plataforma (o "
              "programa) ou de tests/apoio/sistema.h (testes e medições)." % len(encontradas),
              file=saida)
        return 1
    print("nenhum cabeçalho do sistema fora de src/plataforma e de tests/apoio/*_<sistema>.cpp",
          file=saida)
    return 0


class ProprioTeste(unittest.TestCase):
    # ficheiro: (conteúdo, cabeçalhos que a verificação tem de apontar)
    CASOS = {
        "src/web/a.cpp": ("#include <unistd.h>\n", ["unistd.h"]),
        "src/web/b.h": ("#pragma once\n  #  include <sys/stat.h>\n", ["sys/stat.h"]),
        "src/comum/c.cpp": ("#include <cstdio>\n#include_next <fcntl.h>\n", ["fcntl.h"]),
        "tests/x/d.cpp": ('#include "Windows.h"\n#include <WinSock2.h>\n',
                          ["Windows.h", "WinSock2.h"]),
        "tests/windows/e_test.cpp": ("#include <processthreadsapi.h>\n#include <shlobj.h>\n",
                                     ["processthreadsapi.h", "shlobj.h"]),
        "bench/f.h": ("#include <spawn.h>\n#include <sys/resource.h>\n",
                      ["spawn.h", "sys/resource.h"]),
        "apps/kaldro-web/g_windows.cpp": ("#include <fileapi.h>\n", ["fileapi.h"]),
        "apps/kaldro-iniciar/h_posix.cpp": ("#include <poll.h>\n", ["poll.h"]),
        "tools/nova/i.cc": ("#include <arpa/inet.h>\n#include <linux/limits.h>\n",
                            ["arpa/inet.h", "linux/limits.h"]),
        "assets/j.rc": ("#include <winver.h>\n", ["winver.h"]),
        "tests/apoio/k.cpp": ("#include <signal.h>\n", ["signal.h"]),
        "tests/apoio/l_posix.h": ("#include <dirent.h>\n", ["dirent.h"]),
        "tests/apoio/sub/m_posix.cpp": ("#include <pthread.h>\n", ["pthread.h"]),
        "tests/apoio_posix.cpp": ("#include <netdb.h>\n", ["netdb.h"]),
        # As exceções: a plataforma e a divisão por sistema de tests/apoio.
        "src/plataforma/n_posix.cpp": ("#include <unistd.h>\n#include <spawn.h>\n", []),
        "src/plataforma/o_windows.h": ("#include <windows.h>\n", []),
        "src/plataforma/descritor.h": ("#include <fcntl.h>\n", []),
        "tests/apoio/sistema_posix.cpp": ("#include <sys/socket.h>\n", []),
        "tests/apoio/ajudante_windows.cpp": ("#include <windows.h>\n", []),
        # O que não é incluir um cabeçalho do sistema.
        "src/web/p.cpp": ("#include <filesystem>\n#include <csignal>\n#include <cstdlib>\n"
                          "// #include <unistd.h> num comentário\n"
                          '#include "plataforma/sistema.h"\n#include "apoio/sistema.h"\n'
                          "#include <httplib.h>\n#include <zip.h>\n#include <benchmark/benchmark.h>\n"
                          '#include "web/io.hpp"\n', []),
        "src/web/q.txt": ("#include <unistd.h>\n", []),
        "build/r.cpp": ("#include <unistd.h>\n", []),
    }

    def test_apanha_as_formas_de_incluir_e_so_deixa_passar_as_excecoes(self):
        with tempfile.TemporaryDirectory() as raiz:
            for relativo, (texto, _) in self.CASOS.items():
                caminho = os.path.join(raiz, relativo)
                os.makedirs(os.path.dirname(caminho), exist_ok=True)
                with open(caminho, "w", encoding="utf-8") as f:
                    f.write(texto)
            apanhados = {}
            for relativo, _, cabecalho in infracoes(raiz):
                apanhados.setdefault(relativo, []).append(cabecalho)
        esperados = {r: c for r, (_, c) in self.CASOS.items() if c}
        self.assertEqual(apanhados, esperados)

    def test_a_falha_diz_ficheiro_linha_e_cabecalho(self):
        with tempfile.TemporaryDirectory() as raiz:
            os.makedirs(os.path.join(raiz, "bench"))
            with open(os.path.join(raiz, "bench", "medir.h"), "w", encoding="utf-8") as f:
                f.write("#pragma once\n\n#include <vector>\n#include <sys/wait.h>\n")
            saida = io.StringIO()
            self.assertEqual(verificar(raiz, saida), 1)
        self.assertTrue(saida.getvalue().startswith(
            "bench/medir.h:4: inclui o cabeçalho do sistema <sys/wait.h>\n\n1 inclusões"),
            saida.getvalue())

    def test_sem_infracoes_passa(self):
        with tempfile.TemporaryDirectory() as raiz:
            os.makedirs(os.path.join(raiz, "src", "plataforma"))
            with open(os.path.join(raiz, "src", "plataforma", "a_posix.cpp"), "w") as f:
                f.write("#include <unistd.h>\n")
            self.assertEqual(verificar(raiz, io.StringIO()), 0)


def correr(modulo, verificar_fonte):
    """A linha de comandos de uma verificação da fonte (esta e a dos andares):
    `--proprio-teste` corre os testes do módulo, uma pasta verifica-a."""
    if sys.argv[1:] == ["--proprio-teste"]:
        sys.argv[1:] = []
        unittest.main(module=modulo, verbosity=2)
    if len(sys.argv) != 2:
        sys.exit(sys.modules[modulo].__doc__)
    sys.exit(verificar_fonte(sys.argv[1], sys.stdout))


if __name__ == "__main__":
    correr(__name__, verificar)
