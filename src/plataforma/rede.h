// TCP do lado do sistema: a sonda do lançador, a razão de uma escuta falhada e
// o nome da máquina.
// O servidor HTTP em si fica no pacote web.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace kaldro::plataforma {

// Verdadeiro se algo aceita uma ligação TCP em 127.0.0.1:`porta` dentro do prazo.
bool SondarTcp(int porta, std::chrono::milliseconds prazo);

// Prepara o socket de escuta do serviço para ter a porta só para si: um
// segundo serviço na mesma porta falha em vez de dividir os pedidos com o
// primeiro. Em Linux só SO_REUSEADDR (voltar a arrancar logo depois de parar),
// nunca o SO_REUSEPORT que a biblioteca HTTP põe; em Windows SO_EXCLUSIVEADDRUSE.
void ReservarPorta(std::intptr_t socket);

// Texto da falha ao escutar em `anfitriao`:`porta`, como
// "listen tcp 127.0.0.1:9150: bind: address already in use" (`endereco` é o
// texto pedido, repetido no início da mensagem). Com a porta ocupada diz que o
// KALDRO (ou outro programa) já está a usá-la e onde abrir o que está a correr.
std::string DescreverFalhaDeEscuta(const std::string& endereco, const std::string& anfitriao,
                                   int porta);

// O nome desta máquina na rede (sem domínio, como o sistema o dá), ou vazio se
// não se souber.
std::string NomeDaMaquina();

}  // namespace kaldro::plataforma
