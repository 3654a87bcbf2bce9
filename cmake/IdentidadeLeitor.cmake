# Escreve o cabeçalho com a identidade das fontes da leitura das fichas: o
# SHA-256 da lista de ficheiros (caminhos relativos à raiz) com o SHA-256 de
# cada um, e das linhas da compilação que também mudam a leitura (compilador,
# bibliotecas). Corre a cada compilação em que uma dessas fontes mudou; só
# reescreve o cabeçalho quando a identidade muda, para não recompilar nada à toa.
#   cmake -DRAIZ=… -DLISTA=ficheiro-da-lista -DSAIDA=cabecalho.h -P IdentidadeLeitor.cmake
# A lista tem uma linha por ficheiro, e as linhas começadas por "=" entram tal como estão.
file(STRINGS "${LISTA}" linhas)
set(resumos "")
foreach(linha IN LISTS linhas)
  if(linha MATCHES "^=")
    string(APPEND resumos "${linha}\n")
  elseif(EXISTS "${RAIZ}/${linha}")
    file(SHA256 "${RAIZ}/${linha}" resumo)
    string(APPEND resumos "${linha} ${resumo}\n")
  else()
    # Um ficheiro apagado desde a configuração muda a identidade como um alterado.
    string(APPEND resumos "${linha} -\n")
  endif()
endforeach()
string(SHA256 identidade "${resumos}")
set(conteudo "// Gerado pelo cmake/IdentidadeLeitor.cmake a cada compilação: não editar.
#pragma once

namespace kaldro::avaliacao {

inline constexpr const char kFontesDoLeitor[] = \"${identidade}\";

}  // namespace kaldro::avaliacao
")
set(anterior "")
if(EXISTS "${SAIDA}")
  file(READ "${SAIDA}" anterior)
endif()
if(NOT anterior STREQUAL conteudo)
  file(WRITE "${SAIDA}" "${conteudo}")
endif()
