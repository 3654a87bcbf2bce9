// Identificação do estabelecimento e do operador: o que o utilizador escreve uma
// vez por pasta e os documentos repetem (modelos, formulário da APA). Só o
// registo e o seu JSON; guardá-lo e lê-lo do disco é com o serviço.
#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "base/erro.h"
#include "comum/json.h"

namespace kaldro {

// Todos os campos são texto livre e podem vir vazios; vazio quer dizer "por
// preencher", e cada documento mostra nesse lugar o seu campo em branco.
struct Identificacao {
  std::string Nome;      // designação do estabelecimento
  std::string Operador;  // nome ou denominação social do operador
  std::string Morada;
  std::string Concelho;
  std::string NIPC;
  std::string Contacto;  // pessoa de contacto
  std::string Email;
  std::string Telefone;

  bool operator==(const Identificacao&) const = default;
};

// Chaves "nome", "operador", "morada", "concelho", "nipc", "contacto", "email",
// "telefone", sempre todas.
void to_json(Json& j, const Identificacao& id);

// Aceita membros ausentes ou null (vazio) e ignora os desconhecidos; as pontas
// de cada texto são aparadas, para que um campo só com espaços conte como vazio.
// Erro, em português, quando o valor não é um objeto ou um membro não é texto.
std::expected<Identificacao, Erro> LerIdentificacao(const Json& j);

// Lança ErroDeCampo a nomear o primeiro campo com mais caracteres do que o seu
// máximo: campo "nome": tem 20 971 520 caracteres (máximo 300). Cada máximo é
// o mais longo que um nome, uma morada ou um número têm: o que passa daí não é
// uma identificação e repetir-se-ia em cada registo e documento.
void VerificarComprimentos(const Identificacao& id);

// Um campo preenchido com um valor que não pode estar certo: a chave do campo
// ("nipc", "email", "telefone") e a razão, em português, para mostrar junto a ele.
struct CampoInvalido {
  std::string campo;
  std::string mensagem;

  bool operator==(const CampoInvalido&) const = default;
};

// O texto do campo de chave `chave` ("nome", "nipc"…), ou nullptr quando não há.
std::string* CampoDe(Identificacao& id, std::string_view chave);

// Os campos de `id` com a forma errada, pela ordem dos campos: o NIPC (nove
// algarismos, com o último a conferir pelo módulo 11; aceita espaços e o
// prefixo "PT"), o e-mail (nome@domínio, com um ponto no domínio) e o telefone
// (9 a 15 algarismos, com espaços, pontos, hífenes, parênteses e o "+" do
// indicativo à cabeça, "+351" ou "(+351)"). Um
// campo vazio está por preencher, não errado.
std::vector<CampoInvalido> VerificarIdentificacao(const Identificacao& id);

// Como LerIdentificacao, para um ficheiro que pode estar danificado: lê o que se
// lê sem ambiguidade (um número onde se espera um texto é esse texto) e deixa
// vazio o resto. `problemas` recebe, em português, cada membro que não se leu
// como texto ("o campo \"nipc\" é um número, lido como texto"); vazio quando
// a identificação se leu por inteiro.
Identificacao LerIdentificacaoTolerante(const Json& j, std::vector<std::string>& problemas);

// LerIdentificacao que lança nlohmann::json::type_error com a mesma mensagem
// (para registos que a contêm, descodificados com ConverterRegisto).
void from_json(const Json& j, Identificacao& id);

}  // namespace kaldro
