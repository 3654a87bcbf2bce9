#include "modelos/modelos.h"

#include "comum/recursos.h"

namespace kaldro::modelos {

namespace {

const TipoModelo* ProcurarTipo(std::string_view tipo) {
  for (const TipoModelo& t : kTiposModelo) {
    if (t.tipo == tipo) {
      return &t;
    }
  }
  return nullptr;
}

}  // namespace

std::string NomeFicheiro(std::string_view tipo) {
  const TipoModelo* t = ProcurarTipo(tipo);
  return t ? std::string(t->ficheiro) : std::string();
}

std::string_view TituloModelo(std::string_view tipo) {
  const TipoModelo* t = ProcurarTipo(tipo);
  return t ? t->titulo : std::string_view();
}

std::expected<docxw::Doc, Erro> Gerar(std::string_view tipo, const DadosModelo& dados) {
  docxw::Doc doc;
  if (tipo == "comunicacao") {
    doc = GerarComunicacao(dados);
  } else if (tipo == "ppag") {
    doc = GerarPPAG(dados);
  } else if (tipo == "pei") {
    doc = GerarPEI(Simplificado::kNao, dados);
  } else if (tipo == "peis") {
    doc = GerarPEI(Simplificado::kSim, dados);
  } else if (tipo == "rs") {
    doc = GerarRS(dados);
  } else if (tipo == "acidente") {
    doc = GerarRelatorioAcidente(dados);
  } else {
    return std::unexpected(Erro("modelo desconhecido: " + std::string(tipo)));
  }
  doc.LogoRodape(LogoRodape(), kLogoLarguraPx, kLogoAlturaPx);
  return doc;
}

}  // namespace kaldro::modelos
