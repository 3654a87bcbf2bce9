// A identidade de uma ficha, a que diz de quando é e de quem: a data da
// revisão (nunca a da impressão, que só diz quando alguém a imprimiu), a
// versão, a data e a versão da edição que substitui e o fornecedor (a empresa
// da secção 1.3). Lê-se como uma pessoa a lê: o rótulo e o valor ao lado, ou
// por baixo dele quando a ficha põe os rótulos numa linha e os valores na
// seguinte. Quem decide se uma ficha é velha ou substituída são outros.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "fds/campos.h"

namespace kaldro::fds {

// Como se leem as datas só em algarismos em que o dia e o mês trocados dariam
// outra data válida ("01/03/2022").
enum class OrdemDatas { kDiaPrimeiro, kMesPrimeiro };

// A ordem das datas de uma ficha: a que as suas próprias datas mostram (um
// "13/10/2014" só pode ter o dia primeiro, um "03/29/2017" o mês); sem nenhuma
// que o diga, o mês primeiro só numa ficha americana (que segue a OSHA e não o
// REACH), o dia primeiro em todas as outras.
OrdemDatas OrdemDasDatas(std::string_view texto);

// A data escrita no início de `valor` (já normalizado), na forma AAAA-MM-DD:
// "01.03.2022", "2022-03-01", "1 de março de 2022", "March 1, 2022",
// "27-May-2016", "01/03/2022" (pela ordem dada). Nullopt quando o valor não
// começa por uma data que exista.
std::optional<std::string> LerData(std::string_view valor, OrdemDatas ordem);

struct IdentidadeLida {
  TextoLido data_revisao;  // AAAA-MM-DD
  TextoLido versao;
  TextoLido data_substituida;  // AAAA-MM-DD, sempre anterior à da revisão
  TextoLido versao_substituida;
  TextoLido fornecedor;
};

// A identidade lida de `texto` (a ficha inteira: as datas e a versão estão no
// cabeçalho ou no rodapé de cada página) e de `inicio` (a parte da ficha antes
// da secção 2, onde está o fornecedor). As linhas são vistas sobre estes textos.
IdentidadeLida LerIdentidade(std::string_view texto, std::string_view inicio);

}  // namespace kaldro::fds
