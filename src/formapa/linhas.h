// As linhas do formulário e os números do próprio serviço que as acompanham: o
// que o serviço entrega ao preenchimento (Preencher) e à comparação. A linha i
// da lista vai para a linha 22 + i da folha "III. Inventário" (no máximo 1100).
#pragma once

#include <map>
#include <optional>
#include <string>

namespace kaldro::formapa {

inline constexpr int kPrimeiraLinha = 22;
inline constexpr int kMaximoLinhas = 1100;

// Os números do serviço para uma linha. Limiares em toneladas, chaves "H", "P",
// "E", "O"; as razões só têm "H", "P" e "E".
struct LinhaPrograma {
  std::map<std::string, double> QInfGrupo;
  std::map<std::string, double> QSupGrupo;
  std::map<std::string, double> FracInf;
  std::map<std::string, double> FracSup;
  double QInfAplicavel = 0;
  double QSupAplicavel = 0;
  bool ExcedeInf = false;
  bool ExcedeSup = false;
};

// Um produto do inventário (colunas B a K).
struct Linha {
  std::string Produto;
  std::string EstadoFisico;
  std::string Armazenagem;
  double QuantidadeTon = 0;
  std::string Parte2Numero;  // "22", "34a"; vazio sem entrada da parte 2
  std::string Classificacao;
  std::string SecH, SecP, SecE, SecO;     // um código por secção, ou vazio
  std::optional<LinhaPrograma> Programa;  // sem ele a linha não é comparada
};

// Os números do serviço para o estabelecimento.
struct ResumoPrograma {
  std::string Nivel;  // "Nível superior", "Nível inferior", "Não abrangido"
  std::map<std::string, double> SomaInf;
  std::map<std::string, double> SomaSup;
};

// Texto de um número num valor de célula: a forma decimal mais curta que relê o
// mesmo double; notação científica com E maiúsculo, sinal e dois algarismos de
// expoente quando o expoente decimal é < -4 ou >= 6 ("1E-05", "2.5E+06").
std::string NumXML(double v);

}  // namespace kaldro::formapa
