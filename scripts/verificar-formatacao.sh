#!/usr/bin/env bash
# Falha se algum ficheiro C++ de src/, apps/, tests/ ou bench/ não estiver como o
# clang-format (com o .clang-format da raiz) o deixaria, e diz quais. Uso:
#   scripts/verificar-formatacao.sh [clang-format]
# Para corrigir: clang-format -i <ficheiros>.
set -euo pipefail
cd "$(dirname "$0")/.."
formatador="${1:-clang-format}"

mal=()
while IFS= read -r -d '' f; do
  if ! "$formatador" --style=file --dry-run --Werror "$f" >/dev/null 2>&1; then
    mal+=("$f")
  fi
done < <(find src apps tests bench -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)

if [ ${#mal[@]} -gt 0 ]; then
  echo "Ficheiros por formatar (clang-format -i):" >&2
  printf '  %s\n' "${mal[@]}" >&2
  exit 1
fi
