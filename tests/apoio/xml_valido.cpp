/*
 * Hands the whole document to a fresh expat parser and turns a refusal into its message and
 * position.
 */
#include "apoio/xml_valido.h"

#include <expat.h>

#include <memory>

namespace kaldro::teste {

std::optional<std::string> ErroXML(std::string_view documento) {
  std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> analisador(XML_ParserCreate(nullptr),
                                                                          &XML_ParserFree);
  if (!analisador) {
    return "expat: sem memória";
  }
  // XML_TRUE marks the last piece, so an empty or truncated document is an error instead of a wait
  // for more.
  if (XML_Parse(analisador.get(), documento.data(), static_cast<int>(documento.size()), XML_TRUE) ==
      XML_STATUS_OK) {
    return std::nullopt;
  }
  return std::string(XML_ErrorString(XML_GetErrorCode(analisador.get()))) + " (linha " +
         std::to_string(XML_GetCurrentLineNumber(analisador.get())) + ", coluna " +
         std::to_string(XML_GetCurrentColumnNumber(analisador.get())) + ")";
}

}  // namespace kaldro::teste
