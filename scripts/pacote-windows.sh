#!/usr/bin/env bash
# Monta o pacote do KALDRO para Windows a partir dos .exe compilados e das
# ferramentas da cache (scripts/dependencias-windows.sh --ferramentas):
#
#   pacote-windows.sh <pasta da compilação windows> <prefixo da cache> <versão> <contacto>
#
# Escreve em <compilação>/dist/ o KALDRO-<versão>-windows-x64.zip (a árvore do
# pacote, com o kaldro-iniciar.exe no topo) e o KALDRO-<versão>-instalar.exe
# (NSIS, com a mesma árvore).
set -euo pipefail

build="$(realpath "$1")"
prefixo="$2"
versao="$3"
contacto="$4"
raiz="$(realpath "$(dirname "$0")/..")"
alvo=x86_64-w64-mingw32
nome="KALDRO-$versao-windows-x64"
tessdata=/usr/share/tesseract-ocr/5/tessdata

for ficheiro in "$prefixo/bin/pdftotext.exe" "$prefixo/bin/pdftoppm.exe" "$prefixo/bin/tesseract.exe"; do
  if [ ! -f "$ficheiro" ]; then
    echo "falta $ficheiro: corra scripts/dependencias-windows.sh --ferramentas (make windows)" >&2
    exit 1
  fi
done
for lingua in por eng osd; do
  if [ ! -f "$tessdata/$lingua.traineddata" ]; then
    echo "falta $tessdata/$lingua.traineddata: corra scripts/install-deps.sh" >&2
    exit 1
  fi
done
if ! command -v makensis >/dev/null 2>&1; then
  echo "falta o makensis: corra scripts/install-deps.sh" >&2
  exit 1
fi

arvore="$build/pacote/$nome"
# Só a árvore do pacote: a pasta de compilação desta regra (pacote/windows)
# é onde o CMake a corre, e sem ela a compilação seguinte nem arranca.
rm -rf "$arvore"
mkdir -p "$arvore/third_party/windows/poppler/Library/bin" "$arvore/third_party/tesseract" \
  "$arvore/third_party/tessdata" "$arvore/LICENCAS" "$build/dist"

# Assinatura Authenticode: só com um certificado configurado (KALDRO_CERTIFICADO,
# ver README); sem ele, os programas e o instalador ficam por assinar.
assinar=()
if [ -n "${KALDRO_CERTIFICADO:-}" ]; then
  assinar=(-DASSINAR="$raiz/scripts/assinar-windows.sh")
fi

# Sem os símbolos: o pacote leva só o que corre.
instalar_exe() {
  "$alvo-strip" -o "$2" "$1"
  if [ ${#assinar[@]} -gt 0 ]; then
    "$raiz/scripts/assinar-windows.sh" "$2"
  fi
}
instalar_exe "$build/kaldro-iniciar.exe" "$arvore/kaldro-iniciar.exe"
instalar_exe "$build/kaldro-web.exe" "$arvore/third_party/kaldro-web.exe"
instalar_exe "$prefixo/bin/pdftotext.exe" "$arvore/third_party/windows/poppler/Library/bin/pdftotext.exe"
instalar_exe "$prefixo/bin/pdftoppm.exe" "$arvore/third_party/windows/poppler/Library/bin/pdftoppm.exe"
instalar_exe "$prefixo/bin/tesseract.exe" "$arvore/third_party/tesseract/tesseract.exe"
# O serviço passa esta pasta ao tesseract (--tessdata-dir) quando tem por.traineddata;
# o osd.traineddata dá a orientação das páginas digitalizadas de lado.
install -m 0644 "$tessdata/por.traineddata" "$tessdata/eng.traineddata" "$tessdata/osd.traineddata" \
  "$arvore/third_party/tessdata/"

# As FDS de exemplo (fictícias) da compilação: o serviço copia-as para a pasta
# KALDRO dos Documentos do utilizador enquanto ela não tiver nenhum PDF.
if [ -z "$(find "$build/exemplos" -maxdepth 1 -name '*.pdf' -print -quit 2>/dev/null)" ]; then
  echo "faltam as FDS de exemplo em $build/exemplos (alvo exemplos)" >&2
  exit 1
fi
mkdir -p "$arvore/exemplos"
install -m 0644 "$build"/exemplos/*.pdf "$build"/exemplos/*.csv "$arvore/exemplos/"

# Textos para o Bloco de Notas: UTF-8 com BOM e fins de linha do Windows.
texto_windows() {
  { printf '\xef\xbb\xbf'; sed 's/\r$//; s/$/\r/' "$1"; } >"$2"
}
for licenca in "$raiz"/third_party/LICENCAS/*.txt; do
  texto_windows "$licenca" "$arvore/LICENCAS/$(basename "$licenca")"
done
sed -e "s|@VERSAO@|$versao|g" -e "s|@CONTACTO@|$contacto|g" "$raiz/pacote/windows/LEIA-ME.txt" >"$build/pacote/LEIA-ME.txt"
texto_windows "$build/pacote/LEIA-ME.txt" "$arvore/LEIA-ME.txt"

# Versão de cada pacote de fontes do Debian compilado para este pacote: a das
# marcas da cache, com o nome da pasta de fontes dessa versão.
versoes() {
  local cache marca pasta
  cache="$(dirname "$prefixo")"
  echo "Pacotes de fontes do Debian 12 de onde foi compilado o KALDRO $versao para Windows"
  echo "(apt-get source <pacote>=<versão>):"
  echo
  for componente in httplib nlohmann_json re2 utf8proc libzip freetype libpng libjpeg openjpeg poppler leptonica tesseract; do
    if [ ! -f "$cache/marcas/$componente" ]; then
      echo "falta $componente na cache: corra scripts/dependencias-windows.sh (make windows)" >&2
      return 1
    fi
    marca="$(cut -d' ' -f1 "$cache/marcas/$componente")"
    pasta="$(find "$cache/fontes" -mindepth 1 -maxdepth 1 -type d -name "*-$marca" | head -n 1)"
    printf '  %-16s %s\n' "$(basename "${pasta%-"$marca"}")" "$marca"
  done
  echo
  echo "Pacotes binários do Debian usados tal como vêm:"
  echo
  for binario in libz-mingw-w64-dev mingw-w64-x86-64-dev gcc-mingw-w64-x86-64-posix-runtime \
    tesseract-ocr-por tesseract-ocr-eng; do
    printf '  %-36s %s (fontes: %s)\n' "$binario" "$(dpkg-query -W -f='${Version}' "$binario")" \
      "$(dpkg-query -W -f='${source:Package} ${source:Version}' "$binario")"
  done
}
versoes >"$build/pacote/VERSOES.txt"
texto_windows "$build/pacote/VERSOES.txt" "$arvore/LICENCAS/VERSOES.txt"

# ZIP com a árvore na raiz, datas fixas para que dois pacotes iguais tenham os mesmos bytes.
zip="$build/dist/$nome.zip"
rm -f "$zip"
find "$arvore" -exec touch -h -d '2000-01-01 00:00:00' {} +
(cd "$arvore" && find . -type f | LC_ALL=C sort | sed 's|^\./||' >"$build/pacote/lista" &&
  cmake -E tar cf "$zip" --format=zip --files-from="$build/pacote/lista")

# As instruções do NSIS: copiar cada pasta da árvore, e apagar os seus
# ficheiros um a um e as pastas das mais fundas para as mais rasas.
instalar="$build/pacote/instalar.nsh"
remover="$build/pacote/remover.nsh"
: >"$instalar"
: >"$remover"
while IFS= read -r pasta; do
  relativa="${pasta#"$arvore"}"
  echo "SetOutPath \"\$INSTDIR${relativa//\//\\}\"" >>"$instalar"
  find "$pasta" -mindepth 1 -maxdepth 1 -type f | LC_ALL=C sort | while IFS= read -r ficheiro; do
    echo "File \"$ficheiro\"" >>"$instalar"
    echo "Delete \"\$INSTDIR${ficheiro#"$arvore"}\"" | tr '/' '\\' >>"$remover"
  done
done < <(find "$arvore" -type d | LC_ALL=C sort)
find "$arvore" -mindepth 1 -type d | LC_ALL=C sort -r | while IFS= read -r pasta; do
  echo "RMDir \"\$INSTDIR${pasta#"$arvore"}\"" | tr '/' '\\' >>"$remover"
done

makensis -V2 -INPUTCHARSET UTF8 \
  -DVERSAO="$versao" -DSAIDA="$build/dist/KALDRO-$versao-instalar.exe" \
  -DICONE="$raiz/assets/icone.ico" -DINSTALAR="$instalar" -DREMOVER="$remover" \
  -DEDITOR="KALDRO" "${assinar[@]}" \
  "$raiz/pacote/windows/instalador.nsi"
