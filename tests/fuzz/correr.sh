#!/usr/bin/env bash
# Compila o alvo de fuzzing com o clang (libFuzzer, ASan, UBSan) numa pasta de
# compilação própria e corre-o durante N segundos, partindo das fichas de
# exemplo. Uso: correr.sh <fontes> <pasta-de-compilação> <segundos>
# Sai com falha quando o alvo aborta (erro de memória, comportamento indefinido,
# invariante violado, entrada lenta ou memória a mais).
set -euo pipefail
fontes="$1"
pasta="$2"
segundos="${3:-60}"

cmake -S "$fontes" -B "$pasta" -G Ninja -DKALDRO_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16 >/dev/null
cmake --build "$pasta" --target cadeia_texto_fuzz

# O corpus cresce entre corridas; as sementes são as fichas de exemplo e uma
# secção 3 com muitos CAS numa linha.
corpus="$pasta/corpus"
mkdir -p "$corpus" "$pasta/achados"
cp -n "$fontes"/tools/exemplos/*.txt "$corpus/"
if [ ! -f "$corpus/muitos_cas.txt" ]; then
  {
    printf 'SECÇÃO 3: Composição/informação sobre os componentes\n'
    for i in $(seq 1 300); do printf 'Nafta 64742-49-0 7732-18-5 64-17-5 10 - 20 %% H225 '; done
    printf '\n'
  } >"$corpus/muitos_cas.txt"
fi

# -timeout: uma entrada que leve mais de 10 s (custo quadrático) conta como falha.
cd "$pasta/achados"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  "$pasta/cadeia_texto_fuzz" "$corpus" -max_total_time="$segundos" -max_len=200000 \
  -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
