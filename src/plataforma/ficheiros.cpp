#include "plataforma/ficheiros.h"

#include <algorithm>
#include <string>

#include "plataforma/ficheiro_aberto.h"

namespace kaldro::plataforma {

namespace {

// Acrescenta a `conteudo` o que o ficheiro tem, até `maximo` bytes no total.
std::expected<void, Erro> LerAte(const FicheiroAberto& f, std::size_t maximo,
                                 std::string& conteudo) {
  char buf[65536];
  while (conteudo.size() < maximo) {
    auto lidos = f.Ler(conteudo.size(), buf, std::min(sizeof buf, maximo - conteudo.size()));
    if (!lidos) {
      return std::unexpected(lidos.error());
    }
    if (*lidos == 0) {
      break;
    }
    conteudo.append(buf, *lidos);
  }
  return {};
}

// Os algarismos agrupados de três em três por espaços inseparáveis, como os
// números portugueses de `comum` (que a plataforma não vê): "134 217 728".
std::string InteiroAgrupado(std::uintmax_t n) {
  const std::string algarismos = std::to_string(n);
  std::string agrupado;
  for (std::size_t k = 0; k < algarismos.size(); ++k) {
    if (k > 0 && (algarismos.size() - k) % 3 == 0 && algarismos.size() >= 4) {
      agrupado += "\u00A0";
    }
    agrupado += algarismos[k];
  }
  return agrupado;
}

}  // namespace

std::expected<std::string, Erro> LerFicheiro(const Caminho& caminho, std::size_t maximo) {
  auto f = FicheiroAberto::Abrir(caminho);
  if (!f) {
    return std::unexpected(f.error());
  }
  std::string conteudo;
  if (auto lido = LerAte(*f, maximo, conteudo); !lido) {
    return std::unexpected(lido.error());
  }
  return conteudo;
}

std::expected<std::string, Erro> LerFicheiroAte(const Caminho& caminho, std::size_t maximo) {
  auto f = FicheiroAberto::Abrir(caminho);
  if (!f) {
    return std::unexpected(f.error());
  }
  auto grande_demais = [maximo](std::uintmax_t bytes) {
    return std::unexpected(Erro::GrandeDemais("ficheiro grande demais: " + InteiroAgrupado(bytes) +
                                              " bytes (máximo " + InteiroAgrupado(maximo) + ")"));
  };
  if (f->Tamanho() > maximo) {
    return grande_demais(f->Tamanho());
  }
  std::string conteudo;
  conteudo.reserve(static_cast<std::size_t>(f->Tamanho()));
  // Um byte além do máximo diz que o ficheiro cresceu depois de aberto.
  if (auto lido = LerAte(*f, maximo == SIZE_MAX ? maximo : maximo + 1, conteudo); !lido) {
    return std::unexpected(lido.error());
  }
  if (conteudo.size() > maximo) {
    return grande_demais(conteudo.size());
  }
  return conteudo;
}

}  // namespace kaldro::plataforma
