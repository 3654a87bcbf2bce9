#!/usr/bin/env bash
# Corre as medições em razão (cada uma compara o nosso custo com uma referência
# medida na mesma corrida) e imprime as razões. Uso: bench/correr.sh [pasta-de-build]
set -euo pipefail
build="${1:-build}"
for b in extracao_bench exportar_bench formulario_bench; do
  echo "== $b"
  "$build/$b" --benchmark_min_time=0.5 2>&1 | grep -v '^\*\*\*'
done
# O OCR mede-se numa só corrida (cada parcela leva dezenas de segundos).
echo "== ocr_bench"
"$build/ocr_bench"
