"""Tabelas de apoio do formulário (folha Backoffice): estados físicos, tipos de
armazenagem, as 21 categorias da parte 1 e as 52 entradas da parte 2 do anexo I
do DL 150/2015, com os limiares inferior e superior em toneladas."""

import datetime

DATA_FIXA = datetime.datetime(2024, 1, 1, 0, 0, 0)

# A grafia é a do formulário ("Gás liquefeito"), não a da aplicação.
ESTADOS = ["Líquido", "Gasoso", "Sólido", "Gás liquefeito"]

ARMAZENAGENS = [
    "Armazém", "Bigbag", "Caverna", "Contentor/Tambor", "Embalagens", "Esfera", "Garrafa",
    "Paiol", "Reservatório atmosférico", "Reservatório enterrado", "Reservatório pressurizado",
    "Reservatório recoberto", "Reservatório refrigerado", "Silo", "Outro",
]

CATEGORIAS = [
    ("H1", "H", 5, 20, "Toxicidade aguda, categoria 1, todas as vias de exposição"),
    ("H2", "H", 50, 200, "Toxicidade aguda, categoria 2 (todas as vias) ou categoria 3 (via inalatória)"),
    ("H3", "H", 50, 200, "STOT SE — toxicidade para órgãos-alvo específicos, exposição única, categoria 1"),
    ("P1a", "P", 10, 50, "Explosivos instáveis; divisões 1.1, 1.2, 1.3, 1.5 ou 1.6"),
    ("P1b", "P", 50, 200, "Explosivos, divisão 1.4"),
    ("P2", "P", 10, 50, "Gases inflamáveis, categoria 1 ou 2"),
    ("P3a", "P", 150, 500, "Aerossóis inflamáveis com gases ou líquidos inflamáveis de categoria 1"),
    ("P3b", "P", 5000, 50000, "Aerossóis inflamáveis sem gases nem líquidos inflamáveis de categoria 1"),
    ("P4", "P", 50, 200, "Gases comburentes, categoria 1"),
    ("P5a", "P", 10, 50, "Líquidos inflamáveis, categoria 1, ou mantidos acima do ponto de ebulição"),
    ("P5b", "P", 50, 200, "Líquidos inflamáveis em condições especiais de serviço"),
    ("P5c", "P", 5000, 50000, "Líquidos inflamáveis, categorias 2 ou 3, não abrangidos por P5a e P5b"),
    ("P6a", "P", 10, 50, "Substâncias autorreativas e peróxidos orgânicos, tipo A ou B"),
    ("P6b", "P", 50, 200, "Substâncias autorreativas e peróxidos orgânicos, tipo C, D, E ou F"),
    ("P7", "P", 50, 200, "Líquidos e sólidos pirofóricos, categoria 1"),
    ("P8", "P", 50, 200, "Líquidos e sólidos comburentes, categoria 1, 2 ou 3"),
    ("E1", "E", 100, 200, "Perigoso para o ambiente aquático, agudo 1 ou crónico 1"),
    ("E2", "E", 200, 500, "Perigoso para o ambiente aquático, crónico 2"),
    ("O1", "O", 100, 500, "Advertência de perigo EUH014"),
    ("O2", "O", 100, 500, "Em contacto com a água libertam gases inflamáveis, categoria 1"),
    ("O3", "O", 50, 200, "Advertência de perigo EUH029"),
]

# (entrada, nome, Qinf, Qsup, observação)
DESIGNADAS = [
    ("1", "Nitrato de amónio (adubos capazes de decomposição espontânea)", 5000, 10000, "nota 13"),
    ("2", "Nitrato de amónio (qualidade para adubos)", 1250, 5000, "nota 14"),
    ("3", "Nitrato de amónio (pureza técnica)", 350, 2500, "nota 15"),
    ("4", "Nitrato de amónio (matérias off-specs e adubos que não cumpram o ensaio de detonação)", 10, 50, "nota 16"),
    ("5", "Nitrato de potássio (adubos compostos, forma comprimida/granulada)", 5000, 10000, "nota 17"),
    ("6", "Nitrato de potássio (adubos compostos, forma cristalina)", 1250, 5000, "nota 18"),
    ("7", "Pentóxido de arsénio, ácido arsénico (V) e/ou seus sais", 1, 2, ""),
    ("8", "Trióxido de arsénio, ácido arsenioso (III) e/ou seus sais", 0.1, 0.1, ""),
    ("9", "Bromo", 20, 100, ""),
    ("10", "Cloro", 10, 25, ""),
    ("11", "Compostos de níquel na forma de pó inalável", 1, 1, ""),
    ("12", "Etilenoimina", 10, 20, ""),
    ("13", "Flúor", 10, 20, ""),
    ("14", "Formaldeído (concentração ≥ 90 %)", 5, 50, ""),
    ("15", "Hidrogénio", 5, 50, ""),
    ("16", "Cloreto de hidrogénio (gás liquefeito)", 25, 250, ""),
    ("17", "Alquilchumbos", 5, 50, ""),
    ("18", "Gases inflamáveis liquefeitos, categoria 1 ou 2 (incluindo GPL) e gás natural", 50, 200, "nota 19"),
    ("19", "Acetileno", 5, 50, ""),
    ("20", "Óxido de etileno", 5, 50, ""),
    ("21", "Óxido de propileno", 5, 50, ""),
    ("22", "Metanol", 500, 5000, ""),
    ("23", "4,4'-Metileno bis(2-cloroanilina) e/ou seus sais, na forma de pó", 0.01, 0.01, ""),
    ("24", "Isocianato de metilo", 0.15, 0.15, ""),
    ("25", "Oxigénio", 200, 2000, ""),
    ("26", "2,4-Diisocianato de tolueno / 2,6-Diisocianato de tolueno", 10, 100, ""),
    ("27", "Dicloreto de carbonilo (fosgénio)", 0.3, 0.75, ""),
    ("28", "Arsina (tri-hidreto de arsénio)", 0.2, 1, ""),
    ("29", "Fosfina (tri-hidreto de fósforo)", 0.2, 1, ""),
    ("30", "Dicloreto de enxofre", 1, 1, ""),
    ("31", "Trióxido de enxofre", 15, 75, ""),
    ("32", "Policlorodibenzofuranos e policlorodibenzodioxinas (equivalentes TCDD)", 0.001, 0.001, "nota 20"),
    ("33", "Cancerígenos designados, ou misturas que os contenham em concentração > 5 %", 0.5, 2, ""),
    ("34a", "Produtos petrolíferos e combustíveis alternativos — gasolinas e naftas", 2500, 25000, ""),
    ("34b", "Produtos petrolíferos e combustíveis alternativos — querosenes", 2500, 25000, ""),
    ("34c", "Produtos petrolíferos e combustíveis alternativos — gasóleos", 2500, 25000, ""),
    ("34d", "Produtos petrolíferos e combustíveis alternativos — fuelóleos pesados", 2500, 25000, ""),
    ("34e", "Combustíveis alternativos com propriedades equivalentes", 2500, 25000, ""),
    ("35", "Amoníaco anidro", 50, 200, ""),
    ("36", "Trifluoreto de boro", 5, 20, ""),
    ("37", "Sulfureto de hidrogénio", 5, 20, ""),
    ("38", "Piperidina", 50, 200, ""),
    ("39", "Bis(2-dimetilaminoetil)(metil)amina", 50, 200, ""),
    ("40", "3-(2-Etil-hexiloxi)propilamina", 50, 200, ""),
    ("41", "Misturas de hipoclorito de sódio (Aquatic Acute 1) com < 5 % de cloro ativo", 200, 500, ""),
    ("42", "Propilamina", 500, 2000, "nota 21"),
    ("43", "Acrilato de terc-butilo", 200, 500, "nota 21"),
    ("44", "2-Metil-3-butenonitrilo", 500, 2000, "nota 21"),
    ("45", "Tetra-hidro-3,5-dimetil-1,3,5-tiadiazina-2-tiona (dazomete)", 100, 200, "nota 21"),
    ("46", "Acrilato de metilo", 500, 2000, "nota 21"),
    ("47", "3-Metilpiridina", 500, 2000, "nota 21"),
    ("48", "1-Bromo-3-cloropropano", 500, 2000, "nota 21"),
]

NBSP = "\u00a0"


def texto_designada(num):
    """Texto da coluna F: "22. Metanol"; as alíneas da entrada 34 como
    "34. a) …", com espaço inseparável depois do ponto, como no formulário."""
    nome = next(n for k, n, *_ in DESIGNADAS if k == num)
    if num.startswith("34"):
        return f"34.{NBSP}{num[2]}) {nome}"
    return f"{num}. {nome}"
