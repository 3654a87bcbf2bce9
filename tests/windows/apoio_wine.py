"""O que os testes no Wine partilham: caminhos vistos pelo Wine, portas, espera,
pedidos HTTP ao serviço e o ambiente dos processos."""

import json
import os
import socket
import time
import urllib.error
import urllib.request


def win(caminho):
    """O caminho Windows com que o Wine vê um caminho do Linux (disco Z:)."""
    return "Z:" + os.path.abspath(caminho).replace("/", "\\")


def porta_livre():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def aceita(porta):
    try:
        with socket.create_connection(("127.0.0.1", porta), timeout=0.5):
            return True
    except OSError:
        return False


def esperar(condicao, segundos=30.0):
    """O primeiro valor verdadeiro de `condicao` dentro do prazo, ou o último."""
    limite = time.monotonic() + segundos
    while time.monotonic() < limite:
        valor = condicao()
        if valor:
            return valor
        time.sleep(0.1)
    return condicao()


def pedido(url, corpo=None, cabecalhos=None, prazo=300):
    """(estado, cabeçalhos, corpo) de um pedido, também para respostas de erro;
    com `corpo`, um POST com esse JSON."""
    dados = None if corpo is None else json.dumps(corpo).encode()
    req = urllib.request.Request(url, data=dados, headers=cabecalhos or {})
    try:
        with urllib.request.urlopen(req, timeout=prazo) as r:
            return r.status, r.headers, r.read()
    except urllib.error.HTTPError as e:
        return e.code, e.headers, e.read()


def ambiente(extra, prefixo=None):
    """O ambiente deste processo sem as variáveis do teste (KALDRO_*), com `extra`."""
    env = {k: v for k, v in os.environ.items() if not k.startswith("KALDRO_")}
    if prefixo:
        env["WINEPREFIX"] = prefixo
    env.update(extra)
    return env
