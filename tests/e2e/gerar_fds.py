#!/usr/bin/python3
"""Gera as fichas de teste dos testes do browser numa pasta: FDS com camada de texto
(reportlab), um documento que não é FDS e um PDF danificado. O conjunto "pontos" traz
o que o resultado deve pôr em "Pontos a confirmar": uma categoria por confirmar, duas
fichas com o mesmo nome, uma ficha sem secção 2 e um PDF danificado. O conjunto
"protegido" traz uma ficha que só abre com palavra-passe (e o PDF danificado). O
conjunto "fontes" traz um gás liquefeito com a secção 9 na segunda página e a
densidade do vapor ao lado da do líquido. O conjunto "muitas" traz 200 fichas de
quatro tipos (líquido inflamável, perigoso para o ambiente, tóxico por confirmar e
não perigoso), para a página de uma pasta grande. O conjunto "existencia" traz a
mesma substância em duas fichas de nomes diferentes (o mesmo CAS do produto, como
uma cópia digitalizada ao lado da original) e uma terceira que não se lhes parece. O
conjunto "revista" traz só a revisão seguinte do diluente de FICHAS (com data, versão e
a densidade que a primeira não dizia), para pôr por cima dela.

Uso: gerar_fds.py <pasta> [pontos|protegido|fontes|muitas|existencia|revista]
"""
import os
import sys

from reportlab.lib import pdfencrypt
from reportlab.lib.pagesizes import A4
from reportlab.pdfgen import canvas


def cabecalho(nome, cas=None):
    linhas = [
        "FICHA DE DADOS DE SEGURANCA",
        "de acordo com o Regulamento (CE) n.o 1907/2006 (REACH)",
        "",
        "SECÇÃO 1: Identificação da substância/mistura e da sociedade/empresa",
        "1.1. Identificador do produto",
        "Nome comercial: " + nome,
    ]
    if cas:
        linhas.append("N.o CAS: " + cas)
    linhas += [
        "1.2. Utilizações identificadas relevantes: uso industrial",
        "1.3. Fornecedor: Química Exemplo, Lda., Rua das Fábricas 10, 4000-000 Porto",
    ]
    return linhas


def ficha(nome, frases, classes, componentes, seccao9, cas=None, seccao15=None):
    linhas = cabecalho(nome, cas)
    linhas += ["", "SECÇÃO 2: Identificação dos perigos", "2.1. Classificação da substância ou mistura"]
    linhas += ["Classificação: " + "; ".join(classes)] if classes else ["Não classificado como perigoso."]
    linhas += [f + " " + t for f, t in frases]
    linhas += ["", "SECÇÃO 3: Composição/informação sobre os componentes"]
    for comp in componentes:
        linhas.append(comp)
    if not componentes:
        linhas.append("Mistura sem componentes perigosos a declarar.")
    linhas += [
        "", "SECÇÃO 4: Primeiros socorros", "Em caso de inalação, retirar a vítima para o ar livre.",
        "", "SECÇÃO 5: Medidas de combate a incêndios", "Meios de extinção: espuma, pó químico, CO2.",
        "", "SECÇÃO 6: Medidas a tomar em caso de fuga acidental", "Conter o derrame com material absorvente.",
        "", "SECÇÃO 7: Manuseamento e armazenagem", "Manter o recipiente bem fechado em local fresco.",
        "", "SECÇÃO 8: Controlo da exposição/Proteção individual", "Usar luvas e óculos de proteção.",
        "", "SECÇÃO 9: Propriedades físicas e químicas",
    ]
    linhas += seccao9
    linhas += [
        "", "SECÇÃO 10: Estabilidade e reatividade", "Estável nas condições recomendadas.",
        "", "SECÇÃO 11: Informação toxicológica", "Ver secção 2.",
        "", "SECÇÃO 12: Informação ecológica", "Sem dados adicionais.",
        "", "SECÇÃO 13: Considerações relativas à eliminação", "Eliminar como resíduo perigoso.",
        "", "SECÇÃO 14: Informações relativas ao transporte", "ADR: ver documento de transporte.",
        "", "SECÇÃO 15: Informação sobre regulamentação",
    ]
    linhas += seccao15 or ["Sem regulamentação específica adicional."]
    linhas += ["", "SECÇÃO 16: Outras informações", "Revisão 1."]
    return linhas


FICHAS = {
    "metanol_tecnico.pdf": ficha(
        "Metanol Técnico",
        [("H225", "Líquido e vapor facilmente inflamáveis."),
         ("H301", "Tóxico por ingestão."),
         ("H311", "Tóxico em contacto com a pele."),
         ("H331", "Tóxico por inalação."),
         ("H370", "Afeta os órgãos.")],
        ["Flam. Liq. 2", "Acute Tox. 3", "STOT SE 1"],
        ["Metanol   CAS 67-56-1   100 %   H225, H301, H311, H331, H370"],
        ["Estado físico: Líquido", "Ponto de ebulição: 65 °C", "Ponto de inflamação: 9 °C",
         "Densidade: 0,79 g/cm³ a 20 °C"],
        cas="67-56-1",
        seccao15=["Diretiva 2012/18/UE (Seveso III): parte 2, entrada 22"],
    ),
    "diluente_x200.pdf": ficha(
        "Diluente X-200",
        [("H225", "Líquido e vapor facilmente inflamáveis."),
         ("H331", "Tóxico por inalação.")],
        ["Flam. Liq. 2", "Acute Tox. 3"],
        ["Acetato de etilo   CAS 141-78-6   40 - 60 %   H225",
         "Tolueno   CAS 108-88-3   10 - 20 %   H225"],
        ["Estado físico: Líquido", "Ponto de ebulição: 77 °C", "Ponto de inflamação: -4 °C",
         "Densidade: não determinado"],
    ),
    "tinta_azul.pdf": ficha(
        "Tinta Azul Industrial",
        [("H226", "Líquido e vapor inflamáveis.")],
        ["Flam. Liq. 3"],
        ["Nafta aromática leve   CAS 64742-95-6   10 - 25 %   H226"],
        ["Estado físico: Líquido", "Ponto de inflamação: 35 °C", "Densidade: 1,2 g/cm³"],
    ),
    "biocida_aqua.pdf": ficha(
        "Biocida Aqua 10",
        [("H400", "Muito tóxico para os organismos aquáticos."),
         ("H410", "Muito tóxico para os organismos aquáticos com efeitos duradouros.")],
        ["Aquatic Acute 1", "Aquatic Chronic 1"],
        ["Piritiona de zinco   CAS 13463-41-7   5 - 10 %   H400, H410"],
        ["Estado físico: Líquido", "Densidade: 1,05 g/cm³"],
    ),
    "sabao_neutro.pdf": ficha(
        "Sabão Neutro",
        [],
        [],
        [],
        ["Estado físico: Líquido", "Densidade: 1,01 g/cm³"],
    ),
    "relatorio_manutencao.pdf": [
        "Relatório mensal de manutenção da unidade de enchimento",
        "",
        "Durante o mês foram substituídos dois rolamentos da linha de enchimento",
        "e revista a bomba doseadora principal. A equipa registou três paragens",
        "não planeadas, todas resolvidas no próprio turno. O plano para o mês seguinte",
        "inclui a limpeza dos permutadores e a calibração das balanças de pesagem.",
        "Responsável: Eng. Ana Martins. Aprovado pela direção de produção.",
    ],
}


def sem_seccao2(linhas):
    """A ficha sem o título da secção 2: as frases H ficam perdidas na secção 1."""
    return [l for l in linhas if not l.startswith("SECÇÃO 2")]


PONTOS = {
    # H300 sem a categoria de toxicidade aguda: H1 por precaução, marcada para confirmar.
    "raticida.pdf": ficha(
        "Raticida Rato 1",
        [("H300", "Mortal por ingestão."), ("H315", "Provoca irritação cutânea.")],
        ["Skin Irrit. 2"],
        ["Brodifacume   CAS 56073-10-0   0,005 %   H300"],
        ["Estado físico: Sólido"],
    ),
    "antivegetativo.pdf": ficha(
        "Antivegetativo Mar",
        [("H400", "Muito tóxico para os organismos aquáticos."),
         ("H410", "Muito tóxico para os organismos aquáticos com efeitos duradouros.")],
        ["Aquatic Acute 1", "Aquatic Chronic 1"],
        ["Óxido de cobre   CAS 1317-39-1   40 - 50 %   H400, H410"],
        ["Estado físico: Líquido", "Densidade: 1,3 g/cm³"],
    ),
    "antivegetativo_v2.pdf": ficha(
        "Antivegetativo Mar",
        [("H400", "Muito tóxico para os organismos aquáticos."),
         ("H410", "Muito tóxico para os organismos aquáticos com efeitos duradouros.")],
        ["Aquatic Acute 1", "Aquatic Chronic 1"],
        ["Óxido de cobre   CAS 1317-39-1   40 - 50 %   H400, H410"],
        ["Estado físico: Líquido", "Densidade: 1,3 g/cm³"],
    ),
    "desengordurante.pdf": sem_seccao2(ficha(
        "Desengordurante Z",
        [("H319", "Provoca irritação ocular grave.")],
        ["Eye Irrit. 2"],
        ["Álcool gordo etoxilado   CAS 68439-46-3   5 - 10 %   H319"],
        ["Estado físico: Líquido", "Densidade: 1,02 g/cm³"],
    )),
}


PROTEGIDO = {
    "protegido.pdf": ficha(
        "Resina Fechada 7",
        [("H226", "Líquido e vapor inflamáveis.")],
        ["Flam. Liq. 3"],
        ["Estireno   CAS 100-42-5   30 - 40 %   H226"],
        ["Estado físico: Líquido", "Densidade: 1,1 g/cm³"],
    ),
}


EXISTENCIA = {
    "acetona_norte.pdf": ficha(
        "Acetona Técnica Norte",
        [("H225", "Líquido e vapor facilmente inflamáveis."),
         ("H319", "Provoca irritação ocular grave.")],
        ["Flam. Liq. 2", "Eye Irrit. 2"],
        ["Acetona   CAS 67-64-1   99 - 100 %   H225, H319"],
        ["Estado físico: Líquido", "Ponto de ebulição: 56 °C", "Ponto de inflamação: -18 °C",
         "Densidade: 0,79 g/cm³ a 20 °C"],
        cas="67-64-1",
    ),
    "acetona_copia.pdf": ficha(
        "ACETONA 99,5 %",
        [("H225", "Líquido e vapor facilmente inflamáveis."),
         ("H319", "Provoca irritação ocular grave.")],
        ["Flam. Liq. 2", "Eye Irrit. 2"],
        ["Acetona   CAS 67-64-1   99,5 - 100 %   H225, H319"],
        ["Estado físico: Líquido", "Densidade: 0,79 g/cm³"],
        cas="67-64-1",
    ),
    "biocida_lago.pdf": ficha(
        "Biocida Lago 5",
        [("H400", "Muito tóxico para os organismos aquáticos."),
         ("H410", "Muito tóxico para os organismos aquáticos com efeitos duradouros.")],
        ["Aquatic Acute 1", "Aquatic Chronic 1"],
        ["Piritiona de zinco   CAS 13463-41-7   5 - 10 %   H400, H410"],
        ["Estado físico: Líquido", "Densidade: 1,05 g/cm³"],
    ),
}


def com_quebra_antes(linhas, inicio):
    """A ficha com uma mudança de página ("\\f") antes da linha que começa por `inicio`."""
    k = next(i for i, l in enumerate(linhas) if l.startswith(inicio))
    return linhas[:k] + ["\f"] + linhas[k:]


FONTES = {
    "propano.pdf": com_quebra_antes(ficha(
        "Gás Propano Industrial",
        [("H220", "Gás extremamente inflamável."),
         ("H280", "Contém gás sob pressão; risco de explosão sob a ação do calor.")],
        ["Flam. Gas 1", "Press. Gas (Liq.)"],
        ["Propano   CAS 74-98-6   > 95 %   H220, H280"],
        ["(a/b) Aspeto : Gás liquefeito. Incolor.",
         "(d) Densidade : 0,0019 g/cm3 a 21 °C Nota: (como o vapor)",
         "(e) Densidade relativa : 0,58 (água = 1)",
         "Ponto de ebulição: -42 °C"],
    ), "SECÇÃO 9"),
}


def escrever_pdf(caminho, linhas, palavra_passe=None):
    # Com palavra-passe de utilizador, como o fornecedor a põe: sem ela, nada se lê.
    cifra = pdfencrypt.StandardEncryption(palavra_passe, ownerPassword="dono") if palavra_passe else None
    c = canvas.Canvas(caminho, pagesize=A4, encrypt=cifra)
    c.setFont("Helvetica", 10)
    y = 800
    for linha in linhas:
        if linha == "\f":
            y = 0
            continue
        if y < 50:
            c.showPage()
            c.setFont("Helvetica", 10)
            y = 800
        c.drawString(50, y, linha)
        y -= 14
    c.save()


def muitas():
    tipos = [
        ("Solvente", [("H225", "Líquido e vapor facilmente inflamáveis.")], ["Flam. Liq. 2"],
         ["Acetato de etilo   CAS 141-78-6   {p} %   H225"], ["Estado físico: Líquido", "Densidade: 0,9 g/cm³"]),
        ("Biocida", [("H400", "Muito tóxico para os organismos aquáticos.")], ["Aquatic Acute 1"],
         ["Piritiona de zinco   CAS 13463-41-7   {p} %   H400"], ["Estado físico: Líquido", "Densidade: 1,05 g/cm³"]),
        ("Isco", [("H300", "Mortal por ingestão."), ("H315", "Provoca irritação cutânea.")], ["Skin Irrit. 2"],
         ["Brodifacume   CAS 56073-10-0   0,00{p} %   H300"], ["Estado físico: Sólido"]),
        ("Detergente", [], [], [], ["Estado físico: Líquido", "Densidade: 1,01 g/cm³"]),
    ]
    r = {}
    for k in range(200):
        tipo, frases, classes, comps, s9 = tipos[k % len(tipos)]
        # Teores diferentes: fichas que não são a mesma composição repetida.
        r["ensaio_%03d.pdf" % k] = ficha("%s Ensaio %03d" % (tipo, k), frases, classes,
                                         [c.format(p=k + 1) for c in comps], s9)
    return r


def revista():
    linhas = list(FICHAS["diluente_x200.pdf"])
    linhas[linhas.index("Densidade: não determinado")] = "Densidade: 0,90 g/cm³ a 20 °C"
    i = linhas.index("1.2. Utilizações identificadas relevantes: uso industrial")
    return {"diluente_x200.pdf": linhas[:i] + ["Data de revisão: 05.05.2025", "Versão: 2.0"] + linhas[i:]}


def main():
    pasta = sys.argv[1]
    escolha = sys.argv[2] if sys.argv[2:] else ""
    conjunto = muitas() if escolha == "muitas" else revista() if escolha == "revista" else {"pontos": PONTOS, "protegido": PROTEGIDO, "fontes": FONTES, "existencia": EXISTENCIA}.get(escolha, FICHAS)
    os.makedirs(pasta, exist_ok=True)
    for nome, linhas in conjunto.items():
        escrever_pdf(os.path.join(pasta, nome), linhas, "segredo" if conjunto is PROTEGIDO else None)
    if escolha == "revista":
        return
    # Cabeçalho de PDF sem corpo: nenhum leitor o consegue abrir.
    with open(os.path.join(pasta, "danificado.pdf"), "wb") as f:
        f.write(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\nlixo sem objetos nem xref\n")


if __name__ == "__main__":
    main()
