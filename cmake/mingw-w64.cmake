# Compilação cruzada para Windows x86-64 com o MinGW-w64 do Debian (variante
# posix, para std::thread e std::mutex). As bibliotecas vêm do prefixo que
# scripts/dependencias-windows.sh compila; tudo é ligado estaticamente, para que
# os .exe não precisem de DLL do MinGW. Os testes correm no Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KALDRO_ALVO_MINGW x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${KALDRO_ALVO_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KALDRO_ALVO_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${KALDRO_ALVO_MINGW}-windres)

if(NOT KALDRO_DEPS_WINDOWS)
  execute_process(
    COMMAND "${CMAKE_CURRENT_LIST_DIR}/../scripts/dependencias-windows.sh" --prefixo
    OUTPUT_VARIABLE KALDRO_DEPS_WINDOWS OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
set(KALDRO_DEPS_WINDOWS "${KALDRO_DEPS_WINDOWS}" CACHE PATH "Prefixo das bibliotecas compiladas para Windows")

set(CMAKE_FIND_ROOT_PATH "${KALDRO_DEPS_WINDOWS}" /usr/${KALDRO_ALVO_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# O pkg-config vê só os .pc do prefixo e do MinGW, com as dependências privadas.
set(ENV{PKG_CONFIG_LIBDIR} "${KALDRO_DEPS_WINDOWS}/lib/pkgconfig:/usr/${KALDRO_ALVO_MINGW}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(PKG_CONFIG_ARGN --static CACHE STRING "")

# Os testes (e a descoberta dos casos do GoogleTest) correm os .exe no Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-teste.sh;${CMAKE_BINARY_DIR}/wine")
