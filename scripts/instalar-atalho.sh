#!/usr/bin/env bash
# Instala o atalho do KALDRO no menu de aplicações do utilizador: um ficheiro
# .desktop que corre o lançador deste build, com o ícone da marca.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$raiz/build}" && pwd)"
destino="${XDG_DATA_HOME:-$HOME/.local/share}"
mkdir -p "$destino/applications" "$destino/icons/hicolor/256x256/apps"
cp "$raiz/assets/icone.png" "$destino/icons/hicolor/256x256/apps/kaldro.png"
sed -e "s|@INICIAR@|$build/kaldro-iniciar|" -e "s|@ICONE@|kaldro|" \
  "$raiz/assets/kaldro.desktop.in" > "$destino/applications/kaldro.desktop"
chmod 0644 "$destino/applications/kaldro.desktop"
echo "Atalho instalado em $destino/applications/kaldro.desktop"
