"""O pacote do Windows como um utilizador o recebe, no Wine.

Percurso: o ZIP extraído para uma pasta com acentos e espaços, o lançador
arranca o serviço (com um rundll32 substituto no lugar do browser) e, pela API
como a página faz, todas as FDS de exemplo são listadas e analisadas (a
digitalizada pelo pdftoppm.exe e pelo tesseract.exe do pacote), calculadas,
exportadas, e o formulário e os sete modelos descarregados. Tudo se compara
com as respostas do serviço do Linux sobre uma cópia da mesma pasta: iguais,
salvo o texto lido por OCR, que tem de dar as mesmas frases H e categorias.

Instalador: corrido em silêncio (/S) para uma pasta temporária, com os atalhos
e a entrada de desinstalação; o desinstalador apaga-os e deixa os dados do
utilizador.

Variáveis: KALDRO_BUILD_WINDOWS (com dist/ e o ajudante.exe), KALDRO_BUILD_LINUX
(com o kaldro-web e as FDS de exemplo em exemplos/) e KALDRO_FONTE.
"""

import glob
import io
import json
import os
import re
import shutil
import struct
import subprocess
import tempfile
import time
import unittest
import urllib.parse
import zipfile

from apoio_wine import aceita, ambiente, esperar, pedido, porta_livre, win

BUILD = os.environ["KALDRO_BUILD_WINDOWS"]
BUILD_LINUX = os.environ["KALDRO_BUILD_LINUX"]
FONTE = os.environ["KALDRO_FONTE"]
WINE = os.path.join(FONTE, "scripts", "wine-teste.sh")
WINESERVER = "/usr/lib/wine/wineserver64"
VERSAO = os.environ["KALDRO_VERSAO"]  # a do project() do CMake
ZIP = os.path.join(BUILD, "dist", "KALDRO-%s-windows-x64.zip" % VERSAO)
INSTALADOR = os.path.join(BUILD, "dist", "KALDRO-%s-instalar.exe" % VERSAO)
DIGITALIZADA = "Metanol_FDS_digitalizada.pdf"
MODELOS = {
    "comunicacao": "Comunicacao_art14_pre-preenchida.docx",
    "ppag": "PPAG_art16_pre-preenchida.docx",
    "pei": "Plano_Emergencia_Interno_art22.docx",
    "peis": "Plano_Emergencia_Interno_Simplificado_art23.docx",
    "rs": "Relatorio_Seguranca_art17_estrutura.docx",
    "acidente": "Guia_Relatorio_Acidente_art28_pre-preenchido.docx",
    "pedido-fds": "Pedido_FDS_atualizada_fornecedores.docx",
}


def entradas(pacote):
    """As partes de um XLSX ou DOCX, sem as datas de criação (docProps) nem as
    horas escritas no texto (os dois serviços podem responder em minutos diferentes)."""
    with zipfile.ZipFile(io.BytesIO(pacote)) as z:
        partes = {n: z.read(n) for n in z.namelist() if not n.startswith("docProps/")}
    return {n: re.sub(rb"\b\d\d:\d\d(?::\d\d)?\b", b"HH:MM", p) if p.startswith(b"<?xml") else p
            for n, p in partes.items()}


def percorrer(base, pasta):
    """O percurso da página sobre uma pasta: as respostas e o tempo da análise."""
    r = {}
    estado, _, corpo = pedido(base + "/api/config")
    assert estado == 200, corpo
    r["versao"] = json.loads(corpo)["versao"]
    estado, _, corpo = pedido(base + "/api/listar", {"pasta": pasta})
    assert estado == 200, corpo
    r["listagem"] = json.loads(corpo)
    assert "ficheiros" in r["listagem"], r["listagem"]
    inicio = time.monotonic()
    produtos = []
    for ficheiro in r["listagem"]["ficheiros"]:
        estado, _, corpo = pedido(base + "/api/analisar", {"pasta": pasta, "ficheiro": ficheiro})
        assert estado == 200, corpo
        produtos.append(json.loads(corpo)["produto"])
    r["segundos_analise"] = time.monotonic() - inicio
    r["produtos"] = [dict(p) for p in produtos]
    # As quantidades que o utilizador daria: 120 t de cada, o que põe o metanol
    # (as duas fichas) acima do limiar inferior da entrada 22.
    for p in produtos:
        p.update({"quantidade": 120, "unidade": "ton", "incluir": True})
    estado, _, corpo = pedido(base + "/api/calcular", {"pasta": pasta, "produtos": produtos})
    assert estado == 200, corpo
    r["calculo"] = json.loads(corpo)
    estado, _, corpo = pedido(base + "/api/exportar", {"pasta": pasta, "produtos": produtos})
    assert estado == 200, corpo
    r["exportacao"] = json.loads(corpo)
    consulta = urllib.parse.urlencode({"pasta": pasta})
    estado, cabecalhos, corpo = pedido(base + "/api/formulario-apa?" + consulta)
    assert estado == 200, corpo
    r["formulario"] = (cabecalhos["Content-Disposition"], corpo)
    r["modelos"] = {}
    for tipo in MODELOS:
        estado, cabecalhos, corpo = pedido(base + "/api/modelo?" + urllib.parse.urlencode({"tipo": tipo, "pasta": pasta}))
        assert estado == 200, (tipo, corpo)
        r["modelos"][tipo] = (cabecalhos["Content-Disposition"], corpo)
    return r


def imagens_do_icone():
    """As imagens (PNG) de cada tamanho do icone.ico da aplicação."""
    with open(os.path.join(FONTE, "assets", "icone.ico"), "rb") as f:
        ico = f.read()
    (quantas,) = struct.unpack_from("<H", ico, 4)
    imagens = []
    for i in range(quantas):
        tamanho, inicio = struct.unpack_from("<II", ico, 6 + 16 * i + 8)
        imagens.append(ico[inicio:inicio + tamanho])
    return imagens


def essencial_ocr(produto):
    """O que o OCR tem de acertar: tipo, frases H e categorias propostas."""
    c = produto["classificacao"]
    return {
        "tipoDocumento": produto["tipoDocumento"],
        "frasesH": produto["frasesH"],
        "parte1": [(a["codigo"], a["ativa"]) for a in c["atribuicoes"] or []],
        "parte2": [(e["numero"], e["ativa"]) for e in c["parte2"] or []],
        "ehSeveso": c["ehSeveso"],
    }


class Percurso(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="kaldro-pacote-")
        cls.inst = os.path.join(cls.tmp, "Programas do João", "KALDRO Segurança")
        with zipfile.ZipFile(ZIP) as z:
            z.extractall(cls.inst)
        exemplos = sorted(glob.glob(os.path.join(BUILD_LINUX, "exemplos", "*.pdf")))
        assert DIGITALIZADA in map(os.path.basename, exemplos), exemplos
        cls.pasta_win = os.path.join(cls.tmp, "Fichas de Segurança 2026")
        cls.pasta_linux = os.path.join(cls.tmp, "linux", "Fichas de Segurança 2026")
        for pasta in (cls.pasta_win, cls.pasta_linux):
            os.makedirs(pasta)
            for pdf in exemplos:
                shutil.copy(pdf, pasta)
        cls.temporaria = os.path.join(cls.tmp, "Temporários do Wine")
        os.makedirs(cls.temporaria)
        cls.prefixo = os.path.join(BUILD, "wine-pacote")

        # O serviço do Linux, fora da sua pasta para não mudar a pasta lembrada.
        linux = os.path.join(cls.tmp, "linux", "kaldro-web")
        shutil.copy(os.path.join(BUILD_LINUX, "kaldro-web"), linux)
        cls.porta_linux = porta_livre()
        cls.linux = subprocess.Popen(
            [linux, "-addr", "127.0.0.1:%d" % cls.porta_linux, "-nobrowser", "-pasta", cls.pasta_linux],
            env=ambiente({}), stderr=subprocess.DEVNULL)

        # O lançador do pacote, sem argumentos, como o atalho o arranca; o serviço
        # escuta na porta do KALDRO_ADDR e abre o "browser" pelo rundll32 substituto.
        sistema = os.path.join(cls.tmp, "sistema")
        os.makedirs(sistema)
        shutil.copyfile(os.path.join(BUILD, "ajudante.exe"), os.path.join(sistema, "rundll32.exe"))
        cls.registo_browser = os.path.join(cls.tmp, "browser.txt")
        cls.porta = porta_livre()
        extra = {
            "KALDRO_ADDR": "127.0.0.1:%d" % cls.porta,
            "KALDRO_AJUDANTE_RUNDLL32": "regista:" + win(cls.registo_browser),
            "WINEPATH": win(sistema),
            "TMP": win(cls.temporaria),
            "TEMP": win(cls.temporaria),
        }
        iniciar = subprocess.run([WINE, cls.prefixo, os.path.join(cls.inst, "kaldro-iniciar.exe")],
                                 env=ambiente(extra), timeout=120)
        if iniciar.returncode != 0:
            cls.tearDownClass()
            raise RuntimeError("o kaldro-iniciar.exe terminou com %d" % iniciar.returncode)
        if not esperar(lambda: aceita(cls.porta) and aceita(cls.porta_linux), 90):
            cls.tearDownClass()
            raise RuntimeError("o serviço do pacote (ou o do Linux) não escuta")
        cls.base = "http://127.0.0.1:%d" % cls.porta
        try:
            cls.r_win = percorrer(cls.base, win(cls.pasta_win))
            cls.r_linux = percorrer("http://127.0.0.1:%d" % cls.porta_linux, cls.pasta_linux)
        except BaseException:
            # Sem tearDownClass depois de um setUpClass falhado: os serviços param aqui.
            cls.tearDownClass()
            raise
        print("\nanálise das %d FDS de exemplo: Wine %.1f s, Linux %.1f s" % (
            len(cls.r_win["produtos"]), cls.r_win["segundos_analise"], cls.r_linux["segundos_analise"]))

    @classmethod
    def tearDownClass(cls):
        cls.linux.kill()
        cls.linux.wait()
        # O serviço arrancado pelo lançador corre desligado, no prefixo próprio deste teste.
        subprocess.run([WINESERVER, "-k"], env=ambiente({}, cls.prefixo), check=False)
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def test_arvore_do_pacote(self):
        with zipfile.ZipFile(ZIP) as z:
            nomes = set(z.namelist())
        for nome in ("kaldro-iniciar.exe", "LEIA-ME.txt", "third_party/kaldro-web.exe",
                     "third_party/windows/poppler/Library/bin/pdftotext.exe",
                     "third_party/windows/poppler/Library/bin/pdftoppm.exe",
                     "third_party/tesseract/tesseract.exe", "third_party/tessdata/por.traineddata",
                     "third_party/tessdata/eng.traineddata", "third_party/tessdata/osd.traineddata",
                     "LICENCAS/LEIA-ME.txt",
                     "LICENCAS/VERSOES.txt", "LICENCAS/poppler.copyright.txt", "LICENCAS/GPL-2.txt"):
            self.assertIn(nome, nomes)
        # Nenhuma DLL ao lado: tudo ligado estaticamente.
        self.assertEqual([n for n in nomes if n.lower().endswith(".dll")], [])
        # O ícone vai como recurso, com todos os tamanhos, nos dois .exe e no instalador.
        for exe in (os.path.join(self.inst, "kaldro-iniciar.exe"),
                    os.path.join(self.inst, "third_party", "kaldro-web.exe"), INSTALADOR):
            with open(exe, "rb") as f:
                conteudo = f.read()
            for imagem in imagens_do_icone():
                self.assertIn(imagem, conteudo, exe)
        with open(os.path.join(self.inst, "LICENCAS", "VERSOES.txt"), encoding="utf-8-sig", newline="") as f:
            versoes = f.read()
        for pacote in ("poppler", "tesseract", "leptonlib", "freetype", "libpng1.6", "libjpeg-turbo", "openjpeg2"):
            self.assertRegex(versoes, r"\n  %s +\S+\r\n" % re.escape(pacote))
        with open(os.path.join(self.inst, "LEIA-ME.txt"), "rb") as f:
            leia_me = f.read()
        self.assertTrue(leia_me.startswith(b"\xef\xbb\xbfKALDRO " + VERSAO.encode() + b" para Windows\r\n"))
        self.assertIn("LICENCAS".encode(), leia_me)
        self.assertNotIn(b"@", leia_me.replace(b"apoio@", b""))

    def test_lancador_abriu_o_browser_do_servico(self):
        def ler():
            if not os.path.exists(self.registo_browser):
                return ""
            with open(self.registo_browser, encoding="utf-8") as f:
                return f.read()
        registo = esperar(ler, 10)
        self.assertTrue(registo, "o serviço não pediu ao rundll32 para abrir o browser")
        self.assertTrue(registo.startswith("url.dll,FileProtocolHandler|http://localhost:%d|" % self.porta), registo)

    def test_respostas_iguais_as_do_linux(self):
        w, l = self.r_win, self.r_linux
        self.assertEqual(w["versao"], VERSAO)
        self.assertEqual(w["listagem"]["ficheiros"], l["listagem"]["ficheiros"])
        # Cada ficha de exemplo analisada dos dois lados (o zip abaixo não o vê).
        self.assertEqual(len(w["produtos"]), len(w["listagem"]["ficheiros"]))
        self.assertEqual(len(w["produtos"]), len(l["produtos"]))
        for pw, pl in zip(w["produtos"], l["produtos"]):
            with self.subTest(ficheiro=pw["ficheiro"]):
                if pw["ficheiro"] == DIGITALIZADA:
                    self.assertEqual(essencial_ocr(pw), essencial_ocr(pl))
                else:
                    self.assertEqual(pw, pl)
        self.assertEqual(w["calculo"], l["calculo"])

    def test_ocr_pelas_ferramentas_do_pacote(self):
        (digitalizada,) = [p for p in self.r_win["produtos"] if p["ficheiro"] == DIGITALIZADA]
        self.assertIn("Texto obtido por OCR (PDF digitalizado) — rever todos os valores extraídos.", digitalizada["avisos"])
        self.assertFalse([a for a in digitalizada["avisos"] if "OCR falhou" in a], digitalizada["avisos"])
        self.assertEqual(digitalizada["nomeComercial"], "Metanol Puro")
        self.assertIn("H225", digitalizada["frasesH"])
        self.assertEqual(os.listdir(self.temporaria), [], "pasta kaldro-ocr- deixada para trás")

    def test_exportacao_formulario_e_modelos_iguais_aos_do_linux(self):
        w, l = self.r_win, self.r_linux
        saida = os.path.join(self.pasta_win, "kaldro_output")
        self.assertEqual(w["exportacao"]["excel"], win(os.path.join(saida, "Inventario_Seveso.xlsx")))
        self.assertEqual(w["exportacao"]["copiados"], l["exportacao"]["copiados"])
        self.assertIn(DIGITALIZADA, w["exportacao"]["copiados"])
        self.assertEqual(sorted(os.listdir(os.path.join(saida, "fds_seveso"))), sorted(w["exportacao"]["copiados"]))
        # O inventário leva a pasta de cada sistema: comparado sem ela.
        with open(os.path.join(saida, "Inventario_Seveso.xlsx"), "rb") as f:
            inventario_w = entradas(f.read())
        with open(os.path.join(self.pasta_linux, "kaldro_output", "Inventario_Seveso.xlsx"), "rb") as f:
            inventario_l = entradas(f.read())
        self.assertEqual(inventario_w.keys(), inventario_l.keys())
        for nome in inventario_w:
            with self.subTest(parte=nome):
                self.assertEqual(self.sem_pastas(inventario_w[nome]), self.sem_pastas(inventario_l[nome]))

        self.assertEqual(w["formulario"][0], l["formulario"][0])
        self.assertEqual(entradas(w["formulario"][1]), entradas(l["formulario"][1]))
        for tipo, ficheiro in MODELOS.items():
            with self.subTest(modelo=tipo):
                self.assertIn(ficheiro, w["modelos"][tipo][0])
                self.assertEqual(w["modelos"][tipo][0], l["modelos"][tipo][0])
                self.assertEqual(entradas(w["modelos"][tipo][1]), entradas(l["modelos"][tipo][1]))

    def sem_pastas(self, parte):
        if not parte.startswith(b"<?xml"):
            return parte
        texto = parte.decode("utf-8")
        for pasta in (win(self.pasta_win), self.pasta_linux):
            texto = texto.replace(pasta, "PASTA")
        return texto


class ForaDaPaginaDeCodigo(unittest.TestCase):
    """O pacote extraído sob um nome de utilizador que a página de código ANSI
    não tem ("Ł", um emoji), com a pasta temporária também lá: o tesseract.exe
    do pacote, que lê a linha de comandos nessa página de código, lê a ficha
    digitalizada na mesma."""

    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="kaldro-pacote-ansi-")
        self.prefixo = os.path.join(BUILD, "wine-pacote-ansi")
        utilizador = os.path.join(self.tmp, "Users", "Łukasz 🧪")
        inst = os.path.join(utilizador, "AppData", "Local", "Programs", "KALDRO")
        with zipfile.ZipFile(ZIP) as z:
            z.extractall(inst)
        self.pasta = os.path.join(utilizador, "Documents", "Fichas de Segurança")
        os.makedirs(self.pasta)
        shutil.copy(os.path.join(BUILD_LINUX, "exemplos", DIGITALIZADA), self.pasta)
        self.temporaria = os.path.join(utilizador, "AppData", "Local", "Temp")
        os.makedirs(self.temporaria)
        self.porta = porta_livre()
        self.servico = subprocess.Popen(
            [WINE, self.prefixo, os.path.join(inst, "third_party", "kaldro-web.exe"),
             "-addr", "127.0.0.1:%d" % self.porta, "-nobrowser", "-pasta", win(self.pasta)],
            env=ambiente({"TMP": win(self.temporaria), "TEMP": win(self.temporaria)}),
            stderr=subprocess.DEVNULL)

    def tearDown(self):
        self.servico.kill()
        self.servico.wait()
        subprocess.run([WINESERVER, "-k"], env=ambiente({}, self.prefixo), check=False)
        shutil.rmtree(self.tmp, ignore_errors=True)

    def test_ocr_com_o_tesseract_do_pacote(self):
        self.assertTrue(esperar(lambda: aceita(self.porta), 90), "o serviço não escuta")
        estado, _, corpo = pedido("http://127.0.0.1:%d/api/analisar" % self.porta,
                                  {"pasta": win(self.pasta), "ficheiro": DIGITALIZADA})
        self.assertEqual(estado, 200, corpo)
        produto = json.loads(corpo)["produto"]
        self.assertNotIn("falhaLeitura", produto)
        self.assertFalse([a for a in produto["avisos"] or [] if "OCR falhou" in a], produto["avisos"])
        self.assertEqual(produto["nomeComercial"], "Metanol Puro")
        self.assertIn("H225", produto["frasesH"])
        self.assertEqual(os.listdir(self.temporaria), [], "pasta kaldro-ocr- deixada para trás")


class Instalador(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="kaldro-instalador-")
        self.prefixo = os.path.join(BUILD, "wine-instalador")
        self.destino = os.path.join(self.tmp, "Programas do João", "KALDRO")

    def tearDown(self):
        subprocess.run([WINESERVER, "-k"], env=ambiente({}, self.prefixo), check=False)
        shutil.rmtree(self.tmp, ignore_errors=True)

    def wine(self, argv):
        p = subprocess.run([WINE, self.prefixo] + argv, env=ambiente({}), timeout=300)
        # O desinstalador copia-se para a pasta temporária e continua de lá.
        subprocess.run([WINESERVER, "-w"], env=ambiente({}, self.prefixo), timeout=300, check=False)
        return p.returncode

    def arrancar_servico(self):
        """O serviço instalado, sem pasta (a por omissão), numa porta livre."""
        porta = porta_livre()
        servico = subprocess.Popen(
            [WINE, self.prefixo, os.path.join(self.destino, "third_party", "kaldro-web.exe"),
             "-addr", "127.0.0.1:%d" % porta, "-nobrowser"],
            env=ambiente({}), stderr=subprocess.DEVNULL)
        self.addCleanup(servico.kill)
        self.assertTrue(esperar(lambda: aceita(porta), 90), "o serviço instalado não escuta")
        return servico, porta

    def wine_texto(self, argv):
        p = subprocess.run([WINE, self.prefixo] + argv, env=ambiente({}), timeout=120,
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        return p.stdout.decode("utf-8", "replace")

    def pasta_de_utilizador(self, variavel):
        caminho = self.wine_texto(["cmd", "/c", "echo", "%" + variavel + "%"]).strip()
        self.assertRegex(caminho, r"^[A-Z]:\\")
        unidade = os.path.join(self.prefixo, "dosdevices", caminho[0].lower() + ":")
        return os.path.realpath(os.path.join(unidade, *caminho[3:].split("\\")))

    def test_instala_atalhos_e_desinstala_sem_dados_do_utilizador(self):
        # O /D= vai no fim e sem aspas, mesmo com espaços (regra do NSIS); o Wine
        # poria aspas num argumento com espaços, e por isso a linha vai ao cmd
        # inteira, com o instalador numa pasta sem espaços.
        instalador = os.path.join(self.tmp, os.path.basename(INSTALADOR))
        shutil.copyfile(INSTALADOR, instalador)
        self.assertEqual(self.wine(["cmd", "/c", win(instalador) + " /S /D=" + win(self.destino)]), 0)
        with zipfile.ZipFile(ZIP) as z:
            arvore = sorted(n for n in z.namelist() if not n.endswith("/"))
        instalados = sorted(os.path.relpath(os.path.join(d, f), self.destino).replace(os.sep, "/")
                            for d, _, fs in os.walk(self.destino) for f in fs)
        self.assertEqual(instalados, sorted(arvore + ["desinstalar.exe"]))
        menu = os.path.join(self.pasta_de_utilizador("APPDATA"), "Microsoft", "Windows", "Start Menu", "Programs", "KALDRO.lnk")
        ambiente_trabalho = os.path.join(self.pasta_de_utilizador("USERPROFILE"), "Desktop", "KALDRO.lnk")
        for atalho in (menu, ambiente_trabalho):
            self.assertTrue(os.path.isfile(atalho), atalho)
            with open(atalho, "rb") as f:
                self.assertIn("kaldro-iniciar.exe".encode("utf-16-le"), f.read())
        registo = self.wine_texto(["reg", "query", r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\KALDRO"])
        self.assertIn("desinstalar.exe", registo)
        self.assertRegex(registo, r"Publisher\s+REG_SZ\s+KALDRO\r?\n")
        self.assertRegex(registo, r"DisplayVersion\s+REG_SZ\s+%s\r?\n" % re.escape(VERSAO))
        (tamanho,) = re.findall(r"EstimatedSize\s+REG_DWORD\s+0x([0-9a-fA-F]+)", registo)
        ocupado = sum(os.path.getsize(os.path.join(d, f)) for d, _, fs in os.walk(self.destino) for f in fs)
        self.assertAlmostEqual(int(tamanho, 16), ocupado // 1024, delta=ocupado // 1024 // 20 + 8)

        # Primeiro arranque: a pasta por omissão nos Documentos, com as FDS de exemplo.
        documentos = os.path.join(self.tmp, "Documentos do João")
        os.makedirs(documentos)
        ligacao = os.path.join(self.pasta_de_utilizador("USERPROFILE"), "Documents")
        antes = os.readlink(ligacao) if os.path.islink(ligacao) else None
        if antes is not None:
            os.remove(ligacao)
            os.symlink(documentos, ligacao)
            self.addCleanup(lambda: (os.remove(ligacao), os.symlink(antes, ligacao)))
        servico, porta = self.arrancar_servico()
        estado, _, corpo = pedido("http://127.0.0.1:%d/api/config" % porta)
        pasta_exemplos = json.loads(corpo)["pastaDefault"]
        self.assertTrue(pasta_exemplos.endswith("\\Documents\\KALDRO FDS"), pasta_exemplos)
        estado, _, corpo = pedido("http://127.0.0.1:%d/api/listar" % porta, {"pasta": pasta_exemplos})
        exemplos = sorted(os.path.basename(p) for p in glob.glob(os.path.join(BUILD, "exemplos", "*.pdf")))
        self.assertEqual(sorted(json.loads(corpo)["ficheiros"]), exemplos)
        self.assertEqual(sorted(os.listdir(os.path.join(documentos, "KALDRO FDS"))), exemplos)

        # Instalar por cima com o serviço a correr: o instalador para-o primeiro.
        self.assertEqual(self.wine(["cmd", "/c", win(instalador) + " /S /D=" + win(self.destino)]), 0)
        self.assertEqual(servico.wait(timeout=60), 1)
        self.assertFalse(aceita(porta))
        servico, porta = self.arrancar_servico()

        # O que o utilizador guardou dentro da pasta do programa e o que o serviço
        # lá escreveu (a pasta lembrada).
        dados = os.path.join(self.destino, "fds_input")
        os.makedirs(dados)
        for nome in ("Lixívia.pdf", "kaldro_sessao.json"):
            with open(os.path.join(dados, nome), "w") as f:
                f.write("dados")
        with open(os.path.join(self.destino, "third_party", "kaldro_config.json"), "w") as f:
            f.write("{}")

        self.assertEqual(self.wine([os.path.join(self.destino, "desinstalar.exe"), "/S"]), 0)
        self.assertEqual(servico.wait(timeout=60), 1)
        restantes = sorted(os.path.relpath(os.path.join(d, f), self.destino) for d, _, fs in os.walk(self.destino) for f in fs)
        self.assertEqual(restantes, [os.path.join("fds_input", "Lixívia.pdf"), os.path.join("fds_input", "kaldro_sessao.json")])
        self.assertEqual(os.listdir(self.destino), ["fds_input"])
        self.assertFalse(os.path.exists(menu))
        self.assertFalse(os.path.exists(ambiente_trabalho))
        registo = self.wine_texto(["reg", "query", r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\KALDRO"])
        self.assertNotIn("desinstalar.exe", registo)


if __name__ == "__main__":
    unittest.main()
