# Receitas das ferramentas externas do pacote Windows: o pdftotext e o pdftoppm
# do poppler e o tesseract, compilados das fontes do Debian (as mesmas versões
# que o Linux usa) com as bibliotecas de que precisam. Não se corre sozinho: o
# scripts/dependencias-windows.sh --ferramentas lê-o e compila esta lista com a
# mesma cache, prefixo, trinco e compilador das bibliotecas do KALDRO.
#
# Os .exe ficam em $prefixo/bin, ligados estaticamente (nenhuma DLL ao lado).

componentes=(freetype libpng libjpeg openjpeg poppler leptonica tesseract)

fonte_freetype=(freetype libfreetype6)
fonte_libpng=(libpng1.6 libpng16-16)
fonte_libjpeg=(libjpeg-turbo libjpeg62-turbo)
fonte_openjpeg=(openjpeg2 libopenjp2-7)
fonte_poppler=(poppler poppler-utils)
fonte_leptonica=(leptonlib liblept5)
fonte_tesseract=(tesseract tesseract-ocr)

# Só os .pc do prefixo e do MinGW: os do Linux (NSS, webp, …) entrariam na
# compilação cruzada.
export PKG_CONFIG_LIBDIR="$prefixo/lib/pkgconfig:/usr/$alvo/lib/pkgconfig"
export PKG_CONFIG_PATH=""

# Programas sem DLL do MinGW ao lado.
ligacao_estatica="-static -static-libgcc -static-libstdc++"
zlib_cruzado=(-DZLIB_LIBRARY="/usr/$alvo/lib/libz.a" -DZLIB_INCLUDE_DIR="/usr/$alvo/include")

# O índice de fontes de uma máquina pode já não ter a versão de uma biblioteca
# que o Linux só tem como dependência (p. ex. o libpng16-16 antes de uma
# atualização de segurança): toma-se então a mais recente que o espelho serve.
versao_de() {
  local binario="$1" v disponiveis candidata
  v="$(dpkg-query -W -f='${source:Version}' "$binario" 2>/dev/null)" || true
  if [ -z "$v" ]; then
    echo "falta $binario: corra scripts/install-deps.sh" >&2
    return 1
  fi
  local pacote
  pacote="$(dpkg-query -W -f='${source:Package}' "$binario")"
  disponiveis="$(apt-cache showsrc "$pacote" 2>/dev/null | sed -n 's/^Version: //p' | sort -u)"
  if grep -qxF "$v" <<<"$disponiveis"; then
    echo "$v"
    return 0
  fi
  local prova
  prova="$(mktemp -d)"
  for candidata in $(sort -r -V <<<"$disponiveis"); do
    if (cd "$prova" && apt-get source -qq --dsc-only "$pacote=$candidata" >/dev/null 2>&1); then
      rm -rf "$prova"
      echo "$candidata"
      return 0
    fi
  done
  rm -rf "$prova"
  echo "sem fontes de $pacote no espelho (instalada: $v)" >&2
  return 1
}

receita_freetype() {
  cmake_cruzado "$1" "$3" "${zlib_cruzado[@]}" \
    -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}

receita_libpng() {
  cmake_cruzado "$1" "$3" "${zlib_cruzado[@]}" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
}

# Sem SIMD: pediria o nasm, e a descodificação de JPEG pesa pouco ao lado do OCR.
# O GNUInstallDirs próprio desta fonte toma um LIBDIR relativo pela pasta
# corrente: vai absoluto.
receita_libjpeg() {
  cmake_cruzado "$1" "$3" -DCMAKE_INSTALL_LIBDIR="$prefixo/lib" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
    -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF -DWITH_JPEG8=OFF
}

# Estática, a biblioteca exporta-se sem dllimport: OPJ_STATIC nos Cflags.
receita_openjpeg() {
  cmake_cruzado "$1" "$3" -DBUILD_CODEC=OFF -DBUILD_STATIC_LIBS=ON -DBUILD_DOC=OFF
  sed -i 's|^Cflags:.*|& -DOPJ_STATIC|' "$prefixo/lib/pkgconfig/libopenjp2.pc"
}

# Só o que o pdftotext e o pdftoppm usam: Splash com FreeType, JPEG e JPEG 2000
# pelas bibliotecas mantidas, PNG para as páginas; tipos de letra do Windows.
receita_poppler() {
  cmake_cruzado "$1" "$3" "${zlib_cruzado[@]}" \
    -DCMAKE_EXE_LINKER_FLAGS="$ligacao_estatica" -DCMAKE_CXX_FLAGS=-DOPJ_STATIC \
    -DENABLE_BOOST=OFF -DENABLE_CPP=OFF -DENABLE_GLIB=OFF -DENABLE_GOBJECT_INTROSPECTION=OFF \
    -DENABLE_QT5=OFF -DENABLE_QT6=OFF -DENABLE_LIBCURL=OFF -DENABLE_NSS3=OFF \
    -DENABLE_GPGME=OFF -DENABLE_CMS=none -DENABLE_LIBTIFF=OFF -DWITH_Cairo=OFF \
    -DENABLE_DCTDECODER=libjpeg -DENABLE_LIBOPENJPEG=openjpeg2 -DENABLE_ZLIB=ON \
    -DFONT_CONFIGURATION=win32 -DRUN_GPERF_IF_PRESENT=OFF \
    -DBUILD_GTK_TESTS=OFF -DBUILD_QT5_TESTS=OFF -DBUILD_QT6_TESTS=OFF \
    -DBUILD_CPP_TESTS=OFF -DBUILD_MANUAL_TESTS=OFF -DENABLE_UNSTABLE_API_ABI_HEADERS=OFF
}

# O tesseract só lê as páginas PNG do pdftoppm: PNG, JPEG e zlib; sem GIF,
# TIFF, WebP nem JPEG 2000.
receita_leptonica() {
  cmake_cruzado "$1" "$3" "${zlib_cruzado[@]}" -DSW_BUILD=OFF -DBUILD_PROG=OFF \
    -DCMAKE_DISABLE_FIND_PACKAGE_GIF=ON -DCMAKE_DISABLE_FIND_PACKAGE_TIFF=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_PkgConfig=ON
}

# Sem ferramentas de treino, curl, libarchive nem janela gráfica. A fonte liga
# "-lWs2_32", nome que só um sistema de ficheiros sem maiúsculas encontra: um
# nome com essa grafia aponta para a biblioteca do MinGW.
receita_tesseract() {
  mkdir -p "$3/grafias"
  ln -sf "/usr/$alvo/lib/libws2_32.a" "$3/grafias/libWs2_32.a"
  cmake_cruzado "$1" "$3" -DCMAKE_EXE_LINKER_FLAGS="$ligacao_estatica -L$3/grafias" \
    -DSW_BUILD=OFF -DBUILD_TRAINING_TOOLS=OFF -DDISABLE_CURL=ON -DDISABLE_ARCHIVE=ON \
    -DGRAPHICS_DISABLED=ON -DOPENMP_BUILD=OFF -DENABLE_OPENCL=OFF -DBUILD_TESTS=OFF \
    -DCMAKE_DISABLE_FIND_PACKAGE_TIFF=ON -DLeptonica_DIR="$prefixo/lib/cmake/leptonica"
}
