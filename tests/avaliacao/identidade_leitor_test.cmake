# A identidade das fontes da leitura (cmake/IdentidadeLeitor.cmake) muda com
# qualquer fonte da lista, também numa compilação de desenvolvimento sem versão
# nova, e com as linhas da compilação; sem mudanças, o cabeçalho não é
# reescrito (nada se recompila à toa). A lista desta compilação tem a leitura
# toda: extração, classificação, tabelas e a análise.
#   cmake -DSCRIPT=… -DPASTA=… -DLISTA_REAL=… -P identidade_leitor_test.cmake
cmake_minimum_required(VERSION 3.25)
set(raiz "${PASTA}/raiz")
set(lista "${PASTA}/lista")
set(cabecalho "${PASTA}/fontes_do_leitor.h")
file(REMOVE_RECURSE "${PASTA}")
file(WRITE "${raiz}/src/fds/a.cpp" "int a;\n")
file(WRITE "${raiz}/src/fds/b.h" "int b;\n")
file(WRITE "${lista}" "src/fds/a.cpp\nsrc/fds/b.h\n=compilador GNU 12.2.0\n")

function(identidade saida)
  execute_process(COMMAND "${CMAKE_COMMAND}" "-DRAIZ=${raiz}" "-DLISTA=${lista}"
                          "-DSAIDA=${cabecalho}" -P "${SCRIPT}" RESULT_VARIABLE r)
  if(NOT r EQUAL 0)
    message(FATAL_ERROR "o script falhou: ${r}")
  endif()
  file(READ "${cabecalho}" conteudo)
  string(REGEX MATCH "kFontesDoLeitor\\[\\] = \"([0-9a-f]+)\"" _ "${conteudo}")
  string(LENGTH "${CMAKE_MATCH_1}" n)
  if(NOT n EQUAL 64)
    message(FATAL_ERROR "cabeçalho sem identidade: ${conteudo}")
  endif()
  set(${saida} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

identidade(primeira)
file(TIMESTAMP "${cabecalho}" escrito "%s")
execute_process(COMMAND sleep 1.1)
identidade(mesma)
file(TIMESTAMP "${cabecalho}" reescrito "%s")
if(NOT mesma STREQUAL primeira OR NOT escrito STREQUAL reescrito)
  message(FATAL_ERROR "sem mudanças, a identidade mudou ou o cabeçalho foi reescrito")
endif()

set(vistas "${primeira}")
macro(mudou descricao)
  identidade(nova)
  if(nova IN_LIST vistas)
    message(FATAL_ERROR "a identidade não mudou: ${descricao}")
  endif()
  list(APPEND vistas "${nova}")
endmacro()
file(WRITE "${raiz}/src/fds/a.cpp" "int a = 1;\n")
mudou("fonte alterada")
file(WRITE "${lista}" "src/fds/a.cpp\nsrc/fds/b.h\n=compilador GNU 12.3.0\n")
mudou("outro compilador")
file(REMOVE "${raiz}/src/fds/b.h")
mudou("fonte apagada")

file(STRINGS "${LISTA_REAL}" real)
foreach(fonte src/fds/extracao.cpp src/fds/ocr.cpp src/classify/classificacao.cpp
        src/anexo1/anexo1.cpp src/comum/texto.cpp src/avaliacao/analise.cpp
        src/avaliacao/leituras.cpp)
  if(NOT fonte IN_LIST real)
    message(FATAL_ERROR "a identidade da leitura não conta ${fonte}")
  endif()
endforeach()
