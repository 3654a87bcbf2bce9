/*
 * Converts between UTF-8 bytes and filesystem paths by passing through char8_t types, whose
 * encoding the standard fixes as UTF-8.
 */
#include "comum/caminho.h"

namespace kaldro {

std::filesystem::path Caminho(std::string_view utf8) {
  return std::filesystem::path(
      std::u8string_view(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string TextoDoCaminho(const std::filesystem::path& caminho) {
  const std::u8string u = caminho.u8string();
  return std::string(u.begin(), u.end());
}

}  // namespace kaldro
