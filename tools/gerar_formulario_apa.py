#!/usr/bin/python3
"""Gera assets/formulario_apa.xlsx, o livro do formulário de comunicação que o
serviço leva embutido e preenche.

Não temos o ficheiro da agência: este é um substituto que guarda tudo aquilo de
que o preenchimento depende (nomes e ordem das folhas, a tabela Tabela1 em
B21:AA1121, as células de fórmula do inventário e do Backoffice, as tabelas de
apoio). As fórmulas são verdadeiras e calculam o mesmo que a emulação do
serviço, o que os testes confirmam com o LibreOffice.

Uso: /usr/bin/python3 tools/gerar_formulario_apa.py [saída]
Ferramenta de construção: o serviço nunca a corre.
"""

import html
import io
import os
import re
import sys
import zipfile

from openpyxl import Workbook
from openpyxl.styles import Alignment, Border, Font, PatternFill, Protection, Side
from openpyxl.utils import get_column_letter
from openpyxl.workbook.protection import WorkbookProtection
from openpyxl.worksheet.datavalidation import DataValidation
from openpyxl.worksheet.table import Table, TableStyleInfo

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "formulario"))
import dados  # noqa: E402

FOLHA_FORM = "I. e II. Formulário - dados"
FOLHA_INV = "III. Inventário"
FOLHA_INSTR = "Instruções de preenchimento"
FOLHA_BO = "Backoffice"
INV = "'III. Inventário'"

PRIMEIRA, ULTIMA = 22, 1121
CABECALHOS = [
    "Identificação", "Estado físico", "Tipo de armazenagem",
    "Quantidade máxima (q) (tonelada)", "Substância designada", "Classificação",
    "Secção H", "Secção P", "Secção E", "Secção O",
    "Qinf Secção H", "Qinf Secção P", "Qinf Secção E", "Qinf Secção O",
    "Qsup Secção H", "Qsup Secção P", "Qsup Secção E", "Qsup Secção O",
    "q/Qinf Secção H", "q/Qinf Secção P", "q/Qinf Secção E",
    "q/Qsup Secção H", "q/Qsup Secção P", "q/Qsup Secção E",
    "NI?", "NS?",
]
SECCOES = ["H", "I", "J", "K"]  # colunas dos códigos H, P, E, O
COL_INF = ["L", "M", "N", "O"]
COL_SUP = ["P", "Q", "R", "S"]
COL_FINF = ["T", "U", "V"]
COL_FSUP = ["W", "X", "Y"]

# Estilos: cada um com um preenchimento próprio, para que os destaques tenham
# formatos variados para clonar.
FINO = Side(style="thin", color="FF9E9E9E")
BORDA = Border(left=FINO, right=FINO, top=FINO, bottom=FINO)
F_TITULO = PatternFill("solid", fgColor="FF0B4F6C")
F_CABEC = PatternFill("solid", fgColor="FFDCE6F1")
F_ENTRADA = PatternFill("solid", fgColor="FFFFFFF2")
F_CALC = PatternFill("solid", fgColor="FFF2F2F2")
F_DECISAO = PatternFill("solid", fgColor="FFE2EFDA")
F_NOTA = PatternFill("solid", fgColor="FFFCE4D6")
LIVRE = Protection(locked=False)


def titulo(ws, celula, texto):
    ws[celula] = texto
    ws[celula].font = Font(bold=True, size=14, color="FFFFFFFF")
    ws[celula].fill = F_TITULO


def limiar(r, col_seccao, col_cat, col_des):
    """Limiar de uma secção: " -" sem código; da categoria quando F é "não";
    da substância designada caso contrário. EXACT distingue maiúsculas, como a
    procura por código do serviço."""
    cod = f"{col_seccao}{r}"
    cat = "Backoffice!$L$6:$L$26"
    des = "Backoffice!$F$7:$F$58"
    por_cat = (f'IF(SUMPRODUCT(--EXACT({cat},{cod}))=0," -",'
               f'SUMPRODUCT(EXACT({cat},{cod})*Backoffice!${col_cat}$6:${col_cat}$26))')
    por_des = (f'IF(SUMPRODUCT(--EXACT({des},$F{r}))=0," -",'
               f'SUMPRODUCT(EXACT({des},$F{r})*Backoffice!${col_des}$7:${col_des}$58))')
    return f'=IF({cod}=""," -",IF($F{r}="não",{por_cat},{por_des}))'


def razao(r, col_limiar):
    return f'=IF(ISNUMBER({col_limiar}{r}),$E{r}/{col_limiar}{r}," -")'


def atinge(r, colunas):
    testes = ",".join(f"IF(ISNUMBER({c}{r}),$E{r}>={c}{r},FALSE)" for c in colunas)
    return f'=IF(OR({testes}),"sim","não")'


def folha_formulario(ws):
    titulo(ws, "B2", "Comunicação de estabelecimento abrangido (DL 150/2015)")
    ws.merge_cells("B2:E2")
    campos = [
        ("I. Identificação do estabelecimento", None),
        ("Designação do estabelecimento", ""),
        ("Morada", ""),
        ("Código postal", ""),
        ("Concelho", ""),
        ("Coordenadas (latitude; longitude)", ""),
        ("Atividade principal (CAE)", ""),
        ("II. Identificação do operador", None),
        ("Nome ou denominação social", ""),
        ("NIPC", ""),
        ("Sede", ""),
        ("Responsável pelo estabelecimento", ""),
        ("Telefone", ""),
        ("Correio eletrónico", ""),
        ("Data da comunicação", ""),
    ]
    linha = 4
    for rotulo, valor in campos:
        if valor is None:
            ws.cell(linha, 2, rotulo).font = Font(bold=True, size=12)
            ws.cell(linha, 2).fill = F_CABEC
            linha += 1
            continue
        ws.cell(linha, 2, rotulo).border = BORDA
        c = ws.cell(linha, 3)
        c.fill = F_ENTRADA
        c.border = BORDA
        c.protection = LIVRE
        ws.merge_cells(start_row=linha, start_column=3, end_row=linha, end_column=5)
        linha += 1
    ws.column_dimensions["A"].width = 3
    ws.column_dimensions["B"].width = 38
    for col in "CDE":
        ws.column_dimensions[col].width = 22
    ws.protection.sheet = True


def folha_inventario(ws):
    titulo(ws, "B2", "III. Inventário de substâncias perigosas")
    ws.merge_cells("B2:G2")
    notas = [
        "Preencha uma linha por substância ou mistura perigosa presente no estabelecimento.",
        "As colunas B a K são de preenchimento; as colunas L a AA são calculadas.",
        "Quantidades em toneladas; a substância designada e as secções escolhem-se das listas.",
    ]
    for i, texto in enumerate(notas):
        c = ws.cell(4 + i, 2, texto)
        c.fill = F_NOTA
        c.font = Font(italic=True)

    ws["B12"] = "Enquadramento do estabelecimento"
    ws["B12"].font = Font(bold=True)
    ws["E12"] = "=Backoffice!T15"
    ws["E12"].fill = F_DECISAO
    ws["E12"].font = Font(bold=True)
    ws["E12"].border = BORDA

    ws["B14"] = "Regra da adição (nota 4 do anexo I)"
    ws["B14"].font = Font(bold=True)
    ws["E15"] = "Σ q/Qinf"
    ws["F15"] = "Σ q/Qsup"
    for c in ("E15", "F15"):
        ws[c].fill = F_CABEC
        ws[c].font = Font(bold=True)
    rotulos = ["Secção H — perigos para a saúde", "Secção P — perigos físicos",
               "Secção E — perigos para o ambiente"]
    mostra = 'AND(Backoffice!$T$13<>"não aplicável",NOT(Backoffice!$X$7))'
    for i, rotulo in enumerate(rotulos):
        r = 16 + i
        ws.cell(r, 2, rotulo)
        ws[f"E{r}"] = f'=IF({mostra},Backoffice!X{11 + i},"-")'
        ws[f"F{r}"] = f'=IF({mostra},Backoffice!Y{11 + i},"-")'
        for col in "EF":
            ws[f"{col}{r}"].fill = F_CALC
            ws[f"{col}{r}"].border = BORDA
            ws[f"{col}{r}"].number_format = "0.000"

    for j, cab in enumerate(CABECALHOS):
        c = ws.cell(21, 2 + j, cab)
        c.font = Font(bold=True)
        c.fill = F_CABEC
        c.alignment = Alignment(wrap_text=True, vertical="center")
        c.border = BORDA

    exemplos = {
        PRIMEIRA: ["Exemplo: gasóleo de aquecimento", "Líquido", "Reservatório atmosférico", 30,
                   dados.texto_designada("34c"), "Flam. Liq. 3; Aquatic Chronic 2", "", "P5c",
                   "E2", ""],
        PRIMEIRA + 1: ["Exemplo: cloro", "Gás liquefeito", "Garrafa", 2, "não",
                       "Press. Gas; Acute Tox. 2; Aquatic Acute 1", "H2", "", "E1", ""],
    }
    for r in range(PRIMEIRA, ULTIMA + 1):
        valores = exemplos.get(r)
        for j in range(10):
            c = ws.cell(r, 2 + j)
            if valores is not None and valores[j] != "":
                c.value = valores[j]
            c.fill = F_ENTRADA
            c.border = BORDA
            c.protection = LIVRE
            if j == 3:
                c.number_format = "0.000"
        formulas = {}
        for k in range(4):
            formulas[COL_INF[k]] = limiar(r, SECCOES[k], "M", "G")
            formulas[COL_SUP[k]] = limiar(r, SECCOES[k], "N", "H")
        for k in range(3):
            formulas[COL_FINF[k]] = razao(r, COL_INF[k])
            formulas[COL_FSUP[k]] = razao(r, COL_SUP[k])
        formulas["Z"] = atinge(r, COL_INF)
        formulas["AA"] = atinge(r, COL_SUP)
        for col, f in formulas.items():
            c = ws[f"{col}{r}"]
            c.value = f
            c.fill = F_CALC if col not in ("Z", "AA") else F_DECISAO
            c.border = BORDA
            c.number_format = "0.0000" if col in COL_FINF + COL_FSUP else "General"

    tabela = Table(displayName="Tabela1", ref=f"B21:AA{ULTIMA}")
    tabela.tableStyleInfo = TableStyleInfo(name="TableStyleLight9", showRowStripes=False)
    ws.add_table(tabela)

    listas = [
        ("C", "Backoffice!$B$6:$B$9"),
        ("D", "Backoffice!$D$6:$D$20"),
        ("F", "Backoffice!$F$6:$F$58"),
    ]
    for col, origem in listas:
        dv = DataValidation(type="list", formula1=origem, allow_blank=True)
        dv.error = "Escolha um valor da lista."
        dv.errorTitle = "Valor inválido"
        dv.add(f"{col}{PRIMEIRA}:{col}{ULTIMA}")
        ws.add_data_validation(dv)
    for col, grupo in zip(SECCOES, "HPEO"):
        lista = ",".join(c for c, g, *_ in dados.CATEGORIAS if g == grupo)
        dv = DataValidation(type="list", formula1=f'"{lista}"', allow_blank=True)
        dv.add(f"{col}{PRIMEIRA}:{col}{ULTIMA}")
        ws.add_data_validation(dv)

    ws.column_dimensions["A"].width = 3
    larguras = {"B": 34, "C": 14, "D": 24, "E": 14, "F": 40, "G": 30}
    for col, w in larguras.items():
        ws.column_dimensions[col].width = w
    for j in range(8, 28):
        ws.column_dimensions[get_column_letter(j)].width = 11
    ws.freeze_panes = "C22"
    ws.protection.sheet = True
    ws.protection.autoFilter = False
    ws.protection.sort = False


def folha_instrucoes(ws):
    titulo(ws, "B2", "Instruções de preenchimento")
    textos = [
        "1. Preencha os dados do estabelecimento e do operador na folha «I. e II. Formulário - dados».",
        "2. Na folha «III. Inventário», registe cada substância ou mistura perigosa numa linha da tabela.",
        "3. Indique a quantidade máxima presente ou passível de estar presente, em toneladas.",
        "4. Escolha a substância designada (parte 2 do anexo I) quando se aplique; caso contrário, «não».",
        "5. Indique, para cada secção (H, P, E, O), a categoria de perigo da parte 1 do anexo I.",
        "6. Os limiares, as razões q/Q e o enquadramento são calculados automaticamente.",
        "7. A regra da adição aplica-se às secções H, P e E quando há mais de uma substância por secção.",
        "8. Valores a amarelo foram assinalados por diferirem do cálculo da aplicação que pré-preencheu o formulário.",
    ]
    for i, t in enumerate(textos):
        ws.cell(4 + i, 2, t).alignment = Alignment(wrap_text=True)
    ws.column_dimensions["B"].width = 110
    ws.protection.sheet = True


def folha_backoffice(ws):
    ws["B5"] = "Estado físico"
    for i, e in enumerate(dados.ESTADOS):
        ws.cell(6 + i, 2, e)
    ws["D5"] = "Tipo de armazenagem"
    for i, t in enumerate(dados.ARMAZENAGENS):
        ws.cell(6 + i, 4, t)

    for col, cab in zip("FGHIJ", ["Substância designada", "Qinf", "Qsup", "Entrada", "Observação"]):
        ws[f"{col}5"] = cab
    ws["F6"] = "não"
    for i, (num, nome, qinf, qsup, obs) in enumerate(dados.DESIGNADAS):
        r = 7 + i
        ws.cell(r, 6, dados.texto_designada(num))
        ws.cell(r, 7, qinf)
        ws.cell(r, 8, qsup)
        ws.cell(r, 9, num)
        if obs:
            ws.cell(r, 10, obs)
    t = Table(displayName="Designadas", ref="F5:J58")
    t.tableStyleInfo = TableStyleInfo(name="TableStyleLight1")
    ws.add_table(t)

    for col, cab in zip("LMNOP", ["Categoria", "Qinf", "Qsup", "Secção", "Descrição"]):
        ws[f"{col}5"] = cab
    for i, (cod, grupo, qinf, qsup, desc) in enumerate(dados.CATEGORIAS):
        r = 6 + i
        ws.cell(r, 12, cod)
        ws.cell(r, 13, qinf)
        ws.cell(r, 14, qsup)
        ws.cell(r, 15, grupo)
        ws.cell(r, 16, desc)
    t = Table(displayName="Categorias", ref="L5:P26")
    t.tableStyleInfo = TableStyleInfo(name="TableStyleLight1")
    ws.add_table(t)

    # Células de decisão. O limiar 0,995 da regra da adição é o do formulário.
    inv = lambda col: f"{INV}!${col}$22:${col}$1121"  # noqa: E731
    rotulos = {"S6": "Algum NS?", "S7": "NI? (n.º, uma por secção)", "S8": "Enquadramento direto",
               "S11": "Adição: superior?", "S12": "Adição: inferior?", "S13": "Enquadramento pela adição",
               "S15": "Enquadramento final", "W7": "Uma por secção", "W10": "Secção",
               "X10": "Σ q/Qinf", "Y10": "Σ q/Qsup", "W11": "H", "W12": "P", "W13": "E"}
    for c, t in rotulos.items():
        ws[c] = t
    ws["T6"] = f'=IF(COUNTIF({inv("AA")},"sim")>0,"sim","não")'
    ws["U7"] = f'=COUNTIF({inv("Z")},"sim")'
    ws["X7"] = f'=AND(COUNT({inv("L")})<2,COUNT({inv("M")})<2,COUNT({inv("N")})<2)'
    ws["T7"] = '=IF(AND(U7>=1,X7),"sim","não")'
    decisao = '=IF(T6="sim","nível superior",IF(T7="sim","nível inferior","não abrangido"))'
    ws["T8"] = decisao
    ws["U8"] = decisao
    for i, (cinf, csup) in enumerate(zip(COL_FINF, COL_FSUP)):
        ws[f"X{11 + i}"] = f'=SUMIF({inv(cinf)},">0")'
        ws[f"Y{11 + i}"] = f'=SUMIF({inv(csup)},">0")'
    ws["T11"] = '=IF(OR(Y11>=0.995,Y12>=0.995,Y13>=0.995),"sim","não")'
    ws["T12"] = '=IF(T11="sim","não",IF(OR(X11>=0.995,X12>=0.995,X13>=0.995),"sim","não"))'
    ws["T13"] = ('=IF(T8<>"não abrangido","não aplicável",IF(AND(T11="sim",NOT(X7)),'
                 '"nível superior",IF(AND(T12="sim",NOT(X7)),"nível inferior","não abrangido")))')
    ws["T15"] = '=IF(T8="não abrangido",T13,T8)'
    for c in ("T6", "U7", "X7", "T7", "T8", "U8", "T11", "T12", "T13", "T15",
              "X11", "X12", "X13", "Y11", "Y12", "Y13"):
        ws[c].fill = F_DECISAO
    ws.sheet_state = "hidden"


def gerar():
    wb = Workbook()
    wb.active.title = FOLHA_FORM
    folha_formulario(wb.active)
    folha_inventario(wb.create_sheet(FOLHA_INV))
    folha_instrucoes(wb.create_sheet(FOLHA_INSTR))
    folha_backoffice(wb.create_sheet(FOLHA_BO))
    wb.active = 1
    wb.security = WorkbookProtection(lockStructure=True)
    wb.properties.creator = "KALDRO"
    wb.properties.title = "Formulário de comunicação — DL 150/2015"
    wb.properties.created = dados.DATA_FIXA
    wb.properties.modified = dados.DATA_FIXA
    bruto = io.BytesIO()
    wb.save(bruto)
    return reembalar(bruto.getvalue())


def reembalar(pacote):
    """Reescreve o pacote com datas fixas (o mesmo gerador dá os mesmos bytes),
    com os textos das células na tabela de textos partilhados e em UTF-8 (esta
    versão do openpyxl escreve-os em linha e com referências numéricas), e sem o
    pedido de recálculo no calcPr: é o preenchimento que o acrescenta."""
    entrada = zipfile.ZipFile(io.BytesIO(pacote))
    partes = [(info.filename, entrada.read(info.filename)) for info in entrada.infolist()]
    textos = []
    indices = {}

    def partilhar(m):
        texto = html.unescape(m.group(3))
        if texto not in indices:
            indices[texto] = len(textos)
            textos.append(texto)
        return f'<c r="{m.group(1)}"{m.group(2)} t="s"><v>{indices[texto]}</v></c>'

    novas = []
    for nome, conteudo in partes:
        if nome.endswith(".xml") or nome.endswith(".rels"):
            texto = conteudo.decode("utf-8")
            texto = re.sub(r"&#(\d+);", lambda m: chr(int(m.group(1))) if int(m.group(1)) >= 128
                           else m.group(0), texto)
            if nome.startswith("xl/worksheets/sheet"):
                texto = re.sub(r'<c r="([A-Z]+\d+)"((?: s="\d+")?) t="inlineStr"><is>'
                               r'<t(?: xml:space="preserve")?>(.*?)</t></is></c>', partilhar, texto)
            if nome == "xl/workbook.xml":
                texto = texto.replace(' fullCalcOnLoad="1"', "")
            if nome.endswith(".rels"):
                # Id primeiro, como nos livros do Excel.
                texto = re.sub(r'<Relationship Type="([^"]*)" Target="([^"]*)" Id="([^"]*)"/>',
                               r'<Relationship Id="\3" Type="\1" Target="\2"/>', texto)
            if nome == "[Content_Types].xml":
                texto = texto.replace("</Types>", '<Override PartName="/xl/sharedStrings.xml" ContentType='
                                      '"application/vnd.openxmlformats-officedocument.spreadsheetml.'
                                      'sharedStrings+xml"/></Types>')
            if nome == "xl/_rels/workbook.xml.rels":
                texto = texto.replace("</Relationships>", '<Relationship Id="rId7" Type="http://schemas.'
                                      'openxmlformats.org/officeDocument/2006/relationships/'
                                      'sharedStrings" Target="sharedStrings.xml"/></Relationships>')
            conteudo = texto.encode("utf-8")
        novas.append((nome, conteudo))

    def escapar(t):
        return t.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")

    itens = []
    for t in textos:
        espaco = ' xml:space="preserve"' if t != t.strip() else ""
        itens.append(f"<si><t{espaco}>{escapar(t)}</t></si>")
    partilhados = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
                   '<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
                   f'count="{len(textos)}" uniqueCount="{len(textos)}">' + "".join(itens) + "</sst>")
    posicao = next(i for i, (n, _) in enumerate(novas) if n == "xl/styles.xml")
    novas.insert(posicao, ("xl/sharedStrings.xml", partilhados.encode("utf-8")))

    saida_bytes = io.BytesIO()
    with zipfile.ZipFile(saida_bytes, "w", zipfile.ZIP_DEFLATED) as saida:
        for nome, conteudo in novas:
            info = zipfile.ZipInfo(nome, date_time=(2024, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            saida.writestr(info, conteudo)
    return saida_bytes.getvalue()


def main():
    raiz = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    destino = sys.argv[1] if len(sys.argv) > 1 else os.path.join(raiz, "assets", "formulario_apa.xlsx")
    conteudo = gerar()
    with open(destino, "wb") as f:
        f.write(conteudo)
    print(f"{destino}: {len(conteudo)} bytes")


if __name__ == "__main__":
    main()
