// Dados de exemplo partilhados pelos testes dos modelos.
#pragma once

#include "modelos/dados.h"
#include "modelos/leitor_docx.h"

namespace kaldro::modelos::teste {

// Um estabelecimento de nível inferior com três produtos: um completo, um com
// caracteres a escapar e sem CAS nem parte 2, e um sem nome; duas fichas a
// pedir de novo, uma a um fornecedor e outra sem ele.
inline DadosModelo Exemplo() {
  DadosModelo d;
  d.Estabelecimento = {.Nome = "Química do Sado — Setúbal",
                       .Operador = "Química do Sado, S.A.",
                       .Morada = "Estrada da Mitrena, 2910-738 Setúbal",
                       .Concelho = "Setúbal",
                       .NIPC = "500000000",
                       .Contacto = "Ana Marques",
                       .Email = "ana.marques@quimicasado.pt",
                       .Telefone = "265 000 000"};
  d.Data = "2025-03-07";
  d.Versao = "1.5.0";
  d.Contacto = "apoio@kaldro.pt";
  d.Nivel = "Nível inferior";
  d.Motivos = {"Gasóleo atinge o limiar inferior (120 t ≥ 2500 t).",
               "Soma dos perigos físicos ≥ 1."};
  d.Somas = {
      {"Saúde (H1–H3)", 0.5, 0.0004}, {"Físicos (P1–P8)", 1.23456, 2}, {"Ambiente (E1–E2)", 0, 0}};
  d.Produtos = {
      {"Gasóleo", "gasoleo.pdf", "68334-30-5", "H226, H304", "P5c, E2", "34", "120 ton",
       "Tanque aéreo", "Líquido"},
      {"Cloro & <derivados>", "cloro.pdf", "", "H270", "H2", "", "2500 kg", "Tanque aéreo", "Gás"},
      {"", "sem_nome.pdf", "7782-50-5", "", "P4", "", "", "", ""},
  };
  d.Pedidos = {
      {"Petróleos do Estuário, S.A.",
       {{"gasoleo.pdf", "Gasóleo", "4.1", "23/03/2020", "revista há mais de 3 anos (23/03/2020)"}}},
      {"", {{"cloro.pdf", "Cloro & <derivados>", "", "", "sem data de revisão"}}},
  };
  return d;
}

}  // namespace kaldro::modelos::teste
