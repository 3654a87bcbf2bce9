#include "avaliacao/itens.h"

#include <cmath>

#include "comum/numeros.h"

namespace kaldro::avaliacao {

namespace {

// A entrada da parte 2 mais exigente entre as ativas decide os limiares do produto.
const classify::CandidatoParte2* EscolherParte2(const classify::Classificacao& c) {
  const classify::CandidatoParte2* escolhido = nullptr;
  for (const classify::CandidatoParte2& candidato : c.Parte2) {
    if (!candidato.Ativa) {
      continue;
    }
    if (escolhido == nullptr || candidato.QInf < escolhido->QInf) {
      escolhido = &candidato;
    }
  }
  return escolhido;
}

}  // namespace

bool ParticipaNoCalculo(const Produto& p) {
  return p.Incluir && p.Classificacao.EhSeveso &&
         p.Extracao.TipoDocumento != fds::TipoDeDocumento::kOutro;
}

std::optional<double> DensidadeEfetiva(const Produto& p) {
  if (p.DensidadeManual && *p.DensidadeManual > 0 && std::isfinite(*p.DensidadeManual)) {
    return p.DensidadeManual;
  }
  return p.Extracao.Densidade;
}

std::string AvisoFichaPorLer(const Produto& p) {
  return "Ponto em aberto: a ficha «" + p.Extracao.Ficheiro + "» não foi lida (" +
         p.Extracao.FalhaLeitura +
         ") e não entra no cálculo — o nível não a tem em conta até ser lida ou retirada "
         "do cálculo.";
}

ItensMontados MontarItens(const std::vector<Produto>& produtos) {
  ItensMontados r;
  for (const Produto& p : produtos) {
    // Sem texto não há classificação: uma ficha por ler (um OCR que falhou, um
    // PDF danificado) ficaria de fora como um produto não Seveso, e o nível
    // pareceria completo sem ela.
    if (p.Incluir && !p.Extracao.FalhaLeitura.empty()) {
      r.avisos.push_back(AvisoFichaPorLer(p));
    }
    if (!ParticipaNoCalculo(p)) {
      continue;
    }
    const std::string& nome = p.Extracao.NomeComercial;
    // Uma quantidade negativa entra no cálculo como 0, e a nota diz isso mesmo:
    // contá-la baixaria as somas da regra da adição.
    const bool quantidade_valida = std::isfinite(p.Quantidade) && p.Quantidade >= 0;
    classify::QuantidadeConvertida q = classify::QuantidadeTon(
        p.Unidade, DensidadeEfetiva(p), quantidade_valida ? p.Quantidade : 0);
    if (!q.Aviso.empty()) {
      r.avisos.push_back(nome + ": " + q.Aviso);
    }

    classify::ItemEntrada item;
    item.Nome = nome;
    item.Ficheiro = p.Extracao.Ficheiro;
    item.QuantidadeTon = q.Toneladas;
    for (const classify::Atribuicao& a : p.Classificacao.Atribuicoes) {
      if (a.Ativa) {
        item.Categorias.push_back(a.Codigo);
      }
    }
    if (const classify::CandidatoParte2* c = EscolherParte2(p.Classificacao)) {
      item.Parte2Numero = c->Numero;
      item.Parte2QInf = c->QInf;
      item.Parte2QSup = c->QSup;
    }
    item.ExcluirNota3 = p.ExcluirNota3;
    item.Justificacao = p.Notas;

    if (!quantidade_valida) {
      r.avisos.push_back(nome + ": quantidade inválida (" +
                         NumeroSignificativosPT(p.Quantidade, 4) +
                         ") ignorada — considerado 0 t no cálculo.");
    } else if (p.Quantidade == 0 && !p.QuantidadeIndicada) {
      r.avisos.push_back(nome + ": quantidade não preenchida — considerado 0 t no cálculo.");
    }
    r.itens.push_back(std::move(item));
  }
  return r;
}

}  // namespace kaldro::avaliacao
