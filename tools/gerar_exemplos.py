#!/usr/bin/python3
"""Gera as FDS de exemplo (PDF com camada de texto real) a partir das fontes
em texto de tools/exemplos/, mais uma cópia digitalizada (só imagens) de uma
delas. Corre na compilação (alvo `exemplos`); os PDF não vão para o git.

Marcação das fontes: "@titulo X" é o título do documento, "# X" um cabeçalho de
secção, as restantes linhas são texto (linhas longas partidas à largura da
página) e uma linha vazia é um intervalo.

Uso: gerar_exemplos.py PASTA_FONTES PASTA_DESTINO
"""
import glob
import os
import re
import subprocess
import sys
import tempfile

from reportlab.lib.pagesizes import A4
from reportlab.lib.utils import simpleSplit
from reportlab.pdfbase import pdfmetrics
from reportlab.pdfbase.ttfonts import TTFont
from reportlab.pdfgen import canvas

FONTES_DEJAVU = "/usr/share/fonts/truetype/dejavu"
DIGITALIZAR = "Metanol_FDS"  # fonte cuja cópia digitalizada também se gera
MARGEM = 48
CORPO = 8.5
ENTRELINHA = 11.5


def registar_fontes():
    pdfmetrics.registerFont(TTFont("Texto", os.path.join(FONTES_DEJAVU, "DejaVuSans.ttf")))
    pdfmetrics.registerFont(TTFont("Negrito", os.path.join(FONTES_DEJAVU, "DejaVuSans-Bold.ttf")))


def desenhar_colunas(c, linha, y):
    """Linha em colunas (separadas por dois ou mais espaços na fonte): cada
    troço fica na posição horizontal da sua coluna, como numa tabela, para que
    o conversor de texto veja os intervalos."""
    c.setFont("Texto", CORPO)
    fim_anterior = MARGEM
    for m in re.finditer(r"\S+(?: \S+)*", linha):
        x = max(MARGEM + m.start() * CORPO * 0.52, fim_anterior + CORPO)
        c.drawString(x, y, m.group(0))
        fim_anterior = x + pdfmetrics.stringWidth(m.group(0), "Texto", CORPO)


def escrever_pdf(fonte, destino):
    with open(fonte, encoding="utf-8") as f:
        linhas = f.read().splitlines()
    largura, altura = A4
    util = largura - 2 * MARGEM
    nome = os.path.splitext(os.path.basename(fonte))[0].replace("_", " ")
    c = canvas.Canvas(destino, pagesize=A4)
    c.setTitle(nome)
    c.setAuthor("KALDRO — exemplo fictício")
    pagina = [1]
    y = [altura - MARGEM]

    def rodape():
        c.setFont("Texto", 7)
        c.drawString(MARGEM, MARGEM / 2, "%s — página %d" % (nome, pagina[0]))

    def nova_linha(passo):
        if y[0] - passo < MARGEM:
            rodape()
            c.showPage()
            pagina[0] += 1
            y[0] = altura - MARGEM
        y[0] -= passo

    for linha in linhas:
        if linha.startswith("@titulo "):
            nova_linha(16)
            c.setFont("Negrito", 14)
            c.drawString(MARGEM, y[0], linha[len("@titulo "):])
            nova_linha(4)
        elif linha.startswith("# "):
            nova_linha(ENTRELINHA + 5)
            c.setFillGray(0.85)
            c.rect(MARGEM - 2, y[0] - 3, util + 4, ENTRELINHA + 1, stroke=0, fill=1)
            c.setFillGray(0)
            c.setFont("Negrito", CORPO + 0.5)
            c.drawString(MARGEM, y[0], linha[2:])
            nova_linha(2)
        elif not linha.strip():
            nova_linha(ENTRELINHA / 2)
        elif "  " in linha:
            nova_linha(ENTRELINHA)
            desenhar_colunas(c, linha, y[0])
        else:
            for parte in simpleSplit(linha, "Texto", CORPO, util) or [""]:
                nova_linha(ENTRELINHA)
                c.setFont("Texto", CORPO)
                c.drawString(MARGEM, y[0], parte)
    rodape()
    c.save()


def digitalizar(origem, destino):
    """Cópia como sai de um scanner: páginas em imagem cinzenta, sem texto."""
    with tempfile.TemporaryDirectory(prefix="kaldro-exemplos-") as pasta:
        subprocess.run(["pdftoppm", "-r", "150", "-gray", "-png", origem,
                        os.path.join(pasta, "p")], check=True)
        imagens = sorted(glob.glob(os.path.join(pasta, "p*.png")))
        if not imagens:
            raise SystemExit("pdftoppm não gerou imagens de " + origem)
        c = canvas.Canvas(destino, pagesize=A4)
        for imagem in imagens:
            c.drawImage(imagem, 0, 0, width=A4[0], height=A4[1])
            c.showPage()
        c.save()


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    origem, destino = sys.argv[1], sys.argv[2]
    os.makedirs(destino, exist_ok=True)
    registar_fontes()
    for fonte in sorted(glob.glob(os.path.join(origem, "*.txt"))):
        base = os.path.splitext(os.path.basename(fonte))[0]
        pdf = os.path.join(destino, base + ".pdf")
        escrever_pdf(fonte, pdf)
        if base == DIGITALIZAR:
            digitalizar(pdf, os.path.join(destino, base + "_digitalizada.pdf"))


if __name__ == "__main__":
    main()
