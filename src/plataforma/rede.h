// TCP do lado do sistema: a sonda do lançador, a razão de uma escuta falhada e
// o nome da máquina.
// O servidor HTTP em si fica no pacote web.
#pragma once

#include <chrono>
#include <string>

namespace kaldro::plataforma {

// Verdadeiro se algo aceita uma ligação TCP em 127.0.0.1:`porta` dentro do prazo.
bool SondarTcp(int porta, std::chrono::milliseconds prazo);

// Texto da falha ao escutar em `anfitriao`:`porta`, como
// "listen tcp 127.0.0.1:9150: bind: address already in use" (`endereco` é o
// texto pedido, repetido no início da mensagem).
std::string DescreverFalhaDeEscuta(const std::string& endereco, const std::string& anfitriao,
                                   int porta);

// O nome desta máquina na rede (sem domínio, como o sistema o dá), ou vazio se
// não se souber.
std::string NomeDaMaquina();

}  // namespace kaldro::plataforma
