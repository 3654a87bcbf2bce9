// Os tratadores das rotas, um por caminho da tabela. Cada um lê o pedido e
// ficheiros e escreve a sua resposta; não partilham memória.
#pragma once

#include <httplib.h>

#include <cstddef>
#include <span>

#include "web/servidor.h"

namespace kaldro::web {

// A página do serviço, já com as fontes e os scripts dentro, embutida neste
// pacote: bytes só de leitura, vivos enquanto o programa corre.
std::span<const std::byte> PaginaHTML();

using Tratador = void (*)(const Definicoes&, const httplib::Request&, httplib::Response&);

void handlePagina(const Definicoes&, const httplib::Request&, httplib::Response&);
void handleConfig(const Definicoes&, const httplib::Request&, httplib::Response&);
void handleEscolherPasta(const Definicoes&, const httplib::Request&, httplib::Response&);
void handleListar(const Definicoes&, const httplib::Request&, httplib::Response&);
void handleFDS(const Definicoes&, const httplib::Request&, httplib::Response&);
void handleAnalisar(const Definicoes&, const httplib::Request&, httplib::Response&);
void handleCorrigir(const Definicoes&, const httplib::Request&, httplib::Response&);
void handleReabrir(const Definicoes&, const httplib::Request&, httplib::Response&);
void handleCalcular(const Definicoes&, const httplib::Request&, httplib::Response&);
void handleSimular(const Definicoes&, const httplib::Request&, httplib::Response&);
void handleExportar(const Definicoes&, const httplib::Request&, httplib::Response&);
void handleAbrirSaida(const Definicoes&, const httplib::Request&, httplib::Response&);
void handleModelo(const Definicoes&, const httplib::Request&, httplib::Response&);
void handleFormularioAPA(const Definicoes&, const httplib::Request&, httplib::Response&);
void handleRelatorio(const Definicoes&, const httplib::Request&, httplib::Response&);
void handleEstabelecimento(const Definicoes&, const httplib::Request&, httplib::Response&);
void handleRegistar(const Definicoes&, const httplib::Request&, httplib::Response&);
void handleAvaliacoes(const Definicoes&, const httplib::Request&, httplib::Response&);
void handleAvaliacao(const Definicoes&, const httplib::Request&, httplib::Response&);
void handleImportar(const Definicoes&, const httplib::Request&, httplib::Response&);
void handleImportarAplicar(const Definicoes&, const httplib::Request&, httplib::Response&);
void handleComparar(const Definicoes&, const httplib::Request&, httplib::Response&);
void handleEditarEmBloco(const Definicoes&, const httplib::Request&, httplib::Response&);
void handlePedidosFDS(const Definicoes&, const httplib::Request&, httplib::Response&);

}  // namespace kaldro::web
