// Blocos comuns a vários modelos: o cabeçalho de cada documento, o
// enquadramento no DL 150/2015 (nível, motivos e somas), o inventário de
// substâncias e as listas de opções a assinalar à mão.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "docxw/docx.h"
#include "modelos/dados.h"

namespace kaldro::modelos {

// Título, linha do estabelecimento e data, aviso de documento de trabalho com a
// versão e o contacto, e um espaço.
void Cabecalho(docxw::Doc& doc, std::string_view titulo, const DadosModelo& dados);

// Nível, um marcador por motivo e, só quando há somas, a tabela Σ q/Q com três casas.
void BlocoEnquadramento(docxw::Doc& doc, const DadosModelo& dados);

// Tabela de produtos (só o cabeçalho quando não há nenhum) e a instrução de confirmação.
void BlocoInventario(docxw::Doc& doc, const DadosModelo& dados);

// Tabela de uma coluna: o título como cabeçalho e uma linha "☐  opção" por opção.
void Opcoes(docxw::Doc& doc, std::string_view titulo, const std::vector<std::string>& opcoes);

// Campo por preencher num documento: um traço para o operador escrever por cima.
inline constexpr std::string_view kEmBranco = "________________________________";

// O valor, ou o campo em branco quando vazio, para que "Rótulo: valor" se leia
// sempre como uma frase acabada.
std::string OuEmBranco(std::string_view valor);

// Tabela "Campo | Preenchimento" com os oito campos da identificação (os vazios
// ficam em branco) e uma instrução: preencher os campos em branco, quando os há,
// e depois `resto` (o que a identificação não cobre).
void BlocoIdentificacao(docxw::Doc& doc, const Identificacao& id, std::string_view resto);

// Os textos não vazios, unidos por `separador`.
std::string JuntarPreenchidos(const std::vector<std::string>& textos, std::string_view separador);

// A morada e o concelho numa linha, sem o concelho quando a morada já acaba nele
// (sem distinguir maiúsculas ASCII): "Rua A, 2100-000 Coruche" e "Coruche" dão
// a morada, e não "…Coruche, Coruche".
std::string MoradaEConcelho(const Identificacao& id);

// prefixo + valor quando o valor não é vazio; senão o texto vazio.
std::string SePreenchido(std::string_view prefixo, std::string_view valor);

// Categorias do produto seguidas, quando as há, das entradas da parte 2
// (" · parte 2: …").
std::string CategoriasEParte2(const ProdutoResumo& produto);

}  // namespace kaldro::modelos
