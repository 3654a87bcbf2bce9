#!/usr/bin/python3
"""Gera os logótipos e o ícone do KALDRO em assets/.

A marca são quatro quadrados de cantos arredondados dispostos em losango
(uma grelha 2×2 rodada 45°): vermelho em cima, verde à direita, azul em baixo
e âmbar à esquerda, seguida do nome KALDRO. Duas variantes de 987 × 162 px:
  logo_kaldro.png       marca numa só cor escura (livro Excel, sem estilos)
  logo_kaldro_cores.png marca a cores (rodapé dos documentos Word)
e o ícone quadrado de 256 px com a marca a cores, também em icone.ico (dos
16 aos 256 px) para os .exe do Windows.

O desenho é feito a 4× e reduzido, para bordas suaves; o PNG não leva datas,
pelo que duas execuções dão os mesmos bytes. Uso: /usr/bin/python3 tools/gerar_logos.py
"""

import os
import sys

from PIL import Image, ImageDraw, ImageFont

ESCALA = 4
LARGURA, ALTURA = 987, 162
LADO_ICONE = 256

VERMELHO = (220, 53, 69, 255)
VERDE = (40, 167, 69, 255)
AZUL = (13, 110, 253, 255)
AMBAR = (255, 176, 32, 255)
ESCURO = (31, 41, 55, 255)

FONTE = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"


def marca(lado, cores):
    """A marca num quadrado transparente de `lado` px (já à escala de desenho)."""
    # Grelha 2×2 com lado/√2 de diagonal útil, para que a rotação caiba no quadrado.
    grelha = int(lado / 1.4142 * 0.98)
    folga = max(1, grelha // 14)
    quadrado = (grelha - folga) // 2
    raio = quadrado // 4
    camada = Image.new("RGBA", (grelha, grelha), (0, 0, 0, 0))
    d = ImageDraw.Draw(camada)
    # Antes de rodar 45° no sentido anti-horário: canto superior esquerdo vai
    # para a esquerda, superior direito para cima, inferior direito para a
    # direita e inferior esquerdo para baixo.
    posicoes = {
        "cima": (quadrado + folga, 0),
        "direita": (quadrado + folga, quadrado + folga),
        "baixo": (0, quadrado + folga),
        "esquerda": (0, 0),
    }
    for lugar, (x, y) in posicoes.items():
        d.rounded_rectangle((x, y, x + quadrado, y + quadrado), radius=raio, fill=cores[lugar])
    rodada = camada.rotate(45, resample=Image.BICUBIC, expand=True)
    final = Image.new("RGBA", (lado, lado), (0, 0, 0, 0))
    final.alpha_composite(rodada, ((lado - rodada.width) // 2, (lado - rodada.height) // 2))
    return final


def cores_marca(colorida):
    if colorida:
        return {"cima": VERMELHO, "direita": VERDE, "baixo": AZUL, "esquerda": AMBAR}
    return {lugar: ESCURO for lugar in ("cima", "direita", "baixo", "esquerda")}


def logotipo(colorida):
    w, h = LARGURA * ESCALA, ALTURA * ESCALA
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    lado = h - 8 * ESCALA
    img.alpha_composite(marca(lado, cores_marca(colorida)), (4 * ESCALA, 4 * ESCALA))

    d = ImageDraw.Draw(img)
    fonte = ImageFont.truetype(FONTE, 136 * ESCALA)
    texto = "KALDRO"
    x0, y0, x1, y1 = d.textbbox((0, 0), texto, font=fonte)
    x = lado + 32 * ESCALA
    y = (h - (y1 - y0)) // 2 - y0
    d.text((x, y), texto, font=fonte, fill=ESCURO)
    if x + (x1 - x0) > w:
        sys.exit("o nome não cabe no logótipo")
    return img.resize((LARGURA, ALTURA), Image.LANCZOS)


def icone():
    lado = LADO_ICONE * ESCALA
    img = marca(lado, cores_marca(True))
    return img.resize((LADO_ICONE, LADO_ICONE), Image.LANCZOS)


def main():
    raiz = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    destino = os.path.join(raiz, "assets")
    os.makedirs(destino, exist_ok=True)
    saidas = {
        "logo_kaldro.png": logotipo(colorida=False),
        "logo_kaldro_cores.png": logotipo(colorida=True),
        "icone.png": icone(),
    }
    for nome, imagem in saidas.items():
        imagem.save(os.path.join(destino, nome), format="PNG", optimize=True)
    lados = [16, 24, 32, 48, 64, 128, 256]
    saidas["icone.png"].save(os.path.join(destino, "icone.ico"), format="ICO",
                             sizes=[(lado, lado) for lado in lados])


if __name__ == "__main__":
    main()
