// Nomes dos temporários das escritas por substituição, e a sua limpeza. Comum
// aos sistemas: só o número do processo e a pergunta "ainda existe?" vêm de
// sistema_*.cpp.
#include <charconv>
#include <random>
#include <system_error>

#include "plataforma/pasta_segura.h"
#include "plataforma/sistema.h"

namespace kaldro::plataforma {

namespace fs = std::filesystem;

namespace {

bool SoDigitos(std::string_view s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// Processo de um sufixo "<processo>-<número>", ou 0 quando o sufixo não tem essa forma.
std::uint64_t ProcessoDoSufixo(std::string_view sufixo) {
  std::size_t traco = sufixo.find('-');
  if (traco == std::string_view::npos || !SoDigitos(sufixo.substr(0, traco)) ||
      !SoDigitos(sufixo.substr(traco + 1))) {
    return 0;
  }
  std::uint64_t processo = 0;
  auto [fim, erro] = std::from_chars(sufixo.data(), sufixo.data() + traco, processo);
  if (erro != std::errc() || fim != sufixo.data() + traco) {
    return 0;
  }
  return processo;
}

}  // namespace

std::string NomeTemporario(std::string_view nome) {
  static thread_local std::mt19937_64 gerador{std::random_device{}()};
  return "." + std::string(nome) + ".tmp" + std::to_string(IdDesteProcesso()) + "-" +
         std::to_string(gerador() % 1000000000);
}

bool TemporarioAbandonado(std::string_view entrada, std::string_view alvo) {
  if (!entrada.starts_with('.')) {
    return false;
  }
  std::string_view sufixo;
  if (!alvo.empty()) {
    const std::string prefixo = "." + std::string(alvo) + ".tmp";
    if (!entrada.starts_with(prefixo)) {
      return false;
    }
    sufixo = entrada.substr(prefixo.size());
    // Forma antiga, sem processo: de uma versão anterior, já não corre nenhuma escrita dela.
    if (SoDigitos(sufixo)) {
      return true;
    }
  } else {
    std::size_t tmp = entrada.rfind(".tmp");
    if (tmp == std::string_view::npos || tmp < 2) {
      return false;
    }
    sufixo = entrada.substr(tmp + 4);
  }
  std::uint64_t processo = ProcessoDoSufixo(sufixo);
  // Os deste processo pertencem a escritas em curso (as que falham apagam o seu).
  return processo != 0 && processo != IdDesteProcesso() && !ProcessoExiste(processo);
}

void RemoverTemporariosAbandonados(const Caminho& pasta, std::string_view alvo) {
  std::error_code ec;
  fs::directory_iterator it(pasta.empty() ? fs::path(".") : fs::path(pasta), ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const fs::path& p = it->path();
    const std::u8string nome = p.filename().u8string();
    if (TemporarioAbandonado(
            std::string_view(reinterpret_cast<const char*>(nome.data()), nome.size()), alvo) &&
        !it->is_directory(ec)) {
      std::error_code ignorado;
      fs::remove(p, ignorado);
    }
  }
}

}  // namespace kaldro::plataforma
