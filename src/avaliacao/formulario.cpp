#include "avaliacao/formulario.h"

#include <map>
#include <string>

#include "avaliacao/estabelecimento.h"
#include "avaliacao/sessao.h"
#include "comum/numeros.h"
#include "comum/texto.h"
#include "formapa/preencher.h"
#include "plataforma/registo.h"

namespace kaldro::avaliacao {

namespace {

constexpr const char* kSemProdutos =
    "Nenhum produto Seveso incluído no cálculo — nada para preencher no formulário.";

// Letra do grupo de cada rótulo das somas; rótulos fora da tabela ficam de fora.
std::optional<std::string> LetraDoGrupo(const std::string& rotulo) {
  static const std::map<std::string, std::string> kLetras = {
      {"Saúde (H1–H3)", "H"}, {"Físicos (P1–P8)", "P"}, {"Ambiente (E1–E2)", "E"}};
  auto it = kLetras.find(rotulo);
  if (it == kLetras.end()) {
    return std::nullopt;
  }
  return it->second;
}

formapa::Linha MontarLinha(const ProdutoCalculado& calculado) {
  const Produto& p = *calculado.Linha;
  const classify::ItemEntrada& item = calculado.Item->Entrada;
  const classify::ItemResultado& resultado = calculado.Item->Resultado;
  formapa::Linha l;
  l.Produto = p.Extracao.NomeComercial;
  l.EstadoFisico = p.Extracao.EstadoFisico;
  l.Armazenagem = p.TipoArmazenagem;
  // O formulário declara o que está no estabelecimento: um produto repartido
  // entra com todos os seus locais, como um produto excluído pela nota 3 entra
  // com a sua quantidade.
  l.QuantidadeTon = QuantidadeTotalTon(calculado);
  l.Parte2Numero = item.Parte2Numero;
  l.Classificacao = Juntar(p.Extracao.ClassesPerigo, "; ");
  if (l.Classificacao.empty()) {
    l.Classificacao = Juntar(p.Extracao.FrasesH, "; ");
  }

  // Por grupo, a categoria ativa de menor limiar inferior (a primeira entre
  // iguais); e, independentemente, os menores limiares inferior e superior.
  std::map<std::string, const classify::Atribuicao*> escolhida;
  formapa::LinhaPrograma programa;
  for (const classify::Atribuicao& a : p.Classificacao.Atribuicoes) {
    if (!a.Ativa) {
      continue;
    }
    auto [it, nova] = escolhida.try_emplace(a.Grupo, &a);
    if (!nova && a.QInf < it->second->QInf) {
      it->second = &a;
    }
    auto [inf, nova_inf] = programa.QInfGrupo.try_emplace(a.Grupo, a.QInf);
    if (!nova_inf && inf->second > a.QInf) {
      inf->second = a.QInf;
    }
    auto [sup, nova_sup] = programa.QSupGrupo.try_emplace(a.Grupo, a.QSup);
    if (!nova_sup && sup->second > a.QSup) {
      sup->second = a.QSup;
    }
  }
  auto codigo = [&](const char* g) {
    auto it = escolhida.find(g);
    return it == escolhida.end() ? std::string() : it->second->Codigo;
  };
  l.SecH = codigo("H");
  l.SecP = codigo("P");
  l.SecE = codigo("E");
  l.SecO = codigo("O");
  // Com uma entrada da parte 2, os seus limiares valem em todos os grupos do produto.
  if (!item.Parte2Numero.empty()) {
    for (auto& [g, v] : programa.QInfGrupo) {
      v = item.Parte2QInf;
      programa.QSupGrupo[g] = item.Parte2QSup;
    }
  }
  programa.FracInf = resultado.FracoesInf;
  programa.FracSup = resultado.FracoesSup;
  programa.QInfAplicavel = resultado.QInfAplicavel;
  programa.QSupAplicavel = resultado.QSupAplicavel;
  programa.ExcedeInf = resultado.ExcedeInf;
  programa.ExcedeSup = resultado.ExcedeSup;
  l.Programa = std::move(programa);
  return l;
}

}  // namespace

DadosFormulario MontarFormulario(const AvaliacaoCalculada& avaliacao) {
  DadosFormulario d;
  d.resumo.Nivel = avaliacao.Nivel;
  if (avaliacao.Incompleta) {
    d.observacao = "⚠ Nota do KALDRO — " + TextoIncompleta(avaliacao) +
                   " Este formulário não deve ser enviado à APA antes de se indicar o que falta "
                   "e de o gerar de novo.";
  }
  for (const classify::SomaGrupo& s : avaliacao.Somas) {
    if (auto letra = LetraDoGrupo(s.Grupo)) {
      d.resumo.SomaInf[*letra] = s.Inf;
      d.resumo.SomaSup[*letra] = s.Sup;
    }
  }
  for (const ProdutoCalculado& p : avaliacao.Produtos) {
    if (p.Item) {
      d.linhas.push_back(MontarLinha(p));
    }
  }
  return d;
}

std::expected<std::string, Erro> GerarFormulario(const std::string& pasta) {
  auto produtos = SessaoParaGerar(pasta, "o formulário");
  if (!produtos) {
    return std::unexpected(produtos.error());
  }
  const DadosFormulario dados = MontarFormulario(Avaliar(*produtos));
  if (dados.linhas.empty()) {
    return std::unexpected(Erro::Invalido(kSemProdutos));
  }
  // O formulário tem um número fixo de linhas: mais produtos é um pedido que o
  // utilizador pode corrigir, não uma falha do serviço.
  if (dados.linhas.size() > static_cast<std::size_t>(formapa::kMaximoLinhas)) {
    return std::unexpected(Erro::Invalido(
        "O formulário da APA tem lugar para " + InteiroPT(formapa::kMaximoLinhas) +
        " produtos e o cálculo tem " + InteiroPT(static_cast<long long>(dados.linhas.size())) +
        " produtos Seveso incluídos — retire do cálculo os que não devem constar."));
  }
  std::string livro;
  auto preenchido = formapa::Preencher(livro, dados.linhas, dados.resumo,
                                       CarregarEstabelecimento(pasta), dados.observacao);
  if (!preenchido) {
    plataforma::Registar("erro a preencher formulário APA: " + preenchido.error().mensagem);
    return std::unexpected(
        Erro::Sistema("Não foi possível gerar o formulário: " + preenchido.error().mensagem));
  }
  return livro;
}

}  // namespace kaldro::avaliacao
