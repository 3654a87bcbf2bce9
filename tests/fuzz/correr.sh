#!/usr/bin/env bash
# Compila um alvo de fuzzing com o clang (libFuzzer, ASan, UBSan) numa pasta de
# compilação própria e corre-o durante N segundos, partindo das suas sementes.
# Uso: correr.sh <fontes> <pasta-de-compilação> <segundos> [alvo]
# O alvo é cadeia_texto_fuzz (por omissão), ficheiros_pasta_fuzz ou lista_existencias_fuzz.
# Sai com falha quando o alvo aborta (erro de memória, comportamento indefinido,
# invariante violado, entrada lenta ou memória a mais).
set -euo pipefail
fontes="$1"
pasta="$2"
segundos="${3:-60}"
alvo="${4:-cadeia_texto_fuzz}"

cmake -S "$fontes" -B "$pasta" -G Ninja -DKALDRO_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16 >/dev/null
cmake --build "$pasta" --target "$alvo"

# O corpus de cada alvo cresce entre corridas.
corpus="$pasta/corpus-$alvo"
mkdir -p "$corpus" "$pasta/achados"
case "$alvo" in
  cadeia_texto_fuzz)
    # As fichas de exemplo e uma secção 3 com muitos CAS numa linha.
    cp -n "$fontes"/tools/exemplos/*.txt "$corpus/"
    if [ ! -f "$corpus/muitos_cas.txt" ]; then
      {
        printf 'SECÇÃO 3: Composição/informação sobre os componentes\n'
        for i in $(seq 1 300); do printf 'Nafta 64742-49-0 7732-18-5 64-17-5 10 - 20 %% H225 '; done
        printf '\n'
      } >"$corpus/muitos_cas.txt"
    fi
    max_len=200000
    ;;
  ficheiros_pasta_fuzz)
    # O primeiro byte escolhe o ficheiro: 0 a sessão, 1 a identificação, 2 um registo.
    printf '\0[\n {\n  "ficheiro": "a.pdf",\n  "quantidade": 12.5,\n  "unidade": "ton",\n  "incluir": true,\n  "classificacao": {"atribuicoes": [{"codigo": "P5c", "ativa": true}]}\n }\n]' \
      >"$corpus/sessao.json"
    printf '\001{\n "nome": "Armazém Norte",\n "nipc": "500000000",\n "telefone": 265000000,\n}' \
      >"$corpus/estabelecimento.json"
    printf '\002{\n "formato": 1,\n "resumo": {\n  "data": "2000-01-01 00:00:00",\n  "nivel": "Nível inferior",\n  "produtosSeveso": 1,\n  "somas": [{"grupo": "Perigos para a saúde (H1–H3)", "inf": 1.2, "sup": 0.1}]\n },\n "estabelecimento": {"nome": "Armazém Norte"},\n "inventario": [{"ficheiro": "a.pdf", "quantidadeTon": 3000, "categorias": ["P5c"]}],\n "resultado": {},\n "obrigacoes": null,\n "produtos": null\n}' \
      >"$corpus/registo.json"
    max_len=100000
    ;;
  lista_existencias_fuzz)
    # O primeiro byte escolhe a forma: 0 um CSV, 2 o XML de uma folha, 3 os textos partilhados.
    { printf '\0'; cat "$fontes/tools/exemplos/Lista_Existencias.csv"; } >"$corpus/lista.csv"
    printf '\002<worksheet><sheetData><row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c></row><row r="2"><c r="A2" t="inlineStr"><is><t>Acetona</t></is></c><c r="B2"><v>1200.5</v></c></row></sheetData></worksheet>' \
      >"$corpus/folha.xml"
    printf '\003<sst><si><t>Produto</t></si><si><t>Qtd</t></si><si><r><t>Meta</t></r><r><t>nol</t></r></si><si><t>1.200 kg</t></si></sst>' \
      >"$corpus/partilhados.xml"
    max_len=100000
    ;;
  *)
    echo "alvo desconhecido: $alvo" >&2
    exit 2
    ;;
esac

# -timeout: uma entrada que leve mais de 10 s (custo quadrático) conta como falha.
cd "$pasta/achados"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  "$pasta/$alvo" "$corpus" -max_total_time="$segundos" -max_len="$max_len" \
  -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
