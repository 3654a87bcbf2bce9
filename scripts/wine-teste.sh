#!/usr/bin/env bash
# Corre um programa Windows no Wine do Debian, sem ecrã, num prefixo próprio da
# compilação: wine-teste.sh <prefixo> programa.exe [argumentos...]
# O prefixo cria-se na primeira vez (uns segundos), com um trinco para que
# testes em paralelo não o criem duas vezes.
set -euo pipefail
export WINEPREFIX="$1"
shift
export WINEDEBUG=-all
# Sem Mono nem Gecko: o Wine pediria para os descarregar, e nada aqui os usa.
# Sem winemenubuilder: os atalhos que um teste cria (instalador) não passam
# para os menus e o ambiente de trabalho do Linux.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY
wine=/usr/lib/wine/wine64
if [ ! -x "$wine" ]; then
  wine="$(command -v wine64 || command -v wine || true)"
fi
if [ -z "$wine" ]; then
  echo "falta o wine64: corra scripts/install-deps.sh" >&2
  exit 1
fi
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      "$wine" wineboot --init >/dev/null 2>&1 || true
      # O wineboot regressa antes de o prefixo estar escrito em disco.
      /usr/lib/wine/wineserver64 -w 2>/dev/null || wineserver -w 2>/dev/null || true
    fi
  ) 9>"$WINEPREFIX.trinco"
fi
exec "$wine" "$@"
