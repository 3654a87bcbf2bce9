// Valores rotulados do texto livre de uma FDS: nome comercial (secção 1),
// estado físico, ponto de ebulição, ponto de inflamação e densidade (secção 9)
// e a menção da diretiva Seveso ou do DL 150/2015 (secção 15). Os rótulos são
// comparados na forma normalizada; os valores saem como escritos na ficha.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kaldro::fds {

std::string extrairNomeComercial(std::string_view seccao1);
// Valor que segue um rótulo de nome comercial na mesma linha, ou vazio.
// Posições contadas em caracteres, não em bytes.
std::string valorAposRotulo(std::string_view linha);

// Palavras-chave das linhas da secção 9.
const std::vector<std::string_view>& ChavesEbulicao();
const std::vector<std::string_view>& ChavesInflamacao();

std::optional<double> extrairTemperatura(std::string_view texto,
                                         const std::vector<std::string_view>& chaves);
// Densidade em g/cm³.
std::optional<double> extrairDensidade(std::string_view seccao9);
// "Sólido", "Líquido", "Gasoso", "Gás Liquefeito" ou vazio.
std::string extrairEstadoFisico(std::string_view seccao9);
std::string extrairMencaoSeveso(std::string_view seccao15);

}  // namespace kaldro::fds
