# kaldro_embutir(<alvo> <espaco_de_nomes> <simbolo> <ficheiro>)
# Junta o ficheiro ao alvo como bytes só de leitura, acessíveis por
#   std::span<const std::byte> <espaco_de_nomes>::<simbolo>();
# declarado num cabeçalho do próprio pacote do alvo: só ele (e quem liga a ele)
# tem os bytes. O ficheiro entra
# por .incbin, pelo que um modelo de vários MB não passa pelo CMake byte a byte;
# OBJECT_DEPENDS faz a recompilação quando o ficheiro muda.
function(kaldro_embutir alvo espaco simbolo ficheiro)
  # Em PE/COFF os dados só de leitura chamam-se .rdata e não há `.previous`; o
  # `.text` final repõe a secção que o compilador julga estar em uso.
  if(WIN32)
    set(seccao ".section .rdata,\\\"dr\\\"")
  else()
    set(seccao ".section .rodata")
  endif()
  set(gerado "${CMAKE_CURRENT_BINARY_DIR}/embutido_${simbolo}.cpp")
  file(WRITE "${gerado}.in" "\
#include <cstddef>
#include <span>
asm(\"${seccao}\\n\"
    \".balign 16\\n\"
    \"kaldro_dados_${simbolo}:\\n\"
    \".incbin \\\"@FICHEIRO@\\\"\\n\"
    \"kaldro_fim_${simbolo}:\\n\"
    \".byte 0\\n\"
    \".text\\n\");
extern \"C\" const std::byte kaldro_dados_${simbolo}[];
extern \"C\" const std::byte kaldro_fim_${simbolo}[];
namespace ${espaco} {
std::span<const std::byte> ${simbolo}() {
  return {kaldro_dados_${simbolo}, kaldro_fim_${simbolo}};
}
}  // namespace ${espaco}
")
  set(FICHEIRO "${ficheiro}")
  configure_file("${gerado}.in" "${gerado}" @ONLY)
  set_source_files_properties("${gerado}" PROPERTIES OBJECT_DEPENDS "${ficheiro}")
  target_sources(${alvo} PRIVATE "${gerado}")
endfunction()
