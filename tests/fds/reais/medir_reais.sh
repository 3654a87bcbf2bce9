#!/usr/bin/env bash
# As fichas reais de fornecedores pelo serviço inteiro: corre o medir.sh da pasta
# fds-reais (ao lado da cópia de trabalho, ou em KALDRO_FDS_REAIS) com o
# kaldro-web compilado e falha quando há menos verificações certas do que o
# mínimo de minimo_passados.txt. Sem a pasta, o teste é saltado (código 77).
#   medir_reais.sh KALDRO_WEB PASTA_DAS_FONTES
set -u
programa=$1
fontes=$2
reais=${KALDRO_FDS_REAIS:-$fontes/../shared/fds-reais}
if [ ! -x "$reais/medir.sh" ]; then
  echo "fds-reais: $reais/medir.sh não existe; medição das fichas reais saltada"
  exit 77
fi
minimo=$(tr -d '[:space:]' < "$(dirname "$0")/minimo_passados.txt")
case $minimo in
  '' | *[!0-9]*) echo "minimo_passados.txt não tem um número: «$minimo»"; exit 1 ;;
esac
saida=$("$reais/medir.sh" "$programa" --resumo)
codigo=$?
echo "$saida"
ultima=$(printf '%s\n' "$saida" | tail -n 1)
passados=${ultima%% passed*}
case $passados in
  '' | *[!0-9]*) echo "medir.sh terminou com o código $codigo sem a linha «N passed, M failed»"; exit 1 ;;
esac
if [ "$passados" -lt "$minimo" ]; then
  echo "fds-reais: $passados verificações certas, abaixo do mínimo de $minimo (minimo_passados.txt)"
  exit 1
fi
echo "fds-reais: $passados verificações certas (mínimo $minimo)"
