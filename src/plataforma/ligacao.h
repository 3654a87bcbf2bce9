// O que o servidor HTTP (pacote web) pede ao sistema para ler e escrever numa
// ligação TCP já aceite com os seus próprios prazos: esperar que cheguem bytes
// ou que haja espaço para os enviar, até um prazo; receber e enviar; os
// endereços das duas pontas; e fechar. O HTTP em si fica no pacote web.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace kaldro::plataforma {

// Um descritor POSIX ou um SOCKET do Windows.
using SocketNativo = std::intptr_t;

enum class Sentido { kLeitura, kEscrita };

// Verdadeiro se a ligação ficou pronta no sentido pedido antes de passar
// `prazo` (também quando tem um erro ou foi fechada: a operação seguinte
// di-lo); falso se o prazo passou.
bool EsperarSocket(SocketNativo s, Sentido sentido, std::chrono::microseconds prazo);

// Bytes recebidos (0: a outra ponta fechou) ou enviados; -1 em erro. Não
// esperam mais do que o sistema espera por uma operação.
std::ptrdiff_t ReceberSocket(SocketNativo s, char* destino, std::size_t n);
std::ptrdiff_t EnviarSocket(SocketNativo s, const char* dados, std::size_t n);

enum class Ponta { kLocal, kRemota };

// O endereço numérico e a porta de uma ponta da ligação; "" e 0 se o sistema
// não os der.
void EnderecoDoSocket(SocketNativo s, Ponta ponta, std::string& ip, int& porta);

// Termina a ligação nos dois sentidos e fecha o descritor.
void FecharSocket(SocketNativo s);

}  // namespace kaldro::plataforma
