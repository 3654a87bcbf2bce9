#!/usr/bin/env python3
"""O serviço do pacote Windows no Wine em razão do pdftotext.exe do pacote corrido
nu no mesmo Wine, em pares intercalados na mesma corrida: /api/analisar de cada
FDS de texto de exemplo (tempo do pedido HTTP) ÷ um `pdftotext.exe -tsv -enc UTF-8
<ficha> -` nessa ficha (a mesma invocação do serviço), arrancado e cronometrado
dentro do mesmo Wine. Mediana das razões dos pares; alvo ≤ 1,15.

Uso: bench/servico_wine.py <compilação windows> [pares]
"""
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import zipfile

FONTE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(FONTE, "tests", "windows"))
from apoio_wine import aceita, ambiente, esperar, pedido, porta_livre, win  # noqa: E402

WINE = os.path.join(FONTE, "scripts", "wine-teste.sh")


def main():
    build = os.path.abspath(sys.argv[1])
    pares = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    (zip_pacote,) = [os.path.join(build, "dist", n) for n in os.listdir(os.path.join(build, "dist"))
                     if n.endswith("-windows-x64.zip")]
    tmp = tempfile.mkdtemp(prefix="kaldro-bench-wine-")
    prefixo = os.path.join(build, "wine-bench")
    servico = None
    try:
        inst = os.path.join(tmp, "KALDRO")
        with zipfile.ZipFile(zip_pacote) as z:
            z.extractall(inst)
        pasta = os.path.join(tmp, "Fichas")
        os.makedirs(pasta)
        fichas = sorted(n for n in os.listdir(os.path.join(build, "exemplos"))
                        if n.endswith("_FDS.pdf"))
        for n in fichas:
            shutil.copy(os.path.join(build, "exemplos", n), pasta)
        porta = porta_livre()
        servico = subprocess.Popen(
            [WINE, prefixo, os.path.join(inst, "third_party", "kaldro-web.exe"),
             "-addr", "127.0.0.1:%d" % porta, "-nobrowser", "-pasta", win(pasta)],
            env=ambiente({}), stderr=subprocess.DEVNULL)
        if not esperar(lambda: aceita(porta), 120):
            raise RuntimeError("o kaldro-web.exe não escuta")
        url = "http://127.0.0.1:%d/api/analisar" % porta
        pdftotext = os.path.join(inst, "third_party", "windows", "poppler", "Library", "bin",
                                 "pdftotext.exe")

        # Sem apagar as leituras guardadas na pasta, a segunda análise da mesma
        # ficha já não a leria: a razão mediria a memória, não a leitura.
        def pelo_servico(ficha):
            shutil.rmtree(os.path.join(pasta, "kaldro_output", "leituras"), ignore_errors=True)
            inicio = time.monotonic()
            estado, _, corpo = pedido(url, {"pasta": win(pasta), "ficheiro": ficha})
            assert estado == 200, corpo
            return time.monotonic() - inicio

        # O pdftotext.exe arrancado dentro do Wine e cronometrado lá (o ajudante.exe
        # dos testes, que lê as saídas até ao fim como o serviço): o arranque do
        # Wine pelo Linux não conta para nenhum dos lados.
        def nu(ficha):
            r = subprocess.run([WINE, prefixo, os.path.join(build, "ajudante.exe"), pdftotext,
                                "-tsv", "-enc", "UTF-8", win(os.path.join(pasta, ficha)), "-"],
                               env=ambiente({"KALDRO_AJUDANTE": "cronometra"}),
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=True)
            return float(r.stdout.decode().split()[-1]) / 1000

        # Aquecimento: a primeira corrida de cada lado carrega as DLL do Wine.
        pelo_servico(fichas[0])
        nu(fichas[0])
        razoes, servico_s, nu_s = [], [], []
        for i in range(pares):
            for ficha in fichas:
                # A ordem alterna de par para par.
                if i % 2:
                    b = nu(ficha)
                    a = pelo_servico(ficha)
                else:
                    a = pelo_servico(ficha)
                    b = nu(ficha)
                servico_s.append(a)
                nu_s.append(b)
                razoes.append(a / b)
        # Onde vai o tempo: um pedido sem trabalho pelo mesmo HTTP do Wine.
        config = []
        for _ in range(20):
            inicio = time.monotonic()
            pedido("http://127.0.0.1:%d/api/config" % porta)
            config.append(time.monotonic() - inicio)
        with open("/proc/loadavg") as f:
            carga = f.read().split()[0]
        print("serviço no Wine ÷ pdftotext.exe nu no Wine: mediana %.3f (%d pares, %d fichas; "
              "serviço %.0f ms, nu %.0f ms por ficha; carga %s; alvo ≤ 1,15)"
              % (statistics.median(razoes), len(razoes), len(fichas),
                 1000 * statistics.median(servico_s), 1000 * statistics.median(nu_s), carga))
        print("  /api/config (HTTP sem trabalho) no Wine: mediana %.0f ms"
              % (1000 * statistics.median(config)))
    finally:
        if servico is not None:
            servico.kill()
            servico.wait()
        subprocess.run(["/usr/lib/wine/wineserver64", "-k"], env=ambiente({}, prefixo), check=False)
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
