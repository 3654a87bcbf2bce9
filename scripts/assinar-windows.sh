#!/usr/bin/env bash
# Assina no lugar um programa Windows (Authenticode), para o pacote-windows.sh e
# para o makensis (instalador e desinstalador):
#
#   assinar-windows.sh <programa.exe>
#
# O certificado é o ficheiro .pfx/.p12 de KALDRO_CERTIFICADO; a palavra-passe
# lê-se do ficheiro de KALDRO_CERTIFICADO_SENHA (nunca na linha de comandos nem
# no ambiente, onde outros processos a leriam); KALDRO_CARIMBO_TEMPO é o
# servidor de carimbos de tempo RFC 3161 da autoridade, para que a assinatura
# continue válida depois de o certificado expirar.
set -euo pipefail
programa="$1"
if [ -z "${KALDRO_CERTIFICADO:-}" ]; then
  echo "assinar-windows.sh: defina KALDRO_CERTIFICADO (ver README)" >&2
  exit 1
fi
if ! command -v osslsigncode >/dev/null 2>&1; then
  echo "falta o osslsigncode: corra scripts/install-deps.sh" >&2
  exit 1
fi
argumentos=(sign -pkcs12 "$KALDRO_CERTIFICADO" -h sha256 -n KALDRO -in "$programa" -out "$programa.assinado")
if [ -n "${KALDRO_CERTIFICADO_SENHA:-}" ]; then
  argumentos+=(-readpass "$KALDRO_CERTIFICADO_SENHA")
fi
if [ -n "${KALDRO_CARIMBO_TEMPO:-}" ]; then
  argumentos+=(-ts "$KALDRO_CARIMBO_TEMPO")
fi
if ! osslsigncode "${argumentos[@]}" >"$programa.assinado.log" 2>&1; then
  cat "$programa.assinado.log" >&2
  rm -f "$programa.assinado" "$programa.assinado.log"
  exit 1
fi
rm -f "$programa.assinado.log"
mv "$programa.assinado" "$programa"
