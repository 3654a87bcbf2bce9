#!/usr/bin/env bash
# Põe as FDS de exemplo na pasta por omissão (fds_input ao lado do executável)
# quando essa pasta ainda não existe, para que um utilizador novo veja o fluxo inteiro.
set -euo pipefail
build="${1:-build}"
destino="$build/fds_input"
origem="$build/exemplos"
if [ ! -e "$destino" ] && [ -d "$origem" ]; then
  mkdir -p "$destino"
  cp "$origem"/*.pdf "$destino"/ 2>/dev/null || true
fi
