"""Cada pacote só inclui os pacotes dos andares abaixo do seu.

Os pacotes de src/ e os programas de apps/ estão numa tabela de andares
(ANDARES). Um ficheiro de um pacote pode incluir cabeçalhos do próprio pacote e
dos pacotes de andares mais baixos; nunca os do mesmo andar nem os de cima. Por
isso o rés-do-chão (`base`) não inclui nada do projeto, `plataforma` só inclui
`base`, e `comum`, no mesmo andar que `plataforma`, nunca a inclui. Cada
`#include "pacote/…"` (ou `<pacote/…>`) de src/ e apps/ que fure a tabela é
listado com o ficheiro, a linha e o que inclui, e a verificação falha; um pacote
novo que não esteja na tabela também.

Uso: andares.py PASTA_DA_FONTE
     andares.py --proprio-teste   (confirma que a verificação apanha cada furo
                                   da tabela e deixa passar o resto)
"""

import io
import os
import re
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cabecalhos import EXTENSOES, correr, ficheiros  # noqa: E402

# Do chão para cima. Um pacote novo entra aqui, no andar acima do mais alto dos
# que ele inclui (e docs/ARQUITETURA.md diz o mesmo).
ANDARES = {
    "base": 0,
    "plataforma": 1,
    "comum": 1,
    "anexo1": 2,
    "xlsxw": 2,
    "docxw": 2,
    "formapa": 2,
    "fds": 3,
    "classify": 4,
    "existencias": 4,
    "modelos": 5,
    "historico": 5,
    "avaliacao": 6,
    "web": 7,
    "kaldro-web": 8,
    "kaldro-iniciar": 8,
}

INCLUSAO = re.compile(r'^\s*#\s*include\s*[<"](?P<incluido>(?P<pacote>[\w.-]+)/[^>"]+)[>"]')


def pacote_do_ficheiro(relativo):
    """O pacote de um ficheiro de src/ ou apps/ (src/comum/json.h: comum), ou None."""
    partes = relativo.split("/")
    if len(partes) >= 3 and partes[0] in ("src", "apps"):
        return partes[1]
    return None


def pacotes_da_fonte(raiz, todos):
    """Os nomes que um include pode ter como pacote: as pastas de src/ com
    ficheiros, e os da tabela."""
    return {p for p in (pacote_do_ficheiro(f) for f in todos) if p} | set(ANDARES)


def abaixo(andar):
    return sorted(p for p, a in ANDARES.items() if a < andar) or ["nenhum"]


def infracoes(raiz):
    """(ficheiro, linha, incluído, razão) de cada inclusão que fura a tabela, e
    (ficheiro, 0, "", razão) de cada pacote sem andar."""
    todos = [f for f in ficheiros(raiz) if f.lower().endswith(EXTENSOES)]
    pacotes = pacotes_da_fonte(raiz, todos)
    encontradas = []
    sem_andar = set()
    for relativo in todos:
        pacote = pacote_do_ficheiro(relativo)
        if pacote is None:
            continue
        if pacote not in ANDARES:
            if pacote not in sem_andar:
                sem_andar.add(pacote)
                encontradas.append((relativo, 0, "", "o pacote %s não tem andar na tabela de "
                                    "tests/cabecalhos/andares.py" % pacote))
            continue
        andar = ANDARES[pacote]
        try:
            with open(os.path.join(raiz, relativo), encoding="utf-8", errors="replace") as f:
                linhas = list(f)
        except FileNotFoundError:
            continue  # apagado na cópia de trabalho, ainda no índice do git
        for numero, linha in enumerate(linhas, 1):
            m = INCLUSAO.match(linha)
            if not m or m.group("pacote") not in pacotes or m.group("pacote") == pacote:
                continue
            outro = m.group("pacote")
            if outro not in ANDARES:
                razao = "o pacote %s não tem andar na tabela" % outro
            elif ANDARES[outro] >= andar:
                razao = "%s (andar %d) só inclui pacotes de andares abaixo: %s" % (
                    pacote, andar, ", ".join(abaixo(andar)))
            else:
                continue
            encontradas.append((relativo, numero, m.group("incluido"), razao))
    return encontradas


def verificar(raiz, saida):
    """Escreve as infrações em `saida`; 1 se houver alguma, senão 0."""
    encontradas = infracoes(raiz)
    for relativo, numero, incluido, razao in encontradas:
        if numero:
            print('%s:%d: inclui "%s": %s' % (relativo, numero, incluido, razao), file=saida)
        else:
            print("%s: %s" % (relativo, razao), file=saida)
    if encontradas:
        print("\n%d infrações da tabela dos andares: um pacote só usa os que estão "
              "abaixo dele (docs/ARQUITETURA.md)." % len(encontradas), file=saida)
        return 1
    print("cada pacote de src/ e apps/ só inclui pacotes dos andares abaixo do seu", file=saida)
    return 0


class ProprioTeste(unittest.TestCase):
    # ficheiro: (conteúdo, incluídos que a verificação tem de apontar)
    CASOS = {
        "src/base/erro.h": ('#include <string>\n#include "base/caminho.h"\n'
                            '#include "comum/texto.h"\n', ["comum/texto.h"]),
        "src/plataforma/a_posix.cpp": ('#include "plataforma/ficheiros.h"\n#include "base/erro.h"\n'
                                       '#include "comum/datas.h"\n#include "fds/ocr.h"\n',
                                       ["comum/datas.h", "fds/ocr.h"]),
        "src/comum/b.cpp": ('#include "base/erro.h"\n  #  include <plataforma/sistema.h>\n',
                            ["plataforma/sistema.h"]),
        "src/fds/c.cpp": ('#include "comum/json.h"\n#include "plataforma/processo.h"\n'
                          '#include "anexo1/tabelas.h"\n#include "classify/calculo.h"\n',
                          ["classify/calculo.h"]),
        "src/xlsxw/d.h": ('#include "docxw/docx.h"\n', ["docxw/docx.h"]),
        "src/web/e.cpp": ('#include "web/handlers.h"\n#include "avaliacao/calculo.h"\n'
                          '#include "novo/coisa.h"\n', ["novo/coisa.h"]),
        "apps/kaldro-web/main.cpp": ('#include "web/servidor.h"\n#include "plataforma/registo.h"\n',
                                     []),
        # O que não é incluir um pacote do projeto.
        "src/avaliacao/f.cpp": ('// #include "web/handlers.h" num comentário\n#include <httplib.h>\n'
                                '#include <nlohmann/json.hpp>\n#include "comum/versao.h"\n'
                                '#include "historico/arquivo.h"\n', []),
        # Fora de src/ e apps/ os testes incluem o que testam.
        "tests/comum/g_test.cpp": ('#include "web/servidor.h"\n', []),
    }

    def escrever(self, raiz, casos):
        for relativo, texto in casos.items():
            caminho = os.path.join(raiz, relativo)
            os.makedirs(os.path.dirname(caminho), exist_ok=True)
            with open(caminho, "w", encoding="utf-8") as f:
                f.write(texto)

    def test_apanha_cada_inclusao_de_um_andar_que_nao_esta_abaixo(self):
        with tempfile.TemporaryDirectory() as raiz:
            self.escrever(raiz, {r: t for r, (t, _) in self.CASOS.items()})
            self.escrever(raiz, {"src/novo/coisa.h": "#pragma once\n"})
            apanhados = {}
            for relativo, numero, incluido, _ in infracoes(raiz):
                apanhados.setdefault(relativo, []).append(incluido or numero)
        esperados = {r: c for r, (_, c) in self.CASOS.items() if c}
        esperados["src/novo/coisa.h"] = [0]
        self.assertEqual(apanhados, esperados)

    def test_a_falha_diz_ficheiro_linha_incluido_e_o_que_pode_incluir(self):
        with tempfile.TemporaryDirectory() as raiz:
            self.escrever(raiz, {"src/comum/datas.cpp": '#include "comum/datas.h"\n\n'
                                                        '#include "plataforma/sistema.h"\n',
                                 "src/novo/x.cpp": "\n"})
            saida = io.StringIO()
            self.assertEqual(verificar(raiz, saida), 1)
        self.assertEqual(
            saida.getvalue(),
            'src/comum/datas.cpp:3: inclui "plataforma/sistema.h": comum (andar 1) só inclui '
            "pacotes de andares abaixo: base\n"
            "src/novo/x.cpp: o pacote novo não tem andar na tabela de tests/cabecalhos/andares.py\n"
            "\n2 infrações da tabela dos andares: um pacote só usa os que estão abaixo dele "
            "(docs/ARQUITETURA.md).\n")

    def test_sem_infracoes_passa(self):
        with tempfile.TemporaryDirectory() as raiz:
            self.escrever(raiz, {"src/comum/a.cpp": '#include "base/erro.h"\n',
                                 "src/base/b.h": '#include "base/erro.h"\n'})
            self.assertEqual(verificar(raiz, io.StringIO()), 0)


if __name__ == "__main__":
    correr(__name__, verificar)
