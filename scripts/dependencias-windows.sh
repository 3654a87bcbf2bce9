#!/usr/bin/env bash
# Bibliotecas do KALDRO para Windows, compiladas com o MinGW-w64 do Debian a
# partir dos pacotes de fontes do Debian (as mesmas versões que a compilação em
# Linux usa) para um prefixo numa cache fora da cópia de trabalho.
#
#   scripts/dependencias-windows.sh            compila o que falta e escreve o prefixo
#   scripts/dependencias-windows.sh --prefixo  só escreve o prefixo
#   scripts/dependencias-windows.sh --ferramentas  o mesmo para o pdftotext, o
#                                               pdftoppm e o tesseract do pacote
#
# Cada componente tem uma marca no prefixo com a versão da fonte, a versão do
# compilador e o texto da sua receita; enquanto a marca corresponder, não se
# compila de novo (a segunda corrida leva segundos). Para acrescentar uma
# biblioteca: uma função receita_<nome>, o pacote de fontes em fonte_<nome> e o
# nome na lista `componentes`.
#
# A cache fica em $KALDRO_CACHE (por omissão ~/.cache/kaldro); várias cópias de
# trabalho partilham-na, e um trinco impede duas compilações ao mesmo tempo.
set -euo pipefail

alvo=x86_64-w64-mingw32
cache="${KALDRO_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kaldro}"
prefixo="$cache/windows/$alvo"

if [ "${1:-}" = "--prefixo" ]; then
  echo "$prefixo"
  exit 0
fi
ferramentas=0
if [ "${1:-}" = "--ferramentas" ]; then
  ferramentas=1
fi

componentes=(zlib httplib nlohmann_json re2 utf8proc libzip expat googletest)

# Pacote de fontes do Debian de cada componente e o pacote binário instalado de
# que se tira a versão (a mesma que o Linux usa).
fonte_httplib=(cpp-httplib libcpp-httplib-dev)
fonte_nlohmann_json=(nlohmann-json3 nlohmann-json3-dev)
fonte_re2=(re2 libre2-dev)
fonte_utf8proc=(utf8proc libutf8proc-dev)
fonte_libzip=(libzip libzip-dev)
fonte_expat=(expat libexpat1-dev)
fonte_googletest=(googletest libgtest-dev)

cc="$alvo-gcc-posix"
cxx="$alvo-g++-posix"
for programa in "$cc" "$cxx" cmake ninja apt-get dpkg-source; do
  if ! command -v "$programa" >/dev/null 2>&1; then
    echo "falta $programa: corra scripts/install-deps.sh" >&2
    exit 1
  fi
done
versao_compilador="$("$cxx" -dumpfullversion)-$("$cxx" -dumpmachine)"

mkdir -p "$prefixo/lib/pkgconfig" "$prefixo/include" "$cache/windows/marcas" "$cache/windows/fontes"
exec 9>"$cache/windows/.trinco"
flock 9

# Opções comuns a todas as compilações com CMake: estáticas, sem testes nem
# ferramentas, e as bibliotecas procuradas só no prefixo e no sistema MinGW.
cmake_cruzado() {
  local fontes="$1" pasta="$2"
  shift 2
  mkdir -p "$pasta"
  cmake -S "$fontes" -B "$pasta" -G Ninja \
    -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_SYSTEM_PROCESSOR=x86_64 \
    -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_RC_COMPILER="$alvo-windres" \
    -DCMAKE_FIND_ROOT_PATH="$prefixo;/usr/$alvo" \
    -DCMAKE_FIND_ROOT_PATH_MODE_PROGRAM=NEVER \
    -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=ONLY \
    -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=ONLY \
    -DCMAKE_FIND_ROOT_PATH_MODE_PACKAGE=ONLY \
    -DCMAKE_FIND_LIBRARY_SUFFIXES=.a \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefixo" \
    -DCMAKE_INSTALL_LIBDIR=lib -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF \
    "$@" >"$pasta/registo" 2>&1 || { tail -40 "$pasta/registo" >&2; return 1; }
  cmake --build "$pasta" -j "$(nproc)" >>"$pasta/registo" 2>&1 || { tail -40 "$pasta/registo" >&2; return 1; }
  cmake --install "$pasta" >>"$pasta/registo" 2>&1 || { tail -40 "$pasta/registo" >&2; return 1; }
}

# O zlib vem já compilado no pacote libz-mingw-w64-dev, em /usr/$alvo.
receita_zlib() {
  test -f "/usr/$alvo/lib/libz.a" || {
    echo "falta libz-mingw-w64-dev: corra scripts/install-deps.sh" >&2
    return 1
  }
}

# O pacote Linux traz o cabeçalho partido com uma parte compilada; o Windows
# usa o cabeçalho único da fonte (com as correções do Debian já aplicadas).
receita_httplib() {
  local fontes="$1"
  install -m 0644 "$fontes/httplib.h" "$prefixo/include/httplib.h"
  cat >"$prefixo/lib/pkgconfig/cpp-httplib.pc" <<EOF
prefix=$prefixo
Name: cpp-httplib
Description: cabeçalho único do cpp-httplib
Version: $2
Cflags: -I\${prefix}/include
Libs: -lws2_32
EOF
}

receita_nlohmann_json() {
  cmake_cruzado "$1" "$3" -DJSON_BuildTests=OFF -DJSON_Install=ON
}

# A fonte do Debian não traz as tabelas geradas: refazem-se como no pacote
# Linux (REBUILD_TABLES), dos dados Unicode do pacote unicode-data. Esta versão
# não instala um .pc; escreve-se um igual ao do Linux.
receita_re2() {
  perl "$1/re2/make_perl_groups.pl" >"$1/re2/perl_groups.cc"
  (cd "$1" && python3 re2/make_unicode_casefold.py >re2/unicode_casefold.cc)
  (cd "$1" && python3 re2/make_unicode_groups.py >re2/unicode_groups.cc)
  cmake_cruzado "$1" "$3" -DRE2_BUILD_TESTING=OFF
  cat >"$prefixo/lib/pkgconfig/re2.pc" <<EOF
prefix=$prefixo
Name: re2
Description: RE2 regular expression library
Version: $2
Cflags: -I\${prefix}/include
Libs: -L\${prefix}/lib -lre2
EOF
}

# Estática, a biblioteca exporta-se sem dllimport: UTF8PROC_STATIC nos Cflags.
receita_utf8proc() {
  cmake_cruzado "$1" "$3" -DUTF8PROC_INSTALL=ON -DUTF8PROC_ENABLE_TESTING=OFF
  sed -i 's|^Cflags:.*|& -DUTF8PROC_STATIC|' "$prefixo/lib/pkgconfig/libutf8proc.pc"
}

# Só Deflate: sem cifra nem outros métodos de compressão (o KALDRO não os usa).
receita_libzip() {
  cmake_cruzado "$1" "$3" \
    -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF \
    -DENABLE_OPENSSL=OFF -DENABLE_WINDOWS_CRYPTO=OFF -DENABLE_BZIP2=OFF \
    -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF \
    -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF \
    -DZLIB_LIBRARY="/usr/$alvo/lib/libz.a" -DZLIB_INCLUDE_DIR="/usr/$alvo/include"
  sed -i 's|^Cflags:.*|& -DZIP_STATIC|' "$prefixo/lib/pkgconfig/libzip.pc"
}

# Só a biblioteca (as listas de existências em XLSX), sem xmlwf, exemplos, testes nem
# documentação; a fonte do Debian tem o CMakeLists.txt na pasta expat/, como o git de origem.
receita_expat() {
  # As correções de segurança do Debian perguntam `#if XML_DTD == 1`, que o
  # configure do Debian define assim; o modelo do CMake deixava-o vazio.
  sed -i 's/^#cmakedefine XML_DTD$/#cmakedefine01 XML_DTD/' "$1/expat/expat_config.h.cmake"
  cmake_cruzado "$1/expat" "$3" -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_TOOLS=OFF \
    -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF \
    -DEXPAT_BUILD_FUZZERS=OFF
  sed -i 's|^Cflags:.*|& -DXML_STATIC|' "$prefixo/lib/pkgconfig/expat.pc"
}

receita_googletest() {
  cmake_cruzado "$1" "$3" -DBUILD_GMOCK=ON -Dgtest_disable_pthreads=OFF
}

# Versão da fonte do pacote binário instalado (sem o sufixo +bN de uma
# recompilação binária), para compilar exatamente o que o Linux usa.
versao_de() {
  local binario="$1" v
  v="$(dpkg-query -W -f='${source:Version}' "$binario" 2>/dev/null)" || true
  if [ -z "$v" ]; then
    echo "falta $binario: corra scripts/install-deps.sh" >&2
    return 1
  fi
  echo "$v"
}

# Extrai a fonte (com as correções do Debian) para uma pasta e escreve o caminho.
obter_fonte() {
  local pacote="$1" versao="$2" destino="$cache/windows/fontes/$1-$2"
  if [ ! -d "$destino/pronta" ]; then
    rm -rf "$destino"
    mkdir -p "$destino"
    # Uma correção de segurança mais nova retira do arquivo a fonte da versão
    # instalada: serve a mais nova com a mesma versão de origem (a parte antes do
    # "-"), que só traz correções, e di-lo.
    local alternativa="" candidata
    if ! (cd "$destino" && apt-get source -qq "$pacote=$versao" >fontes.log 2>&1); then
      for candidata in $(apt-cache showsrc "$pacote" 2>/dev/null | sed -n 's/^Version: //p' |
        grep -F "${versao%%-*}-" | sort -rV); do
        if (cd "$destino" && apt-get source -qq "$pacote=$candidata" >>fontes.log 2>&1); then
          alternativa="$candidata"
          break
        fi
      done
      if [ -z "$alternativa" ]; then
        cat "$destino/fontes.log" >&2
        echo "apt-get source $pacote=$versao falhou: há uma entrada deb-src? (scripts/install-deps.sh)" >&2
        return 1
      fi
      echo "dependências Windows: a fonte de $pacote $versao já não está no arquivo; usa-se $alternativa" >&2
    fi
    mkdir "$destino/pronta"
  fi
  find "$destino" -mindepth 1 -maxdepth 1 -type d ! -name pronta | head -n 1
}

# As ferramentas externas do pacote (poppler, tesseract) são outra lista, com as
# receitas em scripts/ferramentas-windows.sh.
if [ "$ferramentas" = 1 ]; then
  . "$(dirname "$0")/ferramentas-windows.sh"
fi

for nome in "${componentes[@]}"; do
  versao="-"
  declaracao="fonte_${nome}[@]"
  fonte=("${!declaracao:-}")
  if [ -n "${fonte[0]}" ]; then
    versao="$(versao_de "${fonte[1]}")"
  fi
  marca="$versao $versao_compilador $(declare -f "receita_$nome" cmake_cruzado | sha256sum | cut -c1-16)"
  ficheiro_marca="$cache/windows/marcas/$nome"
  if [ -f "$ficheiro_marca" ] && [ "$(cat "$ficheiro_marca")" = "$marca" ]; then
    continue
  fi
  echo "dependências Windows: a compilar $nome $versao" >&2
  inicio=$SECONDS
  rm -f "$ficheiro_marca"
  fontes=""
  if [ -n "${fonte[0]}" ]; then
    fontes="$(obter_fonte "${fonte[0]}" "$versao")"
  fi
  obra="$(mktemp -d "$cache/windows/obra-$nome.XXXXXX")"
  trap 'rm -rf "$obra"' EXIT
  # Chamada fora de um `||`, para que o `set -e` pare a receita no primeiro erro.
  "receita_$nome" "$fontes" "$versao" "$obra/build"
  rm -rf "$obra"
  trap - EXIT
  echo "$marca" >"$ficheiro_marca"
  echo "dependências Windows: $nome em $((SECONDS - inicio)) s" >&2
done
echo "$prefixo"
