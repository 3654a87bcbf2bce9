"""O kaldro-web.exe e o kaldro-iniciar.exe reais, no Wine, vistos de fora.

Cobrem o que muda em Windows: nomes com acentos e espaços do pedido ao disco e
de volta (listagem, /api/fds, análise, sessão, exportação), as ferramentas
externas procuradas em third_party, o seletor de pastas por um powershell
substituto, a substituição da sessão com um leitor aberto e o lançador.
Os programas substitutos são cópias do ajudante.exe (ver tests/apoio/ajudante_windows.cpp).

Variáveis: KALDRO_BUILD_WINDOWS (a pasta com os .exe) e KALDRO_FONTE.
"""

import json
import os
import re
import shutil
import socket
import subprocess
import tempfile
import time
import unittest
import urllib.parse
import zipfile

from apoio_wine import aceita, ambiente, esperar, pedido, porta_livre, win

BUILD = os.environ["KALDRO_BUILD_WINDOWS"]
FONTE = os.environ["KALDRO_FONTE"]
VERSAO = os.environ["KALDRO_VERSAO"]  # a do project() do CMake
WINE = os.path.join(FONTE, "scripts", "wine-teste.sh")
AJUDANTE = os.path.join(BUILD, "ajudante.exe")

PASTA_FDS = os.path.join("João Conceição", "FDS 2026")
# Onde o utilizador pôs o programa: acentos e espaços também aqui.
INSTALACAO = os.path.join("Programas do Zé", "KALDRO Ação")
FICHA_TEXTO = "Metanol FDS.pdf"
FICHA_DIGITALIZADA = "Lixívia 15% (lote 2).pdf"


def texto_de_exemplo(nome, com_texto=False):
    """O texto de uma FDS de exemplo como o pdftotext -tsv o daria, sem as marcas do gerador:
    uma palavra por linha, na coluna e na linha do texto. `com_texto`: antes das palavras, o
    texto corrido, como o tesseract o dá com as saídas txt e tsv."""
    with open(os.path.join(FONTE, "tools", "exemplos", nome), encoding="utf-8") as f:
        linhas = [re.sub(r"^(@\w+|#)\s*", "", l) for l in f.read().splitlines()]
    tsv = ["level\tpage_num\tpar_num\tblock_num\tline_num\tword_num\tleft\ttop\twidth\theight\tconf\ttext"]
    for i, linha in enumerate(linhas):
        for j, m in enumerate(re.finditer(r"\S+", linha)):
            tsv.append("5\t1\t0\t0\t%d\t%d\t%d\t%d\t%d\t10\t100\t%s"
                       % (i, j, 6 * m.start(), 12 * i, 6 * len(m.group()) + 2, m.group()))
    return ("\n".join(linhas) + "\n" if com_texto else "") + "\n".join(tsv) + "\n"


def wine(prefixo, argv, extra, **kw):
    return subprocess.Popen([WINE, prefixo] + argv, env=ambiente(extra), **kw)


def copiar_ajudante(destino):
    os.makedirs(os.path.dirname(destino), exist_ok=True)
    shutil.copyfile(AJUDANTE, destino)


class Servico(unittest.TestCase):
    """Um serviço real com ferramentas substitutas em third_party, partilhado pelos casos."""

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="kaldro-wine-")
        cls.prefixo = os.path.join(BUILD, "wine")
        inst = os.path.join(cls.tmp, INSTALACAO)
        os.makedirs(inst)
        cls.exe = os.path.join(inst, "kaldro-web.exe")
        shutil.copyfile(os.path.join(BUILD, "kaldro-web.exe"), cls.exe)
        poppler = os.path.join(inst, "third_party", "windows", "poppler", "Library", "bin")
        copiar_ajudante(os.path.join(poppler, "pdftotext.exe"))
        copiar_ajudante(os.path.join(poppler, "pdftoppm.exe"))
        copiar_ajudante(os.path.join(inst, "third_party", "tesseract", "tesseract.exe"))
        sistema = os.path.join(cls.tmp, "sistema")
        copiar_ajudante(os.path.join(sistema, "powershell.exe"))

        cls.pasta = os.path.join(cls.tmp, PASTA_FDS)
        os.makedirs(cls.pasta)
        with open(os.path.join(cls.pasta, FICHA_TEXTO), "wb") as f:
            f.write(b"%PDF-1.4 texto\n")
        with open(os.path.join(cls.pasta, FICHA_DIGITALIZADA), "wb") as f:
            f.write(b"%PDF-1.4 imagem\n")
        with open(os.path.join(cls.pasta, "nota.txt"), "w") as f:
            f.write("não é PDF")
        # O pdftotext substituto escreve o texto de "<pdf>.txt" quando existe (a
        # ficha de texto); sem ele, nada, e a ficha vai para o OCR.
        with open(os.path.join(cls.pasta, FICHA_TEXTO + ".txt"), "w", encoding="utf-8") as f:
            f.write(texto_de_exemplo("Metanol_FDS.txt"))
        with open(os.path.join(cls.tmp, "lixivia.txt"), "w", encoding="utf-8") as f:
            f.write(texto_de_exemplo("Lixivia_Industrial_15_FDS.txt", com_texto=True))
        cls.temporaria = os.path.join(cls.tmp, "temp")
        os.makedirs(cls.temporaria)

        cls.porta = porta_livre()
        cls.url = "http://127.0.0.1:%d" % cls.porta
        extra = {
            "KALDRO_AJUDANTE_PDFTOTEXT": "lado:.txt",
            "KALDRO_AJUDANTE_PDFTOPPM": "paginas:2",
            "KALDRO_AJUDANTE_TESSERACT": "ficheiro:" + win(os.path.join(cls.tmp, "lixivia.txt")),
            "KALDRO_AJUDANTE_POWERSHELL": "texto:C:\\Users\\João Conceição\\FDS 2026",
            "WINEPATH": win(sistema),
            "TMP": win(cls.temporaria),
            "TEMP": win(cls.temporaria),
        }
        cls.processo = wine(
            cls.prefixo,
            [cls.exe, "-addr", "127.0.0.1:%d" % cls.porta, "-nobrowser", "-pasta", win(cls.pasta)],
            extra,
            stderr=subprocess.PIPE,
        )
        cls.linha = cls.processo.stderr.readline().decode("utf-8")
        if not esperar(lambda: aceita(cls.porta)):
            cls.tearDownClass()
            raise RuntimeError("o kaldro-web.exe não escuta: " + cls.linha)

    @classmethod
    def tearDownClass(cls):
        cls.processo.kill()
        cls.processo.wait()
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def analisar(self, nome):
        estado, _, corpo = pedido(self.url + "/api/analisar", {"pasta": win(self.pasta), "ficheiro": nome})
        self.assertEqual(estado, 200, corpo)
        return json.loads(corpo)["produto"]

    def test_arranque_e_config(self):
        self.assertRegex(
            self.linha,
            r"^\d{4}/\d\d/\d\d \d\d:\d\d:\d\d KALDRO — avaliação DL 150/2015 em "
            r"http://localhost:%d \(pasta por omissão: %s\)\r?\n$" % (self.porta, re.escape(win(self.pasta))),
        )
        estado, _, corpo = pedido(self.url + "/api/config")
        self.assertEqual(estado, 200)
        config = json.loads(corpo)
        self.assertEqual(config["pastaDefault"], win(self.pasta))
        self.assertEqual(config["versao"], VERSAO)

    def test_guarda_de_origem(self):
        estado, _, _ = pedido(self.url + "/api/config", cabecalhos={"Origin": "http://exemplo.invalid"})
        self.assertEqual(estado, 403)
        estado, _, _ = pedido(self.url + "/api/config", cabecalhos={"Host": "exemplo.invalid"})
        self.assertEqual(estado, 403)
        estado, _, _ = pedido(self.url + "/api/config", cabecalhos={"Origin": "http://localhost:%d" % self.porta, "Host": "localhost:%d" % self.porta})
        self.assertEqual(estado, 200)

    def test_listar_com_acentos_e_servir_com_intervalo(self):
        estado, _, corpo = pedido(self.url + "/api/listar", {"pasta": "  " + win(self.pasta) + " "})
        self.assertEqual(estado, 200)
        resposta = json.loads(corpo)
        self.assertEqual(resposta, {"ficheiros": [FICHA_DIGITALIZADA, FICHA_TEXTO], "pasta": win(self.pasta)})
        with open(os.path.join(os.path.dirname(self.exe), "kaldro_config.json"), encoding="utf-8") as f:
            self.assertEqual(json.load(f), {"ultimaPasta": win(self.pasta)})

        consulta = urllib.parse.urlencode({"pasta": win(self.pasta), "ficheiro": FICHA_DIGITALIZADA})
        estado, cabecalhos, corpo = pedido(self.url + "/api/fds?" + consulta, cabecalhos={"Range": "bytes=0-3"})
        self.assertEqual(estado, 206)
        self.assertEqual(corpo, b"%PDF")
        self.assertEqual(cabecalhos["Content-Type"], "application/pdf")
        estado, _, corpo = pedido(self.url + "/api/fds?" + consulta)
        self.assertEqual((estado, corpo), (200, b"%PDF-1.4 imagem\n"))

    def test_segundo_servico_na_mesma_porta(self):
        segundo = wine(
            self.prefixo,
            [self.exe, "-addr", "127.0.0.1:%d" % self.porta, "-nobrowser", "-pasta", win(self.pasta)],
            {},
            stderr=subprocess.PIPE,
        )
        _, erros = segundo.communicate(timeout=60)
        self.assertEqual(segundo.returncode, 1)
        self.assertIn(
            "listen tcp 127.0.0.1:%d: a porta %d já está ocupada: o KALDRO já está a correr "
            "(abra http://localhost:%d no browser)" % (self.porta, self.porta, self.porta),
            erros.decode("utf-8"),
        )
        estado, _, _ = pedido(self.url + "/api/config")
        self.assertEqual(estado, 200)

    def test_escolher_pasta_em_utf8(self):
        estado, _, corpo = pedido(self.url + "/api/escolher-pasta", {})
        self.assertEqual(estado, 200)
        self.assertEqual(json.loads(corpo), {"pasta": "C:\\Users\\João Conceição\\FDS 2026"})

    def test_analise_calculo_exportacao_e_sessao(self):
        texto = self.analisar(FICHA_TEXTO)
        self.assertEqual(texto["ficheiro"], FICHA_TEXTO)
        self.assertEqual(texto["nomeComercial"], "Metanol Puro")
        self.assertEqual(texto["tipoDocumento"], "FDS")
        self.assertFalse(any("OCR" in a for a in texto["avisos"] or []), texto["avisos"])

        digitalizada = self.analisar(FICHA_DIGITALIZADA)
        self.assertEqual(digitalizada["tipoDocumento"], "FDS")
        self.assertIn("Texto obtido por OCR (PDF digitalizado) — rever todos os valores extraídos.", digitalizada["avisos"])
        self.assertEqual(os.listdir(self.temporaria), [], "pasta kaldro-ocr- deixada para trás")

        for produto, quantidade in ((texto, 600), (digitalizada, 300)):
            produto.update({"quantidade": quantidade, "unidade": "t", "incluir": True})
        produtos = [texto, digitalizada]
        estado, _, corpo = pedido(self.url + "/api/calcular", {"pasta": win(self.pasta), "produtos": produtos})
        self.assertEqual(estado, 200, corpo)
        self.assertIn("nivel", json.loads(corpo)["resultado"])
        with open(os.path.join(self.pasta, "kaldro_sessao.json"), encoding="utf-8") as f:
            self.assertIn(FICHA_DIGITALIZADA, f.read())

        # A sessão é substituída com um leitor do Windows que a tem aberta sem
        # partilhar o apagamento (como o Excel ou um antivírus) durante 1 s.
        sessao = os.path.join(self.pasta, "kaldro_sessao.json")
        leitor = wine(self.prefixo, [AJUDANTE], {"KALDRO_AJUDANTE": "segura:1000:" + win(sessao)}, stdout=subprocess.PIPE)
        self.assertEqual(leitor.stdout.readline(), b"aberto\n")
        texto["quantidade"] = 700
        estado, _, corpo = pedido(self.url + "/api/exportar", {"pasta": win(self.pasta), "produtos": produtos})
        leitor.wait()
        self.assertEqual(estado, 200, corpo)
        with open(sessao, encoding="utf-8") as f:
            self.assertEqual([p["quantidade"] for p in json.load(f)], [700, 300])

        exportado = json.loads(corpo)
        self.assertNotIn("erro", exportado)
        saida = os.path.join(self.pasta, "kaldro_output")
        self.assertEqual(exportado["excel"], win(os.path.join(saida, "Inventario_Seveso.xlsx")))
        self.assertTrue(os.path.getsize(os.path.join(saida, "Inventario_Seveso.xlsx")) > 1000)
        copiados = sorted(os.listdir(os.path.join(saida, "fds_seveso")))
        self.assertEqual(copiados, sorted(exportado["copiados"]))
        self.assertIn(FICHA_DIGITALIZADA, copiados)
        self.registar(win(self.pasta))

    def registar(self, pasta):
        """Regista a avaliação do último cálculo de `pasta` e vê-a no histórico."""
        estado, _, corpo = pedido(self.url + "/api/registar", {"pasta": pasta, "nota": "Revisão de março"})
        self.assertEqual(estado, 200, corpo.decode("utf-8"))
        nome = json.loads(corpo)["avaliacao"]
        historico = os.path.join(self.pasta, "kaldro_output", "historico")
        self.assertIn(nome, os.listdir(historico))
        estado, _, corpo = pedido(self.url + "/api/avaliacoes?" + urllib.parse.urlencode({"pasta": pasta}))
        self.assertEqual(estado, 200, corpo)
        self.assertIn(nome, corpo.decode("utf-8"))

    def produto_numa_pasta_nova(self, nome, imutavel=False):
        """(pasta, produto): a ficha de texto copiada para uma pasta nova `nome`,
        analisada lá e com 600 t incluídas, pronta a exportar. `imutavel`: a pasta
        fica imutável antes da análise, como uma partilha só de leitura (nem o
        root lá escreve), para que nem as leituras guardadas lá entrem."""
        pasta = os.path.join(self.tmp, nome)
        os.makedirs(pasta)
        for ficheiro in (FICHA_TEXTO, FICHA_TEXTO + ".txt"):
            shutil.copyfile(os.path.join(self.pasta, ficheiro), os.path.join(pasta, ficheiro))
        if imutavel:
            subprocess.run(["chattr", "+i", pasta], check=True)
            self.addCleanup(subprocess.run, ["chattr", "-i", pasta], check=False)
        estado, _, corpo = pedido(self.url + "/api/analisar", {"pasta": win(pasta), "ficheiro": FICHA_TEXTO})
        self.assertEqual(estado, 200, corpo)
        produto = json.loads(corpo)["produto"]
        produto.update({"quantidade": 600, "unidade": "t", "incluir": True})
        return pasta, produto

    def test_livro_aberto_noutro_programa(self):
        pasta, produto = self.produto_numa_pasta_nova("Relatórios da Conceição")
        exportar = lambda: json.loads(pedido(self.url + "/api/exportar", {"pasta": win(pasta), "produtos": [produto]})[2])
        self.assertNotIn("erro", exportar())
        # Como o Excel: aberto sem deixar apagar, por mais tempo do que a substituição espera.
        livro = os.path.join(pasta, "kaldro_output", "Inventario_Seveso.xlsx")
        with open(livro, "rb") as f:
            antes = f.read()
        excel = wine(self.prefixo, [AJUDANTE], {"KALDRO_AJUDANTE": "segura:6000:" + win(livro)}, stdout=subprocess.PIPE)
        self.addCleanup(excel.wait)
        self.assertEqual(excel.stdout.readline(), b"aberto\n")
        erro = exportar()["erro"]
        self.assertTrue(erro.startswith(
            "falha ao escrever Excel: substituir %s: o ficheiro está aberto noutro programa "
            "(feche-o e tente de novo). " % win(livro)), erro)
        with open(livro, "rb") as f:
            self.assertEqual(f.read(), antes)
        excel.wait()
        self.assertNotIn("erro", exportar())

    def test_pasta_so_de_leitura(self):
        pasta, produto = self.produto_numa_pasta_nova("Só de leitura — Conceição", imutavel=True)
        estado, _, corpo = pedido(self.url + "/api/exportar", {"pasta": win(pasta), "produtos": [produto]})
        self.assertEqual(estado, 200, corpo)
        exportado = json.loads(corpo)
        sessao = win(os.path.join(pasta, "kaldro_sessao.json"))
        self.assertTrue(exportado["erro"].startswith("Não é possível escrever na pasta %s (criar a pasta %s: "
                                                     % (win(pasta), win(os.path.join(pasta, "kaldro_output")))),
                        exportado["erro"])
        self.assertTrue(exportado["erro"].endswith(
            "o livro e as cópias das FDS não foram feitos. A sessão deste cálculo também não foi guardada em %s." % sessao),
            exportado["erro"])
        consulta = urllib.parse.urlencode({"tipo": "comunicacao", "pasta": win(pasta)})
        estado, _, corpo = pedido(self.url + "/api/modelo?" + consulta)
        self.assertTrue(corpo.decode("utf-8").startswith(
            "Sessão não guardada — o último cálculo desta pasta não pôde ser guardado em %s (" % sessao),
            corpo.decode("utf-8"))
        self.assertEqual(sorted(os.listdir(pasta)), sorted([FICHA_TEXTO, FICHA_TEXTO + ".txt"]))

    def test_pasta_com_mais_de_260_caracteres(self):
        # Cada nome abaixo dos 255 bytes do Linux; o caminho inteiro acima dos 300.
        longa = os.path.join(self.tmp, *(["Fichas de Segurança da Conceição — arquivo %d" % i for i in range(7)]))
        self.assertGreater(len(win(longa)), 300)
        os.makedirs(longa)
        for nome in (FICHA_TEXTO, FICHA_TEXTO + ".txt"):
            shutil.copyfile(os.path.join(self.pasta, nome), os.path.join(longa, nome))
        estado, _, corpo = pedido(self.url + "/api/listar", {"pasta": win(longa)})
        self.assertEqual((estado, json.loads(corpo)), (200, {"ficheiros": [FICHA_TEXTO], "pasta": win(longa)}))
        consulta = urllib.parse.urlencode({"pasta": win(longa), "ficheiro": FICHA_TEXTO})
        estado, _, corpo = pedido(self.url + "/api/fds?" + consulta)
        self.assertEqual((estado, corpo), (200, b"%PDF-1.4 texto\n"))

        estado, _, corpo = pedido(self.url + "/api/analisar", {"pasta": win(longa), "ficheiro": FICHA_TEXTO})
        self.assertEqual(estado, 200, corpo)
        produto = json.loads(corpo)["produto"]
        self.assertEqual(produto["nomeComercial"], "Metanol Puro")
        produto.update({"quantidade": 600, "unidade": "t", "incluir": True})
        estado, _, corpo = pedido(self.url + "/api/exportar", {"pasta": win(longa), "produtos": [produto]})
        self.assertEqual(estado, 200, corpo)
        exportado = json.loads(corpo)
        self.assertNotIn("erro", exportado)
        self.assertEqual(exportado["copiados"], [FICHA_TEXTO])
        saida = os.path.join(longa, "kaldro_output")
        self.assertEqual(os.listdir(os.path.join(saida, "fds_seveso")), [FICHA_TEXTO])
        with zipfile.ZipFile(os.path.join(saida, "Inventario_Seveso.xlsx")) as z:
            folhas = [z.read(n).decode("utf-8") for n in z.namelist() if n.startswith("xl/worksheets/")]
        self.assertTrue(any("Metanol Puro" in f for f in folhas))
        with open(os.path.join(longa, "kaldro_sessao.json"), encoding="utf-8") as f:
            self.assertIn(FICHA_TEXTO, f.read())

    def test_pastas_de_rede_estendidas_e_entre_aspas(self):
        # O Wine leva \\servidor\partilha a dosdevices/unc/servidor/partilha.
        partilha = "fichas-" + os.path.basename(self.tmp)
        unc = os.path.join(self.prefixo, "dosdevices", "unc", "servidor")
        os.makedirs(unc, exist_ok=True)
        os.symlink(self.tmp, os.path.join(unc, partilha))
        self.addCleanup(os.remove, os.path.join(unc, partilha))
        rede = "\\\\servidor\\%s\\%s" % (partilha, PASTA_FDS.replace(os.sep, "\\"))
        formas = {
            rede: rede,
            "\\\\?\\" + win(self.pasta): "\\\\?\\" + win(self.pasta),
            "\\\\.\\" + win(self.pasta): "\\\\.\\" + win(self.pasta),
            # O "Copiar como caminho" do Explorador.
            '"%s"' % win(self.pasta): win(self.pasta),
            ' "%s" ' % rede: rede,
        }
        for enviada, pasta in formas.items():
            with self.subTest(pasta=enviada):
                estado, _, corpo = pedido(self.url + "/api/listar", {"pasta": enviada})
                self.assertEqual(estado, 200)
                self.assertEqual(json.loads(corpo), {"ficheiros": [FICHA_DIGITALIZADA, FICHA_TEXTO], "pasta": pasta})
                consulta = urllib.parse.urlencode({"pasta": enviada, "ficheiro": FICHA_TEXTO})
                estado, _, corpo = pedido(self.url + "/api/fds?" + consulta)
                self.assertEqual((estado, corpo), (200, b"%PDF-1.4 texto\n"))

        # Tudo pela partilha: análise, cálculo, registo e histórico.
        estado, _, corpo = pedido(self.url + "/api/analisar", {"pasta": rede, "ficheiro": FICHA_TEXTO})
        self.assertEqual(estado, 200, corpo)
        produto = json.loads(corpo)["produto"]
        self.assertEqual(produto["nomeComercial"], "Metanol Puro")
        produto.update({"quantidade": 600, "unidade": "t", "incluir": True})
        estado, _, corpo = pedido(self.url + "/api/calcular", {"pasta": rede, "produtos": [produto]})
        self.assertEqual(estado, 200, corpo)
        self.registar(rede)

        # Relativos à pasta atual da unidade ou à unidade atual: recusados.
        for relativa in ("Z:" + win(self.pasta)[3:], win(self.pasta)[2:]):
            with self.subTest(pasta=relativa):
                estado, _, corpo = pedido(self.url + "/api/listar", {"pasta": relativa})
                self.assertEqual(estado, 200)
                self.assertEqual(json.loads(corpo), {"erro": "Pasta não encontrada: %s (indique o caminho completo da pasta)" % relativa})


class Lancador(unittest.TestCase):
    """Os quatro casos do lançador, com serviço e browser substitutos, e o serviço real."""

    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="kaldro-wine-iniciar-")
        # Prefixo próprio: no fim mata-se tudo o que nele ficou a correr
        # (o serviço arrancado desligado pelo lançador).
        self.prefixo = os.path.join(BUILD, "wine-iniciar")
        self.inst = os.path.join(self.tmp, INSTALACAO)
        os.makedirs(self.inst)
        shutil.copyfile(os.path.join(BUILD, "kaldro-iniciar.exe"), os.path.join(self.inst, "kaldro-iniciar.exe"))
        self.sistema = os.path.join(self.tmp, "sistema")
        copiar_ajudante(os.path.join(self.sistema, "rundll32.exe"))
        self.registo_servico = os.path.join(self.tmp, "servico.txt")
        self.registo_browser = os.path.join(self.tmp, "browser.txt")

    def tearDown(self):
        subprocess.run(["/usr/lib/wine/wineserver64", "-k"], env=dict(os.environ, WINEPREFIX=self.prefixo), check=False)
        shutil.rmtree(self.tmp, ignore_errors=True)

    def iniciar(self, extra=None):
        env = {
            "KALDRO_AJUDANTE_KALDRO-WEB": "regista:" + win(self.registo_servico),
            "KALDRO_AJUDANTE_RUNDLL32": "regista:" + win(self.registo_browser),
            "WINEPATH": win(self.sistema),
        }
        env.update(extra or {})
        p = wine(self.prefixo, [os.path.join(self.inst, "kaldro-iniciar.exe")], env)
        self.assertEqual(p.wait(timeout=60), 0)

    def lido(self, caminho, segundos=15.0):
        def ler():
            try:
                with open(caminho, encoding="utf-8") as f:
                    return f.read()
            except FileNotFoundError:
                return ""
        return esperar(ler, segundos)

    def test_arranca_o_de_third_party_sem_browser(self):
        copiar_ajudante(os.path.join(self.inst, "third_party", "kaldro-web.exe"))
        copiar_ajudante(os.path.join(self.inst, "kaldro-web.exe"))
        self.iniciar()
        # Sem argumentos, na pasta do lançador; o substituto regista-se pelo nome
        # de ficheiro, e por isso só o primeiro candidato pode ter escrito.
        self.assertEqual(self.lido(self.registo_servico), "@" + win(self.inst) + "\n")
        time.sleep(1)
        self.assertFalse(os.path.exists(self.registo_browser))

    def test_arranca_o_do_lado(self):
        copiar_ajudante(os.path.join(self.inst, "kaldro-web.exe"))
        self.iniciar()
        self.assertEqual(self.lido(self.registo_servico), "@" + win(self.inst) + "\n")

    def test_sem_servico_abre_o_browser(self):
        self.iniciar()
        self.assertTrue(self.lido(self.registo_browser).startswith("url.dll,FileProtocolHandler|http://localhost:9150|@"))

    def test_porta_ocupada_so_abre_o_browser(self):
        copiar_ajudante(os.path.join(self.inst, "kaldro-web.exe"))
        with socket.socket() as s:
            s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            s.bind(("127.0.0.1", 9150))
            s.listen(4)
            self.iniciar()
            self.assertIn("http://localhost:9150", self.lido(self.registo_browser))
        time.sleep(1)
        self.assertFalse(os.path.exists(self.registo_servico))

    def test_servico_real_em_localhost_9150(self):
        os.makedirs(os.path.join(self.inst, "third_party"))
        shutil.copyfile(os.path.join(BUILD, "kaldro-web.exe"), os.path.join(self.inst, "third_party", "kaldro-web.exe"))
        self.iniciar({"KALDRO_NO_BROWSER": "1"})
        self.assertTrue(esperar(lambda: aceita(9150), 60), "o serviço não arrancou")
        estado, cabecalhos, corpo = pedido("http://localhost:9150/")
        self.assertEqual(estado, 200)
        self.assertEqual(cabecalhos["Content-Type"], "text/html; charset=utf-8")
        self.assertIn(b"KALDRO", corpo)


if __name__ == "__main__":
    unittest.main()
