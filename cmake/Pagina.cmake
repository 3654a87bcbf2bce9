# Gera a página embutida no kaldro-web: web/index.html com o tipo de letra Sora
# (npm @fontsource-variable/sora) em data URL. Define KALDRO_PAGINA (o ficheiro
# gerado) e o alvo `pagina`, de que o alvo que a embute deve depender.
find_program(KALDRO_NODE NAMES node nodejs REQUIRED)
set(KALDRO_FONTE_SORA
  "${CMAKE_SOURCE_DIR}/node_modules/@fontsource-variable/sora/files/sora-latin-wght-normal.woff2")
if(NOT EXISTS "${KALDRO_FONTE_SORA}")
  message(FATAL_ERROR "Falta ${KALDRO_FONTE_SORA}: corra scripts/install-deps.sh (npm ci).")
endif()
set(KALDRO_PAGINA "${CMAKE_BINARY_DIR}/pagina/index.html")
add_custom_command(
  OUTPUT "${KALDRO_PAGINA}"
  COMMAND "${KALDRO_NODE}" "${CMAKE_SOURCE_DIR}/tools/montar_pagina.js"
          "${CMAKE_SOURCE_DIR}/web/index.html" "${KALDRO_FONTE_SORA}" "${KALDRO_PAGINA}"
  DEPENDS "${CMAKE_SOURCE_DIR}/web/index.html" "${CMAKE_SOURCE_DIR}/tools/montar_pagina.js"
          "${KALDRO_FONTE_SORA}"
  COMMENT "A montar a página com o tipo de letra embutido"
  VERBATIM)
add_custom_target(pagina DEPENDS "${KALDRO_PAGINA}")
