#!/usr/bin/env bash
# Corre as medições em razão (cada uma compara o nosso custo com uma referência
# medida na mesma corrida) e imprime as razões, com a carga da máquina ao lado.
# Uso: bench/correr.sh [pasta-de-build]
set -euo pipefail
build="${1:-build}"
# Sem o cabeçalho do Google Benchmark (data, CPU, caches, carga, aviso de
# compilação) nem cores: só as linhas de cada medição e as razões.
sem_cabecalho='^([0-9]{4}-[0-9]{2}-[0-9]{2}T|Running |Run on |CPU Caches:|  L[0-9] |Load Average:|\*\*\*WARNING\*\*\*)'
for b in extracao_bench exportar_bench formulario_bench; do
  echo "== $b (carga $(cut -d' ' -f1 /proc/loadavg))"
  "$build/$b" --benchmark_min_time=0.5 --benchmark_color=false 2>&1 | grep --line-buffered -Ev "$sem_cabecalho"
done
# O histórico: a lista de centenas de registos.
echo "== historico_bench (carga $(cut -d' ' -f1 /proc/loadavg))"
"$build/historico_bench"
# A pré-visualização de uma lista de existências de 2000 linhas contra 500 produtos.
echo "== importacao_bench (carga $(cut -d' ' -f1 /proc/loadavg))"
"$build/importacao_bench"
# A memória ao servir um PDF de 1 GiB por /api/fds.
echo "== fds_bench (carga $(cut -d' ' -f1 /proc/loadavg))"
"$build/fds_bench"
# A memória com ficheiros JSON de 1 GiB na pasta.
echo "== pasta_grande_bench (carga $(cut -d' ' -f1 /proc/loadavg))"
"$build/pasta_grande_bench"
# O serviço real por HTTP e a pasta com três pedidos em voo.
echo "== servico_bench (carga $(cut -d' ' -f1 /proc/loadavg))"
"$build/servico_bench"
# A página com 200 produtos contra 20, no Chromium.
echo "== pagina_bench (carga $(cut -d' ' -f1 /proc/loadavg))"
KALDRO_WEB="$build/kaldro-web" node "$(dirname "$0")/pagina_bench.js"
# Reabrir uma pasta de 100 fichas (10 digitalizadas) contra a sua primeira análise.
echo "== reabrir_bench (carga $(cut -d' ' -f1 /proc/loadavg))"
"$build/reabrir_bench"
# O OCR mede-se em poucos pares (cada parcela leva dezenas de segundos).
echo "== ocr_bench (carga $(cut -d' ' -f1 /proc/loadavg))"
"$build/ocr_bench"
# O serviço do pacote Windows no Wine, quando há uma compilação Windows ao lado.
windows="${KALDRO_BUILD_WINDOWS:-$(dirname "$build")/build-windows}"
if ls "$windows"/dist/*-windows-x64.zip >/dev/null 2>&1; then
  echo "== servico_wine (carga $(cut -d' ' -f1 /proc/loadavg))"
  "$(dirname "$0")/servico_wine.py" "$windows"
fi
