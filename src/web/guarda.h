// A guarda de origem de um serviço local sem autenticação que lê pastas e
// escreve ficheiros: corre antes de qualquer rota.
#pragma once

#include <httplib.h>

#include "web/servidor.h"

namespace kaldro::web {

// Recusa pedidos de outras páginas (Origin alheio, ou Sec-Fetch-Site, que o
// browser envia mesmo quando não envia Origin, como num <img>) e nomes DNS que
// apontem para esta máquina sem o serem (religação de DNS).
bool PedidoAutorizado(const Definicoes& d, const httplib::Request& req);

}  // namespace kaldro::web
