#!/usr/bin/env bash
# Põe as FDS de exemplo e a lista de existências delas na pasta por omissão
# (fds_input ao lado do executável) quando essa pasta não tem nenhum PDF, para
# que um utilizador novo veja o fluxo inteiro: uma pasta vazia deixada por um arranque anterior (uma medição, um
# primeiro build/kaldro-web) não os deixa de fora. Nada do que lá está é substituído.
set -euo pipefail
build="${1:-build}"
destino="$build/fds_input"
origem="$build/exemplos"
[ -d "$origem" ] || exit 0
if [ -z "$(find "$destino" -maxdepth 1 -type f -iname '*.pdf' -print -quit 2>/dev/null)" ]; then
  mkdir -p "$destino"
  cp -n "$origem"/*.pdf "$origem"/*.csv "$destino"/ 2>/dev/null || true
fi
