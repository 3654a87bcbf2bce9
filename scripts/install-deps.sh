#!/usr/bin/env bash
# Instala o que falta para compilar, correr e testar o KALDRO. Idempotente: só
# chama o apt-get ou o npm quando falta alguma coisa. Funciona como root ou com sudo.
set -euo pipefail
cd "$(dirname "$0")/.."

pacotes=(
  # compilação
  g++ cmake ninja-build pkg-config make ccache
  libcpp-httplib-dev nlohmann-json3-dev libre2-dev libzip-dev libutf8proc-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # o analisador de XML das listas de existências em XLSX (e dos testes, que
  # confirmam os ficheiros de Office produzidos)
  libexpat1-dev
  # ferramentas que o serviço conduz (o osd diz ao OCR de que lado está uma página)
  poppler-utils tesseract-ocr tesseract-ocr-por tesseract-ocr-eng tesseract-ocr-osd xdg-utils zenity
  # os símbolos da página (📄, ⬛) num browser de um Linux sem tipo de letra de emoji
  fonts-noto-color-emoji
  # geradores de ficheiros de exemplo e do modelo do formulário
  python3 python3-openpyxl python3-reportlab python3-pil fonts-dejavu-core
  # a formatação do C++, verificada pelo make test
  clang-format
  # testes com clientes reais: browser e LibreOffice
  chromium libreoffice-calc libreoffice-writer
  # fuzzing da cadeia de texto: libFuzzer e sanitizadores (o clang 14 do Debian
  # não compila o std::expected da libstdc++ 12; o 16 sim)
  clang-16 libclang-rt-16-dev
  # Windows: compilação cruzada, fontes do Debian das bibliotecas, testes no Wine
  g++-mingw-w64-x86-64-posix libz-mingw-w64-dev dpkg-dev unicode-data perl wine64
  # Windows: o instalador do pacote e a sua assinatura (só com um certificado)
  nsis osslsigncode
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

# As bibliotecas do Windows compilam-se das fontes do Debian (apt-get source),
# que precisam de uma entrada deb-src: copia-se a das entradas binárias.
atualizar=0
if ! grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
      "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/kaldro-fontes.sources >/dev/null
  else
    grep -hE '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
      "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/kaldro-fontes.list >/dev/null
  fi
  atualizar=1
fi

em_falta=()
for p in "${pacotes[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    em_falta+=("$p")
  fi
done

# O Node.js pode vir de outra origem que já traz o npm (e cujo pacote nodejs
# entra em conflito com o npm do Debian): conta o que está no PATH.
if ! command -v node >/dev/null 2>&1; then
  em_falta+=(nodejs)
fi
if ! command -v npm >/dev/null 2>&1; then
  em_falta+=(npm)
fi

if [ ${#em_falta[@]} -gt 0 ] || [ "$atualizar" = 1 ]; then
  "${sudo_cmd[@]}" apt-get update
fi
if [ ${#em_falta[@]} -gt 0 ]; then
  echo "A instalar: ${em_falta[*]}"
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${em_falta[@]}"
fi

# Dependências npm (tipo de letra da página, playwright-core para os testes do browser).
if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund
fi
