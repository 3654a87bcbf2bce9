#include "avaliacao/itens.h"

#include <algorithm>
#include <cmath>

#include "comum/numeros.h"
#include "comum/texto.h"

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

bool QuantidadeValida(double q) { return std::isfinite(q) && q >= 0; }

void AcrescentarSemRepetir(std::vector<std::string>& avisos, std::string aviso) {
  if (std::find(avisos.begin(), avisos.end(), aviso) == avisos.end()) {
    avisos.push_back(std::move(aviso));
  }
}

// A quantidade do próprio produto, convertida em toneladas para o item.
void MontarQuantidade(const Produto& p, classify::ItemEntrada& item,
                      std::vector<std::string>& avisos) {
  const std::string& nome = p.Extracao.NomeComercial;
  // Uma quantidade negativa entra no cálculo como 0, e a nota diz isso mesmo:
  // contá-la baixaria as somas da regra da adição.
  const bool quantidade_valida = QuantidadeValida(p.Quantidade);
  classify::QuantidadeConvertida q =
      classify::QuantidadeTon(p.Unidade, DensidadeEfetiva(p), quantidade_valida ? p.Quantidade : 0);
  if (!q.Aviso.empty()) {
    avisos.push_back(nome + ": " + q.Aviso);
  }
  item.QuantidadeTon = q.Toneladas;
  if (!quantidade_valida) {
    avisos.push_back(nome + ": quantidade inválida (" + NumeroSignificativosPT(p.Quantidade, 4) +
                     ") ignorada — considerado 0 t no cálculo.");
  } else if (p.Quantidade == 0 && !p.QuantidadeIndicada) {
    avisos.push_back(nome + ": quantidade não preenchida — considerado 0 t no cálculo.");
  }
}

// A nota 3 fala de uma quantidade num sítio («se a sua localização não puder
// desencadear um acidente grave noutro local»): num produto repartido, cada
// local decide-se por si, contra o limiar do produto, e só os que ficam somam.
void MontarLocais(const Produto& p, classify::ItemEntrada& item, LocaisDoItem& locais,
                  std::vector<std::string>& avisos) {
  const std::string& nome = p.Extracao.NomeComercial;
  const double qinf = classify::LimiaresAplicaveis(item).QInf;
  double contada = 0;
  for (std::size_t i = 0; i < p.Locais.size(); ++i) {
    const LocalArmazenagem& l = p.Locais[i];
    const std::string local = NomeDoLocal(l, i + 1);
    const bool valida = l.Quantidade && QuantidadeValida(*l.Quantidade);
    classify::QuantidadeConvertida q = classify::QuantidadeTon(
        UnidadeDoLocal(p, l), DensidadeEfetiva(p), valida ? *l.Quantidade : 0);
    if (!q.Aviso.empty()) {
      // A densidade é a do produto: em falta, falta igual em todos os locais.
      AcrescentarSemRepetir(avisos, nome + ": " + q.Aviso);
    }
    if (!l.Quantidade) {
      avisos.push_back(nome + " (" + local +
                       "): quantidade não preenchida — considerado 0 t no cálculo.");
    } else if (!valida) {
      avisos.push_back(nome + " (" + local + "): quantidade inválida (" +
                       NumeroSignificativosPT(*l.Quantidade, 4) +
                       ") ignorada — considerado 0 t no cálculo.");
    }
    classify::DecisaoNota3 d =
        classify::DecidirNota3(q.Toneladas, qinf, l.Excluir2pc, l.Justificacao, "no local");
    if (!d.Aviso.empty()) {
      locais.avisos.push_back(local + ": " + d.Aviso);
    }
    if (!d.Excluido) {
      contada += q.Toneladas;
    }
    locais.locais.push_back({local, q.Toneladas, d.Regra2pc, d.Excluido});
  }
  item.QuantidadeTon = contada;
  item.ExcluirNota3 = false;
}

}  // namespace

const std::string& UnidadeDoLocal(const Produto& p, const LocalArmazenagem& l) {
  return l.Unidade.empty() ? p.Unidade : l.Unidade;
}

std::string NomeDoLocal(const LocalArmazenagem& l, std::size_t posicao) {
  std::string_view nome = Aparar(l.Nome);
  return nome.empty() ? "local " + std::to_string(posicao) : std::string(nome);
}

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

ItensMontados MontarItens(const std::vector<Produto>& produtos,
                          const std::vector<bool>& noutra_linha) {
  ItensMontados r;
  for (std::size_t indice = 0; indice < produtos.size(); ++indice) {
    const Produto& p = produtos[indice];
    // Sem texto não há classificação: uma ficha por ler (um OCR que falhou, um
    // PDF danificado) ficaria de fora como um produto não Seveso, e o nível
    // pareceria completo sem ela.
    if (p.Incluir && !p.Extracao.FalhaLeitura.empty()) {
      r.avisos.push_back(AvisoFichaPorLer(p));
    }
    if (!ParticipaNoCalculo(p) || (!noutra_linha.empty() && noutra_linha[indice])) {
      continue;
    }
    const std::string& nome = p.Extracao.NomeComercial;
    classify::ItemEntrada item;
    item.Nome = nome;
    item.Ficheiro = p.Extracao.Ficheiro;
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

    LocaisDoItem locais;
    if (ContaPorLocais(p)) {
      MontarLocais(p, item, locais, r.avisos);
    } else {
      MontarQuantidade(p, item, r.avisos);
    }
    r.itens.push_back(std::move(item));
    r.locais.push_back(std::move(locais));
  }
  return r;
}

}  // namespace kaldro::avaliacao
